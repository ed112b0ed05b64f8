#pragma once

#include "game/board/path/PathNode.h"

// The nodes waiting to be expanded, in ascending order of total cost; among
// equal totals a pushed node goes after the ones already there, while an
// improved node goes ahead of them. One list lives for one search.
class PathOpenList {
public:
    PathOpenList();
    PathOpenList(const PathOpenList&) = delete;
    PathOpenList& operator=(const PathOpenList&) = delete;

    // Inserts the node after every node whose total is not greater; marks it open.
    void Push(PathNode* node);
    // Moves a node whose total has just dropped ahead of every node whose
    // total is equal or greater; a node whose predecessor is not dearer stays.
    void Update(PathNode* node);
    // Unlinks and returns the cheapest, oldest node; null when the list is empty.
    PathNode* Pop();
    bool Empty() const { return head.next == &head; }

private:
    static void Unlink(PathNode* node);
    static void InsertAfter(PathNode* place, PathNode* node);

    PathNode head{};
};
