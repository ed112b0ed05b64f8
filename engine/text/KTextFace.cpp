/*
 * Measures, draws and hit-tests single lines of text, and hands paragraphs to
 * KTextParagraphLayout::run with a mode that selects the operation. A line operation resolves the
 * encoding, prepares the face and lets walkLine decode the string, look up glyphs and move the
 * pen, while a small visitor does the actual work for each character. Drawing visitors queue quads
 * through addQuad, which sends them on in runs of one page, and each drawing ends with flushQuads
 * so that nothing stays queued. The Int and float operations share these private routines and
 * differ mainly in whether glyph positions are rounded. Colour and alpha mode live in the face and
 * are pushed to the page pictures whenever they change.
 */
#include "engine/text/KTextFace.h"

#include "engine/graphics/KBatch.h"
#include "engine/graphics/KGraphic.h"
#include "engine/text/KTextParagraphLayout.h"
#include "engine/text/KTextRendering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// One character of a line walk.
struct KTextFace::Step {
    // Counts every character read, including the ones that are skipped, so the indices a visitor
    // sees can have gaps.
    int32_t index = 0;   // character index in the string
    uint32_t code = 0;
    bool atEnd = false;  // the place after the last character, measured as a space
    Glyph glyph;
    float x = 0;         // left edge: the pen after the kerning
    float step = 0;      // pen advance with spacing, space extra and factor
};

// How a line is walked.
struct KTextFace::Walk {
    // With a start of 0 the pen that walkLine returns is the width of the line.
    float start = 0;
    float spacing = 0;
    float factor = 1;
    int32_t maxCount = -1;  // characters read, -1 for all
    bool spaceExtra = true; // the space extra follows every space
    bool withEnd = false;   // also visit the end of the text
};

namespace {
float roundToPixel(float x)
{
    // Halves go up on both sides of zero: 2.5 becomes 3 and -2.5 becomes -2. Glyphs therefore snap
    // the same way wherever the line starts.
    return std::floor(x + 0.5f);
}
} // namespace

// Calls visit for every character the face has, with its place on the line,
// until visit returns false. Returns the pen after the last character.
template <class Visit>
float KTextFace::walkLine(const void* text, int32_t encoding, const Walk& walk, Visit visit)
{
    // Example with advances 10 and 12, a kerning of -1 on the second character, spacing 2 and
    // factor 1: the first stands at 0 and moves the pen to 12, the second stands at 11 and moves
    // it to 25. The spacing after the last character is part of the result.
    float pen = walk.start;
    int32_t position = 0;
    int32_t index = 0;
    bool first = true;
    // Callers must rule out unknown encodings first: for those decodeCharacter returns a nonzero
    // code without advancing, and a walk without a maximum count would not end. A null text counts
    // as an empty string.
    while (text && (walk.maxCount < 0 || index < walk.maxCount)) {
        Step step;
        step.code = decodeCharacter(encoding, text, position, true);
        if (!step.code)
            break;
        // The index moves on before the skip below, so it stays the character's place in the
        // string and not its place among the visible glyphs.
        step.index = index++;
        if (step.code == kByteOrderMark || !findGlyph(step.code, step.glyph))
            continue;
        // The flag is cleared only by a character that has a glyph. A byte order mark or an
        // unknown character at the start therefore doesn't cause kerning before the first visible
        // one.
        if (!first)
            pen += step.glyph.kerning * walk.factor;
        first = false;
        step.x = pen;
        float advance = step.glyph.advance + walk.spacing;
        if (step.code == ' ' && walk.spaceExtra)
            advance += spaceExtra;
        step.step = advance * walk.factor;
        // Stopping here returns the left edge of the current character, without its own advance.
        if (!visit(step))
            return pen;
        pen += step.step;
    }
    // The end carries the number of characters read as its index, one past the last. It gets
    // neither kerning nor space extra, and has no advance of its own if the face lacks a space.
    if (walk.withEnd) {
        Step step;
        step.index = index;
        step.code = ' ';
        step.atEnd = true;
        if (!findGlyph(' ', step.glyph))
            step.glyph = Glyph {};
        step.x = pen;
        step.step = (step.glyph.advance + walk.spacing) * walk.factor;
        visit(step);
    }
    return pen;
}

