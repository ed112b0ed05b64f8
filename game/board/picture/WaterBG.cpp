#include "game/board/picture/WaterBG.h"

#include "framework/media/VelaImage.h"
#include "toolkit/scripts/XmlEffect.h"
#include "ui/graphics/DrawMode.h"
#include "ui/graphics/Graphics.h"

#include <cmath>

WaterBG::WaterBG(int32_t lavaAlpha) : effect(std::make_unique<XmlEffect>()), lavaAlpha(lavaAlpha)
{
    // Loaded so that broken content stops the game here; nothing drawn
    // reads its values, so it is not stepped.
    effect->Load("lava");
    effect->Start();
}

WaterBG::~WaterBG() = default;

void WaterBG::Init(Vela::VelaImage* newBackground, Vela::VelaImage* newWater, Vela::VelaImage* newMask, uint32_t)
{
    driftX = 0.0f;
    waterAlpha = kWaterAlpha;
    speed = kSpeed;
    lava = false;
    background = newBackground;
    backgroundWidth = background ? background->GetWidth() : 0;
    backgroundHeight = background ? background->GetHeight() : 0;
    top = kBottom - backgroundHeight;
    water = newWater;
    waterWidth = water ? water->GetWidth() : 0;
    waterHeight = water ? water->GetHeight() : 0;
    BuildMesh();
    mask = newMask;
    invertedMask.reset();
    cover.reset();
    reach.Clear();
    layersMade = false;
    // The layers are made at the first draw, so a level starts without
    // them; the pictures they are made from keep their pixels until then.
    if (!mask)
        return;
    mask->SetPurgeBits(false);
    if (background && mask->GetWidth() == backgroundWidth && mask->GetHeight() == backgroundHeight)
        background->SetPurgeBits(false);
}

void WaterBG::MakeLayers()
{
    if (layersMade)
        return;
    layersMade = true;
    if (mask && !BuildCover())
        BuildInvertedMask();
}

// Tiles from one tile left of 0, so that the drift never uncovers the left
// edge, down past the background's height.
void WaterBG::BuildMesh()
{
    mesh.clear();
    if (!water || waterWidth <= 0 || waterHeight <= 0)
        return;
    for (int32_t y = 0; y <= backgroundHeight; y += waterHeight)
        for (int32_t x = -waterWidth; x <= backgroundWidth; x += waterWidth)
            AppendTile(static_cast<float>(x), static_cast<float>(y));
}

void WaterBG::AppendTile(float x, float y)
{
    const float right = x + static_cast<float>(waterWidth);
    const float bottom = y + static_cast<float>(waterHeight);
    const Vela::VelaTriVertex topLeft { x, y, 0, 0, 0xFFFFFFFFu };
    const Vela::VelaTriVertex topRight { right, y, 1, 0, 0xFFFFFFFFu };
    const Vela::VelaTriVertex bottomRight { right, bottom, 1, 1, 0xFFFFFFFFu };
    const Vela::VelaTriVertex bottomLeft { x, bottom, 0, 1, 0xFFFFFFFFu };
    mesh.insert(mesh.end(), { topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft });
}

// Black, opaque where the mask is closed: the background drawn through it
// covers the water except where the mask is open (its grey level, the low
// byte of each pixel, at 255).
void WaterBG::BuildInvertedMask()
{
    const uint32_t* pixels = mask->GetBits();
    const int32_t width = mask->GetWidth();
    const int32_t height = mask->GetHeight();
    if (!pixels || width <= 0 || height <= 0)
        return;
    std::vector<uint32_t> inverted(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < inverted.size(); i++)
        inverted[i] = (255u - (pixels[i] & 0xFFu)) << 24;
    invertedMask = std::make_unique<Vela::VelaImage>(false, true);
    invertedMask->SetPurgeBits(false);
    invertedMask->SetBits(inverted.data(), width, height);
    invertedMask->BitsChanged();
}

