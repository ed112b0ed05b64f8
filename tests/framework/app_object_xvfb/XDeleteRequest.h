#pragma once

// What the test asks of the X server directly, the way a window manager
// would (kept apart: the X headers' macros clash with the test framework's).

// True when the window is mapped and viewable.
bool isWindowViewable(const char* displayName, unsigned long window);
// The delete request a window manager sends when the close box is clicked.
bool sendDeleteRequest(const char* displayName, unsigned long window);
