/*
 * Draws an item in layers. Draw paints the plain picture and then, inside the same pushed graphics
 * state, at most one lit pass over it: the selection highlight or else the blink. Both passes go
 * through DrawImage, which chooses between the swaying quad, the still cel and the running
 * animation. DrawOverlay is a separate call for the progress ring, check mark and road signs.
 * Colour and alpha set by one step carry into the next, so the order of calls and the pairing of
 * PushState with PopState matter.
 */
#include "game/items/LevelItem.h"

#include "framework/media/VelaImage.h"
#include "game/items/ItemWorld.h"
#include "ui/graphics/DrawMode.h"
#include "ui/graphics/Graphics.h"
#include "ui/graphics/Transform.h"

#include <algorithm>

namespace {

// Column and row of a cel in the sheet's own cel order, wrapped into the
// sheet: animation cels count up without end.
void SplitCel(Vela::VelaImage* sheet, int32_t cel, int32_t& column, int32_t& row)
{
    int32_t columns = std::max(1, sheet->GetCols());
    int32_t rows = std::max(1, sheet->GetRows());
    // The second remainder handles negatives: on 3 columns by 2 rows, -1 becomes 5 and 7 becomes
    // 1.
    cel = ((cel % (columns * rows)) + columns * rows) % (columns * rows);
    // On a sheet of 3 columns by 2 rows, cel 4 is column 1, row 1 in horizontal order and column
    // 2, row 0 in the other.
    if (sheet->GetHorizontalCels()) {
        column = cel % columns;
        row = cel / columns;
    } else {
        column = cel / rows;
        row = cel % rows;
    }
}

uint32_t Packed(const Vela::Color& color, int32_t alpha)
{
    Vela::Color withAlpha = color;
    withAlpha.alpha = alpha;
    return withAlpha.ToInt();
}

} // namespace

void LevelItem::ApplyShade(Vela::Graphics* graphics) const
{
    // Read first and put back after SetColor, so a fade or highlight strength set by the caller
    // survives the shade.
    int32_t alpha = graphics->GetAlpha();
    graphics->SetColor(DrawColor());
    graphics->SetAlpha(alpha);
    graphics->SetTintImages(true);
}

void LevelItem::Draw(Vela::Graphics* graphics)
{
    if (!image || !visible)
        return;
    graphics->PushState();
    if (shaded)
        ApplyShade(graphics);
    if (invisible) {
        DrawInvisible(graphics);
        graphics->PopState();
        return;
    }
    DrawImage(graphics, false);
    // A selected item that cannot be interacted with falls through to the blink test.
    if (interactive && IsSelected() && GetItemWorld().CanInteract(board, this)) {
        DrawHighlight(graphics);
    } else if (BlinkRuns() || (blinkOnAccess && blink.IsVisible())) {
        blink.BeginDraw(graphics);
        graphics->SetTintImages(true);
        DrawImage(graphics, true);
        graphics->SetTintImages(false);
        blink.EndDraw(graphics);
    }
    graphics->PopState();
}

void LevelItem::DrawHighlight(Vela::Graphics* graphics)
{
    graphics->SetColor(Vela::Color(255, 255, 255, 255));
    // The strength is a share of the blink's peak: a peak of 200 with a factor of 0.5 gives 100.
    // Nothing is reset here; Draw pops the state right after this call.
    graphics->SetAlpha(static_cast<int32_t>(blink.GetMaximum() * highlightAlphaFactor));
    graphics->SetTintImages(true);
    graphics->SetDrawMode(Vela::kDrawModeAdditive);
    DrawImage(graphics, true);
}

void LevelItem::DrawInvisible(Vela::Graphics* graphics)
{
    if (!visible)
        return;
    graphics->PushState();
    int32_t x = pixelX + imageOffset.x;
    int32_t y = pixelY + imageOffset.y;
    // An invisible item shows only while selected or blinking, and then as the bare cell, without
    // sway, effect or extra images.
    if (IsSelected()) {
        graphics->SetColor(BoardShade());
        graphics->SetAlpha(static_cast<int32_t>(blink.GetMaximum()));
        graphics->SetTintImages(true);
        graphics->DrawImageCell(image, x, y, frame);
    } else if (blinkOnAccess && blink.IsVisible()) {
        blink.BeginDraw(graphics);
        graphics->SetTintImages(true);
        graphics->DrawImageCell(image, x, y, frame);
        graphics->SetTintImages(false);
        blink.EndDraw(graphics);
    }
    graphics->PopState();
}

