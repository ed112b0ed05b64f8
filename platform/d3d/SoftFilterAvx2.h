#pragma once

// The sampler's loops with AVX2, four or eight pixels at a time, giving
// the bits of the scalar filters (SoftTexelFilter). Only called where the
// processor has AVX2 (SoftBlend::best()); each leaves the upper register
// halves clear for the SSE code that follows.

#include "platform/d3d/SoftPlane.h"
#include "platform/d3d/SoftTexelFilter.h"

#include <cstdint>

#if defined(__SSE2__)

namespace platform::d3d::avx2 {

// filter::lerpRow() eight pixels at a time; returns how many it wrote.
K3_AVX2 int32_t lerpRow(const uint32_t* r0, const uint32_t* r1, uint32_t fx, uint32_t fy, uint32_t* out, int32_t n);
// Four pixels of filter::linearSteps() at texels xa[k] (all inside the row)
// and weights fx[k].
K3_AVX2 void lerpFourAt(const uint32_t* r0, const uint32_t* r1, const int32_t* xa, const uint32_t* fx, uint32_t fy,
                        uint32_t* out);
// StageSampler::fetch() with a linear filter along an affine span, each
// texel then multiplied by `scale` (white leaves it).
K3_AVX2 void linearSpan(const filter::StageSampler& ss, uint32_t scale, double uRow, double udx, double vRow,
                        double vdx, int32_t x0, int32_t n, uint32_t* out);
// The texel each of n pixel columns from x0 reads at point sampling,
// before addressing: the products and sums the scalar path takes.
K3_AVX2 void pointColumns(double uRow, double dudx, int32_t size, int32_t x0, int32_t n, int32_t* out);
// The same for n pixel rows from y0 along the plane `v`.
K3_AVX2 void pointRows(const SoftPlane& v, int32_t size, int32_t y0, int32_t n, int32_t* out);

} // namespace platform::d3d::avx2

#endif
