#pragma once

#include "framework/media/AnimInfo.h"
#include "framework/media/SharedItem.h"
#include "framework/media/VelaFont.h"
#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceManagerException.h"

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

namespace Vela {

class VelaMovie;

// Turns the XML manifest ("res/xml/resources.xml") into named resources of
// five kinds (images, sounds, music streams, fonts, movies) in named groups,
// loads and frees them a group at a time (also one resource per call, for a
// progress bar), post-processes images and looks resources up by id.
class ResourceManager {
public:
    enum ResType { kImage = 0, kSound = 1, kMusic = 2, kFont = 3, kMovie = 4 };

    struct BaseRes {
        virtual ~BaseRes() = default;
        // Releases the loaded object; the record stays parsed.
        virtual void DeleteResource() {}
        virtual bool IsLoaded() const = 0;

        int type = kImage;
        std::wstring id;
        std::wstring group;
        std::wstring path;
        std::map<std::wstring, std::wstring> attributes;
        bool fromProgram = false;
    };

    struct ImageRes : BaseRes {
        ImageRes() { type = kImage; }
        void DeleteResource() override { image.Release(); }
        bool IsLoaded() const override { return image.Get() != nullptr; }

        SharedItemRef<VelaImage> image;
        std::wstring alphaImage;
        std::wstring alphaGrid;
        std::wstring variant;
        bool findAlphaMask = true;
        bool purgeBits = true;
        bool blend = true;
        int wrapMode = 0;
        int rows = 1;
        int cols = 1;
        int numCels = 1;
        AnimInfo animInfo;
        int colorize[4] = { -1, -1, -1, -1 };
        int rotation = 0;
        bool mirrorX = false;
        bool mirrorY = false;
        int hue = 0;
        std::wstring scaleX;
        std::wstring scaleY;
        bool horizontalCels = true;
        bool splice = true;
        bool as32Bit = true;
        bool hasRect = false;
        int rect[4] = { 0, 0, 0, 0 };
    };

    struct SoundRes : BaseRes {
        SoundRes() { type = kSound; }
        void DeleteResource() override;
        bool IsLoaded() const override { return soundId != -1; }

        int soundId = -1;
        int volume = 100;
        int channels = 2;
    };

    struct MusicRes : BaseRes {
        MusicRes() { type = kMusic; }
        void DeleteResource() override;
        bool IsLoaded() const override { return musicId != -1; }

        int musicId = -1;
        int volume = 100;
        bool forceLoad = false;
    };

    struct FontRes : BaseRes {
        FontRes() { type = kFont; }
        void DeleteResource() override { font.Release(); }
        bool IsLoaded() const override { return font.Get() != nullptr; }

        SharedItemRef<VelaFont> font;
        std::wstring variant;
        bool isTrueType = false;
        int size = 0;
    };

    struct MovieRes : BaseRes {
        MovieRes() { type = kMovie; }
        ~MovieRes() override;
        void DeleteResource() override;
        bool IsLoaded() const override { return movie != nullptr; }

        VelaMovie* movie = nullptr;
        bool preload = false;
    };

    using ResMap = std::map<std::wstring, std::unique_ptr<BaseRes>>;
    using ResList = std::list<BaseRes*>;

    ResourceManager() = default;
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Manifest parsing.
    virtual void ParseIntList(const std::wstring& text, std::vector<int>& values);
    virtual bool ParseCommonResource(const pugi::xml_node& element, BaseRes* record, ResMap& map);
    virtual bool ParseImageResource(const pugi::xml_node& element);
    virtual bool ParseSoundResource(const pugi::xml_node& element);
    virtual bool ParseMusicResource(const pugi::xml_node& element);
    virtual bool ParseFontResource(const pugi::xml_node& element);
    virtual bool ParseMovieResource(const pugi::xml_node& element);
    virtual bool ParseSetDefaults(const pugi::xml_node& element);
    virtual bool ParseResources(const pugi::xml_node& section);

    // Loading.
    virtual bool DoLoadImage(ImageRes& res);
    virtual bool DoLoadSound(SoundRes& res);
    virtual bool DoLoadMusic(MusicRes& res);
    virtual bool DoLoadFont(FontRes& res);
    virtual bool DoLoadMovie(MovieRes& res);
    virtual void DeleteGroup(const std::wstring& group);
    virtual void DeleteResources(ResMap& map, const std::wstring& group);
    virtual bool LoadResources(const std::wstring& group);
    virtual void StartLoadResources(const std::wstring& group);
    // Handles at most one resource: true while more may follow.
    virtual bool LoadNextResource();
    virtual void ResourceLoaded(BaseRes&) {}

