/*
 * Answers Direct3D 8 adapter queries, creates devices and textures, and gives the host program
 * hooks to configure and inspect the layer. The configuration is a single object behind a mutex;
 * adapter queries and CreateDevice work on a copy taken at the call, so one call sees consistent
 * settings while another thread may replace them. D3DXCreateTexture uses only the device's public
 * interface: it fits the size, the format and then the level count to what the device reports
 * before creating anything. The inspection helpers accept a null device or surface and otherwise
 * forward to the concrete class behind the interface.
 */
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Internal.h"
#include "platform/win32/Library.h"

namespace Platform {

namespace D3D8Impl {

std::atomic<int> g_liveObjects{0};

// Ids start at 1, so 0, the default id of a recorded texture, is not handed out first. The atomic
// counter keeps ids distinct across threads without a lock.
std::uint64_t NextResourceId()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

namespace {
// Guards g_config. It is not recursive: code already holding it must use g_config directly,
// because calling GetD3D8Config or SetD3D8Config would lock it a second time.
std::mutex g_configMutex;
D3D8Config g_config;
} // namespace

CDirect3D8::CDirect3D8() { ++g_liveObjects; }
CDirect3D8::~CDirect3D8() { --g_liveObjects; }

std::uint32_t CDirect3D8::Release()
{
    // The new count is kept in a local because the members are gone after the delete.
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CDirect3D8::GetAdapterIdentifier(UINT adapter, DWORD /*flags*/, D3DADAPTER_IDENTIFIER8* identifier)
{
    if (adapter != 0 || identifier == nullptr)
        return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER8{};
    const bool gl = GetD3D8Config().backend == D3D8Backend::OpenGL;
    // The structure was zeroed above and one byte is held back, so both strings stay terminated
    // even if a longer name were cut off.
    std::strncpy(identifier->Driver, gl ? "d3d8-opengl" : "d3d8-null", sizeof(identifier->Driver) - 1);
    std::strncpy(identifier->Description, gl ? "Direct3D 8 layer on OpenGL" : "Direct3D 8 layer without display",
                 sizeof(identifier->Description) - 1);
    identifier->DriverVersionHighPart = 0x00080000; // 8.0
    identifier->DriverVersionLowPart = 0x00000001;
    identifier->DeviceIdentifier = GUID{0x4f52564eu, 0x4433u, 0x4438u, {'O', 'R', 'V', 'A', 'N', 'T', 'A', '8'}};
    return D3D_OK;
}

// A configured mode wins outright. Otherwise the defaults set here stand unless the OpenGL backend
// can ask SDL for the desktop, so the null backend reports 1024 × 768 at 60 Hz.
D3DDISPLAYMODE CDirect3D8::CurrentDisplayMode(const D3D8Config& config)
{
    if (config.displayMode)
        return *config.displayMode;
    D3DDISPLAYMODE mode;
    mode.Width = 1024;
    mode.Height = 768;
    mode.RefreshRate = 60;
    mode.Format = D3DFMT_X8R8G8B8;
    // SDL can report a desktop mode only after its video subsystem is initialised. Before that, or
    // when the query fails, the defaults are kept.
    if (config.backend == D3D8Backend::OpenGL && SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        {
            mode.Width = static_cast<UINT>(desktop.w);
            mode.Height = static_cast<UINT>(desktop.h);
            mode.RefreshRate = static_cast<UINT>(desktop.refresh_rate);
            // Only two formats are reported: a 15 or 16 bit desktop becomes R5G6B5, a deeper one
            // X8R8G8B8.
            mode.Format = SDL_BITSPERPIXEL(desktop.format) <= 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
        }
    }
    return mode;
}

HRESULT CDirect3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || mode == nullptr)
        return D3DERR_INVALIDCALL;
    *mode = CurrentDisplayMode(GetD3D8Config());
    return D3D_OK;
}

bool CDirect3D8::IsFormatAccepted(const D3D8Config& config, D3DFORMAT format)
{
    // A configured list replaces the default one entirely; the two are not merged, so an empty
    // configured list accepts no format.
    const std::vector<D3DFORMAT> formats = config.textureFormats ? *config.textureFormats : GetDefaultD3D8TextureFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

HRESULT CDirect3D8::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (adapterFormat != D3DFMT_X8R8G8B8 && adapterFormat != D3DFMT_R5G6B5 && adapterFormat != D3DFMT_X1R5G5B5 &&
        adapterFormat != D3DFMT_A8R8G8B8)
        return D3DERR_NOTAVAILABLE;
    const D3D8Config config = GetD3D8Config();
    // Depth formats are settled before the texture list is consulted, so configuring
    // textureFormats does not change them. They are offered for surfaces only, not for textures.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return IsDepthFormat(checkFormat) && resourceType == D3DRTYPE_SURFACE ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE)
        return D3DERR_NOTAVAILABLE;
    if (!IsFormatAccepted(config, checkFormat))
        return D3DERR_NOTAVAILABLE;
    // Formats that passed the list can still be refused as render targets: with the default list,
    // DXT1 and A8 are fine as textures but fail here.
    if ((usage & D3DUSAGE_RENDERTARGET) &&
        (IsBlockFormat(checkFormat) || checkFormat == D3DFMT_A8 || checkFormat == D3DFMT_L8))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT CDirect3D8::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS8* caps)
{
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL || caps == nullptr)
        return D3DERR_INVALIDCALL;
    // Configured caps replace the defaults as a whole, so a caller changing one field should start
    // from GetDefaultD3D8Caps.
    const D3D8Config config = GetD3D8Config();
    *caps = config.caps ? *config.caps : GetDefaultD3D8Caps();
    return D3D_OK;
}

