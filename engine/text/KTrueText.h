#pragma once

#include "engine/text/KCodePageLookup.h"
#include "engine/text/KFontFile.h"
#include "engine/text/KTextFace.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_StreamRec_;
struct FT_GlyphRec_;
class KGlyphPacker;

// One cached glyph (36 bytes).
struct KTrueTextGlyph {
    int32_t code;        // 0 ends the table
    float x1, y1;        // top-left of the glyph's box in its page
    float x2, y2;        // x1 + bitmap width, y1 + bitmap rows
    float advance;       // whole pixels
    int32_t page;        // 0-7
    float left;          // left bearing of the bitmap
    float top;           // line top to the bitmap's top row
};
static_assert(sizeof(KTrueTextGlyph) == 36, "glyph entries are 36 bytes");

constexpr int32_t kTrueTextMaxPages = kTextFacePages;

// A text face over a TrueType (or other FreeType-readable) font. Every
// character of the process-wide character set is rendered once per height
// into up to eight square pages. The cache is laid out and rendered into
// pixel arrays on first measuring (any thread); the page pictures are made
// on first drawing, on the thread that draws.
class KTrueText : public KTextFace {
public:
    // An empty path, or a font that cannot be read, leaves the face empty.
    explicit KTrueText(const char* path);
    ~KTrueText() override;

    // Size in points at 96 dpi. A new line height only marks the cache for
    // rebuilding: nothing is rendered here, so the loading thread may call it.
    void setHeight(int32_t points);

    int32_t getDefaultEncoding() override;
    int32_t getHeight() override;
    float getCharacterKerning(uint32_t code) override;
    bool hasCharacter(uint32_t code) override;

    bool isLoaded() const { return face != nullptr; }
    bool isCacheDirty() const { return cacheDirty; }
    const std::string& getPath() const { return path; }

    // The cache as built (building it first when dirty).
    const std::vector<KTrueTextGlyph>& getGlyphs();
    int32_t getPageCount();
    int32_t getLineHeight();       // the font's line height, without extraTop
    int32_t getLayoutPageSize();   // 256 or 512
    int32_t getPageSide();         // side of every page array
    const std::vector<uint32_t>& getPagePixels(int32_t page);

protected:
    bool prepareMeasuring() override;
    bool prepareDrawing() override;
    bool findGlyph(uint32_t code, Glyph& glyph) override;
    bool glyphsFollowFactor() const override { return false; }
    KGraphic* getPagePicture(int32_t page) override;

private:
    void loadFont(const char* fontPath);
    void closeFont();
    // A glyph as FreeType rendered it, kept from the layout until the
    // pages are filled.
    struct GlyphRelease {
        void operator()(FT_GlyphRec_* glyph) const;
    };
    using RenderedGlyph = std::unique_ptr<FT_GlyphRec_, GlyphRelease>;

    void buildGlyphCache();
    void layOutGlyphs(KGlyphPacker& packer, std::vector<RenderedGlyph>& rendered);
    RenderedGlyph renderGlyph(uint32_t code);
    void fillPages(const KGlyphPacker& packer, const std::vector<RenderedGlyph>& rendered);
    void makePagePictures();
    void deletePagePictures();
    int32_t lineHeight() const;

    KFontFile file;
    std::unique_ptr<FT_StreamRec_> stream;
    FT_FaceRec_* face = nullptr;
    std::string path;

    bool heightSet = false;
    bool cacheDirty = true;
    bool cutReported = false;
    int32_t extraTop = 0;
    int32_t layoutPageSize = 0;
    int32_t pageSide = 0;
    std::vector<std::vector<uint32_t>> pagePixels;
    // Made from pagePixels on the drawing thread; stale after a rebuild.
    std::vector<KGraphic*> pagePictures;
    bool picturesStale = true;
    std::vector<KTrueTextGlyph> glyphs;
    KCodePageLookup lookup;
    int32_t fallbackIndex = -1;
};
