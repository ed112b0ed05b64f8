// A dialog drawn through the widget manager on the software device and read
// back: the dim behind it, a progress bar's fill truncated to whole pixels
// over its back row, and an image cel centred in its control. With
// K3_DIALOGS_PNG set, the frame is also written there as a PNG to look at.

#include "engine/image/KImage.h"
#include "engine/text/KFontFile.h"
#include "framework/media/VelaFont.h"
#include "framework/util/StringUtils.h"
#include "tests/support/DialogRig.h"
#include "tests/support/DrawingRig.h"
#include "ui/dialogs/controls/NProgressBar.h"
#include "ui/dialogs/controls/NText.h"
#include "ui/widgets/WidgetManager.h"

#include <cstdio>
#include <cstdlib>

namespace {

using k3test::Near;
using k3test::Word;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;
// White under black at alpha 128.
constexpr uint32_t kDimmed = 0x7F7F7F;

class DialogPixels : public k3test::DrawingRig {
protected:
    void SetUp() override
    {
        DrawingRig::SetUp();
        auto content = std::make_unique<k3test::ContentById>();
        bar = Sheet(100, 20, 2, kRed, kGreen);
        picture = Sheet(20, 30, 2, kBlue, kYellow);
        content->AddImage(L"IMG_PX_BAR", bar.get());
        content->AddImage(L"IMG_PX_PIC", picture.get());
        font = std::make_unique<Vela::VelaFont>(Vela::ConvertToWString(std::string(kSystemFontsFolder) + "arial.ttf"));
        font->SetPointSize(14);
        content->AddFont(L"PX_FONT", font.get());
        mediaHost.strings.SetString(L"PX_LINES", L"HH\\nHH");
        mediaHost.resources = std::move(content);
        files = std::make_unique<Vela::XmlDialogManager>(nullptr, k3test::DialogFolder::kPath);
        const Vela::Rect screen(0, 0, k3test::kScreenWidth, k3test::kScreenHeight);
        manager.SetScreenRects(screen, screen);
        graphics = std::make_unique<Vela::Graphics>();
        Clear(kWhite);
    }
    void TearDown() override
    {
        manager.RemoveAllWidgets(false, false);
        graphics.reset();
        DrawingRig::TearDown();
    }
    // Two rows of one colour each.
    std::unique_ptr<Vela::VelaImage> Sheet(int width, int height, int rows, uint32_t top, uint32_t bottom)
    {
        std::vector<uint32_t> words;
        for (int y = 0; y < height; y++)
            words.insert(words.end(), size_t(width), Word(y < height / 2 ? top : bottom));
        auto image = Image(width, height, words);
        image->SetRows(rows);
        return image;
    }
    std::vector<uint32_t> Draw()
    {
        manager.MarkAllDirty();
        EXPECT_TRUE(manager.DrawScreen(graphics.get()));
        auto frame = Frame();
        if (const char* folder = std::getenv("K3_DIALOGS_PNG"))
            Save(frame, std::string(folder) + "/dialog.png");
        return frame;
    }
    static void Save(const std::vector<uint32_t>& frame, const std::string& path)
    {
        k3test::SavePng(frame, k3test::kScreenWidth, k3test::kScreenHeight, path);
    }

    k3test::DialogFolder layouts;
    std::unique_ptr<Vela::VelaImage> bar;
    std::unique_ptr<Vela::VelaImage> picture;
    std::unique_ptr<Vela::VelaFont> font;
    std::unique_ptr<Vela::XmlDialogManager> files;
    Vela::WidgetManager manager { nullptr };
    std::unique_ptr<Vela::Graphics> graphics;
};

TEST_P(DialogPixels, DimBarFillAndCentredCelReadBack)
{
    k3test::LoggingDialog dialog(nullptr, "Pixels");
    auto* fill = dynamic_cast<Vela::NProgressBar*>(dialog.FindControl("idFill").operator->());
    ASSERT_NE(fill, nullptr);
    fill->SetProgress(0.999f);
    manager.AddDialog(&dialog);
    const auto frame = Draw();

    // The bar at (8 + 10, 8 + 10): 99 of 100 fill pixels, the last column
    // still the back row; the bar's second half row shows nothing.
    EXPECT_TRUE(Near(At(frame, 18, 18), kGreen));
    EXPECT_TRUE(Near(At(frame, 18 + 98, 27), kGreen));
    EXPECT_TRUE(Near(At(frame, 18 + 99, 27), kRed));
    EXPECT_TRUE(Near(At(frame, 18 + 100, 22), kDimmed));
    EXPECT_TRUE(Near(At(frame, 50, 28), kDimmed));

    // A 20 x 15 cel centred in 41 x 41 at (18, 68): one pixel more on the
    // right and bottom; row 1 is not drawn.
    EXPECT_TRUE(Near(At(frame, 28, 81), kBlue));
    EXPECT_TRUE(Near(At(frame, 47, 95), kBlue));
    EXPECT_TRUE(Near(At(frame, 27, 81), kDimmed));
    EXPECT_TRUE(Near(At(frame, 48, 95), kDimmed));
    EXPECT_TRUE(Near(At(frame, 28, 96), kDimmed));
    EXPECT_TRUE(Near(At(frame, 28, 80), kDimmed));

    // The text's backslash-n is a line break: ink on two lines, one line
    // height apart, from the text's top-left corner at (108, 68).
    auto inkRows = [&](int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; y++) {
            bool ink = false;
            for (int x = 108; x < 108 + 120; x++)
                ink = ink || (At(frame, x, y) & 0xFF) > 0xC0;
            rows += ink;
        }
        return rows;
    };
    const int line = font->GetHeight();
    ASSERT_GT(line, 0);
    EXPECT_GT(inkRows(68, 68 + line), 5);
    EXPECT_GT(inkRows(68 + line, 68 + 2 * line), 5);
    EXPECT_EQ(inkRows(68 + 2 * line, 68 + 100), 0);
    EXPECT_EQ(dynamic_cast<Vela::NText*>(dialog.FindControl("idLines").operator->())->text, L"HH\nHH");

    // Half way: 50 pixels.
    fill->SetProgress(0.5f);
    const auto half = Draw();
    EXPECT_TRUE(Near(At(half, 18 + 49, 20), kGreen));
    EXPECT_TRUE(Near(At(half, 18 + 50, 20), kRed));
    manager.RemoveDialog("Pixels", true, false);
}

INSTANTIATE_TEST_SUITE_P(SoftwareDevice, DialogPixels, ::testing::Values(k3test::kRendererDirect3D9),
                         k3test::BackEndName);

} // namespace
