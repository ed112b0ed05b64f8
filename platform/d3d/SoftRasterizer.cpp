#include "platform/d3d/SoftRasterizer.h"

#include "platform/d3d/SoftBlend.h"
#include "platform/d3d/SoftFormat.h"
#include "platform/d3d/SoftSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::d3d {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Screen coordinates beyond this many pixels are clipped before the fixed
// point setup, so that the edge products stay within 64 bits.
constexpr float kGuard = 16384.0f;
constexpr int kSubBits = 8;
constexpr int64_t kSub = int64_t(1) << kSubBits;

struct TexLevel {
    const uint32_t* px = nullptr;
    int32_t w = 0, h = 0;
};

// A plane a(x, y) = base + dx * (x - ox) + dy * (y - oy), evaluated per row
// first so that every path computes the same numbers.
struct Plane {
    double base = 0, dx = 0, dy = 0, ox = 0, oy = 0;
    double row(int32_t y) const { return base + dy * (double(y) - oy) - dx * ox; }
};

inline int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

inline int32_t address(int32_t i, int32_t n, uint32_t mode)
{
    if (mode == D3DTADDRESS_WRAP) {
        i %= n;
        return i < 0 ? i + n : i;
    }
    if (mode == D3DTADDRESS_MIRROR) {
        int32_t p = 2 * n;
        i %= p;
        if (i < 0)
            i += p;
        return i < n ? i : p - 1 - i;
    }
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// Texel coordinate to int: coordinates far outside the texture are pulled
// in (they wrap or clamp the same), non-finite ones read texel 0.
inline int32_t toInt(double t)
{
    if (!(t > -1e9 && t < 1e9))
        return t >= 1e9 ? 1000000000 : (t <= -1e9 ? -1000000000 : 0);
    return int32_t(std::floor(t));
}

inline uint32_t lerp(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t fx, uint32_t fy)
{
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        uint32_t a = (c0 >> shift) & 255, b = (c1 >> shift) & 255, c = (c2 >> shift) & 255,
                 d = (c3 >> shift) & 255;
        uint32_t top = a * (256 - fx) + b * fx;
        uint32_t bottom = c * (256 - fx) + d * fx;
        out |= (((top * (256 - fy) + bottom * fy) + 32768) >> 16) << shift;
    }
    return out;
}

inline uint32_t samplePoint(const TexLevel& t, const SoftSampler& s, double u, double v)
{
    int32_t x = address(toInt(u * t.w), t.w, s.addressU);
    int32_t y = address(toInt(v * t.h), t.h, s.addressV);
    return t.px[size_t(y) * size_t(t.w) + size_t(x)];
}

inline uint32_t sampleLinear(const TexLevel& t, const SoftSampler& s, double u, double v)
{
    // Weights in 1/256 steps, rounded, so a texel centre reads that texel.
    int32_t tu = toInt(u * t.w * 256.0 - 127.5);
    int32_t tv = toInt(v * t.h * 256.0 - 127.5);
    int32_t x0 = tu >> 8, y0 = tv >> 8;
    uint32_t fx = uint32_t(tu & 255), fy = uint32_t(tv & 255);
    int32_t xa = address(x0, t.w, s.addressU), xb = address(x0 + 1, t.w, s.addressU);
    const uint32_t* r0 = t.px + size_t(address(y0, t.h, s.addressV)) * size_t(t.w);
    const uint32_t* r1 = t.px + size_t(address(y0 + 1, t.h, s.addressV)) * size_t(t.w);
    if (fx == 0 && fy == 0)
        return r0[xa];
    return lerp(r0[xa], r0[xb], r1[xa], r1[xb], fx, fy);
}

// Sampling of one stage for one triangle: the levels and filter chosen from
// the triangle's footprint.
struct StageSampler {
    bool bound = false;
    SoftSampler s;
    TexLevel level0, level1;
    uint32_t filter = D3DTEXF_POINT;
    uint32_t mipFrac = 0; // weight of level1 in 1/256, 0 = level0 only

    uint32_t fetch(double u, double v) const
    {
        if (!bound)
            return kWhite;
        auto one = [&](const TexLevel& t) {
            return filter == D3DTEXF_LINEAR ? sampleLinear(t, s, u, v) : samplePoint(t, s, u, v);
        };
        uint32_t c = one(level0);
        if (mipFrac == 0)
            return c;
        uint32_t d = one(level1);
        return lerp(c, d, c, d, mipFrac, 0);
    }
};