// The second pass of the background through the inverted mask, made once:
// the background's colours under 255 minus the mask's grey level, which is
// what the two-texture blend gives an opaque background. Drawn as a plain
// picture it costs a copy; drawn only where the water can show, less.
bool WaterBG::BuildCover()
{
    const int32_t width = mask->GetWidth();
    const int32_t height = mask->GetHeight();
    if (!background || width != backgroundWidth || height != backgroundHeight || width <= 0 || height <= 0)
        return false;
    const uint32_t* maskPixels = mask->GetBits();
    const uint32_t* groundPixels = background->GetBits();
    if (!maskPixels || !groundPixels)
        return false;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < pixels.size(); i++) {
        if (groundPixels[i] >> 24 != 255u)
            return false;
        pixels[i] = (groundPixels[i] & 0xFFFFFFu) | (255u - (maskPixels[i] & 0xFFu)) << 24;
    }
    cover = std::make_unique<Vela::VelaImage>(false, true);
    cover->SetPurgeBits(false);
    cover->SetBits(pixels.data(), width, height);
    cover->BitsChanged();
    reach.Build({ backgroundWidth, backgroundHeight, top, waterWidth, waterHeight }, pixels.data(), mesh);
    return true;
}

void WaterBG::Update(int32_t dtMs)
{
    driftX -= static_cast<float>(dtMs) * speed / 1000.0f / 2.0f;
    WrapDrift();
}

// Into 0..width: exactly 0 and exactly the width stay. Without a water tile
// there is nothing to wrap.
void WaterBG::WrapDrift()
{
    if (waterWidth <= 0)
        return;
    const float width = static_cast<float>(waterWidth);
    if (driftX > width) {
        driftX = std::fmod(driftX, width);
        if (driftX == 0.0f)
            driftX = width;
    } else if (driftX < 0.0f) {
        driftX = std::fmod(driftX, width);
        if (driftX < 0.0f)
            driftX += width;
    }
}

void WaterBG::Draw(Vela::Graphics& graphics)
{
    const bool linear = graphics.GetLinearFilter();
    graphics.SetLinearFilter(true);
    MakeLayers();
    graphics.DrawImage(background, 0, top);
    if (cover) {
        DrawCovered(graphics);
    } else if (mask && invertedMask) {
        DrawMesh(graphics, mesh);
        graphics.DrawImageTwoTextures(background, invertedMask.get(), 0, top);
    }
    graphics.SetLinearFilter(linear);
}

// The cover goes untinted, as the two-texture blend drew it.
void WaterBG::DrawCovered(Vela::Graphics& graphics)
{
    const bool onlyReach = ReachSuffices(graphics);
    DrawMesh(graphics, onlyReach ? reach.GetShownMesh() : mesh);
    graphics.PushState();
    graphics.SetTintImages(false);
    if (onlyReach) {
        for (const Vela::Rect& rect : reach.GetCoverRects())
            graphics.DrawImage(cover.get(), rect.x, rect.y, Vela::Rect(rect.x, rect.y - top, rect.width, rect.height));
    } else {
        graphics.DrawImage(cover.get(), 0, top);
    }
    graphics.PopState();
}

// The tiles that reach the mask's open parts are all the water that shows
// when every pixel the whole layer could touch outside the background is
// out of sight, and the cover lands on whole pixels (a part of it then
// gives the same pixels as all of it).
bool WaterBG::ReachSuffices(const Vela::Graphics& graphics) const
{
    if (!graphics.deviceMatrices.empty() || graphics.translateX != std::floor(graphics.translateX) ||
        graphics.translateY != std::floor(graphics.translateY))
        return false;
    const Vela::Rect& clip = graphics.clipRect;
    const Vela::Rect visible(clip.x - static_cast<int32_t>(graphics.translateX),
                             clip.y - static_cast<int32_t>(graphics.translateY), clip.width, clip.height);
    const Vela::Rect touched = visible.Intersection(reach.GetMeshReach());
    if (touched.width <= 0 || touched.height <= 0)
        return true;
    return touched.Intersection(Vela::Rect(0, top, backgroundWidth, backgroundHeight)) == touched;
}

void WaterBG::DrawMesh(Vela::Graphics& graphics, const std::vector<Vela::VelaTriVertex>& triangles)
{
    graphics.PushState();
    graphics.SetTintImages(true);
    graphics.SetColor(Vela::Color(255, 255, 255, waterAlpha));
    if (lava) {
        graphics.SetAlpha(lavaAlpha);
        graphics.SetDrawMode(Vela::kDrawModeAdditive);
    }
    graphics.TranslateF(-driftX, 0.0f);
    if (!triangles.empty())
        graphics.DrawTexturedTriangles(water, triangles.data(), static_cast<int>(triangles.size() / 3));
    graphics.TranslateF(driftX, 0.0f);
    graphics.PopState();
}
