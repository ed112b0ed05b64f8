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
    explicit VelaFont(const std::wstring& path);
    VelaFont(const VelaFont& other);
    VelaFont& operator=(const VelaFont&) = delete;
    virtual ~VelaFont();

    virtual int Reset();
    virtual bool ParseXMLFile(const std::wstring& path);
    virtual bool Load(const std::string& path);
    virtual bool Load(const std::wstring& path);
    virtual bool UnsupportedLoad(const std::string&, const std::string&) { return false; }
    virtual void SetPointSize(int size);
    virtual int GetAscent() const { return ascent; }
    virtual int GetLineGap() const { return lineGap; }
    virtual int GetDescent() const { return descent; }
    virtual int GetHeight() const;
    virtual int GetKerning() const { return kerning; }
    virtual void SetKerning(int value);
    virtual int GetLineSpacing() const;
    virtual int GetLineAdvance() const;
    virtual int StringWidth(const std::wstring& text);
    virtual int MultiLineStringWidth(const std::wstring& text);
    virtual int CharWidth(wchar_t character);
    // Whether the font draws the character as itself: false without a face
    // and for a character a TrueType face would draw as the replacement box.
    virtual bool HasCharacter(wchar_t character);
    virtual int GetCharKerning(wchar_t, wchar_t) const { return kerning; }
    virtual std::wstring GetName() const { return name; }
    virtual std::wstring GetStyle() const { return style; }
    virtual int GetPointSize() const { return pointSize; }
    virtual void SetPointSizeValue(int size) { pointSize = size; }
    virtual VelaFont* Duplicate() const { return new VelaFont(*this); }
    // The face, prepared on first use (pages uploaded: the drawing thread).
    virtual VelaFontFace* GetTextFace();

    int StringWidthByChars(const std::wstring& text);

    static bool ReadIntAttribute(const pugi::xml_node& element, const char* attribute, int& destination);
    static bool ReadFloatAttribute(const pugi::xml_node& element, const char* attribute, float& destination);
    static bool ReadStringAttribute(const pugi::xml_node& element, const char* attribute, std::wstring& destination);

    const std::vector<FontCharEntry>& GetCharEntries() const { return charEntries; }
    const FontCharEntry* GetCharTable() const { return charTable.empty() ? nullptr : charTable.data(); }
    VelaImage* GetPage(int page) const { return pages[page].Get(); }
    const SharedItemRef<VelaImage>& GetPageRef(int page) const { return pages[page]; }
    bool IsPrepared() const { return prepared; }
    const std::wstring& GetPath() const { return path; }

private:
    void ReleasePages();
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
