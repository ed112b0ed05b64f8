/*
 * Passes on the platform layer's video memory figure unchanged.
 */
#include "engine/window/KVideoMemory.h"

#include "platform/win32/VideoMemory.h"

uint32_t getTotalVideoMemory()
{
    return platform::win32::totalVideoMemory();
}
