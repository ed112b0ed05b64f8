/*
 * Shows an arrow beside an item or a point and animates it with the "arrow" script. Both public
 * show methods reduce their target to an anchor; Show then picks the picture, works out the
 * position and runs the script's "show" block. Update advances the script, and Draw adds its
 * param1 to the position as the bob. The script reports finished fades back through
 * OnXmlEffectEvent, which keeps done up to date.
 */
#include "game/logic/companions/TutorialArrow.h"

#include "framework/media/VelaImage.h"
#include "framework/resources/ResourceAccess.h"
#include "game/board/levels/BoardItem.h"
#include "toolkit/scripts/XmlEffectAction.h"

namespace {

struct SideEntry {
    const char* name;
    TutorialArrow::Side side;
    const char* image;
};

// A side added here also needs a case in Show, whose default places it like the bottom arrow, and
// in Draw, whose default draws nothing.
constexpr SideEntry kSides[] = {
    {"left", TutorialArrow::kLeft, "TUT_ARROW_LEFT"},
    {"right", TutorialArrow::kRight, "TUT_ARROW_RIGHT"},
    {"bottom", TutorialArrow::kBottom, "TUT_ARROW_BOTTOM"},
};

const SideEntry* FindSide(const std::string& name)
{
    for (const SideEntry& entry : kSides)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

// The script's bob moves the picture at most this far.
constexpr int32_t kBobReach = 10;

} // namespace

TutorialArrow::TutorialArrow()
{
    effect.Load("arrow");
    // The effect holds this object's address, so a copied or moved arrow would leave its effect
    // reporting to the old one.
    effect.listener = this;
}

std::string TutorialArrow::ImageOfSide(const std::string& sideName)
{
    const SideEntry* entry = FindSide(sideName);
    return entry ? entry->image : std::string();
}

void TutorialArrow::ShowAtItem(const BoardItem& item, const std::string& sideName)
{
    // The anchor is the middle of the item's top edge; the half height goes along so that the
    // bottom arrow can get past the item.
    Show(static_cast<float>(item.centerX), static_cast<float>(item.centerY - item.halfHeight), item.halfHeight,
         sideName);
}

void TutorialArrow::ShowAtPoint(float pointX, float pointY, const std::string& sideName)
{
    Show(pointX, pointY, 0, sideName);
}

// The arrow stands off the anchor by half its picture, diagonally above for
// the sides and below the whole item for the bottom.
void TutorialArrow::Show(float anchorX, float anchorY, int32_t itemHalfHeight, const std::string& sideName)
{
    x = anchorX;
    y = anchorY;
    const SideEntry* entry = FindSide(sideName);
    // With an unknown side the script is not started, Draw shows nothing and GetArea is empty.
    if (!entry) {
        side = kNoSide;
        return;
    }
    side = entry->side;
    Vela::VelaImage* picture = Vela::GetImageById(entry->image, true);
    const int32_t halfWidth = picture->GetWidth() / 2;
    const int32_t halfHeight = picture->GetHeight() / 2;
    pictureHalfWidth = halfWidth;
    pictureHalfHeight = halfHeight;
    switch (side) {
    case kRight:
        // A 60 x 80 picture at anchor (400, 300) is centred on (430, 260) for the right side and
        // on (370, 260) for the left.
        x += static_cast<float>(halfWidth);
        y -= static_cast<float>(halfHeight);
        break;
    case kLeft:
        x -= static_cast<float>(halfWidth);
        y -= static_cast<float>(halfHeight);
        break;
    default:
        // Twice the half height leads from the top edge to the bottom one: anchor y 300, item half
        // height 40 and picture half height 30 give 410. For a point the item part is 0.
        y += static_cast<float>(halfHeight + 2 * itemHalfHeight);
        break;
    }
    // One script serves all sides; only the picture of its "img" action is exchanged.
    effect.GetAction("img")->imageId = entry->image;
    effect.Prepare();
    effect.RunBlock("show");
}

Vela::Rect TutorialArrow::GetArea() const
{
    if (side == kNoSide)
        return {};
    // The margin covers the bob in each direction: a 60 x 80 picture centred on (430, 260) gives
    // left 390, top 210, width 80 and height 100.
    const int32_t left = static_cast<int32_t>(x) - pictureHalfWidth - kBobReach;
    const int32_t top = static_cast<int32_t>(y) - pictureHalfHeight - kBobReach;
    return { left, top, 2 * (pictureHalfWidth + kBobReach), 2 * (pictureHalfHeight + kBobReach) };
}

// The side is kept, so Draw goes on showing the arrow while the script's "hide" block plays.
void TutorialArrow::Hide()
{
    effect.Prepare();
    effect.RunBlock("hide");
}

void TutorialArrow::Update(int dt)
{
    effect.Update(dt);
}

// The bob moves the arrow along its pointing direction.
void TutorialArrow::Draw(Vela::Graphics* graphics)
{
    // For the side arrows a third of the bob goes sideways and two thirds go up: a move of 9
    // shifts the right arrow by 3 and -6, while the bottom arrow goes down by the full 9.
    const float move = effect.params.param1;
    switch (side) {
    case kLeft:
        effect.Draw(graphics, x - move / 3, y - 2 * move / 3);
        break;
    case kRight:
        effect.Draw(graphics, x + move / 3, y - 2 * move / 3);
        break;
    case kBottom:
        effect.Draw(graphics, x, y + move);
        break;
    default:
        break;
    }
}

void TutorialArrow::OnXmlEffectEvent(std::string, std::string onComplete, std::string)
{
    // A completed fade-in clears done again, so the same arrow can be shown after being hidden;
    // other names change nothing.
    if (onComplete == "fade_out")
        done = true;
    else if (onComplete == "fade_in")
        done = false;
}