// Only -1 is replaced. Other values pass through unchanged, and the face's default may itself be
// unknown, so callers check the result with isKnownTextEncoding.
int32_t KTextFace::resolveEncoding(int32_t encoding)
{
    return encoding == K_ENC_DEFAULT ? getDefaultEncoding() : encoding;
}

// The digits of value, encoded in the face's default encoding so that every
// integer operation can hand them to its string operation.
std::vector<uint32_t> KTextFace::formatInteger(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    // The zero fill also terminates the string in every unit size, because encodeCharacter is only
    // called for the digits.
    std::vector<uint32_t> buffer(sizeof digits + 1, 0); // room for 4 bytes per digit
    int32_t encoding = getDefaultEncoding();
    int32_t position = 0;
    for (const char* c = digits; *c; ++c)
        encodeCharacter(encoding, buffer.data(), position, static_cast<uint8_t>(*c));
    return buffer;
}

// A failed preparation, an unknown encoding and an empty string all give 0.
float KTextFace::getStringWidth(const void* text, float spacing, float factor, int32_t encoding)
{
    encoding = resolveEncoding(encoding);
    if (!isKnownTextEncoding(encoding) || !prepareMeasuring())
        return 0;
    Walk walk;
    walk.spacing = spacing;
    walk.factor = factor;
    return walkLine(text, encoding, walk, [](const Step&) { return true; });
}

float KTextFace::getStringWidthN(const void* text, int32_t count, float spacing, float factor)
{
    int32_t encoding = getDefaultEncoding();
    if (!isKnownTextEncoding(encoding) || !prepareMeasuring())
        return 0;
    Walk walk;
    walk.spacing = spacing;
    walk.factor = factor;
    // A negative maximum means no limit to walkLine, so a negative count is turned into 0 and
    // measures nothing.
    walk.maxCount = count < 0 ? 0 : count;
    walk.spaceExtra = false;
    return walkLine(text, encoding, walk, [](const Step&) { return true; });
}

// Always includes the kerning, whereas a line leaves it out for its first character. Adding up
// these widths can therefore differ from getStringWidth, which also adds the space extra.
float KTextFace::getCharacterWidth(uint32_t code, float spacing)
{
    Glyph glyph;
    if (!code || code == kByteOrderMark || !prepareMeasuring() || !findGlyph(code, glyph))
        return 0;
    return glyph.kerning + glyph.advance + spacing;
}

float KTextFace::getCharacterKerning(uint32_t code)
{
    Glyph glyph;
    if (!code || !prepareMeasuring() || !findGlyph(code, glyph))
        return 0;
    return glyph.kerning;
}

void KTextFace::setColor(float r, float g, float b, float a)
{
    red = r;
    green = g;
    blue = b;
    alpha = a;
    updatePages();
}

// The pages need no update: the factor is copied into each quad as it is built, so it applies from
// the next draw on.
void KTextFace::setBlend(float factor)
{
    blend = factor;
}

void KTextFace::setBlendMode(int32_t mode)
{
    alphaMode = mode;
    updatePages();
}

float KTextFace::getLineSpacing()
{
    return lineSpacing;
}

void KTextFace::setLineSpacing(float spacing)
{
    lineSpacing = spacing;
}

void KTextFace::setSpaceExtra(float extra)
{
    spaceExtra = extra;
}

// Pages without a picture are passed over, so a picture made later has missed this call.
void KTextFace::updatePages()
{
    for (int32_t page = 0; page < kTextFacePages; ++page)
        if (KGraphic* picture = getPagePicture(page)) {
            picture->setTintColor(red, green, blue, alpha);
            picture->setBlendMode(alphaMode);
        }
}

// Without a picture or a shared batch the run is dropped. The source rectangles refer to the one
// picture given to beginBatch, which is why a run can't mix pages.
void KTextFace::drawGlyphRun(int32_t page, const std::vector<KTextQuad>& quads)
{
    KGraphic* picture = getPagePicture(page);
    KBatch* batch = picture ? getSharedTextBatch() : nullptr;
    if (!batch)
        return;
    batch->beginBatch(picture);
    for (const KTextQuad& q : quads)
        batch->addRegionScaled(q.sx1, q.sy1, q.sx2, q.sy2, q.dx, q.dy, q.scale, q.blend, 0, 0);
    batch->endBatch();
}

