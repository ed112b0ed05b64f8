/*
 * Plays the splash pictures as a chain in which the end of one starts the next. NextLogo loads a
 * picture and ShowFrame starts the script; Update advances the script until its "stop" event comes
 * back through OnXmlEffectEvent and calls NextLogo again. When no further frame can be shown, the
 * screen hides and the application is asked for the loading screen. The owner must make the first
 * NextLogo call, since the constructor only reads the list.
 */
#include "game/frontend/screens/LogoDlg.h"

#include "engine/system/KLog.h"
#include "framework/media/ImageManager.h"
#include "framework/media/VelaImage.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"
#include "game/frontend/GameApp.h"
#include "toolkit/scripts/XmlEffectAction.h"
#include "ui/graphics/Graphics.h"

namespace {

// Script time per Update, not measured time: a hold of 2000 ms lasts about 200 updates.
constexpr int32_t kLogoStepMs = 10;

} // namespace

LogoDlg::LogoDlg(GameApp* application, const std::string& splashPath) : application(application)
{
    effect.listener = this;
    effect.Load("logo");
    LoadSplash(splashPath);
}

LogoDlg::~LogoDlg()
{
    // The effect outlives this body as a member, so it is cut off first and cannot report to a
    // half-destroyed screen.
    effect.listener = nullptr;
}

void LogoDlg::LoadSplash(const std::string& path)
{
    logMessage("Loading LOGO settings");
    // Emptied before the file is opened, so a failed read leaves no frames from an earlier load.
    frames.clear();
    pugi::xml_document document;
    if (!Vela::LoadXmlFile(document, path.c_str()))
        return;
    for (pugi::xml_node frame : document.child("splash").children("frame")) {
        SplashFrame entry;
        // pugixml gives empty text for a missing attribute, so such a frame still joins the list
        // and NextLogo decides whether it can be shown.
        entry.imagePath = frame.attribute("image_path").value();
        Vela::StringToInt(std::string_view(frame.attribute("time_ms").value()), entry.timeMs);
        frames.push_back(entry);
    }
    logMessage("Loaded LOGO settings");
}

void LogoDlg::NextLogo()
{
    // Also resets the mark tested after the loop: a null image there means that no remaining frame
    // was usable.
    image.reset();
    for (current++; current < static_cast<int>(frames.size()); current++) {
        std::unique_ptr<Vela::VelaImage> picture(
            Vela::ImageManager::LoadImage(frames[current].imagePath, false, false, true));
        // Both sides must exceed the limit: 50 by 400 is passed over, 51 by 51 is shown.
        if (picture && picture->GetWidth() > kMinPictureSide && picture->GetHeight() > kMinPictureSide) {
            image = std::move(picture);
            break;
        }
    }
    if (!image) {
        SetVisible(false);
        if (application)
            application->ShowLoadingScreen();
        return;
    }
    ShowFrame(frames[current]);
}

void LogoDlg::ShowFrame(const SplashFrame& frame)
{
    logMessage("Start next LOGO");
    effect.Stop();
    // The hold time is set while the script is stopped and before Prepare, so the new run uses
    // this frame's time. The script must contain an action named "wait_logo", as the result is
    // used unchecked.
    effect.GetAction("wait_logo")->time = static_cast<float>(frame.timeMs);
    effect.Prepare();
    effect.Start();
}

void LogoDlg::Update()
{
    // While hidden the script does not advance, so no further "stop" comes from here.
    if (!visible)
        return;
    Vela::Widget::Update();
    effect.Update(kLogoStepMs);
    MarkDirty();
}

void LogoDlg::Draw(Vela::Graphics* graphics)
{
    if (!visible)
        return;
    graphics->PushState();
    graphics->SetColor(Vela::Color(255, 255, 255));
    if (image)
        graphics->DrawImage(image.get(), GameApp::kScreenWidth / 2 - image->GetWidth() / 2,
                            GameApp::kScreenHeight / 2 - image->GetHeight() / 2);
    // The fade is a black cover over the whole screen: script alpha 55 gives a cover of 200, and
    // 255 gives a clear one.
    graphics->SetColor(Vela::Color(0, 0, 0, 255 - static_cast<int>(effect.params.alpha)));
    graphics->FillRect(0, 0, GameApp::kScreenWidth, GameApp::kScreenHeight);
    graphics->PopState();
}

void LogoDlg::OnXmlEffectEvent(std::string effectName, std::string onComplete, std::string actionId)
{
    (void)effectName, (void)actionId;
    if (onComplete == "stop")
        NextLogo();
}
