#pragma once

#include <string>

namespace platform {

// The desktop's clipboard, UTF-8 text both ways. Needs the video system;
// without it nothing is reached and both calls return false.
class Clipboard {
public:
    static bool setText(const std::string& text);
    static bool getText(std::string& text);
};

} // namespace platform
