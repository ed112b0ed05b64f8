// The manifest grammar: sections, defaults and the five kinds of records.

#include "engine/system/KLog.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ScaleFactor.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cwchar>

namespace Vela {

namespace {

const wchar_t* const kParseImage = L"Vela::ResourceManager::ParseImageResource : ERROR : ";

// Bounds of the manifest's numbers: what the game's pictures and timings can
// use, well inside what the code doing arithmetic on them can hold.
constexpr long kMaxSide = 16384;          // pixels, as the picture decoders allow
constexpr long kMaxCels = 65536;          // cels of one sheet
constexpr long kMaxFrames = 2 * kMaxCels; // a ping-pong map runs the cels there and back
constexpr long kMaxDelay = 3600000;       // milliseconds of one frame (an hour)
constexpr long kMaxFontSize = 1024;       // points

// A missing attribute reads as empty text, as pugixml hands out an empty value for it; use Has
// where absent and empty must differ.
std::wstring Attribute(const pugi::xml_node& element, const char* name)
{
    return ConvertToWString(element.attribute(name).value());
}

// Tests presence, not value: flags read this way, such as nopurge, are on even when written as
// "false".
bool Has(const pugi::xml_node& element, const char* name)
{
    return static_cast<bool>(element.attribute(name));
}

// As C's strtol in base 0 (0 when there are no digits), kept wide: a value
// beyond any int saturates and fails every range below.
long ReadLong(const pugi::xml_node& element, const char* name, long fallback)
{
    pugi::xml_attribute value = element.attribute(name);
    if (!value)
        return fallback;
    // Base 0 also takes hexadecimal and octal: "0x10" gives 16 and "010" gives 8. Reading stops at
    // the first character that does not fit, so "12px" gives 12.
    return std::strtol(value.value(), nullptr, 0);
}

// Every piece of an int list as wcstol reads it, kept wide like ReadLong.
std::vector<long> LongList(const std::wstring& text)
{
    // There is one entry more than there are commas: "1,,3" gives 1, 0, 3, and empty text gives a
    // single 0. Unlike ReadLong this reads base 10, so "010" is 10.
    std::vector<long> values;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(L',', start);
        const std::wstring piece = text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        values.push_back(std::wcstol(piece.c_str(), nullptr, 10));
        if (comma == std::wstring::npos)
            return values;
        start = comma + 1;
    }
}

// The list narrowed to ints when it has at most `most` pieces, each in
// [low, high].
bool NarrowList(const std::vector<long>& wide, size_t most, long low, long high, std::vector<int>& values)
{
    // values is written only after the whole list has passed, so a refused list leaves it
    // unchanged.
    if (wide.size() > most)
        return false;
    for (long value : wide) {
        if (value < low || value > high)
            return false;
    }
    values.assign(wide.begin(), wide.end());
    return true;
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

// Replaces the contents of values with the pieces between the commas: "5, 7," gives 5, 7 and 0,
// since wcstol skips leading blanks and reads an empty piece as 0.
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

// Keeps the tree in document for DoParseResources, which works on that member. A file that cannot
// be read is only logged: no failure is recorded here, so callers must use the return value and
// not HasFailed.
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

// Walks the Resources sections and sets currentGroup and currentList for each, which
// ParseCommonResource then uses to file its records. The first section for which ParseResources
// returns false ends the parse, but records already made stay in the maps. The tree is dropped
// once the sections are done, as the records keep their own converted strings. Defaults are not
// reset between sections, so a path or id prefix carries over into the next one.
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

// Children are handled in document order, so a SetDefaults applies to the records after it and not
// to those before. A child that is not an element gets the empty name and ends in the
// invalid-section failure.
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

// Each setting changes only when its attribute is present. "images" and "images/" both give the
// default path "images/", while the id prefix loses a trailing separator and gets none back, as it
// is joined straight to the id.
bool ResourceManager::ParseSetDefaults(const pugi::xml_node& element)
{
    if (Has(element, "path"))
        defaultPath = WithoutTrailingSeparator(Attribute(element, "path")) + L"/";
    if (Has(element, "idprefix"))
        idPrefix = WithoutTrailingSeparator(Attribute(element, "idprefix"));
    return true;
}

// Fills the fields all kinds share and hands the record to the map. Ownership follows the result:
// on true the map owns the record, on false it still belongs to the caller, who deletes it.
// lastWasDuplicate lets a caller tell a repeated id from a missing path after a false.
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
    // Without an id the file name serves, minus directories and its last extension:
    // "images/hero.big.png" gives "hero.big". The id prefix is put before a given id as well as a
    // derived one.
    if (id.empty()) {
        const size_t separator = path.find_last_of(L"/\\");
        id = separator == std::wstring::npos ? path : path.substr(separator + 1);
        const size_t dot = id.rfind(L'.');
        if (dot != std::wstring::npos)
            id.erase(dot);
    }
    record->id = idPrefix + id;
    record->group = currentGroup;
    // The null entry made here is filled a few lines below; the loops over the maps use each
    // record without a null check. For an id already in use nothing is inserted, and the first
    // record stays.
    auto [entry, inserted] = map.try_emplace(record->id, nullptr);
    if (!inserted) {
        lastWasDuplicate = true;
        return Fail(L"Vela::ResourceManager::ParseCommonResource : ERROR : Resource already defined.");
    }
    entry->second.reset(record);
    // The list does not own the record. Its order is the order in which LoadNextResource loads the
    // group.
    if (currentList)
        currentList->push_back(record);
    return true;
}

// The steps build on each other: ParseImageCels needs the alpha grid read by ParseImageLook,
// ParseImageAnimation needs the cel count, and AnimInfo::Compute runs last, once the timings have
// been checked to fit an int.
bool ResourceManager::ParseImageResource(const pugi::xml_node& element)
{
    auto* res = new ImageRes();
    if (!ParseCommonResource(element, res, imageMap)) {
        delete res;
        return false;
    }
    // The record is in its map from here on: a failure below keeps it.
    int beginDelay = 0;
    int endDelay = 0;
    if (!ParseImageLook(element, *res) || !ParseImageCels(element, *res)
        || !ParseImageAnimation(element, *res, beginDelay, endDelay) || !ParseImageEffects(element, *res))
        return false;
    if (res->animInfo.animType != AnimInfo::kNone)
        res->animInfo.Compute(res->numCels, beginDelay, endDelay);
    return true;
}

bool ResourceManager::ImageNumberOutOfRange(const ImageRes& res, const char* name)
{
    return Fail(std::wstring(kParseImage) + L"'" + ConvertToWString(name) + L"' out of range: " + res.id);
}

bool ResourceManager::ReadImageNumber(const pugi::xml_node& element, ImageRes& res, const char* name, long low,
                                      long high, int& value)
{
    // The current value is the fallback and goes through the same range check, so a caller's
    // default must also lie within the range.
    const long read = ReadLong(element, name, value);
    if (read < low || read > high)
        return ImageNumberOutOfRange(res, name);
    value = static_cast<int>(read);
    return true;
}

bool ResourceManager::ReadImageList(const pugi::xml_node& element, ImageRes& res, const char* name, size_t most,
                                    long low, long high, std::vector<int>& values)
{
    if (Has(element, name) && !NarrowList(LongList(Attribute(element, name)), most, low, high, values))
        return ImageNumberOutOfRange(res, name);
    return true;
}

bool ResourceManager::ParseImageLook(const pugi::xml_node& element, ImageRes& res)
{
    if (Has(element, "nopurge"))
        res.purgeBits = false;
    if (Has(element, "noalpha"))
        res.findAlphaMask = false;
    if (Has(element, "noblend"))
        res.blend = false;
    if (Has(element, "wrapmode")) {
        const std::wstring raw = Attribute(element, "wrapmode");
        const std::wstring mode = ToLower(raw);
        if (mode == L"repeat")
            res.wrapMode = 1;
        else if (mode == L"mirror")
            res.wrapMode = 2;
        else
            return Fail(std::wstring(kParseImage) + L"Invalid wrap mode: '" + raw + L"'");
    }
    res.variant = Attribute(element, "variant");
    if (Has(element, "alphaimage")) {
        res.alphaImage = Attribute(element, "alphaimage");
        res.findAlphaMask = false;
    }
    if (Has(element, "alphagrid")) {
        res.alphaGrid = Attribute(element, "alphagrid");
        res.findAlphaMask = false;
    }
    // On when absent; when present, any value other than "true", "1" or "t" turns it off, the
    // empty one too.
    res.splice = !Has(element, "splice") || IsTrueWord(Attribute(element, "splice"));
    res.as32Bit = !Has(element, "as32bit") || IsTrueWord(Attribute(element, "as32bit"));
    return true;
}

// Reads the sheet's grid and its cel count. Zero rows or cols are accepted here unless there is an
// alpha grid, since LoadAlphaGridImage divides by both.
bool ResourceManager::ParseImageCels(const pugi::xml_node& element, ImageRes& res)
{
    if (!ReadImageNumber(element, res, "rows", 0, kMaxSide, res.rows)
        || !ReadImageNumber(element, res, "cols", 0, kMaxSide, res.cols))
        return false;
    // Both sides are bounded, so the product cannot overflow; the sheet as a
    // whole still has to stay within the cel limit.
    const long grid = static_cast<long>(res.rows) * res.cols;
    // A given total replaces the product, so a larger grid is accepted with it: 512 rows by 256
    // cols make 131072, over the limit of 65536, but pass with a total of 1000.
    if (!Has(element, "total") && grid > kMaxCels)
        return ImageNumberOutOfRange(res, "total");
    res.numCels = static_cast<int>(grid);
    if (!ReadImageNumber(element, res, "total", 0, kMaxCels, res.numCels))
        return false;
    // The cel grid divides the image: an alpha grid needs at least one cel.
    if (!res.alphaGrid.empty() && (res.rows <= 0 || res.cols <= 0))
        return Fail(std::wstring(kParseImage) + L"AlphaGrid needs rows and cols above 0.");
    if (Has(element, "rect")) {
        std::vector<long> values = LongList(Attribute(element, "rect"));
        // The resize also cuts: of five numbers the first four are kept, while "10,20" becomes 10,
        // 20, 0, 0.
        values.resize(4, 0); // missing numbers count as 0
        for (int i = 0; i < 4; i++) {
            if (values[i] < 0 || values[i] > kMaxSide)
                return ImageNumberOutOfRange(res, "rect");
            res.rect[i] = static_cast<int>(values[i]);
        }
        res.hasRect = true;
    }
    const std::wstring mode = Attribute(element, "mode");
    res.horizontalCels = !(mode == L"ver" || mode == L"vertical");
    return true;
}

// Settles the animation's type first, since the timing attributes are neither read nor checked for
// an image without animation. The begin and end delays keep the caller's values when their
// attributes are absent.
bool ResourceManager::ParseImageAnimation(const pugi::xml_node& element, ImageRes& res, int& beginDelay,
                                          int& endDelay)
{
    AnimInfo& anim = res.animInfo;
    anim.frameCount = res.numCels;
    if (Has(element, "anim")) {
        const std::wstring raw = Attribute(element, "anim");
        const std::wstring word = ToLower(raw);
        // The position in this list is stored as animType, so the order must follow the AnimInfo
        // constants.
        static const wchar_t* const words[] = { L"none", L"once", L"pingpong", L"loop", L"manual", L"sequence" };
        int type = -1;
        for (int i = 0; i < 6; i++) {
            if (word == words[i])
                type = i;
        }
        if (type < 0)
            return Fail(std::wstring(kParseImage) + L"Invalid animation type: '" + raw + L"'");
        anim.animType = type;
    }
    if (anim.animType == AnimInfo::kNone)
        return true;
    if (!ReadImageNumber(element, res, "framedelay", 0, kMaxDelay, anim.frameDelay)
        || !ReadImageNumber(element, res, "begindelay", 0, kMaxDelay, beginDelay)
        || !ReadImageNumber(element, res, "enddelay", 0, kMaxDelay, endDelay)
        || !ReadImageList(element, res, "perframedelay", kMaxFrames, 0, kMaxDelay, anim.perFrameDelay)
        || !ReadImageList(element, res, "framemap", kMaxFrames, 0, kMaxCels - 1, anim.frameMap)
        || !ReadImageNumber(element, res, "frames_per_sequence", 0, kMaxCels, anim.framesPerSequence))
        return false;
    if (!AnimationTimeFits(anim, res.numCels, beginDelay, endDelay))
        return Fail(std::wstring(kParseImage) + L"Animation too long: " + res.id);
    return true;
}

// Works out an upper bound, not the exact length: frame count times the longest single delay, in
// 64 bits so the product itself cannot overflow. With frames of an hour (3600000 ms), 596 fit
// under INT_MAX and 597 do not.
bool ResourceManager::AnimationTimeFits(const AnimInfo& anim, int numCels, int beginDelay, int endDelay)
{
    // The frames AnimInfo::Compute will count, each at most the longest
    // delay given: the whole run must fit the int it is summed in.
    int64_t frames = numCels <= 0 ? 1 : numCels;
    // The two end cels are shown once per round: 5 cels run 0 1 2 3 4 3 2 1, which is 2 * 5 - 2 =
    // 8 frames. A ping-pong run of more than one cel does not look at the frame map.
    if (anim.animType == AnimInfo::kPingPong && frames > 1)
        frames = 2 * frames - 2;
    else if (!anim.frameMap.empty())
        frames = static_cast<int64_t>(anim.frameMap.size());
    int64_t longest = std::max({ 1, anim.frameDelay, beginDelay, endDelay });
    for (int delay : anim.perFrameDelay)
        longest = std::max<int64_t>(longest, delay);
    return frames * longest <= INT_MAX;
}

bool ResourceManager::ParseImageEffects(const pugi::xml_node& element, ImageRes& res)
{
    if (Has(element, "colorize")) {
        std::vector<int> values;
        // NarrowList caps the count at four and the size check refuses fewer. Values from 0 to 255
        // also keep colorize[0] clear of -1, by which DoLoadImage knows that no colour was given.
        if (!NarrowList(LongList(Attribute(element, "colorize")), 4, 0, 255, values) || values.size() != 4)
            return Fail(std::wstring(kParseImage) + L"Colorize color out of range.");
        for (int i = 0; i < 4; i++)
            res.colorize[i] = values[i];
    }
    if (Has(element, "rotation")) {
        const long rotation = ReadLong(element, "rotation", 0);
        // 0 is refused like any other angle; an image without rotation leaves the attribute out.
        if (rotation != 90 && rotation != 180 && rotation != 270)
            return Fail(std::wstring(kParseImage) + L"Invalid rotation value.");
        res.rotation = static_cast<int>(rotation);
    }
    res.mirrorX = Has(element, "mirrorx");
    res.mirrorY = Has(element, "mirrory");
    if (!ReadImageNumber(element, res, "hue", INT_MIN, INT_MAX, res.hue))
        return false;
    res.scaleX = Attribute(element, "scalex");
    res.scaleY = Attribute(element, "scaley");
    // The form is judged now; whether it leaves the picture a pixel needs the
    // picture's size and waits for the load, still before its pixels change.
    if (Has(element, "scalex") && !ScaleFactor::IsWellFormed(res.scaleX))
        return Fail(std::wstring(kParseImage) + L"Scale X out of range: " + res.id);
    if (Has(element, "scaley") && !ScaleFactor::IsWellFormed(res.scaleY))
        return Fail(std::wstring(kParseImage) + L"Scale Y out of range: " + res.id);
    return true;
}

bool ResourceManager::ParseSoundResource(const pugi::xml_node& element)
{
    auto* res = new SoundRes();
    if (!ParseCommonResource(element, res, soundMap)) {
        delete res;
        return false;
    }
    const long volume = ReadLong(element, "volume", 100);
    // The clamp comes before the check because the record stays in its map after a failure: volume
    // 150 is stored as 100 and then reported.
    res->volume = static_cast<int>(std::clamp(volume, 0L, 100L));
    if (volume < 0 || volume > 100)
        return Fail(L"Vela::ResourceManager::ParseSoundResource : ERROR : Failed to load sound: " + res->path
                    + L", modifier volume must be in range [MIN_VOLUME..MAX_VOLUME].");
    const long channels = ReadLong(element, "channels_count", 2);
    res->channels = static_cast<int>(std::clamp(channels, 1L, 100L));
    if (channels < 1 || channels > 100)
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
    const long volume = ReadLong(element, "volume", 100);
    res->volume = static_cast<int>(std::clamp(volume, 0L, 100L));
    if (volume < 0 || volume > 100)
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
    // The type is judged by the extension of the full path, in any case: ".TTF" counts. Only then
    // is size required; for other fonts the attribute is not read and size stays 0.
    const size_t dot = res->path.rfind(L'.');
    res->isTrueType = dot != std::wstring::npos && ToLower(res->path.substr(dot)) == L".ttf";
    if (res->isTrueType) {
        if (!Has(element, "size"))
            return Fail(L"Vela::ResourceManager::ParseFontResource : ERROR : FreeType Font needs modifier 'size'.");
        const long size = ReadLong(element, "size", 0);
        res->size = static_cast<int>(std::clamp(size, 0L, kMaxFontSize));
        if (size <= 0 || size > kMaxFontSize)
            return Fail(
                L"Vela::ResourceManager::ParseFontResource : ERROR : Free Type Font modifier 'size' out of range.");
    }
    return true;
}

// A false from ParseCommonResource means the map did not take the record, so it is deleted here.
// The movie itself is opened only at load time.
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
