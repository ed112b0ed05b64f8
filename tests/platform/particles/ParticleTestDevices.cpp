/*
 * Stands in for the files and the graphics device that the particle code uses, so tests can
 * inspect its work without a screen. The recording device logs each successful call and hands out
 * objects that keep a shared count of how many are alive. A draw copies its vertices out of the
 * buffer at once, so later writes to that buffer do not change the log. The picture device builds
 * on this: it lets the base record a draw, then paints the recorded corners in software with the
 * texture and blend factors set last.
 */
#include "tests/platform/particles/ParticleTestDevices.h"

#include "platform/particles/CBitmap.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace particles_test {

// Reads everything asked for or nothing: a request past the end returns -1 and leaves the position
// alone. With 10 bytes and the position at 8, a size of 4 fails and a size of 2 succeeds. The sum
// is done in 64 bits so that a large size cannot wrap round.
int32_t MemoryFileIO::Read(void* buffer, int32_t size)
{
    if (size < 0 || position + static_cast<int64_t>(size) > static_cast<int64_t>(bytes.size()))
        return -1;
    std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(size));
    position += size;
    return size;
}

int32_t MemoryFileIO::Seek(int32_t offset, int32_t origin)
{
    // The forced failure comes before the position changes.
    if (failSeek)
        return -1;
    // Origin 1 counts from the current position, 2 from the end, and other values from the start.
    const int32_t base = origin == 1 ? position : origin == 2 ? static_cast<int32_t>(bytes.size()) : 0;
    position = base + offset;
    return 0;
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string.
std::string ReadSourceFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies the pixels, 4 bytes each with no padding between rows, so the texture does not need the
// source bitmap afterwards. The parameter has been moved from by the time the body runs, which is
// why the body goes through this->counts.
TestTexture::TestTexture(std::shared_ptr<ObjectCounts> counts, const uint8_t* source, uint32_t width, uint32_t height)
    : counts(std::move(counts)), pixels(source, source + size_t{ width } * height * 4), width(width), height(height)
{
    this->counts->textures++;
}

// The memory is vertexCount * stride bytes, multiplied as size_t so that large values do not wrap
// at 32 bits.
TestVertexBuffer::TestVertexBuffer(std::shared_ptr<ObjectCounts> counts, uint32_t vertexCount, uint32_t stride)
    : counts(std::move(counts)), memory(size_t{ vertexCount } * stride), vertexCount(vertexCount), stride(stride)
{
    this->counts->buffers++;
}

namespace {

// Counts itself for as long as it lives, which lets a test see whether the library frees its
// bitmaps. Sharing the counts lets a bitmap outlive its device.
class TestBitmap : public SprayGraphics::CBitmap {
public:
    TestBitmap(std::shared_ptr<ObjectCounts> counts, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t value)
        : CBitmap(pixels, width, height, value), counts(std::move(counts))
    {
        this->counts->bitmaps++;
    }
    ~TestBitmap() override { counts->bitmaps--; }
    std::shared_ptr<ObjectCounts> counts;
};

template <typename T>
T ReadAt(const uint8_t* memory, size_t offset)
{
    T value;
    // Copying the bytes works at any offset, whereas a cast pointer would need the right alignment
    // and type.
    std::memcpy(&value, memory + offset, sizeof value);
    return value;
}

DeviceCall MakeCall(std::string op, int a, int b, const void* object = nullptr)
{
    DeviceCall call;
    call.op = std::move(op);
    call.a = a;
    call.b = b;
    call.object = object;
    return call;
}

} // namespace

int RecordingDevice::SetBlendFactors(int source, int destination)
{
    calls.push_back(MakeCall("blend", source, destination));
    // Kept besides the log because PictureDevice::Blend reads the current factors while it paints.
    blendSource = source;
    blendDestination = destination;
    return 0;
}

int RecordingDevice::CreateVertexBuffer(SprayGraphics::IVertexBuffer** out, uint32_t vertexCount, uint32_t stride, uint32_t)
{
    *out = new TestVertexBuffer(counts, vertexCount, stride);
    // The stride goes into a and the vertex count into count, where tests look for them.
    calls.push_back(MakeCall("buffer", static_cast<int>(stride), 0, *out));
    calls.back().count = vertexCount;
    return 0;
}

int RecordingDevice::CreateTexture(SprayGraphics::ITexture** out, SprayGraphics::CBitmap* bitmap, uint32_t)
{
    // A refusal leaves both the log and the output pointer untouched, so "createTexture" records
    // stand for successes only.
    if (refuseTextures)
        return 1;
    *out = new TestTexture(counts, bitmap->pixels, bitmap->width, bitmap->height);
    calls.push_back(MakeCall("createTexture", 0, 0, *out));
    return 0;
}

int RecordingDevice::CreateBitmap(SprayGraphics::CBitmap** out, const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t value)
{
    *out = new TestBitmap(counts, pixels, width, height, value);
    calls.push_back(MakeCall("bitmap", 0, 0, *out));
    return 0;
}

int RecordingDevice::SetTexture(int stage, SprayGraphics::ITexture* newTexture)
{
    calls.push_back(MakeCall("texture", stage, 0, newTexture));
    // The cast gives null for a null texture or one of another type, and FillTriangle then paints
    // nothing.
    texture = dynamic_cast<TestTexture*>(newTexture);
    return 0;
}

int RecordingDevice::RenderQuads(SprayGraphics::IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount)
{
    DeviceCall call = MakeCall("quads", 0, 0, buffer);
    call.first = firstQuad;
    call.count = quadCount;
    const uint32_t stride = buffer->GetStride();
    const uint8_t* memory = buffer->GetMemory();
    // Four vertices make a quad, so quad 1 starts at vertex 4, which is byte 112 with a stride of
    // 28.
    for (size_t i = size_t{ firstQuad } * 4; i < size_t{ firstQuad + quadCount } * 4; i++) {
        const size_t at = i * stride;
        // Reads x and y at bytes 0 and 4, the colour at 16 and u and v at 20 and 24; bytes 8 to 15
        // are not recorded.
        call.corners.push_back({ ReadAt<float>(memory, at), ReadAt<float>(memory, at + 4), ReadAt<uint32_t>(memory, at + 16),
                                 ReadAt<float>(memory, at + 20), ReadAt<float>(memory, at + 24) });
    }
    calls.push_back(std::move(call));
    return 0;
}

// Returns copies in call order, so a result stays valid after the log is cleared.
std::vector<DeviceCall> RecordingDevice::Calls(const std::string& op) const
{
    std::vector<DeviceCall> found;
    for (const DeviceCall& call : calls)
        if (call.op == op)
            found.push_back(call);
    return found;
}

// Joins the corners of every draw since the log was last cleared, with nothing to mark where one
// batch ends.
std::vector<ReadCorner> RecordingDevice::AllCorners() const
{
    std::vector<ReadCorner> all;
    for (const DeviceCall& call : Calls("quads"))
        all.insert(all.end(), call.corners.begin(), call.corners.end());
    return all;
}

PictureDevice::PictureDevice(int width, int height, uint32_t background)
    : width(width), height(height), pixels(static_cast<size_t>(width * height), background)
{
}

int PictureDevice::RenderQuads(SprayGraphics::IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount)
{
    // The base call must come first: it appends the record whose corners are painted below.
    RecordingDevice::RenderQuads(buffer, firstQuad, quadCount);
    const std::vector<ReadCorner>& corners = calls.back().corners;
    for (size_t q = 0; q + 3 < corners.size(); q += 4) {
        // The two triangles share the diagonal from corner 0 to corner 2. The second begins with
        // corner 3 and so takes its colour from there.
        FillTriangle(corners[q], corners[q + 1], corners[q + 2]);
        FillTriangle(corners[q + 3], corners[q], corners[q + 2]);
    }
    return 0;
}

void PictureDevice::FillTriangle(const ReadCorner& a, const ReadCorner& b, const ReadCorner& c)
{
    // Twice the signed area. The weights below are divided by it, so its sign cancels and either
    // winding is painted; a flat triangle is skipped to avoid dividing by zero.
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (!texture || std::fabs(area) < 1e-6f)
        return;
    // The box is cut to the picture, which keeps Blend's index in range. A triangle wholly outside
    // gives an empty loop.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({ a.x, b.x, c.x }))));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({ a.x, b.x, c.x }))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({ a.y, b.y, c.y }))));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({ a.y, b.y, c.y }))));
    // The whole triangle takes its first corner's colour, as the game's batches do.
    const float quadAlpha = static_cast<float>(a.colour >> 24) / 255.0f;
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            // Samples at the pixel's centre.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // The weights say how near the point is to each corner and add up to 1. At corner a
            // both wb and wc are 0, and a negative weight means the point is outside.
            const float wb = ((px - a.x) * (c.y - a.y) - (c.x - a.x) * (py - a.y)) / area;
            const float wc = ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / area;
            const float wa = 1.0f - wb - wc;
            if (wa < 0 || wb < 0 || wc < 0)
                continue;
            const float u = wa * a.u + wb * b.u + wc * c.u;
            const float v = wa * a.v + wb * b.v + wc * c.v;
            // Picks a single texel without filtering. In a sprite 8 wide, u = 0.5 gives column 4,
            // and u = 1 would give 8, so it is held to 7.
            const auto tx = std::min(texture->width - 1, static_cast<uint32_t>(std::max(0.0f, u * static_cast<float>(texture->width))));
            const auto ty = std::min(texture->height - 1, static_cast<uint32_t>(std::max(0.0f, v * static_cast<float>(texture->height))));
            const uint8_t* texel = &texture->pixels[(size_t{ ty } * texture->width + tx) * 4];
            const float alpha = quadAlpha * static_cast<float>(texel[3]) / 255.0f;
            const float red = static_cast<float>((a.colour >> 16) & 0xFF) * static_cast<float>(texel[0]) / 255.0f;
            const float green = static_cast<float>((a.colour >> 8) & 0xFF) * static_cast<float>(texel[1]) / 255.0f;
            const float blue = static_cast<float>(a.colour & 0xFF) * static_cast<float>(texel[2]) / 255.0f;
            Blend(x, y, red, green, blue, alpha);
        }
    }
}

