#pragma once

#include <cstdint>
#include <vector>

// Code point -> index table of a text face: one 2048-entry table per code
// page (code >> 11) in use, so a look-up is a short search and two array
// accesses.
class KCodePageLookup {
public:
    // Indexes are positions in codes; of two equal codes the first counts.
    void build(const std::vector<uint32_t>& codes);
    void clear();
    // -1 when the code is absent.
    int32_t find(uint32_t code) const;

private:
    std::vector<uint32_t> keys;                 // ascending code pages
    std::vector<std::vector<uint32_t>> tables;  // index + 1, 0 = absent
};
