/*
 * Lets the mouse play a single finger, then gives listeners the mouse events such a touch brings
 * with it. A record goes through emulateTouchFromMouse first and through flushTouchEvents after
 * the callback has accepted it, while tickTouchLeave runs per frame to send the release late. The
 * three share gTouch, which has no lock, so they belong on one thread.
 */
#include "engine/window/KTouchEmulation.h"

#include "engine/system/KMiscTools.h"

namespace {
constexpr int64_t kDoubleTapMs = 500;
constexpr int32_t kReleaseDelayMs = 20;
constexpr int32_t kOffScreen = -1000;

struct TouchState {
    bool touching = false;
    int32_t lastTouchX = -1;
    int32_t lastTouchY = -1;
    // Milliseconds left until the delayed release; negative means none is waiting.
    int32_t releaseCountdown = -1;
    int32_t releaseX = 0;
    int32_t releaseY = 0;
    // Time of a press that a second one can still turn into a double tap; -1 without one.
    int64_t lastPressTime = -1;
    int pendingDoubleClicks = 0;
};
TouchState gTouch;

// Extra records carry only the fields given, and key index 0.
void send(KEventCallback callback, int32_t type, int32_t x, int32_t y, int32_t button)
{
    if (!callback)
        return;
    EngineEvent event;
    event.keyIndex = 0;
    event.type = type;
    event.x = x;
    event.y = y;
    event.button = button;
    callback(&event);
}

// The button goes up where the finger left, then the pointer moves off screen so that it rests
// over nothing.
void sendDelayedRelease(KEventCallback callback)
{
    send(callback, kEventButtonUp, gTouch.releaseX, gTouch.releaseY, 1);
    send(callback, kEventMouseMove, kOffScreen, kOffScreen, 1);
}

void becomeTouch(EngineEvent* event, int32_t phase, int32_t previousX, int32_t previousY)
{
    // The position must be copied before x and y are cleared below. Phase 0 starts a touch, 1
    // moves it and 2 ends it.
    event->touchX = event->x;
    event->touchY = event->y;
    event->previousTouchX = previousX;
    event->previousTouchY = previousY;
    event->touchPhase = phase;
    event->touchCount = 1;
    event->touchId = 0;
    event->touchTapCount = 1;
    event->x = 0;
    event->y = 0;
    event->type = kEventTouch;
}
} // namespace

void emulateTouchFromMouse(EngineEvent* event, KEventCallback callback)
{
    if (event->type == kEventButtonDown || event->type == kEventDoubleClick) {
        if (event->button != 1) {
            event->type = kEventNone;
            return;
        }
        int64_t now = getMilliseconds();
        // The previous touch has not had its release yet, so it goes out before the new press. The
        // state is cleared first, so a callback that comes back in here does not send it twice.
        if (gTouch.touching || gTouch.releaseCountdown >= 0) {
            gTouch.releaseCountdown = -1;
            gTouch.touching = false;
            gTouch.lastTouchX = gTouch.lastTouchY = -1;
            sendDelayedRelease(callback);
        }
        becomeTouch(event, 0, -1, -1);
        gTouch.touching = true;
        gTouch.lastTouchX = event->touchX;
        gTouch.lastTouchY = event->touchY;
        // Presses at 1000 and 1300 ms make a double tap, and the reset to -1 makes one at 1600 ms
        // a first press again. A gap of exactly 500 ms is too long.
        if (gTouch.lastPressTime == -1 || now - gTouch.lastPressTime >= kDoubleTapMs) {
            gTouch.lastPressTime = now;
        } else {
            EngineEvent tap;
            tap.keyIndex = 0;
            tap.type = kEventDoubleTap;
            tap.touchX = event->touchX;
            tap.touchY = event->touchY;
            if (callback)
                callback(&tap);
            gTouch.pendingDoubleClicks++;
            gTouch.lastPressTime = -1;
        }
    }
    // A left press is already a touch record by now and passes through the default case.
    switch (event->type) {
    case kEventMouseMove:
        if (!gTouch.touching) {
            event->type = kEventNone;
            break;
        }
        becomeTouch(event, 1, gTouch.lastTouchX, gTouch.lastTouchY);
        gTouch.lastTouchX = event->touchX;
        gTouch.lastTouchY = event->touchY;
        break;
    case kEventButtonUp:
    case kEventFocusLost:
        // Losing the focus ends a running touch, and the record then reports that end instead of
        // the focus loss. Without a touch the focus loss passes unchanged.
        if (gTouch.touching && (event->type == kEventFocusLost || event->button == 1)) {
            becomeTouch(event, 2, gTouch.lastTouchX, gTouch.lastTouchY);
            gTouch.touching = false;
            gTouch.lastTouchX = gTouch.lastTouchY = -1;
        } else if (event->type == kEventButtonUp) {
            event->type = kEventNone;
        }
        break;
    default:
        break;
    }
}

void flushTouchEvents(const EngineEvent* event, KEventCallback callback)
{
    if (!callback)
        return;
    if (event->type == kEventTouch) {
        if (event->touchPhase == 0)
            send(callback, kEventButtonDown, event->touchX, event->touchY, 1);
        if (event->touchPhase == 0 || event->touchPhase == 1)
            send(callback, kEventMouseMove, event->touchX, event->touchY, 0);
        if (event->touchPhase == 2) {
            gTouch.releaseX = event->touchX;
            gTouch.releaseY = event->touchY;
            gTouch.releaseCountdown = kReleaseDelayMs;
        }
    }
    // This runs for any accepted record, so double clicks counted while the callback refused the
    // touch go out with a later one.
    for (; gTouch.pendingDoubleClicks > 0; gTouch.pendingDoubleClicks--)
        send(callback, kEventDoubleClick, event->touchX, event->touchY, 1);
}

void tickTouchLeave(uint32_t elapsedMs, KEventCallback callback)
{
    if (gTouch.releaseCountdown < 0)
        return;
    // With 20 ms waiting, a 16 ms frame leaves 4, and the next 16 ms frame sends the release. The
    // negative case is gone by now, so the cast keeps the value.
    if (elapsedMs < static_cast<uint32_t>(gTouch.releaseCountdown)) {
        gTouch.releaseCountdown -= static_cast<int32_t>(elapsedMs);
        return;
    }
    gTouch.releaseCountdown = -1;
    if (callback)
        sendDelayedRelease(callback);
}

namespace ktesting {
void resetTouchEmulation()
{
    gTouch = TouchState {};
}
} // namespace ktesting
