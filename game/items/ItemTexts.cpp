#include "game/items/ItemTexts.h"

#include "framework/resources/ResourceAccess.h"
#include "game/board/board/ResourceTexts.h"

#include <algorithm>
#include <cstdint>

std::wstring FormatResourceList(const std::wstring& title, const ResourceAmounts& amounts)
{
    return L"\n" + Vela::GetStringById("LINES_COLOR") + title + FormatResourceEntries(amounts);
}

std::wstring FormatMissingResources(const std::wstring& title, const ResourceAmounts& needs,
                                    const ResourceAmounts& stock)
{
    // Worked out wide: a stock far below zero and a large need are apart by
    // more than 32 bits hold.
    auto lack = [](int32_t need, int32_t have) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t { need } - have, 0, INT32_MAX));
    };
    return FormatShortage({ lack(needs.food, stock.food), lack(needs.wood, stock.wood),
                            lack(needs.stones, stock.stones), lack(needs.gold, stock.gold),
                            lack(needs.water, stock.water) },
                          title);
}
