// The manifest grammar: sections, defaults and the five kinds of records.

#include "engine/system/KLog.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"

#include <cstdlib>
#include <cwchar>

namespace Vela {

namespace {

const wchar_t* const kParseImage = L"Vela::ResourceManager::ParseImageResource : ERROR : ";

std::wstring Attribute(const pugi::xml_node& element, const char* name)
{
    return ConvertToWString(element.attribute(name).value());
}

bool Has(const pugi::xml_node& element, const char* name)
{
    return static_cast<bool>(element.attribute(name));
}

// As C's strtol in base 0: 0 when there are no digits.
int ReadInt(const pugi::xml_node& element, const char* name, int fallback)
{
    pugi::xml_attribute value = element.attribute(name);
    if (!value)
        return fallback;
    return static_cast<int>(std::strtol(value.value(), nullptr, 0));
}

bool IsTrueWord(const std::wstring& text)
{
    return text == L"true" || text == L"1" || text == L"t";
}

// One trailing '/' or '\' removed.
std::wstring WithoutTrailingSeparator(std::wstring text)
{
    if (!text.empty() && (text.back() == L'/' || text.back() == L'\\'))
        text.pop_back();
    return text;
}

} // namespace

void ResourceManager::ParseIntList(const std::wstring& text, std::vector<int>& values)
{
    values.clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(L',', start);
        const std::wstring piece = text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        values.push_back(static_cast<int>(std::wcstol(piece.c_str(), nullptr, 10)));
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
}

void ResourceManager::ReadXmlAttributes(const pugi::xml_node& element, std::map<std::wstring, std::wstring>& map)
{
    for (pugi::xml_attribute attribute : element.attributes())
        map[ConvertToWString(attribute.name())] = ConvertToWString(attribute.value());
}

bool ResourceManager::ParseResourcesFile(const std::wstring& path)
{
    document = std::make_unique<pugi::xml_document>();
    const std::string narrow = ConvertToString(path);
    pugi::xml_parse_result result = LoadXmlFile(*document, narrow.c_str());
    if (!result) {
        logMessage("Vela::ResourceManager::ParseResourcesFile : ERROR : Resource file not found: %s, error: %s",
                   narrow.c_str(), result.description());
        return false;
    }
    return DoParseResources();
}

bool ResourceManager::DoParseResources()
{
    pugi::xml_node manifest = document ? document->child("ResourceManifest") : pugi::xml_node();
    if (!manifest) {
        logMessage("Vela::ResourceManager::DoParseResources : ERROR : Expecting ResourceManifest tag.");
        return false;
    }
    bool anySection = false;
    for (pugi::xml_node section : manifest.children("Resources")) {
        anySection = true;
        currentGroup = Attribute(section, "id");
        currentList = &groupMap[currentGroup];
        if (currentGroup.empty())
            Fail(L"Vela::ResourceManager::DoParseResources : ERROR : No id specified.");
        if (!ParseResources(section)) {
            document.reset();
            return false;
        }
    }
    document.reset();
    if (!anySection)
        return Fail(L"Vela::ResourceManager::DoParseResources : ERROR : XML has no section 'Resources'.");
    return true;
}

bool ResourceManager::ParseResources(const pugi::xml_node& section)
{
    for (pugi::xml_node child : section.children()) {
        const std::string name = child.type() == pugi::node_element ? child.name() : "";
        bool parsed = false;
        if (name == "Image")
            parsed = ParseImageResource(child);
        else if (name == "Sound")
            parsed = ParseSoundResource(child);
        else if (name == "Font")
            parsed = ParseFontResource(child);
        else if (name == "SetDefaults")
            parsed = ParseSetDefaults(child);
        else if (name == "Music")
            parsed = ParseMusicResource(child);
        else if (name == "Movie")
            parsed = ParseMovieResource(child);
        else
            return Fail(L"Vela::ResourceManager::ParseResources : ERROR : Invalid Section '" + ConvertToWString(name)
                        + L"'.");
        if (!parsed)
            return false;
    }
    return true;
}

bool ResourceManager::ParseSetDefaults(const pugi::xml_node& element)
{
    if (Has(element, "path"))
        defaultPath = WithoutTrailingSeparator(Attribute(element, "path")) + L"/";
    if (Has(element, "idprefix"))
        idPrefix = WithoutTrailingSeparator(Attribute(element, "idprefix"));
    return true;
}

bool ResourceManager::ParseCommonResource(const pugi::xml_node& element, BaseRes* record, ResMap& map)
{
    lastWasDuplicate = false;
    std::wstring path = Attribute(element, "path");
    if (path.empty())
        return Fail(L"Vela::ResourceManager::ParseCommonResource : ERROR : No path specified.");
    ReadXmlAttributes(element, record->attributes);
    record->fromProgram = path == L"!program";
    if (path[0] != L'!')
        path = defaultPath + path;
    record->path = path;
    std::wstring id = Attribute(element, "id");
    if (id.empty()) {
        const size_t separator = path.find_last_of(L"/\\");
        id = separator == std::wstring::npos ? path : path.substr(separator + 1);
        const size_t dot = id.rfind(L'.');
        if (dot != std::wstring::npos)
            id.erase(dot);
    }
    record->id = idPrefix + id;
    record->group = currentGroup;
    auto [entry, inserted] = map.try_emplace(record->id, nullptr);
    if (!inserted) {
        lastWasDuplicate = true;
        return Fail(L"Vela::ResourceManager::ParseCommonResource : ERROR : Resource already defined.");
    }
    entry->second.reset(record);
    if (currentList)
        currentList->push_back(record);
    return true;
}

bool ResourceManager::ParseImageResource(const pugi::xml_node& element)
{
    auto* res = new ImageRes();
    if (!ParseCommonResource(element, res, imageMap)) {
        delete res;
        return false;
    }
    // The record is in its map from here on: a failure below keeps it.
    if (Has(element, "nopurge"))
        res->purgeBits = false;
    if (Has(element, "noalpha"))
        res->findAlphaMask = false;
    if (Has(element, "noblend"))
        res->blend = false;
    if (Has(element, "wrapmode")) {
        const std::wstring raw = Attribute(element, "wrapmode");
        const std::wstring mode = ToLower(raw);
        if (mode == L"repeat")
            res->wrapMode = 1;
        else if (mode == L"mirror")
            res->wrapMode = 2;
        else
            return Fail(std::wstring(kParseImage) + L"Invalid wrap mode: '" + raw + L"'");
    }
    res->variant = Attribute(element, "variant");
    if (Has(element, "alphaimage")) {
        res->alphaImage = Attribute(element, "alphaimage");
        res->findAlphaMask = false;
    }
    if (Has(element, "alphagrid")) {
        res->alphaGrid = Attribute(element, "alphagrid");
        res->findAlphaMask = false;
    }
    res->splice = !Has(element, "splice") || IsTrueWord(Attribute(element, "splice"));
    res->as32Bit = !Has(element, "as32bit") || IsTrueWord(Attribute(element, "as32bit"));
    res->rows = ReadInt(element, "rows", 1);
    res->cols = ReadInt(element, "cols", 1);
    res->numCels = ReadInt(element, "total", res->rows * res->cols);
    // The cel grid divides the image: an alpha grid needs at least one cel.
    if (!res->alphaGrid.empty() && (res->rows <= 0 || res->cols <= 0))
        return Fail(std::wstring(kParseImage) + L"AlphaGrid needs rows and cols above 0.");
    if (Has(element, "rect")) {
        std::vector<int> values;
        ParseIntList(Attribute(element, "rect"), values);
        values.resize(4, 0); // missing numbers count as 0
        res->hasRect = true;
        for (int i = 0; i < 4; i++)
            res->rect[i] = values[i];
    }
    const std::wstring mode = Attribute(element, "mode");
    res->horizontalCels = !(mode == L"ver" || mode == L"vertical");

    res->animInfo.frameCount = res->numCels;
    if (Has(element, "anim")) {
        const std::wstring raw = Attribute(element, "anim");
        const std::wstring word = ToLower(raw);
        static const wchar_t* const words[] = { L"none", L"once", L"pingpong", L"loop", L"manual", L"sequence" };
        int type = -1;
        for (int i = 0; i < 6; i++) {
            if (word == words[i])
                type = i;
        }
        if (type < 0)
            return Fail(std::wstring(kParseImage) + L"Invalid animation type: '" + raw + L"'");
        res->animInfo.animType = type;
    }
    int beginDelay = 0;
    int endDelay = 0;
    if (res->animInfo.animType != AnimInfo::kNone) {
        res->animInfo.frameDelay = ReadInt(element, "framedelay", res->animInfo.frameDelay);
        beginDelay = ReadInt(element, "begindelay", 0);
        endDelay = ReadInt(element, "enddelay", 0);
        if (Has(element, "perframedelay"))
            ParseIntList(Attribute(element, "perframedelay"), res->animInfo.perFrameDelay);
        if (Has(element, "framemap"))
            ParseIntList(Attribute(element, "framemap"), res->animInfo.frameMap);
        res->animInfo.framesPerSequence = ReadInt(element, "frames_per_sequence", 0);
    }
    if (Has(element, "colorize")) {
        std::vector<int> values;
        ParseIntList(Attribute(element, "colorize"), values);
        bool valid = values.size() == 4;
        for (int value : values)
            valid = valid && value >= 0 && value <= 255;
        if (!valid)
            return Fail(std::wstring(kParseImage) + L"Colorize color out of range.");
        for (int i = 0; i < 4; i++)
            res->colorize[i] = values[i];
    }
    if (Has(element, "rotation")) {
        const int rotation = ReadInt(element, "rotation", 0);
        if (rotation != 90 && rotation != 180 && rotation != 270)
            return Fail(std::wstring(kParseImage) + L"Invalid rotation value.");
        res->rotation = rotation;
    }
    res->mirrorX = Has(element, "mirrorx");
    res->mirrorY = Has(element, "mirrory");
    res->hue = ReadInt(element, "hue", 0);
    res->scaleX = Attribute(element, "scalex");
    res->scaleY = Attribute(element, "scaley");
    if (res->animInfo.animType != AnimInfo::kNone)
        res->animInfo.Compute(res->numCels, beginDelay, endDelay);
    return true;
}

bool ResourceManager::ParseSoundResource(const pugi::xml_node& element)
{
    auto* res = new SoundRes();
    if (!ParseCommonResource(element, res, soundMap)) {
        delete res;
        return false;
    }
    res->volume = ReadInt(element, "volume", 100);
    if (res->volume < 0 || res->volume > 100)
        return Fail(L"Vela::ResourceManager::ParseSoundResource : ERROR : Failed to load sound: " + res->path
                    + L", modifier volume must be in range [MIN_VOLUME..MAX_VOLUME].");
    res->channels = ReadInt(element, "channels_count", 2);
    if (res->channels < 1 || res->channels > 100)
        return Fail(L"Vela::ResourceManager::ParseSoundResource : ERROR : Failed to load sound: " + res->path
                    + L", modifier 'channels_count' must be in range [1..100].");
    return true;
}

bool ResourceManager::ParseMusicResource(const pugi::xml_node& element)
{
    auto* res = new MusicRes();
    if (!ParseCommonResource(element, res, musicMap)) {
        delete res;
        return false;
    }
    res->volume = ReadInt(element, "volume", 100);
    if (res->volume < 0 || res->volume > 100)
        return Fail(L"Vela::ResourceManager::ParseMusicResource : ERROR : Failed to load stream: " + res->path
                    + L", modifier volume must be in range [MIN_VOLUME..MAX_VOLUME]");
    res->forceLoad = Has(element, "forceload");
    return true;
}

bool ResourceManager::ParseFontResource(const pugi::xml_node& element)
{
    auto* res = new FontRes();
    if (!ParseCommonResource(element, res, fontMap)) {
        delete res;
        return false;
    }
    res->variant = Attribute(element, "variant");
    const size_t dot = res->path.rfind(L'.');
    res->isTrueType = dot != std::wstring::npos && ToLower(res->path.substr(dot)) == L".ttf";
    if (res->isTrueType) {
        if (!Has(element, "size"))
            return Fail(L"Vela::ResourceManager::ParseFontResource : ERROR : FreeType Font needs modifier 'size'.");
        res->size = ReadInt(element, "size", 0);
        if (res->size <= 0)
            return Fail(
                L"Vela::ResourceManager::ParseFontResource : ERROR : Free Type Font modifier 'size' out of range.");
    }
    return true;
}

bool ResourceManager::ParseMovieResource(const pugi::xml_node& element)
{
    auto* res = new MovieRes();
    if (!ParseCommonResource(element, res, movieMap)) {
        delete res;
        return false;
    }
    res->preload = Has(element, "preload");
    return true;
}

} // namespace Vela
