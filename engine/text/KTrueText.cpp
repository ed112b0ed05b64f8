/*
 * Opens a font through FreeType, renders the process-wide character set into pages of pixels, and
 * hands out glyph boxes and page pictures. Loading a font or changing its height only marks the
 * cache dirty. prepareMeasuring() rebuilds it when something is first asked of it, and
 * prepareDrawing() also turns the pixels into pictures. A rebuild places the glyphs, copies their
 * bitmaps into the pages and then builds the lookup, whose results are positions in glyphs, so
 * these must come from the same rebuild.
 */
#include "engine/text/KTrueText.h"

#include "engine/graphics/KGraphic.h"
#include "engine/system/KLog.h"
#include "engine/text/KGlyphPacker.h"
#include "engine/text/KTextCharacterSet.h"
#include "engine/text/KTextRendering.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kMaxPathChars = 259;
constexpr FT_UInt kDpi = 96;

// The FreeType library is shared by every face. Faces are opened on the
// loading thread and closed on the main thread; FreeType wants those calls
// serialised. Released at exit.
struct TrueTypeLibrary {
    std::mutex lock;
    FT_Library library = nullptr;
    bool failed = false;

    // Call it with the lock held, as nothing here guards the two fields. A failed start is
    // remembered and not tried again.
    FT_Library get()
    {
        if (!library && !failed && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            failed = true;
        }
        return library;
    }
    ~TrueTypeLibrary()
    {
        if (library)
            FT_Done_FreeType(library);
    }
};

TrueTypeLibrary& trueTypeLibrary()
{
    static TrueTypeLibrary library;
    return library;
}

// FreeType's stream contract: with a count of 0 only seek, returning 0 on
// success; otherwise the number of bytes read, 0 on failure.
unsigned long readStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    auto* file = static_cast<KFontFile*>(stream->descriptor.pointer);
    // Seeking takes 32 bits, so a larger offset is refused here instead of being cut to a wrong
    // place.
    bool sought = offset <= UINT32_MAX && file->seek(static_cast<uint32_t>(offset));
    if (count == 0)
        return sought ? 0 : 1;
    if (!sought || count > UINT32_MAX)
        return 0;
    return file->read(buffer, static_cast<uint32_t>(count));
}

void closeStream(FT_Stream stream)
{
    static_cast<KFontFile*>(stream->descriptor.pointer)->close();
}

} // namespace

void KTrueText::GlyphRelease::operator()(FT_GlyphRec_* glyph) const
{
    FT_Done_Glyph(glyph);
}

KTrueText::KTrueText(const char* fontPath)
    : stream(std::make_unique<FT_StreamRec>())
{
    if (fontPath && *fontPath)
        loadFont(fontPath);
}

KTrueText::~KTrueText()
{
    // closeFont() leaves the page pictures alone, so they are deleted separately.
    closeFont();
    deletePagePictures();
}

void KTrueText::loadFont(const char* fontPath)
{
    closeFont();
    if (!file.open(fontPath))
        return;
    // FreeType goes on using this record and the file while the face is open, which is why both
    // are members and not locals.
    std::memset(stream.get(), 0, sizeof(FT_StreamRec));
    stream->size = file.size();
    stream->pos = 0;
    stream->descriptor.pointer = &file;
    stream->read = readStream;
    stream->close = closeStream;

    FT_Open_Args args {};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream.get();
    TrueTypeLibrary& shared = trueTypeLibrary();
    std::lock_guard<std::mutex> guard(shared.lock);
    FT_Library library = shared.get();
    // On failure FreeType closes the stream, and with it the file.
    if (!library || FT_Open_Face(library, &args, 0, &face) != 0) {
        face = nullptr;
        // Without a library FreeType was not given the stream, so the file has to be closed here
        // as well.
        file.close();
        return;
    }
    path.assign(fontPath, std::min(std::strlen(fontPath), kMaxPathChars));
    cacheDirty = true;
}

