/*
 * Draws a frame and, over it, a fill whose width and look are worked out anew in each draw. The
 * shown value also moves on in the draw, so Update keeps marking the widget dirty to keep it
 * moving.
 */
#include "ui/hud/CriticalBar.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "ui/graphics/Graphics.h"

namespace Vela {

CriticalBar::CriticalBar(const std::string& imageId) : image(GetImageById(imageId, false))
{
    clip = false;
    mouseVisible = false;
}

void CriticalBar::Init()
{
    look = kNormal;
    Resize(0, 0, image ? image->GetCelWidth() : 0, image ? image->GetCelHeight() : 0);
    value = SmoothedValue {};
}

void CriticalBar::Reset()
{
    value.Reset();
}

void CriticalBar::Update()
{
    Widget::Update();
    if (redrawEachTick)
        MarkDirty();
}

void CriticalBar::Draw(Graphics* graphics)
{
    value.ApproachTarget();
    if (!image || image->GetCols() <= 0)
        return;
    const int celWidth = image->GetCelWidth();
    const int celHeight = image->GetCelHeight();
    // A cel 214 wide at 0.3 gives 200 * 0.3 + 0.5, cut to 60 pixels, starting after the left
    // margin.
    const int fill = static_cast<int>(static_cast<float>(celWidth - 2 * kFrameMargin) * value.shown + 0.5f);
    if (frozen)
        look = kFrozen;
    else
        look = static_cast<double>(value.shown) > 0.246 ? kNormal : kCritical;
    graphics->DrawImageCell(image, 0, 0, 0);
    const Rect part(kFrameMargin, 0, fill, celHeight);
    graphics->DrawImageCell(image, part, part, look % image->GetCols(), look / image->GetCols());
}

} // namespace Vela
