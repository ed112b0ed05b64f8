#pragma once

#include "game/board/elements/BaseElement.h"
#include "game/board/levels/BoardItem.h"
#include "game/board/levels/ItemTemplate.h"
#include "game/board/levels/ResourceAmounts.h"
#include "toolkit/drawn/Blink.h"
#include "toolkit/drawn/SignEffect.h"
#include "toolkit/flood/IWaveItem.h"
#include "toolkit/scripts/IXmlEffectListener.h"
#include "toolkit/scripts/XmlEffect.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/VelaTriVertex.h"
#include "ui/hud/RoundBar.h"
#include "ui/hud/TooltipText.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vela {
class VelaImage;
}

// Everything placed on a board from a level file or made during play: the
// template and level-entry values merged into two maps, what the timed
// action a worker performs on it costs, gives and takes, and the default
// update, drawing, tooltip and task reporting every kind builds on. Pixels
// are board pixels (cell = 16); "x" is a column or horizontal pixel.
class LevelItem : public BoardItem, public IXmlEffectListener {
public:
    // Progress ring kinds: none, and the action ring.
    static constexpr int32_t kRingNone = 0;
    static constexpr int32_t kRingAction = 3;
    // Selection sizes ("selection").
    static constexpr int32_t kSelectionNone = -1;
    static constexpr int32_t kSelectionSmall = 0;
    static constexpr int32_t kSelectionMiddle = 1;
    static constexpr int32_t kSelectionBig = 2;
    // Remove methods ("remove_method").
    static constexpr int32_t kRemoveNone = 0;
    static constexpr int32_t kRemoveBottom = 1;
    static constexpr int32_t kRemoveVisible = 2;
    // The cell GetCellGameValue gives for a missing key.
    static constexpr int32_t kNoCell = -10000;
    static constexpr float kSwayLimit = 5.0f;
    static constexpr int32_t kBlinkReminderMs = 10000;

    LevelItem();
    ~LevelItem() override;

    // BaseElement.
    std::string GetClassName() const override { return "LevelItem"; }
    void SetCell(int32_t column, int32_t row) override;
    void Draw(Vela::Graphics* graphics) override;
    void DrawPlain(Vela::Graphics* graphics) override;
    void DrawOverlay(Vela::Graphics* graphics) override;
    bool IsSelectionOver() const override { return selectionOver; }
    void SetHidden(bool flag) override { hidden = flag; }
    bool IsAccessible() const override { return accessible; }

    // Drawing steps, in slot order; lit draws are the highlight and blink
    // passes over the plain picture.
    virtual void DrawImage(Vela::Graphics* graphics, bool lit);
    virtual void DrawImageTransformed(Vela::Graphics* graphics, int32_t cel);
    virtual void DrawImageSway(Vela::Graphics* graphics, Vela::VelaImage* sheet, float x, float y, int32_t cel,
                               float sway, bool shadedDraw);
    virtual void DrawExtraImages(Vela::Graphics* graphics);
    virtual void DrawCheckMark(Vela::Graphics* graphics);
    virtual void DrawStatusBar(Vela::Graphics* graphics);
    // fraction: the action's done part, 0..1.
    virtual void DrawProgress(Vela::Graphics* graphics, float fraction);
    void ReleaseLinks() override {}
    // BoardItem: the level entry must be there (an empty one raises the
    // empty-pointer error); an unknown template name is a fatal content
    // error naming the item.
    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    // Called once every item of the level exists.
    void LinkToBoard() override {}
    void Update(int32_t ms) override;
    void UpdateVisuals(int32_t ms) override;
    NCell GetCenterCell() const override;
    void SetVisible(bool flag) override { visible = flag; }
    bool IsCompleted() const override { return completed; }
    virtual bool ShowsCheckMark() const;
    void SetActive(bool flag) override;
    bool IsActive() const override { return active; }
    bool CanStartAction() const override { return !actionRunning && !completed; }
    virtual bool IsBusyOrCompleted() const { return actionRunning || completed; }
    virtual void StartAction();
    virtual void CompleteAction();
    virtual Vela::TooltipText GetTooltip(bool forClick);
    virtual void OnWorkComplete() {}
    virtual void ReloadEffectPoint() {}
    virtual void NotifyAvailable() {}
    virtual void PlayResourceInEffect();
    virtual void StartEffect() {}
    virtual void SetCustomText(const std::wstring& text);
    // Takes the cells of the tile pattern that lie inside the grid; nothing
    // for a completed item.
    void OccupyCells(const counted::ptr<BoardItem>& self) override;
    void SetBoard(LevelBoard* newBoard) override { board = newBoard; }
    virtual std::wstring GetTitle();

    // IWaveItem, IXmlEffectListener.
    void SetAccessible(bool flag) override;
    void OnXmlEffectEvent(std::string effectName, std::string onComplete, std::string actionId) override;

