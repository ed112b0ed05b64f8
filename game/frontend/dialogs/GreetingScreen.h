#pragma once

// A screen that greets the current player (the main menu). The dialog
// manager refreshes the greeting whenever that screen shows again, since the
// player may have changed meanwhile.
class GreetingScreen {
public:
    virtual void UpdateGreeting() = 0;

protected:
    ~GreetingScreen() = default;
};
