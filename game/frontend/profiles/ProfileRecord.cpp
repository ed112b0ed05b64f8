/*
 * Saves and restores a player's record as consecutive fields found by position alone, so Read and
 * Write must keep the same order.
 */
#include "game/frontend/profiles/ProfileRecord.h"

#include "game/frontend/profiles/SaveFileFields.h"

void ProfileRecord::Reset()
{
    timed = true;
    hard = false;
    easy = false;
    for (ModeProgress& mode : modes)
        mode.Reset();
    reserved.fill(0);
}

int ProfileRecord::GetModeBlock() const
{
    if (!timed)
        return kRelaxed;
    // Reached only with the clock on: timed false with hard true has already given 1, not 2.
    if (hard)
        return kHard;
    return easy ? kEasy : kNormal;
}

void ProfileRecord::Read(Vela::Buffer& buffer)
{
    timed = SaveFileFields::ReadFlag(buffer);
    hard = SaveFileFields::ReadFlag(buffer);
    easy = SaveFileFields::ReadFlag(buffer);
    SaveFileFields::Skip(buffer, 1);
    for (ModeProgress& mode : modes)
        mode.Read(buffer);
    buffer.ReadBytes(reserved.data(), reserved.size());
}

void ProfileRecord::Write(Vela::Buffer& buffer) const
{
    SaveFileFields::WriteFlag(buffer, timed);
    SaveFileFields::WriteFlag(buffer, hard);
    SaveFileFields::WriteFlag(buffer, easy);
    // Holds the place of the byte Read skips; without it the modes would be read one byte too far
    // along.
    SaveFileFields::WriteZeros(buffer, 1);
    for (const ModeProgress& mode : modes)
        mode.Write(buffer);
    buffer.WriteBytes(reserved.data(), reserved.size());
}
