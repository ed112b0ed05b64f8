#pragma once

#include <string>

namespace Vela {

// The entity escaping of the property files: every space of a run but the
// first becomes "&nbsp;", a line feed "&cr;", and " & ' < > their standard
// entities.
std::wstring XMLEscapeString(const std::wstring& text);

// Reverses XMLEscapeString; numeric character references ("&#10;", "&#x41;")
// are decoded too. An ampersand that starts no known reference is kept as it
// stands, with the text after it.
std::wstring XMLUnescapeString(const std::wstring& text);

} // namespace Vela
