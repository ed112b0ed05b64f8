#pragma once

#include "engine/system/KObjectBase.h"
#include "engine/text/KTextEncoding.h"

#include <cstdint>
#include <vector>

class KGraphic;
class KTextFace;

// Called by clipped drawing for the character at the cursor index: phase 0
// before it is drawn, 1 after it, 2 after the whole line. The box is the
// character's advance by the line height.
using KTextCursorCallback = bool (*)(KTextFace* face, void* userData, int32_t phase, float left, float top,
                                     float right, float bottom);

// Paragraph alignments.
enum : int32_t {
    K_ALIGN_LEFT = 0,
    K_ALIGN_RIGHT = 1,
    K_ALIGN_CENTER = 2,
    K_ALIGN_JUSTIFY = 3,          // breaks at spaces
    K_ALIGN_JUSTIFY_ANYWHERE = 4, // breaks between any two characters
    K_ALIGN_JUSTIFY_KEEP_SPACES = 5, // as 4, spaces at line ends kept
};

// The arguments of the boxed paragraph operations; each operation reads the
// fields it needs and fills its outputs.
struct KTextParagraph {
    const void* text = nullptr;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the box
    int32_t alignment = K_ALIGN_LEFT;
    float scrollX = 0, scrollY = 0;
    float spacing = 0;
    int32_t cursorIndex = -1;            // drawing: the character handed to the callback
    KTextCursorCallback callback = nullptr;
    void* userData = nullptr;
    float lineHeight = -1;               // negative: the face's height
    int32_t index = -1;                  // character rectangle: the character asked for
    float pointX = 0, pointY = 0;        // index at point: the point
    float left = 0, top = 0, right = 0, bottom = 0; // character rectangle: the result
};

// Text faces keep their glyphs on at most this many page pictures.
constexpr int32_t kTextFacePages = 8;

// One glyph quad of a page: source rectangle (right and bottom exclusive),
// top-left destination corner, scale and opacity.
struct KTextQuad {
    float sx1, sy1, sx2, sy2;
    float dx, dy;
    float scale;
    float blend;
};

// A text face measures and draws single lines and paragraphs of text in one
// font. Operations ending in Int take integer positions and round each glyph
// to the nearest pixel. Spacing is added after every character; an encoding
// of -1 is the face's default. A face with nothing loaded draws nothing and
// measures 0 (hit tests -1).
class KTextFace : public KObjectBase {
public:
    KTextFace() = default;
    KTextFace(const KTextFace&) = delete;
    KTextFace& operator=(const KTextFace&) = delete;

    virtual int32_t getDefaultEncoding() = 0;
    virtual int32_t getHeight() = 0;
    virtual float getStringWidth(const void* text, float spacing, float factor, int32_t encoding);
    // The first count characters in the default encoding; without the space extra.
    virtual float getStringWidthN(const void* text, int32_t count, float spacing, float factor);
    // Kerning + advance + spacing; 0 for code 0 and characters the face lacks.
    virtual float getCharacterWidth(uint32_t code, float spacing);
    // The offset placed before the character (never before a string's first).
    virtual float getCharacterKerning(uint32_t code);
    virtual void setColor(float red, float green, float blue, float alpha);
    virtual void setBlend(float blend);
    virtual void setBlendMode(int32_t mode);

    virtual void drawIntegerInt(int32_t value, int32_t x, int32_t y, float spacing);
    virtual void drawStringInt(const void* text, int32_t x, int32_t y, float spacing, int32_t encoding);
    virtual void drawIntegerRightAlignedInt(int32_t value, int32_t x, int32_t y, float spacing);
    virtual void drawStringRightAlignedInt(const void* text, int32_t x, int32_t y, float spacing);
    virtual void drawIntegerCenteredInt(int32_t value, int32_t x1, int32_t x2, int32_t y, float spacing);
    virtual void drawStringCenteredInt(const void* text, int32_t x1, int32_t x2, int32_t y, float spacing);
    // Draws the line from (x1 + xOffset, y1 + yOffset) cut to the clip box;
    // the result is the cursor callback's last result (false without one).
    virtual bool drawStringClippedInt(const void* text, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                      int32_t xOffset, int32_t yOffset, float spacing, int32_t cursorIndex,
                                      KTextCursorCallback callback, void* userData, int32_t encoding);
    virtual bool getCharacterPositionInt(const void* text, int32_t x, int32_t y, int32_t xOffset, float spacing,
                                         int32_t index, int32_t& left, int32_t& right, int32_t encoding);
    virtual int32_t getCharacterIndexAtInt(const void* text, int32_t x, int32_t y, int32_t xOffset, float spacing,
                                           int32_t pointX, bool clamp, int32_t encoding);

