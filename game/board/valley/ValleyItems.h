#pragma once

#include "game/board/levels/BoardItem.h"

#include <cstdint>
#include <string>
#include <vector>

// What the valley does to its items beyond the board's face: the item
// classes sit above the board and answer here. Every call takes an item of
// the valley board; a call a kind has no part for does nothing and reads
// 0 or empty.
class ValleyItems {
public:
    virtual ~ValleyItems() = default;

    virtual void SetTemplateAttr(BoardItem& item, const std::string& key, const std::string& value) = 0;
    virtual void SetCustomText(BoardItem& item, const std::wstring& text) = 0;
    virtual void CompleteAction(BoardItem& item) = 0;
    // The string id of the item's road text ("road_text", else "text").
    virtual std::string GetRoadTextId(const BoardItem& item) = 0;
    virtual std::wstring GetTooltip(BoardItem& item) = 0;
    // The picture's cel: a sculpture's stage.
    virtual int32_t GetFrame(const BoardItem& item) = 0;
    virtual void SetFrame(BoardItem& item, int32_t frame) = 0;
    // Board pixels of the item's drawing origin (position plus image offset).
    virtual ItemPoint GetDrawOrigin(const BoardItem& item) = 0;
    // Board pixels of the building's effect point (position plus "effect_pnt").
    virtual ItemPoint GetEffectPoint(const BoardItem& item) = 0;
    virtual bool HasSubKind(const BoardItem& item, const std::vector<std::string>& kinds) = 0;
    virtual std::string GetFireSpotTag(const BoardItem& item) = 0;

    // Buildings.
    virtual int32_t GetStartLatency(const BoardItem& item) = 0;
    virtual void SetStartLatency(BoardItem& item, int32_t ms) = 0;
    virtual void ApplyNextLevel(BoardItem& item) = 0;
    virtual void ReloadEffectPoint(BoardItem& item) = 0;
    virtual void OnWorkComplete(BoardItem& item) = 0;
};