void KTextFace::addQuad(int32_t page, const KTextQuad& quad)
{
    // The old run must go out before pendingPage changes, since flushQuads draws with the stored
    // page. Glyphs on pages 0, 0, 1, 0 become three runs, which keeps the order in which they were
    // added.
    if (page != pendingPage)
        flushQuads();
    pendingPage = page;
    pendingQuads.push_back(quad);
}

void KTextFace::flushQuads()
{
    if (!pendingQuads.empty())
        drawGlyphRun(pendingPage, pendingQuads);
    // Emptied even when drawGlyphRun drew nothing, so quads of one line can't turn up in the next.
    pendingQuads.clear();
    pendingPage = -1;
}

void KTextFace::drawLine(const void* text, float x, float y, float spacing, float factor, int32_t encoding,
                         bool round)
{
    encoding = resolveEncoding(encoding);
    if (!isKnownTextEncoding(encoding) || !prepareDrawing())
        return;
    // The pen always follows the factor. Faces that return false here keep glyphs and offsets at
    // full size and only change the distance between them.
    float scale = glyphsFollowFactor() ? factor : 1.0f;
    Walk walk;
    walk.start = x;
    walk.spacing = spacing;
    walk.factor = factor;
    walkLine(text, encoding, walk, [&](const Step& step) {
        const Glyph& g = step.glyph;
        // Only the drawn position is rounded, not the pen, so errors don't add up: with advances
        // of 10.4 the pens 0, 10.4 and 20.8 are drawn at 0, 10 and 21.
        float left = round ? roundToPixel(step.x) : step.x;
        addQuad(g.page, { g.sx1, g.sy1, g.sx2, g.sy2, left + g.left * scale, y + g.top * scale, scale, blend });
        return true;
    });
    flushQuads();
}

void KTextFace::drawRightAligned(const void* text, float x, float y, float spacing, bool round)
{
    int32_t encoding = getDefaultEncoding();
    if (!isKnownTextEncoding(encoding) || !prepareDrawing())
        return;
    // The walk runs from left to right because the text can only be decoded with its kerning in
    // that order. The steps are kept so that the line can then be placed backwards from its right
    // edge.
    std::vector<Step> steps;
    Walk walk;
    walk.spacing = spacing;
    walkLine(text, encoding, walk, [&](const Step& step) {
        steps.push_back(step);
        return true;
    });
    float pen = x;
    // Example with x 100, advances 10 and 12, a kerning of -1 on the second character and spacing
    // 2: the last glyph stands at 100 - 14 = 86, removing its kerning gives 87, and the first
    // stands at 87 - 12 = 75. The spacing after the last character lies between it and x.
    for (size_t i = steps.size(); i-- > 0;) {
        const Glyph& g = steps[i].glyph;
        pen -= steps[i].step;
        float left = round ? roundToPixel(pen) : pen;
        addQuad(g.page, { g.sx1, g.sy1, g.sx2, g.sy2, left + g.left, y + g.top, 1.0f, blend });
        // The first glyph's kerning was not applied in the walk, so it isn't taken off here
        // either.
        if (i > 0)
            pen -= g.kerning;
    }
    flushQuads();
}

