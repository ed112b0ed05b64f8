#pragma once

#include <functional>
#include <string>

// Frame sounds of the cel animations, played through the game's player.
namespace animsound {

// Plays the sound of that resource id once; an unknown id plays nothing.
void Play(const std::string& soundId);
// Stops that sound when it plays.
void Stop(const std::string& soundId);

namespace testing {
// While set, plays and stops go to the recorder (play true for a play)
// instead of the player; an empty function restores the player.
void SetRecorder(std::function<void(bool play, const std::string& soundId)> recorder);
} // namespace testing

} // namespace animsound
