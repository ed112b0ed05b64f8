/*
 * Wraps one of the engine's two text classes behind the VelaFontFace calls. The bitmap flag says
 * which class lies behind the base pointer and guards each downcast, so the page and table calls
 * do nothing on a TrueType face and SetHeight does nothing on a bitmap one.
 */
#include "framework/media/VelaEngineFontFace.h"

#include "engine/text/KText.h"
#include "engine/text/KTrueText.h"
#include "framework/media/VelaEnginePicture.h"

namespace Vela {

// Takes ownership of face. The flag must match its real class, true for KText and false for
// KTrueText, because the casts below rely on it unchecked.
VelaEngineFontFace::VelaEngineFontFace(KTextFace* face, bool bitmap) : face(face), bitmap(bitmap) {}

// Defined here, where the engine's headers are included: deleting the face needs its complete
// type.
VelaEngineFontFace::~VelaEngineFontFace() = default;

void VelaEngineFontFace::SetPageGraphic(VelaPicture* picture, int page)
{
    if (bitmap)
        static_cast<KText*>(face.get())->setPageGraphic(VelaEnginePicture::GraphicOf(picture), page);
}

void VelaEngineFontFace::SetCharacterTable(const FontCharEntry* entries)
{
    if (!bitmap)
        return;
    // The face reads the table where it lies: it keeps a copy of its own, up
    // to and with the entry of code 0 that ends it.
    table.clear();
    for (const FontCharEntry* entry = entries; entry; entry++) {
        table.push_back(KTextCharacter { entry->code, entry->x1, entry->y1, entry->x2, entry->y2, entry->advance,
                                         entry->reserved, entry->page, entry->beforeOffset,
                                         entry->verticalOffset });
        if (entry->code == 0)
            break;
    }
    // The face keeps this pointer, so table must not grow or be cleared without a new call here. A
    // null entries pointer is passed on as null.
    static_cast<KText*>(face.get())->setCharacterTable(entries ? table.data() : nullptr);
}

void VelaEngineFontFace::SetPageParameter(int page, float value)
{
    if (bitmap)
        static_cast<KText*>(face.get())->setPageParameter(page, value);
}

void VelaEngineFontFace::SetHeight(int points)
{
    if (!bitmap)
        static_cast<KTrueText*>(face.get())->setHeight(points);
}

int VelaEngineFontFace::GetHeight() { return face->getHeight(); }
float VelaEngineFontFace::GetLineSpacing() { return face->getLineSpacing(); }
void VelaEngineFontFace::SetLineSpacing(float spacing) { face->setLineSpacing(spacing); }

float VelaEngineFontFace::GetCharacterWidth(uint32_t code, float spacing)
{
    return face->getCharacterWidth(code, spacing);
}

bool VelaEngineFontFace::HasCharacter(uint32_t code)
{
    return face->hasCharacter(code);
}

float VelaEngineFontFace::GetStringWidth(const std::u16string& text, float spacing, float factor)
{
    return face->getStringWidth(text.c_str(), spacing, factor, K_ENC_UTF16_PAIRS);
}

VelaFontFace* VelaEngineFontFace::CreateBitmap() { return new VelaEngineFontFace(new KText(), true); }

VelaFontFace* VelaEngineFontFace::CreateTrueType(const char* path)
{
    return new VelaEngineFontFace(new KTrueText(path), false);
}

} // namespace Vela
