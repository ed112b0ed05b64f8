#include "game/items/ItemTexts.h"

#include "framework/resources/ResourceAccess.h"
#include "game/board/board/ResourceTexts.h"

std::wstring FormatResourceList(const std::wstring& title, const ResourceAmounts& amounts)
{
    return L"\n" + Vela::GetStringById("LINES_COLOR") + title + FormatResourceEntries(amounts);
}

std::wstring FormatMissingResources(const std::wstring& title, const ResourceAmounts& needs,
                                    const ResourceAmounts& stock)
{
    auto lack = [](int32_t need, int32_t have) { return need > have ? need - have : 0; };
    return FormatShortage({ lack(needs.food, stock.food), lack(needs.wood, stock.wood),
                            lack(needs.stones, stock.stones), lack(needs.gold, stock.gold),
                            lack(needs.water, stock.water) },
                          title);
}
