#pragma once

#include <initializer_list>
#include <string>

// The screens' numbered texts. Their formats come from the string tables, so
// they are never handed to a printf-style formatter: each "%d" or "%i" takes
// the next number (none left: it stays as written), "%%" gives "%", and
// anything else, "%s" and "%n" included, stays as it is written.
std::wstring FormatIntsText(const std::wstring& format, std::initializer_list<int> values);
