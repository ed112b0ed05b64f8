#include "game/frontend/profiles/LevelProgress.h"

#include "game/frontend/profiles/SaveFileFields.h"

bool LevelProgress::IsBetterThan(const LevelProgress& old) const
{
    return state > old.state || (state == old.state && score > old.score);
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
