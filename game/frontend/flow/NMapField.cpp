/*
 * Builds the level map from an XML file and the current player's progress, then animates it, draws
 * it and answers the mouse and keys. Construction sets up the ribbon and water, reads the
 * decorations and points, turns the points into dots and places the arrow. Mouse input looks up a
 * dot, which becomes hovered, selected or, on a double click, reported to the owner dialog. Levels
 * are handled here as indexes from 0, while the profile numbers them from 1, so the two are
 * converted wherever they meet. Updates and drawing stop while the owner dialog is hidden.
 */
#include "game/frontend/flow/NMapField.h"

#include "engine/system/KLog.h"
#include "framework/app/FatalError.h"
#include "framework/media/NPlayer.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/util/XmlFile.h"
#include "game/board/board/LevelBoard.h"
#include "game/board/levels/ContentNumberRules.h"
#include "game/board/levels/LevelDescription.h"
#include "game/board/picture/WaterBG.h"
#include "game/frontend/dialogs/FrontEnd.h"
#include "game/frontend/dialogs/TypedKeysBuffer.h"
#include "game/frontend/flow/FlowTexts.h"
#include "game/frontend/flow/NTipsControl.h"
#include "game/frontend/profiles/ModeProgress.h"
#include "game/frontend/profiles/ProfileManager.h"
#include "game/items/LevelItem.h"
#include "game/logic/companions/BirdManager.h"
#include "game/logic/companions/FishManager.h"
#include "toolkit/particles/NSprayEffect.h"
#include "ui/dialogs/NDialog.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace {
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Indexes 0 to 39 are campaign levels; 40 to 42 follow them, and their dots stay hidden for an
// untimed profile.
constexpr int kCampaignLevels = 40;
constexpr int kAllLevels = 43;
// The map's water shows stronger than a level's.
constexpr int kWaterAlpha = 60;
constexpr uint32_t kWaterColour = 0x20509A;
constexpr float kRibbonX = 512.0f;
constexpr float kRibbonY = 45.0f;
// Where the volcanoes' craters smoke, and how far they are run ahead so
// that they already erupt when the map shows.
constexpr float kVolcanoes[3][2] = { { 924, 375 }, { 954, 375 }, { 978, 512 } };
// One hundred steps of 100 ms put each volcano 10 seconds ahead.
constexpr int kVolcanoLeadSteps = 100;
constexpr int kVolcanoLeadMs = 100;

void PlaySound(const char* id)
{
    Vela::NPlayer::Instance()->PlaySound(id, false, 0);
}

// The profile's table is read by level number, so index 0 takes entry 1. Null means that there is
// no profile or that the index lies outside the table, and callers must test for it.
const LevelProgress* ProgressOf(int index)
{
    const ProfileManager* profiles = CurrentProfiles();
    if (!profiles || index < 0 || index + 1 >= ModeProgress::kLevels)
        return nullptr;
    return &profiles->GetRecord().CurrentMode().levels[size_t(index) + 1];
}

// Gives a level number, not an index. Without a profile it is 1, so the map points at the first
// level.
int FirstUnplayedLevel()
{
    const ProfileManager* profiles = CurrentProfiles();
    return profiles ? profiles->GetFirstUnplayedLevel() : 1;
}

int OpenedLevels()
{
    const ProfileManager* profiles = CurrentProfiles();
    return profiles ? profiles->GetOpenedLevelsCount() : 0;
}

} // namespace

// The order of the calls matters. Resize comes before SetUpRibbon, which takes its limits from
// width and height; the water exists before SetUpWater uses it; CreateDots fills the points and
// dots that UpdateArrow works on.
NMapField::NMapField(Vela::NDialog* ownerDialog) : ownerDialog(ownerDialog)
{
    owner = ownerDialog;
    name = kId;
    water = std::make_unique<WaterBG>(0);
    arrow.SetImage(Vela::GetImageById("IMAGE_MAP_ARROW", true));
    arrow.glowing = true;
    Resize(0, 0, kWidth, kHeight);
    SetUpRibbon();
    SetUpWater();
    CreateDots();
    UpdateArrow();
    StartVolcanoes();
    AddTooltipField();
    overlay = Vela::GetImageById("IMAGE_MAIN_UNDER_UP_DOUBLE", true);
    birds = counted::ptr<BirdManager>(new BirdManager());
    // CreateDots made mapLevel through LoadPoints, even if the map file could not be read, so it
    // can be dereferenced here.
    birds->InitWithLevel(*mapLevel);
    // A player who has not won a level yet sees no count.
    if (OpenedLevels() == 0) {
        ribbon.RecreateImage();
        ribbonShown = false;
    }
}

