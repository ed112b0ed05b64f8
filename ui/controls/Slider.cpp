/*
 * Converts between a value from 0 to 1 and the pixel place of a thumb. A press on the thumb stores
 * where it was grabbed, and MouseDrag uses that offset to compute new values until MouseUp ends
 * the drag. A press elsewhere goes through SetValue, which tells nobody, so the listener learns of
 * that jump at release. Drawing and hit testing share ThumbX and ThumbY.
 */
#include "ui/controls/Slider.h"

#include "framework/media/VelaImage.h"
#include "ui/controls/ControlServices.h"
#include "ui/controls/SliderListener.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace Vela {

Slider::Slider(VelaImage* trackImage, VelaImage* thumbImage, const std::string& widgetName,
               SliderListener* sliderListener)
    : listener(sliderListener), track(trackImage), thumb(thumbImage)
{
    name = widgetName;
}

int Slider::ThumbWidth() const
{
    return thumb ? thumb->GetCelWidth() : 0;
}

int Slider::ThumbHeight() const
{
    return thumb ? thumb->GetCelHeight() : 0;
}

int Slider::ThumbX() const
{
    // The value spans the free travel, not the whole width: width 220 and a 20 pixel thumb leave
    // 200, so 0.5 puts the thumb at 100.
    if (horizontal)
        return static_cast<int>((width - ThumbWidth()) * value);
    return (width - ThumbWidth()) / 2;
}

int Slider::ThumbY() const
{
    if (horizontal)
        return (height - ThumbHeight()) / 2;
    return verticalMargin + static_cast<int>((height - 2 * verticalMargin - ThumbHeight()) * value);
}

bool Slider::OnThumb(int localX, int localY) const
{
    // Only the coordinate along the slider counts; across it, a press beside the thumb still grabs
    // it.
    if (horizontal)
        return localX >= ThumbX() && localX < ThumbX() + ThumbWidth();
    return localY >= ThumbY() && localY < ThumbY() + ThumbHeight();
}

void Slider::SetValue(double newValue)
{
    value = std::clamp(newValue, 0.0, 1.0);
    MarkAreaDirty();
}

void Slider::MouseDown(int localX, int localY, int)
{
    if (OnThumb(localX, localY)) {
        ControlServices::SetCursor(this, ControlServices::kCursorDrag);
        // Keeps the grabbed point under the pointer, so the thumb doesn't jump when the drag
        // starts.
        dragOffsetX = localX - ThumbX();
        dragOffsetY = localY - ThumbY();
        dragging = true;
    } else if (horizontal) {
        // Measured against the full width, and no drag starts: later moves are ignored until the
        // thumb itself is pressed.
        SetValue(width > 0 ? static_cast<double>(localX) / width : 0);
    } else {
        SetValue(height > 0 ? static_cast<double>(localY) / height : 0);
    }
}

void Slider::MouseDrag(int localX, int localY)
{
    if (!dragging)
        return;
    // A thumb as large as its track leaves no room to move: the value stays.
    int range = horizontal ? width - ThumbWidth() : height - 2 * verticalMargin - ThumbHeight();
    if (range <= 0)
        return;
    int along = horizontal ? localX - dragOffsetX : localY - dragOffsetY;
    // A horizontal thumb grabbed 5 pixels in and pulled to x 155 over a range of 200 gives 150 /
    // 200 = 0.75. Pulling past an end stays clamped, so the check below stops repeated reports.
    double next = std::clamp(static_cast<double>(along) / range, 0.0, 1.0);
    if (next == value)
        return;
    value = next;
    if (listener)
        listener->SliderValueChanged(this, value);
    MarkAreaDirty();
}

void Slider::MouseUp(int, int)
{
    dragging = false;
    ControlServices::SetCursor(this, ControlServices::kCursorArrow);
    // Sent after every release, even if the value did not change.
    if (listener)
        listener->SliderValueChanged(this, value);
}

void Slider::MouseMove(int localX, int localY)
{
    ControlServices::SetCursor(this,
                               OnThumb(localX, localY) ? ControlServices::kCursorDrag : ControlServices::kCursorArrow);
}

void Slider::MouseLeave()
{
    // A drag may leave the widget, so its cursor stays until MouseUp.
    if (!dragging)
        ControlServices::SetCursor(this, ControlServices::kCursorArrow);
}

void Slider::DrawTrack(Graphics* graphics)
{
    const int trackWidth = track->GetWidth();
    const int trackHeight = track->GetHeight();
    if (horizontal) {
        graphics->DrawImageBox(Rect(0, 0, trackWidth / 3 - 1, trackHeight - 1),
                               Rect(0, (height - trackHeight) / 2, width, trackHeight), track);
        return;
    }
    // A vertical track is cut into thirds: fixed top and bottom ends and a middle that repeats.
    const int third = trackHeight / 3;
    graphics->DrawImage(track, 0, 0, Rect(0, 0, trackWidth, third));
    graphics->PushState();
    graphics->IntersectClip(0, third, trackWidth, height - 2 * third);
    // Rounds up so the middle is fully covered, and the clip trims the excess: height 55 with
    // thirds of 10 leaves 35 pixels, filled by 4 copies. A track under 3 pixels high gets none,
    // avoiding division by zero.
    const int copies = third > 0 ? (height - third - 1) / third : 0;
    for (int i = 0; i < copies; i++)
        graphics->DrawImage(track, 0, third + i * third, Rect(0, third, trackWidth, third));
    graphics->PopState();
    graphics->DrawImage(track, 0, height - third, Rect(0, 2 * third, trackWidth, third));
}

void Slider::Draw(Graphics* graphics)
{
    if (track)
        DrawTrack(graphics);
    if (thumb)
        graphics->DrawImageCell(thumb, ThumbX(), ThumbY(), thumbCel);
}

} // namespace Vela
