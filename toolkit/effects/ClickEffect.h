#pragma once

#include "toolkit/drawn/BaseEffect.h"
#include "ui/tween/TweenTrack.h"

#include <string>

namespace Vela {
class VelaFont;
}

// A ribbon with a centred line of text ("click to start") that fades in
// over 500 ms and stays until stopped.
class ClickEffect : public BaseEffect {
public:
    ClickEffect();

    // A new text looks the ribbon's font and image up (resource errors when
    // missing); the text already shown changes nothing.
    void SetText(const std::wstring& newText);
    void Start() override;
    void Stop() override;
    // Nothing without a font or text.
    void DrawImage(Vela::Graphics* graphics, float px, float py) override;

    const std::wstring& GetText() const { return text; }

private:
    std::wstring text;
    Vela::VelaFont* font = nullptr; // not owned
    TweenTrack fadeIn;
};
