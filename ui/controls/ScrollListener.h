#pragma once

namespace Vela {

class ScrollListener {
public:
    virtual ~ScrollListener() = default;

    // position: the index of the first visible line, may be fractional.
    virtual void ScrollPositionChanged(int, double) {}
};

} // namespace Vela
