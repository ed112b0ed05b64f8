/*
 * Settles how wide the span loops' vectors may be, starting from the processor's width and only
 * narrowing it. The processor's answer and the parsed environment variable are kept from their
 * first use, while the hooks are asked again at each call, so a change in them shows in the next
 * chosen().
 */
#include "platform/d3d/SoftSimdWidth.h"

#include "platform/d3d/SoftHooks.h"

#include <algorithm>
#include <cstdlib>

namespace platform::d3d {

namespace {

struct Request {
    std::optional<SimdWidth> width;
    bool valid = true;
};

Request readRequest()
{
    Request r;
    const char* text = std::getenv("K3_SIMD");
    // An empty variable counts as unset, so the request stays valid.
    if (text == nullptr || *text == '\0')
        return r;
    r.width = SoftSimdWidth::parse(text);
    r.valid = r.width.has_value();
    return r;
}

const Request& request()
{
    static const Request r = readRequest();
    return r;
}

} // namespace

SimdWidth SoftSimdWidth::processor()
{
#if defined(__SSE2__)
    static const SimdWidth found = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                           __builtin_cpu_supports("avx512vl")
                                       ? SimdWidth::Avx512
                                   : __builtin_cpu_supports("avx2") ? SimdWidth::Avx2
                                                                    : SimdWidth::Sse2;
    return found;
#else
    return SimdWidth::Sse2;
#endif
}

SimdWidth SoftSimdWidth::chosen()
{
    SimdWidth width = processor();
    // The minimum relies on the enumerators rising with width: "avx512" asked for on an AVX2
    // processor still gives Avx2.
    if (request().width)
        width = std::min(width, *request().width);
    if (!hooks::widestSimdAllowed())
        width = std::min(width, SimdWidth::Avx2);
    if (!hooks::wideSimdAllowed())
        width = SimdWidth::Sse2;
    return width;
}

std::optional<SimdWidth> SoftSimdWidth::requested(bool* valid)
{
    if (valid != nullptr)
        *valid = request().valid;
    return request().width;
}

const char* SoftSimdWidth::name(SimdWidth width)
{
    switch (width) {
    case SimdWidth::Avx512:
        return "avx512";
    case SimdWidth::Avx2:
        return "avx2";
    case SimdWidth::Sse2:
        break;
    }
    return "sse2";
}

std::optional<SimdWidth> SoftSimdWidth::parse(std::string_view text)
{
    // Matching against name() keeps the two directions in step. Case counts: "AVX2" gives nullopt,
    // which readRequest() records as not valid.
    for (SimdWidth w : {SimdWidth::Sse2, SimdWidth::Avx2, SimdWidth::Avx512})
        if (text == name(w))
            return w;
    return std::nullopt;
}

} // namespace platform::d3d
