/*
 * Measures and draws text in the current font, on one line or wrapped to a width, with inline
 * markup: |id| for an image and ^rrggbb^ for a colour. WriteString cuts text at the colour codes
 * and hands each run to DrawStringWithImages, which cuts it again at the images and gives the
 * plain pieces to DrawString. Wrapped text is walked character by character to find the line ends,
 * and its lines go through WriteString, while DrawMultilineText leaves the layout to the face. The
 * member color changes as codes are drawn and stays changed unless a caller restores it.
 */
#include "ui/graphics/Graphics.h"

#include "engine/text/KTextEncoding.h"
#include "engine/text/KTextFace.h"
#include "framework/media/VelaEngineFontFace.h"
#include "framework/media/VelaFont.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "framework/resources/ResourceManagerException.h"

#include <vector>

namespace Vela {

static_assert(sizeof(wchar_t) == 4, "wide text reaches the text faces as UTF-32");

namespace {

// The word code ^oldclr^ has the same length, so this one constant steps over either form.
constexpr size_t kColorCodeLength = 8; // '^', six hexadecimal digits, '^'

// Restores a value when the scope ends, however it ends.
template <typename T>
class Restore {
public:
    explicit Restore(T& value) : place(value), kept(value) {}
    ~Restore() { place = kept; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    // Held by reference, so the variable must outlive this object.
    T& place;
    T kept;
};

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    // Any other character counts as 0, so a malformed code still yields a colour: "^G10000^" gives
    // red 1, green 0, blue 0.
    return 0;
}

// The colour of the code that starts at text[at] ('^').
Color CodeColor(const std::wstring& text, size_t at, uint32_t startColor)
{
    // The caller must have checked that kColorCodeLength characters remain from at. 'o' is no
    // hexadecimal digit, so that letter alone tells a word code from a colour; a word other than
    // oldclr gives black.
    if (text[at + 1] == L'o')
        return text.compare(at + 1, 6, L"oldclr") == 0 ? Color(startColor) : Color(0, 0, 0);
    int value[3];
    // The digit pairs start 1, 3 and 5 places after the '^': "^FF8000^" gives 15 * 16 + 15 = 255,
    // then 8 * 16 + 0 = 128, then 0.
    for (int i = 0; i < 3; i++)
        value[i] = HexDigit(text[at + 1 + 2 * i]) * 16 + HexDigit(text[at + 2 + 2 * i]);
    return Color(value[0], value[1], value[2]);
}

// Text in a face's own encoding, ended by a zero unit of any width.
std::vector<char> Encode(const std::wstring& text, int32_t encoding)
{
    // Four bytes hold the longest form of a character in UTF-8, UTF-16 or UTF-32; the extra four
    // are room for the end mark.
    std::vector<char> buffer(text.size() * 4 + 4, 0);
    int32_t position = 0;
    for (wchar_t c : text)
        encodeCharacter(encoding, buffer.data(), position, static_cast<uint32_t>(c));
    // The buffer began as zeros and growth is filled with zeros, so whatever follows the last
    // character written reads as the end.
    buffer.resize(size_t(position) * 4 + 4, 0);
    return buffer;
}

int FaceJustification(int justification)
{
    switch (justification) {
    case Graphics::kJustifyCentre: return K_ALIGN_CENTER;
    case Graphics::kJustifyRight: return K_ALIGN_RIGHT;
    default: return K_ALIGN_LEFT;
    }
}

} // namespace

KTextFace* Graphics::FontFace()
{
    if (!font)
        return nullptr;
    // Null covers both a missing font and a face of another kind; the callers take it as nothing
    // to measure or draw.
    auto* face = dynamic_cast<VelaEngineFontFace*>(font->GetTextFace());
    return face ? face->GetEngineFace() : nullptr;
}

// Measuring

int Graphics::LineSpacingOf(VelaFont* font)
{
    if (!font)
        return 0;
    const int spacing = font->GetLineSpacing();
    // A spacing of zero or less counts as not given, and the line advance stands in for it.
    return spacing > 0 ? spacing : font->GetLineAdvance();
}

int Graphics::PlainWidth(const std::wstring& text)
{
    KTextFace* face = FontFace();
    if (!face || text.empty())
        return 0;
    return static_cast<int>(face->getStringWidth(text.c_str(), 0, 1, K_ENC_UTF32));
}

VelaImage* Graphics::InlineImage(const std::wstring& id)
{
    // A missing image must not throw out of the middle of a frame: it is
    // skipped (and the resource layer logs it).
    try {
        return GetImageByWideId(id, false);
    } catch (const ResourceManagerException&) {
        return nullptr;
    }
}

int Graphics::ImageRefWidth(const std::wstring& text, size_t bar, size_t& end)
{
    // The caller resumes after end, which is the closing bar, or text.size() when there is none;
    // the rest of the text is then the id.
    end = text.find(L'|', bar + 1);
    if (end == std::wstring::npos)
        end = text.size();
    VelaImage* image = InlineImage(text.substr(bar + 1, end - bar - 1));
    return image ? image->GetWidth() : 0;
}

int Graphics::RunWidth(const std::wstring& run)
{
    if (!markup)
        return PlainWidth(run);
    // Adds up the same pieces that DrawStringWithImages draws, so that measured and drawn widths
    // agree. For "ab|icon|cd" the bars are at 2 and 7: "ab" is measured, then the image, and
    // plainStart becomes 8 for "cd".
    int width = 0;
    size_t plainStart = 0;
    for (size_t i = 0; i < run.size(); i++) {
        if (run[i] != L'|')
            continue;
        width += PlainWidth(run.substr(plainStart, i - plainStart));
        size_t end = 0;
        width += ImageRefWidth(run, i, end);
        i = end;
        plainStart = end + 1;
    }
    // After an unclosed reference plainStart is one past the size, where substr would throw.
    if (plainStart < run.size())
        width += PlainWidth(run.substr(plainStart));
    return width;
}

// Single lines

void Graphics::DrawString(const std::wstring& text, int x, int y)
{
    KTextFace* face = FontFace();
    if (!face || text.empty())
        return;
    PrepareDraw();
    face->setColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
    face->setBlendMode(drawMode);
    // The translation is added here, at the last step, so callers pass untranslated positions and
    // must not add it themselves.
    if (PlainWidth(text) > 0 && font->GetHeight() > 0)
        face->drawString(text.c_str(), static_cast<float>(x) + translateX, static_cast<float>(y) + translateY, 0, 1,
                         K_ENC_UTF32);
}

void Graphics::DrawStringWithImages(const std::wstring& text, int x, int y)
{
    if (!font)
        return;
    if (!markup) {
        DrawString(text, x, y);
        return;
    }
    std::wstring run;
    int advance = 0;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != L'|') {
            run.push_back(text[i]);
            continue;
        }
        // Text before the bar goes out first, because its width decides where the image starts.
        if (!run.empty()) {
            DrawString(run, x + advance, y);
            advance += PlainWidth(run);
            run.clear();
        }
        size_t end = text.find(L'|', i + 1);
        if (end == std::wstring::npos)
            end = text.size();
        // A missing image takes no room, just as ImageRefWidth counts it as 0.
        if (VelaImage* image = InlineImage(text.substr(i + 1, end - i - 1))) {
            // Centred on the font's height: with a font 20 high, an image of 12 starts 4 below y
            // and one of 30 starts 5 above it.
            DrawImage(image, x + advance, y + (font->GetHeight() - image->GetHeight()) / 2);
            advance += image->GetWidth();
        }
        // The loop's own increment then steps over the closing bar.
        i = end;
    }
    DrawString(run, x + advance, y);
}

