/*
 * Sizes and blanks one flat table in which the entry after the last cell heads a circular list.
 */
#include "game/board/path/BoardOpenEntries.h"

#include "game/board/path/Graph.h"

BoardOpenEntries::BoardOpenEntries()
{
    Reserve(0);
}

void BoardOpenEntries::Reserve(int32_t cells)
{
    if (int32_t(links.size()) == cells + 1)
        return;
    head = cells;
    links.assign(size_t(cells) + 1, Link{ kNone, kNone, NoStepCost, 0, Record{ 0, kNone, 0 } });
    // A head linked to itself is the empty list.
    links[size_t(head)].next = links[size_t(head)].prev = head;
}

void BoardOpenEntries::ResetRecords(const Record& blank)
{
    for (Link& link : links)
        link.record = blank;
}
