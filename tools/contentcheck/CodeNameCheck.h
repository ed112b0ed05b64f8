#pragma once

#include "tools/contentcheck/ContentIndex.h"
#include "tools/contentcheck/FaultList.h"

#include <string>

// The names the game's code uses, as listed by k3_codenames at build time
// ("<kind> <name> <file>:<line>" per line), each looked up in the content;
// a fault names the source line that uses it.
class CodeNameCheck {
public:
    static void Run(const ContentIndex& index, const std::string& listPath, FaultList& faults);
};
