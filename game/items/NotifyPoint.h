#pragma once

#include "game/items/LevelItem.h"

// An unseen trigger area: it flags the board cells under it, and the first
// worker whose path enters one of them makes it report its tag to the level
// tasks, once. It stays on the board afterwards.
class NotifyPoint : public LevelItem {
public:
    NotifyPoint();
    ~NotifyPoint() override;

    void Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry) override;
    // Never drawn: stays invisible whatever it is told.
    void SetVisible(bool flag) override;
    // Flags the cells of the pattern inside the grid, completed or not; the
    // cells keep their kinds.
    void OccupyCells(const counted::ptr<BoardItem>& self) override;

    // A worker has entered the area.
    bool reached = false;
};
