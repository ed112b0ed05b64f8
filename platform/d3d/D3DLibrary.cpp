/*
 * Answers library loads and symbol lookups from a fixed table, where a handle is the address of a
 * table row and so stays valid for the whole run, leaving free nothing to release.
 */
#include "platform/d3d/D3DLibrary.h"

#include "platform/d3d/Direct3D8.h"
#include "platform/d3d/Direct3D9.h"
#include "platform/d3d/DirectDraw.h"
#include "platform/d3d/SoftHooks.h"

#include <strings.h>

#include <string>

namespace platform::d3d {

struct D3DModule {
    const char* name;
    const char* entry;
    void* function;
};

namespace {

D3DModule kModules[] = {
    {"d3d9.dll", "Direct3DCreate9", reinterpret_cast<void*>(&Direct3DCreate9)},
    {"d3d8.dll", "Direct3DCreate8", reinterpret_cast<void*>(&Direct3DCreate8)},
    {"ddraw.dll", "DirectDrawCreateEx", reinterpret_cast<void*>(&DirectDrawCreateEx)},
};

} // namespace

HMODULE D3DLibrary::load(const char* name)
{
    if (!name)
        return nullptr;
    // The hook is asked with the table's own spelling, so a failure set for "d3d9.dll" also
    // applies to a load of "D3D9.DLL".
    for (D3DModule& module : kModules)
        if (strcasecmp(name, module.name) == 0)
            return hooks::libraryFails(module.name) ? nullptr : &module;
    return nullptr;
}

void* D3DLibrary::symbol(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    // Unlike the module name, the entry name must match in case.
    return std::string(name) == module->entry ? module->function : nullptr;
}

void D3DLibrary::free(HMODULE) {}

} // namespace platform::d3d