// The cursor callback runs only if the walk reaches cursorIndex: not for a character that the face
// lacks, nor for one at or beyond the right edge of the box. An index equal to the number of
// characters addresses the end of the text.
bool KTextFace::drawClipped(const void* text, float x1, float y1, float x2, float y2, float xOffset,
                            float yOffset, float spacing, int32_t cursorIndex, KTextCursorCallback callback,
                            void* userData, int32_t encoding, bool round)
{
    encoding = resolveEncoding(encoding);
    if (!isKnownTextEncoding(encoding) || !prepareDrawing())
        return false;
    float lineTop = y1 + yOffset;
    float lineHeight = static_cast<float>(getHeight());
    bool result = false;
    bool cursorSeen = false;
    float box[4] = {};
    Walk walk;
    walk.start = x1 + xOffset;
    walk.spacing = spacing;
    walk.withEnd = true;
    walkLine(text, encoding, walk, [&](const Step& step) {
        float left = round ? roundToPixel(step.x) : step.x;
        // Ends the walk, so the characters after this one are neither drawn nor offered to the
        // callback. There is no such test for the left edge, where the pen still has to pass
        // through the hidden characters.
        if (left >= x2)
            return false;
        bool atCursor = callback && step.index == cursorIndex;
        if (atCursor) {
            // Sends out the characters before the cursor first, so that whatever the callback
            // draws lands on top of them and beneath the cursor's own character.
            flushQuads();
            box[0] = left;
            box[1] = lineTop;
            box[2] = left + step.glyph.advance;
            box[3] = lineTop + lineHeight;
            cursorSeen = true;
            result = callback(this, userData, 0, box[0], box[1], box[2], box[3]);
        }
        // The end of the text has no quad, but phases 0 and 1 still run for it, which lets a
        // cursor be shown behind the last character.
        if (!step.atEnd) {
            // The glyph's source rectangle loses what lies outside the clip box.
            const Glyph& g = step.glyph;
            // Quads are drawn at scale 1 here, so a pixel cut from the source is a pixel cut from
            // the destination. Example across: source 40 to 60 at 95 in a box from 100 to 110
            // loses 5 on each side, leaving 45 to 55 drawn at 100.
            KTextQuad q { g.sx1, g.sy1, g.sx2, g.sy2, left + g.left, lineTop + g.top, 1.0f, blend };
            float cutLeft = std::max(0.0f, x1 - q.dx);
            float cutTop = std::max(0.0f, y1 - q.dy);
            // The right and bottom cuts need the uncut destination corner, so they come before the
            // lines that move q.dx and q.dy.
            q.sx2 -= std::max(0.0f, q.dx + (g.sx2 - g.sx1) - x2);
            q.sy2 -= std::max(0.0f, q.dy + (g.sy2 - g.sy1) - y2);
            q.sx1 += cutLeft;
            q.dx += cutLeft;
            q.sy1 += cutTop;
            q.dy += cutTop;
            // A glyph wholly outside the box ends up with an empty or inverted rectangle and is
            // left out.
            if (q.sx2 > q.sx1 && q.sy2 > q.sy1)
                addQuad(g.page, q);
        }
        if (atCursor) {
            // The cursor's character must be out before phase 1, or the callback would draw
            // beneath it.
            flushQuads();
            result = callback(this, userData, 1, box[0], box[1], box[2], box[3]);
        }
        return true;
    });
    flushQuads();
    // Runs after the final flush, so the whole visible line is in place. Its result replaces those
    // of phases 0 and 1.
    if (cursorSeen)
        result = callback(this, userData, 2, box[0], box[1], box[2], box[3]);
    return result;
}

bool KTextFace::characterPosition(const void* text, float x, float start, float spacing, int32_t index,
                                  float& left, float& right, int32_t encoding, bool round)
{
    // Both edges fall back to x, not to start, so the outputs are set even when the function
    // returns false.
    left = right = x;
    encoding = resolveEncoding(encoding);
    if (!isKnownTextEncoding(encoding) || !prepareMeasuring())
        return false;
    bool found = false;
    Walk walk;
    walk.start = start;
    walk.spacing = spacing;
    walk.withEnd = true;
    walkLine(text, encoding, walk, [&](const Step& step) {
        if (step.index != index)
            return true;
        left = round ? roundToPixel(step.x) : step.x;
        // The width is the bare advance, without spacing or space extra. For the end of the text
        // it is that of a space.
        right = left + step.glyph.advance;
        found = true;
        return false;
    });
    return found;
}

// Returns -1 for a point that hits nothing, unless clamp is set. Then a point left of the line
// gives 0 and one past it gives the index of the end of the text.
int32_t KTextFace::characterIndexAt(const void* text, float start, float spacing, float pointX, bool clamp,
                                    int32_t encoding)
{
    encoding = resolveEncoding(encoding);
    if (!isKnownTextEncoding(encoding) || !prepareMeasuring())
        return -1;
    if (pointX < start)
        return clamp ? 0 : -1;
    int32_t found = -1;
    int32_t endIndex = 0;
    Walk walk;
    walk.start = start;
    walk.spacing = spacing;
    walk.withEnd = true;
    walkLine(text, encoding, walk, [&](const Step& step) {
        // Positive spacing belongs to the character before it, so no gap opens there. Negative
        // spacing is ignored, which makes neighbours overlap, and the left one wins because the
        // walk stops at the first hit. With advances 10 and 12 and spacing 2 the ranges are 0 to
        // 12 and 12 to 26, so point 12 gives index 1.
        float right = step.x + step.glyph.advance + std::max(spacing, 0.0f);
        if (step.code == ' ' && !step.atEnd)
            right += spaceExtra;
        // The end of the text is visited last, so after a walk without a hit this holds the number
        // of characters read.
        endIndex = step.index;
        if (pointX >= step.x && pointX < right) {
            found = step.index;
            return false;
        }
        return true;
    });
    if (found < 0 && clamp)
        return endIndex;
    return found;
}

