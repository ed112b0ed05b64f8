#pragma once

#include "framework/util/CountedPtr.h"
#include "game/frontend/flow/ComicsXml.h"
#include "toolkit/scripts/IXmlEffectListener.h"
#include "ui/dialogs/NDialog.h"

#include <memory>
#include <string>

class XmlEffect;
namespace Vela {
class NText;
}

// The comics screen: a story told in pages of moving and zooming pictures
// with a caption under them. The effect script "comics" fades each page in
// ("init", "show") and out ("hide", whose "fade_out" turns the page); the
// two caption texts take turns so that the next caption fades in with its
// page. After the last page, or at once on Skip, it opens the map, or the
// main menu with the high scores after the story's last comics.
class ComicsDlg : public Vela::NDialog, public IXmlEffectListener {
public:
    static constexpr const char* kLayout = "ComicsMenu";
    static constexpr const char* kEffect = "comics";
    static constexpr const char* kStoryEnd = "after_episode_comics_4";
    static constexpr int kStepMs = 10;
    static constexpr int kMusicTrack = 5;
    // Where the pages are shown; the layers' offsets count from its middle.
    static constexpr int kAreaX = 90;
    static constexpr int kAreaY = 93;
    static constexpr int kAreaWidth = 844;
    static constexpr int kAreaHeight = 418;
    static constexpr float kOriginX = 512;
    static constexpr float kOriginY = 302;

    // Built when shown (OnBeforeShow).
    ComicsDlg(Vela::VelaAppBase* application, const std::string& comicsName);
    ~ComicsDlg() override;

    // Builds the layout, loads the effect (a missing script is fatal) and
    // the first page, and starts the comics music.
    void OnBeforeShow() override;
    // The menu music again, and the introduction counts as seen.
    void OnHide() override;
    void SetVisible(bool on) override;
    void Update() override;
    void Draw(Vela::Graphics* graphics) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnXmlEffectEvent(std::string effectName, std::string onComplete, std::string actionId) override;

    // Fades the page out towards the next one, or leaves after the last.
    void EndPage();
    // The next page replaces this one (nothing on the last page).
    void NextPage();
    // The current caption control shows the page's text.
    void ShowText();
    // Opens the map, or the main menu with the high scores after the story.
    void Leave();

    const std::string& GetComicsName() const { return comicsName; }
    const ComicsXml* GetPage() const { return page.IsValid() ? page.operator->() : nullptr; }
    int GetElapsed() const { return elapsed; }
    bool IsPageFinished() const { return pageFinished; }
    bool IsDone() const { return done; }
    bool IsLeaving() const { return leaving; }
    int GetFadeTime() const { return fadeTime; }
    // The effect's alpha, 0 (black) to 255 (the page fully shown).
    int GetPageAlpha() const;
    Vela::NText* GetCurrentText() const { return texts[currentText]; }
    Vela::NText* GetOtherText() const { return texts[1 - currentText]; }

private:
    void StartEffect();
    void Skip();

    std::string comicsName;
    counted::ptr<ComicsXml> page;
    int elapsed = 0;
    bool pageFinished = false;
    bool done = false;
    bool leaving = false;
    int fadeTime = 0;
    std::unique_ptr<XmlEffect> effect;
    int currentText = 0;
    Vela::NText* texts[2] = { nullptr, nullptr };
    // Leave asks for the next screen once, however often it is reached.
    bool left = false;
};
