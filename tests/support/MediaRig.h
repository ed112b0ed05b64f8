#pragma once

// Shared by the media and resource test programs: a picture that decodes
// like a render back end and records which thread uploads, a text face that
// measures with fixed advances, and a host that owns real managers.

#include "engine/image/KImage.h"
#include "framework/media/FontManager.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MediaHost.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "framework/media/VelaFontFace.h"
#include "framework/media/VelaPicture.h"
#include "framework/properties/VelaProperties.h"
#include "framework/resources/ResourceManager.h"
#include "tests/support/ResourceManifest.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace k3test {

// The thread that runs the tests' main: the one that owns the device.
inline const std::thread::id& mainThread()
{
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}

// Counts of what every FakePicture did; reset by the tests that read them.
struct PictureLog {
    std::atomic<int> decodes { 0 };
    std::atomic<int> uploads { 0 };
    std::atomic<int> uploadsOffMainThread { 0 };
    void reset() { decodes = uploads = uploadsOffMainThread = 0; }
};

inline PictureLog& pictureLog()
{
    static PictureLog log;
    return log;
}

// A picture as a back end makes it: decodes in modes 0 and 1 (any thread),
// uploads in modes 0 and 2 and from arrays, and notes every upload that
// does not happen on the main thread. The uploaded pixels can be read back.
class FakePicture : public Vela::VelaPicture {
public:
    bool loadPictureFromPtr(const char* fileName, const unsigned char* data, int size, bool, bool, bool,
                            int loadMode) override
    {
        if (loadMode != kUploadDecoded && !Decode(fileName, data, size, decoded))
            return false;
        return loadMode == kDecodeOnly || Upload(decoded);
    }
    bool loadPictureWithMaskFromPtr(const char* fileName, const unsigned char* data, int size, const char* maskName,
                                    const unsigned char* maskData, int maskSize, bool, bool, int loadMode) override
    {
        if (loadMode != kUploadDecoded) {
            std::vector<uint32_t> mask;
            int pictureWidth = 0;
            int pictureHeight = 0;
            if (!Decode(fileName, data, size, decoded))
                return false;
            pictureWidth = width;
            pictureHeight = height;
            if (!Decode(maskName, maskData, maskSize, mask) || width != pictureWidth || height != pictureHeight)
                return false;
            for (size_t i = 0; i < decoded.size(); i++)
                decoded[i] = (decoded[i] & 0xFFFFFFu) | ((mask[i] & 0xFFu) << 24);
        }
        return loadMode == kDecodeOnly || Upload(decoded);
    }
    bool makePictureFromArray(const uint32_t* pixels, int newWidth, int newHeight, bool, bool, bool) override
    {
        width = newWidth;
        height = newHeight;
        return Upload(std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(newWidth) * newHeight));
    }
    void setSmoothFiltering(bool) override {}
    void setTextureWrapMode(int mode) override { wrapMode = mode; }
    bool isRenderTargetLost() override { return false; }
    float getWidth() override { return static_cast<float>(width); }
    float getHeight() override { return static_cast<float>(height); }

    static Vela::VelaPicture* Make() { return new FakePicture(); }

    std::vector<uint32_t> uploaded;
    int width = 0;
    int height = 0;
    int wrapMode = 0;

private:
    bool Decode(const char* name, const unsigned char* data, int size, std::vector<uint32_t>& into)
    {
        KImage image;
        if (!image.decodeImage(getImageFormat(name), data, static_cast<uint32_t>(size)) || !image.getPixels())
            return false;
        pictureLog().decodes++;
        width = image.getWidth();
        height = image.getHeight();
        into.assign(image.getPixels(), image.getPixels() + static_cast<size_t>(width) * height);
        return true;
    }
    bool Upload(const std::vector<uint32_t>& pixels)
    {
        pictureLog().uploads++;
        if (std::this_thread::get_id() != mainThread())
            pictureLog().uploadsOffMainThread++;
        uploaded = pixels;
        return true;
    }

    std::vector<uint32_t> decoded;
};

// A face with fixed measures: a bitmap face knows no character by itself
// (width 0), a TrueType face gives every character 10 pixels.
class FakeFace : public Vela::VelaFontFace {
public:
    explicit FakeFace(bool bitmap, std::string path = "") : bitmap(bitmap), path(std::move(path)) {}

    bool IsBitmap() const override { return bitmap; }
    void SetPageGraphic(Vela::VelaPicture* picture, int page) override { pages[page] = picture; }
    void SetCharacterTable(const Vela::FontCharEntry* entries) override
    {
        table = entries;
        tableSets++;
    }
    void SetPageParameter(int page, float value) override { pageParameter[page] = value; }
    void SetHeight(int points) override { height = points; }
    int GetHeight() override { return height; }
    float GetLineSpacing() override { return lineSpacing; }
    void SetLineSpacing(float spacing) override { lineSpacing = spacing; }
    float GetCharacterWidth(uint32_t, float) override { return bitmap ? 0.0f : 10.0f; }
    bool HasCharacter(uint32_t) override { return true; }
    float GetStringWidth(const std::u16string& text, float, float) override
    {
        return static_cast<float>(text.size()) * (bitmap ? 5.0f : 10.0f);
    }

