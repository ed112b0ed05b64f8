#include "game/board/board/ResourceTexts.h"

#include "game/board/board/BoardHost.h"
#include "game/board/stock/Resources.h"

#include <array>

namespace {

struct Entry {
    int count;
    const wchar_t* icon;
};

// Display order: gold before stones.
std::wstring JoinEntries(const std::array<Entry, 5>& entries)
{
    std::wstring text;
    bool first = true;
    for (const Entry& entry : entries) {
        if (entry.count <= 0)
            continue;
        if (!first)
            text += L",";
        first = false;
        text += L"   " + std::to_wstring(entry.count) + entry.icon;
    }
    return text;
}

std::array<Entry, 5> DisplayEntries(int food, int wood, int gold, int stones, int water)
{
    return {{{food, L"|IMG_II_FOOD|"},
             {wood, L"|IMG_II_WOOD|"},
             {gold, L"|IMG_II_GOLD|"},
             {stones, L"|IMG_II_STONES|"},
             {water, L"|IMG_II_WATER|"}}};
}

} // namespace

std::wstring FormatResourceLine(BoardHost& host, int food, int wood, int gold, int stones, int water,
                                const std::wstring& title)
{
    return L"\n" + host.GetText("LINES_COLOR") + title + JoinEntries(DisplayEntries(food, wood, gold, stones, water));
}

std::wstring AppendResourceLine(BoardHost& host, int food, int wood, int gold, int stones, int water,
                                const std::wstring& title)
{
    return FormatResourceLine(host, food, wood, gold, stones, water, title);
}

std::wstring AppendResourceLineSwapped(BoardHost& host, int food, int wood, int stones, int gold, int water,
                                       const std::wstring& title)
{
    return FormatResourceLine(host, food, wood, gold, stones, water, title);
}

std::wstring FormatMissingResources(const ResourceAmounts& needs, const std::wstring& title)
{
    const ResourceAmounts lack =
        Resources::Instance().GetShortage(needs.food, needs.wood, needs.stones, needs.gold, needs.water);
    if (lack.IsZero())
        return std::wstring();
    return L"\n^ff0000^" + title + JoinEntries(DisplayEntries(lack.food, lack.wood, lack.gold, lack.stones, lack.water));
}
