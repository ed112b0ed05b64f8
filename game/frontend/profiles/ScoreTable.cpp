/*
 * Keeps all groups in one flat array, where a group starts at its number times kPerGroup. Submit
 * looks for the player's line through PlayerEntry, overwrites that or the last line, and calls
 * SortGroup to restore the order. SetDefault, Read and RenameInGroup do not sort, so a caller that
 * changes scores through SetDefault or At must call SortGroup itself.
 */
#include "game/frontend/profiles/ScoreTable.h"

#include <algorithm>
#include <utility>

namespace {

struct BuiltInGroup {
    // Listed in descending order, because FillBuiltIn copies them without sorting.
    std::array<int32_t, 6> scores;
    int32_t level;
};

// In the order of the profile's mode blocks: normal, relaxed, hard, easy.
constexpr std::array<BuiltInGroup, ScoreTable::kGroups> kBuiltIn = { {
    { { 204840, 196030, 189370, 187400, 182780, 172400 }, 43 },
    { { 87910, 87155, 86920, 86233, 86121, 85696 }, 40 },
    { { 185590, 173487, 173112, 163850, 152348, 151843 }, 43 },
    { { 204100, 203215, 203097, 202253, 201847, 200586 }, 43 },
} };

const std::array<const wchar_t*, 6> kFirstNames = { L"MARTA", L"OSKAR", L"LINNEA", L"TOBIAS", L"FRIDA", L"ANTON" };
const std::array<const wchar_t*, 6> kSecondNames = { L"МАРИНА", L"ОЛЕГ", L"ВЕРА",
                                                     L"ПАВЕЛ",  L"НИНА", L"БОРИС" };

} // namespace

const std::array<const wchar_t*, 6>& ScoreTable::BuiltInNames(bool secondNames)
{
    return secondNames ? kSecondNames : kFirstNames;
}

void ScoreTable::Clear()
{
    entries.fill(ScoreEntry());
}

void ScoreTable::FillBuiltIn(bool secondNames)
{
    const auto& names = BuiltInNames(secondNames);
    for (int group = 0; group < kGroups; group++) {
        const int first = group * kPerGroup;
        for (int i = 0; i < 6; i++)
            SetDefault(first + i, names[i], kBuiltIn[group].scores[i], kBuiltIn[group].level);
        // The seventh line has no built-in player. Its score of 0 keeps the group's bar at 0, so
        // the first total of 0 or more gets in. For group 2 the names fill 14 to 19 and this is
        // 20.
        SetDefault(first + 6, L"", 0, 0);
    }
}

void ScoreTable::SetDefault(int index, const std::wstring& name, int32_t score, int32_t level)
{
    ScoreEntry& entry = entries[index];
    entry.name = name;
    entry.score = score;
    entry.level = level;
    entry.builtIn = true;
}

void ScoreTable::SortGroup(int group)
{
    const auto first = entries.begin() + group * kPerGroup;
    // Being stable matters for ties: a new total written into the last line stays below an older
    // equal score.
    std::stable_sort(first, first + kPerGroup,
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
}

void ScoreTable::Submit(int group, const std::wstring& name, int32_t total)
{
    const int first = group * kPerGroup;
    int32_t lowest = kLowestCap;
    for (int i = first; i < first + kPerGroup; i++)
        lowest = std::min(lowest, entries[i].score);
    // A total equal to the lowest score passes and can replace the last line.
    if (total < lowest)
        return;
    const ScoreEntry* own = PlayerEntry(group, name);
    // PlayerEntry returns a const pointer, so its distance from the array start gives the index of
    // the writable entry. Without an own line the last one is taken, which is the lowest as long
    // as the group was sorted before. The level and reserved bytes of the chosen line stay as they
    // were.
    ScoreEntry& target = own ? entries[static_cast<size_t>(own - entries.data())] : entries[first + kPerGroup - 1];
    target.name = name;
    target.builtIn = false;
    target.score = total;
    SortGroup(group);
}

const ScoreEntry* ScoreTable::PlayerEntry(int group, const std::wstring& name) const
{
    const ScoreEntry* first = Group(group);
    const ScoreEntry* found = std::find_if(first, first + kPerGroup, [&](const ScoreEntry& entry) {
        // A player who shares a built-in name, such as MARTA, still gets a separate line.
        return !entry.builtIn && entry.name == name;
    });
    return found == first + kPerGroup ? nullptr : found;
}

void ScoreTable::RenameInGroup(int group, const std::wstring& oldName, const std::wstring& newName)
{
    const int first = group * kPerGroup;
    for (int i = first; i < first + kPerGroup; i++) {
        if (entries[i].name == oldName) {
            entries[i].name = newName;
            return;
        }
    }
}

void ScoreTable::Read(Vela::Buffer& buffer)
{
    for (ScoreEntry& entry : entries)
        entry.Read(buffer);
}

void ScoreTable::Write(Vela::Buffer& buffer) const
{
    for (const ScoreEntry& entry : entries)
        entry.Write(buffer);
}
