// Process entry of the game.
#include "engine/system/KLog.h"
#include "engine/system/KMiscTools.h"

#include <cstdio>

int main()
{
    // The application object and the screens are not built yet: start the
    // engine's system services, say how far the program goes, and end.
    logMessage("Kelvaro3: engine system services started on %s", getOsDescription());
    std::printf("Kelvaro3: engine started (data path %s); the application object and the game's screens are not built yet, stopping here.\n",
                getDataPath());
    return 0;
}
