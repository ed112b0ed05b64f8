/*
 * Loads, frees and finds the resources whose records the manifest parser has put into the maps.
 * StartLoadResources sets a cursor on one group's list, and LoadNextResource hands the next
 * unloaded record to the DoLoad method of its type, which asks a manager of the media host or, for
 * movies, opens the file. The maps own the records and the group lists only point to them, so
 * freeing a group empties its records but keeps them for another load. The first failure is kept
 * under failLock and stops the walk.
 */
#include "framework/resources/ResourceManager.h"

#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"
#include "framework/media/FontManager.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MediaHost.h"
#include "framework/media/MusicManager.h"
#include "framework/media/SoundManager.h"
#include "framework/media/VelaMovie.h"
#include "framework/resources/ScaleFactor.h"
#include "framework/util/StringUtils.h"

namespace Vela {

// The id is reset even when there is no sound manager, so the record counts as unloaded and a
// second call releases nothing.
void ResourceManager::SoundRes::DeleteResource()
{
    if (soundId >= 0) {
        if (SoundManager* sounds = GetMediaHost()->GetSoundManager())
            sounds->ReleaseSample(soundId);
        soundId = -1;
    }
}

void ResourceManager::MusicRes::DeleteResource()
{
    if (musicId >= 0) {
        if (MusicManager* music = GetMediaHost()->GetMusicManager())
            music->ReleaseStream(musicId);
        musicId = -1;
    }
}

ResourceManager::MovieRes::~MovieRes()
{
    delete movie;
}

void ResourceManager::MovieRes::DeleteResource()
{
    delete movie;
    movie = nullptr;
}

// Objects are released record by record before the maps are cleared, because the sound and music
// records have no destructor of their own that would give their ids back to the managers. The
// lists in groupMap then point to deleted records and are dropped next.
ResourceManager::~ResourceManager()
{
    for (ResMap* map : maps) {
        for (auto& [id, record] : *map)
            record->DeleteResource();
        map->clear();
    }
    groupMap.clear();
    loadedGroups.clear();
}

// Keeps the first failure only: later ones are neither stored nor logged until a load resets the
// state. The mutex is not recursive, so a caller must not hold failLock. The constant false lets
// callers return the call's result directly.
bool ResourceManager::Fail(const std::wstring& message)
{
    std::lock_guard<std::mutex> guard(failLock);
    if (hasFailed)
        return false;
    hasFailed = true;
    errorText = message;
    logMessage("%s", ConvertToString(message).c_str());
    return false;
}

std::wstring ResourceManager::GetErrorText()
{
    std::lock_guard<std::mutex> guard(failLock);
    return errorText;
}

bool ResourceManager::HasFailed()
{
    std::lock_guard<std::mutex> guard(failLock);
    return hasFailed;
}

void ResourceManager::ShowResourceError(bool exitAfter)
{
    const std::string text = ConvertToString(GetErrorText());
    logMessage("ShowResourceError: %s", text.c_str());
    showWarningMessage("ResourceManager Error", text.c_str());
    if (exitAfter)
        GetMediaHost()->Shutdown();
}

// LoadNextResource returns false both at the end of the list and after a failure, so the outcome
// is read from HasFailed. Records loaded before a failure stay loaded, and a repeated call skips
// them.
bool ResourceManager::LoadResources(const std::wstring& group)
{
    {
        std::lock_guard<std::mutex> guard(failLock);
        errorText.clear();
        hasFailed = false;
    }
    StartLoadResources(group);
    while (LoadNextResource()) {
    }
    if (HasFailed())
        return false;
    // Only this path enters a group in loadedGroups; stepping through LoadNextResource by hand
    // does not add it.
    loadedGroups.insert(group);
    return true;
}

// Must run before LoadNextResource, which does nothing while loadingList is null. An unknown group
// name gets a new empty list here, so loading it ends at once without a failure.
void ResourceManager::StartLoadResources(const std::wstring& group)
{
    {
        std::lock_guard<std::mutex> guard(failLock);
        errorText.clear();
        hasFailed = false;
    }
    currentGroup = group;
    currentList = &groupMap[group];
    loadingList = currentList;
    cursor = loadingList->begin();
}

bool ResourceManager::LoadNextResource()
{
    if (HasFailed() || !loadingList)
        return false;
    while (cursor != loadingList->end()) {
        BaseRes* record = *cursor;
        // The cursor moves on before the load, so a record that fails is not tried again until
        // StartLoadResources goes back to the start.
        ++cursor;
        if (record->fromProgram || record->IsLoaded())
            continue;
        switch (record->type) {
        case kImage: return DoLoadImage(static_cast<ImageRes&>(*record));
        case kSound: return DoLoadSound(static_cast<SoundRes&>(*record));
        case kMusic: return DoLoadMusic(static_cast<MusicRes&>(*record));
        case kFont: return DoLoadFont(static_cast<FontRes&>(*record));
        case kMovie: return DoLoadMovie(static_cast<MovieRes&>(*record));
        default: break;
        }
    }
    return false;
}

// Turns the manifest's scale text into a factor, 1 when there is none. Scaling comes after
// rotation in DoLoadImage, so the size tested is that of the turned picture: for a 200 x 100 image
// with rotation 90, the X scale is judged against 100, its old height.
bool ResourceManager::ParseScale(ImageRes& res, VelaImage* image, bool vertical, float& factor)
{
    const std::wstring& text = vertical ? res.scaleY : res.scaleX;
    factor = 1.0f;
    if (text.empty())
        return true;
    // The side as it is once the record's rotation has turned the picture.
    const bool turned = res.rotation == 90 || res.rotation == 270;
    const int size = vertical != turned ? image->GetHeight() : image->GetWidth();
    if (!ScaleFactor::ForSize(text, size, factor))
        return Fail(std::wstring(L"Vela::ResourceManager::DoLoadImage : ERROR : Scale ") + (vertical ? L"Y" : L"X")
                    + L" out of range: " + res.id);
    return true;
}

// Gets the shared picture for the record and prepares it. isNew tells whether this call made the
// entry; only then are its pixels changed. The record takes its reference after the steps that can
// fail, so an early return drops the local reference and the record still counts as unloaded.
bool ResourceManager::DoLoadImage(ImageRes& res)
{
    ImageManager* images = GetMediaHost()->GetImageManager();
    bool isNew = false;
    SharedItemRef<VelaImage> shared;
    if (images)
        shared = images->GetSharedImage(res.path, res.variant, res.findAlphaMask, isNew, res.splice, res.as32Bit);
    VelaImage* image = shared.Get();
    if (!image) {
        shared.Release();
        return Fail(L"Failed to load image: " + res.path);
    }
    // The scale is judged before anything changes the shared pixels: a
    // refused one leaves them as they were decoded.
    float factorX = 1.0f;
    float factorY = 1.0f;
    if (isNew && (!ParseScale(res, image, false, factorX) || !ParseScale(res, image, true, factorY)))
        return false;
    if (isNew) {
        if (!res.alphaImage.empty() && !LoadAlphaImage(res, image))
            return false;
        if (!res.alphaGrid.empty() && !LoadAlphaGridImage(res, image))
            return false;
    }
    // A new entry's picture is made from what was decoded (and processed
    // below) on its first use; an entry already shared is left as it is.
    if (isNew)
        image->BitsChanged();
    res.image = std::move(shared);
    image->SetPurgeBits(res.purgeBits);
    if (res.animInfo.animType != AnimInfo::kNone)
        image->SetAnimInfo(res.animInfo);
    image->SetRows(res.rows);
    image->SetCols(res.cols);
    image->SetCelCount(res.numCels);
    image->SetRect(res.hasRect, VelaRect { res.rect[0], res.rect[1], res.rect[2], res.rect[3] });
    image->SetHorizontalCels(res.horizontalCels);
    if (res.blend)
        image->SetBlend(true);
    if (res.wrapMode != 0)
        image->SetWrapMode(res.wrapMode);

    // The pixels are shared: they are processed once, when the entry is made,
    // never again by a second record or a reload before the purge.
    if (isNew) {
        // The order matters: mirroring acts on the picture as already turned, and scaling comes
        // last because ParseScale worked out its factors for the turned sides.
        if (res.colorize[0] != -1)
            ImageManager::ColorizeImage(image, res.colorize);
        if (res.rotation != 0)
            ImageManager::CreateRotatedImage(image, res.rotation);
        if (res.mirrorX)
            ImageManager::MirrorImageX(image);
        if (res.mirrorY)
            ImageManager::MirrorImageY(image);
        if (res.hue != 0)
            ImageManager::ApplyHue(image, res.hue);
        if (factorX != 1.0f || factorY != 1.0f)
            ImageManager::ScaleImage(image, factorX, factorY);
    }
    ResourceLoaded(res);
    return true;
}

// Takes the lowest byte of each mask pixel as the alpha of the same image pixel and keeps the
// image's colour: 0x00112233 with a mask pixel of 0x00000080 becomes 0x80112233. The mask must
// match the image in width and height, as one index runs over both. It is owned here and freed on
// return.
bool ResourceManager::LoadAlphaImage(ImageRes& res, VelaImage* image)
{
    std::unique_ptr<VelaImage> alpha(ImageManager::LoadImage(res.alphaImage, true, true, true));
    if (!alpha)
        return Fail(L"Failed to load alpha image: " + res.alphaImage);
    if (alpha->GetWidth() != image->GetWidth() || alpha->GetHeight() != image->GetHeight())
        return Fail(L"Vela::ResourceManager::LoadAlphaImage : ERROR : AlphaImage size mismatch between " + res.path
                    + L" and " + res.alphaImage);
    uint32_t* target = image->GetBits();
    const uint32_t* source = alpha->GetBits();
    if (target && source) {
        const size_t count = static_cast<size_t>(image->GetWidth()) * static_cast<size_t>(image->GetHeight());
        for (size_t i = 0; i < count; i++)
            target[i] = (target[i] & 0x00FFFFFFu) | ((source[i] & 0xFFu) << 24);
    }
    image->BitsChanged();
    return true;
}

// Stamps one cel-sized mask onto each cel of the sheet. The cel size is rounded down, so pixels
// right of or below the last whole cel keep their own alpha.
bool ResourceManager::LoadAlphaGridImage(ImageRes& res, VelaImage* image)
{
    std::unique_ptr<VelaImage> alpha(ImageManager::LoadImage(res.alphaGrid, true, true, true));
    if (!alpha)
        return Fail(L"Failed to load AlphaGridImage: " + res.alphaGrid);
    // rows and cols are above 0: the manifest parser refuses others.
    const int celWidth = image->GetWidth() / res.cols;
    const int celHeight = image->GetHeight() / res.rows;
    if (alpha->GetWidth() != celWidth || alpha->GetHeight() != celHeight)
        return Fail(L"Vela::ResourceManager::LoadAlphaGridImage : ERROR : AlphaGridImage size mismatch between "
                    + res.path + L" and " + res.alphaGrid);
    uint32_t* target = image->GetBits();
    const uint32_t* source = alpha->GetBits();
    if (target && source) {
        const int width = image->GetWidth();
        for (int row = 0; row < res.rows; row++) {
            for (int col = 0; col < res.cols; col++) {
                for (int y = 0; y < celHeight; y++) {
                    for (int x = 0; x < celWidth; x++) {
                        // With a 256 x 128 sheet of 4 cols and 2 rows, cels are 64 x 64; row 1,
                        // col 2, y 3, x 5 gives target index 67 * 256 + 133 = 17285 and mask index
                        // 3 * 64 + 5 = 197.
                        uint32_t& word = target[static_cast<size_t>(row * celHeight + y) * width + col * celWidth + x];
                        word = (word & 0x00FFFFFFu) | ((source[static_cast<size_t>(y) * celWidth + x] & 0xFFu) << 24);
                    }
                }
            }
        }
    }
    image->BitsChanged();
    return true;
}

bool ResourceManager::DoLoadSound(SoundRes& res)
{
    SoundManager* sounds = GetMediaHost()->GetSoundManager();
    const int id = sounds ? sounds->AutoLoadSample(res.path, res.volume, res.channels) : -1;
    if (id == -1) {
        // A missing sound does not stop its group; a later load tries again.
        logMessage("Failed to load sound: %s", ConvertToString(res.path).c_str());
        return true;
    }
    res.soundId = id;
    ResourceLoaded(res);
    return true;
}

bool ResourceManager::DoLoadMusic(MusicRes& res)
{
    MusicManager* music = GetMediaHost()->GetMusicManager();
    const int id = music ? music->AutoLoadStream(res.path, res.forceLoad) : -1;
    if (id == -1)
        return Fail(L"Failed to load stream: " + res.path);
    music->SetStreamVolume(id, res.volume);
    res.musicId = id;
    ResourceLoaded(res);
    return true;
}

bool ResourceManager::DoLoadFont(FontRes& res)
{
    FontManager* fonts = GetMediaHost()->GetFontManager();
    bool isNew = false;
    SharedItemRef<VelaFont> shared;
    if (fonts)
        shared = fonts->GetSharedFont(res.path, res.variant, isNew);
    if (!shared)
        return Fail(L"Failed to load font: " + res.path);
    res.font = std::move(shared);
    if (res.isTrueType)
        res.font->SetPointSize(res.size);
    ResourceLoaded(res);
    return true;
}

// The record must not hold a movie yet, as the old pointer would be overwritten without a delete;
// LoadNextResource ensures this by skipping loaded records. After a failed open the pointer goes
// back to null, because IsLoaded looks at nothing else.
bool ResourceManager::DoLoadMovie(MovieRes& res)
{
    res.movie = new VelaMovie();
    if (!res.movie->OpenFile(res.path, res.preload)) {
        delete res.movie;
        res.movie = nullptr;
        return Fail(L"Vela::ResourceManager::DoLoadMovie : ERROR : Failed to load Movie: " + res.path);
    }
    ResourceLoaded(res);
    return true;
}

// An empty group name matches all records. The records themselves stay in the map with their
// parsed values, so a later load can fill them again.
void ResourceManager::DeleteResources(ResMap& map, const std::wstring& group)
{
    for (auto& [id, record] : map) {
        if (group.empty() || record->group == group)
            record->DeleteResource();
    }
}

void ResourceManager::DeleteGroup(const std::wstring& group)
{
    for (ResMap* map : maps)
        DeleteResources(*map, group);
    loadedGroups.erase(group);
}

// For a named group, records with the path "!program" are left out, just as LoadNextResource skips
// them, so the count is an upper bound for the number of load steps. The empty name counts all
// records, those included.
int ResourceManager::GetGroupResourceCount(const std::wstring& group)
{
    int count = 0;
    for (ResMap* map : maps) {
        if (group.empty()) {
            count += static_cast<int>(map->size());
            continue;
        }
        for (auto& [id, record] : *map) {
            if (record->group == group && !record->fromProgram)
                count++;
        }
    }
    return count;
}

// Indexes maps by the type's number, so the order of maps must follow the ResType values. Each map
// holds records of one kind, which is what makes the static_casts in the lookups below valid.
ResourceManager::BaseRes* ResourceManager::FindResource(ResType type, const std::wstring& id) const
{
    auto found = maps[type]->find(id);
    return found == maps[type]->end() ? nullptr : found->second.get();
}

void ResourceManager::ThrowLookup(const wchar_t* operation, const wchar_t* kind, const std::wstring& id)
{
    // Neither the failure state of group loading nor its message is touched:
    // the loading thread may be using both.
    const std::wstring message = std::wstring(L"Vela::ResourceManager::") + operation + L" : ERROR : " + kind
        + L" resource not found: " + id;
    logMessage("%s", ConvertToString(message).c_str());
    throw ResourceManagerException(message);
}

SharedItemRef<VelaImage> ResourceManager::GetImage(const std::wstring& id)
{
    auto* res = static_cast<ImageRes*>(FindResource(kImage, id));
    return res ? res->image : SharedItemRef<VelaImage>();
}

SharedItemRef<VelaImage> ResourceManager::GetImageThrow(const std::wstring& id)
{
    auto* res = static_cast<ImageRes*>(FindResource(kImage, id));
    if (!res || !res->IsLoaded())
        ThrowLookup(L"GetImageThrow", L"Image", id);
    return res->image;
}

int ResourceManager::GetSoundId(const std::wstring& id)
{
    auto* res = static_cast<SoundRes*>(FindResource(kSound, id));
    return res ? res->soundId : -1;
}

int ResourceManager::GetSoundThrow(const std::wstring& id)
{
    auto* res = static_cast<SoundRes*>(FindResource(kSound, id));
    if (!res || !res->IsLoaded())
        ThrowLookup(L"GetSoundThrow", L"Sound", id);
    return res->soundId;
}

int ResourceManager::GetMusicThrow(const std::wstring& id)
{
    auto* res = static_cast<MusicRes*>(FindResource(kMusic, id));
    if (!res || !res->IsLoaded())
        ThrowLookup(L"GetMusicThrow", L"Music", id);
    return res->musicId;
}

SharedItemRef<VelaFont> ResourceManager::GetFontThrow(const std::wstring& id)
{
    auto* res = static_cast<FontRes*>(FindResource(kFont, id));
    if (!res || !res->IsLoaded())
        ThrowLookup(L"GetFontThrow", L"Font", id);
    return res->font;
}

VelaMovie* ResourceManager::GetMovieThrow(const std::wstring& id)
{
    auto* res = static_cast<MovieRes*>(FindResource(kMovie, id));
    if (!res || !res->IsLoaded())
        ThrowLookup(L"GetMovieThrow", L"Movie", id);
    return res->movie;
}

} // namespace Vela
