#pragma once

#include <string>

namespace platform {

// Hands web addresses to the desktop's opener.
class Shell {
public:
    // Opens an http:// or https:// address with the desktop's opener,
    // started with an argument list (never through a shell). Anything else
    // is refused: opening local paths could run programs.
    static bool openUrl(const std::string& url);
    static bool isWebUrl(const std::string& url);
};

namespace testing {
// Runs this program instead of "xdg-open" (empty restores it).
void setUrlOpener(const std::string& program);
} // namespace testing

} // namespace platform
