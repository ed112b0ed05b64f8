#pragma once

// A mutation the byte-level fuzzer would take long to find: one number of a
// level or template file (a setting, a game value, a task's count, an
// animal's timing, an item's cel, floor row, points and cell, a tile's
// offset, a box) replaced by a value at or past a limit of its rule, or a
// number the file lacks added to the element that holds such numbers. The
// keys and limits come from the content's own rules (ContentNumberRules),
// looked up by the element the key stands in, so every number the game
// reads is met.

#include <cstddef>
#include <cstdint>

namespace k3fuzz {

// Mutates the text in place (at most maxSize bytes) and returns its new
// size; 0 when the text holds nothing to change (the caller then mutates
// it otherwise).
size_t MutateNumber(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);

} // namespace k3fuzz
