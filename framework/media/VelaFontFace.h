#pragma once

#include <cstdint>
#include <string>

namespace Vela {

class VelaPicture;

// One character of a bitmap font's table (28 bytes, the bitmap face's own
// entry layout); a table ends with an entry of all zeros.
struct FontCharEntry {
    int32_t code;
    int16_t x1, y1, x2, y2;
    int16_t advance;
    int16_t reserved;
    int32_t page;
    int32_t beforeOffset;
    int32_t verticalOffset;
};
static_assert(sizeof(FontCharEntry) == 28, "character entries are 28 bytes");

// What a font needs of its engine text face: a bitmap face given pages and
// a character table, or a TrueType face opened on a font file. The text
// engine supplies faces through SetFactory.
class VelaFontFace {
public:
    virtual ~VelaFontFace() = default;

    virtual bool IsBitmap() const = 0;
    // Bitmap faces only.
    virtual void SetPageGraphic(VelaPicture* picture, int page) = 0;
    virtual void SetCharacterTable(const FontCharEntry* table) = 0;
    virtual void SetPageParameter(int page, float value) = 0;
    // TrueType faces only.
    virtual void SetHeight(int points) = 0;

    virtual int GetHeight() = 0;
    virtual float GetLineSpacing() = 0;
    virtual void SetLineSpacing(float spacing) = 0;
    virtual float GetCharacterWidth(uint32_t code, float spacing) = 0;
    // Whether the face has a glyph of the character's own, rather than
    // drawing it as the replacement box.
    virtual bool HasCharacter(uint32_t code) = 0;
    // UTF-16 text.
    virtual float GetStringWidth(const std::u16string& text, float spacing, float factor) = 0;

    struct Factory {
        VelaFontFace* (*bitmap)() = nullptr;
        VelaFontFace* (*trueType)(const char* path) = nullptr;
    };
    // Null while no text engine is installed.
    static VelaFontFace* CreateBitmap();
    static VelaFontFace* CreateTrueType(const char* path);
    static void SetFactory(const Factory& factory);
};

} // namespace Vela
