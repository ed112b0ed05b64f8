/*
 * Draws the bar across the top of the level screen and keeps its counts, clock, bonuses, tasks and
 * score up to date. The constructor builds the children once; InitForLevel sets the board, adds
 * them to the widget and joins the event listeners, so an event finds a board to ask. Counts
 * change when events arrive, while clock, tasks and score are polled from Update. The
 * level-started event runs a tween that fills the clock bar and ends by posting that the display
 * is open. Clicks below the bar and typed characters are passed on to the board.
 */
#include "game/frontend/hud/MainWidget.h"

#include "framework/media/VelaFont.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/LevelTask.h"
#include "game/board/managers/ILevelClock.h"
#include "game/board/stock/Resources.h"
#include "game/frontend/hud/TasksList.h"
#include "toolkit/events/Event.h"
#include "toolkit/events/EventsManager.h"
#include "toolkit/events/GameEventIds.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/graphics/Graphics.h"
#include "ui/hud/BonusBar.h"
#include "ui/hud/CriticalBar.h"
#include "ui/hud/StaticTextWidget.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kStepMs = 10;
// The widget reaches this far below its background: the bonus bars and
// the tips hang over the board.
constexpr int kOverhang = 60;
// The paper under each count: the carry bonus at its top, the count
// standing on its bottom.
constexpr int kPaperTop = 20;
constexpr int kPaperBottom = 52;
constexpr int kCounterWidth = 36;
// A counter's tip area reaches left over its icon; its rows are the
// paper's lower part, whatever the font.
constexpr int kCounterIconWidth = 38;
constexpr int kCounterTipTop = 26;
// Where the bar's picture has its score plate (as big as the plate picture).
constexpr int kScorePlateLeft = 804;
constexpr int kScorePlateTop = 17;
constexpr int kMenuLeft = 911;
constexpr int kBarsTop = 15;
constexpr int kClockLeft = 55;
constexpr int kFreezeLeft = 8;
constexpr int kFirstBonusLeft = 615;
// Bonus bar i stands at 615 + i * 47, so index 2 gives 709.
constexpr int kBonusStep = 47;
constexpr int kTasksWidth = 834;
constexpr int kTasksHeight = 18;
constexpr int kCounterTipY = 42;
constexpr int kScoreTipY = 65;
// The clock slot is the one for bonus kind 2.
constexpr size_t kFreezeView = MainWidget::kBonusBarCount;
// Below this part of the level time the time-freeze bar lights up; the
// level clock compares the same single-precision value widened.
constexpr double kCriticalShare = static_cast<double>(0.246f);

// One row per counter: the member pointer names the stock field to show, so the refresh and the
// tip search can loop over a table. x is the left edge of the number, not of the icon beside it.
struct CounterSpot {
    int32_t Resources::*stock;
    int x;
    const char* tipKey;
};
// In the order of MainWidget::Counter.
constexpr CounterSpot kCounterSpots[MainWidget::kCounterCount] = {
    { &Resources::food, 258, "TOPTIP_FOOD" },     { &Resources::wood, 334, "TOPTIP_WOOD" },
    { &Resources::gold, 486, "TOPTIP_GOLD" },     { &Resources::stones, 410, "TOPTIP_STONES" },
    { &Resources::water, 562, "TOPTIP_WATER" },
};
// Left to right on the screen; also the order the children are added in.
constexpr MainWidget::Counter kScreenOrder[] = { MainWidget::kFood, MainWidget::kWood, MainWidget::kStones,
                                                 MainWidget::kGold, MainWidget::kWater };
// The order the tips are looked for under the mouse.
constexpr MainWidget::Counter kTipOrder[] = { MainWidget::kStones, MainWidget::kFood, MainWidget::kWood,
                                              MainWidget::kGold, MainWidget::kWater };

const Vela::Color kBlack(0, 0, 0, 255);
const Vela::Color kRed(255, 0, 0, 255);
const Vela::Color kWhite(255, 255, 255, 255);

