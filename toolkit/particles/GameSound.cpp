/*
 * Routes each sound call to a recorder function when one is set, and otherwise to the shared
 * player. The play and stop functions ask Recorded first and fetch the player only when it returns
 * false, so no player is needed while a recorder is in place.
 */
#include "toolkit/particles/GameSound.h"

#include "framework/media/NPlayer.h"

namespace gamesound {

namespace {

// A function-local static is built on first use, so it is ready whenever it is asked for.
std::function<void(const std::string&, const std::string&)>& Recorder()
{
    static std::function<void(const std::string&, const std::string&)> recorder;
    return recorder;
}

// True when the recorder took the call.
bool Recorded(const char* what, const std::string& soundId)
{
    if (!Recorder())
        return false;
    Recorder()(what, soundId);
    return true;
}

} // namespace

void PlayCycled(const std::string& soundId)
{
    if (!Recorded("cycle", soundId))
        Vela::NPlayer::Instance()->PlaySoundCycled(soundId);
}

void StopCycled(const std::string& soundId)
{
    if (!Recorded("stop", soundId))
        Vela::NPlayer::Instance()->StopSoundCycled(soundId);
}

void PlayByName(const std::string& soundId)
{
    if (!Recorded("play", soundId))
        Vela::NPlayer::Instance()->PlaySound(soundId, false, 0);
}

namespace testing {
void SetRecorder(std::function<void(const std::string& what, const std::string& soundId)> recorder)
{
    Recorder() = std::move(recorder);
}
} // namespace testing

} // namespace gamesound
