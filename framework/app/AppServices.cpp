/*
 * Forwards the application object's requests for input, cursors, clipboard, sound and waiting to
 * the engine's free functions and the platform classes. The object holds no state of its own, and
 * its methods are virtual so that another implementation can take their place.
 */
#include "framework/app/AppServices.h"

#include "engine/sound/KSound.h"
#include "engine/system/KInput.h"
#include "engine/system/KMiscTools.h"
#include "engine/system/KSysThread.h"
#include "platform/system/Clipboard.h"
#include "platform/system/SystemCursors.h"

namespace Vela {

// The leading :: here and below is needed: without it the name would find this method first, and
// the call would recurse without end.
bool AppServices::isKeyDown(int keyIndex)
{
    return ::isKeyDown(keyIndex);
}

int AppServices::getMouseX()
{
    return ::getMouseX();
}

int AppServices::getMouseY()
{
    return ::getMouseY();
}

void AppServices::showSystemCursor()
{
    ::showSystemCursor();
}

void AppServices::hideSystemCursor()
{
    ::hideSystemCursor();
}

// The kind indexes the table, so 1 shows the hand and 3 the I-beam. The bound 11 is the table's
// length and must change with it; 11, 12 and negative kinds show no cursor.
void AppServices::setSystemCursor(int kind)
{
    using Shape = platform::SystemCursors::Shape;
    static constexpr Shape kShapes[] = { Shape::Arrow, Shape::Hand, Shape::Arrow, Shape::IBeam, Shape::No,
                                         Shape::SizeAll, Shape::SizeNESW, Shape::SizeNS, Shape::SizeNWSE,
                                         Shape::SizeWE, Shape::Wait };
    if (kind >= 11 || kind < 0)
        platform::SystemCursors::showNone();
    else
        platform::SystemCursors::showShape(kShapes[kind]);
}

// The one size serves as both width and height, so the masks must describe a square cursor.
void* AppServices::createMaskedCursor(const uint8_t* andMask, const uint8_t* xorMask, int size, int hotX, int hotY)
{
    return platform::SystemCursors::createMasked(andMask, xorMask, size, size, hotX, hotY);
}

void AppServices::showCustomCursor(void* cursor)
{
    platform::SystemCursors::showCustom(cursor);
}

void AppServices::destroyCursor(void* cursor)
{
    platform::SystemCursors::destroy(cursor);
}

bool AppServices::setClipboardText(const std::string& text)
{
    return platform::Clipboard::setText(text);
}

bool AppServices::getClipboardText(std::string& text)
{
    return platform::Clipboard::getText(text);
}

void AppServices::showWarningMessage(const std::string& caption, const std::string& text)
{
    ::showWarningMessage(caption.c_str(), text.c_str());
}

void AppServices::suspendAllSounds()
{
    ::suspendAllSounds();
}

void AppServices::resumeAllSounds()
{
    ::resumeAllSounds();
}

void AppServices::setGlobalVolumes(int music, int sound)
{
    ::setGlobalVolumes(music, sound);
}

// Blocks the calling thread for the whole time.
void AppServices::waitMilliseconds(uint32_t milliseconds)
{
    KSysThread::sleep(milliseconds);
}

} // namespace Vela