void LevelItem::DrawPlain(Vela::Graphics* graphics)
{
    bool swaying = sway;
    // Draw reads this flag, so it is off for one call and then restored; the still or animated
    // picture is drawn in place of the swaying one.
    sway = false;
    Draw(graphics);
    sway = swaying;
}

void LevelItem::DrawImage(Vela::Graphics* graphics, bool lit)
{
    frame = std::max(0, frame);
    graphics->PushState();
    if (shaded)
        ApplyShade(graphics);
    if (sway) {
        DrawImageSway(graphics, image, static_cast<float>(pixelX) + static_cast<float>(imageOffset.x) * imageScale,
                      static_cast<float>(pixelY) + static_cast<float>(imageOffset.y) * imageScale, frame, swayValue,
                      shaded);
    } else if (!animateImage) {
        // A lit pass keeps the alpha its caller set; taking the effect's alpha there would undo
        // the highlight or blink strength.
        if (effectStarted && !lit)
            graphics->SetAlpha(static_cast<int32_t>(effect.params.alpha));
        int32_t celsPerRow = image ? image->GetCols() : 0;
        // frameSequence picks the row and frame the column: with 4 columns, sequence 2 and frame 1
        // give cel 9.
        DrawImageTransformed(graphics, celsPerRow * frameSequence + frame);
        DrawExtraImages(graphics);
        DrawStatusBar(graphics);
    } else {
        DrawAnimatedImage(graphics, lit);
    }
    graphics->PopState();
}

void LevelItem::DrawAnimatedImage(Vela::Graphics* graphics, bool lit)
{
    if (!lit)
        graphics->SetAlpha(static_cast<int32_t>(effect.params.alpha));
    if (image)
        DrawCelThroughEffect(graphics, image, animationCel, effect.params, true);
    DrawExtraImages(graphics);
    DrawStatusBar(graphics);
}

void LevelItem::DrawCelThroughEffect(Vela::Graphics* graphics, Vela::VelaImage* sheet, int32_t cel,
                                     const XmlEffectParams& params, bool rotate)
{
    Vela::Transform transform;
    if (rotate)
        transform.RotateDeg(params.angle);
    transform.Scale(params.scalex, params.scaley);
    // Half a cel is added because the transformed draw is given the picture's middle, so scale and
    // angle act about its centre.
    float x = static_cast<float>(pixelX + imageOffset.x + sheet->GetCelWidth() / 2) + params.x;
    float y = static_cast<float>(pixelY + imageOffset.y + sheet->GetCelHeight() / 2) + params.y;
    int32_t column = 0;
    int32_t row = 0;
    SplitCel(sheet, cel, column, row);
    // Row goes before column here, the reverse of SplitCel's order.
    graphics->DrawImageTransformCell(sheet, transform, row, column, x, y);
}

void LevelItem::DrawImageTransformed(Vela::Graphics* graphics, int32_t cel)
{
    if (!image)
        return;
    const XmlEffectParams& p = effect.params;
    if (p.scalex == 1.0f && p.scaley == 1.0f && p.angle == 0.0f)
        graphics->DrawImageCell(image, pixelX + imageOffset.x, pixelY + imageOffset.y, cel);
    else
        DrawCelThroughEffect(graphics, image, cel, p, true);
}

void LevelItem::BuildSwayQuad(Vela::VelaImage* sheet, float x, float y, int32_t cel, float swayValueNow,
                              uint32_t color, Vela::VelaTriVertex corners[4]) const
{
    float width = static_cast<float>(sheet->GetCelWidth()) * imageScale;
    float height = static_cast<float>(sheet->GetCelHeight()) * imageScale;
    float topShift = imageScale * swayValueNow;
    float pivot = swayPivotHeight * imageScale;
    // The shear turns about the line `pivot` below the top edge.
    float bottomShift = pivot > 0.0f ? topShift * (1.0f - height / pivot) : 0.0f;
    float sheetHeight = static_cast<float>(std::max(1, sheet->GetHeight()));
    // The quad spans the full sheet width, so a swaying sheet must hold its cels in a single
    // column: cel 2 of height 50 in a sheet 200 high covers 0.5 to 0.75. The cel is not wrapped
    // here.
    float v0 = static_cast<float>(cel * sheet->GetCelHeight()) / sheetHeight;
    float v1 = static_cast<float>((cel + 1) * sheet->GetCelHeight()) / sheetHeight;
    corners[0] = { x + topShift, y, 0.0f, v0, color };
    corners[1] = { x + topShift + width, y, 1.0f, v0, color };
    corners[2] = { x + bottomShift + width, y + height, 1.0f, v1, color };
    corners[3] = { x + bottomShift, y + height, 0.0f, v1, color };
}

