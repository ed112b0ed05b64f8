// A push button and an edit field drawn through the widget manager on the
// Direct3D 9 software device and on OpenGL, read back and probed. With
// K3_CONTROLS_PNG set, each frame is also written there as a PNG to look at.

#include "engine/image/KImage.h"
#include "engine/text/KFontFile.h"
#include "framework/media/VelaFont.h"
#include "framework/util/StringUtils.h"
#include "tests/support/DrawingRig.h"
#include "ui/controls/ButtonWidget.h"
#include "ui/controls/EditWidget.h"
#include "ui/widgets/WidgetManager.h"

#include <cstdio>
#include <cstdlib>

namespace {

using k3test::Near;

// Each test runs once per back end, with the renderer as its parameter. The tests set widget
// fields directly and send no input, so a frame depends only on the state the test has chosen.
class ControlsPixels : public k3test::DrawingRig {
protected:
    // The base class has to open the window first, because the Graphics object is made on it. The
    // width check at the end stops a test before its body when the font gives no glyphs, which
    // would otherwise show up as puzzling pixel counts.
    void SetUp() override
    {
        DrawingRig::SetUp();
        manager.SetScreenRects(Vela::Rect(0, 0, k3test::kScreenWidth, k3test::kScreenHeight),
                               Vela::Rect(0, 0, k3test::kScreenWidth, k3test::kScreenHeight));
        font = std::make_unique<Vela::VelaFont>(Vela::ConvertToWString(std::string(kSystemFontsFolder) + "arial.ttf"));
        font->SetPointSize(14);
        graphics = std::make_unique<Vela::Graphics>(); // on the window just opened
        ASSERT_GT(font->StringWidth(L"OK"), 0);
    }
    void TearDown() override
    {
        manager.RemoveAllWidgets(false, false);
        // The Graphics object belongs to the window, so it goes before the base class closes that
        // down.
        graphics.reset();
        DrawingRig::TearDown();
    }
    std::vector<uint32_t> Draw(const char* name)
    {
        // The tests change fields such as isDown without telling the manager, so everything is
        // marked dirty to get a full redraw that DrawScreen reports as done.
        manager.MarkAllDirty();
        EXPECT_TRUE(manager.DrawScreen(graphics.get()));
        auto frame = Frame();
        // The parameter is part of the file name so that the second back end does not overwrite
        // the first one's picture.
        if (const char* folder = std::getenv("K3_CONTROLS_PNG"))
            Save(frame, std::string(folder) + "/" + name + "-" + std::to_string(GetParam()) + ".png");
        return frame;
    }
    static void Save(const std::vector<uint32_t>& frame, const std::string& path)
    {
        k3test::SavePng(frame, k3test::kScreenWidth, k3test::kScreenHeight, path);
    }
    // Pixels in the area darker than half grey, and brighter.
    static std::pair<int, int> DarkAndLight(const std::vector<uint32_t>& frame, int x1, int y1, int x2, int y2)
    {
        int dark = 0, light = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++) {
                // Green alone stands for brightness, as these controls are drawn in greys. Values
                // from 64 to 192 count as neither, which keeps the soft edges of smoothed glyphs
                // out of both totals. The button face, 0xD4 or 212, counts as light. The right and
                // bottom bounds are not included.
                int green = int(At(frame, x, y) >> 8 & 0xFF);
                dark += green < 64;
                light += green > 192;
            }
        return { dark, light };
    }

    Vela::WidgetManager manager { nullptr };
    std::unique_ptr<Vela::Graphics> graphics;
    std::unique_ptr<Vela::VelaFont> font;
};

