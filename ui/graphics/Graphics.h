#pragma once

#include "framework/app/AppGraphics.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/DrawMode.h"
#include "ui/graphics/GraphicsState.h"
#include "ui/graphics/Matrix3.h"
#include "ui/graphics/Rect.h"
#include "ui/graphics/Transform.h"
#include "ui/graphics/VelaTriVertex.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class KBatch;
class KGraphic;
class KTextFace;
class KWindow;

namespace Vela {

class VelaFont;
class VelaImage;

// The drawing context every draw of the game goes through. It targets the
// screen or an off-screen image, keeps the drawing state (translation,
// clip, colour, font, draw mode, switches, device-matrix stack) and turns
// each draw into engine picture, batch and text calls. Before each draw it
// binds its target as the engine's render target and hands the window its
// clip and top matrix (skipped when the window already has them). Main
// thread only. Draws that lack a font, an image or a picture do nothing.
class Graphics : public GraphicsState, public AppGraphics {
public:
    // Text justification.
    enum Justification : int32_t { kJustifyLeft = -1, kJustifyCentre = 0, kJustifyRight = 1 };
    // WriteString's start colour that means "the current colour".
    static constexpr int32_t kCurrentColor = -1;

    // Draws into the image, or into the screen when the image is null or
    // has no engine picture. A lost render target is made again (no alpha).
    // The clip is the game area in both cases.
    explicit Graphics(VelaImage* image = nullptr);
    // Makes the image an off-screen render target of its own size (a
    // failure is logged and the context draws to whatever the picture then
    // is); the clip is the image; colour codes on. Without an image: the
    // screen, colour codes on.
    Graphics(VelaImage* image, bool hasAlpha, bool clear);
    // The whole state; never owns the target image; its own batch.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics() override;

    // Saves the whole drawing state (translation, clip, colour, font, draw
    // mode, switches, matrix stack) on the context's stack.
    virtual void PushState();
    // Back to the state last saved; nothing on an empty stack.
    virtual void PopState();
    // The font text is drawn with (not owned); null makes every text call draw
    // nothing and measure 0.
    virtual void SetFont(VelaFont* newFont);
    virtual VelaFont* GetFont(); // The font set last; null when none.
    // Colour of primitives and text, and of images when tinting is on.
    virtual void SetColor(const Color& newColor);
    virtual Color GetColor(); // Opaque black until set.
    // The current colour's alpha, 0..255 (not clamped).
    virtual void SetAlpha(int newAlpha);
    virtual int GetAlpha(); // The current colour's alpha.
    // A DrawMode, handed to the engine picture's blend mode unchanged.
    void SetDrawMode(int mode) override;
    virtual int GetDrawMode(); // kDrawModeNormal until set.
    // Images are drawn multiplied by the current colour while on (off by default).
    virtual void SetTintImages(bool on);
    virtual bool GetTintImages(); // Whether images are tinted.
    // Text reads '^' colour codes while on (and markup is on).
    virtual void SetColorCodes(bool on);
    virtual bool GetColorCodes(); // Whether '^' codes are read.
    // Bilinear filtering of scaled or turned images (on by default).
    virtual void SetLinearFilter(bool on);
    virtual bool GetLinearFilter(); // Whether images are filtered.
    // Off: WriteString, DrawStringWithImages and the wrapped text draw
    // their text as given, with no colour codes and no inline images.
    virtual void SetMarkup(bool on);
    virtual bool GetMarkup(); // On until set.
    // The transform's matrix becomes the only entry of the matrix stack.
    virtual void SetTransform(Transform& transform);
    // Empties the matrix stack; the window gets the identity at once.
    virtual void ClearTransforms();
    // Pushes the transform's matrix applied before the current top.
    virtual void PushTransform(Transform& transform);
    // Nothing on an empty stack.
    virtual void PopTransform();
    // Adds to the translation every later draw is moved by, in pixels.
    virtual void Translate(int dx, int dy);
    // As Translate, keeping fractions of a pixel (image and triangle draws
    // use them; clips and rectangles truncate the sum toward zero).
    virtual void TranslateF(float dx, float dy);
    // The whole target: the destination image's picture, or the game area.
    virtual void ClearClipRect();
    // In translated coordinates (translation truncated toward zero), cut
    // to the target; one off the target leaves an empty clip.
    virtual void SetClipRect(const Rect& rect);
    virtual void SetClipRect(int x, int y, int width, int height); // As SetClipRect(Rect).
    // In translated coordinates, cut to the current clip (it never grows).
    virtual void IntersectClip(const Rect& rect);
    virtual void IntersectClip(int x, int y, int width, int height); // As IntersectClip(Rect).
    // Whether a clip whose edges lie on multiples of `step` pixels (before
    // translation) falls on whole pixels of the target, so that what is
    // drawn inside it is exactly what the unclipped drawing puts there: on
    // a window scaled to the screen, only when `step` pixels scale to a
    // whole number of screen pixels.
    bool ClipFallsOnWholePixels(int step);

