#pragma once
// Configuration of the Direct3D 8 layer: which backend draws, and the hooks that tests use
// to make the adapter report other capabilities or formats, to lose a device, to make
// CreateDevice or Reset fail, and to read pixels back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d8/D3D8.h"

namespace Platform {

enum class D3D8Backend
{
    Null,   // records calls; no display
    OpenGL, // draws through OpenGL in an SDL window
};

struct D3D8Config
{
    D3D8Backend backend = D3D8Backend::OpenGL;
    // Replaces the capabilities that the adapter reports.
    std::optional<D3DCAPS8> caps;
    // Replaces the list of texture formats that CheckDeviceFormat accepts.
    std::optional<std::vector<D3DFORMAT>> textureFormats;
    // Replaces the adapter's display mode.
    std::optional<D3DDISPLAYMODE> displayMode;
    // CreateDevice fails with this result (for any vertex processing) when it is a failure.
    HRESULT createDeviceResult = D3D_OK;
    // CreateDevice with hardware vertex processing fails with this result when it is a failure.
    HRESULT createHardwareDeviceResult = D3D_OK;
    // Reset fails with this result when it is a failure: every Reset while
    // resetFailureCount is 0, else only that many of the next ones (the count goes down).
    HRESULT resetResult = D3D_OK;
    UINT resetFailureCount = 0;
    // Texture memory that the device reports and spends: the same card the DirectDraw layer
    // describes (256 MB of local video memory).
    UINT textureMemory = 256u * 1024u * 1024u;
    // Keep the call log; unset: with the null backend only. A measurement of the layer's own
    // cost turns it off on the null backend too.
    std::optional<bool> recordCalls;
    // The OpenGL backend draws a large blended draw whose texture is mostly clear only where
    // the texture shows (the pixels are the same); off, every draw goes as it is.
    bool drawOnlyWhereTexturesShow = true;
};

void SetD3D8Config(const D3D8Config& config);
D3D8Config GetD3D8Config();
void ResetD3D8Config();

// The capabilities that the layer reports unless replaced.
D3DCAPS8 GetDefaultD3D8Caps();
// The texture formats that the layer accepts unless replaced.
std::vector<D3DFORMAT> GetDefaultD3D8TextureFormats();

enum class D3D8DeviceState
{
    Operational,
    Lost,     // TestCooperativeLevel: D3DERR_DEVICELOST; Reset fails
    NotReset, // TestCooperativeLevel: D3DERR_DEVICENOTRESET; Reset recovers
};
// Moves a device of this layer into a state (as when another program takes the screen).
void SetD3D8DeviceState(IDirect3DDevice8* device, D3D8DeviceState state);

// Reads pixels of a surface (the back buffer, a render target, a texture level or an image
// surface) as 0xAARRGGBB words, row by row from the top. Empty when the rectangle is not
// inside the surface or the format cannot be read.
std::vector<D3DCOLOR> ReadD3D8Pixels(IDirect3DSurface8* surface, const RECT& rect);

// The calls that the device passed to its backend, one text each: with the null backend
// unless the configuration turns it off, with the OpenGL backend when the configuration asks.
// The newest 65536 are kept.
// Cleared by ClearD3D8CallLog.
std::vector<std::string> GetD3D8CallLog(IDirect3DDevice8* device);
void ClearD3D8CallLog(IDirect3DDevice8* device);

// What a device's backend did so far. The null backend counts nothing.
struct D3D8BackendStatistics
{
    std::uint64_t stateChanges = 0;    // state calls that reached the graphics library
    std::uint64_t draws = 0;           // the device's draw calls that reached it
    std::uint64_t quadDraws = 0;       // of those, indexed quads drawn as quads from the vertices
    std::uint64_t joinedDraws = 0;     // of those, draws that joined the draws before them in one call
    std::uint64_t batches = 0;         // the graphics library's draw calls (draws joined count once)
    std::uint64_t cutDraws = 0;        // draws sent only where their texture shows (mostly clear)
    std::uint64_t primitives = 0;      // triangles, lines or points of those draws (a quad: two)
    std::uint64_t textureBinds = 0;    // of the state calls, texture bindings
    std::uint64_t texelsUploaded = 0;  // texture texels sent to it
    std::uint64_t bufferBytesUploaded = 0;
    std::uint64_t bufferWrites = 0;    // the writes that carried those bytes
    std::uint64_t readBacks = 0;       // reads of pixels out of it
    std::uint64_t presents = 0;        // frames shown in the device window
};
D3D8BackendStatistics GetD3D8BackendStatistics(IDirect3DDevice8* device);

// Number of objects of the layer alive (devices, textures, surfaces, buffers), for leak checks.
int GetLiveD3D8Objects();

} // namespace Platform
