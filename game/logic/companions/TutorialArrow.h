#pragma once

#include "toolkit/scripts/IXmlEffectListener.h"
#include "toolkit/scripts/XmlEffect.h"
#include "ui/graphics/Rect.h"

#include <cstdint>
#include <string>

class BoardItem;

namespace Vela {
class Graphics;
}

// One tutorial arrow: the effect script "arrow" showing the picture of its
// side beside a board item or a point, bobbing towards it, and fading out
// when hidden. Board pixels.
class TutorialArrow : public IXmlEffectListener {
public:
    enum Side : int32_t { kNoSide = -1, kLeft = 0, kRight = 1, kBottom = 2 };

    // Loads the script (a missing or broken one is fatal).
    TutorialArrow();
    virtual ~TutorialArrow() = default;
    TutorialArrow(const TutorialArrow&) = delete;
    TutorialArrow& operator=(const TutorialArrow&) = delete;

    // Over the item's top edge ("left", "right") or under it ("bottom"). The
    // side's picture is looked up by id (an id that is not loaded raises the
    // resource manager's error). Any other side shows nothing.
    void ShowAtItem(const BoardItem& item, const std::string& sideName);
    void ShowAtPoint(float pointX, float pointY, const std::string& sideName);
    // Fades out; IsDone once the fade has ended.
    void Hide();
    void Update(int dt);
    void Draw(Vela::Graphics* graphics);
    void OnXmlEffectEvent(std::string effectName, std::string onComplete, std::string actionId) override;

    // The picture id of a side name; empty for an unknown side.
    static std::string ImageOfSide(const std::string& sideName);

    // The board pixels the picture covers as it bobs; empty for no side.
    Vela::Rect GetArea() const;
    float GetX() const { return x; }
    float GetY() const { return y; }
    int32_t GetSide() const { return side; }
    bool IsDone() const { return done; }
    const XmlEffect& GetEffect() const { return effect; }

private:
    // anchorX, anchorY: the item's top centre or the point; itemHalfHeight:
    // 0 at a point.
    void Show(float anchorX, float anchorY, int32_t itemHalfHeight, const std::string& sideName);

    XmlEffect effect;
    float x = 0;
    float y = 0;
    bool done = false;
    int32_t side = kNoSide;
    int32_t pictureHalfWidth = 0;
    int32_t pictureHalfHeight = 0;
};
