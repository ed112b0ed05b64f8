#pragma once

#include <string>

// The program's narrow text is UTF-8; wide text in memory is std::wstring
// holding one code point per element. Invalid input gives false / empty.
bool utf8ToWide(const std::string& text, std::wstring& out);
std::string wideToUtf8(const std::wstring& text);
