/*
 * Holds one shared run of typed characters and looks for the code word at its end. PushAndMatch
 * stores a character and tests at once; a match empties the buffer, so the same letters cannot
 * match twice.
 */
#include "game/frontend/dialogs/TypedKeysBuffer.h"

#include "framework/media/NPlayer.h"

namespace {
counted::ptr<TypedKeysBuffer> gBuffer;
}

counted::ptr<TypedKeysBuffer> TypedKeysBuffer::Instance()
{
    if (!gBuffer.IsValid())
        gBuffer = counted::ptr<TypedKeysBuffer>(new TypedKeysBuffer());
    return gBuffer;
}

void TypedKeysBuffer::ReleaseInstance()
{
    gBuffer.Release();
}

void TypedKeysBuffer::Push(char16_t character)
{
    // Raised before storing, so the first character lands at index 1; the nineteenth is the last
    // one stored without a shift.
    count++;
    if (count < capacity) {
        characters[static_cast<size_t>(count)] = character;
        return;
    }
    // Full: index 0 is only ever a character moved down, so the oldest
    // falls off the front.
    count = capacity - 1;
    for (int i = 0; i < capacity - 1; i++)
        characters[static_cast<size_t>(i)] = characters[static_cast<size_t>(i) + 1];
    characters[static_cast<size_t>(capacity) - 1] = character;
}

bool TypedKeysBuffer::MatchCode()
{
    if (count < kCodeLength)
        return false;
    // Compares backwards: with count 8, index 8 is checked against kCode[5] and index 3 against
    // kCode[0].
    for (int back = 0; back < kCodeLength; back++)
        if (characters[static_cast<size_t>(count - back)] != kCode[kCodeLength - 1 - back])
            return false;
    Clear();
    Vela::NPlayer::Instance()->PlaySound("SND_VALLEY_HACK_STONES", false, 0);
    return true;
}

bool TypedKeysBuffer::PushAndMatch(char16_t character)
{
    Push(character);
    return MatchCode();
}

void TypedKeysBuffer::Clear()
{
    characters.fill(0);
    count = 0;
}