void KTextFace::drawIntegerInt(int32_t value, int32_t x, int32_t y, float spacing)
{
    // The temporary buffer lives until the end of the full statement, so its pointer stays valid
    // for the whole call. The digits are in the default encoding, hence K_ENC_DEFAULT.
    drawStringInt(formatInteger(value).data(), x, y, spacing, K_ENC_DEFAULT);
}

void KTextFace::drawStringInt(const void* text, int32_t x, int32_t y, float spacing, int32_t encoding)
{
    drawLine(text, static_cast<float>(x), static_cast<float>(y), spacing, 1.0f, encoding, true);
}

void KTextFace::drawIntegerRightAlignedInt(int32_t value, int32_t x, int32_t y, float spacing)
{
    drawStringRightAlignedInt(formatInteger(value).data(), x, y, spacing);
}

void KTextFace::drawStringRightAlignedInt(const void* text, int32_t x, int32_t y, float spacing)
{
    drawRightAligned(text, static_cast<float>(x), static_cast<float>(y), spacing, true);
}

void KTextFace::drawIntegerCenteredInt(int32_t value, int32_t x1, int32_t x2, int32_t y, float spacing)
{
    drawStringCenteredInt(formatInteger(value).data(), x1, x2, y, spacing);
}

void KTextFace::drawStringCenteredInt(const void* text, int32_t x1, int32_t x2, int32_t y, float spacing)
{
    // The width loses its fraction and the halving is done in integers: a width of 25.6 between 10
    // and 110 counts as 25 and starts at 10 + 75 / 2 = 47. Text wider than the range starts left
    // of x1.
    int32_t width = static_cast<int32_t>(getStringWidth(text, spacing, 1.0f, K_ENC_DEFAULT));
    drawStringInt(text, x1 + (x2 - width - x1) / 2, y, spacing, K_ENC_DEFAULT);
}

bool KTextFace::drawStringClippedInt(const void* text, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                     int32_t xOffset, int32_t yOffset, float spacing, int32_t cursorIndex,
                                     KTextCursorCallback callback, void* userData, int32_t encoding)
{
    return drawClipped(text, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                       static_cast<float>(y2), static_cast<float>(xOffset), static_cast<float>(yOffset), spacing,
                       cursorIndex, callback, userData, encoding, true);
}

bool KTextFace::getCharacterPositionInt(const void* text, int32_t x, int32_t, int32_t xOffset, float spacing,
                                        int32_t index, int32_t& left, int32_t& right, int32_t encoding)
{
    float l, r;
    bool found = characterPosition(text, static_cast<float>(x), static_cast<float>(x + xOffset), spacing, index,
                                   l, r, encoding, true);
    // The left edge is already a whole number. The right edge is that plus an advance, whose
    // fraction is cut off here.
    left = static_cast<int32_t>(l);
    right = static_cast<int32_t>(r);
    return found;
}

int32_t KTextFace::getCharacterIndexAtInt(const void* text, int32_t x, int32_t, int32_t xOffset, float spacing,
                                          int32_t pointX, bool clamp, int32_t encoding)
{
    return characterIndexAt(text, static_cast<float>(x + xOffset), spacing, static_cast<float>(pointX), clamp,
                            encoding);
}

void KTextFace::drawInteger(int32_t value, float x, float y, float spacing, float factor)
{
    drawString(formatInteger(value).data(), x, y, spacing, factor, K_ENC_DEFAULT);
}

void KTextFace::drawString(const void* text, float x, float y, float spacing, float factor, int32_t encoding)
{
    drawLine(text, x, y, spacing, factor, encoding, false);
}

void KTextFace::drawIntegerRightAligned(int32_t value, float x, float y, float spacing)
{
    drawStringRightAligned(formatInteger(value).data(), x, y, spacing);
}

