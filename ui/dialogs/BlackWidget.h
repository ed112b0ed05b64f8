#pragma once

#include "ui/widgets/Widget.h"

namespace Vela {

// The half-transparent black screen put directly behind an XML dialog.
class BlackWidget : public Widget {
public:
    // Covers (0, 0, width, height): the screen size in pixels.
    BlackWidget(int screenWidth, int screenHeight);

    void Draw(Graphics* graphics) override;

    bool drawn = false;
};

} // namespace Vela
