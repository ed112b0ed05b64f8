#pragma once

#include "framework/properties/Buffer.h"

#include <string>

namespace Vela {

// Files larger than this are not read into a Buffer.
constexpr size_t kMaxBufferFileBytes = 16u * 1024u * 1024u;

// Loads a whole file into the buffer (cleared first). From disk the path is a
// plain file; otherwise it is read through the engine's resource files, so it
// may come from a mounted archive. False, with the buffer untouched, when the
// file cannot be read or is larger than kMaxBufferFileBytes.
bool ReadBufferFromFile(const std::wstring& path, Buffer& buffer, bool fromDisk);

// Writes the buffer's bytes as the whole file, creating the missing folders.
// Only paths inside the per-user data folder are written. The old file is
// replaced only once the new one is complete on the disk; the result is the
// real outcome.
bool WriteBufferToFile(const std::wstring& path, const Buffer& buffer);
// The same; on failure `reason` says why, in plain English.
bool WriteBufferToFile(const std::wstring& path, const Buffer& buffer, std::string& reason);

// True when the path lies inside the per-user data folder (no ".." segments).
bool IsInsideDataFolder(const std::wstring& path);

// Makes a player-typed name safe as one file-name component: separators,
// control characters, ':' and leading dots are replaced by '_', and the
// result is at most 64 characters. An empty result becomes "_".
std::wstring MakeSafeFileName(const std::wstring& name);

} // namespace Vela