    static Vela::VelaFontFace* MakeBitmap() { return new FakeFace(true); }
    static Vela::VelaFontFace* MakeTrueType(const char* path) { return new FakeFace(false, path); }

    bool bitmap;
    std::string path;
    Vela::VelaPicture* pages[8] = {};
    const Vela::FontCharEntry* table = nullptr;
    int tableSets = 0;
    float pageParameter[8] = {};
    int height = 0;
    float lineSpacing = 0.0f;
};

// The application as the managers see it: real managers, a string table,
// focus and volumes. Installed for its lifetime, with the fake picture and
// face factories.
class TestHost : public Vela::MediaHost {
public:
    TestHost()
    {
        Vela::VelaPicture::SetFactory(&FakePicture::Make);
        Vela::VelaFontFace::SetFactory({ &FakeFace::MakeBitmap, &FakeFace::MakeTrueType });
        previous = Vela::GetMediaHost();
        Vela::SetMediaHost(this);
    }
    ~TestHost() override
    {
        resources.reset();
        fonts.reset();
        images.reset();
        sounds.reset();
        music.reset();
        // A host made inside another gives the outer one back.
        Vela::SetMediaHost(previous);
        if (!dynamic_cast<TestHost*>(previous)) {
            Vela::VelaPicture::SetFactory(nullptr);
            Vela::VelaFontFace::SetFactory({});
        }
    }

    Vela::ResourceManager* GetResourceManager() override { return resources.get(); }
    Vela::ImageManager* GetImageManager() override { return images.get(); }
    Vela::FontManager* GetFontManager() override { return fonts.get(); }
    Vela::SoundManager* GetSoundManager() override { return sounds.get(); }
    Vela::MusicManager* GetMusicManager() override { return music.get(); }
    Vela::VelaProperties* GetStrings() override { return &strings; }
    bool HasFocus() override { return focus; }
    int GetScreenModeChanges() override { return modeChanges; }
    void Shutdown() override { shutdownCalls++; }

    std::unique_ptr<Vela::MusicManager> music = std::make_unique<Vela::MusicManager>();
    std::unique_ptr<Vela::SoundManager> sounds = std::make_unique<Vela::SoundManager>();
    std::unique_ptr<Vela::ImageManager> images = std::make_unique<Vela::ImageManager>();
    std::unique_ptr<Vela::FontManager> fonts = std::make_unique<Vela::FontManager>();
    std::unique_ptr<Vela::ResourceManager> resources = std::make_unique<Vela::ResourceManager>();
    Vela::VelaProperties strings;
    bool focus = true;
    int modeChanges = 0;
    int shutdownCalls = 0;

private:
    Vela::MediaHost* previous = nullptr;
};

// Content files are looked up from the current folder: a test works in its
// own temporary folder.
class ContentFolder {
public:
    ContentFolder() : previous(std::filesystem::current_path()) { std::filesystem::current_path(folder.path()); }
    ~ContentFolder() { std::filesystem::current_path(previous); }
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::filesystem::path path = std::filesystem::path(folder.path()) / name;
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void writeText(const std::string& name, const std::string& text) const
    {
        write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // A manifest whose one group holds the entries.
    void writeManifest(const std::string& name, const std::string& group,
                       const std::vector<ManifestEntry>& entries) const
    {
        writeText(name, resourceManifest(group, entries));
    }
    // Every file of the folder `from` (the shipped effect scripts, say),
    // copied into the folder `into` of this one.
    void copyFiles(const std::filesystem::path& from, const std::string& into) const
    {
        const std::filesystem::path target = std::filesystem::path(folder.path()) / into;
        std::filesystem::create_directories(target);
        for (const auto& file : std::filesystem::directory_iterator(from))
            std::filesystem::copy_file(file.path(), target / file.path().filename());
    }
    // Encodes the words (red in bits 0-7, alpha in 24-31) in the format of
    // the name's ending.
    void writeImage(const std::string& name, int width, int height, const std::vector<uint32_t>& pixels) const
    {
        KImage image;
        auto* words = new uint32_t[pixels.size()];
        std::copy(pixels.begin(), pixels.end(), words);
        image.setImage(width, height, true, words);
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        if (!image.encodeImage(getImageFormat(name.c_str()), bytes, size, 100))
            throw std::runtime_error("cannot encode " + name);
        write(name, std::vector<uint8_t>(bytes, bytes + size));
        delete[] bytes;
    }
    // A picture of distinct opaque words: word i = 0xFF000000 | i + 1.
    void writeNumbered(const std::string& name, int width, int height) const
    {
        std::vector<uint32_t> pixels;
        for (int i = 0; i < width * height; i++)
            pixels.push_back(0xFF000000u | static_cast<uint32_t>(i + 1));
        writeImage(name, width, height, pixels);
    }

private:
    TempDir folder;
    std::filesystem::path previous;
};

} // namespace k3test
