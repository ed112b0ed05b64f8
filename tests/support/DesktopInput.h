#pragma once

#include <string>
#include <vector>

namespace k3test {

// A player's mouse and keyboard on one window of an X server, sent through
// the xdotool program as real input events (the game cannot tell them from a
// person's). Every call answers whether xdotool did what it was asked.
class DesktopInput {
public:
    DesktopInput(const std::string& display, unsigned long window);

    // Moves the pointer to the window point (x, y), the window focused: the
    // game draws its own pointer only over the window that has the focus.
    bool MoveTo(int x, int y) const;
    // Clicks the left button where the pointer stands. A widget takes the
    // click only once the program has seen the pointer arrive over it: the
    // caller waits for that first.
    bool Press() const;
    // Types the text into the window with the keyboard focus, key by key.
    bool Type(const std::string& text) const;
    // Presses and releases one key named as xdotool names them ("Escape").
    bool Key(const std::string& keyName) const;

private:
    bool Run(const std::vector<std::string>& arguments) const;

    std::string display;
    unsigned long window;
};

} // namespace k3test
