#include "ImageRig.h"

#include "engine/image/KImageHandler.h"
#include "tests/support/FuzzSeeds.h"

#include "engine/system/KLog.h"
#include "tests/support/TempDir.h"

#include <png.h>

#include <cstring>
#include <map>
#include <stdexcept>

namespace k3test {

Picture pictureOf(const KImage& image)
{
    Picture picture { image.getWidth(), image.getHeight(), image.hasAlpha(), {} };
    if (image.getPixels())
        picture.pixels.assign(image.getPixels(), image.getPixels() + size_t(picture.width) * picture.height);
    return picture;
}

void PrintTo(const Picture& picture, std::ostream* out)
{
    *out << picture.width << " x " << picture.height << (picture.alpha ? " with alpha" : "") << std::hex;
    for (size_t i = 0; i < picture.pixels.size() && i < 16; i++)
        *out << " " << picture.pixels[i];
    *out << std::dec;
}

void setPicture(KImage& image, const Picture& picture)
{
    uint32_t* pixels = new uint32_t[picture.pixels.size()];
    std::copy(picture.pixels.begin(), picture.pixels.end(), pixels);
    image.freePixels();
    image.setImage(picture.width, picture.height, picture.alpha, pixels);
}

Picture gradient(int32_t width, int32_t height, bool alpha)
{
    Picture picture { width, height, alpha, {} };
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++)
            picture.pixels.push_back(rgba((x * 37 + 5) & 0xFF, (y * 53 + 11) & 0xFF, (x * 11 + y * 7) & 0xFF,
                                          alpha ? (x * 19 + y * 29 + 3) & 0xFF : 255));
    return picture;
}

Picture decode(int32_t format, const Bytes& data, bool* ok)
{
    if (const KImageHandler::Format* row = KImageHandler::findFormat(format))
        saveFuzzSeed(row->extension + 1, data);
    KImage image;
    bool decoded = image.decodeImage(format, data.data(), static_cast<uint32_t>(data.size()));
    if (ok)
        *ok = decoded;
    return decoded ? pictureOf(image) : Picture {};
}

Bytes encode(int32_t format, const Picture& picture, int32_t quality)
{
    KImage image;
    setPicture(image, picture);
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    if (!image.encodeImage(format, buffer, size, quality))
        return {};
    Bytes bytes(buffer, buffer + size);
    delete[] buffer;
    return bytes;
}

void put16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(Bytes& out, uint32_t value)
{
    put16(out, value);
    put16(out, value >> 16);
}

namespace {
// Collects codes into bytes, least significant bit first.
struct BitWriter {
    Bytes bytes;
    uint32_t accumulator = 0, count = 0;
    void write(uint32_t code, uint32_t size)
    {
        accumulator |= code << count;
        count += size;
        while (count >= 8) {
            bytes.push_back(static_cast<uint8_t>(accumulator));
            accumulator >>= 8;
            count -= 8;
        }
    }
    Bytes finish()
    {
        if (count)
            bytes.push_back(static_cast<uint8_t>(accumulator));
        return bytes;
    }
};

Bytes subBlocks(const Bytes& data)
{
    Bytes out;
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t length = std::min<size_t>(255, data.size() - at);
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), data.begin() + at, data.begin() + at + length);
    }
    out.push_back(0);
    return out;
}

// A plain GIF LZW encoder. The decoder adds each entry one code later than
// the encoder, so the code size follows the decoder's count of entries.
Bytes lzw(const std::vector<uint8_t>& indices, uint32_t minimumCodeSize, bool clearWhenFull)
{
    const uint32_t clear = 1u << minimumCodeSize, end = clear + 1;
    std::map<std::pair<uint32_t, uint8_t>, uint32_t> table;
    uint32_t size = minimumCodeSize + 1, next = clear + 2, emitted = 0;
    BitWriter bits;
    auto emit = [&](uint32_t code) {
        bits.write(code, size);
        emitted++;
        uint32_t decoderNext = clear + 2 + (emitted > 1 ? emitted - 1 : 0);
        if (decoderNext > 4096)
            decoderNext = 4096;
        if (decoderNext == (1u << size) && size < 12)
            size++;
    };
    auto reset = [&]() {
        bits.write(clear, size);
        table.clear();
        size = minimumCodeSize + 1;
        next = clear + 2;
        emitted = 0;
    };
    reset();
    if (indices.empty()) {
        bits.write(end, size);
        return bits.finish();
    }
    uint32_t current = indices[0];
    for (size_t i = 1; i < indices.size(); i++) {
        auto found = table.find({ current, indices[i] });
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        emit(current);
        if (next < 4096)
            table[{ current, indices[i] }] = next++;
        else if (clearWhenFull)
            reset();
        current = indices[i];
    }
    emit(current);
    bits.write(end, size);
    return bits.finish();
}
} // namespace