// Defined here, where WaterBG and NSprayEffect are complete types: the header only declares them,
// and a unique_ptr cannot delete an incomplete type.
NMapField::~NMapField() = default;

// True for a profile that plays without the clock. With no profile the map behaves as it does for
// a timed one.
bool NMapField::Relaxed() const
{
    const ProfileManager* profiles = CurrentProfiles();
    return profiles && !profiles->GetRecord().timed;
}

void NMapField::SetUpRibbon()
{
    ribbon.font = Vela::GetFontById("FONT_MENU_BROWN_14");
    ribbon.rightLimit = width;
    ribbon.bottomLimit = height;
    // The second number is the goal: with five levels opened, an untimed profile gives 5 and 40, a
    // timed one 5 and 43.
    const std::wstring text = FormatIntsText(Vela::GetStringById("MAP_LEVELNUMBER_RIBBON"),
                                             { OpenedLevels(), Relaxed() ? kCampaignLevels : kAllLevels });
    ribbon.Show(0, kRibbonX, kRibbonY, true, text);
}

void NMapField::SetUpWater()
{
    water->Init(Vela::GetImageById("IMAGE_MAP_BG", true), Vela::GetImageById("IMG_SH_WATER", true),
                Vela::GetImageById("IMAGE_MAP_ALPHA", true), kWaterColour);
    water->waterAlpha = kWaterAlpha;
}

void NMapField::StartVolcanoes()
{
    // kVolcanoes needs an entry for each element of the volcanoes array, as one index reads both.
    // The lead steps run at once, inside the constructor.
    for (size_t i = 0; i < volcanoes.size(); i++) {
        volcanoes[i] = std::make_unique<NSprayEffect>();
        volcanoes[i]->SetEffect("Volcano", kVolcanoes[i][0], kVolcanoes[i][1]);
        volcanoes[i]->Start();
        for (int step = 0; step < kVolcanoLeadSteps; step++)
            volcanoes[i]->Update(kVolcanoLeadMs);
    }
}

void NMapField::AddTooltipField()
{
    // The dialog's control list keeps the counted reference. tooltipField is a plain pointer to
    // the same object, which the tooltip methods test for null.
    auto* field = new NTipsControl(kTipsId);
    tooltipField = field;
    if (ownerDialog)
        ownerDialog->AddControl(counted::ptr<Vela::NControl>(field), kTipsId);
}

// --- Loading ---------------------------------------------------------------

void NMapField::LoadPoints()
{
    // Made before the file is opened, because the constructor hands it to the birds whether or not
    // the reading succeeds.
    mapLevel = counted::ptr<LevelDescription>(new LevelDescription());
    mapLevel->LoadTemplates();
    pugi::xml_document document;
    // Returning here on the first load leaves the points and items empty and fish null, which is
    // why Update and Draw test fish.
    if (!Vela::LoadXmlFile(document, kMapPath)) {
        logMessage("NMapField: %s could not be read; the map has no points", kMapPath);
        return;
    }
    const pugi::xml_node root = document.child("map");
    ReadItems(root.child("items"));
    // The fish are set up from the decorations, so ReadItems has to run before this.
    fish = counted::ptr<FishManager>(new FishManager());
    fish->InitWithLevel(*mapLevel, mapItems);
    ReadPoints(root.child("dots"));
}

// A dot or a decoration off the map is drawn nowhere, and its place would
// pass the screen's integer coordinates once turned into pixels.
void NMapField::CheckOnMap(bool point, const pugi::xml_node& element, const std::string& what)
{
    using Place = ContentNumberRules::Place;
    // The flag chooses between the rules for points and those for decorations. If several
    // attributes break them, only the first problem is reported.
    const std::vector<std::string> problems =
        ContentNumberRules::CheckAttributes(point ? Place::MapPoint : Place::MapItem, element, what);
    if (!problems.empty())
        Vela::FatalError(std::string("NMapField: ") + kMapPath + ": " + problems.front());
}