    // Primitives in the current colour, in translated pixels, cut to the
    // clip; nothing when its alpha is 0 or less.
    virtual void DrawLine(int x1, int y1, int x2, int y2);
    // The outline: lines between the corners (x, y) and (x + width,
    // y + height), so it reaches a pixel further than FillRect's area.
    virtual void DrawRect(const Rect& rect);
    virtual void DrawRect(int x, int y, int width, int height); // As DrawRect(Rect).
    // Ignores the draw mode (the target picture's own blending is used).
    virtual void FillRect(const Rect& rect);
    virtual void FillRect(int x, int y, int width, int height); // As FillRect(Rect).
    // Opaque black; the colour is kept.
    virtual void ClearRect(const Rect& rect);
    virtual void ClearRect(int x, int y, int width, int height); // As ClearRect(Rect).
    // Even-odd fill of the polygon; fewer than 3 points draw nothing.
    virtual void FillPolygon(const Point* points, int count);

    // Text, with the current font, colour and draw mode. Widths and heights
    // are pixels; every text operation returns 0 without a font.
    virtual void DrawString(const std::wstring& text, int x, int y);
    // Plain runs and inline "|IMG_ID|" images; an unknown id draws nothing.
    virtual void DrawStringWithImages(const std::wstring& text, int x, int y);
    // Colour codes read for this call; returns the width.
    virtual int DrawStringWithCodes(const std::wstring& text, int x, int y, int32_t startColor = kCurrentColor);
    // DrawString cut to the text's own width.
    virtual void DrawStringBoxed(const std::wstring& text, int x, int y);
    // Word wrap with the first line where DrawString would put it; returns
    // the height used.
    virtual int DrawWrappedString(const std::wstring& text, int x, int y, int width, int lineSpacing = -1,
                                  int justification = kJustifyLeft);
    // Draws (or only measures) text[start, start + length) with colour
    // codes, justified inside width; start colour 0xAARRGGBB or
    // kCurrentColor; returns the width.
    virtual int WriteString(const std::wstring& text, int x, int y, int width = -1,
                            int justification = kJustifyLeft, bool draw = true, int start = 0, int length = -1,
                            int32_t startColor = kCurrentColor);
    // The engine face's own paragraph layout; returns the height.
    virtual int DrawMultilineText(const std::wstring& text, int x, int y, int width, int lineSpacing,
                                  int justification, bool draw);
    // Word wrap inside rect (line spacing -1: the font's); returns the height.
    virtual int DrawWrappedText(const Rect& rect, const std::wstring& text, int lineSpacing = -1,
                                int justification = kJustifyLeft, bool draw = true);
    // The height DrawMultilineText would use, drawing nothing.
    virtual int GetMultilineHeight(const std::wstring& text, int width, int lineSpacing, int justification);
    // As above, laid out from the rectangle's corner and width (its height is not read).
    virtual int GetMultilineHeight(const std::wstring& text, const Rect& rect, int lineSpacing, int justification);

