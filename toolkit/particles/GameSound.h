#pragma once

#include <functional>
#include <string>

// The sounds particles, weather and effects play, through the game's player.
namespace gamesound {

// Loops the sound until StopCycled (fading in and out).
void PlayCycled(const std::string& soundId);
void StopCycled(const std::string& soundId);
// Once; an unknown id plays nothing.
void PlayByName(const std::string& soundId);

namespace testing {
// While set, every call goes to the recorder as ("cycle"|"stop"|"play", id)
// instead of the player; an empty function restores the player.
void SetRecorder(std::function<void(const std::string& what, const std::string& soundId)> recorder);
} // namespace testing

} // namespace gamesound
