/*
 * Runs an obstacle from its set-up to its removal from the board. Init picks one of two ways to
 * vanish: a fire owns a particle effect, while several other subtypes load a hide script. Update
 * starts that script near the end of the clearing, DrawImage applies its alpha and scale, and
 * CompleteAction passes any flames on and queues the removal. The flags fire, hasHide and
 * hideStarted steer the drawing, so Init has to run before updates and draws.
 */
#include "game/items/Obstacle.h"

#include "framework/media/VelaImage.h"
#include "game/items/ItemWorld.h"
#include "toolkit/scripts/XmlEffectAction.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>

Obstacle::Obstacle()
{
    kindTag = "OBSTACLE";
    hideEffect.listener = this;
}

Obstacle::~Obstacle() = default;

bool Obstacle::HasRemovableSubtype() const
{
    return ContainsSubtype({ "crater", "fire", "ice", "res_stones", "wood", "stones" });
}

bool Obstacle::HasBlockerOutEffect() const
{
    return ContainsSubtype({ "fire", "ice", "wood", "stones" });
}

void Obstacle::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    ground = ContainsSubtype({ "swamp", "crack", "sands" });
    fire = IsSubtype("fire");
    if (fire) {
        fireEffect = GetItemWorld().MakeParticle(GetTemplateAttr("effect_name"),
                                                 static_cast<float>(pixelX + effectPoint.x),
                                                 static_cast<float>(pixelY + effectPoint.y));
        if (fireEffect)
            fireEffect->Start();
    }
    if (ground) {
        // A soft darkening instead of the glow.
        blink.SetAdditive(false);
        blink.SetRange(0.0f, 64.0f);
    }
    alpha = 255;
    hasHide = false;
    // Subtypes outside both lists leave script null and hasHide false, so Update starts no fade
    // for them and DrawImage goes straight to the base drawing.
    const char* script = ContainsSubtype({ "crater", "wood", "ice", "stones" }) ? "obstacle_hide"
        : IsSubtype("res_stones")                                              ? "obstacle_res_hide"
                                                                               : nullptr;
    if (script) {
        hideEffect.Load(script);
        fadeAction = hideEffect.GetAction("fade_out");
        // The loaded script must hold an action named "fade_out", because its time is read here
        // and sets when the hide begins.
        fadeDuration = fadeAction->time;
        hasHide = true;
    }
}

void Obstacle::Update(int32_t ms)
{
    LevelItem::Update(ms);
    if (fire || !hasHide)
        return;
    hideEffect.Update(ms);
    // The fade is timed to end with the work: with timeForAction 3000 and fadeDuration 500 it
    // starts once actionElapsed reaches 2500. hideStarted keeps later updates from starting it
    // again.
    if (actionRunning && !hideStarted
        && static_cast<float>(actionElapsed) >= static_cast<float>(timeForAction) - fadeDuration)
        StartHide();
}

void Obstacle::StartHide()
{
    hideStarted = true;
    hideEffect.Start();
    // Craters and "res_stones" fade without this burst, since HasBlockerOutEffect does not list
    // them.
    if (HasBlockerOutEffect())
        GetItemWorld().CreateBoardParticle(board, "BlockerOut", static_cast<float>(GetImageCentreX()),
                                           static_cast<float>(GetImageCentreY()));
}

void Obstacle::UpdateVisuals(int32_t ms)
{
    LevelItem::UpdateVisuals(ms);
    if (fire && fireEffect)
        fireEffect->Update(static_cast<float>(ms));
}

// A fire is its flames: no picture, shading, highlight or blink.
void Obstacle::Draw(Vela::Graphics* graphics)
{
    if (fire)
        DrawImage(graphics, false);
    else
        LevelItem::Draw(graphics);
}

