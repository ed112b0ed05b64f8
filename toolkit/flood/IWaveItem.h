#pragma once

// What the reachability flood tells a board item: that it stands next to the
// area the workers can reach.
class IWaveItem {
public:
    virtual ~IWaveItem() = default;
    virtual void SetAccessible(bool accessible) = 0;
};
