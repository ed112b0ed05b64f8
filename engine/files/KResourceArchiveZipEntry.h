#pragma once

#include <unzip.h>

#include <string>

// One entry of a zip archive's central directory, with the position that
// returns to it without a search.
struct KResourceArchiveZipEntry {
    std::string name; // as stored, at most 259 characters
    bool isFolder = false;
    unz_file_info info {};
    unz_file_pos position {};
};
