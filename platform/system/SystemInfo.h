#pragma once

#include <string>

namespace platform {

class SystemInfo {
public:
    // "Linux 6.1.0 (x86_64)": kernel name, release and machine.
    static std::string osDescription();
};

} // namespace platform
