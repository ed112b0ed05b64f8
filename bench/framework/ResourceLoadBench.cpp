// Loading the game's content: a generated manifest of 300 images, 50 sounds,
// 8 music tracks and 4 bitmap fonts, loaded group by group one resource per
// call as the loading thread does. The peer reads and decodes the same files
// with the engine alone; the ratio of the two is the managers' overhead.
// Each run also reports the resident memory after loading.
#include "bench/support/WorkFolder.h"
#include "engine/files/KResource.h"
#include "engine/image/KImage.h"
#include "engine/sound/KSound.h"
#include "framework/media/FontManager.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MediaHost.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "framework/media/VelaPicture.h"
#include "framework/resources/ResourceManager.h"
#include "tests/support/MediaFileRig.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The two benchmarks and the generator share these counts, so the manifest, the files on disk and
// the expected total of loaded resources change together.
constexpr int kImages = 300;
constexpr int kSounds = 50;
constexpr int kTracks = 8;
constexpr int kFonts = 4;
constexpr int kGroups = 6;

// A picture that decodes as a back end does and uploads nowhere.
class DecodingPicture : public Vela::VelaPicture {
public:
    bool loadPictureFromPtr(const char* name, const unsigned char* data, int size, bool, bool, bool,
                            int loadMode) override
    {
        // A call in this mode does no work, as there is no texture to upload to. Size and pixels
        // stay as an earlier decoding call left them.
        if (loadMode == kUploadDecoded)
            return true;
        KImage image;
        // The format comes from the file name, not from the data. A failed decode returns before
        // the size or pixels are touched.
        if (!image.decodeImage(getImageFormat(name), data, static_cast<uint32_t>(size)))
            return false;
        width = image.getWidth();
        height = image.getHeight();
        // The words are copied because the decoder's image dies on return. A 64x64 picture keeps
        // 4096 words, 16 KiB, for as long as it lives, so this copy weighs in the resident memory
        // reported.
        pixels.assign(image.getPixels(), image.getPixels() + static_cast<size_t>(width) * height);
        return true;
    }
    // The mask is ignored: only the main picture is decoded.
    bool loadPictureWithMaskFromPtr(const char* name, const unsigned char* data, int size, const char*,
                                    const unsigned char*, int, bool trueColor, bool tiling, int loadMode) override
    {
        return loadPictureFromPtr(name, data, size, trueColor, true, tiling, loadMode);
    }
    // Only the size is recorded; the array is not copied, so such a picture adds no pixel memory.
    bool makePictureFromArray(const uint32_t*, int w, int h, bool, bool, bool) override
    {
        width = w;
        height = h;
        return true;
    }
    void setSmoothFiltering(bool) override {}
    void setTextureWrapMode(int) override {}
    bool isRenderTargetLost() override { return false; }
    float getWidth() override { return static_cast<float>(width); }
    float getHeight() override { return static_cast<float>(height); }

