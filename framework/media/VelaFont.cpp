/*
 * Loads a font either from an XML description with glyph pages or as a TrueType file, and measures
 * text with it. Load reads the metrics, pages and character entries and makes a face; GetTextFace
 * fills a bitmap face on first use, so the character and string widths go through it. LineWidth
 * strips the markup from a line and hands the remaining characters to a measure of the caller's
 * choice. The font owns its face and holds uses of the shared page images.
 */
#include "framework/media/VelaFont.h"

#include "engine/system/KLog.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MediaHost.h"
#include "framework/resources/ResourceManager.h"
#include "framework/util/StringUtils.h"
#include "framework/util/XmlFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace Vela {

namespace {

// Codes from 0x10000 up become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits
// 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00. Smaller codes pass unchanged.
std::u16string ToUtf16(const std::wstring& text)
{
    std::u16string units;
    for (wchar_t character : text) {
        const uint32_t code = static_cast<uint32_t>(character);
        if (code >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

// A whole number of pixels kept to 16 bits with sign, wrapping as the
// table's fields always have. Wrapping by fmod first keeps a description's
// huge or endless number a number rather than an undefined conversion.
int16_t Wrap16(double whole)
{
    // Infinities and NaN give 0. Otherwise 70000 becomes 4464, while 40000 passes fmod unchanged
    // and becomes -25536 in the 16-bit result.
    if (!std::isfinite(whole))
        return 0;
    return static_cast<int16_t>(static_cast<int32_t>(std::fmod(whole, 65536.0)));
}

// A description's header numbers are pixels (its size is points). A font
// taller or wider than four screens is no font, and within these the
// ascent's two extra pixels and the line gap's difference stay far from the
// 32-bit limits. A descent may be written with either sign.
constexpr long long kMostPixels = 4096;

// The name of a header attribute and the least value it may have; kMostPixels is the upper limit
// for each.
struct HeaderNumber {
    const char* key;
    long long least;
};
// ReadHeaderNumbers pairs these rows by index with its list of fields, so the order here must
// match the order there.
constexpr HeaderNumber kHeaderNumbers[] = {
    { "ascent", 0 }, { "descent", -kMostPixels }, { "height", 0 }, { "kerning", -kMostPixels }, { "size", 0 },
};

// The whole text is one C integer literal, as the description's integers
// are read; no blanks, no trailing text.
bool ReadWholeLiteral(const char* text, long long& value)
{
    // strtoll would skip leading blanks by itself, so the first character is tested here; this
    // also refuses an empty text.
    if (!((*text >= '0' && *text <= '9') || *text == '-' || *text == '+'))
        return false;
    char* end = nullptr;
    // Cleared because strtoll sets errno on overflow but does not reset it on success. Base 0
    // reads 0x10 as 16 and 010 as 8. A lone sign converts nothing and leaves end on the sign, so
    // it is refused too.
    errno = 0;
    value = std::strtoll(text, &end, 0);
    return errno == 0 && *end == '\0';
}

// One entry of the character table; attributes the element lacks stay 0.
FontCharEntry ReadCharEntry(const pugi::xml_node& character)
{
    FontCharEntry entry {};
    std::wstring code;
    if (VelaFont::ReadStringAttribute(character, "code", code) && !code.empty())
        entry.code = ToUtf16(code)[0];
    int page = 0;
    VelaFont::ReadIntAttribute(character, "graphic_id", page);
    entry.page = page;
    // The glyph's source rectangle grows outwards to whole pixels; advance
    // and offsets round up.
    auto readWhole = [&character](const char* attribute, auto& field, bool roundDown) {
        float value = 0.0f;
        if (VelaFont::ReadFloatAttribute(character, attribute, value))
            field = Wrap16(roundDown ? std::floor(value) : std::ceil(value));
    };
    // A glyph from 10.6 to 20.2 gets 10 and 21, so the pixels it covers only in part stay inside.
    readWhole("sx1", entry.x1, true);
    readWhole("sy1", entry.y1, true);
    readWhole("sx2", entry.x2, false);
    readWhole("sy2", entry.y2, false);
    readWhole("advance", entry.advance, false);
    readWhole("x_offset", entry.beforeOffset, false);
    readWhole("y_offset", entry.verticalOffset, false);
    return entry;
}

} // namespace

VelaFont::VelaFont(const std::wstring& fontPath)
{
    Load(fontPath);
}

VelaFont::VelaFont(const VelaFont& other)
    : kerning(other.kerning), path(other.path), name(other.name), style(other.style), pointSize(other.pointSize),
      ascent(other.ascent), descent(other.descent), lineGap(other.lineGap), height(other.height),
      lineSpacing(other.lineSpacing)
{
    if (other.face && other.face->IsBitmap()) {
        // The pages are shared by use count and the parsed entries are copied, so the description
        // is not read again. The face is new because each font deletes its own. Any other font,
        // even one without a face, is loaded again from its path.
        for (int page = 0; page < kPages; page++)
            pages[page] = other.pages[page];
        charEntries = other.charEntries;
        face = VelaFontFace::CreateBitmap();
    } else {
        Load(path);
    }
}

VelaFont::~VelaFont()
{
    delete face;
}

int VelaFont::Reset()
{
    // The pages and the parsed entries stay. Without a face the width calls return -1 until Load
    // makes one.
    ascent = descent = lineGap = height = kerning = lineSpacing = 0;
    pointSize = 12;
    charTable.clear();
    // The face is deleted rather than forgotten: nothing else owns it.
    delete face;
    face = nullptr;
    prepared = false;
    return 0;
}

void VelaFont::ReleasePages()
{
    // Only drops the uses; an image without users is deleted by a later purge of its table. A face
    // may still refer to the pages, so Load deletes it before it calls this.
    for (SharedItemRef<VelaImage>& page : pages)
        page.Release();
}

bool VelaFont::Load(const std::string& fontPath)
{
    return Load(ConvertToWString(fontPath));
}

bool VelaFont::Load(const std::wstring& fontPath)
{
    delete face;
    face = nullptr;
    ReleasePages();
    path = fontPath;
    const size_t separator = fontPath.find_last_of(L"/\\");
    const size_t dot = fontPath.rfind(L'.');
    std::wstring extension;
    // A dot in a folder name starts no extension: in fonts.v2/title the dot at 5 lies before the
    // separator at 8, so the file is taken as TrueType.
    if (dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator))
        extension = ToLower(fontPath.substr(dot + 1));
    if (extension == L"xml") {
        if (!ParseXMLFile(fontPath))
            return false;
        face = VelaFontFace::CreateBitmap();
    } else {
        face = VelaFontFace::CreateTrueType(ConvertToString(fontPath).c_str());
    }
    prepared = false;
    return true;
}

// A missing attribute leaves destination alone, so callers put their default there first. Text
// that is no number gives 0 and still returns true.
bool VelaFont::ReadIntAttribute(const pugi::xml_node& element, const char* attribute, int& destination)
{
    pugi::xml_attribute value = element.attribute(attribute);
    if (!value)
        return false;
    destination = static_cast<int>(std::strtol(value.value(), nullptr, 0));
    return true;
}

bool VelaFont::ReadFloatAttribute(const pugi::xml_node& element, const char* attribute, float& destination)
{
    pugi::xml_attribute value = element.attribute(attribute);
    if (!value)
        return false;
    destination = GetAttributeFloat(value);
    return true;
}

bool VelaFont::ReadStringAttribute(const pugi::xml_node& element, const char* attribute, std::wstring& destination)
{
    pugi::xml_attribute value = element.attribute(attribute);
    if (!value)
        return false;
    destination = ConvertToWString(value.value());
    return true;
}

bool VelaFont::ParseXMLFile(const std::wstring& descriptionPath)
{
    const std::string narrow = ConvertToString(descriptionPath);
    pugi::xml_document document;
    pugi::xml_parse_result result = LoadXmlFile(document, narrow.c_str());
    if (!result) {
        logMessage("Vela::VelaFont::ParseXMLFile :Warning: XML file cannot be parsed: \"%s\", because of \"%s\".",
                   narrow.c_str(), result.description());
        return false;
    }
    pugi::xml_node root = document.child("NuvarFont");
    if (!root)
        return false;
    if (!ReadHeaderNumbers(root, narrow))
        return false;
    ReadStringAttribute(root, "style", style);
    ReadStringAttribute(root, "name", name);

    ImageManager* images = GetMediaHost()->GetImageManager();
    const size_t separator = descriptionPath.find_last_of(L"/\\");
    const std::wstring folder =
        separator == std::wstring::npos ? std::wstring() : descriptionPath.substr(0, separator + 1);
    for (pugi::xml_node plane : root.child("ImagePlanes").children("Plane")) {
        int id = -1;
        std::wstring pagePath;
        if (!ReadIntAttribute(plane, "id", id) || id < 0 || id >= kPages || !ReadStringAttribute(plane, "path", pagePath))
            continue;
        if (!images)
            break;
        pages[id].Release();
        bool isNew = false;
        // Tried as written first and then relative to the description's folder: page.png named in
        // fonts/a.xml becomes fonts/page.png. The second assignment drops any use that the first
        // handle still holds.
        pages[id] = images->GetSharedImage(pagePath, std::wstring(), false, isNew, false, true);
        if (!pages[id] && !folder.empty())
            pages[id] = images->GetSharedImage(folder + pagePath, std::wstring(), false, isNew, false, true);
        if (!pages[id]) {
            logMessage("Vela::VelaFont::ParseXMLFile :XML Font Loading Error:Could not load Glyph Page: %s",
                       ConvertToString(pagePath).c_str());
            // One page that cannot be loaded fails the whole description; pages already taken keep
            // their uses until they are released.
            return false;
        }
    }

    // The table of the description read before is replaced, not extended:
    // its entries would come first and win every look-up.
    charEntries.clear();
    for (pugi::xml_node character : root.child("FontTable").children("Char"))
        charEntries.push_back(ReadCharEntry(character));
    return true;
}

bool VelaFont::ReadHeaderNumbers(const pugi::xml_node& root, const std::string& where)
{
    // All are checked before any is taken: a refused description leaves the
    // metrics as they were.
    long long values[std::size(kHeaderNumbers)] = {};
    for (size_t i = 0; i < std::size(kHeaderNumbers); i++) {
        const HeaderNumber& number = kHeaderNumbers[i];
        const pugi::xml_attribute attribute = root.attribute(number.key);
        if (attribute
            && (!ReadWholeLiteral(attribute.value(), values[i]) || values[i] < number.least
                || values[i] > kMostPixels)) {
            logMessage("Vela::VelaFont::ParseXMLFile :Warning: \"%s\": %s '%s' is not a whole number from %lld to %lld.",
                       where.c_str(), number.key, attribute.value(), number.least, kMostPixels);
            return false;
        }
    }
    int* const fields[] = { &ascent, &descent, &height, &kerning, &pointSize };
    for (size_t i = 0; i < std::size(kHeaderNumbers); i++)
        if (root.attribute(kHeaderNumbers[i].key))
            *fields[i] = static_cast<int>(values[i]);
    // Tied to the attribute: an ascent kept from an earlier description already has its two pixels
    // and must not gain two more.
    if (root.attribute("ascent"))
        ascent += 2;
    // With height 40, ascent 30 and descent 6, the ascent is 32 by now and the gap is 40 - 6 - 32
    // = 2.
    lineGap = height - descent - ascent;
    return true;
}

VelaFontFace* VelaFont::GetTextFace()
{
    if (face && !prepared) {
        prepared = true;
        if (face->IsBitmap()) {
            for (int page = 0; page < kPages; page++) {
                if (VelaImage* image = pages[page].Get())
                    face->SetPageGraphic(image->GetPicture(), page);
            }
            // charEntries stays free of the closing entry, whose code 0 tells the face where the
            // table ends. Without that entry SetCharacterTable could read past the array.
            charTable = charEntries;
            charTable.push_back(FontCharEntry {});
            face->SetCharacterTable(charTable.data());
            for (int page = 0; page < kPages; page++)
                face->SetPageParameter(page, static_cast<float>(kerning));
            face->SetLineSpacing(static_cast<float>(lineSpacing));
        }
    }
    return face;
}

void VelaFont::SetPointSize(int size)
{
    // A bitmap font keeps the size its description gave.
    if (!face || face->IsBitmap())
        return;
    pointSize = size;
    face->SetHeight(size);
}

int VelaFont::GetHeight() const
{
    return face ? std::max(height, face->GetHeight()) : height;
}

void VelaFont::SetKerning(int value)
{
    kerning = value;
    // Before the face is set up, storing the value is enough, because GetTextFace passes it on.
    if (prepared && face && face->IsBitmap()) {
        for (int page = 0; page < kPages; page++)
            face->SetPageParameter(page, static_cast<float>(value));
    }
}

int VelaFont::GetLineSpacing() const
{
    if (face && !face->IsBitmap())
        return static_cast<int>(std::max(face->GetLineSpacing(), static_cast<float>(lineSpacing)));
    return lineSpacing;
}

int VelaFont::GetLineAdvance() const
{
    if (!face)
        return GetHeight() + lineSpacing;
    // With a face height of 20 and spacing of 3.5, and a font height of 24 with no spacing of its
    // own, this compares 23.5 with 24 and gives 24. A fraction is cut off.
    return static_cast<int>(std::max(static_cast<float>(face->GetHeight()) + face->GetLineSpacing(),
                                     static_cast<float>(GetHeight() + lineSpacing)));
}

bool VelaFont::HasCharacter(wchar_t character)
{
    VelaFontFace* textFace = GetTextFace();
    return textFace && textFace->HasCharacter(static_cast<uint32_t>(character));
}

int VelaFont::CharWidth(wchar_t character)
{
    VelaFontFace* textFace = GetTextFace();
    if (!textFace)
        return -1;
    if (textFace->IsBitmap()) {
        // The first entry of a code wins. A code missing from the table falls through to the face,
        // whose width is rounded up.
        for (const FontCharEntry& entry : charEntries) {
            if (entry.code == static_cast<int32_t>(character))
                return entry.advance + kerning;
        }
    }
    return static_cast<int>(std::ceil(textFace->GetCharacterWidth(static_cast<uint32_t>(character), 0.0f)));
}

int VelaFont::StringWidthByChars(const std::wstring& text)
{
    // Without a face each character would add -1, which is why MultiLineStringWidth checks for one
    // first.
    int total = 0;
    for (wchar_t character : text)
        total += CharWidth(character);
    return total;
}

// Measures a line with its markup taken out: ^ switches hidden text on and off, and |id| stands
// for an image. For ab^c^|coin|d the measure gets abd, and the width of coin is added. An image
// between two ^ still counts, and an id without its closing bar takes the rest of the line. A
// missing resource manager ends the call with an exception.
template <typename Measure>
int VelaFont::LineWidth(const std::wstring& line, Measure measure)
{
    std::wstring collected;
    int imageWidths = 0;
    bool hidden = false;
    for (size_t i = 0; i < line.size(); i++) {
        const wchar_t character = line[i];
        if (character == L'^') {
            hidden = !hidden;
        } else if (character == L'|') {
            size_t end = line.find(L'|', i + 1);
            if (end == std::wstring::npos)
                end = line.size();
            const std::wstring id = line.substr(i + 1, end - i - 1);
            ResourceManager* resources = GetMediaHost()->GetResourceManager();
            if (!resources)
                throw ResourceManagerException(L"Vela::ResourceManager::GetImageThrow : ERROR : Image resource not found: "
                                               + id);
            SharedItemRef<VelaImage> image = resources->GetImageThrow(id);
            imageWidths += image->GetWidth();
            i = end;
        } else if (!hidden) {
            collected.push_back(character);
        }
    }
    return measure(collected) + imageWidths;
}

int VelaFont::StringWidth(const std::wstring& text)
{
    VelaFontFace* textFace = GetTextFace();
    if (!textFace)
        return -1;
    return LineWidth(text, [textFace](const std::wstring& collected) {
        // The face measures the collected text as a whole and the fraction is cut off, while
        // MultiLineStringWidth adds up whole widths per character, so the two can differ for the
        // same line.
        return static_cast<int>(textFace->GetStringWidth(ToUtf16(collected), 0.0f, 1.0f));
    });
}

int VelaFont::MultiLineStringWidth(const std::wstring& text)
{
    if (!GetTextFace())
        return -1;
    int widest = 0;
    size_t start = 0;
    // The <= lets an empty text or an empty last line through. A carriage return followed by a
    // line feed gives an empty line between them, whose width of 0 does not change the result.
    // Hidden text does not carry over, since LineWidth starts afresh for each line.
    while (start <= text.size()) {
        size_t end = text.find_first_of(L"\n\r", start);
        if (end == std::wstring::npos)
            end = text.size();
        const int width =
            LineWidth(text.substr(start, end - start), [this](const std::wstring& collected) {
                return StringWidthByChars(collected);
            });
        widest = std::max(widest, width);
        start = end + 1;
    }
    return widest;
}

} // namespace Vela
