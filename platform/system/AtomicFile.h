#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

// Replaces a file as a whole: the bytes go to a temporary file beside it,
// which is flushed to the disk and then renamed over the old file. A failure
// at any point (full disk, crash, kill) leaves the old file as it was.
class AtomicFile {
public:
    // True only when every byte reached the disk and the file was replaced.
    // On failure, `reason` (when given) says why in plain English.
    static bool replace(const std::string& path, const void* data, size_t size, std::string* reason = nullptr);
    // Before each step that changes the disk: the test hook, when one is set.
    static void announceChange();
};

namespace testing {
// Makes every later write of AtomicFile fail once this many bytes of a file
// were written, as a full disk would (a negative count restores normal writes).
void failAtomicWritesAfter(long bytes);
// Called before every step that changes the disk (a temporary file made,
// written, flushed or renamed into place; a rename or removal through
// FileSystem), so a test can end the process between any two steps. An empty
// function removes the hook.
void setFileChangeHook(std::function<void()> hook);
} // namespace testing

} // namespace platform
