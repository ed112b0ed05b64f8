#include "platform/system/MessageBox.h"

#include "platform/system/FileSystem.h"

#include <SDL.h>

namespace platform {

bool MessageBox::displayAvailable()
{
    std::string driver = FileSystem::environment("SDL_VIDEODRIVER");
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev")
        return false;
    return !FileSystem::environment("DISPLAY").empty() || !FileSystem::environment("WAYLAND_DISPLAY").empty();
}

bool MessageBox::show(Kind kind, const std::string& caption, const std::string& text)
{
    if (!displayAvailable())
        return false;
    Uint32 flags = kind == Kind::Error     ? SDL_MESSAGEBOX_ERROR
                   : kind == Kind::Warning ? SDL_MESSAGEBOX_WARNING
                                           : SDL_MESSAGEBOX_INFORMATION;
    return SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0;
}

} // namespace platform
