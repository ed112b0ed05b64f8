#include "engine/image/KImageHandlerPng.h"

#include "engine/image/KImage.h"
#include "engine/image/KImageBytes.h"
#include "engine/system/KLog.h"

#include <png.h>

#include <bit>
#include <cstring>
#include <memory>
#include <new>

// libpng reports errors by jumping back to the call's recovery point, so the
// work below keeps only plain pointers, freed in one place.
namespace {
struct MemoryIo {
    const uint8_t* data = nullptr; // source when decoding
    uint8_t* out = nullptr;        // destination when encoding
    uint64_t size = 0;             // bytes in the source, or the destination's capacity
    uint64_t position = 0;
};

struct Work {
    png_structp png = nullptr;
    png_infop info = nullptr;
    MemoryIo io;
    uint32_t* pixels = nullptr;
    png_bytep rowData = nullptr;
    png_bytepp rows = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    bool done = false;

    void freeBuffers()
    {
        delete[] pixels;
        delete[] rowData;
        delete[] rows;
        pixels = nullptr;
        rowData = nullptr;
        rows = nullptr;
    }
};

// A short read is damaged data, not the end of it.
void readFromMemory(png_structp png, png_bytep out, size_t length)
{
    MemoryIo* io = static_cast<MemoryIo*>(png_get_io_ptr(png));
    if (length > io->size - io->position)
        png_error(png, "read past the end of the data");
    std::memcpy(out, io->data + io->position, length);
    io->position += length;
}

void writeToMemory(png_structp png, png_bytep bytes, size_t length)
{
    MemoryIo* io = static_cast<MemoryIo*>(png_get_io_ptr(png));
    if (length > io->size - io->position)
        png_error(png, "encoded picture larger than its buffer");
    std::memcpy(io->out + io->position, bytes, length);
    io->position += length;
}

void onError(png_structp png, png_const_charp message)
{
    logMessage("PNG: library error: %s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp message)
{
    logMessage("PNG: library warning: %s", message);
}

// Row pointers over one block of height rows (the encoder's bytes).
bool allocateRows(Work& work, uint32_t height, size_t rowBytes)
{
    work.rowData = new (std::nothrow) png_byte[size_t(height) * rowBytes];
    work.rows = new (std::nothrow) png_bytep[height];
    if (!work.rowData || !work.rows)
        return false;
    for (uint32_t y = 0; y < height; y++)
        work.rows[y] = work.rowData + size_t(y) * rowBytes;
    return true;
}

// Row pointers straight into the picture's pixels: libpng decodes each row
// where it belongs, with no second copy of the picture to convert from.
bool rowsIntoPixels(Work& work, uint32_t width, uint32_t height)
{
    work.rows = new (std::nothrow) png_bytep[height];
    if (!work.rows)
        return false;
    for (uint32_t y = 0; y < height; y++)
        work.rows[y] = reinterpret_cast<png_bytep>(work.pixels + size_t(y) * width);
    return true;
}

// Everything after the recovery point: false for pictures we refuse.
[[gnu::noinline]] bool readPicture(Work& work)
{
    png_structp png = work.png;
    png_infop info = work.info;
    png_set_user_limits(png, KImageHandler::kMaxSide, KImageHandler::kMaxSide);
    png_set_read_fn(png, &work.io, readFromMemory);
    // Each IDAT chunk's CRC already guards the compressed bytes; zlib's
    // second checksum, over every inflated row, cost a tenth of the decode.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    int colourType = png_get_color_type(png, info);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (bitDepth < 8)
        png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY) {
        if (bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    // Grey with alpha stays two channels after the steps above: refused.
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        logMessage("PNG: unsupported number of channels (2)");
        return false;
    }
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    // Rows come out as R, G, B, A bytes: on this little-endian target that
    // is the pixel word makePixel builds; an opaque picture gets alpha 255.
    static_assert(std::endian::native == std::endian::little);
    if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    if (png_get_bit_depth(png, info) != 8) {
        logMessage("PNG: unsupported bit depth (%d)", int(png_get_bit_depth(png, info)));
        return false;
    }
    const int channels = png_get_channels(png, info);
    if (channels != 4) {
        logMessage("PNG: unsupported number of channels (%d)", channels);
        return false;
    }
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    work.pixels = KImageHandler::allocatePixels(width, height);
    if (!work.pixels || png_get_rowbytes(png, info) != size_t(width) * 4 || !rowsIntoPixels(work, width, height))
        return false;
    png_read_image(png, work.rows);
    png_read_end(png, nullptr);
    work.width = width;
    work.height = height;
    work.hasAlpha = hasAlpha;
    return true;
}

[[gnu::noinline]] void writePicture(Work& work, const KImage& image)
{
    png_structp png = work.png;
    const uint32_t width = image.getWidth(), height = image.getHeight();
    const bool alpha = image.hasAlpha();
    png_set_write_fn(png, &work.io, writeToMemory, nullptr);
    png_set_IHDR(png, work.info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, work.info);
    png_set_packing(png);
    const size_t channels = alpha ? 4 : 3;
    if (!allocateRows(work, height, size_t(width) * channels))
        png_error(png, "out of memory");
    const uint32_t* pixels = image.getPixels();
    for (uint32_t y = 0; y < height; y++) {
        png_bytep out = work.rows[y];
        for (uint32_t x = 0; x < width; x++) {
            uint32_t pixel = pixels[size_t(y) * width + x];
            for (size_t c = 0; c < channels; c++)
                *out++ = static_cast<png_byte>(pixel >> (8 * c));
        }
    }
    png_write_image(png, work.rows);
    png_write_end(png, nullptr);
}
} // namespace

bool KImageHandlerPng::check(const uint8_t* data, uint32_t size)
{
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool KImageHandlerPng::decode(const uint8_t* data, uint32_t size, KImage& image)
{
    // On the heap: what the jump skips over must not be a local of this frame.
    const std::unique_ptr<Work> work(new (std::nothrow) Work());
    if (!work)
        return false;
    work->io.data = data;
    work->io.size = size;
    work->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!work->png) {
        logMessage("PNG: k_png_create_read_struct failed to initialize for decoding");
        return false;
    }
    work->info = png_create_info_struct(work->png);
    if (!work->info) {
        logMessage("PNG: k_png_create_info_struct failed to initialize for decoding");
        png_destroy_read_struct(&work->png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(work->png)) == 0)
        work->done = readPicture(*work);
    png_destroy_read_struct(&work->png, &work->info, nullptr);
    if (work->done) {
        image.setImage(static_cast<int32_t>(work->width), static_cast<int32_t>(work->height), work->hasAlpha,
                       work->pixels);
        work->pixels = nullptr;
    }
    work->freeBuffers();
    return work->done;
}

bool KImageHandlerPng::encode(uint8_t*& buffer, uint32_t& byteCount, const KImage& image, int32_t)
{
    const int64_t width = image.getWidth(), height = image.getHeight();
    if (!image.getPixels() || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    const std::unique_ptr<Work> work(new (std::nothrow) Work());
    if (!work)
        return false;
    work->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!work->png) {
        logMessage("PNG: k_png_create_write_struct failed to initialize for encoding");
        return false;
    }
    work->info = png_create_info_struct(work->png);
    if (!work->info) {
        logMessage("PNG: k_png_create_info_struct failed to initialize for encoding");
        png_destroy_write_struct(&work->png, nullptr);
        return false;
    }
    work->io.size = uint64_t(width) * height * 6 + 4096;
    work->io.out = new (std::nothrow) uint8_t[work->io.size];
    if (work->io.out && setjmp(png_jmpbuf(work->png)) == 0) {
        writePicture(*work, image);
        work->done = true;
    }
    png_destroy_write_struct(&work->png, &work->info);
    work->freeBuffers();
    if (!work->done) {
        delete[] work->io.out;
        return false;
    }
    buffer = work->io.out;
    byteCount = static_cast<uint32_t>(work->io.position);
    return true;
}