// Mixes one sample into a pixel. With 100 in the picture, a source of 200 and alpha 0.5, adding
// gives 200 and ordinary blending gives 150. Factor pairs other than 4 and 1 are treated as
// ordinary blending.
void PictureDevice::Blend(int x, int y, float red, float green, float blue, float alpha)
{
    uint32_t& pixel = pixels[static_cast<size_t>(y * width + x)];
    const bool additive = blendSource == 4 && blendDestination == 1;
    const float source[3] = { red, green, blue };
    uint32_t out = 0;
    for (int channel = 0; channel < 3; channel++) {
        const int shift = 16 - channel * 8;
        const float dst = static_cast<float>((pixel >> shift) & 0xFF);
        const float mixed = additive ? dst + source[channel] * alpha : dst * (1.0f - alpha) + source[channel] * alpha;
        // Without the clamp, an additive sum above 255 would spill into the next channel. The top
        // byte is left at 0.
        out |= static_cast<uint32_t>(std::clamp(std::lround(mixed), 0L, 255L)) << shift;
    }
    pixel = out;
}

bool PictureDevice::WritePng(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so it must be set before the writing
    // starts. Both the structs and the file are released on that path.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const uint32_t p = Pixel(x, y);
            // The pixel holds red above green above blue, and the narrowing cast keeps the low
            // byte: FF8040 shifted by 8 is FF80, which is stored as 80.
            row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(p >> 16);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(p >> 8);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(p);
        }
        // Rows go out from the top down, and the one row buffer is refilled for each.
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

} // namespace particles_test
