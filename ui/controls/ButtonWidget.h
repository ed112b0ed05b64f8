#pragma once

#include "framework/media/SharedItem.h"
#include "framework/media/VelaFont.h"
#include "ui/graphics/Rect.h"
#include "ui/widgets/Widget.h"

#include <string>

namespace Vela {

class ButtonListener;
class VelaImage;

// The push button: drawn from up to four images (normal, over, down,
// disabled; each may be a sub-rectangle and cel of one sheet) or, without
// images, as a bevelled box. The over image fades in and out by a step per
// update; presses, releases, holds and hover go to the listener.
class ButtonWidget : public Widget {
public:
    // Sound ids of -1 play nothing. The listener is not owned.
    ButtonWidget(const std::string& widgetName, ButtonListener* buttonListener, int overSound = -1,
                 int clickSound = -1);

    // Source rectangle with width 0: the whole image, at (x, y).
    virtual void DrawButtonImage(Graphics* graphics, VelaImage* image, const Rect& source, int atX, int atY, int cel);
    // Not owned; null gives the system fallback font at 12 points.
    virtual void SetFont(VelaFont* newFont);
    // Down, under the mouse and enabled.
    virtual bool IsButtonDown();

    void Update() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int localX, int localY) override;
    void MouseDown(int localX, int localY, int button, int clickCount) override;
    void MouseUp(int localX, int localY, int button, int clickCount) override;
    void SetDisabled(bool on) override;
    void Draw(Graphics* graphics) override;

    using Widget::MouseDown;
    using Widget::MouseUp;

    std::wstring label;
    int labelJustify = 0; // 0 centred, 1 right, other left
    VelaFont* font = nullptr;
    VelaImage* normalImage = nullptr;
    VelaImage* overImage = nullptr;
    VelaImage* downImage = nullptr;
    VelaImage* disabledImage = nullptr;
    Rect normalRect;
    Rect overRect;
    Rect downRect;
    Rect disabledRect;
    int normalCel = 0;
    int overCel = 0;
    int downCel = 0;
    int disabledCel = 0;
    int textShiftY = 0;
    int textShiftX = 0;
    int overSoundId = -1;
    int clickSoundId = -1;
    bool inverted = false;
    bool hidden = false;
    bool noFrame = false;
    ButtonListener* listener = nullptr;
    // How much of the over image shows (0..1), and the change per update
    // step (0: at once).
    double overAlpha = 0;
    double overFadeOutStep = 0;
    double overFadeInStep = 0;
    int labelOffsetX = 0;
    int labelOffsetY = 0;
    int pressedLabelShiftX = 1;
    int pressedLabelShiftY = 1;

protected:
    bool HasOverLook() const { return overImage || overRect.width > 0; }
    bool HasDisabledLook() const { return disabledImage || disabledRect.width > 0; }
    bool HasDownLook() const { return downImage || downRect.width > 0; }
    // A look without an image of its own is cut from the normal sheet.
    VelaImage* SheetOf(VelaImage* image) const { return image ? image : normalImage; }
    // Dirty when the look changes with the hover.
    void MarkDirtyForHover();
    void DrawImageLook(Graphics* graphics, bool downLook);
    void DrawUpImages(Graphics* graphics);
    void DrawBevel(Graphics* graphics, bool downLook);

private:
    SharedItemRef<VelaFont> fallbackFont;
};

} // namespace Vela
