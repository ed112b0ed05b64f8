/*
 * Builds tooltip text from resource counts. The line and shortage formatters add their own prefix
 * and get their amounts from FormatResourceEntries, which takes its order from DisplayEntries.
 * Stones and gold trade places between the stock's order and the shown one, and both are plain
 * ints, so a mix-up compiles silently.
 */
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
std::array<Entry, 5> DisplayEntries(const ResourceAmounts& amounts)
{
    return {{{amounts.food, L"|IMG_II_FOOD|"},
             {amounts.wood, L"|IMG_II_WOOD|"},
             {amounts.gold, L"|IMG_II_GOLD|"},
             {amounts.stones, L"|IMG_II_STONES|"},
             {amounts.water, L"|IMG_II_WATER|"}}};
}

} // namespace

std::wstring FormatResourceEntries(const ResourceAmounts& amounts)
{
    std::wstring text;
    for (const Entry& entry : DisplayEntries(amounts)) {
        if (entry.count <= 0)
            continue;
        // Testing the text, not the position, keeps a comma from leading when early counts are
        // skipped: food 0, wood 5, gold 2 gives "   5|IMG_II_WOOD|,   2|IMG_II_GOLD|".
        if (!text.empty())
            text += L",";
        text += L"   " + std::to_wstring(entry.count) + entry.icon;
    }
    return text;
}

std::wstring FormatShortage(const ResourceAmounts& lack, const std::wstring& title)
{
    if (lack.IsZero())
        return std::wstring();
    return L"\n^ff0000^" + title + FormatResourceEntries(lack);
}

std::wstring FormatResourceLine(BoardHost& host, int food, int wood, int gold, int stones, int water,
                                const std::wstring& title)
{
    // The braces fill ResourceAmounts in stock order, stones before gold, unlike the parameters.
    // With all counts 0 the colour and title still appear.
    return L"\n" + host.GetText("LINES_COLOR") + title + FormatResourceEntries({ food, wood, stones, gold, water });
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
    return FormatShortage(
        Resources::Instance().GetShortage(needs.food, needs.wood, needs.stones, needs.gold, needs.water), title);
}
