/*
 * Sets the mouse cursor through SDL to a desktop shape, a caller's two-colour cursor or a blank
 * one. Desktop shapes and the blank cursor are created on first use and kept, while a cursor from
 * createMasked stays with the caller until destroy. Calls that create, set or free a cursor first
 * check that video is running; the mask conversion is plain bit arithmetic and needs none.
 */
#include "platform/system/SystemCursors.h"

#include <SDL.h>

#include <vector>

namespace platform {

namespace {

// Indexed by the value of Shape, so a shape added there needs a slot here; null means not created
// yet.
SDL_Cursor* gShapes[10] = {};

SDL_SystemCursor systemShape(SystemCursors::Shape shape)
{
    switch (shape) {
    case SystemCursors::Shape::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
    case SystemCursors::Shape::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursors::Shape::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursors::Shape::No: return SDL_SYSTEM_CURSOR_NO;
    case SystemCursors::Shape::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case SystemCursors::Shape::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case SystemCursors::Shape::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case SystemCursors::Shape::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case SystemCursors::Shape::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case SystemCursors::Shape::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

bool videoReady()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

void SystemCursors::showShape(Shape shape)
{
    if (!videoReady())
        return;
    // A reference, so the new cursor lands in the table; if creation fails the slot stays null and
    // the next call tries again.
    SDL_Cursor*& cursor = gShapes[static_cast<int>(shape)];
    if (!cursor)
        cursor = SDL_CreateSystemCursor(systemShape(shape));
    if (cursor)
        SDL_SetCursor(cursor);
}

void SystemCursors::showCustom(void* cursor)
{
    if (!videoReady() || !cursor)
        return;
    SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

void SystemCursors::showNone()
{
    if (!videoReady())
        return;
    static SDL_Cursor* empty = nullptr;
    if (!empty) {
        // With every mask bit 0, all 8 by 8 pixels are transparent.
        static const uint8_t clear[8] = {};
        empty = SDL_CreateCursor(clear, clear, 8, 8, 0, 0);
    }
    if (empty)
        SDL_SetCursor(empty);
}

void SystemCursors::toDataAndMask(const uint8_t* andMask, const uint8_t* xorMask, int bytes, uint8_t* data, uint8_t* mask)
{
    // The system draws data 1 / mask 1 black, data 0 / mask 1 white, and
    // leaves mask 0 transparent.
    for (int i = 0; i < bytes; i++) {
        mask[i] = static_cast<uint8_t>(~andMask[i]);
        // AND 0xF0 with XOR 0x0C gives mask 0x0F and data 0x03: four pixels transparent, two
        // white, two black. AND 1 XOR 1 comes out transparent as well.
        data[i] = static_cast<uint8_t>(~andMask[i] & ~xorMask[i]);
    }
}

void* SystemCursors::createMasked(const uint8_t* andMask, const uint8_t* xorMask, int width, int height, int hotX, int hotY)
{
    if (!videoReady() || width % 8 != 0)
        return nullptr;
    // One bit per pixel: 32 by 32 takes 4 * 32 = 128 bytes in each mask.
    int bytes = width / 8 * height;
    std::vector<uint8_t> data(bytes), mask(bytes);
    toDataAndMask(andMask, xorMask, bytes, data.data(), mask.data());
    return SDL_CreateCursor(data.data(), mask.data(), width, height, hotX, hotY);
}

void SystemCursors::destroy(void* cursor)
{
    if (cursor && videoReady())
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

} // namespace platform
