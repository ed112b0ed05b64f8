#pragma once

#include <string>
#include <vector>

// The faults a content check finds, one line each: "<file>: <problem>", in
// the order found. A fault reported twice is kept once.
class FaultList {
public:
    void Add(const std::string& where, const std::string& problem);
    // A line already in the "<file>: <problem>" form.
    void AddLine(const std::string& line);
    bool Empty() const { return lines.empty(); }
    const std::vector<std::string>& Lines() const { return lines; }

private:
    std::vector<std::string> lines;
};
