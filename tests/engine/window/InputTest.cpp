// Key tables, the mouse in game coordinates, the cursor counter, the
// engine's cursor picture, the touch emulation and the matrices.

#include "engine/system/KInput.h"
#include "engine/window/KMatrix.h"
#include "engine/window/KTouchEmulation.h"
#include "platform/system/SystemClock.h"
#include "platform/win32/Win32Api.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace w32 = platform::win32;

namespace {

TEST(KeyTables, IndicesAndCodes)
{
    // Index 100 stands for a code outside the table: 108, 300 and -1 all end there. Letters run in
    // order, 65 giving 25 and 90 giving 50.
    struct Case {
        int virtualKey;
        int index;
    } cases[] = {
        { 16, 6 }, { 17, 9 }, { 37, 0 }, { 40, 2 }, { 65, 25 }, { 90, 50 }, { 48, 51 }, { 105, 70 },
        { 109, 73 }, { 108, 100 }, { 18, 77 }, { 186, 82 }, { 222, 92 }, { 34, 99 }, { 300, 100 }, { -1, 100 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(getKeyIndex(c.virtualKey), c.index) << c.virtualKey;
    // Every index but the second shift and control maps back to itself.
    for (int index = 0; index < 100; index++) {
        if (index == 5 || index == 8)
            continue;
        EXPECT_EQ(getKeyIndex(getKeyVirtualCode(index)), index) << index;
    }
    // Indices from 100 on lie past the table and must read as not pressed.
    EXPECT_FALSE(isKeyDown(100));
    EXPECT_FALSE(isKeyDown(101));
}

TEST(MouseState, ViewTransformConvertsTheCursor)
{
    EXPECT_EQ(getMouseX(), 0); // no bound window: everything reads 0
    EXPECT_EQ(getCursorY(), 0);
    setMousePosition(10, 10);

    TestWindow window;
    ASSERT_TRUE(window.openWindow(640, 480, 32, true, "mouse", 0));
    // The result tells whether anything changed: the same transform again gives false, a new one
    // true.
    EXPECT_FALSE(setMouseViewTransform(0, 0, 1.0f)); // as binding left it
    EXPECT_TRUE(setMouseViewTransform(100, 50, 2.0f));
    // Game position is client position less the offset, times the scale: (150 - 100) * 2 = 100 and
    // (60 - 50) * 2 = 20. The getCursor pair reads one higher here. SetCursorPos takes screen
    // coordinates, hence the conversion first.
    w32::POINT at { 150, 60 };
    w32::ClientToScreen(window.getWindowHandle(), &at);
    w32::SetCursorPos(at.x, at.y);
    EXPECT_EQ(getMouseX(), 100);
    EXPECT_EQ(getMouseY(), 20);
    EXPECT_EQ(getCursorX(), 101);
    EXPECT_EQ(getCursorY(), 21);
    // The inverse of the reading: 40 / 2 + 100 = 120 and 30 / 2 + 50 = 65.
    setMousePosition(40, 30); // back to client (120, 65)
    w32::POINT cursor;
    w32::GetCursorPos(&cursor);
    w32::ScreenToClient(window.getWindowHandle(), &cursor);
    EXPECT_EQ(cursor.x, 120);
    EXPECT_EQ(cursor.y, 65);
}

TEST(MouseState, CursorCounterIsDrivenToItsThreshold)
{
    // ShowCursor keeps a counter, and the cursor is visible from 0 upwards. Two hides followed by
    // one show must leave it visible, so hides may not pile up as plain decrements would.
    hideSystemCursor();
    hideSystemCursor();
    EXPECT_TRUE(isSystemCursorHidden());
    showSystemCursor();
    EXPECT_FALSE(isSystemCursorHidden());
    EXPECT_EQ(w32::ShowCursor(w32::FALSE), -1); // the counter stood at 0: visible
    // Undoes the probe above, so the counter is back at 0 for the tests that follow.
    w32::ShowCursor(w32::TRUE);
}

TEST(EngineCursor, IsA16By23ArrowWithAlpha)
{
    size_t size = 0;
    const unsigned char* data = getEngineCursorPng(&size);
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, data, size));
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 23u);
    // The format has to be chosen before PNG_IMAGE_SIZE, which computes the buffer from it: four
    // bytes a pixel make 16 * 23 * 4 = 1472.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    auto alpha = [&](int x, int y) { return pixels[(y * 16 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 255);  // the tip
    EXPECT_EQ(alpha(15, 0), 0);   // beside it, transparent
    EXPECT_EQ(pixels[(5 * 16 + 2) * 4], 255); // a white body inside a black outline
    EXPECT_EQ(pixels[(5 * 16 + 0) * 4], 0);
}