void Obstacle::DrawImage(Vela::Graphics* graphics, bool lit)
{
    if (fire) {
        if (fireEffect)
            fireEffect->Render(graphics);
        return;
    }
    graphics->PushState();
    Vela::Color shade = BoardShade();
    // The lit pass skips the fade and its scaling and goes to the base drawing.
    if (hasHide && !completed && !lit) {
        if (hideStarted)
            DrawRemains(graphics, shade);
        // Taking the minimum keeps the picture from brightening again: script values 255, 180, 200
        // draw as 255, 180, 180.
        alpha = std::min(alpha, static_cast<int32_t>(hideEffect.params.alpha));
        graphics->SetTintImages(true);
        graphics->SetColor(shaded ? shade : Vela::Color(255, 255, 255, 255));
        graphics->SetAlpha(alpha);
        if (image && (hideEffect.params.scalex != 1.0f || hideEffect.params.scaley != 1.0f)) {
            XmlEffectParams scaleOnly = hideEffect.params;
            // The scaled picture is drawn here instead of by the base class, so this branch needs
            // its own PopState to balance the push above.
            DrawCelThroughEffect(graphics, image, std::max(0, frame), scaleOnly, false);
            graphics->PopState();
            return;
        }
    }
    LevelItem::DrawImage(graphics, lit);
    graphics->PopState();
}

// What the cleared obstacle leaves, under the fading blockade.
void Obstacle::DrawRemains(Vela::Graphics* graphics, const Vela::Color& shade)
{
    if (!image2)
        return;
    int32_t x = pixelX + imageOffset.x;
    int32_t y = pixelY + imageOffset.y;
    graphics->DrawImageCell(image2, x, y, frame2);
    if (shaded) {
        graphics->PushState();
        // The alpha in force is read before SetColor and put back after it, so the shade's own
        // alpha does not set the strength of this second pass.
        int32_t kept = graphics->GetAlpha();
        graphics->SetColor(shade);
        graphics->SetAlpha(kept);
        graphics->SetTintImages(true);
        graphics->DrawImageCell(image2, x, y, frame2);
        graphics->PopState();
    }
}

bool Obstacle::HitTest(int32_t x, int32_t y) const
{
    // A hidden obstacle still takes hits while it is accessible.
    if (hidden && !accessible)
        return false;
    if (IsSubtype("sculpture") && !GetItemWorld().IsValleyBoard(board))
        return false;
    if (ground && completed)
        return false;
    return BaseElement::HitTest(x, y) || HitsFlames(x, y);
}

// The flames spread about a cell round their point at the foot of the
// fire's cell and climb two cells above it: where a player sees the fire
// is where the player clicks it.
bool Obstacle::HitsFlames(int32_t x, int32_t y) const
{
    constexpr int32_t kHalfWidth = 14;
    constexpr int32_t kRise = 30;
    constexpr int32_t kBelow = 10;
    if (!fire || !fireEffect || completed)
        return false;
    const int32_t dx = x - (pixelX + effectPoint.x);
    const int32_t dy = y - (pixelY + effectPoint.y);
    // The bounds are exclusive. With the effect point at 100, 200 on screen, a hit needs x from 87
    // to 113 and y from 171 to 209.
    return dx > -kHalfWidth && dx < kHalfWidth && dy > -kRise && dy < kBelow;
}

void Obstacle::CompleteAction()
{
    LevelItem::CompleteAction();
    if (fireEffect) {
        // Emission stops before the board takes the effect, so no new flames are born while the
        // old ones die out. The drawing, update and hit code test fireEffect because this object
        // gives it up here.
        fireEffect->StopEmission();
        GetItemWorld().AdoptParticle(board, std::move(fireEffect));
    }
    GetItemWorld().QueueItemRemoval(board, this);
    active = false;
    alpha = 255;
    NotifyActionComplete();
}

Vela::TooltipText Obstacle::GetTooltip(bool forClick)
{
    // Swamps, cracks and sands show an empty tip unless they are active and not yet cleared.
    if (ground && (completed || !active))
        return {};
    return LevelItem::GetTooltip(forClick);
}
