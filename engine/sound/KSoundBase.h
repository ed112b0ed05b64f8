#pragma once

// The root of the engine's sound classes; it carries nothing of its own.
class KSoundBase {
public:
    virtual ~KSoundBase() = default;
};
