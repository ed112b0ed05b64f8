/*
 * Turns the image calls into textured quads. Most forms only work out a source rectangle and a
 * matrix, then pass through DrawImageMatrix or DrawImageF to the six-argument DrawImageMatrixF,
 * which adds the atlas offset and the translation, sets the picture's state and draws. The matrix
 * works on corners measured from the centre of the source, so a form that is given a top left
 * corner must first move by half the drawn size. DrawImageTwoTextures and CoverAhead talk to the
 * picture directly and repeat the steps they need.
 */
#include "ui/graphics/Graphics.h"

#include "engine/graphics/KBatch.h"
#include "engine/graphics/KGraphic.h"
#include "framework/media/VelaEnginePicture.h"
#include "framework/media/VelaImage.h"

#include <algorithm>

namespace Vela {

namespace {

constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

FRect ToFloat(const Rect& rect)
{
    return FRect { static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                   static_cast<float>(rect.height) };
}

// The image's cel rectangles carry its atlas offset; the core draw adds it
// itself, so the cel forms hand it image-relative rectangles.
Rect CelSource(VelaImage* image, const VelaRect& cel)
{
    // For an image at atlas x 64, a cel rectangle at x 96 becomes 32; the core draw adds the 64
    // back. Without the subtraction the offset would count twice.
    return Rect(cel.x - image->GetX(), cel.y - image->GetY(), cel.width, cel.height);
}

// Column and row of cel number `cel` in the image's cel order.
void SplitCel(VelaImage* image, int cel, int& column, int& row)
{
    // At least 1 each, so that a sheet reporting no columns or rows can't cause a division by
    // zero. With 4 columns and 2 rows, cel 5 is column 1, row 1 in horizontal order, but column 2,
    // row 1 in vertical order.
    const int columns = std::max(1, image->GetCols());
    const int rows = std::max(1, image->GetRows());
    if (image->GetHorizontalCels()) {
        column = cel % columns;
        row = cel / columns;
    } else {
        column = cel / rows;
        row = cel % rows;
    }
}

// A sheet with zero columns or rows fails for each cell, so callers that test this first can
// divide by GetCols and GetRows afterwards.
bool InsideSheet(VelaImage* image, int column, int row)
{
    return column >= 0 && row >= 0 && column < image->GetCols() && row < image->GetRows();
}

} // namespace

// Sets all three properties before each draw because they belong to the picture, not to this
// context: the plain white tint is needed to undo a colour left by an earlier tinted draw.
void Graphics::ApplyImageState(KGraphic* picture)
{
    if (tintImages)
        picture->setTintColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
    else
        picture->setTintColor(1, 1, 1, 1);
    picture->setBlendMode(drawMode);
    picture->setSmoothFiltering(linearFilter);
}

// The core draw

void Graphics::DrawImageMatrixF(VelaImage* image, const Matrix3& matrix, const FRect& source, const FRect&, float x,
                                float y)
{
    // The picture can be the whole atlas, while source is relative to the image within it; left
    // and top below are therefore in picture coordinates.
    KGraphic* picture = VelaEnginePicture::GraphicOf(image);
    if (!picture)
        return;
    PrepareDraw();
    const float left = source.x + static_cast<float>(image->GetX());
    const float top = source.y + static_cast<float>(image->GetY());
    float width = source.width;
    float height = source.height;
    // Clamped images lose what lies past the picture; what stays keeps its
    // place (the corners are still taken from the whole rectangle's centre).
    if (image->GetWrapMode() == 0) {
        // With a picture 100 wide and a source at 80 that is 40 wide, width drops to 20. The half
        // width stays 20, so the corners run from -20 to 0 and the visible half is drawn where it
        // would have been anyway.
        width = std::min(width, picture->getWidth() - left);
        height = std::min(height, picture->getHeight() - top);
    }
    if (width <= 0 || height <= 0)
        return;
    ApplyImageState(picture);
    const float halfW = source.width / 2.0f;
    const float halfH = source.height / 2.0f;
    // Clockwise from the top left. The texture coordinates passed to blendMappedQuad follow the
    // same order, so both must change together.
    const float corners[4][2] = { { -halfW, -halfH },
                                  { -halfW + width, -halfH },
                                  { -halfW + width, -halfH + height },
                                  { -halfW, -halfH + height } };
    float dest[4][2];
    for (int i = 0; i < 4; i++) {
        matrix.Apply(corners[i][0], corners[i][1], dest[i][0], dest[i][1]);
        // The translation and the position come after the matrix, so they are neither scaled nor
        // rotated by it.
        dest[i][0] += translateX + x;
        dest[i][1] += translateY + y;
    }
    const float right = left + width;
    const float bottom = top + height;
    picture->blendMappedQuad(left, top, right, top, right, bottom, left, bottom, dest[0][0], dest[0][1], dest[1][0],
                             dest[1][1], dest[2][0], dest[2][1], dest[3][0], dest[3][1]);
}

void Graphics::DrawImageMatrixF(VelaImage* image, const Matrix3& matrix, const FRect& source, float x, float y)
{
    DrawImageMatrixF(image, matrix, source, source, x, y);
}

void Graphics::DrawImageMatrix(VelaImage* image, const Matrix3& matrix, const Rect& source, const Rect& dest,
                               float x, float y)
{
    DrawImageMatrixF(image, matrix, ToFloat(source), ToFloat(dest), x, y);
}

void Graphics::DrawImageMatrix(VelaImage* image, const Matrix3& matrix, const Rect& source, float x, float y)
{
    // The truncated position here has no effect on the drawing: the core ignores the destination
    // rectangle and places the quad by the unrounded x and y.
    const Rect dest(static_cast<int>(x), static_cast<int>(y), source.width, source.height);
    DrawImageMatrix(image, matrix, source, dest, x, y);
}

void Graphics::DrawImageMatrix(VelaImage* image, const Matrix3& matrix, float x, float y)
{
    if (image)
        DrawImageMatrix(image, matrix, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y);
}

// Whole, cut and stretched

void Graphics::DrawImageBrightened(VelaImage* image, int x, int y, int added)
{
    KGraphic* picture = VelaEnginePicture::GraphicOf(image);
    if (!picture)
        return;
    // Keeps the factor between 1 and 2; an added value of 51 gives 1.2.
    added = std::clamp(added, 0, 255);
    // A false result selects the two-pass way below. On success the brightness must go back to 1
    // after the draw, or later draws of the same picture would keep it.
    if (picture->setBrightness(1.0f + static_cast<float>(added) / 255.0f)) {
        DrawImage(image, x, y);
        picture->setBrightness(1.0f);
        return;
    }
    DrawImage(image, x, y);
    // The second pass repeats the image with its alpha scaled by added. The push and pop give the
    // caller's colour, tinting and draw mode back afterwards.
    PushState();
    SetColor(Color { 255, 255, 255, added });
    SetTintImages(true);
    SetDrawMode(0);
    DrawImage(image, x, y);
    PopState();
}

// True when an image draw goes to the screen with no device matrix, in normal mode and without a
// translucent tint. An opaque tint still passes, as it changes the colours but not how much they
// cover.
bool Graphics::DrawsImagesAsTheyAre() const
{
    return !destImage && deviceMatrices.empty() && drawMode == kDrawModeNormal && !(tintImages && color.alpha < 255);
}

// Announces an unscaled draw of the image at x, y to its picture. It does nothing unless plain
// drawing is in force, so it has to be called with the same state and translation as the draw it
// stands for.
void Graphics::CoverAhead(VelaImage* image, int x, int y)
{
    KGraphic* picture = VelaEnginePicture::GraphicOf(image);
    if (!picture || !DrawsImagesAsTheyAre())
        return;
    // Goes on only if the image is the entire picture; a part of an atlas would not match what the
    // picture covers.
    if (image->GetX() != 0 || image->GetY() != 0 || float(image->GetWidth()) != picture->getWidth()
        || float(image->GetHeight()) != picture->getHeight())
        return;
    PrepareDraw();
    picture->coverAhead(translateX + static_cast<float>(x), translateY + static_cast<float>(y));
}

void Graphics::DrawImage(VelaImage* image, int x, int y, int width, int height)
{
    if (image)
        DrawImage(image, Rect(x, y, width, height), Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImage(VelaImage* image, const Rect& dest, const Rect& source)
{
    // An empty source would divide by zero in the scaling below. An empty destination is let
    // through and shrinks the quad to nothing.
    if (!image || source.width == 0 || source.height == 0)
        return;
    Matrix3 matrix;
    if (dest.width != source.width || dest.height != source.height)
        matrix = Matrix3::Scaling(static_cast<float>(dest.width) / static_cast<float>(source.width),
                                  static_cast<float>(dest.height) / static_cast<float>(source.height));
    // Scaling acts about the centre, then the move by half the destination brings the corner to
    // the origin. Stretching 100 x 50 to 200 x 100 scales by 2: the corner -50, -25 becomes -100,
    // -50, and adding 100, 50 gives 0, 0.
    matrix = Matrix3::Translation(dest.width / 2.0f, dest.height / 2.0f) * matrix;
    DrawImageMatrix(image, matrix, source, dest, static_cast<float>(dest.x), static_cast<float>(dest.y));
}

void Graphics::DrawImage(VelaImage* image, int x, int y, const Rect& source)
{
    DrawImageF(image, static_cast<float>(x), static_cast<float>(y), source);
}

void Graphics::DrawImage(VelaImage* image, int x, int y)
{
    DrawImageF(image, static_cast<float>(x), static_cast<float>(y));
}

void Graphics::DrawImageF(VelaImage* image, float x, float y, const FRect& source)
{
    // Half the source size undoes the centring, so x, y is the top left corner: for a width of 32
    // the left edge is -16 + 16 = 0. Fractional positions are kept.
    DrawImageMatrixF(image, Matrix3::Translation(source.width / 2.0f, source.height / 2.0f), source, x, y);
}

void Graphics::DrawImageF(VelaImage* image, float x, float y, const Rect& source)
{
    DrawImageF(image, x, y, ToFloat(source));
}

void Graphics::DrawImageF(VelaImage* image, float x, float y)
{
    if (image)
        DrawImageF(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

// Cels

void Graphics::DrawImageCell(VelaImage* image, const Rect& dest, int cel)
{
    if (!image || image->GetCols() <= 0)
        return;
    // Counts along the rows whatever GetHorizontalCels says, and does not add GetCelBase, unlike
    // the form that takes x, y and a cel.
    DrawImageCell(image, dest, cel % image->GetCols(), cel / image->GetCols());
}

void Graphics::DrawImageCell(VelaImage* image, const Rect& dest, const Rect& source, int column, int row)
{
    if (!image || !InsideSheet(image, column, row))
        return;
    // The source is relative to the cell. On an image 128 wide with 4 columns, column 2 moves it
    // right by 64. The result is relative to the image, so CelSource isn't needed.
    const Rect moved(source.x + column * (image->GetWidth() / image->GetCols()),
                     source.y + row * (image->GetHeight() / image->GetRows()), source.width, source.height);
    DrawImage(image, dest, moved);
}

void Graphics::DrawImageCell(VelaImage* image, int x, int y, int cel)
{
    if (!image)
        return;
    int column = 0, row = 0;
    // The base shifts the number before it is split, so cel 0 means the sheet's cel GetCelBase.
    SplitCel(image, cel + image->GetCelBase(), column, row);
    DrawImageCell(image, x, y, column, row);
}

void Graphics::DrawImageCell(VelaImage* image, const Rect& dest, int column, int row)
{
    if (image)
        DrawImage(image, dest, CelSource(image, image->GetCelRect(column, row)));
}

void Graphics::DrawImageCell(VelaImage* image, int x, int y, int column, int row)
{
    if (image)
        DrawImageF(image, static_cast<float>(x), static_cast<float>(y),
                   CelSource(image, image->GetCelRect(column, row)));
}

void Graphics::DrawImageCellF(VelaImage* image, float x, float y, int cel)
{
    if (!image)
        return;
    int column = 0, row = 0;
    SplitCel(image, cel + image->GetCelBase(), column, row);
    DrawImageF(image, x, y, CelSource(image, image->GetCelRect(column, row)));
}

void Graphics::DrawImageCelRect(VelaImage* image, int x, int y, int cel)
{
    if (image)
        DrawImageF(image, static_cast<float>(x), static_cast<float>(y),
                   CelSource(image, image->GetCelRectByIndex(cel)));
}

void Graphics::DrawImageAnimCel(VelaImage* image, int x, int y, int time)
{
    if (image)
        DrawImageF(image, static_cast<float>(x), static_cast<float>(y),
                   CelSource(image, image->GetAnimCelRect(time)));
}

void Graphics::DrawImageAnimCelTransform(VelaImage* image, Transform& transform, float x, float y, int time)
{
    if (!image)
        return;
    int column = 0, row = 0;
    SplitCel(image, image->GetAnimCel(time) + image->GetCelBase(), column, row);
    // DrawImageTransformCell takes the row before the column, the reverse of DrawImageCell.
    DrawImageTransformCell(image, transform, row, column, x, y);
}

// Mirrored, rotated, transformed

void Graphics::DrawImageMirror(VelaImage* image, const Rect& dest, const Rect& source, bool mirror)
{
    if (!mirror) {
        DrawImage(image, dest, source);
        return;
    }
    if (!image || source.width == 0 || source.height == 0)
        return;
    // Flips about the centre of the source, so the mirrored picture stays inside the same
    // rectangle. The stretch and the move must come after the flip; flipping last would throw the
    // quad to the other side of the origin.
    Matrix3 matrix = Matrix3::Scaling(-1, 1);
    if (dest.width != source.width || dest.height != source.height)
        matrix = Matrix3::Scaling(static_cast<float>(dest.width) / static_cast<float>(source.width),
                                  static_cast<float>(dest.height) / static_cast<float>(source.height))
                 * matrix;
    matrix = Matrix3::Translation(static_cast<float>(dest.width / 2), static_cast<float>(dest.height / 2)) * matrix;
    DrawImageMatrix(image, matrix, source, dest, static_cast<float>(dest.x), static_cast<float>(dest.y));
}

void Graphics::DrawImageMirror(VelaImage* image, int x, int y, const Rect& source, bool mirror)
{
    // The destination has the size of the whole image, so a smaller source is stretched to it.
    if (image)
        DrawImageMirror(image, Rect(x, y, image->GetWidth(), image->GetHeight()), source, mirror);
}

void Graphics::DrawImageMirror(VelaImage* image, int x, int y, bool mirror)
{
    if (image)
        DrawImageMirror(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()), mirror);
}

// The angle is in degrees, and cx, cy is the pivot measured from the top left corner of the drawn
// area, not from the screen's.
void Graphics::DrawImageRotated(VelaImage* image, int x, int y, float angle, int cx, int cy, const Rect* source)
{
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, static_cast<float>(cx),
                      static_cast<float>(cy), source);
}

void Graphics::DrawImageRotated(VelaImage* image, int x, int y, float angle, const Rect* source)
{
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle, source);
}

void Graphics::DrawImageRotatedF(VelaImage* image, float x, float y, float angle, float cx, float cy,
                                 const Rect* source)
{
    if (!image)
        return;
    const Rect area = source ? *source : Rect(0, 0, image->GetWidth(), image->GetHeight());
    Transform transform;
    // The steps act on a corner from the last to the first: out of centred coordinates, pivot to
    // the origin, rotation, pivot back. With a pivot of 10, 10 the point at 10, 10 goes to 0, 0,
    // isn't changed by the rotation and returns to 10, 10.
    transform.Translate(cx, cy);
    transform.RotateRad(angle * kDegreesToRadians);
    transform.Translate(-cx, -cy);
    transform.Translate(static_cast<float>(area.width / 2), static_cast<float>(area.height / 2));
    DrawImageMatrix(image, transform.GetMatrix(), area, x, y);
}

void Graphics::DrawImageRotatedF(VelaImage* image, float x, float y, float angle, const Rect* source)
{
    if (!image)
        return;
    // The centre of the source rectangle (the whole image without one).
    const Rect area = source ? *source : Rect(0, 0, image->GetWidth(), image->GetHeight());
    DrawImageRotatedF(image, x, y, angle, static_cast<float>(area.width) / 2.0f,
                      static_cast<float>(area.height) / 2.0f, source);
}

// Here x, y places the centre of the source, not its top left corner, since nothing moves the quad
// by half its size; the transform's own translation comes on top.
void Graphics::DrawImageTransform(VelaImage* image, Transform& transform, const Rect& source, float x, float y)
{
    DrawImageMatrix(image, transform.GetMatrix(), source, x, y);
}

void Graphics::DrawImageTransform(VelaImage* image, Transform& transform, float x, float y)
{
    if (image)
        DrawImageTransform(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y);
}

void Graphics::DrawImageTransformCell(VelaImage* image, Transform& transform, int row, int column, float x,
                                      float y)
{
    if (!image || !InsideSheet(image, column, row))
        return;
    const int cellWidth = image->GetWidth() / image->GetCols();
    const int cellHeight = image->GetHeight() / image->GetRows();
    // An odd size centred on a whole pixel would put every edge on a pixel
    // centre.
    if (cellWidth % 2 != 0)
        x += 0.5f;
    if (cellHeight % 2 != 0)
        y += 0.5f;
    DrawImageTransform(image, transform, Rect(column * cellWidth, row * cellHeight, cellWidth, cellHeight), x, y);
}

// Two textures

void Graphics::DrawImageTwoTextures(VelaImage* image, VelaImage* second, int x, int y)
{
    KGraphic* picture = VelaEnginePicture::GraphicOf(image);
    KGraphic* mask = VelaEnginePicture::GraphicOf(second);
    if (!picture || !mask)
        return;
    PrepareDraw();
    // This draw bypasses the core, so it sets the state and adds the translation itself. The tint
    // is white even when tintImages is on.
    picture->setTintColor(1, 1, 1, 1);
    picture->setBlendMode(drawMode);
    picture->setSmoothFiltering(linearFilter);
    mask->setSmoothFiltering(linearFilter);
    const float left = static_cast<float>(x) + translateX;
    const float top = static_cast<float>(y) + translateY;
    const float width = static_cast<float>(image->GetWidth());
    const float height = static_cast<float>(image->GetHeight());
    picture->blendRegionStretchedMasked(0, 0, width, height, mask, 0, 0, static_cast<float>(second->GetWidth()),
                                        static_cast<float>(second->GetHeight()), left, top, left + width,
                                        top + height, false, false);
}

} // namespace Vela