void KTrueText::closeFont()
{
    // The face goes before the file, because FreeType may still use the stream until
    // FT_Done_Face() returns.
    if (face) {
        std::lock_guard<std::mutex> guard(trueTypeLibrary().lock);
        FT_Done_Face(face);
        face = nullptr;
    }
    file.close();
    glyphs.clear();
    pagePixels.clear();
    lookup.clear();
    fallbackIndex = -1;
}

int32_t KTrueText::lineHeight() const
{
    // FreeType counts in 64ths of a pixel, so 1216 becomes 19 and any fraction is dropped. There
    // must be a face.
    return static_cast<int32_t>(face->size->metrics.height >> 6);
}

void KTrueText::setHeight(int32_t points)
{
    if (!face)
        return;
    // The line height decides whether the cache is out of date: setting the same size again costs
    // no rebuild. 12 points are passed as 768 and come to 16 pixels at 96 dpi.
    FT_Pos before = face->size->metrics.height;
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(points) * 64, kDpi, kDpi) != 0)
        return;
    // Keeps buildGlyphCache() from putting its default of 12 points in place of this size.
    heightSet = true;
    if (face->size->metrics.height != before)
        cacheDirty = true;
}

int32_t KTrueText::getDefaultEncoding()
{
    return getTextCharacterSetEncoding();
}

int32_t KTrueText::getHeight()
{
    if (!prepareMeasuring())
        return 0;
    // extraTop is the room that glyphs rising above the ascender need, so lines set at this height
    // leave space for them.
    return lineHeight() + extraTop;
}

float KTrueText::getCharacterKerning(uint32_t)
{
    return 0;
}

bool KTrueText::hasCharacter(uint32_t code)
{
    // Asks for the character itself, without the fallback that findGlyph() would turn to.
    return prepareMeasuring() && code != kByteOrderMark && lookup.find(code) >= 0;
}

bool KTrueText::prepareMeasuring()
{
    if (!face)
        return false;
    if (cacheDirty)
        buildGlyphCache();
    return true;
}

bool KTrueText::prepareDrawing()
{
    if (!prepareMeasuring())
        return false;
    if (picturesStale)
        makePagePictures();
    return true;
}

void KTrueText::deletePagePictures()
{
    for (KGraphic* picture : pagePictures)
        delete picture;
    pagePictures.clear();
}

// Pictures stand in page order. If making one fails, the list ends there and getPagePicture()
// returns null for the remaining pages.
void KTrueText::makePagePictures()
{
    deletePagePictures();
    for (const std::vector<uint32_t>& pixels : pagePixels) {
        KGraphic* picture = makeTextPagePicture();
        if (!picture)
            break;
        pagePictures.push_back(picture);
        picture->makePictureFromArray(pixels.data(), pageSide, pageSide, true, true, false, nullptr);
        picture->setSmoothFiltering(true);
    }
    // Without a renderer nothing was made; try again at the next draw.
    picturesStale = pagePictures.size() < pagePixels.size();
    updatePages();
}

KGraphic* KTrueText::getPagePicture(int32_t page)
{
    return page >= 0 && page < static_cast<int32_t>(pagePictures.size()) ? pagePictures[static_cast<size_t>(page)]
                                                                          : nullptr;
}

bool KTrueText::findGlyph(uint32_t code, Glyph& glyph)
{
    if (code == kByteOrderMark || glyphs.empty())
        return false;
    int32_t index = lookup.find(code);
    // A character that is not in the cache is shown as U+FFFD, if that was cached.
    if (index < 0)
        index = fallbackIndex;
    if (index < 0)
        return false;
    const KTrueTextGlyph& entry = glyphs[static_cast<size_t>(index)];
    glyph.advance = entry.advance;
    glyph.kerning = 0;
    glyph.left = entry.left;
    glyph.top = entry.top;
    glyph.sx1 = entry.x1;
    glyph.sy1 = entry.y1;
    // The source rectangle reaches one pixel past the box on the right and at the bottom: a glyph
    // 8 wide at 10 has x2 = 18 and sx2 = 19.
    glyph.sx2 = entry.x2 + 1;
    glyph.sy2 = entry.y2 + 1;
    glyph.page = entry.page;
    return true;
}

