/*
 * Gives drawing and text methods of Graphics bodies that draw nothing and return 0, so code
 * calling them can link and run without output. Many have the same signatures as those in
 * GraphicsImages.cpp and GraphicsPrimitives.cpp, so one program can't link this file together with
 * those. A changed signature has to be changed here as well.
 */
#include "ui/graphics/Graphics.h"

namespace Vela {

// No argument is read in these bodies, so null images, null point lists and cels outside the sheet
// make no difference here.
void Graphics::DrawLine(int, int, int, int) {}
void Graphics::DrawRect(const Rect&) {}
void Graphics::DrawRect(int, int, int, int) {}
void Graphics::FillRect(const Rect&) {}
void Graphics::FillRect(int, int, int, int) {}
// The colour isn't swapped for black and back here; the state stays untouched.
void Graphics::ClearRect(const Rect&) {}
void Graphics::ClearRect(int, int, int, int) {}
void Graphics::FillPolygon(const Point*, int) {}
void Graphics::DrawString(const std::wstring&, int, int) {}
void Graphics::DrawStringWithImages(const std::wstring&, int, int) {}
// The text methods that return a number give 0 whatever the string, so a caller that adds the
// result to a position stays where it was.
int Graphics::DrawStringWithCodes(const std::wstring&, int, int, int32_t) { return 0; }
void Graphics::DrawStringBoxed(const std::wstring&, int, int) {}
int Graphics::DrawWrappedString(const std::wstring&, int, int, int, int, int) { return 0; }
int Graphics::WriteString(const std::wstring&, int, int, int, int, bool, int, int, int32_t) { return 0; }
int Graphics::DrawMultilineText(const std::wstring&, int, int, int, int, int, bool) { return 0; }
int Graphics::DrawWrappedText(const Rect&, const std::wstring&, int, int, bool) { return 0; }
// Both forms report no height, even for text with several lines. A layout built on them collapses
// to nothing, so sizes found this way say nothing about a real screen.
int Graphics::GetMultilineHeight(const std::wstring&, int, int, int) { return 0; }
int Graphics::GetMultilineHeight(const std::wstring&, const Rect&, int, int) { return 0; }
// Each overload is empty in itself rather than handing on to a core draw, so none of them depends
// on another.
void Graphics::DrawImage(VelaImage*, int, int, int, int) {}
void Graphics::DrawImage(VelaImage*, const Rect&, const Rect&) {}
void Graphics::DrawImage(VelaImage*, int, int, const Rect&) {}
void Graphics::DrawImage(VelaImage*, int, int) {}
void Graphics::DrawImageF(VelaImage*, float, float, const FRect&) {}
void Graphics::DrawImageF(VelaImage*, float, float, const Rect&) {}
void Graphics::DrawImageF(VelaImage*, float, float) {}
void Graphics::DrawImageBox(const Rect&, const Rect&, VelaImage*) {}
void Graphics::DrawImageBox(const Rect&, VelaImage*) {}
void Graphics::DrawImageCell(VelaImage*, const Rect&, int) {}
void Graphics::DrawImageCell(VelaImage*, const Rect&, const Rect&, int, int) {}
void Graphics::DrawImageCell(VelaImage*, int, int, int) {}
void Graphics::DrawImageCell(VelaImage*, const Rect&, int, int) {}
void Graphics::DrawImageCell(VelaImage*, int, int, int, int) {}
void Graphics::DrawImageCellF(VelaImage*, float, float, int) {}
void Graphics::DrawImageCelRect(VelaImage*, int, int, int) {}
void Graphics::DrawImageAnimCel(VelaImage*, int, int, int) {}
void Graphics::DrawImageAnimCelTransform(VelaImage*, Transform&, float, float, int) {}
void Graphics::DrawImageMirror(VelaImage*, const Rect&, const Rect&, bool) {}
void Graphics::DrawImageMirror(VelaImage*, int, int, const Rect&, bool) {}
void Graphics::DrawImageMirror(VelaImage*, int, int, bool) {}
void Graphics::DrawImageRotated(VelaImage*, int, int, float, int, int, const Rect*) {}
void Graphics::DrawImageRotated(VelaImage*, int, int, float, const Rect*) {}
void Graphics::DrawImageRotatedF(VelaImage*, float, float, float, float, float, const Rect*) {}
void Graphics::DrawImageRotatedF(VelaImage*, float, float, float, const Rect*) {}
void Graphics::DrawImageTransform(VelaImage*, Transform&, const Rect&, float, float) {}
void Graphics::DrawImageTransform(VelaImage*, Transform&, float, float) {}
void Graphics::DrawImageTransformCell(VelaImage*, Transform&, int, int, float, float) {}
// The vertices aren't read and the count isn't checked.
void Graphics::DrawTriangleTex(VelaImage*, const VelaTriVertex&, const VelaTriVertex&, const VelaTriVertex&) {}
void Graphics::DrawTexturedTriangles(VelaImage*, const VelaTriVertex*, int) {}
void Graphics::DrawImageMatrixF(VelaImage*, const Matrix3&, const FRect&, float, float) {}
void Graphics::DrawImageMatrix(VelaImage*, const Matrix3&, const Rect&, const Rect&, float, float) {}
void Graphics::DrawImageMatrix(VelaImage*, const Matrix3&, const Rect&, float, float) {}
void Graphics::DrawImageMatrix(VelaImage*, const Matrix3&, float, float) {}
// In the drawing version the other image forms end here; in this one nothing reaches it but a
// direct call.
void Graphics::DrawImageMatrixF(VelaImage*, const Matrix3&, const FRect&, const FRect&, float, float) {}
void Graphics::DrawImageTwoTextures(VelaImage*, VelaImage*, int, int) {}
void Graphics::FillRect(int, int, int, int, int, int, int, int) {}
void Graphics::DrawWrappedText(int, int, int, int, const std::wstring&) {}
void Graphics::DrawColoredString(const std::wstring&, int, int) {}
// Width and line height are 0 for any font, or none. Code that divides by them, or steps by them
// until a space is filled, must allow for that.
int Graphics::TextWidth(const std::wstring&) { return 0; }
int Graphics::LineHeight() { return 0; }

} // namespace Vela
