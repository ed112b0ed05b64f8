/*
 * Renders the gain text and its icon into an off-screen picture and animates it with four tweens.
 * ShowGain has to come first, because it builds the picture without which Start does nothing.
 * Start runs rise, grow and fadeIn together; OnComplete adds fadeOut after grow and ends the
 * effect after rise. The tweens work on the offset, scale and alpha inherited from the base
 * effect.
 */
#include "toolkit/effects/FloatingUpResEffect.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "toolkit/effects/EffectText.h"
#include "ui/graphics/Graphics.h"
#include "ui/tween/TweenTrack.h"

#include <algorithm>

namespace {

using tween::kLinear;
using tween::kSine;
using tween::kCubic;
using tween::kBounce;
using tween::kIn;
using tween::kOut;
using tween::kInOut;

// Null for a kind outside 0 to 4, which also keeps the index inside the array.
const char* IconId(int kind)
{
    static const char* const ids[5] = { "IMG_II_FLOAT_FOOD", "IMG_II_FLOAT_WOOD", "IMG_II_FLOAT_GOLD",
                                        "IMG_II_FLOAT_STONES", "IMG_II_FLOAT_WATER" };
    return kind >= 0 && kind < 5 ? ids[kind] : nullptr;
}

} // namespace

FloatingUpResEffect::FloatingUpResEffect()
    : font(Vela::GetFontById("FONT_INGAME_FLY_13"))
    , rise("gain_rise", 1500, kLinear, kIn)
    , grow("gain_grow", 750, kBounce, kOut)
    , fadeIn("gain_fade_in", 300, kSine, kOut)
    , fadeOut("gain_fade_out", 1000, kCubic, kInOut)
{
    rise.AddTarget(&dy, -160);
    grow.AddTarget(&scaleX, 1);
    grow.AddTarget(&scaleY, 1);
    // Both fades drive alpha but don't overlap: fadeIn takes 300 ms, and fadeOut starts only when
    // grow ends at 750 ms.
    fadeIn.AddTarget(&alpha, 255);
    fadeOut.AddTarget(&alpha, 0);
}

FloatingUpResEffect::~FloatingUpResEffect() = default;

void FloatingUpResEffect::ShowGain(int newKind, int newAmount)
{
    if (newAmount <= 0)
        return;
    dx = 0;
    dy = 0;
    alpha = 0;
    scaleX = 0.1f;
    scaleY = 0.1f;
    const char* iconId = IconId(newKind);
    icon = iconId ? Vela::GetImageById(iconId, true) : nullptr;
    text = L"+" + std::to_wstring(newAmount);
    amount = newAmount;
    kind = newKind;
    RenderPicture();
}

void FloatingUpResEffect::Start()
{
    if (!picture)
        return;
    visible = true;
    active = true;
    dx = 0;
    dy = 0;
    x = startX;
    y = startY;
    scaleX = 0.1f;
    scaleY = 0.1f;
    alpha = 0;
    scheduler.AddTween(rise);
    scheduler.AddTween(grow);
    scheduler.AddTween(fadeIn);
}

void FloatingUpResEffect::OnComplete(TweenTrack& track)
{
    // The rise sets the total length: fadeOut starts at 750 ms and would take 1000, but Stop
    // removes it at 1500.
    if (track == grow)
        scheduler.AddTween(fadeOut);
    else if (track == rise)
        Stop();
}

void FloatingUpResEffect::Stop()
{
    visible = false;
    active = false;
    scheduler.RemoveTween(rise);
    scheduler.RemoveTween(grow);
    scheduler.RemoveTween(fadeOut);
    icon = nullptr;
}

void FloatingUpResEffect::DrawImage(Vela::Graphics* graphics, float px, float py)
{
    if (picture && picture->IsLost())
        RenderPicture();
    BaseEffect::DrawImage(graphics, px, py);
}

// Text and icon side by side, centred in the picture.
void FloatingUpResEffect::RenderPicture()
{
    if (!font || text.empty())
        return;
    picture = std::make_unique<Vela::VelaImage>(false, true);
    picture->Resize(kPictureWidth, kPictureHeight);
    // The old picture was deleted by the assignment above, so image must be pointed at the new
    // one.
    image = picture.get();
    Vela::Graphics g(picture.get(), true, true);
    g.SetColor(Vela::Color(255, 255, 255, 255));
    g.SetFont(font);
    const effecttext::Size size = effecttext::Measure(&g, text);
    const int iconWidth = icon ? icon->GetWidth() : 0;
    const int iconHeight = icon ? icon->GetHeight() : 0;
    const int rowHeight = std::max(size.height, iconHeight);
    // With a text 40 px and an icon 24 px wide, left is (128 - 24 - 40) / 2 = 32 and the icon
    // starts at 72.
    const int left = (kPictureWidth - iconWidth - size.width) / 2;
    const int top = (kPictureHeight - rowHeight) / 2;
    g.DrawString(text, left, top + (rowHeight - size.height) / 2 + 4);
    if (icon)
        g.DrawImage(icon, left + size.width, top + (rowHeight - iconHeight) / 2);
    Vela::Graphics::EndRenderTarget();
}
