/*
 * Moves one mode's progress to and from its fixed run of bytes and adds up its scores; Read and
 * Write mirror each other field by field, so a change to one needs the same change in the other.
 */
#include "game/frontend/profiles/ModeProgress.h"

#include "game/frontend/profiles/SaveFileFields.h"

#include <algorithm>
#include <limits>

void ModeProgress::Read(Vela::Buffer& buffer)
{
    reserved = SaveFileFields::ReadInt32(buffer);
    for (LevelProgress& level : levels)
        level.Read(buffer);
    openedAtLastVisit = SaveFileFields::ReadInt32(buffer);
    for (int32_t& count : expertAtLastVisit)
        count = SaveFileFields::ReadInt32(buffer);
    introComicsShown = SaveFileFields::ReadFlag(buffer);
    valleyTutorialShown = SaveFileFields::ReadFlag(buffer);
    for (bool& shown : episodeComicsShown)
        shown = SaveFileFields::ReadFlag(buffer);
    // The fields so far take 4 + 44 * 28 + 4 + 4 * 4 + 6 = 1262 bytes; these two fill up the 1264
    // of kBytes.
    SaveFileFields::Skip(buffer, 2);
}

void ModeProgress::Write(Vela::Buffer& buffer) const
{
    SaveFileFields::WriteInt32(buffer, reserved);
    for (const LevelProgress& level : levels)
        level.Write(buffer);
    SaveFileFields::WriteInt32(buffer, openedAtLastVisit);
    for (int32_t count : expertAtLastVisit)
        SaveFileFields::WriteInt32(buffer, count);
    SaveFileFields::WriteFlag(buffer, introComicsShown);
    SaveFileFields::WriteFlag(buffer, valleyTutorialShown);
    for (bool shown : episodeComicsShown)
        SaveFileFields::WriteFlag(buffer, shown);
    SaveFileFields::WriteZeros(buffer, 2);
}

int32_t ModeProgress::TotalScore() const
{
    int64_t total = 0;
    // Entry 0 goes through the file like the others but adds nothing here.
    for (int level = 1; level <= kLastLevel; level++)
        if (levels[level].state != LevelProgress::kNotWon)
            total += levels[level].score;
    // Three levels with 1,000,000,000 each sum to 3,000,000,000, which comes back as 2,147,483,647
    // instead of wrapping to a negative score.
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
