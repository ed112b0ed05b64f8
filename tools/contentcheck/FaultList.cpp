#include "tools/contentcheck/FaultList.h"

#include <algorithm>

void FaultList::Add(const std::string& where, const std::string& problem)
{
    AddLine(where + ": " + problem);
}

void FaultList::AddLine(const std::string& line)
{
    // Shared content (a template, a style) is met once per user; one line is enough.
    if (std::find(lines.begin(), lines.end(), line) == lines.end())
        lines.push_back(line);
}
