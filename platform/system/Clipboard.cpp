/*
 * Passes text to and from SDL's clipboard once its video part runs; a read copies SDL's string,
 * frees it, and on failure leaves text untouched.
 */
#include "platform/system/Clipboard.h"

#include <SDL.h>

namespace platform {

bool Clipboard::setText(const std::string& text)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool Clipboard::getText(std::string& text)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    char* copy = SDL_GetClipboardText();
    if (!copy)
        return false;
    text = copy;
    SDL_free(copy);
    return true;
}

} // namespace platform
