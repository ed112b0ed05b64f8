/*
 * Passes sound names to the game's player; the shared instance is created on first use.
 */
#include "game/board/picture/PictureSounds.h"

#include "framework/media/NPlayer.h"

void PictureSounds::Play(const std::string& soundId)
{
    Vela::NPlayer::Instance()->PlaySound(soundId, false, 0);
}

PictureSounds& PictureSounds::Player()
{
    static PictureSounds player;
    return player;
}
