#pragma once

#include "framework/media/SharedItem.h"
#include "framework/media/VelaFontFace.h"
#include "framework/media/VelaImage.h"

#include <pugixml.hpp>
#include <string>
#include <vector>

namespace Vela {

// The framework's font: one engine text face, either a bitmap face built
// from a "NuvarFont" description and up to eight glyph page images, or a
// TrueType face; its metrics; and measuring of text holding the drawing
// layer's inline codes (colours between '^', images between '|').
class VelaFont {
public:
    static constexpr int kPages = 8;

    VelaFont() = default;
    // Loads `path` (see Load); a failed load leaves a font without a face.
    explicit VelaFont(const std::wstring& path);
    // A bitmap font shares the other's glyph pages; a TrueType font loads its
    // file again.
    VelaFont(const VelaFont& other);
    VelaFont& operator=(const VelaFont&) = delete;
    virtual ~VelaFont();

    // Drops the face and the metrics (size back to 12); the glyph pages and
    // their description stay. Returns 0.
    virtual int Reset();
    // Reads a bitmap font description: metrics, glyph pages (through the image
    // manager, also beside the description) and the character table; false,
    // logged, for a file that cannot be parsed, a header number out of its
    // range or a page that cannot be loaded.
    virtual bool ParseXMLFile(const std::wstring& path);
    // A UTF-8 path, as the wide form.
    virtual bool Load(const std::string& path);
    // An .xml path is a bitmap font description (false when it cannot be
    // read), anything else a TrueType file (true even when that file is
    // missing: the face then has no glyphs). Replaces the face and pages held before.
    virtual bool Load(const std::wstring& path);
    // Kept for the interface; loads nothing and returns false.
    virtual bool UnsupportedLoad(const std::string&, const std::string&) { return false; }
    // Pixel height of a TrueType face; a bitmap face keeps its size.
    virtual void SetPointSize(int size);
    // Metrics in pixels as the bitmap description gives them (its ascent
    // plus 2); a TrueType font's face keeps its own.
    virtual int GetAscent() const { return ascent; }
    // The description's height minus its descent and the ascent above; 0
    // for a TrueType font.
    virtual int GetLineGap() const { return lineGap; }
    // Pixels below the baseline as the description gives them; 0 for a TrueType font.
    virtual int GetDescent() const { return descent; }
    // Pixels: the larger of the description's height and the face's.
    virtual int GetHeight() const;
    // Extra pixels after every character of a bitmap font.
    virtual int GetKerning() const { return kerning; }
    // Takes effect at once, also on a face already prepared.
    virtual void SetKerning(int value);
    // Pixels between lines beyond the height.
    virtual int GetLineSpacing() const;
    // Pixels from one baseline to the next.
    virtual int GetLineAdvance() const;
    // Width in pixels of one line, inline codes measured as drawn (colour
    // codes take no room, images their width); -1 without a face. Throws
    // ResourceManagerException for an inline image that is not a resource.
    virtual int StringWidth(const std::wstring& text);
    // Width of the widest line (split at \n and \r), measured character by
    // character as StringWidthByChars; -1 without a face.
    virtual int MultiLineStringWidth(const std::wstring& text);
    // Advance in pixels (kerning included for a bitmap face); -1 without a face.
    virtual int CharWidth(wchar_t character);
    // Whether the font draws the character as itself: false without a face
    // and for a character a TrueType face would draw as the replacement box.
    virtual bool HasCharacter(wchar_t character);
    // The same for every pair: GetKerning().
    virtual int GetCharKerning(wchar_t, wchar_t) const { return kerning; }
    // The description's name; empty for a TrueType font.
    virtual std::wstring GetName() const { return name; }
    // The description's style; empty for a TrueType font.
    virtual std::wstring GetStyle() const { return style; }
    // The description's size, or the last SetPointSize of a TrueType face or
    // SetPointSizeValue; 12 otherwise.
    virtual int GetPointSize() const { return pointSize; }
    // Records the size only; the face is not touched (SetPointSize does that).
    virtual void SetPointSizeValue(int size) { pointSize = size; }
    // A copy owned by the caller.
    virtual VelaFont* Duplicate() const { return new VelaFont(*this); }
    // The face, prepared on first use (pages uploaded: the drawing thread).
    virtual VelaFontFace* GetTextFace();

    // Sum of CharWidth over the text, without inline codes or pair kerning.
    int StringWidthByChars(const std::wstring& text);

    // Each reads one attribute into `destination`; false, destination
    // unchanged, when the element does not have it. Integers are read as C
    // literals (0x hex, a leading 0 octal).
    static bool ReadIntAttribute(const pugi::xml_node& element, const char* attribute, int& destination);
    // A plain decimal; text that is not one reads as 0 (and still gives true).
    static bool ReadFloatAttribute(const pugi::xml_node& element, const char* attribute, float& destination);
    // The attribute's text decoded from UTF-8.
    static bool ReadStringAttribute(const pugi::xml_node& element, const char* attribute, std::wstring& destination);

    // The character table as read from the description.
    const std::vector<FontCharEntry>& GetCharEntries() const { return charEntries; }
    // The table the prepared bitmap face uses, ended by an empty entry; null
    // before GetTextFace prepared it.
    const FontCharEntry* GetCharTable() const { return charTable.empty() ? nullptr : charTable.data(); }
    // Glyph page 0..kPages-1 (not checked); null when the font has none there.
    VelaImage* GetPage(int page) const { return pages[page].Get(); }
    // The image manager's shared entry of that page (not checked); an empty
    // handle when the font has none there.
    const SharedItemRef<VelaImage>& GetPageRef(int page) const { return pages[page]; }
    // GetTextFace has prepared the face since the last Load or Reset.
    bool IsPrepared() const { return prepared; }
    // The path the last Load was given, as given (kept by Reset and copies).
    const std::wstring& GetPath() const { return path; }

private:
    void ReleasePages();
    // The description's ascent, descent, height, kerning and size, each a
    // whole number within the pixels a font can have; false, logged with the
    // number and its range and nothing taken, when one is not.
    bool ReadHeaderNumbers(const pugi::xml_node& root, const std::string& where);
    // Measures a line with inline codes; the collected characters go to
    // `measure`.
    template <typename Measure>
    int LineWidth(const std::wstring& line, Measure measure);

    VelaFontFace* face = nullptr;
    SharedItemRef<VelaImage> pages[kPages];
    bool prepared = false;
    int kerning = 0;
    std::wstring path;
    std::wstring name;
    std::wstring style;
    int pointSize = 12;
    std::vector<FontCharEntry> charEntries;
    std::vector<FontCharEntry> charTable;
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    int height = 0;
    int lineSpacing = 0;
};

} // namespace Vela