    // BoardItem's remaining face: what the board reads of the item.
    void SetOnLevelBoard(bool flag) override { interactive = flag; }
    std::string GetKindTag() const { return kindTag; }
    std::string GetSubKind() const { return subKind; }
    std::string GetType() const override { return templateType; }
    std::string GetSubtype() const override { return templateSubtype; }
    std::string GetTag() const override { return tag; }
    std::string GetOverTag() const override { return overTag; }
    bool IsVisible() const override { return visible; }
    bool IsHidden() const { return hidden; }
    NCell GetAnchorCell() const override { return cell; }
    std::vector<TileOffset> GetTiles() const override { return tiles; }
    ItemPoint GetImageCenter() const override { return { GetImageCentreX(), GetImageCentreY() }; }
    int32_t GetSelectionSize() const override { return selectionSize; }
    ItemPoint GetSelectionCentre() const override { return { pixelX + selectionPoint.x, pixelY + selectionPoint.y }; }
    ResourceAmounts GetGives() const override { return gives; }
    ResourceAmounts GetNeeds() const override { return needs; }
    bool IsRoadObject() const override { return roadObject; }
    bool IsBrokenAtStart() const override { return brokenAtStart; }
    void OnPlaced() override { NotifyAvailable(); }
    std::string GetTemplateName() const override { return templateName; }
    void SetImagePoint(ItemPoint point) override { imageOffset = point; }
    void SetAnimPoint(ItemPoint point) override { animCenter = point; }
    void SetUnitAnimPoint(ItemPoint point) override { unitAnimCenter = point; }

    // The merged maps. Numbers: a leading decimal, 0 without one. Points
    // "x;y": (0, 0) when absent or without ';'.
    std::string GetTemplateAttr(const std::string& key) const override;
    int32_t GetIntTemplateAttr(const std::string& key) const;
    bool HasTemplateAttr(const std::string& key) const { return !GetTemplateAttr(key).empty(); }
    ItemPoint GetPointTemplateAttr(const std::string& key) const override;
    void SetTemplateAttr(const std::string& key, const std::string& value) { templateAttributes[key] = value; }
    void RemoveTemplateAttr(const std::string& key) { templateAttributes.erase(key); }
    std::string GetGameValue(const std::string& key) const override;
    int32_t GetIntGameValue(const std::string& key) const;
    bool HasGameValue(const std::string& key) const { return !GetGameValue(key).empty(); }
    void RemoveGameValue(const std::string& key) { gameValues.erase(key); }
    // "column;row": kNoCell twice when absent, (0, 0) when empty or
    // without ';'.
    NCell GetCellGameValue(const std::string& key) const;

    // Copies the template's names, maps (initial: template then the level
    // entry over it; later: the new template over the item's), tiles,
    // images, bounds and amounts.
    void ReadTemplate(bool initial, const counted::ptr<ItemTemplate>& newTemplate);
    // The needs of the item's state: repair costs for fences and broken
    // bridges, water only for other broken items, no water otherwise.
    void ApplyStateNeeds();
    void RestartBlink() override;
    // Reports the item's completion to the level tasks, once.
    void NotifyActionComplete();
    // The item no longer stands for what its task counted (a quake broke
    // it): the task counts one more to do, and mending it counts it again.
    void WithdrawTaskCount();
    void SetMapLook(bool flag);
    int32_t GetImageCentreX() const;
    int32_t GetImageCentreY() const;

    bool IsType(const std::string& text) const { return templateType == text; }
    bool IsSubtype(const std::string& text) const { return templateSubtype == text; }
    bool IsTypeAndSubtype(const std::string& t, const std::string& s) const
    {
        return templateType == t && templateSubtype == s;
    }
    bool ContainsItemType(const std::vector<std::string>& list) const;
    bool ContainsSubtype(const std::vector<std::string>& list) const;
    bool ContainsItemKind(const std::vector<std::string>& list) const;
    bool ContainsItemSubKind(const std::vector<std::string>& list) const;
    bool IsFence() const { return IsSubtype("fence_l") || IsSubtype("fence_r"); }
    bool IsGate() const { return IsSubtype("gate_l") || IsSubtype("gate_r"); }
    bool IsNormalBuilding() const { return IsType("building") && GetGameValue("status") == "normal"; }

