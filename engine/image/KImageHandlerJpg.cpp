/*
 * Decodes JPEG data to 32-bit pixels and encodes pixels to JPEG through libjpeg, with both ends in
 * memory. Each direction keeps its library object, error manager and raw buffers in one
 * heap-allocated work struct, because a library error leaves by longjmp and runs no cleanup on its
 * way. decode and encode set the recovery point, run readPicture or writePicture, then destroy the
 * library object and free the buffers on success and failure alike. The done flag tells the two
 * outcomes apart.
 */
#include "engine/image/KImageHandlerJpg.h"

#include "engine/image/KImage.h"
#include "engine/image/KImageBytes.h"
#include "engine/system/KLog.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

// libjpeg reports errors through error_exit, which jumps back to the call's
// recovery point; the work below keeps only plain pointers, freed in one place.
namespace {
struct ErrorManager {
    // Must stay the first member: the library knows just this part, and jumpToRecovery casts its
    // address back to the whole struct.
    jpeg_error_mgr library;
    jmp_buf recovery;
    const char* prefix;
};

// Never returns to the library. The message is logged before the jump, which makes setjmp return a
// second time, with 1.
void jumpToRecovery(j_common_ptr info)
{
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    logMessage("%s%s", errors->prefix, message);
    longjmp(errors->recovery, 1);
}

// The library's source manager comes first for the same cast as in ErrorManager. The data is
// borrowed and must outlive the decompression.
struct MemorySource {
    jpeg_source_mgr library;
    const JOCTET* data;
    size_t size;
};

// Called by the library when it starts on the header. The whole file is offered as one buffer, so
// a refill is needed only once it is used up.
void initSource(j_decompress_ptr info)
{
    MemorySource* source = reinterpret_cast<MemorySource*>(info->src);
    source->library.next_input_byte = source->data;
    source->library.bytes_in_buffer = source->size;
}

// Only a truncated file gets here: supply an end-of-image marker so the
// picture decodes with what the data held.
boolean fillInputBuffer(j_decompress_ptr info)
{
    // Static because the library goes on reading these bytes after the function has returned.
    static const JOCTET kEndOfImage[2] = { 0xFF, JPEG_EOI };
    std::fprintf(stderr, "jmem_src: fill_input_buffer: should not be called.\n");
    WARNMS(info, JWRN_JPEG_EOF);
    info->src->next_input_byte = kEndOfImage;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    // A skip may reach past the end of the data. With 4 bytes left and a count of 10, the count
    // falls to 6, then by 2 for each refill, until the rest fits in the buffer.
    while (static_cast<size_t>(count) > source->bytes_in_buffer) {
        count -= static_cast<long>(source->bytes_in_buffer);
        source->bytes_in_buffer = 0;
        fillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= count;
}

void termSource(j_decompress_ptr) {}

struct MemoryDestination {
    jpeg_destination_mgr library;
    JOCTET* buffer;
    size_t capacity;
};

// Called from jpeg_start_compress. From here on free_in_buffer counts down, and encode derives the
// written size from it.
void initDestination(j_compress_ptr info)
{
    MemoryDestination* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    if (!destination->buffer) {
        std::fprintf(stderr, "jmem_dest: init_destination: buffer not allocated\n");
        ERREXIT(info, JERR_BUFFER_SIZE);
    }
    destination->library.next_output_byte = destination->buffer;
    destination->library.free_in_buffer = destination->capacity;
}

// The caller's buffer cannot grow, so running out of room is an error that jumps out and makes
// encode fail.
boolean emptyOutputBuffer(j_compress_ptr info)
{
    std::fprintf(stderr, "jmem_dest: empty_output_buffer: buffer should not ever be full\n");
    ERREXIT(info, JERR_BUFFER_SIZE);
    return FALSE;
}

// Nothing to flush: the library writes straight into the caller's buffer.
void termDestination(j_compress_ptr) {}

// Makes the decompressor read from memory.
void jpeg_memory_src(j_decompress_ptr info, const JOCTET* data, size_t size)
{
    // Taken from the permanent pool, so it lasts until the library object is destroyed and is
    // freed with it. A second call on the same object reuses it.
    if (!info->src)
        info->src = static_cast<jpeg_source_mgr*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(MemorySource)));
    MemorySource* source = reinterpret_cast<MemorySource*>(info->src);
    source->library.init_source = initSource;
    source->library.fill_input_buffer = fillInputBuffer;
    source->library.skip_input_data = skipInputData;
    source->library.resync_to_restart = jpeg_resync_to_restart;
    source->library.term_source = termSource;
    source->library.next_input_byte = nullptr;
    source->library.bytes_in_buffer = 0;
    source->data = data;
    source->size = size;
}

