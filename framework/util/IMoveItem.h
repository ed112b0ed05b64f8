#pragma once

class Graphics;

namespace Vela {

// An item that moves and draws itself and is reused once it is dead (the
// particle effects in an ActiveItemsArray).
class IMoveItem {
public:
    virtual ~IMoveItem() {}
    virtual void Draw(::Graphics* graphics) = 0;
    virtual void Update(int elapsedMilliseconds) = 0;
    virtual bool IsAlive() const = 0;
    virtual void Start() = 0;
};

} // namespace Vela
