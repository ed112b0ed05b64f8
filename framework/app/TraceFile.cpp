/*
 * Writes lines to two files in turn, opening each one only when a line needs it.
 */
#include "framework/app/TraceFile.h"

namespace Vela {

TraceFile::~TraceFile()
{
    if (file)
        std::fclose(file);
}

void TraceFile::Write(const std::string& text)
{
    if (!file) {
        index = index == 1 ? 2 : 1;
        std::string path = folder + "trace" + std::to_string(index) + ".txt";
        file = std::fopen(path.c_str(), "w");
        if (!file)
            return;
    }
    std::fputs(text.c_str(), file);
    std::fputc('\n', file);
    std::fflush(file);
    written += text.size();
    if (written >= kSwitchCharacters) {
        std::fclose(file);
        // The null pointer makes the next Write open the other file, emptying it.
        file = nullptr;
        written = 0;
    }
}

} // namespace Vela
