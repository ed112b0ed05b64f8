/*
 * Lets the valley work with items through the ValleyItems interface without knowing their classes.
 * The item comes in with each call and nothing is stored between calls.
 */
#pragma once

#include "game/board/valley/ValleyItems.h"

// The valley's item calls answered by the item classes: level items for
// texts, frames and points, buildings for their level and latency.
class ValleyItemOps : public ValleyItems {
public:
    void SetTemplateAttr(BoardItem& item, const std::string& key, const std::string& value) override;
    void SetCustomText(BoardItem& item, const std::wstring& text) override;
    void CompleteAction(BoardItem& item) override;
    std::string GetRoadTextId(const BoardItem& item) override;
    std::wstring GetTooltip(BoardItem& item) override;
    int32_t GetFrame(const BoardItem& item) override;
    void SetFrame(BoardItem& item, int32_t frame) override;
    // The point 0, 0 can also mean that the item is not a level item.
    ItemPoint GetDrawOrigin(const BoardItem& item) override;
    ItemPoint GetEffectPoint(const BoardItem& item) override;
    bool HasSubKind(const BoardItem& item, const std::vector<std::string>& kinds) override;
    std::string GetFireSpotTag(const BoardItem& item) override;
    // Zero stands both for an item that is no building and for a building without a wait.
    int32_t GetStartLatency(const BoardItem& item) override;
    void SetStartLatency(BoardItem& item, int32_t ms) override;
    void ApplyNextLevel(BoardItem& item) override;
    void ReloadEffectPoint(BoardItem& item) override;
    void OnWorkComplete(BoardItem& item) override;
};