// Init comes before Resize, which passes on the width and height the bar has by then.
Vela::BonusBar* MakeBonusBar(int left)
{
    auto* bar = new Vela::BonusBar("IMG_II_BAR_BONUS");
    bar->Init();
    bar->Resize(left, kBarsTop, bar->width, bar->height);
    bar->redrawEachTick = false;
    return bar;
}

} // namespace

MainWidget::MainWidget()
    : background(Vela::GetImageById("IMAGE_II_MAINBAR_BG", true))
    , scorePlate(Vela::GetImageById("IMAGE_II_BAR_SCORE", true))
{
    hasAlpha = true;
    mouseVisible = true;
    zOrder = 1;
    tooltip.font = Vela::GetFontById("FONT_INGAME_TASK_10");
    // The background and the score plate must be loaded by now: placing the score reads the
    // plate's size, and the widget's own size below comes from the background.
    CreateChildren();
    Resize(0, 0, background->GetWidth(), background->GetHeight() + kOverhang);
    scheduler.AddListener(this);
    // The track drives introA and introB to 1. It is kept for the widget's life, because
    // StartIntro hands it to the scheduler at each level start and OnComplete compares against it.
    introTrack = std::make_unique<TweenTrack>(kIntroMs, 1, 1);
    introTrack->AddTarget(&introA, 1.0f);
    introTrack->AddTarget(&introB, 1.0f);
}

// The listener list is left first, so no event can reach a widget whose children are gone. The
// children are deleted here whether or not a level ever added them.
MainWidget::~MainWidget()
{
    EventsManager::Leave(this);
    // Each child leaves this widget as it is deleted.
    for (Vela::Widget* child : counters)
        delete child;
    for (Vela::Widget* child : carryTexts)
        delete child;
    for (Vela::Widget* child : bonusBars)
        delete child;
    for (Vela::Widget* child : std::initializer_list<Vela::Widget*> { scoreCaption, scoreValue, clockBar, tasksList,
                                                                      menuButton, freezeBar })
        delete child;
    board.Release();
}

void MainWidget::CreateChildren()
{
    CreateTexts();
    CreateBars();
    CreateMenuButton();
}

void MainWidget::CreateTexts()
{
    Vela::VelaFont* countFont = Vela::GetFontById("FONT_INGAME_COUNT_13");
    Vela::VelaFont* carryFont = Vela::GetFontById("FONT_INGAME_TASK_10");
    const int countHeight = countFont->GetHeight();
    for (int i = 0; i < kCounterCount; i++) {
        counters[size_t(i)] = new Vela::StaticTextWidget(kBlack, L"0", Vela::Graphics::kJustifyLeft, countFont);
        // The top is measured up from the paper's bottom edge: a font 15 high starts at 37 and
        // ends at 52, so counts in another font still stand on the same line.
        counters[size_t(i)]->Resize(kCounterSpots[i].x, kPaperBottom - countHeight, kCounterWidth, countHeight);
        carryTexts[size_t(i)] = new Vela::StaticTextWidget(kRed, L"", Vela::Graphics::kJustifyLeft, carryFont);
        carryTexts[size_t(i)]->Resize(kCounterSpots[i].x, kPaperTop, kCounterWidth, carryFont->GetHeight());
    }
    Vela::VelaFont* scoreFont = Vela::GetFontById("FONT_INGAME_BUTT_12");
    scoreCaption = new Vela::StaticTextWidget(kWhite, Vela::GetStringById("INGAME_SCORE_TEXT"),
                                              Vela::Graphics::kJustifyCentre, scoreFont);
    scoreValue = new Vela::StaticTextWidget(kWhite, L"0", Vela::Graphics::kJustifyCentre, scoreFont);
    PlaceMovables();
}

