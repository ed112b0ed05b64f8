#pragma once

#include <string>
#include <vector>

// The number and list rules of effect scripts. Numbers are read the same in
// every locale: a decimal point, never a comma.
namespace scripttext {

// A decimal float as a text stream reads one: leading blanks, an optional
// sign, digits, fraction and exponent, stopping at the first character that
// does not fit. Text with no number, and infinities or NaNs, read as 0.
float ParseFloat(const std::string& text);

// Split at every comma; ",," gives an empty piece and a trailing comma one
// more. Pieces are not trimmed. An empty text gives an empty list.
std::vector<std::string> ParseNameList(const std::string& text);
std::vector<float> ParseFloatList(const std::string& text);

// Letters, digits and '_', at least one: the only names that may become
// part of a content path.
bool IsPlainName(const std::string& name);

} // namespace scripttext
