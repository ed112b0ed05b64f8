#pragma once

// What the fuzz targets of the game's content files share: a content root in
// the process's temporary folder that shows the shipped res/ folder through
// links, with the fuzzed files written over it; a media host with the real
// managers; and the fatal-error path turned into an exception, so that
// content the game refuses with its error box ends one input, not the run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace k3fuzz {

// Raised where the game would show its fatal-error box and exit.
struct ContentRefused {
    std::string text;
};

// Makes the content root the current folder (once per process): every
// entry of the shipped res/ and res/xml/ is linked, except the files named
// in `ownFiles` (paths below the root, such as "res/xml/dialogs.xml"), which
// the target writes itself. Installs the media host.
void StartContentRoot(const std::vector<std::string>& ownFiles);

// The shipped file's bytes (path below the source root).
std::string ShippedFile(const std::string& path);

// Replaces a file below the content root.
void PutFile(const std::string& path, const uint8_t* data, size_t size);
void PutFile(const std::string& path, const std::string& text);

// Opens the game's render window off screen (software device) with the
// engine's picture and font factories, and reads res/xml/resources.xml.
void StartRendering(int width, int height);

// Loads a resource group once; false when the manifest has no such group.
bool LoadGroup(const std::string& group);

// The input as text, cut at the first NUL; the part after it (if any) goes
// to `second`.
std::string SplitInput(const uint8_t* data, size_t size, std::string* second);

} // namespace k3fuzz
