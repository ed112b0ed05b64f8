#include "engine/window/KDeviceModulesD3D9.h"

namespace {
KDeviceModulesD3D9 emptyModules;
KDeviceModulesD3D9* installedModules = nullptr;
} // namespace

KDeviceModulesD3D9& deviceModulesD3D9()
{
    return installedModules ? *installedModules : emptyModules;
}

void setDeviceModulesD3D9(KDeviceModulesD3D9* modules)
{
    installedModules = modules;
}