inline uint32_t argument(uint32_t which, uint32_t tex, uint32_t current, uint32_t diffuse)
{
    switch (which & 0xF) {
    case D3DTA_DIFFUSE:
        return diffuse;
    case D3DTA_TEXTURE:
        return tex;
    default:
        return current;
    }
}

inline uint32_t operation(uint32_t op, uint32_t a, uint32_t b)
{
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a;
    case D3DTOP_SELECTARG2:
        return b;
    default:
        return SoftBlend::modulate(a, b);
    }
}

inline uint32_t combine(const SoftStage& st, uint32_t tex, uint32_t current, uint32_t diffuse)
{
    uint32_t colour = operation(st.colorOp, argument(st.colorArg1, tex, current, diffuse),
                                argument(st.colorArg2, tex, current, diffuse));
    uint32_t alpha = st.alphaOp == D3DTOP_DISABLE
                         ? current
                         : operation(st.alphaOp, argument(st.alphaArg1, tex, current, diffuse),
                                     argument(st.alphaArg2, tex, current, diffuse));
    return (colour & 0xFFFFFFu) | (alpha & 0xFF000000u);
}

inline bool usesTexture(const SoftStage& st)
{
    auto arg = [](uint32_t a) { return (a & 0xF) == D3DTA_TEXTURE; };
    bool colour = st.colorOp != D3DTOP_DISABLE &&
                  ((st.colorOp != D3DTOP_SELECTARG2 && arg(st.colorArg1)) ||
                   (st.colorOp != D3DTOP_SELECTARG1 && arg(st.colorArg2)));
    bool alpha = st.alphaOp != D3DTOP_DISABLE &&
                 ((st.alphaOp != D3DTOP_SELECTARG2 && arg(st.alphaArg1)) ||
                  (st.alphaOp != D3DTOP_SELECTARG1 && arg(st.alphaArg2)));
    return colour || alpha;
}

inline uint32_t channelByte(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return uint32_t(v + 0.5);
}

inline uint32_t packColour(double b, double g, double r, double a)
{
    return (channelByte(a) << 24) | (channelByte(r) << 16) | (channelByte(g) << 8) | channelByte(b);
}

bool finite(const SoftVertex& v)
{
    const float values[] = {v.x, v.y, v.z, v.rhw, v.b, v.g, v.r, v.a, v.u[0], v.v[0], v.u[1], v.v[1]};
    for (float f : values)
        if (!std::isfinite(f))
            return false;
    return v.rhw > 0.0f;
}

SoftVertex mix(const SoftVertex& a, const SoftVertex& b, float t)
{
    // Screen-space clipping: 1/w and attribute/w are linear on the screen.
    SoftVertex o;
    auto lin = [t](float p, float q) { return p + (q - p) * t; };
    o.x = lin(a.x, b.x);
    o.y = lin(a.y, b.y);
    o.z = lin(a.z, b.z);
    o.rhw = lin(a.rhw, b.rhw);
    auto persp = [&](float p, float q) { return lin(p * a.rhw, q * b.rhw) / o.rhw; };
    o.b = persp(a.b, b.b);
    o.g = persp(a.g, b.g);
    o.r = persp(a.r, b.r);
    o.a = persp(a.a, b.a);
    for (int i = 0; i < 2; ++i) {
        o.u[i] = persp(a.u[i], b.u[i]);
        o.v[i] = persp(a.v[i], b.v[i]);
    }
    return o;
}

} // namespace

// Per-triangle interpolation and the chosen shading path.
struct SoftRasterizer::Impl {
    enum class Mode { Solid, Aligned, General };
    Mode mode = Mode::General;
    bool perspective = false;
    Plane q, z, col[4], u[2], v[2];
    uint32_t constantDiffuse = kWhite;
    bool diffuseConstant = false;
    StageSampler tex[2];
    bool stage1 = false;
    uint32_t solid = 0;
    SoftBlend::SpanFn blend = nullptr;
};

namespace {
thread_local SoftRasterizer::Impl tri;
}

