/*
 * Sends animation sounds to the game's player, or to a recorder function while one is set, so
 * callers use the same two calls in both cases.
 */
#include "toolkit/anim/AnimSound.h"

#include "framework/media/NPlayer.h"

namespace animsound {

namespace {
std::function<void(bool, const std::string&)>& Recorder()
{
    // Built on first use, so it does not depend on the order in which globals are initialised.
    static std::function<void(bool, const std::string&)> recorder;
    return recorder;
}
} // namespace

void Play(const std::string& soundId)
{
    if (Recorder())
        Recorder()(true, soundId);
    else
        Vela::NPlayer::Instance()->PlaySound(soundId, false, 0);
}

void Stop(const std::string& soundId)
{
    if (Recorder())
        Recorder()(false, soundId);
    else
        Vela::NPlayer::Instance()->StopSound(soundId);
}

namespace testing {
void SetRecorder(std::function<void(bool play, const std::string& soundId)> recorder)
{
    Recorder() = std::move(recorder);
}
} // namespace testing

} // namespace animsound
