/*
 * Checks how BitMatrix turns an image's alpha into a coarse grid of cells, 4 pixels a side, and
 * answers hit tests from it. The fixture writes small PNG files with chosen pixels and loads them
 * through VelaImage, so each test covers decoding as well as building. The tests then look at the
 * grid size, the set cells, the bounds and the hits, including when one mask is built again from
 * another image.
 */
#include "framework/media/VelaImage.h"
#include "tests/support/MediaRig.h"
#include "toolkit/drawn/BitMatrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vela::VelaImage;

// A transparent picture with the given (x, y, alpha) pixels, written as a
// PNG file and loaded as the game loads its over-images.
struct Pixel {
    int x;
    int y;
    uint32_t alpha;
};

class BitMatrixTest : public ::testing::Test {
protected:
    // Pixels not listed stay transparent white, so only the listed ones can set a cell. The
    // counter gives each picture a new file name within a test.
    std::unique_ptr<VelaImage> LoadPng(int width, int height, const std::vector<Pixel>& pixels)
    {
        std::vector<uint32_t> words(static_cast<size_t>(width * height), 0x00FFFFFFu);
        for (const Pixel& p : pixels)
            words[static_cast<size_t>(p.y * width + p.x)] = (p.alpha << 24) | 0x336699u;
        const std::string name = "mask" + std::to_string(++files) + ".png";
        content.writeImage(name, width, height, words);
        auto image = std::make_unique<VelaImage>();
        EXPECT_TRUE(image->LoadFromFile(name, false, false, true));
        return image;
    }

    k3test::ContentFolder content;
    k3test::TestHost host;
    int files = 0;
};

TEST_F(BitMatrixTest, OnePixelSetsOneCellAndItsBounds)
{
    // Pixel (5, 1) lies in cell column 5 / 4 = 1 and row 1 / 4 = 0; IsCellSet takes the row first.
    // The bounds are inclusive pixels of that whole cell, 4 to 7 across and 0 to 3 down.
    auto image = LoadPng(8, 8, { { 5, 1, 0xFF } });
    BitMatrix mask;
    mask.Build(image.get());
    EXPECT_EQ(mask.GetCellsAcross(), 2);
    EXPECT_EQ(mask.GetCellsDown(), 2);
    EXPECT_TRUE(mask.IsCellSet(0, 1));
    EXPECT_FALSE(mask.IsCellSet(0, 0));
    EXPECT_FALSE(mask.IsCellSet(1, 0));
    EXPECT_FALSE(mask.IsCellSet(1, 1));
    EXPECT_EQ(mask.GetLeft(), 4);
    EXPECT_EQ(mask.GetTop(), 0);
    EXPECT_EQ(mask.GetRight(), 7);
    EXPECT_EQ(mask.GetBottom(), 3);
    EXPECT_TRUE(mask.HitTest(3, 0)) << "tested at (5, 2)";
    EXPECT_FALSE(mask.HitTest(1, 0)) << "tested at (3, 2), left of the bounds";
    EXPECT_FALSE(mask.HitTest(5, 4)) << "tested at (7, 6), below the bounds";
    EXPECT_TRUE(image->GetPurgeBits()) << "the image may drop its pixel copy";
}

TEST_F(BitMatrixTest, CellsAreSetFromAlpha0x40)
{
    struct Case {
        int width;
        std::vector<Pixel> pixels;
        int cellsAcross;
        bool secondCellSet;
    };
    // Alpha 0x3F and 0x40 sit on either side of the threshold. A width of 5 still gives two cells,
    // as the count rounds up.
    const Case cases[] = {
        { 8, { { 6, 2, 0x3F } }, 2, false },
        { 8, { { 6, 2, 0x40 } }, 2, true },
        { 5, { { 4, 3, 0x40 } }, 2, true }, // the second cell is one pixel wide
        { 5, { { 4, 3, 0x3F }, { 0, 0, 0x3F } }, 2, false },
    };
    for (const Case& c : cases) {
        auto image = LoadPng(c.width, 4, c.pixels);
        BitMatrix mask;
        mask.Build(image.get());
        EXPECT_EQ(mask.GetCellsAcross(), c.cellsAcross) << "width " << c.width;
        EXPECT_EQ(mask.IsCellSet(0, 1), c.secondCellSet) << "width " << c.width << ", alpha " << c.pixels[0].alpha;
    }
}

TEST_F(BitMatrixTest, TransparentOrPixellessImagesHitNothing)
{
    auto clear = LoadPng(8, 8, {});
    BitMatrix mask;
    mask.Build(clear.get());
    EXPECT_EQ(mask.GetLeft(), BitMatrix::kNoLeft);
    EXPECT_EQ(mask.GetRight(), 3);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_FALSE(mask.HitTest(x, y)) << x << "," << y;

    // A mask built again from an image without pixels forgets the old
    // bounds instead of testing the new, empty mask with them.
    auto opaque = LoadPng(16, 16, { { 0, 0, 0xFF }, { 15, 15, 0xFF } });
    mask.Build(opaque.get());
    // HitTest looks 2 pixels right and down, so (13, 13) reads (15, 15), in the cell set by the
    // corner pixel.
    EXPECT_TRUE(mask.HitTest(13, 13));
    VelaImage empty;
    mask.Build(&empty);
    EXPECT_EQ(mask.GetLeft(), BitMatrix::kNoLeft);
    EXPECT_EQ(mask.GetBottom(), 0);
    EXPECT_FALSE(mask.HitTest(13, 13));
    EXPECT_FALSE(mask.HitTest(0, 0));

    mask.Build(opaque.get());
    mask.Build(nullptr);
    EXPECT_TRUE(mask.HitTest(0, 0)) << "a null image changes nothing";
}

} // namespace
