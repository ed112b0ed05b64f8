#include "framework/app/FatalError.h"

#include "engine/system/KLog.h"
#include "framework/media/MediaHost.h"

#include <cstdio>
#include <cstdlib>

namespace Vela {

void FatalError(const std::string& text)
{
    logMessage("FATAL ERROR: %s", text.c_str());
    // Standard error as well: a run without a window (tests, tools) still says why it ended.
    std::fprintf(stderr, "FATAL ERROR: %s\n", text.c_str());
    std::fflush(stderr);
    GetMediaHost()->ShowFatalError(text);
    std::exit(EXIT_FAILURE);
}

} // namespace Vela