int Graphics::DrawStringWithCodes(const std::wstring& text, int x, int y, int32_t startColor)
{
    if (!font)
        return 0;
    // Codes also need markup to be on; without it WriteString still prints them as plain
    // characters.
    Restore<bool> codes(colorCodes);
    colorCodes = true;
    return WriteString(text, x, y, -1, kJustifyLeft, true, 0, -1, startColor);
}

void Graphics::DrawStringBoxed(const std::wstring& text, int x, int y)
{
    KTextFace* face = FontFace();
    if (!face || text.empty())
        return;
    PrepareDraw();
    face->setColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
    face->setBlendMode(drawMode);
    const float left = static_cast<float>(x) + translateX;
    const float top = static_cast<float>(y) + translateY;
    // The clip box is as wide as the measured text and as high as the ascent, so parts of glyphs
    // beyond it are cut off.
    face->drawStringClipped(text.c_str(), left, top, left + static_cast<float>(PlainWidth(text)),
                            top + static_cast<float>(font->GetAscent()), 0, 0, 0, -1, nullptr, nullptr, K_ENC_UTF32);
}

int Graphics::WriteString(const std::wstring& text, int x, int y, int width, int justification, bool draw,
                          int start, int length, int32_t startColor)
{
    if (!font)
        return 0;
    PrepareDraw();
    // Taken before a code changes color, so that ^oldclr^ can return to it.
    const uint32_t oldColor = startColor == kCurrentColor ? color.ToInt() : static_cast<uint32_t>(startColor);
    if (draw && (justification == kJustifyCentre || justification == kJustifyRight)) {
        // The measuring pass is left-justified and draws nothing, so it neither recurses again nor
        // changes color. With width 200 and 150 measured, centring moves x by 25 and right
        // justification by 50.
        const int measured = WriteString(text, x, y, width, kJustifyLeft, false, start, length, startColor);
        x += justification == kJustifyCentre ? (width - measured) / 2 : width - measured;
    }
    const size_t begin = static_cast<size_t>(std::max(0, start));
    size_t end = text.size();
    // A negative length means up to the end of the text, and a length that reaches past the end is
    // cut there.
    if (length >= 0 && begin + static_cast<size_t>(length) < end)
        end = begin + static_cast<size_t>(length);
    const bool codes = colorCodes && markup;
    std::wstring run;
    int advance = 0;
    // The index moves by 1, 2 or 8 depending on what is found, so each branch advances it itself.
    for (size_t i = begin; i < end;) {
        if (text[i] != L'^' || !codes) {
            run.push_back(text[i++]);
        } else if (i + 1 < end && text[i + 1] == L'^') {
            // A doubled caret is the escape for one literal caret.
            run.push_back(L'^');
            i += 2;
        } else {
            // A code cut short by the end drops the remainder but keeps the run before it: "ab^FF"
            // writes "ab".
            if (end - i < kColorCodeLength)
                break;
            if (draw) {
                // The pending run belongs to the old colour, so it must be drawn before color
                // changes.
                DrawStringWithImages(run, x + advance, y);
                const Color code = CodeColor(text, i, oldColor);
                // Codes carry no alpha, so the current one is kept and faded text stays faded.
                color = Color(code.red, code.green, code.blue, color.alpha);
            }
            advance += RunWidth(run);
            run.clear();
            i += kColorCodeLength;
        }
    }
    if (draw)
        DrawStringWithImages(run, x + advance, y);
    return advance + RunWidth(run);
}

