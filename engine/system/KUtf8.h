#pragma once

#include <string>

// The program's narrow text is UTF-8; wide text in memory is std::wstring
// holding one code point per element. Both directions use the platform's one
// codec: ill-formed UTF-8 (overlong, encoded surrogates, above U+10FFFF, cut
// short) gives false / empty, as does a wide text holding a surrogate or a
// value above U+10FFFF.
bool utf8ToWide(const std::string& text, std::wstring& out);
std::string wideToUtf8(const std::wstring& text);
