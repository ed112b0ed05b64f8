#pragma once

namespace Vela {

class Graphics;

// Something that moves, draws itself and dies on its own (particles,
// particle-library effects). Owners update and draw it while IsAlive and
// reuse or delete it afterwards.
class IMoveItem {
public:
    virtual ~IMoveItem() {}
    virtual void Draw(Graphics* graphics) = 0;
    virtual void Update(int elapsedMilliseconds) = 0;
    virtual bool IsAlive() const = 0;
    virtual void Start() = 0;
};

} // namespace Vela