void MainWidget::CreateBars()
{
    // The bars look their pictures up quietly; the bar itself must not
    // start without them.
    Vela::GetImageById("IMAGE_II_PROGRESS_NORMAL", true);
    Vela::GetImageById("IMG_II_BAR_BONUS", true);
    clockBar = new Vela::CriticalBar("IMAGE_II_PROGRESS_NORMAL");
    clockBar->Init();
    clockBar->Resize(kClockLeft, kBarsTop, clockBar->width, clockBar->height);
    clockBar->redrawEachTick = false;
    tasksList = new TasksList();
    tasksList->Resize(0, 0, kTasksWidth, kTasksHeight);
    freezeBar = MakeBonusBar(kFreezeLeft);
    for (int i = 0; i < kBonusBarCount; i++)
        bonusBars[size_t(i)] = MakeBonusBar(kFirstBonusLeft + i * kBonusStep);
}

void MainWidget::CreateMenuButton()
{
    Vela::VelaImage* looks = Vela::GetImageById("IMAGE_II_MAINBAR_BUTTON", true);
    menuButton = new Vela::ButtonWidget("idMenuBtn", this, Vela::GetSoundById("SND_BTN_SEL_METAL", false),
                                        Vela::GetSoundById("SND_BTN_CLICK_METAL", false));
    // One picture serves all three looks. The cel numbers tell normal, over and down apart, and
    // the button is sized to a single cel, not to the whole picture.
    menuButton->normalImage = menuButton->overImage = menuButton->downImage = looks;
    menuButton->normalCel = 0;
    menuButton->overCel = 1;
    menuButton->downCel = 2;
    menuButton->SetFont(Vela::GetFontById("FONT_MENU_BROWN_14"));
    menuButton->label = Vela::GetStringById("INGAME_MENU_BTN");
    menuButton->SetColor(0, kWhite);
    menuButton->SetColor(1, kWhite);
    menuButton->Resize(kMenuLeft, kBarsTop, looks->GetCelWidth(), looks->GetCelHeight());
}

// The caption and the score are two lines of the score font, centred
// together on the plate whatever the font's line height.
void MainWidget::PlaceMovables()
{
    const int lineHeight = scoreCaption->font ? scoreCaption->font->GetHeight() : 0;
    // With a plate 40 high and lines of 14, the spare 12 is halved: the caption starts at 17 + 6 =
    // 23 and the score at 37.
    const int top = kScorePlateTop + (scorePlate->GetHeight() - 2 * lineHeight) / 2;
    scoreCaption->Resize(kScorePlateLeft, top, scorePlate->GetWidth(), lineHeight);
    scoreValue->Resize(kScorePlateLeft, top + lineHeight, scorePlate->GetWidth(), lineHeight);
    // The first call comes from CreateTexts, before the menu button is made.
    if (menuButton)
        menuButton->Resize(kMenuLeft, kBarsTop, menuButton->width, menuButton->height);
}

// This runs at each level set-up, while the widgets carry over from one level to the next. The
// bonus bars and the freeze bar are therefore reset here, or they would start with the values of
// the level before.
void MainWidget::AddChildren()
{
    for (Counter counter : kScreenOrder)
        AddWidget(counters[counter]);
    for (Counter counter : kScreenOrder)
        AddWidget(carryTexts[counter]);
    for (Vela::Widget* child : std::initializer_list<Vela::Widget*> { scoreCaption, scoreValue, clockBar, tasksList,
                                                                      menuButton, freezeBar })
        AddWidget(child);
    for (Vela::BonusBar* bar : bonusBars) {
        bar->value.Reset();
        AddWidget(bar);
    }
    freezeBar->value.Reset();
}

// The board is stored first because the steps below read it. The call raises an exception through
// Clock when the level's manager is not a level clock.
void MainWidget::InitForLevel(counted::ptr<LevelBoard> newBoard)
{
    board = newBoard;
    AddChildren();
    tooltip.rightLimit = width;
    tooltip.bottomLimit = height;
    tooltip.backgrounds[0] = Vela::GetImageById("IMG_II_TIPS_BG", true);
    EventsManager* events = EventsManager::Instance();
    // The game screen empties the listener list per level; a second set-up
    // without that must not make the bar hear every event twice.
    if (!events->HasListener(this))
        events->AddListener(this);
    // The last level's tip stopped with the screen when it left.
    topTip.clear();
    tooltip.Clear();
    introB = 0;
    ResetClockBar(0);
    const bool timed = board->GetHost().IsTimedMode();
    // Level index 1 hides the clock bar even in a timed mode.
    clockBar->SetVisible(timed && board->GetLevelIndex() != 1);
    PlaceMovables();
    freezeBar->look = 2;
    introA = 0;
    introFinished = false;
    BindBonusSlots(Clock());
    RefreshTexts();
    // The carry bonus is fetched before the counters are refreshed, since RefreshCounters writes
    // it above each count.
    RefreshCarryBonus();
    RefreshCounters();
}

