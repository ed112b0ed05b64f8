// The map's three-line tooltip of a level ("Episode 1", "Level 1", "Not won
// yet") drawn with the game's own font, content and string tables on the
// software Direct3D 9 device and on OpenGL, in English and Russian, read
// back: every letter whole and on its line's baseline. K3_KEEP_READBACK
// names a folder to keep the frames in.

#include "framework/properties/VelaPropertiesParser.h"
#include "game/frontend/flow/MapDlg.h"
#include "game/frontend/flow/NMapField.h"
#include "tests/game/frontend/flow/FlowRig.h"
#include "tests/support/DrawnLetters.h"
#include "tests/support/DrawingRig.h"
#include "ui/hud/NTooltipField.h"
#include "ui/hud/TextMeasure.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using k3test::FlowRig;

struct Case {
    int backEnd;
    const wchar_t* strings; // empty: the English table the rig reads
    const char* name;
};

void PrintTo(const Case& test, std::ostream* out)
{
    *out << test.name;
}

class TooltipLetters : public ::testing::TestWithParam<Case> {};

// The bands of rows with ink inside the rectangle, top to bottom.
std::vector<std::pair<int, int>> InkBands(const std::vector<uint32_t>& frame, int x1, int y1, int x2, int y2,
                                          const std::function<bool(uint32_t)>& ink)
{
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = y1; y <= y2; y++) {
        bool inked = false;
        for (int x = x1; x < x2 && y < y2 && !inked; x++)
            inked = ink(frame.at(size_t(y) * 1024 + size_t(x)));
        if (inked && !inBand)
            bands.push_back({ y, y + 1 });
        if (inked)
            bands.back().second = y + 1;
        inBand = inked;
    }
    return bands;
}

TEST_P(TooltipLetters, EveryLetterOfTheLevelTooltipIsWhole)
{
    FlowRig rig;
    ASSERT_TRUE(rig.Start({}, GetParam().backEnd));
    if (*GetParam().strings) {
        Vela::VelaPropertiesParser texts(&rig.media->strings);
        ASSERT_TRUE(texts.ParsePropertiesFile(GetParam().strings));
    }
    rig.AddPlayer();
    rig.dialogs->OpenMap(false);
    rig.Fade();
    auto* map = rig.Current<MapDlg>();
    ASSERT_NE(map, nullptr);
    NMapField* field = map->GetField();
    const counted::ptr<Dot> first = field->FindDot(0);
    rig.MoveTo(first->GetCentreX(), first->GetCentreY());
    Vela::Tooltip& tip = field->GetTooltipField()->GetTooltip();
    for (int i = 0; i < 200 && tip.GetState() != Vela::Tooltip::kShown; i++)
        rig.Tick();
    ASSERT_EQ(tip.GetState(), Vela::Tooltip::kShown);
    const std::vector<uint32_t> frame = rig.Shot(std::string("tooltip-letters-") + GetParam().name);

    // The text sits in the middle of its paper.
    const auto [fieldX, fieldY] = k3test::ScreenOrigin(*field->GetTooltipField());
    const std::wstring text = tip.GetText();
    const int width = Vela::PopupTextWidth(tip.font, text);
    const int height = Vela::PopupTextHeight(tip.font, text, width + Vela::kPopupWrapSlack);
    const int left = fieldX + tip.shownX + (tip.boxWidth - width) / 2;
    const int top = fieldY + tip.shownY + (tip.boxHeight - height) / 2;
    // The text is a dark brown on pale paper.
    const auto ink = [](uint32_t rgb) { return (rgb >> 8 & 0xFF) < 120; };
    const std::vector<std::pair<int, int>> bands = InkBands(frame, left, top, left + width, top + height + 4, ink);

    std::vector<std::wstring> lines;
    for (size_t from = 0, end; from <= text.size(); from = end + 1) {
        end = std::min(text.find(L'\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
    }
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(bands.size(), lines.size()) << "one band of ink per line";
    for (size_t i = 0; i < lines.size(); i++) {
        k3test::DrawnLine line { &frame, 1024, tip.font, lines[i], left, bands[i].first, bands[i].second, ink };
        EXPECT_TRUE(k3test::LettersAreWhole(line)) << "line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BackEndsAndLanguages, TooltipLetters,
    ::testing::Values(Case { k3test::kRendererDirect3D9, L"", "d3d-eng" },
                      Case { k3test::kRendererDirect3D9, L"res/xml/string_rus.xml", "d3d-rus" },
                      Case { k3test::kRendererOpenGL, L"", "gl-eng" },
                      Case { k3test::kRendererOpenGL, L"res/xml/string_rus.xml", "gl-rus" }),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
