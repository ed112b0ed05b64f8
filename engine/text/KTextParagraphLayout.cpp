/*
 * Cuts a text into lines that fit a box and measures, draws or hit-tests them one at a time.
 * KTextParagraphLayout::run() prepares the face and builds a Pass that lives for that one call.
 * The pass decodes the text paragraph by paragraph, layOutParagraph() finds where a line ends and
 * how it is aligned, and handleLine() carries out the operation at the pen. penY then moves down
 * one line, and done stops both loops once a query has its answer. Answers go into Result, except
 * the character rectangle, which is written into the caller's paragraph.
 */
#include "engine/text/KTextParagraphLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool isBlank(uint32_t code)
{
    return code == ' ' || code == '\t';
}

bool breaksAnywhere(uint32_t code)
{
    return code >= 0x1000 && code <= 0xFFFF;
}

// One pass over the text for one operation.
class Pass {
public:
    Pass(KTextFace& face, KTextParagraph& paragraph, KTextParagraphLayout::Operation operation)
        : face(face), p(paragraph), operation(operation)
    {
        // A negative line height asks for the face's own; zero is taken as given.
        lineHeight = p.lineHeight < 0 ? static_cast<float>(face.getHeight()) : p.lineHeight;
        lineSpacing = face.getLineSpacing();
        boxWidth = p.x2 - p.x1;
        penY = p.y1;
    }

    KTextParagraphLayout::Result run(int32_t encoding)
    {
        // Each paragraph keeps, for every character it lays out, that
        // character's index in the whole text: control characters and U+FEFF
        // are dropped but still count.
        std::vector<uint32_t> codes;
        std::vector<int32_t> indexes;
        int32_t position = 0;
        for (int32_t index = 0; !done; ++index) {
            uint32_t code = decodeCharacter(encoding, p.text, position, true);
            // The end of the text closes a paragraph just as '\n' does, so "a\n" gives two lines,
            // the second one empty. In "a\r\nb" the '\r' is dropped, the first paragraph ends at
            // index 2 and b has index 3.
            if (code == 0 || code == '\n') {
                layOutParagraph(codes, indexes, index);
                codes.clear();
                indexes.clear();
                if (code == 0)
                    break;
            } else if (code >= 32 && code != kByteOrderMark) {
                codes.push_back(code);
                indexes.push_back(index);
            }
        }
        // A query may stop at a justified line, whose extra would otherwise stay set on the face
        // after the pass.
        face.setSpaceExtra(0);
        // penY is already one step below the last line: from y1 = 10 with height 20 and spacing 5,
        // two lines bring it to 60, and the bottom is 55.
        result.bottom = penY - lineSpacing;
        return result;
    }

private:
    float widthOf(const std::vector<uint32_t>& codes, size_t start, size_t end)
    {
        if (end <= start)
            return 0;
        // Starts at minus the first character's kerning, as the fill loop does, so that both
        // measure a line the same way.
        float width = -face.getCharacterKerning(codes[start]);
        for (size_t i = start; i < end; ++i)
            width += face.getCharacterWidth(codes[i], p.spacing);
        return width;
    }

