#pragma once

#include "game/frontend/profiles/ScoreEntry.h"

#include <array>
#include <string>

// The high-score table: seven entries for each of the four game modes, in
// the order of the profile's mode blocks (normal, relaxed, hard, easy).
// Within a group the entries stand in descending order of score.
class ScoreTable {
public:
    static constexpr int kGroups = 4;
    static constexpr int kPerGroup = 7;
    static constexpr int kEntries = kGroups * kPerGroup;
    static constexpr size_t kBytes = kEntries * ScoreEntry::kBytes;
    // Totals above this never make the bar lower.
    static constexpr int32_t kLowestCap = 1000000000;

    // 28 new entries: empty names, score 0, level 0.
    void Clear();
    // The built-in table in every group; `secondNames` picks the other list
    // of built-in first names.
    void FillBuiltIn(bool secondNames);
    // Writes one built-in entry.
    void SetDefault(int index, const std::wstring& name, int32_t score, int32_t level);
    // Stable sort of one group, highest score first.
    void SortGroup(int group);
    // Enters a player's total into a group: below the group's lowest score
    // nothing happens; a player's own (not built-in) entry takes the total in
    // place, else the group's last entry is overwritten. Sorts the group.
    void Submit(int group, const std::wstring& name, int32_t total);
    // The group's first entry of that player (not built-in); null when none.
    const ScoreEntry* PlayerEntry(int group, const std::wstring& name) const;
    // Gives the first entry of the group named `oldName` the new name.
    void RenameInGroup(int group, const std::wstring& oldName, const std::wstring& newName);

    ScoreEntry& At(int index) { return entries[index]; }
    const ScoreEntry& At(int index) const { return entries[index]; }
    const ScoreEntry* Group(int group) const { return &entries[group * kPerGroup]; }

    // Reads kBytes (missing bytes read as 0) / appends exactly kBytes.
    void Read(Vela::Buffer& buffer);
    void Write(Vela::Buffer& buffer) const;

    static const std::array<const wchar_t*, 6>& BuiltInNames(bool secondNames);

private:
    std::array<ScoreEntry, kEntries> entries{};
};
