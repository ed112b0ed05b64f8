/*
 * Works out, block by block, which parts of a stack of equal-sized pictures stay visible, and
 * draws a picture through those parts only. Plan takes each cover's alpha coverage, tests every
 * block against the covers drawn later and merges the blocks left over into rectangles. Applies
 * depends on the graphics state of the moment, so its answer holds for that state alone.
 */
#include "game/frontend/dialogs/BackdropLayers.h"

#include "engine/graphics/KAlphaCoverage.h"
#include "engine/graphics/KGraphic.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaImage.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace {

using CoverRect = KAlphaCoverage::Rect;
constexpr int kSide = KAlphaCoverage::kBlockSide;

// The picture's coverage when it covers the image whole, as the image is
// drawn: no cut-out, the picture's own size.
const KAlphaCoverage* CoverageOf(Vela::VelaImage* image)
{
    KGraphic* picture = image ? Vela::VelaEnginePicture::GraphicOf(image) : nullptr;
    // Coverage is measured in the picture's own pixels; an offset or another size would make its
    // blocks name the wrong places in the image.
    if (!picture || image->GetX() != 0 || image->GetY() != 0 || float(image->GetWidth()) != picture->getWidth()
        || float(image->GetHeight()) != picture->getHeight())
        return nullptr;
    return &picture->alphaCoverage();
}

std::vector<Vela::Rect> ToRects(const std::vector<CoverRect>& rects)
{
    std::vector<Vela::Rect> out;
    for (const CoverRect& r : rects)
        out.emplace_back(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
    return out;
}

// Block borders along one side, both ends included: a length of 3 * kSide gives 0, kSide, 2 *
// kSide and 3 * kSide, hence three cells.
std::vector<int> Edges(int length)
{
    std::vector<int> edges;
    for (int at = 0; at < length; at += kSide)
        edges.push_back(at);
    edges.push_back(length);
    return edges;
}

// A single rectangle has to hold the whole cell; two that cover it only together do not count.
bool Within(const CoverRect& cell, const std::vector<CoverRect>& rects)
{
    for (const CoverRect& r : rects)
        if (r.x1 <= cell.x1 && r.y1 <= cell.y1 && r.x2 >= cell.x2 && r.y2 >= cell.y2)
            return true;
    return false;
}

bool Hidden(const CoverRect& cell, const std::vector<const KAlphaCoverage*>& coverages)
{
    for (const KAlphaCoverage* coverage : coverages)
        if (Within(cell, coverage->opaqueRectangles()))
            return true;
    return false;
}

// The blocks a picture changes (all of them for the back, null `own`; a
// cover's where it has alpha) that none of the pictures drawn after it hides.
std::vector<Vela::Rect> Shown(int width, int height, const KAlphaCoverage* own,
                              const std::vector<const KAlphaCoverage*>& over)
{
    const std::vector<int> xs = Edges(width), ys = Edges(height);
    std::vector<bool> shown;
    for (size_t row = 0; row + 1 < ys.size(); row++)
        for (size_t column = 0; column + 1 < xs.size(); column++) {
            const CoverRect cell { xs[column], ys[row], xs[column + 1], ys[row + 1] };
            shown.push_back((!own || Within(cell, own->rectangles())) && !Hidden(cell, over));
        }
    return ToRects(KAlphaCoverage::mergeCells(shown, xs, ys));
}

} // namespace

bool BackdropLayers::Plan(Vela::VelaImage* backImage, const std::vector<Vela::VelaImage*>& coverImages)
{
    // The old plan goes first, so every early return leaves the plan unmade rather than half
    // valid.
    planned = false;
    back.clear();
    covers.clear();
    if (!backImage)
        return false;
    const int width = backImage->GetWidth(), height = backImage->GetHeight();
    if (width <= 0 || height <= 0 || width % kSide != 0 || height % kSide != 0)
        return false;
    std::vector<const KAlphaCoverage*> coverages;
    for (Vela::VelaImage* image : coverImages) {
        const KAlphaCoverage* coverage = CoverageOf(image);
        if (!coverage || !coverage->known() || image->GetWidth() != width || image->GetHeight() != height)
            return false;
        coverages.push_back(coverage);
    }
    back = Shown(width, height, nullptr, coverages);
    // Cover i can be hidden only by those from i + 1 on: of three covers the first is tested
    // against two and the last against none.
    for (size_t i = 0; i < coverages.size(); i++)
        covers.push_back(Shown(width, height, coverages[i], { coverages.begin() + long(i) + 1, coverages.end() }));
    planned = true;
    return true;
}

bool BackdropLayers::Applies(Vela::Graphics* graphics) const
{
    return planned && graphics->DrawsImagesAsTheyAre() && graphics->ClipFallsOnWholePixels(kSide);
}

void BackdropLayers::Draw(Vela::Graphics* graphics, const std::vector<Vela::Rect>* parts,
                          const std::function<void()>& draw)
{
    if (!parts) {
        draw();
        return;
    }
    for (const Vela::Rect& part : *parts) {
        // IntersectClip narrows the clip already set, so without the push and pop around each part
        // the second would also be cut to the first. An empty list draws nothing, unlike null.
        graphics->PushState();
        graphics->IntersectClip(part);
        draw();
        graphics->PopState();
    }
}