bool SoftRasterizer::begin(const SoftPipeline& pipeline)
{
    pipe_ = pipeline;
    drew_ = false;
    if (!pipe_.target)
        return false;
    pipe_.clipX0 = std::max(pipe_.clipX0, 0);
    pipe_.clipY0 = std::max(pipe_.clipY0, 0);
    pipe_.clipX1 = std::min(pipe_.clipX1, int32_t(pipe_.target->width()));
    pipe_.clipY1 = std::min(pipe_.clipY1, int32_t(pipe_.target->height()));
    if (pipe_.clipX0 >= pipe_.clipX1 || pipe_.clipY0 >= pipe_.clipY1)
        return false;
    if (SoftFormat::isCompressed(pipe_.target->format()) || SoftFormat::isDepth(pipe_.target->format()))
        return false;
    if (pipe_.depth && (pipe_.depth->width() < pipe_.target->width() ||
                        pipe_.depth->height() < pipe_.target->height()))
        pipe_.depth = nullptr;
    if (!pipe_.depth)
        pipe_.zTest = pipe_.zWrite = false;
    // Stage 0 disabled passes the diffuse colour; stage 1 only counts when
    // stage 0 is on.
    if (pipe_.stage[0].colorOp == D3DTOP_DISABLE)
        pipe_.stage[1].colorOp = D3DTOP_DISABLE;
    tri.blend = pipe_.blend ? SoftBlend::span(pipe_.srcBlend, pipe_.destBlend) : nullptr;
    size_t width = size_t(pipe_.target->width());
    span_.resize(width);
    dstSpan_.resize(width);
    return true;
}

void SoftRasterizer::end()
{
    if (drew_)
        pipe_.target->touch();
}

