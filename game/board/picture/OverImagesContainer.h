#pragma once

#include "framework/util/CountedPtr.h"
#include "game/board/picture/OverImage.h"
#include "game/board/picture/PictureSounds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct OverImageRecord;

namespace Vela {
class Graphics;
}

// The board's over-images, in the level file's order: the first image of a
// tag is the one that fades or blinks, and the first one under a point
// answers for it.
class OverImagesContainer {
public:
    // The sounds outlive the container.
    explicit OverImagesContainer(PictureSounds& sounds = PictureSounds::Player());
    virtual ~OverImagesContainer();
    OverImagesContainer(const OverImagesContainer&) = delete;
    OverImagesContainer& operator=(const OverImagesContainer&) = delete;

    // Replaces the images by one per record, each reloaded (a missing
    // picture raises ResourceManagerException).
    void SetImages(const std::vector<counted::ptr<OverImageRecord>>& records);
    void Clear() { images.clear(); }
    // Steps every image, then drops the ones that have faded out.
    void Update(int32_t dtMs);
    // The images in the road layer, and the others; both 2 pixels up and
    // left of their nominal place.
    void DrawRoadLayer(Vela::Graphics& graphics);
    void DrawTopLayer(Vela::Graphics& graphics);

    // The first image with exactly this tag fades out, with "SND_CAVE" when
    // the tag holds "cave" and "SND_ALTAR" when it is selectable.
    void FadeOutByTag(const std::string& tag);
    void BlinkByTag(const std::string& tag);
    // The tag of the first selectable, not fading image whose mask holds the
    // board point; empty when none.
    std::string GetTagAt(int32_t x, int32_t y) const;
    // The board point lies on a selectable, not fading image's mask.
    bool IsPointCovered(int32_t x, int32_t y) const;
    // The same for an element's centre (its centerX, centerY in board
    // pixels); false for a null element.
    template <typename Element>
    bool IsItemCovered(const Element* item) const
    {
        return item && IsPointCovered(item->centerX, item->centerY);
    }

    size_t GetCount() const { return images.size(); }
    const counted::ptr<OverImage>& GetImage(size_t index) const { return images.at(index); }

private:
    void DrawLayer(Vela::Graphics& graphics, bool roadLayer);
    OverImage* FindByTag(const std::string& tag) const;

    PictureSounds& sounds;
    std::vector<counted::ptr<OverImage>> images;
};
