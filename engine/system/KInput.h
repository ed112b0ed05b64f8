#pragma once

#include <cstddef>

class KWindow;

// Process-wide input state of the game window: the engine's key numbering,
// the mouse in game coordinates, the system cursor's visibility and the
// engine's own cursor picture. The window back ends bind themselves here.

// Engine key indices 0-99 name keys; 100 is no key.
constexpr int kNoKey = 100;

void bindInputWindow(KWindow* window);
void unbindInputWindow();
KWindow* getInputWindow();

// Window pixels to game coordinates: game = (client - offset) x scale.
// True when any of the three values changed.
bool setMouseViewTransform(int offsetX, int offsetY, float scale);
int getMouseX();   // the touch position while touch input is on
int getMouseY();
int getCursorX();  // always the system cursor, at the pixel's centre
int getCursorY();
void setMousePosition(int x, int y);

bool isKeyDown(int keyIndex);
int getKeyIndex(int virtualKey);
int getKeyVirtualCode(int keyIndex);   // -1 for 100 and beyond

void showSystemCursor();
void hideSystemCursor();
bool isSystemCursorHidden();
// Whether the pointer is placed absolutely (a tablet, a touch screen, a
// virtual machine's pointer) rather than moved by a mouse. The desktop
// reports both alike, so the player says so in the settings; off at start.
void setAbsolutePointer(bool on);
bool isAbsolutePointer();

void setMouseWheelDelta(int delta);
int getMouseWheelDelta();
void setTouchInput(bool on);
void setTouchPosition(int x, int y, int phase);

// Draws the engine's cursor picture with its tip at the cursor, in window
// coordinates (the window's world view is reset first); nothing while no
// window with a renderer is bound.
void drawEngineCursor();

// The engine's cursor picture: PNG data of a 16 x 23 arrow with alpha.
const unsigned char* getEngineCursorPng(size_t* size);
