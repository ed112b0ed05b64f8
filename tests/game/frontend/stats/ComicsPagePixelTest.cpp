// Comics pages read from their files and stepped 10 ms at a time: layers
// slide linearly, zoom around their zoom centre (read back from the
// software device: the centre's pixels stay where they were while the rest
// of the picture grows away from it), and what a page file may lack or get
// wrong.

#include "framework/resources/ResourceManager.h"
#include "game/frontend/flow/ComicsXml.h"
#include "tests/support/TempDir.h"
#include "tests/support/DialogRig.h"
#include "tests/support/DrawingRig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using k3test::Near;
using k3test::Word;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
constexpr float kOriginX = 128, kOriginY = 96;

// 64 x 64 green, a red square whose middle is (16, 16) from the picture's
// middle and a blue one at (-20, -20).
std::vector<uint32_t> Marked()
{
    std::vector<uint32_t> words(64 * 64, Word(kGreen));
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            if (x >= 44 && x < 52 && y >= 44 && y < 52)
                words[size_t(y) * 64 + x] = Word(kRed);
            if (x >= 8 && x < 16 && y >= 8 && y < 16)
                words[size_t(y) * 64 + x] = Word(kBlue);
        }
    return words;
}

class ComicsPages : public k3test::DrawingRig {
protected:
    void SetUp() override
    {
        DrawingRig::SetUp();
        auto content = std::make_unique<k3test::ContentById>();
        picture = Image(64, 64, Marked());
        content->AddImage(L"IMG_PX_MARKED", picture.get());
        mediaHost.resources = std::move(content);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        std::filesystem::create_directories(ComicsXml::kFolder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        DrawingRig::TearDown();
    }

    static void WritePage(const std::string& name, const std::string& text)
    {
        std::ofstream(std::string(ComicsXml::kFolder) + name + ".xml") << text;
    }
    // A page of one layer of the marked picture.
    static void WriteLayerPage(const std::string& name, int timeMs, const std::string& layerAttributes)
    {
        WritePage(name, "<comics text=\"KEY\" time_ms=\"" + std::to_string(timeMs) + "\" next=\"more\">"
                        "<layer image=\"IMG_PX_MARKED\" " + layerAttributes + "/></comics>");
    }
    std::vector<uint32_t> Shot(ComicsXml& page, const std::string& name)
    {
        Clear(0x000000);
        Vela::Graphics graphics;
        graphics.SetLinearFilter(false);
        page.Draw(&graphics, kOriginX, kOriginY);
        auto frame = Frame();
        if (const char* folder = std::getenv("K3_FLOW_PNG"))
            k3test::SavePng(frame, k3test::kScreenWidth, k3test::kScreenHeight, std::string(folder) + "/" + name + ".png");
        return frame;
    }

    k3test::TempDir folder;
    std::filesystem::path previous;
    std::unique_ptr<Vela::VelaImage> picture;
};

TEST_P(ComicsPages, ALayerSlidesLinearlyToItsEndOffset)
{
    WriteLayerPage("slide", 1000, "image_shift=\"0,0\" moved_shift=\"100,0\" zoom_center_shift=\"0,0\" "
                                  "zoom_start=\"100\" zoom_end=\"100\"");
    ComicsXml page;
    ASSERT_TRUE(page.Load("slide"));
    ASSERT_EQ(page.layers.size(), 1u);
    const ComicsStep& layer = page.layers[0];
    for (int step = 1; step <= 100; step++) {
        page.Step();
        ASSERT_NEAR(layer.drawX, float(step), 1e-3f) << "1 pixel each 10 ms";
    }
    EXPECT_NEAR(layer.drawX, 100.0f, 1e-3f);
    EXPECT_EQ(layer.drawY, 0.0f);
    const auto frame = Shot(page, "comics-slide");
    EXPECT_TRUE(Near(At(frame, int(kOriginX) + 100, int(kOriginY)), kGreen)) << "the picture's middle moved along";
    EXPECT_EQ(At(frame, int(kOriginX) + 100 - 40, int(kOriginY)), 0u) << "and nothing is left behind";
}

TEST_P(ComicsPages, ZoomingKeepsTheZoomCentreStill)
{
    WriteLayerPage("zoom", 1000, "image_shift=\"0,0\" moved_shift=\"0,0\" zoom_center_shift=\"16,16\" "
                                 "zoom_start=\"100\" zoom_end=\"200\"");
    ComicsXml page;
    ASSERT_TRUE(page.Load("zoom"));
    const int redX = int(kOriginX) + 16, redY = int(kOriginY) + 16;
    auto before = Shot(page, "comics-zoom-start");
    EXPECT_TRUE(Near(At(before, redX, redY), kRed));
    EXPECT_TRUE(Near(At(before, int(kOriginX) - 20, int(kOriginY) - 20), kBlue));

    for (int step = 0; step < 100; step++)
        page.Step();
    const ComicsStep& layer = page.layers[0];
    EXPECT_NEAR(layer.currentZoom, 200.0f, 1e-3f);
    EXPECT_NEAR(layer.drawX, -16.0f, 1e-3f);
    EXPECT_NEAR(layer.drawY, -16.0f, 1e-3f);
    auto after = Shot(page, "comics-zoom-end");
    // The red square, now 16 pixels wide, still covers the same middle.
    for (int d : { -6, 0, 6 })
        EXPECT_TRUE(Near(At(after, redX + d, redY + d), kRed)) << d;
    // The blue square grew away from the centre: twice as far, twice as big.
    const int blueX = int(kOriginX) - 16 - 40, blueY = int(kOriginY) - 16 - 40;
    EXPECT_TRUE(Near(At(after, blueX, blueY), kBlue));
    EXPECT_TRUE(Near(At(after, blueX + 6, blueY + 6), kBlue));
    EXPECT_TRUE(Near(At(after, int(kOriginX) - 20, int(kOriginY) - 20), kGreen));
}

// A start zoom of 0 would make the zoom centre's shift 0 / 0: the layer is
// drawn at its own size instead, zooming from there.
TEST_P(ComicsPages, AStartZoomOfNoughtIsDrawnAtFullSize)
{
    WriteLayerPage("nought", 1000, "image_shift=\"0,0\" moved_shift=\"0,0\" zoom_center_shift=\"16,16\" "
                                   "zoom_start=\"0\" zoom_end=\"200\"");
    ComicsXml page;
    ASSERT_TRUE(page.Load("nought"));
    ComicsStep& layer = page.layers[0];
    EXPECT_EQ(layer.zoomStart, 100.0f);
    EXPECT_EQ(layer.currentZoom, 100.0f);
    auto frame = Shot(page, "comics-nought");
    EXPECT_TRUE(Near(At(frame, int(kOriginX) + 30, int(kOriginY)), kGreen)) << "drawn 64 pixels wide";
    EXPECT_EQ(At(frame, int(kOriginX) + 34, int(kOriginY)), 0u);
    for (int step = 0; step < 100; step++)
        page.Step();
    EXPECT_TRUE(std::isfinite(layer.drawX) && std::isfinite(layer.drawY));
    EXPECT_NEAR(layer.drawX, -16.0f, 1e-3f);
    EXPECT_TRUE(Near(At(Shot(page, "comics-nought-end"), int(kOriginX) + 16, int(kOriginY) + 16), kRed));
}

// The largest zoom around a centre shifted to the largest number puts the
// layer billions of pixels away: it is off the screen and not drawn, and
// nothing beyond the screen's integer coordinates reaches the drawing.
TEST_P(ComicsPages, ALayerZoomedFarOffTheScreenIsNotDrawn)
{
    WriteLayerPage("far", 1000, "image_shift=\"0,0\" moved_shift=\"0,0\" "
                                "zoom_center_shift=\"2147483647,2147483647\" zoom_start=\"100\" zoom_end=\"1000\"");
    ComicsXml page;
    ASSERT_TRUE(page.Load("far"));
    for (int step = 0; step < 100; step++)
        page.Step();
    const ComicsStep& layer = page.layers[0];
    ASSERT_GT(std::fabs(layer.drawX), 2.0e9f) << "about the integer limit";
    const auto frame = Shot(page, "comics-far");
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0u), static_cast<std::ptrdiff_t>(frame.size()));
}

