/*
 * Draws text through the real batch onto a software device and checks the pixels on the screen.
 * The fixture installs makers for the batch and the page pictures that note the calling thread, so
 * a test can tell when and where they were created. Bitmap glyphs are checked at hand-worked
 * corners and TrueType glyphs against their cached coverage. Two whole lines are then compared
 * with a stored picture, allowing small differences.
 */
#include "engine/graphics/KBatchD3D9.h"
#include "engine/graphics/KGraphicD3D9.h"
#include "engine/text/KText.h"
#include "engine/text/KTextCharacterSet.h"
#include "engine/text/KTextRendering.h"
#include "engine/text/KTrueText.h"
#include "tests/support/D3D9Rig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using k3test::kScreenW;

// The threads the renderer's makers were called on.
std::vector<std::thread::id> pictureThreads;
// These lists stand at namespace level because the makers capture nothing; SetUp empties them so
// that counts start at zero for each test.
std::vector<std::thread::id> batchThreads;

// Text drawn through the shared batch onto the software device.
class TextDrawing : public k3test::D3D9Pictures {
protected:
    void SetUp() override
    {
        k3test::D3D9Pictures::SetUp();
        pictureThreads.clear();
        batchThreads.clear();
        setTextRenderMakers([]() -> KBatch* {
                                batchThreads.push_back(std::this_thread::get_id());
                                return new KBatchD3D9;
                            },
                            []() -> KGraphic* {
                                pictureThreads.push_back(std::this_thread::get_id());
                                return new KGraphicD3D9;
                            });
    }
    void TearDown() override
    {
        // The reverse of SetUp: the batch and the makers go before the base class takes down what
        // they were made on.
        freeSharedTextBatch();
        setTextRenderMakers(nullptr, nullptr);
        ktesting::resetBitmapTextDefaults();
        k3test::D3D9Pictures::TearDown();
    }

    // Row by row, kScreenW words to a row. There is no range check, so x and y must lie on the
    // screen.
    uint32_t at(const std::vector<uint32_t>& s, int x, int y) { return s[static_cast<size_t>(y * kScreenW + x)]; }
};