    int32_t boundsLeft = 0;
    int32_t boundsTop = 0;
    ResourceAmounts gives;
    ResourceAmounts needs;
    ResourceAmounts templateNeeds;
    int32_t timeForAction = 0;
    float highlightAlphaFactor = 0.44f;
    bool noActionSound = false;
    bool customTextSet = false;
    std::wstring customText;
    bool selectionOver = false;
    // The action ring: kind kRingAction while the action runs, filled to
    // the action's done part.
    Vela::RoundBar progressBar;
    Vela::VelaImage* image = nullptr;
    Vela::VelaImage* image2 = nullptr;
    Vela::VelaImage* unitAnimationImage = nullptr;
    Vela::VelaImage* animationImage = nullptr;
    int32_t pixelX = 0;
    int32_t pixelY = 0;
    ItemPoint imageOffset;
    ItemPoint animCenter;
    ItemPoint unitAnimCenter;
    ItemPoint selectionPoint;
    ItemPoint effectPoint;
    std::string tag;
    std::string overTag;
    std::string fireSpotTag;
    std::vector<TileOffset> tiles;
    counted::ptr<ItemTemplate> levelEntry;
    counted::ptr<ItemTemplate> itemTemplate;
    std::map<std::string, std::string> templateAttributes;
    std::map<std::string, std::string> gameValues;
    int32_t frameSequence = 0;
    int32_t frame = 0;
    int32_t frame2 = 0;
    bool visible = true;
    bool active = true;
    bool animateImage = false;
    bool invisible = false;
    int32_t selectionSize = kSelectionSmall;
    int32_t removeMethod = kRemoveNone;
    bool completed = false;
    bool actionRunning = false;
    int32_t actionElapsed = 0;
    bool progressHidden = false;
    bool breakPending = false;
    Blink blink;
    bool blinkOnAccess = false;
    int32_t blinkPeriodsWanted = 2;
    int32_t blinkPeriodsDone = 2;
    int32_t blinkReminder = 0;
    ItemPoint checkPoint;
    Vela::VelaImage* checkImage = nullptr;
    std::unique_ptr<SignEffect> attentionSign;
    std::unique_ptr<SignEffect> arrowSign;
    bool roadObject = false;
    bool sway = false;
    float swayPivotHeight = 0;
    float swayLimit = kSwayLimit;
    float swayValue = 0;
    float swayRate = 0;
    float swayRiseRate = 0;
    float swayFallRate = 0;
    float imageScale = 1.0f;
    bool shaded = false;
    bool brokenAtStart = false;
    bool taskReported = false;
    // Unlike the flag above, kept when a building takes its next template.
    bool countedForTask = false;
    bool interactive = true;
    bool mapLook = false;
    int32_t animationClock = 0;
    int32_t animationCel = 0;
    bool animateImageRunning = false;
    XmlEffect effect;
    // Set when the item's script was started: from then on it drives the
    // picture's alpha.
    bool effectStarted = false;
    LevelBoard* board = nullptr;

protected:
    // Board colour for shaded items on a board, else white.
    Vela::Color DrawColor() const;
    // The board's colour whether shaded or not; white without a board.
    Vela::Color BoardShade() const;
    // The colour with the context's alpha kept and tinting on.
    void ApplyShade(Vela::Graphics* graphics) const;
    bool IsSelected() const;
    // The sway quad of a cel: corners top-left, top-right, bottom-right,
    // bottom-left, in the colour given, alpha included.
    void BuildSwayQuad(Vela::VelaImage* sheet, float x, float y, int32_t cel, float swayValueNow, uint32_t color,
                       Vela::VelaTriVertex corners[4]) const;
    static void DrawQuad(Vela::Graphics* graphics, Vela::VelaImage* sheet, const Vela::VelaTriVertex corners[4]);
    // A cel of the image centred on (x, y) through the effect's scale (and
    // angle when rotate is set).
    void DrawCelThroughEffect(Vela::Graphics* graphics, Vela::VelaImage* sheet, int32_t cel,
                              const XmlEffectParams& params, bool rotate);
    bool BlinkRuns() const { return blinkPeriodsDone < blinkPeriodsWanted; }
    // Why a click cannot reach the item: a crossing held by a ride under way
    // reads otherwise than no way at all, so the player knows to click again.
    std::wstring UnreachableText() const;
    // Events about the item carry it as their sender.
    void PostEvent(int32_t id, int32_t value);
    void PostTagEvent(int32_t id, const std::string& text, int32_t value);
    void PostCompleteEvent(int32_t id, const std::string& text, int32_t value);
    // Every cell of the tile pattern that lies inside the board's grid,
    // as (column, row).
    void ForEachTileCellOnGrid(const std::function<void(int32_t, int32_t)>& visit) const;

private:
    void ReadFlags();
    void ReadImages();
    void ReadAmounts();
    void ReadDrawRow();
    void UpdateBlink(int32_t ms);
    void DrawInvisible(Vela::Graphics* graphics);
    void DrawHighlight(Vela::Graphics* graphics);
    void DrawAnimatedImage(Vela::Graphics* graphics, bool lit);
    void DrawRoadSign(Vela::Graphics* graphics);
    bool RoadSignsShown() const;
    void LaunchTaskCometFor(const std::string& taskTag);
    std::wstring ClickRefusal();
};