Bytes makeGif(const GifLayout& layout)
{
    uint32_t tableBits = 0;
    while ((2u << tableBits) < layout.palette.size())
        tableBits++;
    uint32_t entries = 2u << tableBits;
    uint32_t minimumCodeSize = std::max<uint32_t>(2, tableBits + 1);
    Bytes out = { 'G', 'I', 'F', '8', '9', 'a' };
    put16(out, layout.screenWidth);
    put16(out, layout.screenHeight);
    auto table = [&](Bytes& into) {
        for (uint32_t i = 0; i < entries; i++) {
            uint32_t colour = i < layout.palette.size() ? layout.palette[i] : 0;
            into.push_back(colour & 0xFF);
            into.push_back(colour >> 8 & 0xFF);
            into.push_back(colour >> 16 & 0xFF);
        }
    };
    out.push_back(static_cast<uint8_t>((layout.localTable ? 0 : 0x80) | tableBits));
    out.push_back(layout.background);
    out.push_back(0);
    if (!layout.localTable)
        table(out);
    // A graphic control extension first, as most files have one.
    out.insert(out.end(), { 0x21, 0xF9, 4, 0, 0, 0, 0, 0 });
    out.push_back(0x2C);
    put16(out, layout.left);
    put16(out, layout.top);
    put16(out, layout.width);
    put16(out, layout.height);
    out.push_back(static_cast<uint8_t>((layout.localTable ? 0x80 | tableBits : 0) | (layout.interlaced ? 0x40 : 0)));
    if (layout.localTable)
        table(out);
    out.push_back(static_cast<uint8_t>(minimumCodeSize));
    std::vector<uint8_t> stored;
    if (layout.interlaced) {
        const int starts[4] = { 0, 4, 2, 1 }, steps[4] = { 8, 8, 4, 2 };
        for (int pass = 0; pass < 4; pass++)
            for (int y = starts[pass]; y < layout.height; y += steps[pass])
                stored.insert(stored.end(), layout.indices.begin() + y * layout.width,
                              layout.indices.begin() + (y + 1) * layout.width);
    } else {
        stored = layout.indices;
    }
    Bytes blocks = subBlocks(lzw(stored, minimumCodeSize, layout.clearWhenFull));
    out.insert(out.end(), blocks.begin(), blocks.end());
    out.push_back(0x3B);
    return out;
}

Bytes packCodes(const std::vector<std::pair<uint32_t, uint32_t>>& codesAndSizes)
{
    BitWriter bits;
    for (auto [code, size] : codesAndSizes)
        bits.write(code, size);
    return subBlocks(bits.finish());
}

namespace {
void appendToBytes(png_structp png, png_bytep data, size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
} // namespace

Bytes makePng(const PngLayout& layout)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("libpng could not write the fixture");
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (uint32_t colour : layout.palette)
        palette.push_back({ static_cast<png_byte>(colour), static_cast<png_byte>(colour >> 8),
                            static_cast<png_byte>(colour >> 16) });
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!layout.transparency.empty())
        png_set_tRNS(png, info, layout.transparency.data(), static_cast<int>(layout.transparency.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const Bytes& row : layout.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

LogCapture::LogCapture()
{
    openLogFile(folder.file("log.txt").c_str(), "test", "1", false);
}

LogCapture::~LogCapture()
{
    closeLogFile();
}

bool LogCapture::contains(const std::string& text) const
{
    return readTextFile(folder.file("log.txt")).find(text) != std::string::npos;
}

} // namespace k3test