TEST_F(TextDrawing, BitmapGlyphsComeFromTheirPagesInTheFacesColour)
{
    // Page 0: white 'A' (0..7) and 'B' (8..15) cells, 10 rows; page 1: white 'C'.
    std::vector<uint32_t> page0(16 * 10, 0xFFFFFFFFu), page1(8 * 10, 0xFFFFFFFFu);
    auto picture0 = picture(page0, 16, 10);
    auto picture1 = picture(page1, 8, 10);
    const KTextCharacter table[] = {
        { 'A', 0, 0, 7, 9, 10, 12, 0, 0, 0 },
        { 'B', 8, 0, 15, 9, 10, 12, 0, 0, 2 },
        { 'C', 0, 0, 7, 9, 10, 12, 1, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    };
    // Without an encoding set, the table's page and vertical fields are ignored: 'C' would come
    // from page 0 and 'B' would not be lowered.
    setDefaultTextEncoding(K_ENC_LATIN1);
    KText face;
    face.setCharacterTable(table);
    // The pictures are declared before the face, so they are destroyed after it.
    face.setPageGraphic(picture0.get(), 0);
    face.setPageGraphic(picture1.get(), 1);
    face.setColor(1, 0, 0, 1);
    face.drawStringInt("ABC", 10, 20, 0, K_ENC_DEFAULT);

    std::vector<uint32_t> s = screen();
    EXPECT_EQ(at(s, 10, 20), 0xFF0000FFu); // red, as KImage words
    // The last pixel of 'A': its cell is 8 by 10, so it ends at 10 + 7 and 20 + 9.
    EXPECT_EQ(at(s, 17, 29), 0xFF0000FFu);
    EXPECT_EQ(at(s, 18, 20), 0xFF000000u); // the gap between the cells
    EXPECT_EQ(at(s, 20, 21), 0xFF000000u); // 'B' is 2 pixels lower
    EXPECT_EQ(at(s, 20, 22), 0xFF0000FFu);
    EXPECT_EQ(at(s, 27, 31), 0xFF0000FFu);
    EXPECT_EQ(at(s, 30, 20), 0xFF0000FFu); // 'C' from page 1
    EXPECT_EQ(at(s, 38, 20), 0xFF000000u);
}

TEST_F(TextDrawing, TrueTypeGlyphsMatchTheirCachedCoverage)
{
    const void* none[] = { nullptr };
    setTextCharacterSet(0, none, K_ENC_UTF8);
    KTrueText face((std::string(kSystemFontsFolder) + "arial.ttf").c_str());
    ASSERT_TRUE(face.isLoaded());

    // Sizing and measuring on a loading thread makes no picture.
    std::thread loader([&] {
        face.setHeight(16);
        EXPECT_GT(face.getStringWidth("H", 0, 1, K_ENC_DEFAULT), 0);
    });
    // The join comes before the lists are read, so the two threads never touch them at once.
    loader.join();
    EXPECT_TRUE(pictureThreads.empty());
    EXPECT_TRUE(batchThreads.empty());

    face.drawStringInt("H", 20, 30, 0, K_ENC_DEFAULT);
    // The first draw makes one picture per cached page, on the drawing thread.
    ASSERT_EQ(pictureThreads.size(), static_cast<size_t>(face.getPageCount()));
    EXPECT_EQ(pictureThreads[0], std::this_thread::get_id());
    ASSERT_EQ(batchThreads.size(), 1u);
    EXPECT_EQ(batchThreads[0], std::this_thread::get_id());

    KTrueTextGlyph h {};
    for (const KTrueTextGlyph& glyph : face.getGlyphs())
        if (glyph.code == 'H')
            h = glyph;
    ASSERT_EQ(h.code, 'H');
    const std::vector<uint32_t>& page = face.getPagePixels(h.page);
    int side = face.getPageSide();
    std::vector<uint32_t> s = screen();
    int lit = 0;
    for (int y = int(h.y1); y < int(h.y2); ++y)
        for (int x = int(h.x1); x < int(h.x2); ++x) {
            // White text on black shows its coverage directly as brightness, so the page's top
            // byte can be compared with the screen's red byte. The tolerance of 2 leaves room for
            // rounding in the blend.
            int coverage = int(page[size_t(y * side + x)] >> 24);
            int shown = int(at(s, 20 + int(h.left) + x - int(h.x1), 30 + int(h.top) + y - int(h.y1)) & 0xFF);
            EXPECT_LE(std::abs(shown - coverage), 2) << x << "," << y;
            lit += coverage > 128;
        }
    // Keeps a blank glyph from passing by matching a blank screen.
    EXPECT_GT(lit, 10);
    // Nothing left of the glyph's box.
    EXPECT_EQ(at(s, 19 + int(h.left), 30 + int(h.top) + 2), 0xFF000000u);
}

// The reference is the red channel of the drawn line as an ASCII greyscale
// picture. To make it again, run this test with K3_WRITE_TEXT_REFERENCE set
// to the file to write, look at the result, and commit it over the old one.
constexpr int kReferenceW = 256, kReferenceH = 48;

// Returns an empty list when the header does not match, and a short one when the numbers break off
// early. The caller's size check catches both.
std::vector<int> readReference(const char* path)
{
    std::ifstream in(path);
    std::string magic;
    int w = 0, h = 0, maxValue = 0;
    in >> magic >> w >> h >> maxValue;
    std::vector<int> values;
    if (magic != "P2" || w != kReferenceW || h != kReferenceH || maxValue != 255)
        return values;
    for (int value; values.size() < size_t(w * h) && in >> value;)
        values.push_back(value);
    return values;
}

TEST_F(TextDrawing, ALineOfTrueTypeTextMatchesItsReference)
{
    // The UTF-8 bytes of the two accented letters in the second line, which are added to the set
    // for this test.
    const char* extra[] = { "\xC3\xB6\xC3\xA9" };
    const void* strings[] = { extra[0] };
    setTextCharacterSet(1, strings, K_ENC_UTF8);
    KTrueText face((std::string(kSystemFontsFolder) + "arial.ttf").c_str());
    face.setHeight(14);
    face.drawStringInt("Kelvaro3: the quick brown fox", 4, 4, 0, K_ENC_DEFAULT);
    face.setColor(1, 1, 1, 0.5f);
    // A start at 4.5 and half opacity bring fractional positions and blending into the comparison.
    face.drawString("jumps over W\xC3\xB6rld & caf\xC3\xA9!", 4.5f, 26, 1, 1, K_ENC_DEFAULT);

    std::vector<uint32_t> s = screen();
    std::vector<int> drawn;
    for (int y = 0; y < kReferenceH; ++y)
        for (int x = 0; x < kReferenceW; ++x)
            drawn.push_back(int(at(s, x, y) & 0xFF));

    // The block closes the file before the reference is read. If both are the same file, the
    // comparison below is against the picture just written.
    if (const char* out = std::getenv("K3_WRITE_TEXT_REFERENCE")) {
        std::ofstream file(out);
        file << "P2\n" << kReferenceW << " " << kReferenceH << "\n255\n";
        for (int y = 0; y < kReferenceH; ++y) {
            for (int x = 0; x < kReferenceW; ++x)
                file << drawn[size_t(y * kReferenceW + x)] << (x + 1 < kReferenceW ? " " : "\n");
        }
    }

    std::vector<int> reference = readReference(K3_TEXT_REFERENCE);
    ASSERT_EQ(reference.size(), drawn.size()) << "unreadable reference " << K3_TEXT_REFERENCE;
    int off = 0, lit = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        // Up to 8 pixels may differ by more than 16. Smaller differences are not counted at all.
        off += std::abs(drawn[i] - reference[i]) > 16;
        lit += drawn[i] > 0;
    }
    EXPECT_LE(off, 8) << "pixels further than 16 from the reference";
    EXPECT_GT(lit, 500);
}

} // namespace
