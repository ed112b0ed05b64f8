#pragma once

#include "engine/text/KCodePageLookup.h"
#include "engine/text/KTextFace.h"

#include <cstdint>

class KGraphic;

// One character of a bitmap font's table (28 bytes). The table is the
// caller's: an array ended by an entry whose code is 0.
struct KTextCharacter {
    int32_t code;
    int16_t x1, y1;          // top-left pixel of the glyph in its page
    int16_t x2, y2;          // bottom-right pixel, inclusive
    int16_t advance;
    int16_t lineHeight;      // the font's line height, read from the first entry
    int32_t page;            // extended fields: page 0-7,
    int32_t beforeOffset;    // offset placed before the character (not the first of a string),
    int32_t verticalOffset;  // glyph offset from the line top
};
static_assert(sizeof(KTextCharacter) == 28, "bitmap character entries are 28 bytes");

// A text face over a bitmap font: glyph rectangles of up to eight page
// pictures, described by a character table. Pages and table stay the
// caller's and must outlive their use by the face.
class KText : public KTextFace {
public:
    KText() = default;
    ~KText() override = default;

    // A null table leaves the face without characters.
    void setCharacterTable(const KTextCharacter* table);
    // Index above 7 is ignored.
    void setPageGraphic(KGraphic* picture, int32_t index);
    KGraphic* getPageGraphic(int32_t index) const;
    // Extra advance of every character drawn from page index (0-7).
    void setPageParameter(int32_t index, float value);

    int32_t getDefaultEncoding() override;
    int32_t getHeight() override;
    bool hasCharacter(uint32_t code) override;

protected:
    bool prepareMeasuring() override { return table != nullptr; }
    bool findGlyph(uint32_t code, Glyph& glyph) override;
    bool glyphsFollowFactor() const override { return true; }
    KGraphic* getPagePicture(int32_t page) override { return getPageGraphic(page); }

private:
    const KTextCharacter* table = nullptr;
    KCodePageLookup lookup;
    KGraphic* pages[kTextFacePages] = {};
    float pageAdvance[kTextFacePages] = {};
};

// Sets the default encoding of every bitmap face and switches on the
// extended fields of character tables (page, offsets) for the process.
void setDefaultTextEncoding(int32_t encoding);

namespace ktesting {
// Back to the start-up state: encoding 0, extended fields off.
void resetBitmapTextDefaults();
} // namespace ktesting
