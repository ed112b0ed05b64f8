#pragma once

#include <cstdint>
#include <string>

namespace Vela {
class GlobalValues;
}

// The tunables of "res/xml/globals.xml" the transports read at each
// hand-over: speed coefficients ("BALLOON_COEFF", "BOAT_COEFF",
// "ON_LADDER_COEFF", "ROPE_COEFF", "SUBMARINE_UNDER_COEFF") and
// "TELEPORT_TIME".
namespace transportglobals {

// The float by id. A coefficient that is absent or not above 0 would stop
// every carry for ever, so it reads as 1 (logged).
float Coefficient(const std::string& id);
// A float by id as it stands (0 when absent).
float Float(const std::string& id);
// An integer by id (0 when absent).
int32_t Integer(const std::string& id);

namespace testing {
// While set (not owned), the values come from here instead of the
// application's globals; null goes back to the application's.
void SetGlobals(const Vela::GlobalValues* globals);
} // namespace testing

} // namespace transportglobals