    virtual void drawInteger(int32_t value, float x, float y, float spacing, float factor);
    virtual void drawString(const void* text, float x, float y, float spacing, float factor, int32_t encoding);
    virtual void drawIntegerRightAligned(int32_t value, float x, float y, float spacing);
    virtual void drawStringRightAligned(const void* text, float x, float y, float spacing);
    virtual void drawIntegerCentered(int32_t value, float x1, float x2, float y, float spacing);
    virtual void drawStringCentered(const void* text, float x1, float x2, float y, float spacing);
    virtual bool drawStringClipped(const void* text, float x1, float y1, float x2, float y2, float xOffset,
                                   float yOffset, float spacing, int32_t cursorIndex, KTextCursorCallback callback,
                                   void* userData, int32_t encoding);
    virtual bool getCharacterPosition(const void* text, float x, float y, float xOffset, float spacing,
                                      int32_t index, float& left, float& right, int32_t encoding);
    virtual int32_t getCharacterIndexAt(const void* text, float x, float y, float xOffset, float spacing,
                                        float pointX, bool clamp, int32_t encoding);

    virtual bool hasCharacter(uint32_t code) = 0;
    virtual float getLineSpacing();
    virtual void setLineSpacing(float spacing);
    virtual void setSpaceExtra(float extra);

    // Paragraphs are separated by '\n' and wrapped at spaces inside x1..x2.
    virtual void drawParagraph(const void* text, float x1, float x2, float y, int32_t alignment, float spacing,
                               float lineHeight);
    virtual float getParagraphWidth(const void* text, float x1, float x2, float y, int32_t alignment,
                                    float spacing, float lineHeight);
    virtual int32_t getParagraphHeight(const void* text, float x1, float x2, float y, int32_t alignment,
                                       float spacing, float lineHeight);
    virtual bool drawParagraphClipped(KTextParagraph& paragraph);
    virtual bool getParagraphCharacterRect(KTextParagraph& paragraph);
    virtual int32_t getParagraphIndexAt(KTextParagraph& paragraph);

protected:
    friend class KTextParagraphLayout;

    // What the single-line walks need of one character.
    struct Glyph {
        float advance = 0;   // pen advance, without spacing
        float kerning = 0;   // before the character, unless it starts the string
        float left = 0;      // quad offset from the pen
        float top = 0;       // quad offset from the line top
        float sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0; // source rectangle in the page
        int32_t page = 0;
    };

    // False when nothing is loaded; may build what measuring needs.
    virtual bool prepareMeasuring() = 0;
    // False when nothing is loaded; may also make what drawing needs.
    virtual bool prepareDrawing() { return prepareMeasuring(); }
    // False for a character the face skips.
    virtual bool findGlyph(uint32_t code, Glyph& glyph) = 0;
    // True when a float draw's factor scales the quads and offsets too, not
    // only the pen advance.
    virtual bool glyphsFollowFactor() const = 0;
    // The picture of a page, null when the page has none.
    virtual KGraphic* getPagePicture(int32_t page) = 0;
    // Gives the face's colour and alpha mode to every page picture.
    void updatePages();
    // Sends one run of quads that all come from one page through the shared
    // text batch.
    virtual void drawGlyphRun(int32_t page, const std::vector<KTextQuad>& quads);

    float blend = 1.0f;
    int32_t alphaMode = 1;
    float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
    float spaceExtra = 0;
    float lineSpacing = 0;

private:
    struct Step;
    struct Walk;
    template <class Visit>
    float walkLine(const void* text, int32_t encoding, const Walk& walk, Visit visit);
    void drawLine(const void* text, float x, float y, float spacing, float factor, int32_t encoding, bool round);
    void drawRightAligned(const void* text, float x, float y, float spacing, bool round);
    bool drawClipped(const void* text, float x1, float y1, float x2, float y2, float xOffset, float yOffset,
                     float spacing, int32_t cursorIndex, KTextCursorCallback callback, void* userData,
                     int32_t encoding, bool round);
    bool characterPosition(const void* text, float x, float start, float spacing, int32_t index, float& left,
                           float& right, int32_t encoding, bool round);
    int32_t characterIndexAt(const void* text, float start, float spacing, float pointX, bool clamp,
                             int32_t encoding);
    void addQuad(int32_t page, const KTextQuad& quad);
    void flushQuads();
    int32_t resolveEncoding(int32_t encoding);
    std::vector<uint32_t> formatInteger(int32_t value);

    std::vector<KTextQuad> pendingQuads;
    int32_t pendingPage = -1;
};
