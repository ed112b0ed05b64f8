/*
 * Shows the result of a level line by line, then decides where the player goes next. A queue of
 * timed signals drives the count-up: each signal returns to the dialog, which starts a burst or
 * fills in a value from the profile's current result. A mouse press drops the rest of the queue
 * and fills in every value at once. An expert result on a timed profile also plays a stamp effect.
 * The continue button, Enter and Escape close the dialog and lead to the valleys, a comic or the
 * map.
 */
#include "game/frontend/flow/StatisticsDlg.h"

#include "engine/system/KLog.h"
#include "framework/media/NPlayer.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/board/LevelBoard.h"
#include "game/frontend/dialogs/ControlLookup.h"
#include "game/frontend/dialogs/DialogManager.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/flow/NStatisticsField.h"
#include "game/frontend/profiles/ModeProgress.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "toolkit/machines/NSignalsGenerator.h"
#include "toolkit/scripts/XmlEffect.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/dialogs/controls/NText.h"

#include <cstdio>
#include <utility>

namespace {

// The delays add up: "resources" comes at 1 ms, "resources_c" at 151, "buildings" at 251, and the
// last, "total_c", at 1151.
struct CountUpSignal {
    const char* name;
    int delayMs; // after the signal before
};

// A burst announces each line, and 150 ms later its value shows.
constexpr CountUpSignal kCountUp[] = {
    { "resources", 1 }, { "resources_c", 150 }, { "buildings", 100 }, { "buildings_c", 150 },
    { "time", 100 },    { "time_c", 150 },      { "score", 100 },     { "score_c", 150 },
    { "total", 100 },   { "total_c", 150 },
};

// The names must match the kCountUp entries without "_c"; a name found in only one of the tables
// gives no burst.
struct BurstPoint {
    const char* signal;
    float x, y;
};

// Beside each line's value on the panel.
constexpr BurstPoint kBursts[] = {
    { "resources", 700, 228 }, { "buildings", 700, 265 }, { "time", 690, 302 },
    { "score", 690, 396 },     { "total", 690, 434 },
};

// What a skip fills in. A new value line needs its name here, in kCountUp and in ShowValue.
const char* const kValueSignals[] = { "resources_c", "buildings_c", "time_c", "score_c", "total_c" };

std::wstring Number(int value)
{
    return std::to_wstring(value);
}

// Named apart from the map's own helper: unity builds may join the files.
void PlayStatisticsSound(const char* id)
{
    Vela::NPlayer::Instance()->PlaySound(id, false, 0);
}

} // namespace

// Build comes first, because FindValueTexts looks up controls of the layout. The field has to
// exist before any signal arrives, since Burst uses it without a null test.
StatisticsDlg::StatisticsDlg(Vela::VelaAppBase* application, int level)
    : NDialog(application, kLayout, nullptr)
{
    Build();
    // A press anywhere on the panel skips the count-up.
    mouseVisible = true;
    PlayStatisticsSound("SND_STATISTICS");
    auto madeField = counted::ptr<Vela::NControl>(new NStatisticsField(NStatisticsField::kId, this));
    // The cast is sound because the object was created as this type just above. The dialog's
    // control list keeps it alive; field is only a plain pointer to it.
    field = static_cast<NStatisticsField*>(madeField.operator->());
    AddControl(madeField, NStatisticsField::kId);
    FindValueTexts();
    QueueSignals();
    // The panel's picture keeps the help line's place between its rules:
    // where no bonus is added, the line says what the score is instead of
    // leaving a hole.
    ProfileManager* profiles = CurrentProfiles();
    if (profiles && !LevelBoard::EarnsTimeBonus(profiles->GetRecord().timed, level))
        RequireControl<Vela::NText>(*this, "idHelpText").SetText(Vela::GetStringById(kNoBonusHelp));
    StartStampWhenEarned();
}

// The stamp and the generator both hold this dialog as their listener, so they go before the
// controls their callbacks would use.
StatisticsDlg::~StatisticsDlg()
{
    stamp.reset();
    countUp.reset();
    OnHide();
}

void StatisticsDlg::FindValueTexts()
{
    resourcesText = &RequireControl<Vela::NText>(*this, "idResValue");
    buildingsText = &RequireControl<Vela::NText>(*this, "idBuildingsValue");
    timeText = &RequireControl<Vela::NText>(*this, "idTimeBonusValue");
    scoreText = &RequireControl<Vela::NText>(*this, "idLevelScoreValue");
    totalText = &RequireControl<Vela::NText>(*this, "idTotalValue");
}

void StatisticsDlg::QueueSignals()
{
    countUp = std::make_unique<NSignalsGenerator>();
    countUp->Init(kGenerator, 0, 0);
    // Set before Start, so that no signal can fire without a receiver.
    countUp->listener = this;
    for (const CountUpSignal& signal : kCountUp)
        countUp->AddSignal(signal.name, signal.delayMs);
    countUp->Start();
}

// The board wrote its verdict into the result when the level was won.
bool StatisticsDlg::IsExpertResult() const
{
    ProfileManager* profiles = CurrentProfiles();
    return profiles && profiles->GetCurrentResult().state == LevelProgress::kExpert;
}

void StatisticsDlg::StartStampWhenEarned()
{
    ProfileManager* profiles = CurrentProfiles();
    // The stamp is made only for an expert result on a timed profile; otherwise it stays null,
    // which Update and Draw test for.
    if (!profiles || !profiles->GetRecord().timed || !IsExpertResult())
        return;
    stamp = std::make_unique<XmlEffect>();
    stamp->Load(kStampEffect);
    stamp->SetImageById(kStampImage);
    stamp->listener = this;
    stamp->Start();
}