void KTrueText::buildGlyphCache()
{
    if (!face)
        return;
    cacheDirty = false;
    // The old page pictures go on the drawing thread, at the next draw.
    picturesStale = true;
    pagePixels.clear();
    if (!heightSet)
        FT_Set_Char_Size(face, 0, 12 * 64, kDpi, kDpi);
    // layOutGlyphs() only ever raises this, so a value left from a larger size would push the new
    // glyphs down.
    extraTop = 0;
    layoutPageSize = lineHeight() > 19 ? 512 : 256;

    std::vector<RenderedGlyph> rendered;
    KGlyphPacker packer(layoutPageSize, kTrueTextMaxPages);
    layOutGlyphs(packer, rendered);
    fillPages(packer, rendered);

    std::vector<uint32_t> codes;
    codes.reserve(glyphs.size());
    for (const KTrueTextGlyph& glyph : glyphs)
        codes.push_back(static_cast<uint32_t>(glyph.code));
    // The end marker is added after the codes are collected, so it is not in the lookup, and
    // positions there match those in glyphs.
    glyphs.push_back({ 0, 0, 0, 0, 0, 0, 0, 0, 0 });
    lookup.build(codes);
    fallbackIndex = lookup.find(kReplacementCharacter);
}

void KTrueText::layOutGlyphs(KGlyphPacker& packer, std::vector<RenderedGlyph>& rendered)
{
    int32_t ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
    // Every character of the set that the font has. U+FFFD comes first, as
    // the font's own or its missing-glyph shape, so that running out of pages
    // never takes the fallback away.
    KTextCharacterSet set = getTextCharacterSet();
    std::stable_partition(set.codes.begin(), set.codes.end(),
                          [](uint32_t code) { return code == kReplacementCharacter; });
    glyphs.clear();
    glyphs.reserve(set.codes.size() + 1);
    rendered.reserve(set.codes.size());
    for (uint32_t code : set.codes) {
        // Index 0 is the font's missing-glyph shape. Skipping it saves page space, and findGlyph()
        // falls back for these characters anyway.
        if (code != kReplacementCharacter && FT_Get_Char_Index(face, code) == 0)
            continue;
        RenderedGlyph bitmap = renderGlyph(code);
        if (!bitmap)
            continue;
        const FT_BitmapGlyphRec& shape = *reinterpret_cast<FT_BitmapGlyph>(bitmap.get());
        int32_t width = static_cast<int32_t>(shape.bitmap.width);
        int32_t rows = static_cast<int32_t>(shape.bitmap.rows);
        int32_t page, x, y;
        // The first glyph that finds no place ends the layout. Those already placed stay usable.
        if (!packer.place(width, rows, page, x, y)) {
            logMessage("KTrueText: %s: maximum graphics per font reached, some characters will be missing, WARNING.",
                       path.c_str());
            break;
        }
        // The advance is 16.16 fixed point, cut to whole pixels. top is counted down from the
        // ascender: with an ascender of 15 and a bitmap top of 11 it is 4.
        glyphs.push_back({ static_cast<int32_t>(code), static_cast<float>(x), static_cast<float>(y),
                           static_cast<float>(x + width), static_cast<float>(y + rows),
                           static_cast<float>(bitmap->advance.x >> 16), page, static_cast<float>(shape.left),
                           static_cast<float>(ascender - shape.top) });
        // A bitmap top of 17 over an ascender of 15 gives a top of -2 and raises extraTop to 2.
        extraTop = std::max(extraTop, shape.top - ascender);
        // Grows in step with glyphs, so that fillPages() can pair the two by index.
        rendered.push_back(std::move(bitmap));
    }
    // The highest glyph is known only now. Shifting them together keeps the baseline common and
    // leaves no top below 0.
    if (extraTop > 0)
        for (KTrueTextGlyph& glyph : glyphs)
            glyph.top += static_cast<float>(extraTop);
}

