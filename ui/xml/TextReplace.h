#pragma once

#include <string>

namespace Vela {

// Replaces every occurrence of search in text, left to right, and repeats
// the pass while the result still holds search (an occurrence may be formed
// by a replacement and its neighbours), unless replacement itself holds
// search: then one pass, so the loop always ends. An empty search, or a
// replacement equal to it, leaves text alone. The game turns the two
// characters '\' 'n' of its texts into line breaks with it.
void ReplaceAll(std::wstring& text, const std::wstring& search, const std::wstring& replacement);

} // namespace Vela