    static Vela::VelaPicture* Make() { return new DecodingPicture(); }

private:
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class BenchHost : public Vela::MediaHost {
public:
    Vela::ResourceManager* GetResourceManager() override { return resources.get(); }
    Vela::ImageManager* GetImageManager() override { return images.get(); }
    Vela::FontManager* GetFontManager() override { return fonts.get(); }
    Vela::SoundManager* GetSoundManager() override { return sounds.get(); }
    Vela::MusicManager* GetMusicManager() override { return music.get(); }

    // Members are destroyed in reverse order, so the resource manager goes first, while the
    // managers of the single media kinds still exist. Keep it declared last.
    std::unique_ptr<Vela::MusicManager> music = std::make_unique<Vela::MusicManager>();
    std::unique_ptr<Vela::SoundManager> sounds = std::make_unique<Vela::SoundManager>();
    std::unique_ptr<Vela::ImageManager> images = std::make_unique<Vela::ImageManager>();
    std::unique_ptr<Vela::FontManager> fonts = std::make_unique<Vela::FontManager>();
    std::unique_ptr<Vela::ResourceManager> resources = std::make_unique<Vela::ResourceManager>();
};

// Names are relative to the current folder. The stream is a temporary, closed at the end of its
// statement, so the file is complete on return.
void writeFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

std::string imageName(int i)
{
    return "images/img" + std::to_string(i) + ".png";
}

// The content, generated once into a folder that becomes the current one.
struct Content {
    Content()
    {
        // The process id keeps two runs at the same time out of each other's folder.
        folder = k3bench::WorkFolder() / ("k3_resource_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // This has to come before the first write, since the names used below and in both
        // benchmarks are relative.
        std::filesystem::current_path(folder);
        for (int i = 0; i < kImages; i++) {
            KImage image;
            auto* words = new uint32_t[64 * 64];
            // The product wraps at 32 bits and the shift leaves 24, so the colour never reaches
            // the alpha byte and each pixel is opaque. The image number is mixed in last and makes
            // every picture differ: pixel 0 of image 5 is 0xFF000005.
            for (int p = 0; p < 64 * 64; p++)
                words[p] = 0xFF000000u | static_cast<uint32_t>(p * 2654435761u >> 8 ^ i);
            image.setImage(64, 64, true, words);
            uint8_t* bytes = nullptr;
            uint32_t size = 0;
            image.encodeImage(K_IMAGE_PNG, bytes, size, 100);
            writeFile(imageName(i), std::vector<uint8_t>(bytes, bytes + size));
            delete[] bytes;
        }
        for (int i = 0; i < kSounds; i++)
            writeFile("sounds/s" + std::to_string(i) + ".wav",
                      k3test::makeWav(k3test::makeTone(4410, 2, 44100, 200.0 + i, 8000.0), 2, 44100));
        // Encoded once and written eight times: the tracks have equal bytes under different names,
        // unlike the sounds, whose tone changes with the index.
        const std::vector<uint8_t> track = k3test::encodeVorbis(k3test::makeTone(44100, 2, 44100, 330.0, 8000.0), 2, 44100);
        for (int i = 0; i < kTracks; i++)
            writeFile("music/t" + std::to_string(i) + ".ogg", track);
        // Font i uses image i as its plane. For these four fonts that image is also listed in the
        // same group, ahead of the font.
        for (int i = 0; i < kFonts; i++) {
            std::string text = "<NuvarFont ascent=\"10\" descent=\"3\" height=\"16\"><ImagePlanes><Plane id=\"0\" path=\""
                + imageName(i) + "\"/></ImagePlanes><FontTable>";
            // 95 characters, 32 to 126, written as numeric references because a raw quote,
            // ampersand or less-than sign would break the XML.
            for (int c = 32; c < 127; c++)
                text += "<Char code=\"&#" + std::to_string(c) + ";\" sx1=\"0\" sy1=\"0\" sx2=\"6\" sy2=\"12\" advance=\"7\"/>";
            text += "</FontTable></NuvarFont>";
            writeFile("fonts/f" + std::to_string(i) + ".xml", std::vector<uint8_t>(text.begin(), text.end()));
        }
        std::string manifest = "<ResourceManifest>";
        for (int group = 0; group < kGroups; group++) {
            manifest += "<Resources id=\"G" + std::to_string(group) + "\">";
            // Each kind is dealt out in steps of kGroups: group 0 gets images 0, 6, 12 and so on,
            // 50 per group. Uneven counts favour the first groups: 50 sounds give groups 0 and 1
            // nine each and the others eight.
            for (int i = group; i < kImages; i += kGroups)
                manifest += "<Image path=\"" + imageName(i) + "\" noalpha=\"\"/>";
            for (int i = group; i < kSounds; i += kGroups)
                manifest += "<Sound path=\"sounds/s" + std::to_string(i) + ".wav\"/>";
            for (int i = group; i < kTracks; i += kGroups)
                manifest += "<Music path=\"music/t" + std::to_string(i) + ".ogg\"/>";
            for (int i = group; i < kFonts; i += kGroups)
                manifest += "<Font path=\"fonts/f" + std::to_string(i) + ".xml\"/>";
            manifest += "</Resources>";
        }
        manifest += "</ResourceManifest>";
        writeFile("res/xml/resources.xml", std::vector<uint8_t>(manifest.begin(), manifest.end()));
    }
    ~Content()
    {
        // Step out first, so that the process is not left with a removed folder as its current
        // one.
        std::filesystem::current_path(k3bench::WorkFolder());
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

Content& content()
{
    // Built on the first call and removed at process exit, so either benchmark can run alone or
    // first.
    static Content generated;
    return generated;
}

double residentMiB()
{
    // The second field is the resident size, in pages: 25600 pages of 4096 bytes are 100 MiB. If
    // the file cannot be read the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void LoadAllGroups(benchmark::State& state)
{
    // Called ahead of the timed loop, so generating the files is not measured.
    content();
    Vela::VelaPicture::SetFactory(&DecodingPicture::Make);
    double resident = 0;
    for (auto _ : state) {
        // A new host for each iteration, so no manager carries loaded content over from the last
        // one. Building and destroying it is part of the measured time.
        BenchHost host;
        Vela::SetMediaHost(&host);
        host.resources->ParseResourcesFile(L"res/xml/resources.xml");
        int loaded = 0;
        for (int group = 0; group < kGroups; group++) {
            host.resources->StartLoadResources(L"G" + std::to_wstring(group));
            while (host.resources->LoadNextResource())
                loaded++;
        }
        // 300 + 50 + 8 + 4 = 362. SkipWithError does not leave the loop body, so the host is still
        // unregistered below.
        if (loaded != kImages + kSounds + kTracks + kFonts)
            state.SkipWithError("not everything loaded");
        // Read while the host still holds everything. The figure covers the whole process, and the
        // last iteration's value is the one reported.
        resident = residentMiB();
        // Unregistered before the host goes out of scope, so that the global pointer does not
        // outlive it.
        Vela::SetMediaHost(nullptr);
    }
    state.counters["resident_MiB"] = resident;
    Vela::VelaPicture::SetFactory(nullptr);
}
BENCHMARK(LoadAllGroups)->Unit(benchmark::kMillisecond);

// The peer: the same files read and decoded by the engine alone.
void DecodeFilesDirectly(benchmark::State& state)
{
    // The font files and the manifest are not read in this benchmark, so their parsing counts
    // towards the managers' overhead.
    content();
    for (auto _ : state) {
        for (int i = 0; i < kImages; i++) {
            uint8_t* bytes = nullptr;
            uint32_t size = 0;
            loadResourceFile(imageName(i).c_str(), bytes, size);
            KImage image;
            image.decodeImage(K_IMAGE_PNG, bytes, size);
            delete[] bytes;
        }
        // Sounds and tracks stay alive until the iteration ends, while each image is dropped as
        // soon as it is decoded.
        std::vector<std::unique_ptr<KSound>> sounds;
        for (int i = 0; i < kSounds; i++) {
            sounds.push_back(std::make_unique<KSound>());
            sounds.back()->loadSample(("sounds/s" + std::to_string(i) + ".wav").c_str(), 100, false, 2);
        }
        for (int i = 0; i < kTracks; i++) {
            sounds.push_back(std::make_unique<KSound>());
            sounds.back()->loadStream(("music/t" + std::to_string(i) + ".ogg").c_str());
        }
    }
}
BENCHMARK(DecodeFilesDirectly)->Unit(benchmark::kMillisecond);

} // namespace