// Paragraphs

int Graphics::DrawWrappedString(const std::wstring& text, int x, int y, int width, int lineSpacing,
                                int justification)
{
    if (!font)
        return 0;
    // The wrap starts its first line at ascent minus line gap below the rectangle's top; this
    // offset cancels that, so the first line lands on y. With y 100, ascent 12 and gap 2, the top
    // is 90 and the line is at 90 + 10.
    const Rect rect(x, y + font->GetLineGap() - font->GetAscent(), width, 0);
    return DrawWrappedText(rect, text, lineSpacing, justification, true);
}

int Graphics::DrawMultilineText(const std::wstring& text, int x, int y, int width, int lineSpacing,
                                int justification, bool draw)
{
    KTextFace* face = FontFace();
    if (!face)
        return 0;
    // The spacing is a setting of the face itself, so it is put back before returning lest it
    // affect later text.
    const float kept = face->getLineSpacing();
    face->setLineSpacing(static_cast<float>(lineSpacing == -1 ? font->GetAscent() : lineSpacing));
    face->setColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
    face->setBlendMode(drawMode);
    const int32_t alignment = FaceJustification(justification);
    // The paragraph calls take no encoding argument, unlike getStringWidth and drawString, so the
    // text has to be in the face's default one.
    const std::vector<char> encoded = Encode(text, face->getDefaultEncoding());
    const float left = static_cast<float>(x);
    const float right = static_cast<float>(x + width);
    const int height = face->getParagraphHeight(encoded.data(), left, right, static_cast<float>(y), alignment, 0, -1);
    if (draw) {
        PrepareDraw();
        face->drawParagraph(encoded.data(), left + translateX, right + translateX, static_cast<float>(y) + translateY,
                            alignment, 0, -1);
    }
    face->setLineSpacing(kept);
    return height + font->GetAscent();
}

