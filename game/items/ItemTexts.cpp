#include "game/items/ItemTexts.h"

#include "framework/resources/ResourceAccess.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct Entry {
    int32_t amount;
    const wchar_t* icon;
};

std::array<Entry, 5> InTipOrder(const ResourceAmounts& a)
{
    return { { { a.food, L"|IMG_II_FOOD|" },
               { a.wood, L"|IMG_II_WOOD|" },
               { a.gold, L"|IMG_II_GOLD|" },
               { a.stones, L"|IMG_II_STONES|" },
               { a.water, L"|IMG_II_WATER|" } } };
}

std::wstring AmountList(const ResourceAmounts& amounts)
{
    std::wstring text;
    for (const Entry& entry : InTipOrder(amounts)) {
        if (entry.amount <= 0)
            continue;
        if (!text.empty())
            text += L",";
        text += L"   " + std::to_wstring(entry.amount) + entry.icon;
    }
    return text;
}

} // namespace

std::wstring FormatResourceList(const std::wstring& title, const ResourceAmounts& amounts)
{
    return L"\n" + Vela::GetStringById("LINES_COLOR") + title + AmountList(amounts);
}

std::wstring FormatMissingResources(const std::wstring& title, const ResourceAmounts& needs,
                                    const ResourceAmounts& stock)
{
    // Worked out wide: a stock far below zero and a large need are apart by
    // more than 32 bits hold.
    auto lack = [](int32_t need, int32_t have) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t { need } - have, 0, INT32_MAX));
    };
    ResourceAmounts missing { lack(needs.food, stock.food), lack(needs.wood, stock.wood),
                              lack(needs.stones, stock.stones), lack(needs.gold, stock.gold),
                              lack(needs.water, stock.water) };
    std::wstring list = AmountList(missing);
    if (list.empty())
        return std::wstring();
    return L"^ff0000^" + title + list;
}
