/*
 * Looks up images, fonts, sounds and strings by text id for code that does not hold the resource
 * manager itself. The narrow-string forms of the image, font and string lookups widen the id and
 * call the wide forms. The manager is fetched from the media host on each call; when there is
 * none, a must-exist lookup throws the message the manager itself would give, and the others
 * return null or -1.
 */
#include "framework/resources/ResourceAccess.h"

#include "framework/media/MediaHost.h"
#include "framework/properties/VelaProperties.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"

namespace Vela {

namespace {
ResourceManager* Manager()
{
    return GetMediaHost()->GetResourceManager();
}
} // namespace

VelaImage* GetImageById(const std::string& id, bool throwIfMissing)
{
    return GetImageByWideId(StringToWString(id), throwIfMissing);
}

VelaImage* GetImageByWideId(const std::wstring& id, bool throwIfMissing)
{
    ResourceManager* manager = Manager();
    if (!manager) {
        if (throwIfMissing)
            throw ResourceManagerException(L"Vela::ResourceManager::GetImageThrow : ERROR : Image resource not found: "
                                           + id);
        return nullptr;
    }
    // The record keeps its own use of the entry, so the image outlives this
    // reference until its group is deleted.
    SharedItemRef<VelaImage> image = throwIfMissing ? manager->GetImageThrow(id) : manager->GetImage(id);
    return image.Get();
}

VelaFont* GetFontById(const std::string& id)
{
    return GetFontByWideId(StringToWString(id));
}

VelaFont* GetFontByWideId(const std::wstring& id)
{
    ResourceManager* manager = Manager();
    if (!manager)
        throw ResourceManagerException(L"Vela::ResourceManager::GetFontThrow : ERROR : Font resource not found: " + id);
    // The returned reference ends with this statement. The pointer stays good because the font's
    // record holds its own reference until it is deleted.
    return manager->GetFontThrow(id).Get();
}

std::wstring GetStringById(const std::string& id)
{
    return GetStringByWideId(StringToWString(id));
}

std::wstring GetStringByWideId(const std::wstring& id)
{
    VelaProperties* strings = GetMediaHost()->GetStrings();
    if (!strings)
        return std::wstring();
    std::wstring text = strings->GetString(id);
    // A lone quote also passes this test, one character being both front and back. The erase then
    // leaves nothing, and pop_back on an empty string would be undefined.
    if (!text.empty() && text.front() == L'"' && text.back() == L'"') {
        text.erase(0, 1);
        if (!text.empty())
            text.pop_back();
    }
    return text;
}

int GetSoundById(const std::string& id, bool throwIfMissing)
{
    ResourceManager* manager = Manager();
    const std::wstring wide = StringToWString(id);
    if (throwIfMissing) {
        if (!manager)
            throw ResourceManagerException(L"Vela::ResourceManager::GetSoundThrow : ERROR : Sound resource not found: "
                                           + wide);
        return manager->GetSoundThrow(wide);
    }
    return manager ? manager->GetSoundId(wide) : -1;
}

} // namespace Vela
