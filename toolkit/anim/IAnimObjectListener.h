#pragma once

namespace Vela {
class VelaImage;
}

// Told when a cel strip reaches its last frame or wraps to a lower one.
class IAnimObjectListener {
public:
    virtual void OnAnimationWrap(Vela::VelaImage* image) = 0;

protected:
    ~IAnimObjectListener() = default;
};
