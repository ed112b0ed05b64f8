/*
 * Describes the running system in one line from uname, or as "Linux" if that fails.
 */
#include "platform/system/SystemInfo.h"

#include <sys/utsname.h>

namespace platform {

std::string SystemInfo::osDescription()
{
    utsname name {};
    if (uname(&name) != 0)
        return "Linux";
    return std::string(name.sysname) + " " + name.release + " (" + name.machine + ")";
}

} // namespace platform
