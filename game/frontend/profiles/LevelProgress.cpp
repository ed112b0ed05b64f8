/*
 * Merges a level's new result into the stored one and moves entries to and from fixed bytes; Read
 * and Write must take the fields in the same order, as nothing in the data names them.
 */
#include "game/frontend/profiles/LevelProgress.h"

#include "game/frontend/profiles/SaveFileFields.h"

#include <algorithm>

LevelProgress LevelProgress::KeptOver(const LevelProgress& old) const
{
    // A plain win with 900 points over an expert entry with 700 brings its own lines, and the
    // state is then raised back to 2; a full tie keeps the old entry.
    const bool betterScore = score > old.score || (score == old.score && state > old.state);
    LevelProgress kept = betterScore ? *this : old;
    kept.state = std::max(state, old.state);
    return kept;
}

void LevelProgress::Read(Vela::Buffer& buffer)
{
    state = SaveFileFields::ReadInt32(buffer);
    score = SaveFileFields::ReadInt32(buffer);
    resourcesLeft = SaveFileFields::ReadInt32(buffer);
    buildingsFinished = SaveFileFields::ReadInt32(buffer);
    artefactsFound = SaveFileFields::ReadInt32(buffer);
    playTime = SaveFileFields::ReadInt32(buffer);
    reserved = buffer.ReadByte();
    // Six numbers of 4 bytes, the kept byte and these 3 make up the 28 of kBytes.
    SaveFileFields::Skip(buffer, 3);
}

void LevelProgress::Write(Vela::Buffer& buffer) const
{
    SaveFileFields::WriteInt32(buffer, state);
    SaveFileFields::WriteInt32(buffer, score);
    SaveFileFields::WriteInt32(buffer, resourcesLeft);
    SaveFileFields::WriteInt32(buffer, buildingsFinished);
    SaveFileFields::WriteInt32(buffer, artefactsFound);
    SaveFileFields::WriteInt32(buffer, playTime);
    buffer.WriteByte(reserved);
    SaveFileFields::WriteZeros(buffer, 3);
}