void NMapField::ReadItems(const pugi::xml_node& items)
{
    mapItems.clear();
    for (pugi::xml_node entry : items.children()) {
        if (entry.type() != pugi::node_element)
            continue;
        // Checked before the coordinates are read below, so that a number outside the rules never
        // becomes a cell.
        CheckOnMap(false, entry, std::string("item '") + entry.attribute("name").value() + "'");
        counted::ptr<BoardItem> item = mapLevel->CreateItem(nullptr, false, entry.attribute("name").value());
        if (!item.IsValid())
            Vela::FatalError("NMapField::LoadPoints Invalid LevelItem in XML");
        item->SetBoard(nullptr);
        const int column = entry.attribute("x").as_int(), row = entry.attribute("y").as_int();
        item->SetCell(column, row);
        if (auto* levelItem = dynamic_cast<LevelItem*>(item.operator->()))
            levelItem->SetMapLook(true);
        mapItems.push_back(item);
    }
    // Sorted by row because Draw follows this order: an item further down is painted over one
    // further up. The sort is stable, so rows 5, 2, 5 become 2, 5, 5 with the two fives still in
    // file order.
    std::stable_sort(mapItems.begin(), mapItems.end(), [](const auto& a, const auto& b) {
        return a->GetCell().row < b->GetCell().row;
    });
}

// The profile keeps 43 levels: points after those have no level to show.
void NMapField::ReadPoints(const pugi::xml_node& dotsNode)
{
    points.clear();
    int ignored = 0;
    for (pugi::xml_node point : dotsNode.children("point")) {
        // Surplus points are counted but not checked. A file with 45 points yields 43 map points
        // and a log line about the other 2.
        if (static_cast<int>(points.size()) >= kMaxDots) {
            ignored++;
            continue;
        }
        CheckOnMap(true, point, "point " + std::to_string(points.size() + 1));
        const float x = point.attribute("x").as_float(), y = point.attribute("y").as_float();
        // The file measures y from the top of the board, so a point at y 100 is stored at 154.
        // Code that uses points or dots must not add the offset again.
        points.push_back(MapPoint { x, y + static_cast<float>(kBoardTop), 0 });
    }
    if (ignored > 0)
        logMessage("NMapField: %d points of %s after the %d levels are ignored", ignored, kMapPath, kMaxDots);
}

void NMapField::CreateDots()
{
    // The profile is loaded first, since the first unplayed level, the timed setting and the
    // progress entries below are all read from it.
    if (ProfileManager* profiles = CurrentProfiles())
        profiles->LoadProfile();
    const int first = FirstUnplayedLevel();
    LoadPoints();
    const bool relaxed = Relaxed();
    dots.clear();
    for (size_t i = 0; i < points.size(); i++) {
        const int index = static_cast<int>(i);
        counted::ptr<Dot> dot(new Dot(index, static_cast<int>(points[i].x), static_cast<int>(points[i].y)));
        const bool bonus = index >= Dot::kFirstBonusIndex && index < Dot::kFirstBonusIndex + Dot::kBonusCount;
        // With level 5 as the first unplayed one, indexes 0 to 4 show, which are levels 1 to 5.
        // Bonus dots show ahead of the player's progress, but an untimed profile gets none from
        // index 40 on.
        dot->visible = (index < first || bonus) && !(relaxed && index >= kCampaignLevels);
        const LevelProgress* progress = ProgressOf(index);
        // A level without a progress entry gets state 0.
        dot->SetState(progress ? progress->state : 0, relaxed, dot->IsBlocked());
        dots.push_back(dot);
    }
    // From here on a dot's position in the list is not its level index, so lookups must compare
    // GetIndex(), as FindDot does. The order is the drawing order, lower dots last.
    std::stable_sort(dots.begin(), dots.end(), [](const auto& a, const auto& b) { return a->GetY() < b->GetY(); });
}

counted::ptr<Dot> NMapField::FindDot(int index) const
{
    for (const counted::ptr<Dot>& dot : dots)
        if (dot->GetIndex() == index)
            return dot;
    return {};
}

