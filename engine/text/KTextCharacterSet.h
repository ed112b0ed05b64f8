#pragma once

#include <cstdint>
#include <vector>

// The process-wide set of characters that TrueType faces render into their
// glyph caches, with the encoding of the strings drawn with them.
struct KTextCharacterSet {
    std::vector<uint32_t> codes; // ascending; U+FFFD always included
    int32_t encoding = 0;
    int32_t codePages = 0;       // distinct code >> 11
};

constexpr int32_t kMaxCharacterSetSize = 2048;

// Makes the set: U+FFFD and U+0020..U+007F, then every new character of the
// non-null strings (decoded in encoding) from U+0020 up, apart from U+FEFF.
// False when characters had to be dropped to keep the set at 2048.
bool setTextCharacterSet(int32_t count, const void* const* strings, int32_t encoding);

// A copy of the set in force. When none was made yet, the default set is made
// first: U+FFFD and U+0020..U+00FF in encoding 0.
KTextCharacterSet getTextCharacterSet();

// The encoding of the set in force (making the default set when none exists).
int32_t getTextCharacterSetEncoding();
