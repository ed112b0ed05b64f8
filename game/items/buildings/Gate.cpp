#include "game/items/buildings/Gate.h"

#include "framework/util/MersenneTwister.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace {
constexpr int32_t kMsPerAlphaStep = 4;
constexpr int32_t kOpaque = 255;
} // namespace

Gate::Gate() = default;

Gate::~Gate() = default;

void Gate::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    Building::Init(templates, entry);
    overlayAlpha = 0;
    tickOffset = 0;
    overlayOn = false;
    fadeCarry = 0;
}

void Gate::SwitchOverlayOn()
{
    overlayOn = true;
    animationClock = Vela::RandInt(0, 10000);
    tickOffset = Vela::RandInt(-1, 1);
}

// The fade keeps the ms that do not make a whole step, so it takes 1020 ms
// whatever the length of the updates.
void Gate::Update(int32_t ms)
{
    if (overlayOn && overlayAlpha < kOpaque) {
        fadeCarry += ms;
        overlayAlpha = std::min(kOpaque, overlayAlpha + fadeCarry / kMsPerAlphaStep);
        fadeCarry %= kMsPerAlphaStep;
    }
    // An update of 0 ms must not become a step back in time.
    Building::Update(std::max(0, ms + tickOffset));
}

void Gate::DrawExtraImages(Vela::Graphics* graphics)
{
    if (!overlayOn || !unitAnimationImage)
        return;
    graphics->PushState();
    graphics->SetColor(Vela::Color(255, 255, 255, 255));
    graphics->SetAlpha(overlayAlpha);
    graphics->SetTintImages(true);
    LevelItem::DrawExtraImages(graphics);
    graphics->PopState();
}