// --- The arrow and the selection --------------------------------------------

void NMapField::UpdateArrow()
{
    // No points: no arrow and nothing selected, and the map still works.
    if (points.empty()) {
        arrow.Stop();
        return;
    }
    const int count = static_cast<int>(points.size());
    // Turns the level number into an index and keeps it within the points. First unplayed level 7
    // gives index 6; with 43 points, a value of 44 would give 42, the last point.
    int next = std::clamp(FirstUnplayedLevel() - 1, 0, count - 1);
    arrowX = static_cast<int>(points[size_t(next)].x) + 1;
    arrowY = static_cast<int>(points[size_t(next)].y) - 1;
    int limit = kAllLevels;
    if (Relaxed()) {
        limit = kAllLevels - 1;
        next = std::min(next, kAllLevels - 1);
    }
    // The opened count is capped by the points on the map, so a short map file also counts as
    // finished. The arrow runs only while something is left to open, and otherwise rests on its
    // last frame.
    const int opened = std::min(OpenedLevels(), count);
    if (opened < limit && opened < count) {
        arrow.StartIfIdle();
        arrow.animated = true;
    } else {
        arrow.Stop();
        arrow.animated = false;
        arrow.SetLastFrame();
    }
    for (const counted::ptr<Dot>& dot : dots)
        dot->selected = dot->GetIndex() == next;
}

void NMapField::SelectDot(const counted::ptr<Dot>& dot)
{
    if (!dot.IsValid())
        return;
    // The arrow stays where UpdateArrow put it. It glows and moves only while the selected dot is
    // the next level to play, and stands still on its last frame for any other choice.
    const bool next = dot->GetIndex() + 1 == FirstUnplayedLevel();
    arrow.glowing = next;
    arrow.animated = next;
    if (!next)
        arrow.SetLastFrame();
    // Clearing all the dots first keeps at most one selected, which GetSelectedDot relies on when
    // it stops at the first it finds.
    for (const counted::ptr<Dot>& other : dots)
        other->selected = false;
    dot->selected = true;
    PlaySound("SND_MAP_POINT_CLICK");
}

counted::ptr<Dot> NMapField::GetSelectedDot() const
{
    for (const counted::ptr<Dot>& dot : dots) {
        if (!dot->selected)
            continue;
        if (Relaxed() && dot->GetIndex() >= kAllLevels - 1)
            return {};
        return dot;
    }
    return {};
}

// --- The mouse ---------------------------------------------------------------

void NMapField::SetHoverDot(const counted::ptr<Dot>& dot)
{
    // The old hovered dot is remembered before the flags are cleared. The sound then plays on
    // entering a dot, not on each mouse move within it.
    Dot* previous = nullptr;
    for (const counted::ptr<Dot>& other : dots) {
        if (other->hovered && !previous)
            previous = RawPtr(other);
        other->hovered = false;
    }
    if (!dot.IsValid())
        return;
    if (previous != RawPtr(dot))
        PlaySound("SND_MAP_POINT_SEL");
    dot->hovered = true;
}

counted::ptr<Dot> NMapField::DotAt(int px, int py) const
{
    // Searched from the back, against the drawing order, so that where two dots overlap the one
    // painted on top is found.
    for (auto it = dots.rbegin(); it != dots.rend(); ++it)
        if ((*it)->Hits(px, py))
            return *it;
    return {};
}

void NMapField::MouseMove(int localX, int localY)
{
    counted::ptr<Dot> dot = DotAt(localX, localY);
    SetHoverDot(dot);
    if (dot.IsValid())
        ShowDotTooltip(dot);
    else
        HideTooltip();
}

void NMapField::MouseDown(int localX, int localY, int button, int clickCount)
{
    if (button != 0)
        return;
    counted::ptr<Dot> dot = DotAt(localX, localY);
    // A blocked dot can be neither selected nor opened, though hovering over it still shows its
    // tooltip.
    if (!dot.IsValid() || dot->IsBlocked())
        return;
    // The double click carries the index as text, so level 1 is sent as "0". Click counts above 2
    // do nothing.
    if (clickCount == 1)
        SelectDot(dot);
    else if (clickCount == 2 && ownerDialog)
        ownerDialog->OnEvent(this, "dot_doubleclick", std::to_string(dot->GetIndex()));
}

