#include "framework/app/AppServices.h"

#include "engine/sound/KSound.h"
#include "engine/system/KMiscTools.h"
#include "platform/system/Clipboard.h"
#include "platform/system/SystemCursors.h"

namespace Vela {

// The engine's input state comes with the window layer; until the game's
// window reports keys and the mouse, no key is down and the mouse rests at
// the corner.
bool AppServices::isKeyDown(int)
{
    return false;
}

int AppServices::getMouseX()
{
    return 0;
}

int AppServices::getMouseY()
{
    return 0;
}

void AppServices::showSystemCursor()
{
    platform::SystemCursors::show();
}

void AppServices::hideSystemCursor()
{
    platform::SystemCursors::hide();
}

void AppServices::setSystemCursor(int kind)
{
    using Shape = platform::SystemCursors::Shape;
    static constexpr Shape kShapes[] = { Shape::Arrow, Shape::Hand, Shape::Arrow, Shape::IBeam, Shape::No,
                                         Shape::SizeAll, Shape::SizeNESW, Shape::SizeNS, Shape::SizeNWSE,
                                         Shape::SizeWE, Shape::Wait };
    if (kind >= 11 || kind < 0)
        platform::SystemCursors::hide();
    else
        platform::SystemCursors::showShape(kShapes[kind]);
}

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

void AppServices::waitMilliseconds(uint32_t milliseconds)
{
    ::waitMilliseconds(milliseconds, false);
}

} // namespace Vela
