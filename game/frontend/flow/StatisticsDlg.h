#pragma once

#include "game/frontend/flow/ClickGuard.h"
#include "toolkit/machines/ISignalsGeneratorListener.h"
#include "toolkit/scripts/IXmlEffectListener.h"
#include "ui/dialogs/NDialog.h"

#include <memory>
#include <string>

class NSignalsGenerator;
class NStatisticsField;
class XmlEffect;
namespace Vela {
class NText;
}

// The popup that closes a won level: it counts the result up line by line
// (resources left, buildings, time, level score, the player's total), each
// line announced by a burst; an expert result in a timed mode gets the
// stamp. Continue goes on to the valleys when the result earned valley
// items, to the comics that close an episode, or to the map; the clicks
// the player was still making on the board as the level was won do not.
class StatisticsDlg : public Vela::NDialog, public ISignalsGeneratorListener, public IXmlEffectListener {
public:
    static constexpr const char* kLayout = "StatisticsMenu";
    static constexpr const char* kGenerator = "final";
    static constexpr const char* kStampEffect = "stamp_effect";
    static constexpr const char* kStampImage = "IMAGE_STAT_STAMP";
    // The help line where the level earns no time bonus.
    static constexpr const char* kNoBonusHelp = "STAT_HELP_NO_BONUS";
    static constexpr int kStepMs = 10;
    // From the first signal to the last value shown.
    static constexpr int kCountUpMs = 1151;

    // Built at once; the result is the profile's current one. The level
    // number decides whether the time bonus is explained.
    StatisticsDlg(Vela::VelaAppBase* application, int level);
    ~StatisticsDlg() override;

    void Update() override;
    void Draw(Vela::Graphics* graphics) override;
    // Any press skips the count-up: every value shows at once.
    void MouseDown(int localX, int localY, int clickCount) override;
    void OnSignal(std::string generatorName, std::string signalName) override;
    void OnXmlEffectEvent(std::string effectName, std::string onComplete, std::string actionId) override;
    void ButtonPressed(Vela::ButtonWidget* button) override;
    void ButtonReleased(Vela::ButtonWidget* button) override;
    void OnEvent(Vela::NControl* sender, const std::string& type, const std::string& value) override;
    void OnHide() override;

    // Closes the popup, silences the level and opens the next screen.
    void Continue();
    // Minutes and seconds of a time in ms, "mm:ss".
    static std::wstring FormatTime(int ms);

    NStatisticsField* GetField() const { return field; }
    const XmlEffect* GetStamp() const { return stamp.get(); }
    const NSignalsGenerator& GetCountUp() const { return *countUp; }

    using Vela::NDialog::MouseDown;
    using Vela::NDialog::ButtonPressed;

private:
    void FindValueTexts();
    void QueueSignals();
    void StartStampWhenEarned();
    void ShowAllValues();
    void ShowValue(const std::string& signalName);
    void Burst(const std::string& signalName);
    bool IsExpertResult() const;

    ClickGuard guard;
    Vela::NText* resourcesText = nullptr;
    Vela::NText* buildingsText = nullptr;
    Vela::NText* timeText = nullptr;
    Vela::NText* scoreText = nullptr;
    Vela::NText* totalText = nullptr;
    // The dialog's own signal player is another: this one is the count-up's.
    std::unique_ptr<NSignalsGenerator> countUp;
    std::unique_ptr<XmlEffect> stamp;
    NStatisticsField* field = nullptr;
};