// Touch emulation driven directly, with an injected clock.
class Touch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The emulation keeps its state outside the fixture, so a touch or pending release from an
        // earlier test has to be cleared first.
        ktesting::resetTouchEmulation();
        platform::testing::setMonotonicClock([this] { return now; });
        sent.clear();
    }
    void TearDown() override { platform::testing::setMonotonicClock(nullptr); }

    static bool record(EngineEvent* event)
    {
        sent.push_back(*event);
        return true;
    }

    // One record through the emulation as the window procedure passes it;
    // returns the codes of everything delivered, in order.
    std::vector<int> feed(int type, int x = 0, int y = 0, int button = 0)
    {
        sent.clear();
        EngineEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.button = button;
        emulateTouchFromMouse(&event, record);
        // The emulation swallows a record by turning its type into kEventNone. Otherwise the
        // record is delivered, and flushTouchEvents runs after it so that events belonging behind
        // it come out in that order.
        if (event.type != kEventNone) {
            record(&event);
            flushTouchEvents(&event, record);
        }
        std::vector<int> codes;
        for (const EngineEvent& e : sent)
            codes.push_back(e.type);
        return codes;
    }

    uint64_t now = 7000000;
    // Static because record is passed on as a plain function and has no fixture object to write
    // to.
    static std::vector<EngineEvent> sent;
};
std::vector<EngineEvent> Touch::sent;

TEST_F(Touch, OnlyTheLeftButtonTouches)
{
    EXPECT_TRUE(feed(kEventButtonDown, 5, 5, 2).empty());
    EXPECT_TRUE(feed(kEventButtonUp, 5, 5, 2).empty());
    EXPECT_TRUE(feed(kEventMouseMove, 6, 6).empty());
    EXPECT_EQ(feed(kEventKeyDown), (std::vector<int> { kEventKeyDown }));
    EXPECT_EQ(feed(kEventFocusLost), (std::vector<int> { kEventFocusLost })); // no touch to end
}

TEST_F(Touch, SecondPressWithinHalfASecondIsADoubleTap)
{
    // The limit is exclusive: 499 ms pairs and 500 does not. The clock stands still between press
    // and release, so the gap is the same counted from either.
    struct Case {
        uint64_t gap;
        bool doubleTap;
    } cases[] = { { 499, true }, { 500, false } };
    for (const Case& c : cases) {
        ktesting::resetTouchEmulation();
        feed(kEventButtonDown, 10, 20, 1);
        feed(kEventButtonUp, 10, 20, 1);
        // Without this the next press would send the pending release first, and the expected codes
        // would shift.
        tickTouchLeave(1000, nullptr); // the delayed release is long gone
        now += c.gap;
        std::vector<int> codes = feed(kEventButtonDown, 11, 21, 1);
        if (c.doubleTap) {
            EXPECT_EQ(codes, (std::vector<int> { kEventDoubleTap, kEventTouch, kEventButtonDown, kEventMouseMove,
                                                 kEventDoubleClick }));
            EXPECT_EQ(sent[0].touchX, 11);
            EXPECT_EQ(sent[0].keyIndex, 0);
        } else {
            EXPECT_EQ(codes, (std::vector<int> { kEventTouch, kEventButtonDown, kEventMouseMove })) << c.gap;
        }
        feed(kEventButtonUp, 11, 21, 1);
        tickTouchLeave(1000, nullptr);
        // Puts the next press out of reach of a double tap with this one.
        now += 2000;
    }
    // A third press starts a new pair.
    feed(kEventButtonDown, 1, 1, 1);
    feed(kEventButtonUp, 1, 1, 1);
    feed(kEventButtonDown, 1, 1, 1);
    feed(kEventButtonUp, 1, 1, 1);
    std::vector<int> third = feed(kEventButtonDown, 1, 1, 1);
    EXPECT_EQ(third.front(), kEventButtonUp); // only the pending release first
    EXPECT_EQ(std::count(third.begin(), third.end(), kEventDoubleTap), 0);
}

