#pragma once

#include "game/board/levels/ResourceAmounts.h"

#include <string>

class BoardHost;

// The resource lines of the board's tooltips: "\n", a colour, the title,
// then "   <count><icon>" for each count above 0 (separated by ","), in the
// order the player sees: food, wood, gold, stones, water. Texts from the
// string table are inserted as they stand, never used as formats.
std::wstring FormatResourceLine(BoardHost& host, int food, int wood, int gold, int stones, int water,
                                const std::wstring& title);
std::wstring AppendResourceLine(BoardHost& host, int food, int wood, int gold, int stones, int water,
                                const std::wstring& title);
// Takes the third and fourth counts in the stock's order (stones, gold).
std::wstring AppendResourceLineSwapped(BoardHost& host, int food, int wood, int stones, int gold, int water,
                                       const std::wstring& title);
// "   <count><icon>" for each amount above 0, separated by ",", in the
// order the player sees.
std::wstring FormatResourceEntries(const ResourceAmounts& amounts);
// On a line of its own, in red: the title and the amounts lacking; empty
// when nothing lacks.
std::wstring FormatShortage(const ResourceAmounts& lack, const std::wstring& title);
// What the stock lacks for the needs, in red; empty when it lacks nothing.
std::wstring FormatMissingResources(const ResourceAmounts& needs, const std::wstring& title);