HRESULT CDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
{
    // The output pointer is checked first so that it can be cleared; every later failure then
    // leaves the caller with null.
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL || parameters == nullptr)
        return D3DERR_INVALIDCALL;
    // Masking leaves only the three processing bits. Software and hardware together equal none of
    // the single flags below, and neither does zero, so both cases are refused.
    const DWORD processing =
        behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                         D3DCREATE_MIXED_VERTEXPROCESSING);
    // Exactly one kind of vertex processing must be asked for.
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && processing != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
        processing != D3DCREATE_MIXED_VERTEXPROCESSING)
        return D3DERR_INVALIDCALL;
    const D3D8Config config = GetD3D8Config();
    // Configured failures come after argument checks. createDeviceResult stops every kind of
    // device, while createHardwareDeviceResult stops hardware and mixed ones only, so a caller
    // that retries with software processing gets past it.
    if (FAILED(config.createDeviceResult))
        return config.createDeviceResult;
    if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING && FAILED(config.createHardwareDeviceResult))
        return config.createHardwareDeviceResult;
    auto* created = new CDevice8(this, config, focusWindow, behaviorFlags);
    const HRESULT result = created->Init(parameters);
    if (FAILED(result))
    {
        // A device that failed Init is given up through its reference count, and the caller's
        // pointer stays null.
        created->Release();
        return result;
    }
    *device = created;
    return D3D_OK;
}

} // namespace D3D8Impl

using namespace D3D8Impl;

// Any version other than the one built against gives null. The caller gives the object back with
// Release, which deletes it when the count reaches zero.
IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new CDirect3D8();
}

