#pragma once

#include "game/frontend/screens/SplashFrame.h"
#include "toolkit/scripts/IXmlEffectListener.h"
#include "toolkit/scripts/XmlEffect.h"
#include "ui/widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

class GameApp;
namespace Vela {
class VelaImage;
}

// The first screen: the pictures of "res/splash.xml" one after another,
// centred on black, each faded in, held and faded out by the effect script
// "logo"; after the last one it hands over to the loading screen.
class LogoDlg : public Vela::Widget, public IXmlEffectListener {
public:
    static constexpr const char* kSplashPath = "res/splash.xml";
    // A picture must be larger than this both ways to be shown.
    static constexpr int kMinPictureSide = 50;

    // Reads the frames; the first shows on NextLogo, which the owner calls
    // once the screen is in place. application may be null (tests): the
    // end of the frames then only hides the screen.
    explicit LogoDlg(GameApp* application, const std::string& splashPath = kSplashPath);
    ~LogoDlg() override;
    LogoDlg(const LogoDlg&) = delete;
    LogoDlg& operator=(const LogoDlg&) = delete;

    // Reads the frames of the file; none when it cannot be read or parsed.
    void LoadSplash(const std::string& path);
    // Shows the next frame whose picture loads and is large enough; after
    // the last, hides the screen and asks for the loading screen.
    void NextLogo();

    void Update() override;
    void Draw(Vela::Graphics* graphics) override;
    void OnXmlEffectEvent(std::string effectName, std::string onComplete, std::string actionId) override;

    const std::vector<SplashFrame>& GetFrames() const { return frames; }
    int GetCurrent() const { return current; }
    Vela::VelaImage* GetImage() const { return image.get(); }
    const XmlEffect& GetEffect() const { return effect; }

private:
    void ShowFrame(const SplashFrame& frame);

    XmlEffect effect;
    std::vector<SplashFrame> frames;
    int current = -1;
    std::unique_ptr<Vela::VelaImage> image;
    GameApp* application;
};