// The glyph is rendered once, and its boxes are measured on that same
// bitmap: a second rendering with other hinting can come out a row taller
// or a pixel higher than the box it was given, and the letter is then cut.
KTrueText::RenderedGlyph KTrueText::renderGlyph(uint32_t code)
{
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return nullptr;
    // The face has a single glyph slot that the next load overwrites, so the bitmap is copied out
    // to last until the pages are filled.
    FT_Glyph copy = nullptr;
    if (FT_Get_Glyph(face->glyph, &copy) != 0)
        return nullptr;
    RenderedGlyph glyph(copy);
    if (glyph->format != FT_GLYPH_FORMAT_BITMAP)
        return nullptr;
    // copyBitmap() is told only whether a bitmap is mono, so other formats, such as colour
    // bitmaps, are left out.
    unsigned char mode = reinterpret_cast<FT_BitmapGlyph>(copy)->bitmap.pixel_mode;
    if (mode != FT_PIXEL_MODE_MONO && mode != FT_PIXEL_MODE_GRAY)
        return nullptr;
    return glyph;
}

void KTrueText::fillPages(const KGlyphPacker& packer, const std::vector<RenderedGlyph>& rendered)
{
    // Read after the last glyph is placed, when the packer's side and page count are final.
    pageSide = packer.getTextureSide();
    pagePixels.assign(static_cast<size_t>(packer.getPageCount()),
                      std::vector<uint32_t>(static_cast<size_t>(pageSide) * static_cast<size_t>(pageSide), 0));
    for (size_t i = 0; i < rendered.size(); ++i) {
        const KTrueTextGlyph& glyph = glyphs[i];
        const FT_Bitmap& bitmap = reinterpret_cast<FT_BitmapGlyph>(rendered[i].get())->bitmap;
        bool cut = KGlyphPacker::copyBitmap(
            pagePixels[static_cast<size_t>(glyph.page)], pageSide, static_cast<int32_t>(glyph.x1),
            static_cast<int32_t>(glyph.y1), static_cast<int32_t>(glyph.x2), static_cast<int32_t>(glyph.y2),
            { bitmap.buffer, static_cast<int32_t>(bitmap.width), static_cast<int32_t>(bitmap.rows), bitmap.pitch,
              bitmap.pixel_mode == FT_PIXEL_MODE_MONO });
        // Logged once per face, even if later rebuilds cut glyphs too.
        if (cut && !cutReported) {
            cutReported = true;
            logMessage("KTrueText: %s: the glyph of U+%04X does not fit its place in the cache and shows cut, "
                       "WARNING.",
                       path.c_str(), static_cast<unsigned>(glyph.code));
        }
    }
}

const std::vector<KTrueTextGlyph>& KTrueText::getGlyphs()
{
    prepareMeasuring();
    return glyphs;
}

int32_t KTrueText::getPageCount()
{
    prepareMeasuring();
    return static_cast<int32_t>(pagePixels.size());
}

int32_t KTrueText::getLineHeight()
{
    return prepareMeasuring() ? lineHeight() : 0;
}

int32_t KTrueText::getLayoutPageSize()
{
    prepareMeasuring();
    return layoutPageSize;
}

int32_t KTrueText::getPageSide()
{
    prepareMeasuring();
    return pageSide;
}

const std::vector<uint32_t>& KTrueText::getPagePixels(int32_t page)
{
    // Gives callers a valid reference when there is no such page. A reference to a real page lasts
    // only until the next rebuild or close.
    static const std::vector<uint32_t> none;
    prepareMeasuring();
    if (page < 0 || page >= static_cast<int32_t>(pagePixels.size()))
        return none;
    return pagePixels[static_cast<size_t>(page)];
}
