/*
 * Plays a chain of comic pages, each with its caption, and then opens the map or the main menu.
 * OnBeforeShow must run first, as it creates the controls, the effect and the first page that the
 * other methods use. Update then drives page and effect; shortly before the page's time is up
 * EndPage starts the "hide" block, and the effect's "fade_out" event loads the next page. The last
 * page and the skip button go to Leave instead.
 */
#include "game/frontend/flow/ComicsDlg.h"

#include "framework/media/NPlayer.h"
#include "framework/resources/ResourceAccess.h"
#include "game/frontend/dialogs/ControlLookup.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "toolkit/scripts/XmlEffect.h"
#include "toolkit/scripts/XmlEffectAction.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/controls/NText.h"
#include "ui/graphics/Graphics.h"

ComicsDlg::ComicsDlg(Vela::VelaAppBase* application, const std::string& comicsName)
    : NDialog(application, kLayout, nullptr), comicsName(comicsName)
{
}

ComicsDlg::~ComicsDlg() = default;

void ComicsDlg::OnBeforeShow()
{
    Build();
    texts[0] = &RequireControl<Vela::NText>(*this, "idText1");
    texts[1] = &RequireControl<Vela::NText>(*this, "idText2");
    texts[1]->SetVisible(false);
    StartEffect();
    page = counted::ptr<ComicsXml>(new ComicsXml());
    page->Load(comicsName);
    elapsed = 0;
    pageFinished = done = leaving = false;
    ShowText();
    Vela::NPlayer* player = Vela::NPlayer::Instance();
    player->StopLoopSound();
    player->FadeOutMusic();
    player->PlayTrackLooped(kMusicTrack);
}

// Showing the dialog shows all its controls: the caption that is not in
// turn stays hidden.
void ComicsDlg::SetVisible(bool on)
{
    NDialog::SetVisible(on);
    if (on && texts[0])
        GetOtherText()->SetVisible(false);
}

void ComicsDlg::StartEffect()
{
    effect = std::make_unique<XmlEffect>();
    effect->Load(kEffect);
    effect->listener = this;
    fadeTime = static_cast<int>(effect->GetAction("fade_in")->time);
    effect->Stop();
    effect->Prepare();
    effect->RunBlock("init");
}

void ComicsDlg::OnHide()
{
    Vela::NPlayer* player = Vela::NPlayer::Instance();
    player->FadeOutMusic();
    player->RestartMenuMusic();
    if (ProfileManager* profiles = CurrentProfiles())
        profiles->SetIntroComicsShown();
}

int ComicsDlg::GetPageAlpha() const
{
    return effect ? static_cast<int>(effect->params.alpha) : 0;
}

void ComicsDlg::Update()
{
    // Nothing runs before the screen is shown (and built).
    if (!visible || !effect)
        return;
    NDialog::Update();
    // Runs before the finished check, so a fade out that outlasts the page still reaches its event
    // and brings the next page.
    effect->Update(kStepMs);
    if (pageFinished)
        return;
    elapsed += kStepMs;
    if (elapsed < page->timeMs)
        page->Step();
    else
        pageFinished = true;
    // The page is left one fade-in time early: with a page of 5000 ms and a fade of 500, EndPage
    // runs once elapsed reaches 4500.
    if (!leaving && elapsed >= page->timeMs - fadeTime && !done)
        EndPage();
    GetCurrentText()->alpha = GetPageAlpha();
    MarkDirty();
}

void ComicsDlg::Draw(Vela::Graphics* graphics)
{
    if (!visible)
        return;
    graphics->PushState();
    graphics->SetLinearFilter(true);
    graphics->SetTintImages(false);
    graphics->SetColor(Vela::Color(0, 0, 0, 255));
    graphics->FillRect(kAreaX, kAreaY, kAreaWidth, kAreaHeight);
    if (page.IsValid())
        page->Draw(graphics, kOriginX, kOriginY);
    // The page fades through black, pictures and all.
    graphics->SetColor(Vela::Color(0, 0, 0, 255 - GetPageAlpha()));
    // An alpha of 200 lays black of 55 over the page. NDialog::Draw comes after this, so Update
    // fades the caption through its own alpha.
    graphics->FillRect(kAreaX, kAreaY, kAreaWidth, kAreaHeight);
    graphics->PopState();
    NDialog::Draw(graphics);
}

void ComicsDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    if (button->name == "idNextBtn" && !leaving)
        EndPage();
    else if (button->name == "idSkipBtn")
        Skip();
}

void ComicsDlg::Skip()
{
    effect->Stop();
    done = true;
    Leave();
}

void ComicsDlg::OnXmlEffectEvent(std::string, std::string, std::string actionId)
{
    if (actionId != "fade_out")
        return;
    NextPage();
    effect->RunBlock("show");
    leaving = false;
    // The old caption is hidden before the index flips between 0 and 1; ShowText comes last, since
    // it fills whichever caption is current from the page NextPage loaded.
    GetCurrentText()->SetVisible(false);
    currentText = 1 - currentText;
    GetCurrentText()->SetVisible(true);
    ShowText();
}

void ComicsDlg::EndPage()
{
    // Stays set until the next page is in, so that neither the Next button nor the timer can start
    // the fade again.
    leaving = true;
    if (!page->nextName.empty()) {
        effect->Stop();
        effect->Prepare();
        effect->RunBlock("hide");
        return;
    }
    done = true;
    Leave();
}

void ComicsDlg::NextPage()
{
    if (page->nextName.empty())
        return;
    // Copied because the page that holds it is replaced on the next line.
    const std::string next = page->nextName;
    page = counted::ptr<ComicsXml>(new ComicsXml());
    page->Load(next);
    elapsed = 0;
    pageFinished = false;
}

void ComicsDlg::ShowText()
{
    GetCurrentText()->SetText(page->textKey.empty() ? std::wstring() : Vela::GetStringById(page->textKey));
}

void ComicsDlg::Leave()
{
    // The timer, Next and Skip can all get here; the first one opens the following screen.
    if (left)
        return;
    left = true;
    // Still the name the dialog was opened with, since NextPage does not change it.
    if (comicsName == kStoryEnd)
        Dialogs().OpenMainMenu(true);
    else
        Dialogs().OpenMap(false);
}