void StatisticsDlg::Update()
{
    NDialog::Update();
    if (visible)
        guard.Shown(kStepMs);
    if (stamp)
        stamp->Update(kStepMs);
    // Signals reach OnSignal from the generator, which advances only here, 10 ms for each call.
    countUp->Update(kStepMs);
}

void StatisticsDlg::Draw(Vela::Graphics* graphics)
{
    NDialog::Draw(graphics);
    if (stamp)
        stamp->Draw(graphics, 0, 0);
}

// The panel does not move: a press only skips.
void StatisticsDlg::MouseDown(int, int, int)
{
    // The queue is emptied before the values appear, so no late signal can start a burst for a
    // line that is already filled in.
    countUp->Stop();
    countUp->ClearSignals();
    ShowAllValues();
}

void StatisticsDlg::ShowAllValues()
{
    for (const char* signal : kValueSignals)
        ShowValue(signal);
}

// Each signal goes to both methods, and the name decides which one acts: "time" matches only a
// burst, "time_c" only a value.
void StatisticsDlg::OnSignal(std::string, std::string signalName)
{
    Burst(signalName);
    ShowValue(signalName);
}

void StatisticsDlg::Burst(const std::string& signalName)
{
    for (const BurstPoint& point : kBursts)
        if (signalName == point.signal)
            field->AddBurst(point.x, point.y);
}

void StatisticsDlg::ShowValue(const std::string& signalName)
{
    ProfileManager* profiles = CurrentProfiles();
    if (!profiles)
        return;
    // Four values belong to the level just played; the total comes from the profile as a whole.
    const LevelProgress& result = profiles->GetCurrentResult();
    if (signalName == "resources_c")
        resourcesText->SetText(Number(result.resourcesLeft));
    else if (signalName == "buildings_c")
        buildingsText->SetText(Number(result.buildingsFinished));
    else if (signalName == "time_c")
        timeText->SetText(FormatTime(result.playTime));
    else if (signalName == "score_c")
        scoreText->SetText(Number(result.score));
    else if (signalName == "total_c")
        totalText->SetText(Number(profiles->GetTotalScore()));
}

// Minutes are not turned into hours: 125000 ms gives 02:05 and 3725000 ms gives 62:05. Fractions
// of a second are dropped.
std::wstring StatisticsDlg::FormatTime(int ms)
{
    const int minutes = ms / 60000;
    const int seconds = ms / 1000 - minutes * 60;
    wchar_t text[32];
    std::swprintf(text, sizeof text / sizeof text[0], L"%02d:%02d", minutes, seconds);
    return text;
}

void StatisticsDlg::OnXmlEffectEvent(std::string effectName, std::string, std::string)
{
    if (effectName == kStampEffect)
        PlayStatisticsSound("SND_STAMP");
}

void StatisticsDlg::ButtonPressed(Vela::ButtonWidget* button)
{
    NDialog::ButtonPressed(button);
    guard.Pressed();
}

void StatisticsDlg::ButtonReleased(Vela::ButtonWidget* button)
{
    NDialog::ButtonReleased(button);
    // The guard is asked first, so it hears of each button's release, not just that of the
    // continue button.
    if (guard.Released() && button->name == "idContinueBtn")
        Continue();
}

void StatisticsDlg::OnEvent(Vela::NControl*, const std::string& type, const std::string& value)
{
    if (type == "keycode" && (value == "escape" || value == "enter"))
        Continue();
}

// May run twice, on hiding and again from the destructor; the null field marks that the work is
// done.
void StatisticsDlg::OnHide()
{
    if (!field)
        return;
    controlsById.clear();
    // Each widget leaves its parent before the counted pointers are cleared, or the parent could
    // keep a pointer to a deleted widget.
    for (const counted::ptr<Vela::NControl>& control : controls)
        if (Vela::Widget* widget = control->AsWidget(); widget && widget->parent)
            widget->parent->RemoveWidget(widget);
    controls.clear();
    field = nullptr;
}

// The choices are tried in order: valleys, then the episode comic, then the map. Without a profile
// only the map is left.
void StatisticsDlg::Continue()
{
    RemoveDialog(*this);
    Vela::NPlayer::Instance()->StopAllSounds();
    ProfileManager* profiles = CurrentProfiles();
    if (!profiles) {
        Dialogs().OpenMap(true);
        return;
    }
    const int opened = profiles->GetOpenedLevelsCount();
    // Compares with the count stored at the last visit, so replaying a level that opens nothing
    // new brings neither new valley items by count nor a comic.
    const bool changed = opened != profiles->GetRecord().CurrentMode().openedAtLastVisit;
    // Every level count has an entry; one past the table reads as empty.
    const bool newOpen = changed && !profiles->GetAchievements().ForLevel(opened).empty();
    // New valley items count only after an expert result, while an achievement entry for the new
    // opened count is enough by itself.
    if ((IsExpertResult() && profiles->HasNewValleyItems()) || newOpen) {
        Dialogs().OpenValleys(IsExpertResult(), 1);
        return;
    }
    const int level = profiles->GetCurrentLevel();
    // True for the last level of an episode: if an episode had ten levels, level 20 would open the
    // comic ending in 2. Level 0 is excluded because its remainder is 0 too.
    if (level != 0 && level % ModeProgress::kLevelsPerEpisode == 0 && changed) {
        // Recorded by the opened count, as the main menu asks for it.
        profiles->SetEpisodeComicsShown(opened / ModeProgress::kLevelsPerEpisode);
        Dialogs().OpenComics("after_episode_comics_" + std::to_string(level / ModeProgress::kLevelsPerEpisode));
        return;
    }
    Dialogs().OpenMap(true);
}
