#include "ImageFixtures.h"

#include "engine/image/KImage.h"

#include <gtest/gtest.h>

#include <PGFimage.h>

namespace {

using namespace k3test;

// A lossless PGF written by libpgf itself from RGB(A) words.
Bytes libpgfFile(const Picture& picture, bool alpha)
{
    CPGFImage pgf;
    PGFHeader header;
    header.width = picture.width;
    header.height = picture.height;
    header.nLevels = 0;
    header.quality = 0;
    header.bpp = alpha ? 32 : 24;
    header.channels = alpha ? 4 : 3;
    header.mode = alpha ? ImageModeRGBA : ImageModeRGBColor;
    pgf.SetHeader(header);
    Pixels words = picture.pixels;
    int channelMap[4] = { 2, 1, 0, 3 };
    pgf.ImportBitmap(4 * picture.width, reinterpret_cast<UINT8*>(words.data()), 32, channelMap);
    Bytes out(size_t(picture.width) * picture.height * 8 + 65536);
    CPGFMemoryStream stream(out.data(), out.size());
    pgf.Write(&stream);
    out.resize(stream.GetPos());
    return out;
}

TEST(KImageHandlerPgf, DecodesWhatLibpgfWrote)
{
    for (bool alpha : { false, true }) {
        Picture picture = gradient(23, 17, alpha);
        bool ok = false;
        EXPECT_EQ(decode(K_IMAGE_PGF, libpgfFile(picture, alpha), &ok), picture) << alpha;
        EXPECT_TRUE(ok);
    }
}

TEST(KImageHandlerPgf, DamagedFilesAndEncodingFail)
{
    Bytes good = libpgfFile(gradient(8, 8, false), false);
    for (Bytes file : { Bytes { 'P', 'G', 'F' }, Bytes(good.begin(), good.begin() + good.size() / 2), Bytes(40, 0x55) }) {
        LogCapture log;
        bool ok = true;
        decode(K_IMAGE_PGF, file, &ok);
        EXPECT_FALSE(ok);
    }
    LogCapture log;
    EXPECT_TRUE(encode(K_IMAGE_PGF, gradient(2, 2, false)).empty());
    EXPECT_TRUE(log.contains("PGF: encoding isn't supported yet"));
}

} // namespace
