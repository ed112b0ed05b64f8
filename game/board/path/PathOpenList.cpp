#include "game/board/path/PathOpenList.h"

#include "game/board/path/Graph.h"

// The list is sorted, so each place is found by walking back from where it
// is cheapest to look: new nodes are mostly among the dearest, improved ones
// move a short way forward. The place is the same as a walk from the head
// would find.

PathOpenList::PathOpenList()
{
    head.costFromStart = head.estimateToGoal = head.totalCost = NoStepCost;
    head.neighbourCount = -1;
    head.next = head.prev = &head;
}

void PathOpenList::Push(PathNode* node)
{
    PathNode* place = head.prev;
    while (place != &head && place->totalCost > node->totalCost)
        place = place->prev;
    InsertAfter(place, node);
    node->inOpen = true;
}

void PathOpenList::Update(PathNode* node)
{
    PathNode* place = node->prev;
    if (place == &head || !(place->totalCost > node->totalCost))
        return;
    Unlink(node);
    while (place != &head && place->totalCost >= node->totalCost)
        place = place->prev;
    InsertAfter(place, node);
}

PathNode* PathOpenList::Pop()
{
    if (Empty())
        return nullptr;
    PathNode* node = head.next;
    Unlink(node);
    return node;
}

void PathOpenList::Unlink(PathNode* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

void PathOpenList::InsertAfter(PathNode* place, PathNode* node)
{
    node->prev = place;
    node->next = place->next;
    place->next->prev = node;
    place->next = node;
}