void SoftRasterizer::triangle(const SoftVertex& a0, const SoftVertex& b0, const SoftVertex& c0)
{
    if (!finite(a0) || !finite(b0) || !finite(c0))
        return;
    const SoftVertex* in[3] = {&a0, &b0, &c0};
    bool outside = false;
    for (const SoftVertex* p : in)
        if (std::fabs(p->x) > kGuard || std::fabs(p->y) > kGuard)
            outside = true;
    if (outside) {
        // Cut the triangle to the guard square and draw the pieces.
        std::vector<SoftVertex> poly = {a0, b0, c0};
        for (int edge = 0; edge < 4; ++edge) {
            auto dist = [edge](const SoftVertex& v) {
                switch (edge) {
                case 0: return v.x + kGuard;
                case 1: return kGuard - v.x;
                case 2: return v.y + kGuard;
                default: return kGuard - v.y;
                }
            };
            std::vector<SoftVertex> out;
            for (size_t i = 0; i < poly.size(); ++i) {
                const SoftVertex& p = poly[i];
                const SoftVertex& n = poly[(i + 1) % poly.size()];
                float dp = dist(p), dn = dist(n);
                if (dp >= 0)
                    out.push_back(p);
                if ((dp >= 0) != (dn >= 0))
                    out.push_back(mix(p, n, dp / (dp - dn)));
            }
            poly.swap(out);
            if (poly.size() < 3)
                return;
        }
        for (size_t i = 1; i + 1 < poly.size(); ++i)
            triangle(poly[0], poly[i], poly[i + 1]);
        return;
    }

    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = int64_t(std::llround(double(in[i]->x) * kSub));
        Y[i] = int64_t(std::llround(double(in[i]->y) * kSub));
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0)
        return;
    // Positive area is clockwise on the screen (y grows downwards).
    if ((pipe_.cull == D3DCULL_CW && area > 0) || (pipe_.cull == D3DCULL_CCW && area < 0))
        return;
    if (area < 0) {
        std::swap(in[1], in[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }

    // Edge functions, interior positive, top and left edges inclusive.
    int64_t A[3], Px[3], Py[3], Dx[3], bias[3];
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        Dx[i] = X[j] - X[i];
        int64_t dy = Y[j] - Y[i];
        A[i] = -dy * kSub;
        Px[i] = X[i];
        Py[i] = Y[i];
        bool topLeft = dy < 0 || (dy == 0 && Dx[i] > 0);
        bias[i] = topLeft ? 0 : 1;
    }
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    int32_t y0 = int32_t(std::max<int64_t>(ceilDiv(minY, kSub), pipe_.clipY0));
    int32_t y1 = int32_t(std::min<int64_t>(floorDiv(maxY, kSub), pipe_.clipY1 - 1));
    int32_t bx0 = int32_t(std::max<int64_t>(ceilDiv(minX, kSub), pipe_.clipX0));
    int32_t bx1 = int32_t(std::min<int64_t>(floorDiv(maxX, kSub), pipe_.clipX1 - 1));
    if (y0 > y1 || bx0 > bx1)
        return;

    // Attribute planes.
    const SoftVertex& a = *in[0];
    const SoftVertex& b = *in[1];
    const SoftVertex& c = *in[2];
    double x0 = a.x, yy0 = a.y;
    double e1x = double(b.x) - x0, e1y = double(b.y) - yy0;
    double e2x = double(c.x) - x0, e2y = double(c.y) - yy0;
    double det = e1x * e2y - e2x * e1y;
    if (det == 0.0)
        return;
    Impl& t = tri;
    t.perspective = !(a.rhw == b.rhw && a.rhw == c.rhw);
    auto plane = [&](float va, float vb, float vc, bool weighted) {
        double pa = va, pb = vb, pc = vc;
        if (weighted && t.perspective) {
            pa *= a.rhw;
            pb *= b.rhw;
            pc *= c.rhw;
        }
        Plane p;
        p.base = pa;
        p.ox = x0;
        p.oy = yy0;
        p.dx = ((pb - pa) * e2y - (pc - pa) * e1y) / det;
        p.dy = ((pc - pa) * e1x - (pb - pa) * e2x) / det;
        return p;
    };
    t.q = plane(a.rhw, b.rhw, c.rhw, false);
    t.z = plane(a.z, b.z, c.z, false);
    t.col[0] = plane(a.b, b.b, c.b, true);
    t.col[1] = plane(a.g, b.g, c.g, true);
    t.col[2] = plane(a.r, b.r, c.r, true);
    t.col[3] = plane(a.a, b.a, c.a, true);
    for (int i = 0; i < 2; ++i) {
        t.u[i] = plane(a.u[i], b.u[i], c.u[i], true);
        t.v[i] = plane(a.v[i], b.v[i], c.v[i], true);
    }
    t.diffuseConstant = a.b == b.b && a.b == c.b && a.g == b.g && a.g == c.g && a.r == b.r && a.r == c.r &&
                        a.a == b.a && a.a == c.a;
    t.constantDiffuse = packColour(a.b, a.g, a.r, a.a);

    // Texture levels from the footprint of one pixel at the centroid.
    bool anyTexture = false;
    for (int s = 0; s < 2; ++s) {
        StageSampler& ss = t.tex[s];
        const SoftStage& st = pipe_.stage[s];
        ss.bound = st.colorOp != D3DTOP_DISABLE && usesTexture(st) && !pipe_.texture[s].empty();
        if (!ss.bound)
            continue;
        anyTexture = true;
        ss.s = pipe_.sampler[s];
        const std::vector<SoftSurface*>& chain = pipe_.texture[s];
        uint32_t set = st.texCoordIndex & 1;
        double w0 = chain[0]->width(), h0 = chain[0]->height();
        double cx = (a.x + b.x + c.x) / 3.0, cy = (a.y + b.y + c.y) / 3.0;
        double qc = t.perspective ? t.q.row(0) + t.q.dy * cy + t.q.dx * cx : 1.0;
        auto deriv = [&](const Plane& p, bool alongX) {
            double d = alongX ? p.dx : p.dy;
            if (!t.perspective)
                return d;
            double value = (p.row(0) + p.dy * cy + p.dx * cx) / qc;
            return (d - value * (alongX ? t.q.dx : t.q.dy)) / qc;
        };
        double dudx = deriv(t.u[set], true) * w0, dvdx = deriv(t.v[set], true) * h0;
        double dudy = deriv(t.u[set], false) * w0, dvdy = deriv(t.v[set], false) * h0;
        double rho = std::max(std::hypot(dudx, dvdx), std::hypot(dudy, dvdy));
        double lod = rho > 0 ? std::log2(rho) : -1.0;
        auto levelOf = [&](size_t i) {
            SoftSurface* surface = chain[std::min(i, chain.size() - 1)];
            return TexLevel{surface->argb(), int32_t(surface->width()), int32_t(surface->height())};
        };
        ss.mipFrac = 0;
        if (lod <= 0.0 || chain.size() == 1 || ss.s.mipFilter == D3DTEXF_NONE) {
            ss.filter = lod <= 0.0 ? ss.s.magFilter : ss.s.minFilter;
            ss.level0 = levelOf(0);
        } else {
            ss.filter = ss.s.minFilter;
            double maxLevel = double(chain.size() - 1);
            lod = std::min(lod, maxLevel);
            if (ss.s.mipFilter == D3DTEXF_POINT) {
                ss.level0 = levelOf(size_t(lod + 0.5));
            } else {
                size_t l = size_t(lod);
                ss.level0 = levelOf(l);
                ss.level1 = levelOf(l + 1);
                ss.mipFrac = l + 1 < chain.size() ? uint32_t((lod - double(l)) * 256.0) : 0;
            }
        }
    }
    t.stage1 = pipe_.stage[1].colorOp != D3DTOP_DISABLE;
    if (pipe_.zTest || pipe_.zWrite)
        t.mode = Impl::Mode::General;
    else if (!anyTexture && t.diffuseConstant) {
        t.mode = Impl::Mode::Solid;
        uint32_t d = t.constantDiffuse;
        uint32_t cur = pipe_.stage[0].colorOp == D3DTOP_DISABLE ? d : combine(pipe_.stage[0], kWhite, d, d);
        if (t.stage1)
            cur = combine(pipe_.stage[1], kWhite, cur, d);
        t.solid = cur;
    } else if (t.diffuseConstant && !t.stage1 && !t.perspective && t.tex[0].bound && t.tex[0].mipFrac == 0 &&
               t.u[pipe_.stage[0].texCoordIndex & 1].dy == 0.0 && t.v[pipe_.stage[0].texCoordIndex & 1].dx == 0.0)
        t.mode = Impl::Mode::Aligned;
    else
        t.mode = Impl::Mode::General;

    for (int32_t y = y0; y <= y1; ++y) {
        int64_t lo = bx0, hi = bx1;
        int64_t Yp = int64_t(y) * kSub;
        for (int i = 0; i < 3; ++i) {
            int64_t K = Dx[i] * (Yp - Py[i]) + (A[i] / -kSub) * Px[i];
            // A * x + K >= bias, x in pixels.
            if (A[i] > 0)
                lo = std::max(lo, ceilDiv(bias[i] - K, A[i]));
            else if (A[i] < 0)
                hi = std::min(hi, floorDiv(K - bias[i], -A[i]));
            else if (K < bias[i])
                hi = lo - 1;
        }
        if (lo <= hi)
            shadeSpan(y, int32_t(lo), int32_t(hi + 1));
    }
}