// --- Tooltips ----------------------------------------------------------------

void NMapField::ShowDotTooltip(const counted::ptr<Dot>& dot)
{
    // The mouse moves many times over one dot; without this test its text would be built again for
    // each move.
    if (RawPtr(dot) == RawPtr(tooltipDot))
        return;
    const std::wstring text = TooltipText(*dot);
    if (text == tooltipText)
        return;
    tooltipText = text;
    tooltipDot = dot;
    if (tooltipField)
        tooltipField->ShowOverRect(Vela::Rect(dot->GetCentreX(), dot->GetCentreY(), dot->GetHalfWidth(),
                                              dot->GetHalfHeight()),
                                   text);
}

void NMapField::HideTooltip()
{
    // Both must be reset. ShowDotTooltip returns early when the dot or the text is unchanged, so a
    // stale value would keep the tooltip from coming back on the same dot.
    tooltipText.clear();
    tooltipDot = counted::ptr<Dot>();
    if (tooltipField)
        tooltipField->GetTooltip().Hide();
}

std::wstring NMapField::PlaceText(const Dot& dot) const
{
    const int index = dot.GetIndex();
    const std::wstring head = Vela::GetStringById("HEAD_COLOR");
    if (index < kCampaignLevels) {
        // Episodes are counted from 1. The 11 in the level number below fits episodes of ten
        // levels: index 12 would then be episode 2, level 12 - 20 + 11 = 3. Another episode length
        // needs another constant there.
        const int episode = index / ModeProgress::kLevelsPerEpisode + 1;
        return FormatIntsText(Vela::GetStringById("TOOLTIP_EPISODE_INDEX"), { episode }) + L"\n" + head
            + FormatIntsText(Vela::GetStringById("TOOLTIP_LEVEL_INDEX"), { index - ModeProgress::kLevelsPerEpisode * episode + 11 });
    }
    std::wstring text;
    // Index 40 picks the text ending in 1, index 41 the one ending in 2. Beyond the bonus levels
    // the name stays empty.
    if (index < kCampaignLevels + Dot::kBonusCount)
        text = Vela::GetStringById("TOOLTIP_LEVEL_BONUS_" + std::to_string(index - kCampaignLevels + 1));
    // How a bonus level opens is told only while it is closed: once open or
    // won, the line would no longer be true.
    if (!dot.IsBlocked())
        return text;
    return text + L"\n" + Vela::GetStringById("TOOLTIP_LEVEL_BONUS_FOR_EXPERTS");
}

std::wstring NMapField::ResultText(const Dot& dot, int state, int score, int playTimeMs) const
{
    const std::wstring lines = L"\n" + Vela::GetStringById("LINES_COLOR");
    std::wstring text;
    if (state == LevelProgress::kExpert)
        text += lines + Vela::GetStringById("TOOLTIP_LEVEL_EXPERT");
    // A level not won has no time or score to show. An open bonus level that is not won adds no
    // line at all.
    if (state == LevelProgress::kNotWon) {
        if (dot.GetIndex() < kCampaignLevels)
            text += lines + Vela::GetStringById("TOOLTIP_LEVEL_INCOMPLETE");
        else if (dot.IsBlocked())
            text += lines + Vela::GetStringById("TOOLTIP_LEVEL_BLOCKED");
        return text;
    }
    // Whole seconds only, with zero parts left out: 125000 ms gives 2 minutes and 5 seconds, while
    // 120000 ms gives just the 2 minutes.
    const int seconds = playTimeMs / 1000;
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    std::wstring time;
    if (minutes != 0)
        time += std::to_wstring(minutes) + L" " + Vela::GetStringById("TIP_TIME_MINUTES") + L" ";
    if (rest != 0)
        time += std::to_wstring(rest) + L" " + Vela::GetStringById("TIP_TIME_SECONDS");
    text += lines + Vela::GetStringById("TIP_TIME") + L" " + time;
    text += lines + Vela::GetStringById("TIP_SCORE") + L" " + std::to_wstring(score);
    return text;
}

