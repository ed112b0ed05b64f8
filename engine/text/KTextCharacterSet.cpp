/*
 * Builds and holds the process-wide character set. setTextCharacterSet collects the distinct
 * characters of the given strings on top of a base range, finish sorts them and counts their code
 * pages, and the result replaces currentSet under setLock. The getters take the same lock and make
 * a Latin-1 default if no set exists yet.
 */
#include "engine/text/KTextCharacterSet.h"

#include "engine/text/KTextEncoding.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

// Start-up makes the set while loading threads may already build caches.
std::mutex setLock;
std::optional<KTextCharacterSet> currentSet;

void finish(KTextCharacterSet& set)
{
    // Sorting puts codes of one page side by side, so counting the changes counts the pages: 0x20,
    // 0x7FF, 0x800 and 0xFFFD lie on pages 0, 0, 1 and 31, which makes 3.
    std::sort(set.codes.begin(), set.codes.end());
    set.codePages = 0;
    // No code shifted right by 11 can reach this value, so the first code always counts as a new
    // page.
    uint32_t lastPage = UINT32_MAX;
    for (uint32_t code : set.codes) {
        if (code >> 11 != lastPage) {
            lastPage = code >> 11;
            ++set.codePages;
        }
    }
}

KTextCharacterSet makeBaseSet(uint32_t last, int32_t encoding)
{
    KTextCharacterSet set;
    set.encoding = encoding;
    set.codes.push_back(kReplacementCharacter);
    for (uint32_t code = 0x20; code <= last; ++code)
        set.codes.push_back(code);
    return set;
}

} // namespace

bool setTextCharacterSet(int32_t count, const void* const* strings, int32_t encoding)
{
    KTextCharacterSet set = makeBaseSet(0x7F, encoding);
    std::vector<bool> present(0x110000, false);
    for (uint32_t code : set.codes)
        present[code] = true;

    bool complete = true;
    // Strings in an unknown encoding are skipped: decodeCharacter would not advance in them, and
    // the loop below might not end.
    for (int32_t i = 0; strings && i < count && isKnownTextEncoding(encoding); ++i) {
        if (!strings[i])
            continue;
        int32_t position = 0;
        while (uint32_t code = decodeCharacter(encoding, strings[i], position, true)) {
            // The range test comes before present[code], which has entries up to 0x10FFFF only.
            if (code < 0x20 || code > 0x10FFFF || code == kByteOrderMark || present[code])
                continue;
            if (static_cast<int32_t>(set.codes.size()) >= kMaxCharacterSetSize) {
                complete = false;
                continue;
            }
            present[code] = true;
            set.codes.push_back(code);
        }
    }
    finish(set);

    // The set is built before the lock is taken, so readers wait only for the move.
    std::lock_guard<std::mutex> guard(setLock);
    currentSet = std::move(set);
    return complete;
}

namespace {
// The caller holds setLock, as this may create currentSet.
const KTextCharacterSet& setInForce()
{
    if (!currentSet) {
        KTextCharacterSet set = makeBaseSet(0xFF, K_ENC_LATIN1);
        finish(set);
        currentSet = std::move(set);
    }
    return *currentSet;
}
} // namespace

KTextCharacterSet getTextCharacterSet()
{
    std::lock_guard<std::mutex> guard(setLock);
    // The copy is made while the guard is held, so a later replacement does not affect it.
    return setInForce();
}

int32_t getTextCharacterSetEncoding()
{
    std::lock_guard<std::mutex> guard(setLock);
    return setInForce().encoding;
}