// The order of the steps matters: the size is clamped, rounded to powers of two, made square and
// rounded to blocks, then the format is chosen, and the level count is worked out last from the
// final size.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (device == nullptr || texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    D3DCAPS8 caps;
    if (FAILED(device->GetDeviceCaps(&caps)))
        return D3DERR_INVALIDCALL;
    // Sizes: at least 1, within the device's maximum, powers of two when the device asks.
    width = std::clamp<UINT>(width == 0 ? 1 : width, 1, std::max<DWORD>(caps.MaxTextureWidth, 1));
    height = std::clamp<UINT>(height == 0 ? 1 : height, 1, std::max<DWORD>(caps.MaxTextureHeight, 1));
    // Sizes round up, so 300 becomes 512. Rounding can pass a maximum that is not itself a power
    // of two, hence the second bound.
    if (caps.TextureCaps & 0x2u) // power-of-two sizes only
    {
        auto pow2 = [](UINT v) {
            UINT p = 1;
            while (p < v)
                p <<= 1;
            return p;
        };
        width = std::min<UINT>(pow2(width), caps.MaxTextureWidth);
        height = std::min<UINT>(pow2(height), caps.MaxTextureHeight);
    }
    // The larger side wins, so 512 × 128 becomes 512 × 512; after the step above both sides are
    // powers of two and stay so.
    if (caps.TextureCaps & 0x20u) // square only
        width = height = std::max(width, height);
    if (IsBlockFormat(format))
    {
        // Block textures keep whole blocks at the top level.
        width = std::max<UINT>(4, (width + 3) & ~3u);
        // A height of 10 becomes 12 and a height of 1 becomes 4. The requested format decides
        // this, so the rounded size remains even if a plain format is substituted below.
        height = std::max<UINT>(4, (height + 3) & ~3u);
    }
    // Format: the one asked for when the device takes it, else the nearest it takes.
    IDirect3D8* d3d = nullptr;
    if (FAILED(device->GetDirect3D(&d3d)))
        return D3DERR_INVALIDCALL;
    D3DDISPLAYMODE mode;
    device->GetDisplayMode(&mode);
    const D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;
    // Only the render target bit influences the choice of format; the full usage is still passed
    // to CreateTexture.
    const DWORD checkUsage = usage & D3DUSAGE_RENDERTARGET;
    if (FAILED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, checkUsage, type, format)))
    {
        // An unknown format counts as having alpha, so the substitute cannot lose transparency
        // without need.
        const SFormatInfo* info = FindFormat(format);
        const bool alpha = info == nullptr || info->hasAlpha;
        // The first entry matches the request's alpha, and the rest go from 32 bit to 16 bit
        // formats. The repeated entry only costs a second check. With the default formats, L8 is
        // refused and becomes X8R8G8B8.
        const D3DFORMAT candidates[] = {alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8,
                                        D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5};
        D3DFORMAT chosen = D3DFMT_UNKNOWN;
        for (D3DFORMAT candidate : candidates)
        {
            if (SUCCEEDED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, checkUsage, type, candidate)))
            {
                chosen = candidate;
                break;
            }
        }
        if (chosen == D3DFMT_UNKNOWN)
        {
            // GetDirect3D handed out a reference, so this early exit must release it just as the
            // normal path does.
            d3d->Release();
            return D3DERR_NOTAVAILABLE;
        }
        format = chosen;
    }
    d3d->Release();
    // Counts the full mipmap chain down to 1 × 1, halving each side but not below 1: 256 × 64
    // gives 9 levels, set by the longer side.
    UINT full = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max<UINT>(w / 2, 1), h = std::max<UINT>(h / 2, 1))
        ++full;
    if (levels == 0 || levels == D3DX_DEFAULT || levels > full)
        levels = full;
    // Comes after the level count is settled, so a render target gets one level whatever was
    // requested.
    if (usage & D3DUSAGE_RENDERTARGET)
        levels = 1;
    return device->CreateTexture(width, height, levels, usage, format, pool, texture);
}

void RegisterD3D8Library()
{
    // The cast drops the signature, so whoever obtains this entry must cast it back to exactly
    // that of Direct3DCreate8 before calling.
    RegisterBuiltinLibrary("d3d8.dll", {{"Direct3DCreate8", reinterpret_cast<FARPROC>(&Direct3DCreate8)}});
}

void SetD3D8Config(const D3D8Config& config)
{
    std::lock_guard lock(g_configMutex);
    g_config = config;
}

// Returns a copy, so the lock is released before the caller uses the settings.
D3D8Config GetD3D8Config()
{
    std::lock_guard lock(g_configMutex);
    return g_config;
}

void ResetD3D8Config() { SetD3D8Config(D3D8Config{}); }

namespace D3D8Impl {

// Changes g_config in place because the countdown must survive between calls. With a failing
// resetResult and a resetFailureCount of 2, two calls fail and the third returns D3D_OK. A count
// of 0 fails until the configuration is replaced.
HRESULT TakeInjectedResetResult()
{
    std::lock_guard lock(g_configMutex);
    // Read before the countdown clears it, so the last counted failure is still returned.
    const HRESULT result = g_config.resetResult;
    if (SUCCEEDED(result))
        return D3D_OK;
    if (g_config.resetFailureCount > 0 && --g_config.resetFailureCount == 0)
        g_config.resetResult = D3D_OK;
    return result;
}

} // namespace D3D8Impl

