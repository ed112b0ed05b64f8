#pragma once

#include "framework/util/CountedPtr.h"

#include <array>
#include <cstdint>

// The last twenty characters typed while the pause menu or the map has the
// keyboard, shared by both so a word begun on one can end on the other. When
// they end with the code word the developer mode goes on. Characters are
// kept and compared as 16-bit values. Main thread only.
class TypedKeysBuffer {
public:
    static constexpr int32_t kCapacity = 20;
    static constexpr int32_t kCodeLength = 6;
    static constexpr char16_t kCode[kCodeLength + 1] = u"KWDF72";

    // The process-wide buffer, made on first use.
    static counted::ptr<TypedKeysBuffer> Instance();
    // Drops the process-wide buffer (shut-down); the next Instance makes a new one.
    static void ReleaseInstance();

    // Adds a character as the newest; the oldest drops out when full.
    void Push(char16_t character);
    // True when the newest six characters are the code word (case counts);
    // the buffer is then emptied and the confirming sound plays.
    bool MatchCode();
    // Push, then MatchCode: what a screen does with each typed character.
    bool PushAndMatch(char16_t character);

    int32_t GetCount() const { return count; }
    char16_t At(int index) const { return characters[static_cast<size_t>(index)]; }

private:
    void Clear();

    std::array<char16_t, kCapacity> characters{};
    // Index of the newest character; the characters sit at 1..count.
    int32_t count = 0;
    int32_t capacity = kCapacity;
};