// Links each bar to its slot and tells the clock where the bars are, as the centre of each: a bar
// at 662 that is 40 wide gives 682. The views keep pointers into the clock's own list, so that
// list must stay in place while the level is bound.
void MainWidget::BindBonusSlots(ILevelClock& clock)
{
    auto bind = [](BonusSlotView& view, Vela::BonusBar& bar, const BonusSlot* slot) {
        view.Bind(slot);
        bar.slot = slot ? &view : nullptr;
    };
    auto centreX = [](const Vela::BonusBar& bar) { return static_cast<float>(bar.x + bar.width / 2); };
    auto centreY = [](const Vela::BonusBar& bar) { return static_cast<float>(bar.y + bar.height / 2); };
    const std::vector<BonusSlot>& slots = clock.GetBonusSlots();
    for (size_t i = 0; i < bonusBars.size(); i++) {
        const Vela::BonusBar& bar = *bonusBars[i];
        clock.SetBonusPanelPoint(i, centreX(bar), centreY(bar));
        // With fewer slots than bars, the bars left over get no slot at all, which also drops any
        // binding from the level before.
        bind(slotViews[i], *bonusBars[i], i < slots.size() ? &slots[i] : nullptr);
    }
    BonusSlot* clockSlot = clock.GetClockSlot();
    if (clockSlot) {
        clockSlot->panelX = centreX(*freezeBar);
        clockSlot->panelY = centreY(*freezeBar);
    }
    bind(slotViews[kFreezeView], *freezeBar, clockSlot);
}

// The level manager is reached through a cast, and a manager of another kind is an error, not a
// level without a clock. The exception is thrown as a pointer, so a handler must catch a pointer.
ILevelClock& MainWidget::Clock() const
{
    auto* clock = dynamic_cast<ILevelClock*>(board->GetLevelManager().operator->());
    if (!clock)
        throw new counted::NullPointerException();
    return *clock;
}

void MainWidget::RemovedFromManager(Vela::WidgetManager* oldManager)
{
    Vela::WidgetContainer::RemovedFromManager(oldManager);
}

void MainWidget::Update()
{
    Vela::Widget::Update();
    previousTick = tick;
    tick++;
    // The bar's tip is drawn over everything, popups too: one pauses the
    // level, and the tip goes with it.
    const auto showing = [this] {
        return tooltip.GetState() != Vela::Tooltip::kNone && tooltip.GetState() != Vela::Tooltip::kHidden;
    };
    if (board.IsValid() && board->IsPaused() && showing()) {
        topTip.clear();
        tooltip.Clear();
        MarkDirty();
    }
    tooltip.Update(kStepMs);
    // A tip on show needs a repaint on every tick, as its state moves on with the time passed to
    // it.
    if (showing())
        MarkDirty();
    if (!board.IsValid())
        return;
    // The scheduler moves only while the board is not running, so the opening tween does not play
    // on into the level. The tick rises by one per call, which makes every step 10 ms.
    if (!board->IsRunning())
        scheduler.Step((tick - previousTick) * kStepMs);
    UpdateClock(Clock());
}