int Graphics::GetMultilineHeight(const std::wstring& text, int width, int lineSpacing, int justification)
{
    return DrawMultilineText(text, 0, 0, width, lineSpacing, justification, false);
}

int Graphics::GetMultilineHeight(const std::wstring& text, const Rect& rect, int lineSpacing, int justification)
{
    return DrawMultilineText(text, rect.x, rect.y, rect.width, lineSpacing, justification, false);
}

// The word-wrap walk: characters are measured one by one; a line ends at its
// last space once it is too wide (or at a line break), or inside a word that
// has no space before it.
struct Graphics::WrapWalk {
    // The rectangle and text are borrowed and must outlive the walk.
    const Rect& rect;
    const std::wstring& text;
    int lineSpacing;
    int justification;
    bool draw;
    uint32_t startColor;
    // Offset of the current line from rect.y.
    int lineY = 0;
    size_t lineStart = 0;
    // Index of the latest space or line break on the current line; npos while there is none.
    size_t lastSpace = std::wstring::npos;
    int lineWidth = 0;
};

int Graphics::DrawWrappedText(const Rect& rect, const std::wstring& text, int lineSpacing, int justification,
                              bool draw)
{
    if (!font)
        return 0;
    // Codes drawn on one line colour the following lines too, so color is put back only when the
    // whole paragraph is done.
    Restore<Color> keptColor(color);
    uint32_t startColor = color.ToInt();
    // Opaque white would read as "the current colour".
    if ((startColor >> 24) == 0xFF)
        startColor &= 0x00FFFFFFu;
    // Every line gets the paragraph's first colour, so ^oldclr^ on a later line does not return to
    // a colour set on an earlier one.
    WrapWalk walk { rect, text, lineSpacing == -1 ? FontLineSpacing() : lineSpacing, justification, draw, startColor };
    walk.lineY = font->GetAscent() - font->GetLineGap();
    size_t i = 0;
    while (i < text.size()) {
        const size_t next = MeasureWrapStep(walk, i);
        if (walk.lineWidth <= rect.width) {
            i = next;
            continue;
        }
        if (!EmitWrappedLine(walk, i, next))
            break;
        // Characters after the break were already measured for the old line, so the walk goes back
        // and measures them again for the new one.
        i = walk.lineStart;
    }
    // The text left over after the last break fitted, so no overflow has written it yet.
    if (walk.lineStart < text.size() && i >= text.size()) {
        WriteWrappedLine(walk, walk.lineStart, text.size() - walk.lineStart);
        walk.lineY += walk.lineSpacing;
    }
    // A final line break opens an empty line, which counts towards the height although nothing is
    // drawn for it.
    if (!text.empty() && text.back() == L'\n')
        walk.lineY += walk.lineSpacing;
    // A TrueType font carries no ascent or descent: its lines are drawn from
    // their top, so the last line reaches down by the face's whole height.
    const bool metricless = font->GetAscent() == 0 && font->GetDescent() == 0;
    const int belowLastLine = metricless ? font->GetHeight() : font->GetDescent();
    // lineY is already one spacing past the last line. With ascent 12, gap 2, descent 3 and
    // spacing 15, two lines take it from 10 to 40, and the result is 3 + 40 - 15 = 28.
    return belowLastLine + walk.lineY - walk.lineSpacing;
}

