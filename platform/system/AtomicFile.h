#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Replaces a file as a whole: the bytes go to a temporary file beside it,
// which is flushed to the disk and then renamed over the old file. A failure
// at any point (full disk, crash, kill) leaves the old file as it was.
class AtomicFile {
public:
    // True only when every byte reached the disk and the file was replaced.
    static bool replace(const std::string& path, const void* data, size_t size);
};

namespace testing {
// Makes every later write of AtomicFile fail once this many bytes of a file
// were written, as a full disk would (a negative count restores normal writes).
void failAtomicWritesAfter(long bytes);
} // namespace testing

} // namespace platform
