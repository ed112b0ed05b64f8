// The head-up display's own pictures and font from res/ (group
// "INGAME_INTERFACE"), with the cel grids its widgets rely on, drawn together
// into one frame on both back ends (K3_HUD_PNG keeps it to look at).

#include "framework/resources/ResourceAccess.h"
#include "tests/ui/hud/HudPixelRig.h"
#include "ui/hud/BonusBar.h"
#include "ui/hud/CriticalBar.h"
#include "ui/hud/NTooltipField.h"
#include "ui/hud/RibbonTip.h"

#include <filesystem>

namespace {

// Loads the real interface resources and checks that they fit the widgets. One test asks for
// enough cels in each sheet, draws the widgets into a single frame and samples a point in each;
// the other measures the gap between a number and the symbol after it. The slot here is a constant
// running bonus of kind 2, 60 percent full. The fixture works from the source directory while a
// test runs, since the resource paths are relative, and puts the old directory back afterwards.
struct Slot : Vela::IBonusSlot {
    float GetRatio() const override { return 0.6f; }
    int32_t GetKind() const override { return 2; }
    bool IsActive() const override { return true; }
};

class ShippedHudContent : public k3test::HudPixelRig {
protected:
    void SetUp() override
    {
        HudPixelRig::SetUp();
        // Saved before the first assertion: when SetUp fails fatally, TearDown still runs and
        // needs this path. The current directory belongs to the whole process, so leaving it
        // changed would affect later tests.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(K3_SOURCE_DIR);
        ASSERT_TRUE(mediaHost.resources->ParseResourcesFile(L"res/xml/resources.xml"));
        ASSERT_TRUE(mediaHost.resources->LoadResources(L"INGAME_INTERFACE"));
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        HudPixelRig::TearDown();
    }
    std::filesystem::path previous;
    // Neither clears nor takes a shot, so that successive widgets add up in the same frame.
    template <typename W>
    void DrawAt(W& widget, int x, int y)
    {
        graphics->PushState();
        graphics->Translate(x, y);
        widget.Draw(graphics.get());
        graphics->PopState();
    }
};

TEST_P(ShippedHudContent, PicturesHaveTheirCelsAndReadTogether)
{
    struct Sheet {
        const char* id;
        int cels;
    };
    for (const Sheet& s : { Sheet { "IMAGE_II_PROGRESS_NORMAL", 4 }, Sheet { "IMG_II_BAR_BONUS", 4 },
                            Sheet { "IMG_SH_BONUS", 5 }, Sheet { "IMG_II_TIPS_BG", 1 },
                            Sheet { "IMG_II_TIPS_RED_BG", 1 }, Sheet { "IMAGE_II_RIBBON_TEXT_LEFT", 1 },
                            Sheet { "IMAGE_II_RIBBON_TEXT_RIGHT", 1 } }) {
        Vela::VelaImage* image = Vela::GetImageById(s.id, false);
        // Fatal, because the next line reads through the pointer. The grid may hold more cels than
        // the widgets need, but not fewer.
        ASSERT_NE(image, nullptr) << s.id;
        EXPECT_GE(image->GetCols() * image->GetRows(), s.cels) << s.id;
    }
    EXPECT_GE(Vela::GetImageById("IMAGE_II_RIBBON_TEXT_LEFT", false)->GetWidth(), 1024 - 36);

    // The background is darker than every threshold checked at the end: its red is 60, green 110
    // and blue 50, against limits of 120 and more. Bare background therefore cannot pass for a
    // fill, the paper or the ribbon.
    Clear(0x3C6E32);
    Vela::CriticalBar clock("IMAGE_II_PROGRESS_NORMAL");
    clock.Init();
    clock.value.target = 0.7f;
    DrawAt(clock, 10, 8);
    clock.value.target = 0.2f;
    // The shown value is set as well, since a falling bar moves only 0.02 per draw and would
    // otherwise still stand near 0.68, far from the critical look.
    clock.value.shown = 0.2f;
    DrawAt(clock, 10, 34);

    Slot slot;
    Vela::BonusBar bonus("IMG_II_BAR_BONUS");
    bonus.Init();
    bonus.slot = &slot;
    // Outlasts the bonus bar's fade-in of one second, so the fill is sampled at full strength.
    for (int t = 0; t < 1100; t += 10)
        bonus.Update();
    DrawAt(bonus, 10, 64);
    EXPECT_EQ(bonus.GetIconCel(), 1);
    for (int look : { 1, 2 }) {
        Vela::BonusBar idle("IMG_II_BAR_BONUS");
        idle.Init();
        idle.look = look;
        // Puts looks 1 and 2 at x 42 and 74, beside the running bar at x 10.
        DrawAt(idle, 10 + 32 * look, 64);
    }

    Vela::NTooltipField field("idTipsField");
    EXPECT_EQ(field.GetTooltip().rightLimit, 1024);
    EXPECT_FALSE(field.mouseVisible);
    EXPECT_EQ(field.zOrder, 1);
    field.ShowOverRect(Vela::Rect(180, 110, 0, 8), L"Gold: 5\\nWood: 3");
    // 200 ms is past the tooltip's short fade-in and well before its four-second stay ends, so the
    // box is drawn opaque.
    for (int t = 0; t < 200; t += 10)
        field.Update();
    field.Draw(graphics.get());

    Vela::RibbonTip ribbon;
    ribbon.font = Vela::GetFontById("FONT_INGAME_TASK_10");
    // Kind 0 has no timed phases, so the ribbon can be drawn at once without an update.
    ribbon.Show(0, 180, 165, false, L"Level 1");
    ribbon.Draw(graphics.get());

    auto frame = Shot("shipped-hud");
    // The clock's normal and critical fills, the bonus fill, the tooltip's
    // paper and the ribbon's band are where they were drawn.
    EXPECT_GT(Channel(At(frame, 30, 19), 8), 150) << "green fill";
    EXPECT_GT(Channel(At(frame, 19, 45), 16), 150) << "red fill";
    EXPECT_GT(Channel(At(frame, 17, 150), 16), 180) << "gold fill";
    const Vela::Tooltip& tip = field.GetTooltip();
    // The box is sized by its text, so the point is taken from the tooltip's own position and
    // height, 8 pixels in from the lower left corner.
    EXPECT_GT(Channel(At(frame, tip.shownX + 8, tip.shownY + tip.boxHeight - 8), 0), 150) << "paper";
    EXPECT_GT(Channel(At(frame, 180, 165 - 8), 16), 120) << "ribbon band";
}

// A tip's amounts read "12" then the resource's symbol: the symbol keeps
// clear of the digit before it, whichever digit and symbol. The digit's ink
// comes from the number drawn alone, the symbol's from what drawing it adds.
TEST_P(ShippedHudContent, AnInlineSymbolKeepsClearOfTheDigitBeforeIt)
{
    graphics->SetFont(Vela::GetFontById("FONT_INGAME_TASK_10"));
    graphics->SetColor(Vela::Color { 0x40, 0x28, 0x10, 255 });
    // Each call starts from a cleared frame with the text at the same place, so two frames differ
    // only by what the longer text adds.
    const auto drawn = [&](const std::wstring& text) {
        Clear(0xF5E6C4);
        graphics->DrawStringWithImages(text, 20, 20);
        return Frame();
    };
    // Lists the columns with ink, from left to right and each once, so front is the leftmost and
    // back the rightmost. Without a frame to compare with, ink is whatever differs from the paper
    // colour; with one, it is whatever differs from that frame.
    const auto inkColumns = [](const std::vector<uint32_t>& frame, const std::vector<uint32_t>* under) {
        std::vector<int> columns;
        for (int x = 0; x < k3test::kScreenWidth; x++)
            for (int y = 10; y < 50; y++) {
                const uint32_t pixel = At(frame, x, y);
                if (under ? pixel != At(*under, x, y) : pixel != 0xF5E6C4) {
                    columns.push_back(x);
                    break;
                }
            }
        return columns;
    };
    for (const char* symbol : { "IMG_II_FOOD", "IMG_II_WOOD", "IMG_II_GOLD", "IMG_II_STONES", "IMG_II_WATER" })
        for (const wchar_t* number : { L"12", L"7", L"40", L"3" }) {
            SCOPED_TRACE(testing::Message() << symbol << " after " << Vela::ConvertToString(number));
            const std::vector<uint32_t> alone = drawn(number);
            // The bars around the id mark it as a picture inside the text. The brackets matter:
            // they make the right side a string object, as two plain character pointers cannot be
            // added.
            const std::vector<uint32_t> with = drawn(number + (L"|" + Vela::ConvertToWString(symbol) + L"|"));
            const std::vector<int> digits = inkColumns(alone, nullptr), added = inkColumns(with, &alone);
            // Both lists must have entries before front and back are read, which is undefined on
            // an empty vector.
            ASSERT_FALSE(digits.empty());
            ASSERT_FALSE(added.empty()) << "no symbol drawn";
            // Digit ink ending at column 33 and a symbol starting at 36 leave 36 - 33 - 1 = 2
            // clear columns, the least allowed. An overlap gives a negative number and fails too.
            EXPECT_GE(added.front() - digits.back() - 1, 2) << "clear columns between the digit and the symbol (digit ends " << digits.back() << ", symbol starts " << added.front() << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ShippedHudContent,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL),
                         k3test::BackEndName);

} // namespace
