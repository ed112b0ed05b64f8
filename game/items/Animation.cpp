/*
 * Runs a small state machine that steps on each time a strip wraps. Init reads the strips and
 * timings, then calls NextPart, which chooses the base strip, a random extra or a wait; StartPart
 * loads the chosen strip into animObject. Update advances animObject, whose wrap callback leads
 * back to NextPart, and counts the wait itself while currentImage is null. The base strip is
 * recognised by comparing currentImage with image, and passesDone and passesWanted count the runs
 * of the current strip.
 */
#include "game/items/Animation.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/MersenneTwister.h"
#include "game/items/ItemWorld.h"
#include "ui/graphics/Graphics.h"

namespace {

std::string Numbered(const char* key, int32_t number)
{
    return key + std::to_string(number);
}

} // namespace

Animation::Animation() : animObject(new AnimObject)
{
    kindTag = "ANIMATION";
}

Animation::~Animation() = default;

void Animation::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    pauseElapsed = 0;
    running = true;
    stopAfterPart = false;
    basePasses = GetIntGameValue("anim_count");
    for (int32_t n = 2; n <= 9; n++)
        ReadExtraStrip(n);
    pauseMin = GetIntGameValue("no_anim_time_min");
    pauseMax = GetIntGameValue("no_anim_time_max");
    bool waitsBetweenExtras = pauseMin > 0 && pauseMax > 0;
    std::string tip = GetGameValue("show_tip");
    showTip = tip.empty() || tip == "true";
    animObject->listener = this;
    passesDone = 0;
    passesWanted = basePasses;
    // A null image means there is no base strip, so NextPart's first branch cannot be taken and
    // currentImage stays null during a wait.
    currentImage = waitsBetweenExtras ? nullptr : image;
    if (waitsBetweenExtras)
        image = nullptr;
    PickPause();
    NextPart();
}

void Animation::ReadExtraStrip(int32_t n)
{
    std::string id = GetGameValue(Numbered("image", n));
    // Leaving before any push keeps the four lists the same length, so one index fits them all:
    // with only image2 and image4 set, image4 is entry 1.
    if (id.empty())
        return;
    extraImages.push_back(Vela::GetImageById(id, true));
    std::string sound = GetGameValue(Numbered("sound", n));
    extraSounds.push_back(sound);
    if (sound.empty()) {
        extraSoundFrames.push_back({ -1, -1 });
    } else {
        auto frameOf = [this](const std::string& key) { return HasGameValue(key) ? GetIntGameValue(key) : -1; };
        extraSoundFrames.push_back({ frameOf(Numbered("frame", n)), frameOf(Numbered("sframe", n)) });
    }
    std::string repeats = Numbered("repeat_count", n);
    extraRepeats.push_back(HasGameValue(repeats) ? GetIntGameValue(repeats) : 1);
}

void Animation::PickPause()
{
    // A pause of 0 counts as over at once, since NextPart tests pauseElapsed >= pause.
    pause = pauseMin > 0 && pauseMax > 0 ? Vela::RandInt(pauseMin, pauseMax) : 0;
}

void Animation::StartRandomExtra()
{
    size_t i = static_cast<size_t>(Vela::RandInt(0, static_cast<int>(extraImages.size()) - 1));
    currentImage = extraImages[i];
    passesWanted = extraRepeats[i];
    // Counts the pass that starts now: with a repeat count of 3, two wraps bring passes 2 and 3,
    // and the third wrap ends the strip.
    passesDone = 1;
    StartPart(extraSounds[i], extraSoundFrames[i].first, extraSoundFrames[i].second);
}

void Animation::NextPart()
{
    bool pauseOver = pauseElapsed >= pause;
    pauseElapsed = 0;
    bool hasExtras = !extraImages.empty();
    if (currentImage && currentImage == image) {
        if (passesDone < passesWanted) {
            passesDone++;
            StartPart("", -1, -1);
            return;
        }
        passesDone = 0;
        if (hasExtras)
            StartRandomExtra();
        else
            StartPart("", -1, -1);
    } else if (currentImage) {
        if (passesDone < passesWanted) {
            // An extra strip's sound plays on its first pass only.
            passesDone++;
            StartPart("", -1, -1);
            return;
        }
        if (stopAfterPart)
            running = false;
        currentImage = image;
        passesDone = 1;
        passesWanted = basePasses;
        // With no base strip the nested call finds currentImage null and pauseElapsed 0, so it
        // begins the wait, or the next extra when pause is 0.
        if (!image)
            NextPart();
        else
            StartPart("", -1, -1);
    } else if (pauseOver) {
        passesDone = 0;
        if (hasExtras) {
            StartRandomExtra();
            PickPause();
        }
    } else {
        animObject->playing = false;
        passesDone = 0;
        passesWanted = basePasses;
    }
}

void Animation::StartPart(const std::string& sound, int32_t frameA, int32_t frameB)
{
    animObject->SetImage(currentImage);
    int32_t celWidth = currentImage ? currentImage->GetCelWidth() : 0;
    int32_t celHeight = currentImage ? currentImage->GetCelHeight() : 0;
    // Places the object at the centre of the cel: pixelX 100, offset 4 and width 41 give 100 + 4 +
    // 20 = 124.
    animObject->x = static_cast<float>(pixelX + imageOffset.x + celWidth / 2);
    animObject->y = static_cast<float>(pixelY + imageOffset.y + celHeight / 2);
    animObject->SetFrameSound(sound, frameA, frameB);
    animObject->playing = true;
}

void Animation::OnAnimationWrap(Vela::VelaImage*)
{
    NextPart();
}

void Animation::Update(int32_t ms)
{
    LevelItem::Update(ms);
    if (!running)
        return;
    animObject->Update(ms);
    if (!currentImage) {
        pauseElapsed += ms;
        if (pauseElapsed >= pause)
            NextPart();
    }
}

void Animation::Draw(Vela::Graphics* graphics)
{
    if (!visible || !currentImage)
        return;
    if (shaded) {
        graphics->PushState();
        ApplyShade(graphics);
    }
    animObject->Draw(graphics);
    if (shaded)
        graphics->PopState();
}

Vela::TooltipText Animation::GetTooltip(bool forClick)
{
    return showTip ? LevelItem::GetTooltip(forClick) : Vela::TooltipText {};
}

void Animation::Halt()
{
    stopAfterPart = true;
    pauseElapsed = pause;
    running = false;
}

void Animation::Replay()
{
    // A waiting item now counts its pause as over, so the next Update starts an extra; when that
    // strip ends, NextPart sees stopAfterPart and clears running.
    pauseElapsed = pause;
    stopAfterPart = true;
    running = true;
}
