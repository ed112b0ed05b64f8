// libFuzzer target for a bitmap font description: the input is read as a
// font of the game's content root, its pages from the game's pictures, then
// measured and drawn the way the game's texts are: metrics summed into line
// heights, each character of its table and a few fixed ones measured, a
// line and a wrapped paragraph drawn.
#include "FuzzContent.h"

#include "framework/media/VelaFont.h"
#include "framework/resources/ResourceManagerException.h"
#include "framework/util/StringUtils.h"
#include "ui/graphics/Graphics.h"

#include <cstdint>
#include <string>

namespace {

constexpr const char* kFontPath = "res/fuzz_font.xml";
constexpr size_t kMostCharacters = 64;

void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    k3fuzz::StartContentRoot({ kFontPath });
    k3fuzz::StartRendering(320, 240);
}

// The characters the description lists (some), then fixed ones it may lack.
std::wstring SampleText(const Vela::VelaFont& font)
{
    std::wstring text;
    for (const Vela::FontCharEntry& entry : font.GetCharEntries()) {
        if (text.size() == kMostCharacters)
            break;
        if (entry.code != 0 && entry.code != L'|' && entry.code != L'^')
            text.push_back(static_cast<wchar_t>(entry.code));
    }
    return text + L" Aa 09 \u0416\u20AC\nnext line";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartOnce();
    k3fuzz::PutFile(kFontPath, data, size);
    Vela::VelaFont font(Vela::ConvertToWString(kFontPath));
    if (!font.GetTextFace())
        return 0;
    // The sums the layout makes of the metrics.
    volatile int lines = font.GetLineAdvance() * 3 + font.GetAscent() + font.GetDescent() + font.GetLineGap();
    (void)lines;
    const std::wstring text = SampleText(font);
    try {
        font.StringWidth(text);
        font.MultiLineStringWidth(text);
        Vela::Graphics graphics;
        graphics.SetFont(&font);
        graphics.DrawString(text, 10, 10);
        graphics.DrawWrappedString(text, 0, 40, 200);
    } catch (const Vela::ResourceManagerException&) {
        // An inline picture the manifest lacks: the game's answer to it is its own.
    }
    return 0;
}