    // Lookups: the thrown exception carries the lookup's own message.
    virtual SharedItemRef<VelaImage> GetImageThrow(const std::wstring& id);
    virtual int GetSoundThrow(const std::wstring& id);
    virtual int GetMusicThrow(const std::wstring& id);
    virtual SharedItemRef<VelaFont> GetFontThrow(const std::wstring& id);
    virtual VelaMovie* GetMovieThrow(const std::wstring& id);

    bool ParseResourcesFile(const std::wstring& path);
    bool DoParseResources();
    void ReadXmlAttributes(const pugi::xml_node& element, std::map<std::wstring, std::wstring>& map);
    // Never throws: an empty reference for an unknown id.
    SharedItemRef<VelaImage> GetImage(const std::wstring& id);
    // -1 when the id is unknown or not loaded; nothing logged.
    int GetSoundId(const std::wstring& id);
    int GetGroupResourceCount(const std::wstring& group);
    // Records the first failure since the last reset; always false.
    bool Fail(const std::wstring& message);
    std::wstring GetErrorText();
    bool HasFailed();
    void ShowResourceError(bool exitAfter);
    bool LoadAlphaImage(ImageRes& res, VelaImage* image);
    bool LoadAlphaGridImage(ImageRes& res, VelaImage* image);

    bool IsGroupLoaded(const std::wstring& group) const { return loadedGroups.count(group) != 0; }
    const ResMap& GetMap(ResType type) const { return *maps[type]; }
    BaseRes* FindResource(ResType type, const std::wstring& id) const;
    bool LastWasDuplicate() const { return lastWasDuplicate; }

private:
    // Logs the lookup's message and throws it.
    [[noreturn]] void ThrowLookup(const wchar_t* operation, const wchar_t* kind, const std::wstring& id);
    // The record's scale factor for its picture as turned by its rotation;
    // false with a Fail when it would not leave the picture 1 to 16384 pixels.
    bool ParseScale(ImageRes& res, VelaImage* image, bool vertical, float& factor);

    // Steps of ParseImageResource in the manifest's attribute order; each
    // false comes with its Fail. The animation step hands back the begin and
    // end delays for AnimInfo::Compute, which runs after the last step.
    bool ParseImageLook(const pugi::xml_node& element, ImageRes& res);
    bool ParseImageCels(const pugi::xml_node& element, ImageRes& res);
    bool ParseImageAnimation(const pugi::xml_node& element, ImageRes& res, int& beginDelay, int& endDelay);
    bool ParseImageEffects(const pugi::xml_node& element, ImageRes& res);
    // An int attribute (value kept when absent) or int list attribute (at
    // most `most` pieces) whose numbers must lie in [low, high]; otherwise a
    // Fail naming the attribute and the resource.
    bool ReadImageNumber(const pugi::xml_node& element, ImageRes& res, const char* name, long low, long high,
                         int& value);
    bool ReadImageList(const pugi::xml_node& element, ImageRes& res, const char* name, size_t most, long low,
                       long high, std::vector<int>& values);
    bool ImageNumberOutOfRange(const ImageRes& res, const char* name);
    // Whether the whole run of the animation, in milliseconds, fits an int.
    static bool AnimationTimeFits(const AnimInfo& anim, int numCels, int beginDelay, int endDelay);

    std::set<std::wstring> loadedGroups;
    ResMap imageMap;
    ResMap soundMap;
    ResMap musicMap;
    ResMap fontMap;
    ResMap movieMap;
    ResMap* maps[5] = { &imageMap, &soundMap, &musicMap, &fontMap, &movieMap };
    std::map<std::wstring, ResList> groupMap;
    std::wstring currentGroup;
    ResList* currentList = nullptr;
    // The list and position of the group being loaded; null before the
    // first group load.
    ResList* loadingList = nullptr;
    ResList::iterator cursor;
    std::unique_ptr<pugi::xml_document> document;
    // The failure state is shared by the loading thread and the main thread.
    mutable std::mutex failLock;
    std::wstring errorText;
    bool hasFailed = false;
    std::wstring defaultPath;
    std::wstring idPrefix;
    bool lastWasDuplicate = false;
};

} // namespace Vela
