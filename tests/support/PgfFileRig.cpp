/*
 * Makes PGF files in memory through libpgf. One function fills the header, imports the caller's
 * rows and writes the image to a buffer; the other describes RGB(A) words as such rows and passes
 * them on.
 */
#include "tests/support/PgfFileRig.h"

#include <PGFimage.h>

namespace k3test {

std::vector<uint8_t> writePgf(const PgfLayout& layout, const uint8_t* rows, int pitch, int rowBits,
                              int* channelMap, const std::function<void(CPGFImage&)>& prepare)
{
    CPGFImage pgf;
    PGFHeader header;
    header.width = layout.width;
    header.height = layout.height;
    header.nLevels = 0;
    header.quality = 0;
    header.bpp = layout.bitsPerPixel;
    header.channels = layout.channels;
    header.mode = layout.mode;
    header.usedBitsPerChannel = layout.usedBits;
    pgf.SetHeader(header);
    if (prepare)
        prepare(pgf);
    // libpgf reads the rows through a pointer to writable bytes but leaves them as they are.
    pgf.ImportBitmap(pitch, const_cast<uint8_t*>(rows), static_cast<BYTE>(rowBits), channelMap);
    // The buffer is sized before the length is known: four times the row bytes plus 65536. The
    // stream's position after writing then cuts it to the real length.
    std::vector<uint8_t> out(size_t(pitch) * layout.height * 4 + 65536);
    CPGFMemoryStream stream(out.data(), out.size());
    pgf.Write(&stream);
    out.resize(stream.GetPos());
    return out;
}

std::vector<uint8_t> libpgfFile(int32_t width, int32_t height, std::vector<uint32_t> words, bool alpha)
{
    const PgfLayout layout { width, height, uint8_t(alpha ? ImageModeRGBA : ImageModeRGBColor), uint8_t(alpha ? 32 : 24),
                             uint8_t(alpha ? 4 : 3), 0 };
    // libpgf orders colours blue, green, red, so its channel 0 is taken from byte 2 of each word.
    int channelMap[4] = { 2, 1, 0, 3 };
    return writePgf(layout, reinterpret_cast<const uint8_t*>(words.data()), 4 * width, 32, channelMap);
}

} // namespace k3test