D3DCAPS8 GetDefaultD3D8Caps()
{
    D3DCAPS8 caps;
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.Caps2 = D3DCAPS2_CANRENDERWINDOWED | D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_DYNAMICTEXTURES;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
                   D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                   D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX |
                      D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_FOGRANGE;
    caps.ZCmpCaps = 0xFF;
    caps.AlphaCmpCaps = 0xFF;
    caps.SrcBlendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR | D3DPBLENDCAPS_INVSRCCOLOR |
                        D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA | D3DPBLENDCAPS_DESTALPHA |
                        D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR | D3DPBLENDCAPS_INVDESTCOLOR |
                        D3DPBLENDCAPS_SRCALPHASAT;
    // Saturated source alpha is a source factor only, so it is taken out for the destination.
    caps.DestBlendCaps = caps.SrcBlendCaps & ~D3DPBLENDCAPS_SRCALPHASAT;
    // The bits 0x2 and 0x20 that D3DXCreateTexture tests are absent, so by default sizes are
    // neither rounded to powers of two nor made square.
    caps.TextureCaps = 0x1u | 0x4u | 0x4000u; // perspective, alpha, mipmaps
    caps.TextureFilterCaps = 0x0303u | 0x0100u;
    caps.TextureAddressCaps = 0x7u; // wrap, mirror, clamp
    // D3DXCreateTexture clamps to these limits: a width of 5000 becomes 4096.
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = 4096;
    caps.MaxAnisotropy = 1;
    caps.StencilCaps = 0xFF;
    caps.FVFCaps = 8;
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                         D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                         D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_SUBTRACT |
                         D3DTEXOPCAPS_BLENDDIFFUSEALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHA |
                         D3DTEXOPCAPS_BLENDCURRENTALPHA | D3DTEXOPCAPS_DOTPRODUCT3;
    caps.MaxTextureBlendStages = 4;
    caps.MaxSimultaneousTextures = 4;
    caps.MaxActiveLights = 8;
    caps.MaxPointSize = 1.0f;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 256;
    return caps;
}

// R8G8B8, X4R4G4B4 and L8 are left out although Formats.cpp can convert them, so by default
// CheckDeviceFormat refuses them and D3DXCreateTexture picks a substitute.
std::vector<D3DFORMAT> GetDefaultD3D8TextureFormats()
{
    return {D3DFMT_DXT1,     D3DFMT_DXT2,     D3DFMT_DXT3,     D3DFMT_DXT4,     D3DFMT_DXT5,
            D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5,
            D3DFMT_X1R5G5B5, D3DFMT_A8};
}

// The cast is unchecked, here and in the helpers below: the device must be one made by this
// layer's CreateDevice, not a wrapper implementing the same interface.
void SetD3D8DeviceState(IDirect3DDevice8* device, D3D8DeviceState state)
{
    if (device != nullptr)
        static_cast<CDevice8*>(device)->SetState(state);
}

std::vector<D3DCOLOR> ReadD3D8Pixels(IDirect3DSurface8* surface, const RECT& rect)
{
    std::vector<D3DCOLOR> pixels;
    if (surface == nullptr)
        return pixels;
    auto* impl = static_cast<CSurface8*>(surface);
    // A failed read may have filled part of the vector; clearing it makes failure look the same as
    // a null surface, an empty result.
    if (!impl->Device()->ReadPixels(impl, rect, pixels))
        pixels.clear();
    return pixels;
}

// The log is returned by value, so clearing the device's log later does not affect it.
std::vector<std::string> GetD3D8CallLog(IDirect3DDevice8* device)
{
    return device != nullptr ? static_cast<CDevice8*>(device)->CallLog() : std::vector<std::string>{};
}

void ClearD3D8CallLog(IDirect3DDevice8* device)
{
    if (device != nullptr)
        static_cast<CDevice8*>(device)->ClearCallLog();
}

D3D8BackendStatistics GetD3D8BackendStatistics(IDirect3DDevice8* device)
{
    return device != nullptr ? static_cast<CDevice8*>(device)->Backend().Statistics() : D3D8BackendStatistics{};
}

int GetLiveD3D8Objects() { return g_liveObjects.load(); }

void StartD3D8FrameRecording(IDirect3DDevice8* device)
{
    if (device != nullptr)
        static_cast<CDevice8*>(device)->StartRecording();
}

// A null device gives a default record with presented false and no steps.
D3D8FrameRecord TakeD3D8FrameRecord(IDirect3DDevice8* device)
{
    return device != nullptr ? static_cast<CDevice8*>(device)->TakeRecording() : D3D8FrameRecord{};
}

} // namespace Platform