    // Images, in translated pixels, cut to the clip. Source rectangles are
    // in image pixels; the image's atlas offset is added once by the core
    // draw. A null image or one without an engine picture draws nothing.
    // The whole image stretched to width x height at (x, y).
    virtual void DrawImage(VelaImage* image, int x, int y, int width, int height);
    // The source stretched to dest; a source 0 wide or high draws nothing.
    virtual void DrawImage(VelaImage* image, const Rect& dest, const Rect& source);
    // The source at its own size, its top-left corner at (x, y).
    virtual void DrawImage(VelaImage* image, int x, int y, const Rect& source);
    virtual void DrawImage(VelaImage* image, int x, int y); // The whole image, top-left at (x, y).
    // The source at its own size at a sub-pixel (x, y); a clamped image
    // loses what lies past its picture.
    virtual void DrawImageF(VelaImage* image, float x, float y, const FRect& source);
    virtual void DrawImageF(VelaImage* image, float x, float y, const Rect& source); // As the FRect form.
    virtual void DrawImageF(VelaImage* image, float x, float y); // The whole image at a sub-pixel (x, y).
    // The whole image at (x, y), then the same added over it at alpha
    // `added` (0..255): as one pass with its colours times 1 + added / 255
    // where the device has one (each channel clamped at full either way; for
    // an opaque image the two agree to 1 in 255).
    virtual void DrawImageBrightened(VelaImage* image, int x, int y, int added);
    // Says that `image` is drawn later in the frame, whole at (x, y) and with
    // the state as it stands now: what is drawn until then may be left out
    // under its opaque parts where the device shades every pixel on the
    // processor. Nothing is said when the state would not draw it opaque
    // there (a tint alpha, another mode, a render target, a device matrix,
    // a cut-out image).
    void CoverAhead(VelaImage* image, int x, int y);
    // Whether an image drawn now lands one image pixel to one pixel of the
    // untransformed drawing and blends by its own alpha alone: no device
    // matrix, the normal mode, no tint alpha below full, no cut-out
    // target. Its opaque pixels then hide whatever lies under them.
    bool DrawsImagesAsTheyAre() const;
    // 3 x 3 box: corners keep their size, edges and centre stretch; an
    // empty source or image draws nothing.
    virtual void DrawImageBox(const Rect& source, const Rect& dest, VelaImage* image);
    // The box of the image's first cel.
    virtual void DrawImageBox(const Rect& dest, VelaImage* image);
    // Cel `cel` counted row by row across the sheet's columns, stretched
    // to dest; nothing for a sheet without columns.
    virtual void DrawImageCell(VelaImage* image, const Rect& dest, int cel);
    // The source moved to cel (column, row), stretched to dest; nothing
    // when column or row lies outside the cel sheet.
    virtual void DrawImageCell(VelaImage* image, const Rect& dest, const Rect& source, int column, int row);
    // At its own size; the image's cel base added; cel order as the image says.
    virtual void DrawImageCell(VelaImage* image, int x, int y, int cel);
    // Cel (column, row) stretched to dest; a column or row past the sheet
    // wraps round.
    virtual void DrawImageCell(VelaImage* image, const Rect& dest, int column, int row);
    // At its own size; column and row past the sheet wrap round.
    virtual void DrawImageCell(VelaImage* image, int x, int y, int column, int row);
    // DrawImageCell(image, x, y, cel) at a sub-pixel (x, y).
    virtual void DrawImageCellF(VelaImage* image, float x, float y, int cel);
    // Cel number `cel` (row-major, wrapped into the cel count), without the
    // cel base.
    virtual void DrawImageCelRect(VelaImage* image, int x, int y, int cel);
    // The animation's cel for `time` (milliseconds) at its own size,
    // without the cel base (the current sequence is not added).
    virtual void DrawImageAnimCel(VelaImage* image, int x, int y, int time);
    // The animation's cel for `time` plus the cel base, through
    // DrawImageTransformCell: centred on (x, y), nothing outside the sheet.
    virtual void DrawImageAnimCelTransform(VelaImage* image, Transform& transform, float x, float y, int time);
    // Flipped left to right inside dest when mirror is set, else DrawImage.
    // Mirrored, it is placed by dest's half size in whole pixels: an
    // odd-sized dest lands half a pixel up and left of DrawImage's place.
    virtual void DrawImageMirror(VelaImage* image, const Rect& dest, const Rect& source, bool mirror);
    // The source stretched to the whole image's size at (x, y).
    virtual void DrawImageMirror(VelaImage* image, int x, int y, const Rect& source, bool mirror);
    virtual void DrawImageMirror(VelaImage* image, int x, int y, bool mirror); // The whole image at (x, y).
    // Angle in degrees about (cx, cy); source null: the whole image.
    virtual void DrawImageRotated(VelaImage* image, int x, int y, float angle, int cx, int cy,
                                  const Rect* source = nullptr);
    // About the centre of the source (or the image).
    virtual void DrawImageRotated(VelaImage* image, int x, int y, float angle, const Rect* source = nullptr);
    // DrawImageRotated with a sub-pixel place and turning point.
    virtual void DrawImageRotatedF(VelaImage* image, float x, float y, float angle, float cx, float cy,
                                   const Rect* source = nullptr);
    // DrawImageRotated about the centre, at a sub-pixel (x, y).
    virtual void DrawImageRotatedF(VelaImage* image, float x, float y, float angle, const Rect* source = nullptr);
    // Centred on (x, y) through the transform.
    virtual void DrawImageTransform(VelaImage* image, Transform& transform, const Rect& source, float x, float y);
    // The whole image centred on (x, y) through the transform.
    virtual void DrawImageTransform(VelaImage* image, Transform& transform, float x, float y);
    // One cel through the transform, centred on (x, y) (half a pixel
    // further for odd cel sizes); nothing outside the sheet.
    virtual void DrawImageTransformCell(VelaImage* image, Transform& transform, int row, int column, float x,
                                        float y);
    // One triangle (u, v fractions of the image); unlike
    // DrawTexturedTriangles, its first vertex's colour does not tint it.
    virtual void DrawTriangleTex(VelaImage* image, const VelaTriVertex& first, const VelaTriVertex& second,
                                 const VelaTriVertex& third);
    // 3 x triangleCount vertices through the context's batch (as quads to a
    // tiled picture); triangles whose three vertices have alpha 0 are skipped.
    void DrawTexturedTriangles(VelaImage* image, const VelaTriVertex* vertices, int triangleCount) override;
    // The core draw: the source's corners, relative to its centre, through
    // the matrix, then moved by (x, y) and the translation.
    virtual void DrawImageMatrixF(VelaImage* image, const Matrix3& matrix, const FRect& source, float x, float y);
    // The core draw with whole-pixel rectangles; dest is not read (the
    // matrix places and sizes the picture).
    virtual void DrawImageMatrix(VelaImage* image, const Matrix3& matrix, const Rect& source, const Rect& dest,
                                 float x, float y);
    // The core draw with a whole-pixel source.
    virtual void DrawImageMatrix(VelaImage* image, const Matrix3& matrix, const Rect& source, float x, float y);
    // The core draw of the whole image.
    virtual void DrawImageMatrix(VelaImage* image, const Matrix3& matrix, float x, float y);
    // The core draw; dest is not read (the matrix places the picture).
    virtual void DrawImageMatrixF(VelaImage* image, const Matrix3& matrix, const FRect& source, const FRect& dest,
                                  float x, float y);
    // The image at (x, y) with its alpha taken from the second image,
    // stretched over it; never tinted. Nothing unless both have pictures.
    virtual void DrawImageTwoTextures(VelaImage* image, VelaImage* second, int x, int y);