    void layOutParagraph(const std::vector<uint32_t>& codes, const std::vector<int32_t>& indexes, int32_t endIndex)
    {
        size_t n = codes.size();
        bool justify = p.alignment >= 3 && p.alignment <= 5;
        // From the first such character on, a line may break before any character, Latin ones
        // included. Alignments 4 and 5 allow it from the start.
        size_t anywhereFrom = n;
        if (p.alignment == 4 || p.alignment == 5)
            anywhereFrom = 0;
        else
            for (size_t i = 0; i < n; ++i)
                if (breaksAnywhere(codes[i])) {
                    anywhereFrom = i;
                    break;
                }

        size_t start = 0;
        do {
            // Fill the line while it stays inside the box; remember the last
            // place it may end (before a blank, or anywhere in CJK text).
            size_t lineEnd = n;
            if (start < n) {
                float width = -face.getCharacterKerning(codes[start]);
                size_t lastBreak = n;
                for (size_t j = start; j < n; ++j) {
                    // Requiring j > start leaves at least one character before the break, so start
                    // moves on. With CJK characters 30 wide in a box of 100, the fourth would
                    // reach 120, lastBreak is 3 and the line holds three.
                    if (j > start && (isBlank(codes[j]) || j >= anywhereFrom))
                        lastBreak = j;
                    float next = width + face.getCharacterWidth(codes[j], p.spacing);
                    if (next > boxWidth) {
                        // Without a break point the rest of the paragraph stays on this line.
                        lineEnd = lastBreak;
                        break;
                    }
                    width = next;
                }
            }
            size_t nextStart = lineEnd;
            // Blanks around the break belong to neither line, except with alignment 5, which keeps
            // them.
            if (p.alignment != 5) {
                while (lineEnd > start && isBlank(codes[lineEnd - 1]))
                    --lineEnd;
                while (nextStart < n && isBlank(codes[nextStart]))
                    ++nextStart;
            }
            // Decided after the blanks are skipped, so a line followed only by trimmed blanks
            // counts as the last and is not stretched.
            bool lastLine = nextStart >= n;
            float lineWidth = widthOf(codes, start, lineEnd);

            float spacing = p.spacing;
            face.setSpaceExtra(0);
            if (justify && !lastLine) {
                float free = boxWidth - lineWidth;
                size_t count = lineEnd - start;
                // Text that breaks anywhere is stretched between characters: 5 characters and 20
                // free pixels add 5 to each of the 4 gaps. Otherwise only ' ' grows, and a line
                // without one stays as it is.
                if (anywhereFrom < lineEnd) {
                    if (count > 1)
                        spacing += free / static_cast<float>(count - 1);
                } else {
                    size_t spaces = static_cast<size_t>(std::count(codes.begin() + static_cast<long>(start),
                                                                   codes.begin() + static_cast<long>(lineEnd), ' '));
                    if (spaces)
                        face.setSpaceExtra(free / static_cast<float>(spaces));
                }
            }

            float x = p.x1;
            if (p.alignment == 1)
                x = p.x2 - lineWidth;
            else if (p.alignment == 2)
                x = p.x1 + (boxWidth - lineWidth) * 0.5f;
            x = std::floor(x + 0.5f);

            Line line { codes, indexes, start, lineEnd, nextStart, lastLine, endIndex };
            handleLine(line, x, spacing, lineWidth);
            penY += lineHeight + lineSpacing;
            start = nextStart;
        } while (start < n && !done);
    }

    // Refers to the vectors of the paragraph being laid out, so it must not outlive the
    // handleLine() call. end is exclusive and leaves out trimmed blanks.
    struct Line {
        const std::vector<uint32_t>& codes;
        const std::vector<int32_t>& indexes;
        size_t start, end, nextStart;
        bool last;
        int32_t paragraphEnd; // index of the '\n' or the end of the text
    };

    // The line as a zero-ended string of code points.
    static std::vector<uint32_t> textOf(const Line& line)
    {
        std::vector<uint32_t> text(line.codes.begin() + static_cast<long>(line.start),
                                   line.codes.begin() + static_cast<long>(line.end));
        text.push_back(0);
        return text;
    }

    // Text index -> index inside the line; the line's end position belongs to
    // the paragraph's last line only.
    static int32_t lineIndexOf(const Line& line, int32_t textIndex)
    {
        for (size_t i = line.start; i < line.end; ++i)
            if (line.indexes[i] == textIndex)
                return static_cast<int32_t>(i - line.start);
        if (line.last && textIndex == line.paragraphEnd)
            return static_cast<int32_t>(line.end - line.start);
        // A trimmed blank or a dropped character is in no line, so a rectangle query for it ends
        // with found still false.
        return -1;
    }