size_t Graphics::MeasureWrapStep(WrapWalk& walk, size_t i)
{
    const std::wstring& text = walk.text;
    const wchar_t c = text[i];
    const bool codes = colorCodes && markup;
    if (c == L'^' && codes && i + 1 < text.size()) {
        // A colour code has no width and is passed in one step, so a line cannot break inside it.
        if (text[i + 1] != L'^')
            return std::min(text.size(), i + kColorCodeLength);
        walk.lineWidth += font->CharWidth(L'^');
        return i + 2;
    }
    if (c == L'|' && markup) {
        size_t end = 0;
        walk.lineWidth += ImageRefWidth(text, i, end);
        // An unclosed reference sets end to the text's size, so the step past the bar is capped.
        return std::min(text.size(), end + 1);
    }
    if (c == L' ') {
        // Noted before the width is checked, so a space that itself overflows can serve as the
        // break.
        walk.lastSpace = i;
    } else if (c == L'\n') {
        walk.lastSpace = i;
        // Pushing the width past the limit makes the caller end the line here, however short it
        // is.
        walk.lineWidth = walk.rect.width + 1;
    }
    walk.lineWidth += font->CharWidth(c);
    return i + 1;
}

bool Graphics::EmitWrappedLine(WrapWalk& walk, size_t i, size_t next)
{
    const std::wstring& text = walk.text;
    if (walk.lastSpace == std::wstring::npos) {
        // No space to break at: break inside the word, taking at least the
        // character that overflowed when it is the line's first.
        const size_t lineEnd = i == walk.lineStart ? next : i;
        // Stops the caller's loop, which would otherwise restart at the same index for ever.
        if (lineEnd == walk.lineStart)
            return false;
        WriteWrappedLine(walk, walk.lineStart, lineEnd - walk.lineStart);
        walk.lineStart = lineEnd;
    } else {
        // Lines outside the clip rectangle are not written, but lineY still advances below, so the
        // returned height does not depend on clipping.
        const int position = walk.rect.y + static_cast<int>(translateY) + walk.lineY;
        if (position >= clipRect.y && position <= clipRect.y + clipRect.height + walk.lineSpacing)
            WriteWrappedLine(walk, walk.lineStart, walk.lastSpace - walk.lineStart);
        walk.lineStart = walk.lastSpace + 1;
        // Spaces following a wrapped line are swallowed, while those after a line break stay as
        // indentation.
        if (text[walk.lastSpace] != L'\n') {
            while (walk.lineStart < text.size() && text[walk.lineStart] == L' ')
                walk.lineStart++;
        }
    }
    walk.lineY += walk.lineSpacing;
    walk.lastSpace = std::wstring::npos;
    walk.lineWidth = 0;
    return true;
}

void Graphics::WriteWrappedLine(WrapWalk& walk, size_t start, size_t count)
{
    WriteString(walk.text, walk.rect.x, walk.rect.y + walk.lineY, walk.rect.width, walk.justification, walk.draw,
                static_cast<int>(start), static_cast<int>(count), static_cast<int32_t>(walk.startColor));
}

// The application's view

void Graphics::FillRect(int x, int y, int width, int height, int red, int green, int blue, int alpha)
{
    Restore<Color> kept(color);
    color = Color(red, green, blue, alpha);
    FillRect(x, y, width, height);
}

void Graphics::DrawWrappedText(int x, int y, int width, int height, const std::wstring& text)
{
    Restore<Color> kept(color);
    color = Color(255, 255, 255);
    // The height does not limit the text: the walk reads only the rectangle's position and width.
    DrawWrappedText(Rect(x, y, width, height), text, -1, kJustifyLeft, true);
}

void Graphics::DrawColoredString(const std::wstring& text, int x, int y)
{
    DrawStringWithCodes(text, x, y, kCurrentColor);
}

int Graphics::TextWidth(const std::wstring& text)
{
    // With codes on they take no width, which matches what DrawColoredString draws; measuring
    // leaves color untouched.
    Restore<bool> codes(colorCodes);
    colorCodes = true;
    return WriteString(text, 0, 0, -1, kJustifyLeft, false);
}

int Graphics::LineHeight()
{
    return font ? font->GetHeight() : 0;
}

} // namespace Vela
