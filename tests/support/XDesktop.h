#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the test does on the X server the way a window manager would (kept
// apart: the X headers' macros clash with the test framework's). A window
// is an X window id; 0 when none.

// The first top-level window whose class is the given text, waiting up to
// the given time for it to appear.
unsigned long findWindowByClass(const char* displayName, const std::string& windowClass, int waitMilliseconds);
// The first top-level window titled with the given text (a message box is
// known by its caption), or 0; no wait.
unsigned long findWindowByTitle(const char* displayName, const std::string& title);
// True when the window is mapped and viewable.
bool isWindowViewable(const char* displayName, unsigned long window);
// Gives the window the keyboard focus.
bool focusWindow(const char* displayName, unsigned long window);
// Puts the desktop's pointer on the screen just outside the window, so that
// the window draws no pointer of its own into a picture taken of it.
bool movePointerOutside(const char* displayName, unsigned long window);
// The delete request a window manager sends when the close box is clicked;
// false when the window no longer exists.
bool sendDeleteRequest(const char* displayName, unsigned long window);
// The window's picture as the X server shows it: 0xRRGGBB words, rows from
// the top; empty when the window cannot be read.
std::vector<uint32_t> captureWindow(const char* displayName, unsigned long window, int& width, int& height);
// Writes a capture as a PNG file (kept as a test artefact); false on failure.
bool saveCapture(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);
// Binds the keysym to the highest keycode that has none, so that an input
// tool types it through the keymap rather than binding a keycode only for the
// moment of the key; the keycode, or 0 when none is free.
int bindSpareKeycode(const char* displayName, unsigned long keysym);
// Takes every keysym off the keycode again.
void unbindKeycode(const char* displayName, int keycode);