// Times and zooms the page could not be played with are refused with the
// content error box before any layer moves.
TEST_P(ComicsPages, NumbersOutsideTheContentRulesAreFatal)
{
    const std::pair<const char*, const char*> pages[] = {
        { "<comics time_ms=\"0\"/>", "comics time_ms '0' is not a whole number from 1 to 600000" },
        { "<comics time_ms=\"-2147483648\"/>", "comics time_ms '-2147483648' is not a whole number" },
        { "<comics time_ms=\"500\"><layer image=\"IMG_PX_MARKED\" zoom_end=\"2147483647\"/></comics>",
          "layer zoom_end '2147483647' is not a number from 0 to 1000" },
        { "<comics time_ms=\"500\"><layer image=\"IMG_PX_MARKED\" zoom_start=\"nan\"/></comics>",
          "layer zoom_start 'nan' is not a number" },
    };
    for (const auto& [text, message] : pages) {
        WritePage("refused", text);
        ComicsXml page;
        EXPECT_DEATH(page.Load("refused"), std::string("FATAL ERROR: ComicsXml: res/xml/comics/refused.xml: ") + message)
            << text;
    }
}

TEST_P(ComicsPages, WhatAPageFileMayLackOrGetWrong)
{
    WritePage("partial", "<comics time_ms=\"500\" latency_ms=\"40\">"
                         "<layer image_shift=\"5,5\"/>"
                         "<layer image=\"IMG_PX_MARKED\" image_shift=\"7\" moved_shift=\",9\"/></comics>");
    ComicsXml page;
    ASSERT_TRUE(page.Load("partial"));
    EXPECT_TRUE(page.textKey.empty());
    EXPECT_TRUE(page.nextName.empty()) << "the last page";
    EXPECT_EQ(page.timeMs, 500);
    EXPECT_EQ(page.latencyMs, 40);
    ASSERT_EQ(page.layers.size(), 1u) << "a layer without an image is skipped";
    const ComicsStep& layer = page.layers[0];
    EXPECT_EQ(layer.startX, 7.0f);
    EXPECT_EQ(layer.startY, 0.0f) << "a missing part reads 0";
    EXPECT_EQ(layer.endX, 0.0f);
    EXPECT_EQ(layer.endY, 9.0f);

    // Unreadable, not a page, or a name that would leave the folder: an
    // empty page that ends at once.
    WritePage("broken", "<comics time_ms=");
    WriteLayerPage("../outside", 900, "");
    for (const char* name : { "missing", "broken", "../outside", "" }) {
        ComicsXml empty;
        empty.textKey = "OLD";
        EXPECT_FALSE(empty.Load(name)) << name;
        EXPECT_TRUE(empty.textKey.empty() && empty.nextName.empty() && empty.layers.empty()) << name;
        EXPECT_EQ(empty.timeMs, 0) << name;
    }

    WritePage("unknown", "<comics time_ms=\"500\"><layer image=\"IMG_NOT_THERE\"/></comics>");
    ComicsXml unknown;
    EXPECT_THROW(unknown.Load("unknown"), Vela::ResourceManagerException);
}

INSTANTIATE_TEST_SUITE_P(SoftwareDevice, ComicsPages, ::testing::Values(k3test::kRendererDirect3D9),
                         k3test::BackEndName);

} // namespace