void SoftRasterizer::shadeSpan(int32_t y, int32_t x0, int32_t x1)
{
    Impl& t = tri;
    int32_t n = x1 - x0;
    uint32_t* out = span_.data();
    std::vector<uint8_t>* mask = nullptr;
    static thread_local std::vector<uint8_t> depthMask;

    switch (t.mode) {
    case Impl::Mode::Solid:
        if (!t.blend && pipe_.target->isDirect32()) {
            uint32_t value = t.solid | (pipe_.target->format() == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0);
            std::fill(pipe_.target->row32(uint32_t(y)) + x0, pipe_.target->row32(uint32_t(y)) + x1, value);
            drew_ = true;
            return;
        }
        std::fill(out, out + n, t.solid);
        break;
    case Impl::Mode::Aligned: {
        const SoftStage& st = pipe_.stage[0];
        uint32_t set = st.texCoordIndex & 1;
        const StageSampler& ss = t.tex[0];
        const TexLevel& lv = ss.level0;
        double vRow = t.v[set].row(y);
        double uRow = t.u[set].row(y), dudx = t.u[set].dx;
        if (ss.filter == D3DTEXF_LINEAR) {
            int32_t tv = toInt(vRow * lv.h * 256.0 - 127.5);
            uint32_t fy = uint32_t(tv & 255);
            const uint32_t* r0 = lv.px + size_t(address(tv >> 8, lv.h, ss.s.addressV)) * size_t(lv.w);
            const uint32_t* r1 = lv.px + size_t(address((tv >> 8) + 1, lv.h, ss.s.addressV)) * size_t(lv.w);
            for (int32_t i = 0; i < n; ++i) {
                double u = uRow + dudx * double(x0 + i);
                int32_t tu = toInt(u * lv.w * 256.0 - 127.5);
                uint32_t fx = uint32_t(tu & 255);
                int32_t xa = address(tu >> 8, lv.w, ss.s.addressU);
                if (fx == 0 && fy == 0) {
                    out[i] = r0[xa];
                    continue;
                }
                int32_t xb = address((tu >> 8) + 1, lv.w, ss.s.addressU);
                out[i] = lerp(r0[xa], r0[xb], r1[xa], r1[xb], fx, fy);
            }
        } else {
            const uint32_t* r0 = lv.px + size_t(address(toInt(vRow * lv.h), lv.h, ss.s.addressV)) * size_t(lv.w);
            int32_t first = toInt((uRow + dudx * double(x0)) * lv.w);
            int32_t last = toInt((uRow + dudx * double(x1 - 1)) * lv.w);
            if (std::fabs(dudx * lv.w - 1.0) < 1e-9 && last - first == n - 1 && first >= 0 && last < lv.w) {
                std::memcpy(out, r0 + first, size_t(n) * 4);
            } else {
                for (int32_t i = 0; i < n; ++i) {
                    double u = uRow + dudx * double(x0 + i);
                    out[i] = r0[address(toInt(u * lv.w), lv.w, ss.s.addressU)];
                }
            }
        }
        uint32_t d = t.constantDiffuse;
        bool identity = d == kWhite && st.colorOp == D3DTOP_MODULATE &&
                        (st.alphaOp == D3DTOP_MODULATE ||
                         (st.alphaOp == D3DTOP_SELECTARG1 && (st.alphaArg1 & 0xF) == D3DTA_TEXTURE));
        bool plainTexture = st.colorOp == D3DTOP_SELECTARG1 && (st.colorArg1 & 0xF) == D3DTA_TEXTURE &&
                            st.alphaOp == D3DTOP_SELECTARG1 && (st.alphaArg1 & 0xF) == D3DTA_TEXTURE;
        if (!identity && !plainTexture)
            for (int32_t i = 0; i < n; ++i)
                out[i] = combine(st, out[i], d, d);
        break;
    }
    case Impl::Mode::General: {
        double qRow = t.q.row(y), qdx = t.q.dx;
        double cRow[4], cdx[4], uRow[2], udx[2], vRow[2], vdx[2];
        for (int k = 0; k < 4; ++k) {
            cRow[k] = t.col[k].row(y);
            cdx[k] = t.col[k].dx;
        }
        for (int k = 0; k < 2; ++k) {
            uRow[k] = t.u[k].row(y);
            udx[k] = t.u[k].dx;
            vRow[k] = t.v[k].row(y);
            vdx[k] = t.v[k].dx;
        }
        double zRow = t.z.row(y), zdx = t.z.dx;
        float* depth = pipe_.depth ? pipe_.depth->depthRow(uint32_t(y)) : nullptr;
        if (pipe_.zTest || pipe_.zWrite) {
            depthMask.assign(size_t(n), 1);
            mask = &depthMask;
        }
        const SoftStage* st = pipe_.stage;
        for (int32_t i = 0; i < n; ++i) {
            double x = double(x0 + i);
            if (mask) {
                float zv = float(zRow + zdx * x);
                float& stored = depth[x0 + i];
                if (pipe_.zTest && zv > stored) {
                    depthMask[size_t(i)] = 0;
                    continue;
                }
                if (pipe_.zWrite)
                    stored = zv;
            }
            double w = t.perspective ? 1.0 / (qRow + qdx * x) : 1.0;
            uint32_t diffuse = t.diffuseConstant
                                   ? t.constantDiffuse
                                   : packColour((cRow[0] + cdx[0] * x) * w, (cRow[1] + cdx[1] * x) * w,
                                                (cRow[2] + cdx[2] * x) * w, (cRow[3] + cdx[3] * x) * w);
            uint32_t cur = diffuse;
            if (st[0].colorOp != D3DTOP_DISABLE) {
                uint32_t set = st[0].texCoordIndex & 1;
                uint32_t tex = t.tex[0].bound
                                   ? t.tex[0].fetch((uRow[set] + udx[set] * x) * w, (vRow[set] + vdx[set] * x) * w)
                                   : kWhite;
                cur = combine(st[0], tex, cur, diffuse);
                if (t.stage1) {
                    set = st[1].texCoordIndex & 1;
                    tex = t.tex[1].bound
                              ? t.tex[1].fetch((uRow[set] + udx[set] * x) * w, (vRow[set] + vdx[set] * x) * w)
                              : kWhite;
                    cur = combine(st[1], tex, cur, diffuse);
                }
            }
            out[i] = cur;
        }
        break;
    }
    }

    // Blend into the target.
    SoftSurface& target = *pipe_.target;
    bool x8 = target.format() == D3DFMT_X8R8G8B8;
    uint32_t* dst;
    if (target.isDirect32())
        dst = target.row32(uint32_t(y)) + x0;
    else {
        dst = dstSpan_.data();
        uint32_t unit = SoftFormat::unitBytes(target.format());
        SoftFormat::decodeRow(target.format(), target.row(uint32_t(y)) + size_t(x0) * unit, dst, uint32_t(n));
    }
    if (mask) {
        // Masked pixels keep the destination.
        for (int32_t i = 0; i < n; ++i)
            if (!(*mask)[size_t(i)])
                out[i] = dst[i];
    }
    if (t.blend) {
        if (x8 && SoftBlend::readsDestAlpha(pipe_.srcBlend, pipe_.destBlend))
            for (int32_t i = 0; i < n; ++i)
                dst[i] |= 0xFF000000u;
        if (mask) {
            static thread_local std::vector<uint32_t> before;
            before.assign(dst, dst + n);
            t.blend(dst, out, n);
            for (int32_t i = 0; i < n; ++i)
                if (!(*mask)[size_t(i)])
                    dst[i] = before[size_t(i)];
        } else {
            t.blend(dst, out, n);
        }
    } else {
        std::memcpy(dst, out, size_t(n) * 4);
    }
    if (x8)
        for (int32_t i = 0; i < n; ++i)
            dst[i] |= 0xFF000000u;
    if (!target.isDirect32()) {
        uint32_t unit = SoftFormat::unitBytes(target.format());
        SoftFormat::encodeRow(target.format(), dst, target.row(uint32_t(y)) + size_t(x0) * unit, uint32_t(n));
    }
    drew_ = true;
}

