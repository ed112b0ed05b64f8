#pragma once

#include "ui/widgets/Widget.h"

namespace Vela {

class SliderListener;
class VelaImage;

// A horizontal or vertical value control (0..1) with a track image and a
// thumb that can be dragged; a click on the track jumps there. The
// listener hears drag changes as they happen and the value at release.
class Slider : public Widget {
public:
    // Images and listener are not owned.
    Slider(VelaImage* trackImage, VelaImage* thumbImage, const std::string& widgetName,
           SliderListener* sliderListener);

    // Clamped to 0..1; the listener is not told.
    virtual void SetValue(double newValue);
    virtual bool HasValue() { return true; }

    int ThumbX() const;
    int ThumbY() const;

    void MouseDown(int localX, int localY, int clickCount) override;
    void MouseDrag(int localX, int localY) override;
    void MouseUp(int localX, int localY) override;
    void MouseMove(int localX, int localY) override;
    void MouseLeave() override;
    void Draw(Graphics* graphics) override;

    using Widget::MouseDown;
    using Widget::MouseUp;

    SliderListener* listener = nullptr;
    double value = 0;
    VelaImage* track = nullptr;
    VelaImage* thumb = nullptr;
    int thumbCel = 0;
    bool dragging = false;
    bool horizontal = true;
    int dragOffsetX = 0;
    int dragOffsetY = 0;
    // Kept free at both ends of a vertical track.
    int verticalMargin = 5;

private:
    int ThumbWidth() const;
    int ThumbHeight() const;
    bool OnThumb(int localX, int localY) const;
    void DrawTrack(Graphics* graphics);
};

} // namespace Vela
