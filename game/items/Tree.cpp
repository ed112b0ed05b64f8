/*
 * Plays a tree's cutting through to its fall: the fall effect starts near the end of the action,
 * and the picture is drawn turned and faded by it above the stump. Update starts the fall,
 * DrawImageSway reads the effect's angle and alpha, and OnXmlEffectEvent completes the tree. The
 * fallStarted flag ties the timing to the drawing. A totem takes the same path but stands still,
 * keeps its tag and posts an event of its own.
 */
#include "game/items/Tree.h"

#include "framework/media/VelaImage.h"
#include "game/items/ItemWorld.h"
#include "toolkit/events/GameEventIds.h"
#include "toolkit/scripts/XmlEffectAction.h"
#include "ui/graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

Tree::Tree()
{
    kindTag = "TREE";
    fallEffect.listener = this;
}

Tree::~Tree() = default;

void Tree::Init(const TemplateMap& templates, const counted::ptr<ItemTemplate>& entry)
{
    LevelItem::Init(templates, entry);
    sway = true;
    swayPivotHeight = kPivotHeight;
    if (IsSubtype("totem")) {
        // Zero rates stop the movement, and the zero value takes away any lean already set.
        swayRiseRate = 0;
        swayFallRate = 0;
        swayRate = 0;
        swayValue = 0;
        swayPivotHeight = kTotemPivotHeight;
    }
    treeAlpha = 255;
    fallEffect.Load("tree_fall");
    fadeAction = fallEffect.GetAction("fade_out");
    // The effect must hold a "fade_out" action, since its time is read at once. Update uses that
    // time as the lead with which the fall starts.
    fadeDuration = fadeAction->time;
    if (GetGameValue("has_smoke") == "true") {
        smoke = GetItemWorld().MakeParticle("TreeSmoke", static_cast<float>(pixelX + effectPoint.x),
                                            static_cast<float>(pixelY + effectPoint.y));
        if (smoke) {
            smoke->Start();
            // The smoke is already spread when the level is first shown.
            for (int i = 0; i < 5; i++)
                smoke->Update(1000.0f);
        }
    }
}

// The fall starts so that it ends with the action.
void Tree::Update(int32_t ms)
{
    LevelItem::Update(ms);
    fallEffect.Update(ms);
    // With an action of 5000 ms and a fade of 800 ms the fall starts at 4200 ms. A fade longer
    // than the action makes the limit negative, so the fall starts at the first update of the
    // running action. The flag keeps it from starting twice.
    if (actionRunning && !fallStarted && static_cast<float>(actionElapsed) >= static_cast<float>(timeForAction) - fadeDuration) {
        fallStarted = true;
        fallEffect.Start();
        if (smoke)
            smoke->StopEmission();
    }
}

void Tree::UpdateVisuals(int32_t ms)
{
    LevelItem::UpdateVisuals(ms);
    if (smoke)
        smoke->Update(static_cast<float>(ms));
}

void Tree::StartAction()
{
    LevelItem::StartAction();
    if (!IsSubtype("totem"))
        tag.clear();
}

// The fall's end and the worker both complete the tree, whichever comes
// first; the second finds it done and changes nothing.
void Tree::CompleteAction()
{
    if (completed)
        return;
    LevelItem::CompleteAction();
    if (IsSubtype("totem"))
        PostEvent(GameEventId::kTotemTree, 0);
    // The removal is queued because this may run inside a call from the tree's own fall effect,
    // which must not lose its owner midway.
    GetItemWorld().QueueItemRemoval(board, this);
    sway = false;
}

// The end of the fall completes the tree even when no worker does.
void Tree::OnXmlEffectEvent(std::string effectName, std::string, std::string)
{
    if (effectName == "tree_fall")
        CompleteAction();
}

void Tree::DrawStump(Vela::Graphics* graphics)
{
    if (!image2)
        return;
    graphics->PushState();
    if (shaded)
        ApplyShade(graphics);
    graphics->DrawImageCell(image2, pixelX + imageOffset.x, pixelY + imageOffset.y, frame2);
    graphics->PopState();
}

void Tree::DrawImageSway(Vela::Graphics* graphics, Vela::VelaImage* sheet, float x, float y, int32_t cel,
                         float swayNow, bool shadedDraw)
{
    if (!sheet)
        return;
    Vela::Color color = BoardShade();
    graphics->PushState();
    // The stump goes down first, so the falling picture covers it.
    if (fallStarted)
        DrawStump(graphics);
    treeAlpha = std::min(treeAlpha, static_cast<int32_t>(fallEffect.params.alpha));
    // The lower alpha wins and the two are not multiplied: 200 for the tree and 128 for the
    // graphics give 128.
    int32_t alpha = std::min(treeAlpha, graphics->GetAlpha());
    Vela::Color tint = shadedDraw ? color : Vela::Color(255, 255, 255, 255);
    tint.alpha = alpha;
    Vela::VelaTriVertex corners[4];
    BuildSwayQuad(sheet, x, y, cel, swayNow, tint.ToInt(), corners);
    // The fall turns the quad about the middle of its bottom edge.
    float angle = fallEffect.params.angle * std::numbers::pi_v<float> / 180.0f;
    // A positive angle tips the tree to the right, as y grows downwards: at 90 degrees a point 88
    // above the pivot (dx 0, dy -88) lands 88 to its right. The other way needs the sign turned.
    if (!fallToTheRight)
        angle = -angle;
    float pivotX = x + static_cast<float>(sheet->GetCelWidth()) * imageScale / 2.0f;
    float pivotY = y + static_cast<float>(sheet->GetCelHeight()) * imageScale;
    float c = std::cos(angle);
    float s = std::sin(angle);
    for (Vela::VelaTriVertex& corner : corners) {
        float dx = corner.x - pivotX;
        float dy = corner.y - pivotY;
        corner.x = pivotX + c * dx - s * dy;
        corner.y = pivotY + s * dx + c * dy;
    }
    DrawQuad(graphics, sheet, corners);
    graphics->PopState();
    // The smoke is drawn after the tree's own state is popped and gets treeAlpha in a state of its
    // own, so it fades along with the tree.
    if (smoke) {
        graphics->PushState();
        graphics->SetTintImages(true);
        graphics->SetAlpha(treeAlpha);
        smoke->Render(graphics);
        graphics->PopState();
    }
}
