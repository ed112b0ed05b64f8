#pragma once

// The vector widths of the span loops. SSE2 is part of every x86-64
// processor and the build's baseline; a function marked K3_AVX2 is compiled
// for AVX2 alone and is only called where SoftBlend::best() found the
// processor has it, so the program still runs where it does not. Such a
// function ends with _mm256_zeroupper() before SSE code runs again. The
// particle spans have a K3_AVX512 loop as well (AVX-512 F, BW and VL),
// taken where the processor has those.

#if defined(__SSE2__)
#include <immintrin.h>
#define K3_AVX2 __attribute__((target("avx2")))
#define K3_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))
#endif
