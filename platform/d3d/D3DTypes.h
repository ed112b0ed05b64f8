/*
 * Gives the Direct3D 9 and Direct3D 8 code one vocabulary: result codes, flag bits, state numbers,
 * plain records and the base class of the interface objects. Records that both versions share are
 * declared once and aliased, so a pointer passes from an 8 call to a 9 call unchanged. The adapter
 * identifier and the present parameters differ between versions and must be converted field by
 * field. Results are signed, and the sign alone separates failure from success.
 */
#pragma once

// Types, constants and records shared by the Direct3D 9 and 8 stand-ins.
// Only what the render back ends call is declared; the numeric values are
// those the back ends were written against, because they end up in logs and
// in tables keyed by format number.

#include <cstddef>
#include <cstdint>

// Declared outside platform::d3d so that it names SDL's own type; only pointers to it are used, so
// no SDL header is needed.
struct SDL_Window;

namespace platform::d3d {

// The window a device presents into. The window layer hands one out for its
// SDL window; a null handle gives a device that presents nowhere.
struct DeviceWindow;
using HWND = DeviceWindow*;
HWND makeDeviceWindow(SDL_Window* window);
SDL_Window* sdlWindowOf(HWND window);

// Results. The error codes keep their bit patterns because they are logged.
constexpr int32_t D3D_OK = 0;
constexpr int32_t S_OK = 0;
// Positive, so SUCCEEDED accepts it just like zero; a caller that must tell it from S_OK has to
// compare the value itself.
constexpr int32_t S_FALSE = 1;
constexpr int32_t DD_OK = 0;
// The bit pattern is above INT32_MAX, so it is written unsigned and cast; the top bit then makes
// it negative. 0x80004005 becomes -2147467259, which FAILED recognises. A new error code needs
// that top bit too.
constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t D3DERR_OUTOFVIDEOMEMORY = static_cast<int32_t>(0x8876017Cu);
constexpr int32_t D3DERR_WASSTILLDRAWING = static_cast<int32_t>(0x8876021Cu);
constexpr int32_t D3DERR_DEVICELOST = static_cast<int32_t>(0x88760868u);
constexpr int32_t D3DERR_DEVICENOTRESET = static_cast<int32_t>(0x88760869u);
constexpr int32_t D3DERR_NOTAVAILABLE = static_cast<int32_t>(0x8876086Au);
constexpr int32_t D3DERR_INVALIDCALL = static_cast<int32_t>(0x8876086Cu);
constexpr bool FAILED(int32_t hr) { return hr < 0; }
constexpr bool SUCCEEDED(int32_t hr) { return hr >= 0; }

constexpr uint32_t D3D9_SDK_VERSION = 32;
constexpr uint32_t D3D8_SDK_VERSION = 220;
constexpr uint32_t D3DADAPTER_DEFAULT = 0;

using D3DCOLOR = uint32_t;
// Each channel is masked to eight bits, not clamped: 256 becomes 0 and 300 becomes 44. Alpha lands
// in the top byte, so (255, 16, 32, 48) gives 0xFF102030.
constexpr D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };

constexpr uint32_t makeFourCC(char a, char b, char c, char d)
{
    // Each char goes through uint8_t first because char may be signed, and a negative one would
    // spread set bits into the higher bytes. The first character takes the lowest byte: 'D', 'X',
    // 'T', '1' give 0x31545844.
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Small numbers and four-character codes share this enum, so it needs the full 32 bits. The DXT
// values are above 800 million, so a table keyed by format needs a lookup, not a plain array
// index.
enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_DXT1 = makeFourCC('D', 'X', 'T', '1'),
    D3DFMT_DXT3 = makeFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT5 = makeFourCC('D', 'X', 'T', '5'),
};

enum D3DRESOURCETYPE : uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VERTEXBUFFER = 6,
};

// Single bits to be combined with OR, unlike D3DPOOL below, whose values are plain numbers:
// MANAGED | SYSTEMMEM would give 3, which is SCRATCH.
constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;

enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };

constexpr uint32_t D3DLOCK_READONLY = 0x10;
constexpr uint32_t D3DLOCK_NOSYSLOCK = 0x800;
constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;
constexpr uint32_t D3DLOCK_NO_DIRTY_UPDATE = 0x8000;

constexpr uint32_t D3DCLEAR_TARGET = 0x1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;
constexpr uint32_t D3DCLEAR_STENCIL = 0x4;

constexpr uint32_t D3DCREATE_MULTITHREADED = 0x4;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
constexpr uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x20;

enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

// The numbers have wide gaps, and an array indexed directly by this type needs at least 257
// entries to reach D3DTS_WORLD.
enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_WORLD = 256,
};

enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_COLORVERTEX = 141,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
};
// Bound for arrays indexed by render state: valid indices are 0 to 255, and the highest state
// declared above is 174.
constexpr uint32_t D3DRS_COUNT = 256;

enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
};

enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };

// Texture stage states. The filter and address entries are the Direct3D 8
// ones; Direct3D 9 moved those to sampler states.
enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
};
constexpr uint32_t D3DTSS_COUNT = 33;

