/*
 * Keeps the board's pictures in one list, whose order decides both drawing and lookup: later
 * pictures are drawn over earlier ones of their layer, while searches by tag or point stop at the
 * first match. SetImages fills the list, the tag calls start a fade or a blink, and Update carries
 * these on and drops pictures whose alpha has run out.
 */
#include "game/board/picture/OverImagesContainer.h"

#include "game/board/levels/OverImageRecord.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

namespace {

// Over-images stand 2 pixels up and left of the point the level gives.
constexpr int kLayerShift = 2;

} // namespace

OverImagesContainer::OverImagesContainer(PictureSounds& sounds) : sounds(sounds) {}

OverImagesContainer::~OverImagesContainer() = default;

void OverImagesContainer::SetImages(const std::vector<counted::ptr<OverImageRecord>>& records)
{
    images.clear();
    for (const counted::ptr<OverImageRecord>& record : records) {
        // A null record is skipped, so an image's index can be lower than its record's.
        if (!record.IsValid())
            continue;
        counted::ptr<OverImage> image(new OverImage(*record));
        images.push_back(image);
        image->Reload();
    }
}

void OverImagesContainer::Update(int32_t dtMs)
{
    for (const counted::ptr<OverImage>& image : images)
        image->Update(dtMs);
    // Runs after the stepping, so a picture that reaches alpha 0 or below is gone before the next
    // draw.
    std::erase_if(images, [](const counted::ptr<OverImage>& image) { return image->GetAlpha() <= 0; });
}

void OverImagesContainer::DrawRoadLayer(Vela::Graphics& graphics)
{
    DrawLayer(graphics, true);
}

void OverImagesContainer::DrawTopLayer(Vela::Graphics& graphics)
{
    DrawLayer(graphics, false);
}

void OverImagesContainer::DrawLayer(Vela::Graphics& graphics, bool roadLayer)
{
    graphics.Translate(-kLayerShift, -kLayerShift);
    for (const counted::ptr<OverImage>& image : images)
        if (image->IsOverRoad() == roadLayer)
            image->Draw(graphics);
    // The shift is undone by hand, as no state is pushed here; without this line it would add up
    // from layer to layer.
    graphics.Translate(kLayerShift, kLayerShift);
}

// The pointer is borrowed from the list, so it must not be kept past an Update, Clear or
// SetImages.
OverImage* OverImagesContainer::FindByTag(const std::string& tag) const
{
    for (const counted::ptr<OverImage>& image : images)
        if (image->GetTag() == tag)
            return image.operator->();
    return nullptr;
}

void OverImagesContainer::FadeOutByTag(const std::string& tag)
{
    OverImage* image = FindByTag(tag);
    if (!image)
        return;
    image->StartFading();
    // The two tests are independent: a selectable picture whose tag holds "cave" plays both
    // sounds.
    if (tag.find("cave") != std::string::npos)
        sounds.Play("SND_CAVE");
    if (image->IsSelectable())
        sounds.Play("SND_ALTAR");
}

void OverImagesContainer::BlinkByTag(const std::string& tag)
{
    if (OverImage* image = FindByTag(tag))
        image->StartBlinking();
}

std::string OverImagesContainer::GetTagAt(int32_t x, int32_t y) const
{
    for (const counted::ptr<OverImage>& image : images)
        if (image->HoldsPoint(x, y))
            return image->GetTag();
    return {};
}

bool OverImagesContainer::IsPointCovered(int32_t x, int32_t y) const
{
    return std::any_of(images.begin(), images.end(),
                       [x, y](const counted::ptr<OverImage>& image) { return image->HoldsPoint(x, y); });
}