TEST_F(Touch, PressWhileAReleaseIsPendingSendsTheReleaseFirst)
{
    feed(kEventButtonDown, 10, 10, 1);
    feed(kEventButtonUp, 12, 13, 1);
    tickTouchLeave(5, record); // 15 ms still to go
    // 600 ms rule out a double tap. The clock alone does not bring the release out: tickTouchLeave
    // counts its delay, 20 ms in all, of which 5 are gone.
    now += 600;
    std::vector<int> codes = feed(kEventButtonDown, 30, 30, 1);
    ASSERT_EQ(codes, (std::vector<int> { kEventButtonUp, kEventMouseMove, kEventTouch, kEventButtonDown,
                                         kEventMouseMove }));
    // The release carries the place where the touch was lifted, then the mouse is moved away to
    // -1000. A previous position of -1 marks a touch that has just begun.
    EXPECT_EQ(sent[0].x, 12);
    EXPECT_EQ(sent[0].y, 13);
    EXPECT_EQ(sent[1].x, -1000);
    EXPECT_EQ(sent[2].previousTouchX, -1);
}

TEST_F(Touch, FocusLostDuringADragEndsTheTouch)
{
    feed(kEventButtonDown, 10, 10, 1);
    feed(kEventMouseMove, 20, 15);
    // Phase 1 is a move and phase 2 the end. The previous position is that of the touch record
    // before, so first 10, then 20.
    EXPECT_EQ(sent[0].touchPhase, 1);
    EXPECT_EQ(sent[0].previousTouchX, 10);
    std::vector<int> codes = feed(kEventFocusLost, 25, 15);
    // While a touch is down the focus loss turns into its end and is not delivered itself.
    ASSERT_EQ(codes, (std::vector<int> { kEventTouch }));
    EXPECT_EQ(sent[0].touchPhase, 2);
    EXPECT_EQ(sent[0].touchX, 25);
    EXPECT_EQ(sent[0].previousTouchX, 20);
    EXPECT_EQ(sent[0].x, 0);
}

TEST(Matrices, ProductsApplyTheLeftOperandFirst)
{
    KMatrix translation, scaling, out;
    translation.setTranslation(1, 2, 3);
    matrixScaling(&scaling, 2, 2, 2);
    // The translation sits in row 3. Moving by (1, 2, 3) and then doubling gives (2, 4, 6);
    // doubling first leaves (1, 2, 3) as it is.
    translation.multiply(&out, &scaling);
    EXPECT_EQ((std::vector<float> { out.m[3][0], out.m[3][1], out.m[3][2], out.m[3][3] }),
              (std::vector<float> { 2, 4, 6, 1 }));
    scaling.multiply(&out, &translation);
    EXPECT_EQ((std::vector<float> { out.m[3][0], out.m[3][1], out.m[3][2], out.m[3][3] }),
              (std::vector<float> { 1, 2, 3, 1 }));
    EXPECT_EQ(out.m[0][0], 2.0f);

    KMatrix ortho;
    matrixOrthographic(&ortho, 800, 600, 0, 1);
    EXPECT_FLOAT_EQ(ortho.m[0][0], 2.0f / 800);
    EXPECT_FLOAT_EQ(ortho.m[1][1], 2.0f / 600);
    EXPECT_FLOAT_EQ(ortho.m[2][2], 1.0f);
    EXPECT_FLOAT_EQ(ortho.m[3][2], 0.0f);

    // A quarter turn takes the x axis to the y axis for row vectors.
    KMatrix rotation, point, turned;
    matrixRotationZ(&rotation, static_cast<float>(M_PI / 2));
    point.setTranslation(1, 0, 0);
    point.multiply(&turned, &rotation);
    // The float nearest to a quarter turn has a cosine of about -4e-8 instead of 0, hence the
    // tolerance.
    EXPECT_NEAR(turned.m[3][0], 0.0f, 1e-6);
    EXPECT_NEAR(turned.m[3][1], 1.0f, 1e-6);
    KMatrix identity;
    identity.identity();
    identity.multiply(&out, &rotation);
    // memcmp tells -0 from 0, so this asks more than comparing the floats would.
    EXPECT_EQ(std::memcmp(&out, &rotation, sizeof(KMatrix)), 0);
}

} // namespace
