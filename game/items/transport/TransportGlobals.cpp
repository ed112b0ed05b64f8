/*
 * Reads the transports' tunables by id from a source picked anew at each call: the override while
 * one is set, otherwise the application's globals. Nothing is cached here, so a changed source
 * takes effect on the next read.
 */
#include "game/items/transport/TransportGlobals.h"

#include "engine/system/KLog.h"
#include "framework/app/GlobalValues.h"
#include "framework/app/VelaAppBase.h"

namespace transportglobals {
namespace {

const Vela::GlobalValues* overrideGlobals = nullptr;

const Vela::GlobalValues* Source()
{
    if (overrideGlobals)
        return overrideGlobals;
    return Vela::gVelaAppBase ? Vela::gVelaAppBase->globals : nullptr;
}

} // namespace

float Float(const std::string& id)
{
    const Vela::GlobalValues* globals = Source();
    return globals ? globals->GetFloat(id) : 0.0f;
}

int32_t Integer(const std::string& id)
{
    const Vela::GlobalValues* globals = Source();
    return globals ? globals->GetInteger(id) : 0;
}

float Coefficient(const std::string& id)
{
    // Zero, negative and absent values all fail this test; with 1 a carry runs at the unit's own
    // walking speed.
    const float value = Float(id);
    if (value > 0.0f)
        return value;
    logMessage("transportglobals::Coefficient: WARNING : '%s' is missing or not above 0, 1 is used.", id.c_str());
    return 1.0f;
}

namespace testing {
void SetGlobals(const Vela::GlobalValues* globals)
{
    overrideGlobals = globals;
}
} // namespace testing

} // namespace transportglobals
