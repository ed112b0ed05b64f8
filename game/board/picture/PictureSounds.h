#pragma once

#include <string>

// Where the board's pictures send their sounds (cave and altar fades, the
// earthquake): by resource name through the game's sound player. Owners
// take one by reference; tests hand in a recorder.
class PictureSounds {
public:
    virtual ~PictureSounds() = default;

    // Plays once, no loop; a name that is not loaded plays nothing.
    virtual void Play(const std::string& soundId);

    // The process-wide one that plays through NPlayer.
    static PictureSounds& Player();
};
