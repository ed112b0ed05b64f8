#pragma once

#include "engine/text/KTextFace.h"

#include <set>
#include <string>
#include <vector>

namespace k3test {

// A face whose every character advances 10 pixels and whose glyph for code c
// is the 8 x 16 rectangle at (c, 0) of page 0, so a drawn quad tells which
// character it shows. Lines handed to drawStringInt and every quad are kept.
class FakeFace : public KTextFace {
public:
    struct Line {
        std::u32string text;
        int32_t x, y;
        float spacing;
        float spaceExtra;
    };
    struct Quad {
        int32_t page;
        KTextQuad quad;
    };

    int32_t encoding = K_ENC_UTF8;
    int32_t height = 20;
    bool loaded = true;
    std::set<uint32_t> missing;
    std::vector<Line> lines;
    std::vector<Quad> quads;
    int32_t runs = 0;

    int32_t getDefaultEncoding() override { return encoding; }
    int32_t getHeight() override { return loaded ? height : 0; }
    bool hasCharacter(uint32_t code) override { return !missing.count(code); }

    void drawStringInt(const void* text, int32_t x, int32_t y, float spacing, int32_t textEncoding) override
    {
        if (textEncoding == K_ENC_UTF32)
            lines.push_back({ static_cast<const char32_t*>(text), x, y, spacing, spaceExtra });
        KTextFace::drawStringInt(text, x, y, spacing, textEncoding);
    }

    std::vector<std::u32string> lineTexts() const
    {
        std::vector<std::u32string> texts;
        for (const Line& line : lines)
            texts.push_back(line.text);
        return texts;
    }

protected:
    bool prepareMeasuring() override { return loaded; }
    bool findGlyph(uint32_t code, Glyph& glyph) override
    {
        if (missing.count(code))
            return false;
        glyph.advance = 10;
        glyph.sx1 = static_cast<float>(code);
        glyph.sx2 = static_cast<float>(code) + 8;
        glyph.sy1 = 0;
        glyph.sy2 = 16;
        return true;
    }
    bool glyphsFollowFactor() const override { return false; }
    KGraphic* getPagePicture(int32_t) override { return nullptr; }
    void drawGlyphRun(int32_t page, const std::vector<KTextQuad>& run) override
    {
        ++runs;
        for (const KTextQuad& quad : run)
            quads.push_back({ page, quad });
    }
};

} // namespace k3test