// The button covers x 20 to 99 and y 20 to 49, so the probes at 20, 49 and 99 hit its outermost
// pixels, and 48 and 21 the line just inside. The edge probes at x 60 stay well away from the
// corners, where two edges meet.
TEST_P(ControlsPixels, ButtonBevelRisesWhenUpAndSinksWhenPressedOrInverted)
{
    Vela::ButtonWidget button("OK", nullptr);
    button.SetFont(font.get());
    button.label = L"OK";
    button.Resize(20, 20, 80, 30);
    manager.AddWidget(&button);

    auto up = Draw("button-up");
    EXPECT_TRUE(Near(At(up, 24, 24), 0xD4D4D4)) << "face";
    EXPECT_TRUE(Near(At(up, 60, 20), 0xFFFFFF)) << "light top edge";
    EXPECT_TRUE(Near(At(up, 60, 49), 0x000000)) << "dark bottom edge";
    EXPECT_TRUE(Near(At(up, 60, 48), 0x848484)) << "shadow above it";
    EXPECT_TRUE(Near(At(up, 99, 35), 0x000000)) << "dark right edge";
    EXPECT_GT(DarkAndLight(up, 40, 25, 80, 45).first, 10) << "the label";

    // The pressed look is tested with both flags set, as when the mouse is held down over the
    // button.
    button.isDown = true;
    button.isOver = true;
    auto down = Draw("button-down");
    EXPECT_TRUE(Near(At(down, 60, 20), 0x000000)) << "dark top edge";
    EXPECT_TRUE(Near(At(down, 60, 49), 0xFFFFFF)) << "light bottom edge";
    EXPECT_TRUE(Near(At(down, 60, 21), 0x848484)) << "shadow below the top";
    EXPECT_TRUE(Near(At(down, 24, 24), 0xD4D4D4));

    // Inverted: the looks swap.
    button.inverted = true;
    // Pressed and inverted together give the raised look again. Letting go while still inverted
    // gives the sunken one, though isOver is still set.
    auto pressedInverted = Draw("button-inverted-pressed");
    EXPECT_TRUE(Near(At(pressedInverted, 60, 20), 0xFFFFFF));
    button.isDown = false;
    auto idleInverted = Draw("button-inverted-idle");
    EXPECT_TRUE(Near(At(idleInverted, 60, 20), 0x000000));
    EXPECT_TRUE(Near(At(idleInverted, 60, 49), 0xFFFFFF));
}

TEST_P(ControlsPixels, EditFieldShowsItsTextSelectionAndCursor)
{
    Vela::EditWidget edit("Name", nullptr);
    edit.SetFont(font.get());
    edit.Resize(20, 60, 160, 28);
    manager.AddWidget(&edit);
    manager.SetFocus(&edit);
    edit.SetText(L"Hi", true); // the whole text is selected
    const int textWidth = font->StringWidth(L"Hi");
    // The text is centred in the field and then moved four pixels right. With a text 14 pixels
    // wide, x0 is 20 + 73 + 4 = 97. The counts below are taken in exactly this box, so a change to
    // the field's layout has to be made here too.
    const int x0 = 20 + (160 - textWidth) / 2 + 4;
    const int y0 = 60 + (28 - font->GetHeight()) / 2;

    auto selected = Draw("edit-selected");
    EXPECT_TRUE(Near(At(selected, 20, 60), 0x000000)) << "outline";
    EXPECT_TRUE(Near(At(selected, 25, 70), 0xFFFFFF)) << "background";
    // The selected text is white on black, so dark pixels must outnumber light ones, while a few
    // light ones prove that the glyphs were drawn at all and not just the selection bar.
    auto [dark, light] = DarkAndLight(selected, x0, y0, x0 + textWidth, y0 + font->GetHeight());
    EXPECT_GT(dark, light) << "selection background";
    EXPECT_GT(light, 5) << "selected text in white";

    // An anchor of -1 means no selection. The cursor stays behind the last character, where
    // SetText left it.
    edit.anchor = -1; // the cursor alone, after the text
    auto caret = Draw("edit-caret");
    // The probe is at half the line's height in the column where the text ends. The second one,
    // four pixels further right, must be background again, so the cursor is a thin line and not a
    // block.
    EXPECT_TRUE(Near(At(caret, x0 + textWidth, y0 + font->GetHeight() / 2), 0x000000)) << "cursor";
    EXPECT_TRUE(Near(At(caret, x0 + textWidth + 4, y0 + font->GetHeight() / 2), 0xFFFFFF)) << "after it";
    auto [textDark, textLight] = DarkAndLight(caret, x0, y0, x0 + textWidth, y0 + font->GetHeight());
    EXPECT_GT(textLight, textDark) << "black text on white";
    EXPECT_GT(textDark, 5);
}

// Both back ends must pass the same probes, and BackEndName puts the renderer into the test's
// name.
INSTANTIATE_TEST_SUITE_P(BackEnds, ControlsPixels,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL), k3test::BackEndName);

} // namespace
