#pragma once

#include "framework/util/CountedPtr.h"
#include "game/frontend/flow/Dot.h"
#include "toolkit/drawn/SignEffect.h"
#include "ui/dialogs/NControl.h"
#include "ui/hud/RibbonTip.h"
#include "ui/widgets/Widget.h"

#include <pugixml.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

class BoardItem;
class BirdManager;
class FishManager;
class LevelDescription;
class NSprayEffect;
class WaterBG;
namespace Vela {
class NDialog;
class NTooltipField;
class VelaImage;
}

// One point of "res/xml/levels/map.xml": where a level's dot stands, in
// screen pixels (the file's y plus the board's top, 54).
struct MapPoint {
    float x = 0;
    float y = 0;
    int type = 0;
};

// The episode map behind the map screen's buttons: the picture with its
// drifting water, the decorations of map.xml, a dot per level the player
// may open, the arrow over the next level, the volcanoes, the ribbon with
// the opened count and a tooltip per dot. Dots come from the current
// player's progress when the field is made. Draws and moves only while its
// dialog is visible.
class NMapField : public Vela::Widget, public Vela::NControl {
public:
    static constexpr const char* kId = "idMapField";
    static constexpr const char* kTipsId = "idTipsField";
    static constexpr const char* kMapPath = "res/xml/levels/map.xml";
    static constexpr int kBoardTop = 54;
    static constexpr int kStepMs = 10;
    // Dots beyond the 43 levels the profile keeps are not made.
    static constexpr int kMaxDots = 43;

    // Loads the map and builds the dots for the current player. The
    // pictures must be loaded (a missing one raises the resource error); a
    // decoration whose template is unknown is a fatal content error. The
    // owner is not owned and must outlive the field; the tooltip field is
    // added to it.
    explicit NMapField(Vela::NDialog* ownerDialog);
    ~NMapField() override;
    NMapField(const NMapField&) = delete;
    NMapField& operator=(const NMapField&) = delete;

    void Update() override;
    void Draw(Vela::Graphics* graphics) override;
    void MouseMove(int localX, int localY) override;
    void MouseDown(int localX, int localY, int button, int clickCount) override;
    void KeyChar(int character) override;
    using Vela::Widget::MouseDown;

    // Reads map.xml: decorations and points. An unreadable file leaves the
    // map without either.
    void LoadPoints();
    void CreateDots();
    // Puts the arrow over the next level to play and selects its dot;
    // without points there is neither.
    void UpdateArrow();
    // Null clears nothing: a dot is required.
    void SelectDot(const counted::ptr<Dot>& dot);
    // Empty when no dot is selected (or, without the clock, a bonus dot is).
    counted::ptr<Dot> GetSelectedDot() const;
    // Empty pointer: no dot is under the mouse.
    void SetHoverDot(const counted::ptr<Dot>& dot);
    // The last visible dot in draw order whose hit box holds the point.
    counted::ptr<Dot> DotAt(int px, int py) const;
    void ShowDotTooltip(const counted::ptr<Dot>& dot);
    void HideTooltip();
    // The tooltip's text for a dot of the current player.
    std::wstring TooltipText(const Dot& dot) const;

    const std::vector<MapPoint>& GetPoints() const { return points; }
    const std::vector<counted::ptr<Dot>>& GetDots() const { return dots; }
    // The dot of a level index; empty when there is none.
    counted::ptr<Dot> FindDot(int index) const;
    const std::vector<counted::ptr<BoardItem>>& GetMapItems() const { return mapItems; }
    const SignEffect& GetArrow() const { return arrow; }
    int GetArrowX() const { return arrowX; }
    int GetArrowY() const { return arrowY; }
    const std::wstring& GetTooltipText() const { return tooltipText; }
    const counted::ptr<Dot>& GetTooltipDot() const { return tooltipDot; }
    Vela::NTooltipField* GetTooltipField() const { return tooltipField; }
    const Vela::RibbonTip& GetRibbon() const { return ribbon; }
    bool IsRibbonShown() const { return ribbonShown; }
    const std::array<std::unique_ptr<NSprayEffect>, 3>& GetVolcanoes() const { return volcanoes; }
    const counted::ptr<BirdManager>& GetBirds() const { return birds; }
    const counted::ptr<FishManager>& GetFish() const { return fish; }

private:
    bool OwnerVisible() const;
    bool Relaxed() const;
    void SetUpRibbon();
    void SetUpWater();
    void StartVolcanoes();
    void AddTooltipField();
    void ReadItems(const pugi::xml_node& items);
    void ReadPoints(const pugi::xml_node& dotsNode);
    // Fatal when a number of the element breaks the map's rules.
    static void CheckOnMap(bool point, const pugi::xml_node& element, const std::string& what);
    void ApplyCheat(int character);
    std::wstring PlaceText(const Dot& dot) const;
    std::wstring ResultText(const Dot& dot, int state, int score, int playTimeMs) const;

    Vela::NDialog* ownerDialog;
    std::vector<MapPoint> points;
    std::vector<counted::ptr<Dot>> dots;
    std::vector<counted::ptr<BoardItem>> mapItems;
    SignEffect arrow { 0.0f };
    int arrowX = 0;
    int arrowY = 0;
    Vela::NTooltipField* tooltipField = nullptr;
    std::wstring tooltipText;
    counted::ptr<Dot> tooltipDot;
    counted::ptr<LevelDescription> mapLevel;
    Vela::VelaImage* overlay = nullptr;
    std::unique_ptr<WaterBG> water;
    std::array<std::unique_ptr<NSprayEffect>, 3> volcanoes;
    counted::ptr<BirdManager> birds;
    // None when the map could not be read.
    counted::ptr<FishManager> fish;
    Vela::RibbonTip ribbon;
    bool ribbonShown = true;
};
