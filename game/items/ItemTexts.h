#pragma once

#include "game/board/levels/ResourceAmounts.h"

#include <string>

// The resource lines of item tooltips. Amounts are listed in the order food,
// wood, gold, stones, water, each as "   <amount>|<icon id>|", separated
// by ",".

// A line break, the "LINES_COLOR" text, the title, then every amount above 0.
std::wstring FormatResourceList(const std::wstring& title, const ResourceAmounts& amounts);
// On a line of its own, in red ("^ff0000^"): the title and what the stock
// lacks of each need (need minus stock); empty when the stock covers every
// need. The line break keeps it off the line of needs before it.
std::wstring FormatMissingResources(const std::wstring& title, const ResourceAmounts& needs,
                                    const ResourceAmounts& stock);
