#pragma once

// Stands in for loading "d3d9.dll", "d3d8.dll" and "ddraw.dll" at run time
// and looking up their entry points. The device is linked in; nothing is
// ever loaded from a file, so no library planted beside the game can run.

#include <cstdint>

namespace platform::d3d {

struct D3DModule;
using HMODULE = D3DModule*;

class D3DLibrary {
public:
    // The module of that name (case-insensitive), or null when unknown or
    // when a test made it unavailable.
    static HMODULE load(const char* name);
    // "Direct3DCreate9", "Direct3DCreate8" or "DirectDrawCreateEx" of the
    // matching module, else null. Cast to the entry point's type.
    static void* symbol(HMODULE module, const char* name);
    static void free(HMODULE module);
};

} // namespace platform::d3d
