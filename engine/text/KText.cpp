/*
 * Serves glyphs from a caller's character table and page pictures. setCharacterTable indexes the
 * codes in a lookup, and findGlyph turns a code into a table index and fills the glyph from that
 * entry and its page's extra advance. Two process-wide values, set together by
 * setDefaultTextEncoding, supply the default encoding and decide whether the entries' page and
 * offset fields count.
 */
#include "engine/text/KText.h"

#include <atomic>
#include <vector>

namespace {
// Set once at start-up, read by every face.
std::atomic<int32_t> defaultEncoding { 0 };
// While false, findGlyph takes glyphs from page 0 with no kerning or top offset, whatever the
// entry holds.
std::atomic<bool> extendedFields { false };
} // namespace

void setDefaultTextEncoding(int32_t encoding)
{
    defaultEncoding = encoding;
    extendedFields = true;
}

void ktesting::resetBitmapTextDefaults()
{
    defaultEncoding = 0;
    extendedFields = false;
}

void KText::setCharacterTable(const KTextCharacter* characters)
{
    table = characters;
    std::vector<uint32_t> codes;
    // Codes are collected in table order without gaps, so a position found by the lookup is also
    // the index into table. The table is read again at each findGlyph, but its codes only here, so
    // a changed code needs a new call.
    for (const KTextCharacter* entry = table; entry && entry->code; ++entry)
        codes.push_back(static_cast<uint32_t>(entry->code));
    lookup.build(codes);
}

void KText::setPageGraphic(KGraphic* picture, int32_t index)
{
    if (index < 0 || index >= kTextFacePages)
        return;
    pages[index] = picture;
    // The shared batch is made at the first draw: fonts are loaded off the
    // drawing thread.
    updatePages();
}

KGraphic* KText::getPageGraphic(int32_t index) const
{
    return index >= 0 && index < kTextFacePages ? pages[index] : nullptr;
}

void KText::setPageParameter(int32_t index, float value)
{
    if (index >= 0 && index < kTextFacePages)
        pageAdvance[index] = value;
}

int32_t KText::getDefaultEncoding()
{
    return defaultEncoding;
}

int32_t KText::getHeight()
{
    return table ? table[0].lineHeight : 0;
}

bool KText::hasCharacter(uint32_t code)
{
    // Code 0 ends the table and so is not a character.
    return table && code && lookup.find(code) >= 0;
}

bool KText::findGlyph(uint32_t code, Glyph& glyph)
{
    int32_t index = table ? lookup.find(code) : -1;
    if (index < 0)
        return false;
    const KTextCharacter& entry = table[index];
    bool extended = extendedFields;
    int32_t page = extended ? entry.page : 0;
    // The page comes from the caller's table and indexes pageAdvance below, so it is checked
    // first.
    if (page < 0 || page >= kTextFacePages)
        return false;
    glyph.page = page;
    glyph.advance = entry.advance + pageAdvance[page];
    glyph.kerning = extended ? static_cast<float>(entry.beforeOffset) : 0.0f;
    glyph.left = 0;
    glyph.top = extended ? static_cast<float>(entry.verticalOffset) : 0.0f;
    glyph.sx1 = entry.x1;
    glyph.sy1 = entry.y1;
    // The table's x2 and y2 are inclusive, the glyph's are not: x1 10 and x2 17 give 10 to 18, 8
    // pixels wide.
    glyph.sx2 = entry.x2 + 1.0f;
    glyph.sy2 = entry.y2 + 1.0f;
    return true;
}