void MainWidget::UpdateClock(ILevelClock& clock)
{
    // The target is set on every second tick, and only in a running level, so it does not disturb
    // the opening tween. With 30 of 120 left it is 0.25; the clamp holds it at 1 if more time
    // remains than the total.
    if (tick % 2 == 0 && board->IsRunning()) {
        // A level without a clock keeps a full bar.
        const int32_t total = clock.GetTotalTime();
        const float ratio = total > 0 ? static_cast<float>(clock.GetRemainingTime()) / static_cast<float>(total) : 1.0f;
        clockBar->value.target = std::clamp(ratio, 0.0f, 1.0f);
    }
    const BonusSlot* clockSlot = clock.GetClockSlot();
    clockBar->frozen = clockSlot && clockSlot->IsRunning();
    // Tasks and score are read on every tenth tick, once per 100 ms of steps, and also while the
    // level stands still.
    if (tick % 10 == 0) {
        tasksList->SetTasks(clock.GetTasks());
        // The task flight lands where the line shows its task.
        for (const counted::ptr<LevelTask>& task : clock.GetTasks())
            clock.SetTaskPanelX(task->tag, static_cast<float>(task->panelX));
        scoreValue->text = std::to_wstring(Resources::Instance().score);
    }
}

void MainWidget::Draw(Vela::Graphics* graphics)
{
    graphics->DrawImage(background, 0, 0);
    // The test uses the value on show, not the target, so the look changes when the player sees
    // the bar get there: 0.2 is critical, 0.5 is not. introFinished is needed because the bar
    // fills up from 0 at the start and would count as critical meanwhile.
    const bool critical = static_cast<double>(clockBar->value.shown) <= kCriticalShare;
    freezeBar->look = critical && introFinished ? 2 : 1;
    // The tip goes over the bars that hang below the bar, so it waits for
    // the overlay pass when there is one.
    if (manager)
        manager->DeferOverlay(this, 0);
    else
        tooltip.Draw(graphics);
}

// The second half of the deferral in Draw: the tip alone is drawn in this pass.
void MainWidget::DrawOverlay(Vela::Graphics* graphics, int priority)
{
    (void)priority;
    tooltip.Draw(graphics);
}

void MainWidget::RefreshTexts()
{
    Vela::Widget::RefreshTexts();
    scoreCaption->text = Vela::GetStringById("INGAME_SCORE_TEXT");
    menuButton->label = Vela::GetStringById("INGAME_MENU_BTN");
}

// Writes the counts from the stock and the carry bonus as last fetched. A carry of 2 shows "+2"; 0
// or less leaves the text empty.
void MainWidget::RefreshCounters()
{
    const Resources& stock = Resources::Instance();
    for (int i = 0; i < kCounterCount; i++) {
        counters[size_t(i)]->text = std::to_wstring(stock.*kCounterSpots[i].stock);
        const int32_t carry = carryBonus[size_t(i)];
        carryTexts[size_t(i)]->text = carry > 0 ? L"+" + std::to_wstring(carry) : std::wstring();
    }
    MarkDirty();
}

// The board gives a single carry bonus, and every counter shows that same number.
void MainWidget::RefreshCarryBonus()
{
    carryBonus.fill(board->GetCarryBonus());
}

// Setting target and shown together makes the bar jump to the value, where setting the target
// alone leaves the shown value to follow.
void MainWidget::ResetClockBar(float value)
{
    clockBar->value.target = value;
    clockBar->value.shown = value;
}

void MainWidget::StartIntro()
{
    introFinished = false;
    introA = introB = 0;
    ResetClockBar(0);
    // Old tweens are dropped first, so a repeated level start cannot leave two of them driving the
    // bar. The values were zeroed above, so the new run begins with an empty bar.
    scheduler.RemoveAllTweens();
    scheduler.AddTween(*introTrack);
}

// Bonus and building events also fetch the carry bonus again before the counts are written. An
// expired bonus plays its sound and then falls through to the same refresh.
void MainWidget::OnEvent(Event* event)
{
    switch (event->GetId()) {
    case GameEventId::kBonusExpired:
        board->GetHost().PlaySound("SND_BONUS_END");
        [[fallthrough]];
    case GameEventId::kFoodChanged:
    case GameEventId::kGoldChanged:
    case GameEventId::kWoodChanged:
    case GameEventId::kStonesChanged:
    case GameEventId::kWaterChanged:
    case GameEventId::kBonusActivated:
    case GameEventId::kBuildingRepaired:
    case GameEventId::kBuildingUpgraded:
        RefreshCarryBonus();
        RefreshCounters();
        break;
    // A finished item action rewrites the counts with the carry bonus already held.
    case GameEventId::kItemActionDone:
        RefreshCounters();
        break;
    case GameEventId::kLevelStarted:
        StartIntro();
        break;
    default:
        break;
    }
}