// Lines are broken with "\n" alone: the tooltip breaks there and a carriage
// return would be drawn as a character.
std::wstring NMapField::TooltipText(const Dot& dot) const
{
    const LevelProgress* progress = ProgressOf(dot.GetIndex());
    // Stands in for a missing entry, so the text is built from default values. It must live as
    // long as the reference below, which may be bound to it.
    const LevelProgress none;
    const LevelProgress& entry = progress ? *progress : none;
    return Vela::GetStringById("HEAD_COLOR") + PlaceText(dot)
        + ResultText(dot, entry.state, entry.score, entry.playTime);
}

// --- Keys --------------------------------------------------------------------

void NMapField::KeyChar(int character)
{
    // Only 16-bit characters can be part of the code word.
    if (character >= 0 && character <= 0xFFFF
        && TypedKeysBuffer::Instance()->PushAndMatch(static_cast<char16_t>(character)))
        SwitchCheatsOn();
    // Tested after the buffer, so the character that switches cheats on is itself offered to
    // ApplyCheat.
    if (CheatsOn())
        ApplyCheat(character);
}

void NMapField::ApplyCheat(int character)
{
    ProfileManager* profiles = CurrentProfiles();
    // Only capital letters match. This one changes the dots alone and saves nothing, so the next
    // CreateDots works out their visibility afresh.
    if (character == 'A') {
        for (const counted::ptr<Dot>& dot : dots)
            dot->visible = true;
        logMessage("CHEAT: show all levels (A)");
    } else if (character == 'Z' && profiles) {
        // Every level but the last bonus level, won as expert.
        ModeProgress& mode = profiles->GetRecord().CurrentMode();
        // Runs from level 1 to 42. Entry 0 is no level, level 43 keeps its state, and scores and
        // times are left alone.
        for (int level = 1; level < kAllLevels; level++)
            mode.levels[size_t(level)].state = LevelProgress::kExpert;
        profiles->SaveProfile();
        PlaySound("SND_BONUS_ON_PANEL");
        logMessage("CHEAT: complete all levels except one (Z)");
    } else if (character == 'N' && profiles) {
        profiles->CompleteNextLevel();
        PlaySound("SND_RES_GENERATED");
        logMessage("CHEAT: complete one next level (N)");
    }
}

// --- Frames ------------------------------------------------------------------

bool NMapField::OwnerVisible() const
{
    return ownerDialog && ownerDialog->visible;
}

void NMapField::Update()
{
    if (!OwnerVisible())
        return;
    Widget::Update();
    // Each call advances the map by a fixed 10 ms, whatever time has really passed, so its speed
    // follows the rate of the calls.
    for (const counted::ptr<Dot>& dot : dots)
        dot->UpdateBlink(kStepMs);
    for (const counted::ptr<BoardItem>& item : mapItems)
        item->UpdateVisuals(kStepMs);
    water->Update(kStepMs);
    arrow.Update(kStepMs);
    for (const auto& volcano : volcanoes)
        volcano->Update(kStepMs);
    birds->Update(kStepMs);
    if (fish.IsValid())
        fish->Update(kStepMs);
    ribbon.Update(kStepMs);
    MarkDirty();
}

void NMapField::Draw(Vela::Graphics* graphics)
{
    if (!OwnerVisible())
        return;
    // Water, fish and decorations are drawn in board coordinates, 54 pixels below the top of the
    // screen.
    graphics->Translate(0, kBoardTop);
    water->Draw(*graphics);
    if (fish.IsValid())
        fish->Draw(graphics);
    for (const counted::ptr<BoardItem>& item : mapItems)
        item->Draw(graphics);
    // The shift is undone before the dots and the arrow, whose y already includes it.
    graphics->Translate(0, -kBoardTop);
    for (const counted::ptr<Dot>& dot : dots)
        dot->Draw(graphics);
    for (const auto& volcano : volcanoes)
        volcano->Draw(graphics);
    arrow.Draw(graphics, static_cast<float>(arrowX), static_cast<float>(arrowY));
    birds->Draw(graphics);
    // Laid over everything drawn so far, birds included; only the ribbon comes on top of it.
    graphics->DrawImage(overlay, 0, 0);
    if (ribbonShown)
        ribbon.Draw(graphics);
}
