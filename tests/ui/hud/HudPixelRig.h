#pragma once

// The drawing rig of the head-up display tests: a window of one back end
// (see DrawingRig), a content folder whose manifest the test writes,
// the sans-serif font and cel sheets of flat colours. With K3_HUD_PNG set to
// a folder, every frame read back is also written there as a PNG.

#include "engine/graphics/KGraphic.h"
#include "engine/image/KImage.h"
#include "engine/text/KFontFile.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaFont.h"
#include "framework/util/StringUtils.h"
#include "tests/support/DrawingRig.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace k3test {

class HudPixelRig : public DrawingRig {
protected:
    void SetUp() override
    {
        DrawingRig::SetUp();
        graphics = std::make_unique<Vela::Graphics>();
    }
    void TearDown() override
    {
        graphics.reset();
        DrawingRig::TearDown();
    }

    std::unique_ptr<Vela::VelaFont> Font(int size)
    {
        auto font = std::make_unique<Vela::VelaFont>(Vela::ConvertToWString(std::string(kSystemFontsFolder) + "arial.ttf"));
        font->SetPointSize(size);
        return font;
    }

    // A sheet of `columns` x `rows` cels of cellWidth x cellHeight, cel n
    // filled with colours[n] (0xRRGGBB; 0 is transparent).
    static std::vector<uint32_t> SheetWords(int cellWidth, int cellHeight, int columns, int rows,
                                            const std::vector<uint32_t>& colours)
    {
        const int width = cellWidth * columns;
        std::vector<uint32_t> words(size_t(width) * cellHeight * rows, 0);
        for (int y = 0; y < cellHeight * rows; y++)
            for (int x = 0; x < width; x++) {
                const size_t cel = size_t(y / cellHeight) * columns + size_t(x / cellWidth);
                const uint32_t rgb = cel < colours.size() ? colours[cel] : 0;
                words[size_t(y) * width + x] = rgb ? Word(rgb) : 0;
            }
        return words;
    }
    static std::unique_ptr<Vela::VelaImage> Sheet(int cellWidth, int cellHeight, int columns, int rows,
                                                  const std::vector<uint32_t>& colours)
    {
        auto image = Image(cellWidth * columns, cellHeight * rows, SheetWords(cellWidth, cellHeight, columns, rows, colours));
        image->SetCols(columns);
        image->SetRows(rows);
        image->SetCelCount(columns * rows);
        return image;
    }
    // The same sheet as a file of the test's content folder.
    void WriteSheet(const std::string& file, int cellWidth, int cellHeight, int columns, int rows,
                    const std::vector<uint32_t>& colours)
    {
        content.writeImage(file, cellWidth * columns, cellHeight * rows,
                           SheetWords(cellWidth, cellHeight, columns, rows, colours));
    }
    // Parses the manifest body (inside one group "G") and loads the group.
    void LoadManifest(const std::string& body)
    {
        content.writeText("resources.xml", "<ResourceManifest><Resources id=\"G\">" + body
                                               + "</Resources></ResourceManifest>");
        ASSERT_TRUE(mediaHost.resources->ParseResourcesFile(L"resources.xml"));
        ASSERT_TRUE(mediaHost.resources->LoadResources(L"G"));
    }

    // The frame, kept as a PNG under K3_HUD_PNG when that is set.
    std::vector<uint32_t> Shot(const std::string& name)
    {
        auto frame = Frame();
        if (const char* folder = std::getenv("K3_HUD_PNG"))
            SavePng(frame, kScreenWidth, kScreenHeight,
                    std::string(folder) + "/" + name + (GetParam() == kRendererOpenGL ? "-gl" : "-d3d") + ".png");
        return frame;
    }
    // An off-screen image's pixels as 0xAARRGGBB words, through a PNG.
    std::vector<uint32_t> ReadImage(Vela::VelaImage* image, const std::string& name)
    {
        Vela::Graphics::EndRenderTarget();
        KGraphic* picture = Vela::VelaEnginePicture::GraphicOf(image->GetPicture());
        const std::string path = scratch.file(name + ".png");
        if (!picture || !picture->savePicture(path.c_str(), K_IMAGE_PNG))
            return {};
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        KImage decoded;
        if (!decoded.decodeImage(K_IMAGE_PNG, bytes.data(), static_cast<uint32_t>(bytes.size())))
            return {};
        std::vector<uint32_t> argb;
        for (size_t i = 0; i < size_t(image->GetWidth()) * image->GetHeight(); i++) {
            const uint32_t w = decoded.getPixels()[i];
            argb.push_back((w & 0xFF000000u) | ((w & 0xFF) << 16) | (w & 0xFF00) | ((w >> 16) & 0xFF));
        }
        if (const char* folder = std::getenv("K3_HUD_PNG"))
            SavePng(argb, image->GetWidth(), image->GetHeight(),
                    std::string(folder) + "/" + name + (GetParam() == kRendererOpenGL ? "-gl" : "-d3d") + ".png");
        return argb;
    }

    static int Channel(uint32_t rgb, int shift) { return int(rgb >> shift & 0xFF); }
    // Pixels of the area whose colour is near rgb.
    static int CountNear(const std::vector<uint32_t>& frame, int x1, int y1, int x2, int y2, uint32_t rgb,
                         int width = kScreenWidth)
    {
        int count = 0;
        for (int y = y1; y < y2; y++)
            for (int x = x1; x < x2; x++)
                count += bool(Near(frame.at(size_t(y) * width + x) & 0xFFFFFF, rgb, 24));
        return count;
    }

    ContentFolder content;
    TempDir scratch;
    std::unique_ptr<Vela::Graphics> graphics;
};

} // namespace k3test
