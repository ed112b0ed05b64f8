#pragma once

// What the test hooks set, as the device reads it.

#include <cstdint>
#include <string>

namespace platform::d3d::hooks {

bool libraryFails(const std::string& name);
// Consumes one refusal; true when this Reset must fail.
bool takeResetRefusal();
bool takeCreateDeviceFailure();
uint64_t textureMemoryLimit();
// False while tests hold the span loops to SSE2.
bool wideSimdAllowed();
// False while tests hold the particle spans to AVX2.
bool widestSimdAllowed();

} // namespace platform::d3d::hooks