    // Binds the target, then gives the window the top matrix and the clip.
    void PrepareDraw() override;

    // Ends render-to-target on the current render-target image, if any.
    static void EndRenderTarget();
    // The image currently between begin and end of render-to-target; null
    // for the screen. Cleared when that image is destroyed.
    static VelaImage* GetCurrentRenderTarget();
    // Forgets what clip and matrix the window was given (its state was
    // reset: a new frame, a flip, a device reset).
    static void ForgetDeviceState();

    // The application's view (AppGraphics). A new frame: the window's
    // state was reset, so clip and matrix are sent again.
    void BeginFrame() override;
    // Ends a render-to-target left open, so the cursor reaches the screen.
    void EndFrame() override;
    // FillRect in that colour (channels 0..255); the current colour is kept.
    void FillRect(int x, int y, int width, int height, int red, int green, int blue, int alpha) override;
    // White text wrapped to width from (x, y); the height is not read.
    void DrawWrappedText(int x, int y, int width, int height, const std::wstring& text) override;
    // DrawStringWithCodes from the current colour.
    void DrawColoredString(const std::wstring& text, int x, int y) override;
    // Pixels, colour codes read and not counted; 0 without a font.
    int TextWidth(const std::wstring& text) override;
    int LineHeight() override; // The font's height in pixels; 0 without a font.

    // Whether the context made its own screen image (and deletes it):
    // true when it draws to the screen.
    bool OwnsTarget() const { return ownsTarget; }

    // How far the font's lines advance: its own spacing, or for a TrueType
    // font, which has none (0), the face's line height. 0 without a font.
    static int LineSpacingOf(VelaFont* font);
    int FontLineSpacing() { return LineSpacingOf(font); } // LineSpacingOf the current font.

private:
    void InitDefaults();
    void MakeScreenTarget();
    int TargetWidth();
    int TargetHeight();
    void BindRenderTarget();
    void SendWorldMatrix(KWindow* window, const KMatrix& matrix);
    void SendClip(KWindow* window);
    KGraphic* TargetGraphic();
    KTextFace* FontFace();
    void ApplyImageState(KGraphic* picture);
    void DrawClippedLine(float x1, float y1, float x2, float y2);
    void DrawTriangles(VelaImage* image, const VelaTriVertex* vertices, int triangleCount, bool tintOnly);
    // The context's batch, made at its first textured-triangle draw; null
    // when the device gives none.
    KBatch* Batch();
    void FillSpans(const std::vector<float>& crossings, int row);
    // Widths of text as drawn: plain runs measured by the face, inline
    // images by their width; never throws.
    int RunWidth(const std::wstring& run);
    int PlainWidth(const std::wstring& text);
    VelaImage* InlineImage(const std::wstring& id);
    int ImageRefWidth(const std::wstring& text, size_t bar, size_t& end);
    struct WrapWalk;
    size_t MeasureWrapStep(WrapWalk& walk, size_t i);
    bool EmitWrappedLine(WrapWalk& walk, size_t i, size_t next);
    void WriteWrappedLine(WrapWalk& walk, size_t start, size_t count);

    std::list<GraphicsState> stateStack;
    KBatch* batch = nullptr;
    bool batchAsked = false;
    int batchVertices = 0;
    bool ownsTarget = false;
};

} // namespace Vela