    static int32_t textIndexOf(const Line& line, int32_t lineIndex)
    {
        size_t i = line.start + static_cast<size_t>(lineIndex);
        if (i < line.end)
            return line.indexes[i];
        // A position just past the line names the first blank trimmed from it, or the next line's
        // first character. Past the last character it is the paragraph's end.
        return i < line.codes.size() ? line.indexes[i] : line.paragraphEnd;
    }

    void handleLine(const Line& line, float x, float spacing, float lineWidth)
    {
        using Op = KTextParagraphLayout::Operation;
        switch (operation) {
        case Op::Height:
            break;
        case Op::WidestLine:
            result.widest = std::max(result.widest, lineWidth);
            break;
        case Op::Draw:
            face.drawStringInt(textOf(line).data(), static_cast<int32_t>(x), static_cast<int32_t>(std::floor(penY + 0.5f)),
                               spacing, K_ENC_UTF32);
            break;
        case Op::DrawClipped: {
            float top = penY + p.scrollY;
            // Lines wholly above or below the box are skipped, so callbackResult comes from the
            // last line that was drawn.
            if (top < p.y2 && top + lineHeight > p.y1) {
                int32_t cursor = p.cursorIndex < 0 ? -1 : lineIndexOf(line, p.cursorIndex);
                result.callbackResult = face.drawStringClippedInt(
                    textOf(line).data(), static_cast<int32_t>(p.x1), static_cast<int32_t>(p.y1),
                    static_cast<int32_t>(p.x2), static_cast<int32_t>(p.y2),
                    static_cast<int32_t>(std::floor(x - p.x1 + p.scrollX + 0.5f)),
                    static_cast<int32_t>(std::floor(penY - p.y1 + p.scrollY + 0.5f)), spacing, cursor, p.callback,
                    p.userData, K_ENC_UTF32);
            }
            break;
        }
        case Op::CharacterRect: {
            int32_t index = p.index < 0 ? -1 : lineIndexOf(line, p.index);
            if (index >= 0) {
                face.getCharacterPosition(textOf(line).data(), x, 0, p.scrollX, spacing, index, p.left, p.right,
                                          K_ENC_UTF32);
                p.top = penY + p.scrollY - p.y1;
                p.bottom = p.top + lineHeight;
                result.found = true;
                done = true;
            }
            break;
        }
        case Op::IndexAt: {
            float top = penY + p.scrollY;
            // The band includes the line spacing, so a point between two lines hits the upper one.
            // A point above the first band or below the last leaves the index at -1.
            if (p.pointY >= top && p.pointY < top + lineHeight + lineSpacing) {
                int32_t index = face.getCharacterIndexAt(textOf(line).data(), x, 0, p.scrollX, spacing, p.pointX,
                                                         false, K_ENC_UTF32);
                result.index = index < 0 ? -1 : textIndexOf(line, index);
                done = true;
            }
            break;
        }
        }
    }

    KTextFace& face;
    KTextParagraph& p;
    KTextParagraphLayout::Operation operation;
    KTextParagraphLayout::Result result;
    float lineHeight = 0;
    float lineSpacing = 0;
    float boxWidth = 0;
    float penY = 0;
    bool done = false;
};

} // namespace

KTextParagraphLayout::Result KTextParagraphLayout::run(KTextFace& face, KTextParagraph& paragraph,
                                                       Operation operation)
{
    int32_t encoding = face.getDefaultEncoding();
    bool drawing = operation == Draw || operation == DrawClipped;
    // Drawing needs more preparation than measuring. On failure the caller gets the default
    // result: bottom 0, index -1, nothing found.
    if (!paragraph.text || !isKnownTextEncoding(encoding)
        || !(drawing ? face.prepareDrawing() : face.prepareMeasuring()))
        return {};
    return Pass(face, paragraph, operation).run(encoding);
}
