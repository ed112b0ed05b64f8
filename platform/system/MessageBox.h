#pragma once

#include <string>

namespace platform {

// Modal message boxes. Without a display nobody could answer one, so the
// box is not shown and the caller is told to log the text instead.
class MessageBox {
public:
    enum class Kind { Error, Warning, Information };
    // True when the box was shown and closed by the user.
    static bool show(Kind kind, const std::string& caption, const std::string& text);
    static bool displayAvailable();
};

} // namespace platform
