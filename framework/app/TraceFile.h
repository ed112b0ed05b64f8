#pragma once

#include <cstdio>
#include <string>

namespace Vela {

// A developer's trace: lines go to trace1.txt in the given folder until
// more than 100000 characters were written, then to trace2.txt (created
// anew), then trace1.txt again, and so on.
class TraceFile {
public:
    static constexpr size_t kSwitchCharacters = 100001;

    explicit TraceFile(std::string folder) : folder(std::move(folder)) {}
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Appends the text and a line break; a file that cannot be created loses
    // the line, and the next line tries the other name.
    void Write(const std::string& text);

private:
    std::string folder;
    std::FILE* file = nullptr;
    int index = 2; // the file opened last; the first one opened is trace1.txt
    size_t written = 0;
};

} // namespace Vela
