/*
 * Finds the position of a code in a list: build fills sorted page keys and a parallel vector of
 * tables, and find searches the keys, then indexes the table.
 */
#include "engine/text/KCodePageLookup.h"

#include <algorithm>

void KCodePageLookup::build(const std::vector<uint32_t>& codes)
{
    clear();
    for (uint32_t code : codes)
        keys.push_back(code >> 11);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    tables.assign(keys.size(), std::vector<uint32_t>(2048, 0));
    // Walking from the last entry to the first leaves the first of two equal
    // codes in the table.
    for (size_t i = codes.size(); i-- > 0;) {
        size_t key = std::lower_bound(keys.begin(), keys.end(), codes[i] >> 11) - keys.begin();
        // With U+0041 at position 5, slot 65 of page 0 receives 6, because 0 is kept for absent
        // codes.
        tables[key][codes[i] & 2047] = static_cast<uint32_t>(i + 1);
    }
}

void KCodePageLookup::clear()
{
    keys.clear();
    tables.clear();
}

int32_t KCodePageLookup::find(uint32_t code) const
{
    auto key = std::lower_bound(keys.begin(), keys.end(), code >> 11);
    if (key == keys.end() || *key != code >> 11)
        return -1;
    return static_cast<int32_t>(tables[key - keys.begin()][code & 2047]) - 1;
}
