/*
 * Fallback behaviour for tasks while no other host is installed; a sound whose sample number comes
 * back negative stays silent.
 */
#include "game/board/levels/LevelTaskHost.h"

#include "framework/media/MediaHost.h"
#include "framework/resources/ResourceAccess.h"

int LevelTaskHost::StockAmount(const std::string&)
{
    return 0;
}

void LevelTaskHost::PlaySound(const std::string& soundId)
{
    int sample = Vela::GetSoundById(soundId, false);
    if (sample >= 0)
        Vela::GetMediaHost()->PlaySample(sample, false, 0);
}

void LevelTaskHost::PostEvent(int, LevelTask*)
{
}