// The vertices carry the whole colour, alpha included: the context tints
// with opaque white so that nothing is applied twice.
void LevelItem::DrawQuad(Vela::Graphics* graphics, Vela::VelaImage* sheet, const Vela::VelaTriVertex corners[4])
{
    Vela::VelaTriVertex triangles[6] = { corners[0], corners[1], corners[3], corners[1], corners[2], corners[3] };
    graphics->PushState();
    graphics->SetColor(Vela::Color(255, 255, 255, 255));
    graphics->SetTintImages(true);
    graphics->DrawTexturedTriangles(sheet, triangles, 2);
    graphics->PopState();
}

void LevelItem::DrawImageSway(Vela::Graphics* graphics, Vela::VelaImage* sheet, float x, float y, int32_t cel,
                              float swayNow, bool shadedDraw)
{
    if (!sheet)
        return;
    Vela::Color color = shadedDraw ? DrawColor() : Vela::Color(255, 255, 255, 255);
    Vela::VelaTriVertex corners[4];
    // The context's alpha has to go into the vertices now, since DrawQuad sets the context to
    // opaque white.
    BuildSwayQuad(sheet, x, y, cel, swayNow, Packed(color, graphics->GetAlpha()), corners);
    DrawQuad(graphics, sheet, corners);
}

void LevelItem::DrawExtraImages(Vela::Graphics* graphics)
{
    auto drawCentred = [&](Vela::VelaImage* extra, ItemPoint centre) {
        if (!extra)
            return;
        int32_t x = pixelX + centre.x - extra->GetCelWidth() / 2;
        int32_t y = pixelY + centre.y - extra->GetCelHeight() / 2;
        // Both extra pictures run on the one animationCel, each wrapped to its own cel count: 130
        // on a sheet of 12 shows cel 10.
        int32_t count = std::max(1, extra->GetCols() * extra->GetRows());
        graphics->DrawImageCell(extra, x, y, animationCel % count);
    };
    drawCentred(unitAnimationImage, unitAnimCenter);
    drawCentred(animationImage, animCenter);
}

void LevelItem::DrawStatusBar(Vela::Graphics*) {}

void LevelItem::DrawOverlay(Vela::Graphics* graphics)
{
    if (image && visible && actionRunning && !progressHidden) {
        // An action of no length is shown done, never as 0 / 0.
        float fraction = timeForAction > 0
            ? static_cast<float>(actionElapsed) / static_cast<float>(timeForAction)
            : 1.0f;
        DrawProgress(graphics, std::clamp(fraction, 0.0f, 1.0f));
    }
    DrawCheckMark(graphics);
    if (RoadSignsShown())
        DrawRoadSign(graphics);
}

void LevelItem::DrawProgress(Vela::Graphics* graphics, float fraction)
{
    // While an action runs, the ring's fraction moves on only when it is drawn; Update advances
    // just actionElapsed.
    progressBar.fraction = fraction;
    progressBar.Draw(static_cast<float>(centerX), static_cast<float>(centerY), graphics);
}

void LevelItem::DrawCheckMark(Vela::Graphics* graphics)
{
    if (!ShowsCheckMark())
        return;
    // ShowsCheckMark has already tested checkImage, so an override of it must not return true
    // without one.
    graphics->DrawImage(checkImage, pixelX + checkPoint.x - checkImage->GetWidth() / 2,
                        pixelY + checkPoint.y - checkImage->GetHeight() / 2);
}

bool LevelItem::RoadSignsShown() const
{
    // Update uses the same test, so the signs are animated in just the states in which they are
    // drawn.
    return roadObject && !actionRunning && !completed && active;
}

void LevelItem::DrawRoadSign(Vela::Graphics* graphics)
{
    // The arrow needs both access and the means to pay; if either is lacking, the attention sign
    // stands at the same point.
    bool inviting = accessible && GetItemWorld().CanAfford(needs);
    SignEffect& sign = inviting ? *arrowSign : *attentionSign;
    sign.Draw(graphics, static_cast<float>(pixelX + selectionPoint.x), static_cast<float>(pixelY + selectionPoint.y));
}