// Copies the tween's progress into the clock bar on each step, held between 0 and 1.
void MainWidget::OnStep(TweenTrack& track)
{
    (void)track;
    ResetClockBar(std::clamp(introB, 0.0f, 1.0f));
}

// Other tracks are ignored. The bar is set to exactly 1, whatever the last step left, before the
// event goes out.
void MainWidget::OnComplete(TweenTrack& track)
{
    if (!(track == *introTrack))
        return;
    ResetClockBar(1.0f);
    EventsManager::Instance()->PostEvent(GameEventId::kHudOpened, this, 0);
    introFinished = true;
}

void MainWidget::ButtonReleased(Vela::ButtonWidget* button)
{
    if (button == menuButton && board.IsValid())
        board->GetHost().OpenGameMenu();
}

void MainWidget::KeyChar(int character)
{
    if (board.IsValid())
        board->KeyChar(character);
}

// Only the row counts, across the whole width. Where the widget's rectangle reaches below
// kHitBottom, the mouse does not hit the bar.
bool MainWidget::HitTest(int localX, int localY)
{
    (void)localX;
    return localY < kHitBottom;
}

void MainWidget::MouseDown(int localX, int localY, int button, int clickCount)
{
    // The board counts its rows from kBoardTop, so a click 5 rows below that line arrives as y 5.
    // Clicks at or above it stay with the bar.
    if (localY > kBoardTop && board.IsValid())
        board->MouseDown(localX, localY - kBoardTop, button, clickCount);
}

// The first field under the mouse wins. A hidden clock bar gives no tip, and the counter search
// has already shown its tip when it returns true.
void MainWidget::MouseMove(int localX, int localY)
{
    if (clockBar->visible && clockBar->Contains(localX, localY))
        ShowTopTip(localX, kCounterTipY, "TOPTIP_TOTAL_TIME");
    else if (ShowCounterTip(localX, localY))
        return;
    else if (scoreCaption->Contains(localX, localY))
        ShowTopTip(localX, kScoreTipY, "INGAME_SCORE_TIP");
    else
        HideTopTip();
}

void MainWidget::MouseLeave()
{
    // Leaving the bar straight for the board is leaving every field too:
    // the same field must show its tip again on the way back.
    HideTopTip();
}

bool MainWidget::ShowCounterTip(int localX, int localY)
{
    for (Counter counter : kTipOrder) {
        const Vela::StaticTextWidget& text = *counters[counter];
        // The area covers icon and number: food, at 258 and 36 wide, answers from x 220 to 293 and
        // y 26 to 51. The right and lower edges are exclusive.
        if (localX >= text.x - kCounterIconWidth && localX < text.x + text.width && localY >= kCounterTipTop
            && localY < kPaperBottom) {
            ShowTopTip(localX, kCounterTipY, kCounterSpots[counter].tipKey);
            return true;
        }
    }
    return false;
}

void MainWidget::ShowTopTip(int atX, int atY, const char* key)
{
    const std::wstring text = Vela::GetStringById(key);
    // Mouse moves within one field ask for the same text again and stop here, so the tip is not
    // restarted and stays where it first appeared. The text is remembered without the colour
    // prefix, to match what the next call looks up.
    if (text == topTip)
        return;
    topTip = text;
    tooltip.ShowAt(atX, atY, 0, Vela::GetStringById("LINES_COLOR") + text);
    MarkDirty();
}

// Forgetting the text matters as much as hiding the tip: with it still stored, ShowTopTip would
// take the next request for the same field as already shown.
void MainWidget::HideTopTip()
{
    topTip.clear();
    tooltip.Hide();
}