// Numbered independently of the texture stage states: MAGFILTER is 5 here but 16 there, and 1 is
// ADDRESSU here but COLOROP there. A value must be translated between the two, not cast;
// Device8::samplerFor does that.
enum D3DSAMPLERSTATETYPE : uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
};
constexpr uint32_t D3DSAMP_COUNT = 14;

enum D3DTEXTUREOP : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
};

constexpr uint32_t D3DTA_DIFFUSE = 0;
constexpr uint32_t D3DTA_CURRENT = 1;
constexpr uint32_t D3DTA_TEXTURE = 2;

enum D3DTEXTUREFILTERTYPE : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };
enum D3DTEXTUREADDRESS : uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
};

constexpr uint32_t D3DFVF_XYZ = 0x002;
constexpr uint32_t D3DFVF_XYZRHW = 0x004;
constexpr uint32_t D3DFVF_NORMAL = 0x010;
constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
constexpr uint32_t D3DFVF_TEX1 = 0x100;
constexpr uint32_t D3DFVF_TEX2 = 0x200;
// The number of texture coordinate sets is a four-bit count, not one flag per set. Masking and
// shifting XYZ | DIFFUSE | TEX2, which is 0x242, gives 2; TEX1 | TEX2 is 0x300 and would mean
// three sets.
constexpr uint32_t D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;

enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t D3DPRESENT_INTERVAL_ONE = 1;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr uint32_t D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 1;
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };

enum D3DQUERYTYPE : uint32_t { D3DQUERYTYPE_EVENT = 8 };
constexpr uint32_t D3DISSUE_END = 1;
constexpr uint32_t D3DGETDATA_FLUSH = 1;

enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

// CopyRects takes right - left as the width, so right and bottom lie one past the last pixel: {0,
// 0, 4, 4} covers columns 0 to 3.
struct RECT {
    int32_t left, top, right, bottom;
};

struct D3DRECT {
    int32_t x1, y1, x2, y2;
};

// Row-vector convention: v' = v * m, translation in m[3][0..2].
struct D3DMATRIX {
    // The first index is the row. With row vectors, products read left to right: world * view *
    // projection applies the world matrix first.
    float m[4][4];
};

struct D3DVECTOR {
    float x, y, z;
};

struct D3DCOLORVALUE {
    float r, g, b, a;
};

struct D3DVIEWPORT9 {
    uint32_t X, Y, Width, Height;
    float MinZ, MaxZ;
};
using D3DVIEWPORT8 = D3DVIEWPORT9;

struct D3DLIGHT9 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;
    float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};
using D3DLIGHT8 = D3DLIGHT9;

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power;
};
using D3DMATERIAL8 = D3DMATERIAL9;

struct D3DDISPLAYMODE {
    uint32_t Width, Height, RefreshRate;
    D3DFORMAT Format;
};

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    uint64_t DriverVersion;
    uint32_t VendorId, DeviceId, SubSysId, Revision;
};

struct D3DADAPTER_IDENTIFIER8 {
    char Driver[512];
    char Description[512];
    uint64_t DriverVersion;
    uint32_t VendorId, DeviceId, SubSysId, Revision;
};

// Only the capabilities the back ends read.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    uint32_t AdapterOrdinal;
    uint32_t TextureCaps;
    uint32_t MaxTextureWidth, MaxTextureHeight;
    uint32_t VertexProcessingCaps;
    uint32_t MaxActiveLights;
    uint32_t MaxSimultaneousTextures;
};
using D3DCAPS8 = D3DCAPS9;

struct D3DPRESENT_PARAMETERS {
    uint32_t BackBufferWidth, BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    uint32_t BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    uint32_t MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    int32_t Windowed;
    int32_t EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    uint32_t Flags;
    uint32_t FullScreen_RefreshRateInHz;
    uint32_t PresentationInterval;
};

// The Direct3D 8 record: the interval is named for full screen only.
struct D3DPRESENT_PARAMETERS8 {
    uint32_t BackBufferWidth, BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    uint32_t BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    // No quality field comes before this one, so from here on the offsets differ from
    // D3DPRESENT_PARAMETERS, and a pointer to one record must not be cast to the other.
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    int32_t Windowed;
    int32_t EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    uint32_t Flags;
    uint32_t FullScreen_RefreshRateInHz;
    uint32_t FullScreen_PresentationInterval;
};

struct D3DDEVICE_CREATION_PARAMETERS {
    uint32_t AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    HWND hFocusWindow;
    uint32_t BehaviorFlags;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    uint32_t Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    uint32_t MultiSampleQuality;
    uint32_t Width, Height;
};

struct D3DLOCKED_RECT {
    // Bytes from the start of one row to the next, which may exceed the width in bytes. Row y
    // starts at pBits + y * Pitch, so code walking a locked rectangle must step by Pitch.
    int32_t Pitch;
    void* pBits;
};

// Reference counting of every interface object.
class IUnknownLike {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    // Protected, so code holding an interface pointer cannot delete it and must call Release.
    // Virtual, so destruction through a base reaches the derived destructor, where the Direct3D 8
    // wrappers give back their inner object.
    virtual ~IUnknownLike() = default;
};

} // namespace platform::d3d
