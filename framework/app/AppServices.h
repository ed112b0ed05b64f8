#pragma once

#include <cstdint>
#include <string>

namespace Vela {

// The system services the application object reaches through the engine:
// input state, the system cursor, the clipboard, the warning box, the sound
// output and the millisecond wait. Tests give their own.
class AppServices {
public:
    virtual ~AppServices() = default;

    virtual bool isKeyDown(int keyIndex);
    virtual int getMouseX();
    virtual int getMouseY();

    virtual void showSystemCursor();
    virtual void hideSystemCursor();
    // One of the cursor kinds 0 to 12 (2 is the built-in drag cursor; 11 and
    // 12 show no cursor).
    virtual void setSystemCursor(int kind);
    // Two-colour cursors from AND/XOR masks (see DragCursor).
    virtual void* createMaskedCursor(const uint8_t* andMask, const uint8_t* xorMask, int size, int hotX, int hotY);
    virtual void showCustomCursor(void* cursor);
    virtual void destroyCursor(void* cursor);

    // UTF-8 text both ways; false when the clipboard cannot be reached.
    virtual bool setClipboardText(const std::string& text);
    virtual bool getClipboardText(std::string& text);

    virtual void showWarningMessage(const std::string& caption, const std::string& text);

    virtual void suspendAllSounds();
    virtual void resumeAllSounds();
    virtual void setGlobalVolumes(int music, int sound);

    // Gives the processor up for that long (no event pumping): an idle game
    // between two frames, or waiting for the loading thread, must not keep a
    // core busy reading the clock.
    virtual void waitMilliseconds(uint32_t milliseconds);
};

} // namespace Vela