void SoftRasterizer::line(const SoftVertex& a, const SoftVertex& b)
{
    if (!finite(a) || !finite(b))
        return;
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    bool xMajor = std::fabs(dx) >= std::fabs(dy);
    double start = xMajor ? a.x : a.y, stop = xMajor ? b.x : b.y;
    if (start == stop)
        return;
    // Pixel centres from the first endpoint up to, not including, the last.
    double dir = stop > start ? 1.0 : -1.0;
    int64_t first = stop > start ? int64_t(std::ceil(start)) : int64_t(std::floor(start));
    double len = std::fabs(stop - start);
    for (int64_t m = first;; m += int64_t(dir)) {
        double t = (double(m) - start) / (stop - start);
        if (t >= 1.0 || t < 0.0 || std::fabs(double(m) - start) >= len)
            break;
        if (std::fabs(double(m)) > 1e6)
            break;
        SoftVertex v = mix(a, b, float(t));
        if (xMajor)
            v.x = float(m);
        else
            v.y = float(m);
        point(v);
    }
}

void SoftRasterizer::point(const SoftVertex& p)
{
    if (!finite(p))
        return;
    double px = std::floor(double(p.x) + 0.5), py = std::floor(double(p.y) + 0.5);
    if (px < pipe_.clipX0 || px >= pipe_.clipX1 || py < pipe_.clipY0 || py >= pipe_.clipY1)
        return;
    // One pixel drawn with constant attributes through the general path.
    Impl& t = tri;
    t.perspective = false;
    auto constant = [](float v) {
        Plane plane;
        plane.base = v;
        return plane;
    };
    t.q = constant(1.0f);
    t.z = constant(p.z);
    t.col[0] = constant(p.b);
    t.col[1] = constant(p.g);
    t.col[2] = constant(p.r);
    t.col[3] = constant(p.a);
    for (int i = 0; i < 2; ++i) {
        t.u[i] = constant(p.u[i]);
        t.v[i] = constant(p.v[i]);
    }
    t.diffuseConstant = false;
    for (int s = 0; s < 2; ++s) {
        StageSampler& ss = t.tex[s];
        const SoftStage& st = pipe_.stage[s];
        ss.bound = st.colorOp != D3DTOP_DISABLE && usesTexture(st) && !pipe_.texture[s].empty();
        if (!ss.bound)
            continue;
        SoftSurface* level = pipe_.texture[s][0];
        ss.s = pipe_.sampler[s];
        ss.filter = ss.s.magFilter;
        ss.mipFrac = 0;
        ss.level0 = TexLevel{level->argb(), int32_t(level->width()), int32_t(level->height())};
    }
    t.stage1 = pipe_.stage[1].colorOp != D3DTOP_DISABLE;
    t.mode = Impl::Mode::General;
    shadeSpan(int32_t(py), int32_t(px), int32_t(px) + 1);
}

} // namespace platform::d3d
