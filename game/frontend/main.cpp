// Process entry of the game.
#include "game/frontend/GameApp.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; i++)
        commandLine += std::string(i > 1 ? " " : "") + argv[i];

    Vela::VelaAppBase* app = new GameApp();
    app->ParseCommandLine(commandLine);
    if (app->Init()) {
        app->Start();
    } else if (app->FoundRunningCopy()) {
        // Without a line here a start with the game's window hidden or on
        // another desktop looks like nothing happened.
        std::printf("Kelvaro3 is already running: its window was asked to come to the front.\n");
    } else if (!app->LockRefusal().empty()) {
        std::printf("%s\n", app->LockRefusal().c_str());
    } else if (app->IsShutdown()) {
        std::printf("Kelvaro3: no renderer could open the game window. The log is %slog.txt.\n",
                    Vela::ConvertToString(Vela::GetAppDataFolder()).c_str());
    }
    delete app;
    return 0;
}
