#include "tests/support/PgfFileRig.h"

#include <PGFimage.h>

namespace k3test {

std::vector<uint8_t> libpgfFile(int32_t width, int32_t height, std::vector<uint32_t> words, bool alpha)
{
    CPGFImage pgf;
    PGFHeader header;
    header.width = width;
    header.height = height;
    header.nLevels = 0;
    header.quality = 0;
    header.bpp = alpha ? 32 : 24;
    header.channels = alpha ? 4 : 3;
    header.mode = alpha ? ImageModeRGBA : ImageModeRGBColor;
    pgf.SetHeader(header);
    int channelMap[4] = { 2, 1, 0, 3 };
    pgf.ImportBitmap(4 * width, reinterpret_cast<UINT8*>(words.data()), 32, channelMap);
    std::vector<uint8_t> out(size_t(width) * height * 8 + 65536);
    CPGFMemoryStream stream(out.data(), out.size());
    pgf.Write(&stream);
    out.resize(stream.GetPos());
    return out;
}

} // namespace k3test
