#pragma once

#include "framework/media/VelaFontFace.h"

#include <memory>
#include <vector>

class KTextFace;
struct KTextCharacter;

namespace Vela {

// A font's face as the engine's text classes make it: a bitmap face (KText)
// over the font's page pictures and character table, or a TrueType face
// (KTrueText). The pages stay the font's; the table is copied.
class VelaEngineFontFace : public VelaFontFace {
public:
    VelaEngineFontFace(KTextFace* face, bool bitmap);
    ~VelaEngineFontFace() override;

    bool IsBitmap() const override { return bitmap; }
    // A page picture that is not an engine picture leaves the page empty.
    void SetPageGraphic(VelaPicture* picture, int page) override;
    void SetCharacterTable(const FontCharEntry* table) override;
    void SetPageParameter(int page, float value) override;
    void SetHeight(int points) override;

    int GetHeight() override;
    float GetLineSpacing() override;
    void SetLineSpacing(float spacing) override;
    float GetCharacterWidth(uint32_t code, float spacing) override;
    bool HasCharacter(uint32_t code) override;
    float GetStringWidth(const std::u16string& text, float spacing, float factor) override;

    // What the drawing layer draws with.
    KTextFace* GetEngineFace() const { return face.get(); }

    // The face factories.
    static VelaFontFace* CreateBitmap();
    static VelaFontFace* CreateTrueType(const char* path);

private:
    std::unique_ptr<KTextFace> face;
    bool bitmap;
    std::vector<KTextCharacter> table;
};

} // namespace Vela
