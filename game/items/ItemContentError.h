#pragma once

#include <string>

class LevelItem;

// Ends the program over a level item whose content it cannot go on with
// (a missing template, level entry, cell or partner item): the "FATAL
// ERROR" message names the item's template and cell, then the problem.
[[noreturn]] void FatalItemContent(const LevelItem& item, const std::string& problem);