void KTextFace::drawStringRightAligned(const void* text, float x, float y, float spacing)
{
    drawRightAligned(text, x, y, spacing, false);
}

void KTextFace::drawIntegerCentered(int32_t value, float x1, float x2, float y, float spacing)
{
    drawStringCentered(formatInteger(value).data(), x1, x2, y, spacing);
}

void KTextFace::drawStringCentered(const void* text, float x1, float x2, float y, float spacing)
{
    float width = getStringWidth(text, spacing, 1.0f, K_ENC_DEFAULT);
    // Keeps fractions, unlike the Int version: a width of 25 between 10 and 110 starts at 47.5.
    drawString(text, x1 + (x2 - x1 - width) * 0.5f, y, spacing, 1.0f, K_ENC_DEFAULT);
}

bool KTextFace::drawStringClipped(const void* text, float x1, float y1, float x2, float y2, float xOffset,
                                  float yOffset, float spacing, int32_t cursorIndex, KTextCursorCallback callback,
                                  void* userData, int32_t encoding)
{
    return drawClipped(text, x1, y1, x2, y2, xOffset, yOffset, spacing, cursorIndex, callback, userData, encoding,
                       false);
}

bool KTextFace::getCharacterPosition(const void* text, float x, float, float xOffset, float spacing, int32_t index,
                                     float& left, float& right, int32_t encoding)
{
    return characterPosition(text, x, x + xOffset, spacing, index, left, right, encoding, false);
}

int32_t KTextFace::getCharacterIndexAt(const void* text, float x, float, float xOffset, float spacing, float pointX,
                                       bool clamp, int32_t encoding)
{
    return characterIndexAt(text, x + xOffset, spacing, pointX, clamp, encoding);
}

namespace {
// The box of the unclipped paragraph operations: x1..x2 from y down.
KTextParagraph openParagraph(const void* text, float x1, float x2, float y, int32_t alignment, float spacing,
                             float lineHeight)
{
    // The lower edge, scrolling, cursor and callback keep their defaults, so no callback is set
    // for these operations.
    KTextParagraph paragraph;
    paragraph.text = text;
    paragraph.x1 = x1;
    paragraph.x2 = x2;
    paragraph.y1 = y;
    paragraph.alignment = alignment;
    paragraph.spacing = spacing;
    paragraph.lineHeight = lineHeight;
    return paragraph;
}
} // namespace

void KTextFace::drawParagraph(const void* text, float x1, float x2, float y, int32_t alignment, float spacing,
                              float lineHeight)
{
    KTextParagraph paragraph = openParagraph(text, x1, x2, y, alignment, spacing, lineHeight);
    KTextParagraphLayout::run(*this, paragraph, KTextParagraphLayout::Draw);
}

float KTextFace::getParagraphWidth(const void* text, float x1, float x2, float y, int32_t alignment, float spacing,
                                   float lineHeight)
{
    KTextParagraph paragraph = openParagraph(text, x1, x2, y, alignment, spacing, lineHeight);
    return KTextParagraphLayout::run(*this, paragraph, KTextParagraphLayout::WidestLine).widest;
}

int32_t KTextFace::getParagraphHeight(const void* text, float x1, float x2, float, int32_t alignment,
                                      float spacing, float lineHeight)
{
    // Measured from 0: the result is a height, not a bottom edge.
    KTextParagraph paragraph = openParagraph(text, x1, x2, 0, alignment, spacing, lineHeight);
    // With the top at 0 the bottom edge equals the height. The cast drops any fraction.
    return static_cast<int32_t>(KTextParagraphLayout::run(*this, paragraph, KTextParagraphLayout::Height).bottom);
}

bool KTextFace::drawParagraphClipped(KTextParagraph& paragraph)
{
    return KTextParagraphLayout::run(*this, paragraph, KTextParagraphLayout::DrawClipped).callbackResult;
}

// The rectangle comes back in the paragraph's left, top, right and bottom fields, and the return
// value tells whether the character was found.
bool KTextFace::getParagraphCharacterRect(KTextParagraph& paragraph)
{
    return KTextParagraphLayout::run(*this, paragraph, KTextParagraphLayout::CharacterRect).found;
}

int32_t KTextFace::getParagraphIndexAt(KTextParagraph& paragraph)
{
    return KTextParagraphLayout::run(*this, paragraph, KTextParagraphLayout::IndexAt).index;
}
