/*
 * Reads the application pointer on each call and caches nothing.
 */
#include "game/logic/managers/LogicGlobals.h"

#include "framework/app/VelaAppBase.h"

const Vela::GlobalValues* AppGlobals()
{
    return Vela::gVelaAppBase ? Vela::gVelaAppBase->globals : nullptr;
}
