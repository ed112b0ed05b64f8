#pragma once

#include <string>

namespace platform {

// SDL's threads (the sound thread among them) read its hints and the
// environment without a lock, so both are written once, before the first
// of SDL's subsystems starts; after that nothing here writes them again.
class SdlHints {
public:
    // Called before video or sound starts. The application's name (the
    // window class) reaches the desktop only when video is the first to
    // start, as in the game; a caller without a name passes an empty one.
    static void applyOnce(const std::string& applicationName);
};

} // namespace platform
