// Writes the player's settings over and over, switching between two sets of
// values, until it is killed. Started by the crash-safety test with the data
// folder of the test in $XDG_DATA_HOME.
//
//   k3_settings_writer_probe <profile folder name> <marker file>

#include "framework/app/AppSettings.h"
#include "framework/util/FileUtils.h"
#include "framework/util/StringUtils.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    Vela::SetProfileFolderName(Vela::ConvertToWString(argv[1]));
    Vela::AppSettings app;
    app.settings = std::make_unique<Vela::VelaProperties>();
    for (int round = 0;; round++) {
        int generation = round % 2;
        app.musicVolume = generation;
        for (int i = 0; i < 1500; i++) {
            wchar_t key[32];
            std::swprintf(key, 32, L"key%04d", i);
            app.settings->SetString(key, std::wstring(20, generation ? L'B' : L'A'));
        }
        if (!app.WriteSettings())
            return 1;
        if (round == 0) {
            // The first complete write: the test may start its clock.
            std::FILE* marker = std::fopen(argv[2], "w");
            if (marker)
                std::fclose(marker);
        }
    }
}