// Makes the compressor write into a caller's buffer of the given capacity.
void jpeg_memory_dest(j_compress_ptr info, JOCTET* buffer, size_t capacity)
{
    if (!buffer) {
        std::fprintf(stderr, "jpeg_memory_dest: memory buffer needs to be allocated\n");
        ERREXIT(info, JERR_BUFFER_SIZE);
    }
    if (!info->dest)
        info->dest = static_cast<jpeg_destination_mgr*>((*info->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(MemoryDestination)));
    MemoryDestination* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    destination->library.init_destination = initDestination;
    destination->library.empty_output_buffer = emptyOutputBuffer;
    destination->library.term_destination = termDestination;
    destination->buffer = buffer;
    destination->capacity = capacity;
}

struct DecodeWork {
    jpeg_decompress_struct info;
    ErrorManager errors;
    JSAMPLE* row = nullptr;
    uint32_t* pixels = nullptr;
    bool done = false;
};

// Does the work that may jump away. Kept out of line so that its locals do not become part of
// decode's frame, where setjmp was called. Whatever it allocates is stored in work for decode to
// free.
[[gnu::noinline]] bool readPicture(DecodeWork& work, const uint8_t* data, uint32_t size)
{
    jpeg_decompress_struct& info = work.info;
    jpeg_create_decompress(&info);
    // info.mem exists only after the create call above.
    info.mem->max_memory_to_use = 8388608;
    jpeg_memory_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    // Checked on the header alone, before jpeg_start_decompress allocates working memory for these
    // sides.
    if (info.image_width > KImageHandler::kMaxSide || info.image_height > KImageHandler::kMaxSide)
        return false;
    jpeg_start_decompress(&info);
    // Valid only after jpeg_start_decompress: 1 for grey, 3 for colour. Four-component pictures
    // are refused.
    const int components = info.output_components;
    if (components != 1 && components != 3) {
        logMessage("Jpeg: unsupported number of color components (%d)", components);
        return false;
    }
    const uint32_t width = info.output_width, height = info.output_height;
    work.row = new (std::nothrow) JSAMPLE[size_t(width) * components];
    work.pixels = KImageHandler::allocatePixels(width, height);
    if (!work.row || !work.pixels)
        return false;
    while (info.output_scanline < height) {
        uint32_t y = info.output_scanline;
        JSAMPROW rows[1] = { work.row };
        // The call advances output_scanline, which drives the loop; a call that delivers no row
        // ends the decoding instead of repeating forever.
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            return false;
        uint32_t* out = work.pixels + size_t(y) * width;
        for (uint32_t x = 0; x < width; x++) {
            const JSAMPLE* in = work.row + size_t(x) * components;
            out[x] = components == 1 ? makePixel(in[0], in[0], in[0]) : makePixel(in[0], in[1], in[2]);
        }
    }
    // An error raised here still discards the picture, as done is set only after this function has
    // returned.
    jpeg_finish_decompress(&info);
    return true;
}

struct EncodeWork {
    jpeg_compress_struct info;
    ErrorManager errors;
    JSAMPLE* row = nullptr;
    JOCTET* out = nullptr;
    size_t capacity = 0;
    size_t written = 0;
    bool done = false;
};

