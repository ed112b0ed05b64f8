#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/levels/BoardItem.h"

class Event;
class IBoardQueries;

// The board item an event carries as its sender or extra. Items post
// themselves as counted pointers, which keep a removed item alive until the
// event is delivered; a plain pointer is matched against the board's items.
// Empty when the event carries no item of the board.
counted::ptr<BoardItem> EventSenderItem(const Event& event, const IBoardQueries* board);
counted::ptr<BoardItem> EventExtraItem(const Event& event, const IBoardQueries* board);
