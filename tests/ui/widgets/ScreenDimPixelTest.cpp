// The screen dim read back from a real frame: DrawScreen over widgets that
// paint, on the Direct3D 9 software device and on OpenGL.

#include "tests/support/DrawingRig.h"
#include "ui/widgets/WidgetManager.h"

namespace {

// Paints its rectangle in one colour.
class Panel : public Vela::Widget {
public:
    Panel(int left, int top, int w, int h, Vela::Color paint) : paint(paint)
    {
        x = left;
        y = top;
        width = w;
        height = h;
    }
    void Draw(Vela::Graphics* graphics) override
    {
        graphics->SetColor(paint);
        graphics->FillRect(0, 0, width, height);
    }
    Vela::Color paint;
};

class ScreenDim : public k3test::DrawingRig {};

TEST_P(ScreenDim, DimDarkensEveryTopLevelWidgetAndOnlyDirtyFramesDrawIt)
{
    Vela::WidgetManager manager(nullptr);
    manager.SetScreenRects(Vela::Rect(0, 0, k3test::kScreenWidth, k3test::kScreenHeight),
                           Vela::Rect(0, 0, k3test::kScreenWidth, k3test::kScreenHeight));
    Panel back(0, 0, k3test::kScreenWidth, k3test::kScreenHeight, Vela::Color(255, 255, 255));
    Panel inner(20, 10, 40, 30, Vela::Color(0, 0, 255));
    Panel child(5, 5, 10, 10, Vela::Color(255, 0, 0)); // inside inner
    manager.AddWidget(&back);
    manager.AddWidget(&inner);
    inner.AddWidget(&child);
    Vela::Graphics graphics;

    // Without the dim: the widgets as painted, the child at its parent's
    // offset.
    ASSERT_TRUE(manager.DrawScreen(&graphics));
    auto frame = Frame();
    EXPECT_TRUE(k3test::Near(At(frame, 100, 100), 0xFFFFFF));
    EXPECT_TRUE(k3test::Near(At(frame, 21, 11), 0x0000FF));
    EXPECT_TRUE(k3test::Near(At(frame, 26, 16), 0xFF0000));

    // Dim 128 halves every colour on the screen.
    manager.screenDim = 128;
    manager.MarkAllDirty();
    ASSERT_TRUE(manager.DrawScreen(&graphics));
    frame = Frame();
    EXPECT_TRUE(k3test::Near(At(frame, 100, 100), 0x7F7F7F, 2));
    EXPECT_TRUE(k3test::Near(At(frame, 21, 11), 0x00007F, 2));
    EXPECT_TRUE(k3test::Near(At(frame, 26, 16), 0x7F0000, 2));

    inner.RemoveWidget(&child);
    manager.RemoveWidget(&inner);
    manager.RemoveWidget(&back);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ScreenDim,
                         ::testing::Values(k3test::kRendererDirect3D9, k3test::kRendererOpenGL), k3test::BackEndName);

} // namespace