// Has no result: returning at all means success, since errors jump back to encode. The library
// object must have been created already.
[[gnu::noinline]] void writePicture(EncodeWork& work, const KImage& image, int32_t quality)
{
    jpeg_compress_struct& info = work.info;
    const uint32_t width = image.getWidth(), height = image.getHeight();
    jpeg_memory_dest(&info, work.out, work.capacity);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also reset the
    // quantisation tables, so the quality has to come after them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const uint32_t* pixels = image.getPixels();
    while (info.next_scanline < height) {
        const uint32_t* in = pixels + size_t(info.next_scanline) * width;
        for (uint32_t x = 0; x < width; x++) {
            // Red is the lowest byte of a pixel: 0x00332211 gives 0x11, 0x22, 0x33. The top byte
            // is dropped, so alpha is lost.
            work.row[3 * x] = static_cast<JSAMPLE>(in[x]);
            work.row[3 * x + 1] = static_cast<JSAMPLE>(in[x] >> 8);
            work.row[3 * x + 2] = static_cast<JSAMPLE>(in[x] >> 16);
        }
        JSAMPROW rows[1] = { work.row };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
}
} // namespace

bool KImageHandlerJpg::check(const uint8_t* data, uint32_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool KImageHandlerJpg::decode(const uint8_t* data, uint32_t size, KImage& image)
{
    // On the heap: what the jump skips over must not be a local of this frame.
    const std::unique_ptr<DecodeWork> work(new (std::nothrow) DecodeWork());
    if (!work)
        return false;
    work->info.err = jpeg_std_error(&work->errors.library);
    // Must follow jpeg_std_error, which installs a default handler that ends the program. Both
    // must precede the create call, which can already report errors.
    work->errors.library.error_exit = jumpToRecovery;
    work->errors.prefix = "JPEG DECODE FAILED: ";
    if (setjmp(work->errors.recovery) == 0)
        work->done = readPicture(*work, data, size);
    // Reached after a jump too. It frees the library's own memory but not row and pixels, which
    // are released separately.
    jpeg_destroy_decompress(&work->info);
    delete[] work->row;
    if (!work->done) {
        delete[] work->pixels;
        return false;
    }
    // The output sides are still readable, as destroying the library object leaves these fields of
    // the struct in place. The pixels now go to the image.
    image.setImage(static_cast<int32_t>(work->info.output_width), static_cast<int32_t>(work->info.output_height),
                   false, work->pixels);
    return true;
}

bool KImageHandlerJpg::encode(uint8_t*& buffer, uint32_t& byteCount, const KImage& image, int32_t quality)
{
    // The library decides which sizes it can write.
    const int64_t width = image.getWidth(), height = image.getHeight();
    // Reserves six bytes per pixel plus 4096, so 100x100 gives 64096 bytes, and refuses pictures
    // whose buffer would pass INT32_MAX.
    if (!image.getPixels() || width < 1 || height < 1 || width * height * 6 + 4096 > INT32_MAX)
        return false;
    const std::unique_ptr<EncodeWork> work(new (std::nothrow) EncodeWork());
    if (!work)
        return false;
    work->info.err = jpeg_std_error(&work->errors.library);
    work->errors.library.error_exit = jumpToRecovery;
    work->errors.prefix = "JPEG: encoding failed: ";
    work->capacity = size_t(width) * height * 6 + 4096;
    work->out = new (std::nothrow) JOCTET[work->capacity];
    work->row = new (std::nothrow) JSAMPLE[size_t(width) * 3];
    // If either allocation failed, no library object is created, done stays false and the other
    // buffer is freed below.
    if (work->out && work->row) {
        if (setjmp(work->errors.recovery) == 0) {
            jpeg_create_compress(&work->info);
            writePicture(*work, image, quality);
            work->done = true;
            // Must be read before the destroy call below, which frees the destination manager that
            // info.dest points to.
            work->written = work->capacity - work->info.dest->free_in_buffer;
        }
        jpeg_destroy_compress(&work->info);
    }
    delete[] work->row;
    if (!work->done) {
        delete[] work->out;
        return false;
    }
    // The caller receives the full-capacity array from new[], of which the first byteCount bytes
    // are the file.
    buffer = work->out;
    byteCount = static_cast<uint32_t>(work->written);
    return true;
}
