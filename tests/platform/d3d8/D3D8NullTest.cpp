// The Direct3D 8 layer on the null backend: creation, capabilities, formats, resources,
// device loss and Reset, validation, clears and copies. No display needed.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"
#include "tests/platform/d3d8/D3D8TestSupport.h"

namespace D3D8Tests {
namespace {

// Base of the tests that need a ready device: SetUp opens one on the null backend before each of
// them. Tests that vary the configuration before creation use plain TEST and build their own
// interface and device.
class D3D8Null : public CDeviceFixture
{
protected:
    void SetUp() override { Open(D3D8Backend::Null); }
};

// Compares whole entries, so the text must repeat the logged call with all its arguments; part of
// a line does not match.
bool LogContains(IDirect3DDevice8* device, const std::string& text)
{
    const std::vector<std::string> log = GetD3D8CallLog(device);
    return std::find(log.begin(), log.end(), text) != log.end();
}

TEST(D3D8Create, RefusesOtherVersionsAndReportsAdapter)
{
    D3D8Config config;
    config.backend = D3D8Backend::Null;
    config.displayMode = D3DDISPLAYMODE{800, 600, 75, D3DFMT_R5G6B5};
    SetD3D8Config(config);
    // The number the caller passes must match the version the layer implements: 120 is accepted
    // below, while 220, the number of the 8.1 headers, yields no interface.
    EXPECT_EQ(Direct3DCreate8(220), nullptr);
    IDirect3D8* d3d = Direct3DCreate8(120);
    ASSERT_NE(d3d, nullptr);
    D3DDISPLAYMODE mode;
    EXPECT_EQ(d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    // Adapters are counted from 0, and the configured display mode belongs to adapter 0, so index
    // 1 is already out of range.
    EXPECT_EQ(d3d->GetAdapterDisplayMode(1, &mode), D3DERR_INVALIDCALL);
    D3DADAPTER_IDENTIFIER8 identifier;
    EXPECT_EQ(d3d->GetAdapterIdentifier(0, D3DENUM_NO_WHQL_LEVEL, &identifier), D3D_OK);
    EXPECT_GT(std::strlen(identifier.Description), 0u);
    // Release returns the references that remain; 0 shows that none of the queries above kept one.
    EXPECT_EQ(d3d->Release(), 0u);
    // The configuration is shared by all tests in the process, so it goes back to its defaults for
    // the next one.
    ResetD3D8Config();
}

TEST(D3D8Create, CapabilitiesAndFormatsCanBeInjected)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DCAPS8 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // What a driver checks before it accepts the device.
    EXPECT_NE(caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED, 0u);
    // Source and destination factors are separate masks: plain alpha blending needs SRCALPHA in
    // the first and INVSRCALPHA in the second.
    for (DWORD blend : {D3DPBLENDCAPS_ZERO, D3DPBLENDCAPS_ONE, D3DPBLENDCAPS_SRCALPHA})
        EXPECT_NE(caps.SrcBlendCaps & blend, 0u);
    for (DWORD blend : {D3DPBLENDCAPS_ZERO, D3DPBLENDCAPS_ONE, D3DPBLENDCAPS_INVSRCALPHA})
        EXPECT_NE(caps.DestBlendCaps & blend, 0u);
    EXPECT_NE(caps.TextureOpCaps & D3DTEXOPCAPS_MODULATE, 0u);
    EXPECT_GE(caps.MaxTextureWidth, 1024u);

    // Every format of the driver's table is accepted by default, render targets excluding blocks.
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5, D3DFMT_A4R4G4B4,
                             D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5})
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, format), D3D_OK)
            << format;
    // The packed 24-bit format is not among the texture formats offered by default.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_R8G8B8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                                     D3DFMT_DXT1),
              D3DERR_NOTAVAILABLE);

    D3D8Config config;
    // Starting from the default record keeps every other capability valid; just the windowed flag
    // and the size limits change.
    D3DCAPS8 injected = GetDefaultD3D8Caps();
    injected.Caps2 = 0;
    injected.MaxTextureWidth = injected.MaxTextureHeight = 1024;
    config.caps = injected;
    config.textureFormats = std::vector<D3DFORMAT>{D3DFMT_R5G6B5};
    // The interface created above answers from the new configuration at once; it need not be
    // created again.
    SetD3D8Config(config);
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED, 0u);
    EXPECT_EQ(caps.MaxTextureWidth, 1024u);
    // The injected list replaces the default formats rather than adding to them: A8R8G8B8 was
    // accepted above and is now refused.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5), D3D_OK);
    EXPECT_EQ(d3d->Release(), 0u);
    ResetD3D8Config();
}

TEST(D3D8Create, HardwareFailureLeavesSoftwareVertexProcessing)
{
    D3D8Config config;
    config.backend = D3D8Backend::Null;
    config.displayMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    // Applies to hardware vertex processing alone, so the same call with the software flag still
    // succeeds. A caller can thus be tested on its fallback from one to the other.
    config.createHardwareDeviceResult = D3DERR_NOTAVAILABLE;
    SetD3D8Config(config);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p = CDeviceFixture::Parameters(32, 32, false);
    IDirect3DDevice8* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_NOTAVAILABLE);
    // A failed creation must leave the caller's pointer null.
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
    EXPECT_EQ(device->Release(), 0u);

    // Unlike the hardware result, this one also stops software vertex processing. Editing the
    // local record has no effect until it is passed to SetD3D8Config.
    config.createDeviceResult = D3DERR_OUTOFVIDEOMEMORY;
    SetD3D8Config(config);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_OUTOFVIDEOMEMORY);
    // Both processing kinds at once, or neither, is a caller error.
    config.createDeviceResult = D3D_OK;
    SetD3D8Config(config);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0,
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, 0, &p, &device), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->Release(), 0u);
    ResetD3D8Config();
}

// Runs a table of changes against one set of valid windowed parameters, so that each refusal can
// be put down to the change in its row.
TEST(D3D8Create, PresentParametersAreChecked)
{
    D3D8Config config;
    config.backend = D3D8Backend::Null;
    config.displayMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    SetD3D8Config(config);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    struct SCase
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything; each
        // works only on the parameters it is given.
        void (*change)(D3DPRESENT_PARAMETERS&);
        HRESULT expected;
    };
    const SCase cases[] = {
        {"windowed in the desktop format", [](D3DPRESENT_PARAMETERS&) {}, D3D_OK},
        {"windowed, format left to the device", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_UNKNOWN; },
         D3D_OK},
        {"windowed in another format", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_R5G6B5; },
         D3DERR_INVALIDCALL},
        {"windowed with a presentation interval",
         [](D3DPRESENT_PARAMETERS& p) { p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE; },
         D3DERR_INVALIDCALL},
        {"fullscreen 16-bit immediate",
         [](D3DPRESENT_PARAMETERS& p) {
             // A 16-bit back buffer under a 32-bit desktop is accepted here because the device is
             // fullscreen; the same format is refused when windowed. The same holds for the
             // presentation interval set next.
             p.Windowed = 0, p.BackBufferFormat = D3DFMT_R5G6B5;
             p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
         },
         D3D_OK},
        {"fullscreen of unknown format",
         [](D3DPRESENT_PARAMETERS& p) { p.Windowed = 0, p.BackBufferFormat = D3DFMT_UNKNOWN; }, D3DERR_INVALIDCALL},
        {"depth of a colour format",
         [](D3DPRESENT_PARAMETERS& p) { p.EnableAutoDepthStencil = 1, p.AutoDepthStencilFormat = D3DFMT_A8R8G8B8; },
         D3DERR_INVALIDCALL},
        {"no size and no window", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferWidth = 0; }, D3DERR_INVALIDCALL},
        {"no swap effect", [](D3DPRESENT_PARAMETERS& p) { p.SwapEffect = 0; }, D3DERR_INVALIDCALL},
    };
    for (const SCase& c : cases)
    {
        // Built anew for each row: both the row's change and CreateDevice itself write into it.
        D3DPRESENT_PARAMETERS p = CDeviceFixture::Parameters(32, 32, false);
        c.change(p);
        IDirect3DDevice8* device = nullptr;
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device), c.expected)
            << c.what;
        if (device != nullptr)
        {
            // Creation writes the format it chose back into the caller's record. This matters for
            // the row that passes D3DFMT_UNKNOWN, where the desktop's format must have taken its
            // place.
            EXPECT_EQ(p.BackBufferFormat == D3DFMT_UNKNOWN, false) << c.what;
            device->Release();
        }
    }
    EXPECT_EQ(d3d->Release(), 0u);
    ResetD3D8Config();
}

TEST_F(D3D8Null, DefaultStatesAndReferenceCounts)
{
    DWORD value = 0;
    const std::pair<D3DRENDERSTATETYPE, DWORD> defaults[] = {
        {D3DRS_LIGHTING, 1},          {D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW}, {D3DRS_ZENABLE, 0},
        {D3DRS_COLORWRITEENABLE, 0xF}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu}};
    for (const auto& [state, expected] : defaults)
    {
        ASSERT_EQ(m_device->GetRenderState(state, &value), D3D_OK);
        EXPECT_EQ(value, expected) << state;
    }
    ASSERT_EQ(m_device->GetTextureStageState(0, D3DTSS_COLOROP, &value), D3D_OK);
    // Stage 0 starts as modulate and the following stage as disabled, so a new device uses a
    // single texture stage until told otherwise.
    EXPECT_EQ(value, D3DTOP_MODULATE);
    ASSERT_EQ(m_device->GetTextureStageState(1, D3DTSS_COLOROP, &value), D3D_OK);
    EXPECT_EQ(value, D3DTOP_DISABLE);
    // The count is the first number past the valid states, which run from 0 to one below it.
    EXPECT_EQ(m_device->SetRenderState(kD3DRenderStateCount, 0), D3DERR_INVALIDCALL);
    // There are eight texture stages, 0 to 7.
    EXPECT_EQ(m_device->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_DISABLE), D3DERR_INVALIDCALL);

    // Resources keep the device alive; the device's count tells how many.
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    // One reference is the fixture's, one is held by the texture, and this AddRef makes the third.
    // Its Release brings the count back to 2.
    EXPECT_EQ(m_device->AddRef(), 3u);
    EXPECT_EQ(m_device->Release(), 2u);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    EXPECT_EQ(level->Release(), 1u); // the level shares its texture's count
    EXPECT_EQ(texture->Release(), 0u);

    D3DMATRIX m;
    m.m[3][0] = 5.0f;
    EXPECT_EQ(m_device->SetTransform(D3DTS_WORLD, &m), D3D_OK);
    D3DMATRIX back;
    EXPECT_EQ(m_device->GetTransform(D3DTS_WORLD, &back), D3D_OK);
    EXPECT_EQ(back.m[3][0], 5.0f);
    // State 4 names no matrix: view and projection are 2 and 3, and the texture matrices start at
    // 16.
    EXPECT_EQ(m_device->SetTransform(4, &m), D3DERR_INVALIDCALL);
}

TEST_F(D3D8Null, TexturesLevelsPitchAndLocks)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(D3DXCreateTexture(m_device, 256, 64, D3DX_DEFAULT, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture), D3D_OK);
    // Width 256 takes eight halvings to reach 1, which makes nine levels with the first. Height
    // gets to 1 at level 6 and stays there.
    EXPECT_EQ(texture->GetLevelCount(), 9u); // 256 × 64 down to 1 × 1
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(3, &desc), D3D_OK);
    // Level 3 is the size halved three times: 256 / 8 = 32 and 64 / 8 = 8.
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 8u);
    EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(texture->GetLevelDesc(9, &desc), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // 256 pixels of 2 bytes each, with no padding at the end of the row.
    EXPECT_EQ(locked.Pitch, 512);
    // The refused call must leave the record as it was, since the next line still writes through
    // its pointer. It also adds no lock: a single UnlockRect ends the first one.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL); // already locked
    static_cast<std::uint16_t*>(locked.pBits)[1] = 0xF800;                    // red at (1, 0)
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    // With a rectangle, pBits points at its upper left corner, here pixel (1, 0), and not at the
    // start of the level. The value written above must therefore be the first one read.
    const RECT part{1, 0, 2, 1};
    ASSERT_EQ(texture->LockRect(0, &locked, &part, 0), D3D_OK);
    EXPECT_EQ(*static_cast<std::uint16_t*>(locked.pBits), 0xF800);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // The right edge of 257 is one past the width of 256; the other three edges are within the
    // level.
    const RECT outside{250, 60, 257, 64};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    // The pixels are widened to 8 bits a channel. R5G6B5 has no alpha, so it reads as opaque: the
    // untouched pixel 0 is 0xFF000000, and 0xF800 becomes full red.
    EXPECT_EQ(ReadD3D8Pixels(level, RECT{0, 0, 2, 1}), (std::vector<D3DCOLOR>{0xFF000000u, 0xFFFF0000u}));
    level->Release();
    texture->Release();

    // Render targets are not lockable; their size and levels follow the device.
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(D3DXCreateTexture(m_device, 100, 30, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(target->GetLevelCount(), 1u);
    target->Release();
    // Render targets belong in the default pool; asking for a managed one is refused.
    EXPECT_EQ(m_device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &target),
              D3DERR_INVALIDCALL);
    // The arguments match those of an 8 × 8 texture that can be created, except for the width, so
    // it is the 8192 that is refused.
    EXPECT_EQ(m_device->CreateTexture(8192, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &target), D3DERR_INVALIDCALL);
}

// A new texture level or image surface reads as zero bytes, also where a released one of the
// same size had been written (its memory may come back): a small one from the heap and one of
// a megapixel and more from fresh pages.
TEST_F(D3D8Null, NewSurfacesStartZeroed)
{
    // Steps from row to row by the pitch but looks only at the rowBytes of pixels in each, because
    // bytes between the rows are not part of the image.
    auto allZero = [](const D3DLOCKED_RECT& locked, UINT rowBytes, UINT rows) {
        for (UINT y = 0; y < rows; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
            if (std::any_of(row, row + rowBytes, [](std::uint8_t b) { return b != 0; }))
                return false;
        }
        return true;
    };
    // At 4 bytes a pixel these are 1 KiB and 4 MiB.
    for (UINT size : {16u, 1024u}) {
        // The second round is the one that can meet memory the first has filled and released; a
        // single round could pass on memory that happened to be zero.
        for (int round = 0; round < 2; ++round) {
            IDirect3DTexture8* texture = nullptr;
            ASSERT_EQ(D3DXCreateTexture(m_device, size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
                      D3D_OK);
            D3DLOCKED_RECT locked;
            ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
            EXPECT_TRUE(allZero(locked, size * 4, size)) << size << " round " << round;
            // Leaves a pattern other than zero behind. The image surface below has the same size,
            // so it may be given this very memory after the release.
            for (UINT y = 0; y < size; ++y)
                std::memset(static_cast<std::uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch), 0xAB,
                            size * 4);
            ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
            texture->Release();

            // Image surfaces are created by another call, so they get the same check. Their own
            // fill value, 0xCD, differs from the texture's 0xAB, which tells the two apart in a
            // debugger.
            IDirect3DSurface8* image = nullptr;
            ASSERT_EQ(m_device->CreateImageSurface(size, size, D3DFMT_A8R8G8B8, &image), D3D_OK);
            ASSERT_EQ(image->LockRect(&locked, nullptr, 0), D3D_OK);
            EXPECT_TRUE(allZero(locked, size * 4, size)) << "image " << size << " round " << round;
            for (UINT y = 0; y < size; ++y)
                std::memset(static_cast<std::uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch), 0xCD,
                            size * 4);
            ASSERT_EQ(image->UnlockRect(), D3D_OK);
            image->Release();
        }
    }
}

TEST_F(D3D8Null, BlockTexturesAreReadBackDecoded)
{
    IDirect3DTexture8* texture = nullptr;
    // DXT1 stores 4 × 4 pixels in 8 bytes, so this size is two blocks side by side in a single row
    // of blocks.
    ASSERT_EQ(D3DXCreateTexture(m_device, 8, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 16); // two blocks of 8 bytes
    // Block 0: solid red (colour 0 everywhere); block 1: blue and green halves.
    const std::uint8_t blocks[16] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0,
                                     0x1F, 0x00, 0xE0, 0x07, 0x50, 0x50, 0x50, 0x50};
    // Each block holds two R5G6B5 colours, low byte first, then one byte of 2-bit indices per row
    // with the leftmost pixel in the lowest bits. In the second block 1F 00 is 0x001F, blue, and
    // E0 07 is 0x07E0, green. The byte 0x50 is 01 01 00 00 in binary, so pixels 0 and 1 take
    // colour 0 and pixels 2 and 3 colour 1.
    std::memcpy(locked.pBits, blocks, sizeof(blocks));
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // Left edge 2 and right edge 6 cut through blocks. A compressed level is addressed in whole
    // blocks, so rectangle edges must fall on multiples of 4.
    const RECT misaligned{2, 0, 6, 4};
    EXPECT_EQ(texture->LockRect(0, &locked, &misaligned, 0), D3DERR_INVALIDCALL);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    // One row across both blocks: entries 0 to 3 come from the first, 4 to 7 from the second.
    const std::vector<D3DCOLOR> row = ReadD3D8Pixels(level, RECT{0, 0, 8, 1});
    ASSERT_EQ(row.size(), 8u);
    EXPECT_EQ(row[0], 0xFFFF0000u);
    EXPECT_EQ(row[3], 0xFFFF0000u);
    EXPECT_EQ(row[4], 0xFF0000FFu); // index 0: colour 0 (blue)
    EXPECT_EQ(row[5], 0xFF0000FFu);
    EXPECT_EQ(row[6], 0xFF00FF00u); // index 1: colour 1 (green)
    level->Release();
    texture->Release();
}

// Takes one device from working to lost, to ready for reset, and back to working. In between, it
// goes through the reasons for which Reset may fail, removing each before trying the next.
TEST_F(D3D8Null, DeviceLossAndReset)
{
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    IDirect3DVertexBuffer8* dynamicBuffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(1024 * 24, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0x144, D3DPOOL_DEFAULT,
                                           &dynamicBuffer),
              D3D_OK);
    // The managed counterpart of the buffer above: it is held through every Reset in this test and
    // must neither block one nor lose its use.
    IDirect3DIndexBuffer8* managedIndices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(2048, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &managedIndices), D3D_OK);

    SetD3D8DeviceState(m_device, D3D8DeviceState::Lost);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, 0, nullptr), D3DERR_DEVICELOST);
    // While the device is lost, Reset cannot help: the caller has to poll TestCooperativeLevel
    // until it reports D3DERR_DEVICENOTRESET.
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_DEVICELOST);

    SetD3D8DeviceState(m_device, D3D8DeviceState::NotReset);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // A default-pool buffer alive makes Reset fail; the device stays not reset.
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // So does a reference held on the back buffer.
    dynamicBuffer->Release();
    IDirect3DSurface8* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    // The vertex buffer is gone by now, so this refusal is due to the back buffer reference alone.
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_INVALIDCALL);
    backBuffer->Release();

    // An injected failure.
    D3D8Config config = GetD3D8Config();
    config.resetResult = D3DERR_OUTOFVIDEOMEMORY;
    SetD3D8Config(config);
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_OUTOFVIDEOMEMORY);
    // A failure of the next Reset only: the retry succeeds.
    config.resetFailureCount = 1;
    SetD3D8Config(config);
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Once the count is used up, the configuration itself returns to D3D_OK. That is what lets the
    // Reset further down succeed without another SetD3D8Config.
    EXPECT_EQ(GetD3D8Config().resetResult, D3D_OK);

    // Managed resources survive; the new size takes effect; states return to defaults.
    EXPECT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
    // The true asks for a depth buffer, which the fixture's own parameters do not;
    // GetDepthStencilSurface below shows that the Reset created it.
    D3DPRESENT_PARAMETERS bigger = Parameters(128, 96, true);
    ASSERT_EQ(m_device->Reset(&bigger), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    DWORD lighting = 0;
    m_device->GetRenderState(D3DRS_LIGHTING, &lighting);
    // Lighting was turned off just before the Reset, so reading 1 shows that the default came
    // back.
    EXPECT_EQ(lighting, 1u);
    D3DVIEWPORT8 viewport;
    m_device->GetViewport(&viewport);
    // The viewport is set to the whole of the new back buffer, not kept at its old size.
    EXPECT_EQ(viewport.Width, 128u);
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(m_device->GetDepthStencilSurface(&depth), D3D_OK);
    depth->Release();
    BYTE* data = nullptr;
    // Offset and size of 0 lock the whole buffer.
    EXPECT_EQ(managedIndices->Lock(0, 0, &data, 0), D3D_OK);
    EXPECT_EQ(managedIndices->Unlock(), D3D_OK);
    managedIndices->Release();
}

TEST_F(D3D8Null, DrawsAreValidatedAndLogged)
{
    // Eight vertices make two groups of four, so a base index of 4 selects the second group and 5
    // already runs past the end.
    std::vector<SScreenVertex> vertices(8, SScreenVertex{0, 0, 0, 1, 0xFFFFFFFFu, 0, 0});
    IDirect3DVertexBuffer8* buffer = Buffer(vertices, kScreenFvf, D3DPOOL_DEFAULT);
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices), D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    const std::uint16_t quad[6] = {0, 2, 3, 0, 1, 2};
    std::memcpy(data, quad, sizeof(quad));
    ASSERT_EQ(indices->Unlock(), D3D_OK);

    ASSERT_EQ(m_device->SetVertexShader(kScreenFvf), D3D_OK);
    // The value is neither a valid vertex format nor the handle of a created shader. The refused
    // call leaves kScreenFvf set, as the draws below rely on it.
    EXPECT_EQ(m_device->SetVertexShader(0x1234567), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->SetStreamSource(0, buffer, sizeof(SScreenVertex)), D3D_OK);
    ASSERT_EQ(m_device->SetIndices(indices, 4), D3D_OK);
    // Outside a scene nothing draws.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    // Emptied here so that the entries found below come from the draws and locks that follow, not
    // from the setup.
    ClearD3D8CallLog(m_device);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // The first 4 is D3DPT_TRIANGLELIST; then come the lowest index, the vertex count, the first
    // index and the triangle count. The base is the one given to SetIndices.
    EXPECT_TRUE(LogContains(m_device, "DrawIndexedPrimitive(4, 0, 4, 0, 2, base 4)"));
    // Index 3 + base 5 = 8 lies past the eight vertices.
    ASSERT_EQ(m_device->SetIndices(indices, 5), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    // More indices than the buffer holds.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2), D3DERR_INVALIDCALL);
    // Vertices past the end of the stream; a locked stream.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 3), D3DERR_INVALIDCALL);
    // A strip of n triangles needs n + 2 vertices. Starting at 4, two triangles use 4 to 7 and
    // just fit, while the three asked for above would need vertex 8.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    // Locked memory may be changing, so the draw is refused until Unlock, although its vertices
    // are within range.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    ASSERT_EQ(buffer->Lock(0, 24, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    const std::vector<std::string> log = GetD3D8CallLog(m_device);
    // 0x2000 is D3DLOCK_DISCARD and 0x1000, counted next, D3DLOCK_NOOVERWRITE. The closing bracket
    // in the search text makes the flags match as a whole, and each lock must be logged exactly
    // once.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("flags 0x2000)") != std::string::npos; }),
              1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("flags 0x1000)") != std::string::npos; }),
              1);
    // The offset equals the size of the buffer, so even a single byte is past its end.
    EXPECT_EQ(buffer->Lock(8 * sizeof(SScreenVertex), 1, &data, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);

    // Releasing a bound buffer unbinds it: the next draw has no stream.
    buffer->Release();
    indices->Release();
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
}

TEST(D3D8NullCallLog, KeptUnlessTurnedOff)
{
    for (bool keep : {true, false})
    {
        D3D8Config config;
        config.backend = D3D8Backend::Null;
        // The keeping round leaves the field alone, so it also checks that recording is on by
        // default.
        if (!keep)
            config.recordCalls = false;
        SetD3D8Config(config);
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS p = CDeviceFixture::Parameters(16, 16, false);
        IDirect3DDevice8* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), D3D_OK);
        // The Clear above guarantees that there is something to record, so an empty log can only
        // come from the setting.
        EXPECT_EQ(GetD3D8CallLog(device).empty(), !keep);
        EXPECT_EQ(device->Release(), 0u);
        EXPECT_EQ(d3d->Release(), 0u);
    }
    ResetD3D8Config();
}

TEST_F(D3D8Null, ClearFollowsViewportAndRectangles)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), D3D_OK);
    EXPECT_EQ(BackBufferPixel(0, 0), 0xFF102030u);
    EXPECT_EQ(BackBufferPixel(63, 47), 0xFF102030u);
    // Covers columns and rows 10 to 29.
    const D3DVIEWPORT8 viewport{10, 10, 20, 20, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    // Right and bottom edges are exclusive, so this covers 0 to 14. Together with the viewport,
    // only pixels 10 to 14 in each direction may change.
    const D3DRECT rect{0, 0, 15, 15};
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0), D3D_OK);
    EXPECT_EQ(BackBufferPixel(9, 9), 0xFF102030u);   // outside the viewport
    EXPECT_EQ(BackBufferPixel(10, 10), 0xFFFFFFFFu); // inside both
    EXPECT_EQ(BackBufferPixel(15, 15), 0xFF102030u); // outside the rectangle
    EXPECT_EQ(BackBufferPixel(14, 14), 0xFFFFFFFFu); // its last row and column
    EXPECT_EQ(BackBufferPixel(15, 14), 0xFF102030u);
    EXPECT_EQ(BackBufferPixel(14, 15), 0xFF102030u);
    EXPECT_EQ(BackBufferPixel(14, 9), 0xFF102030u);
    // No depth buffer to clear.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // 40 + 40 = 80 columns reach past the right edge of the back buffer, whose pixel 63 is read
    // above as its last.
    const D3DVIEWPORT8 tooBig{40, 0, 40, 10, 0.0f, 1.0f};
    EXPECT_EQ(m_device->SetViewport(&tooBig), D3DERR_INVALIDCALL);
}

// Follows what a program does to keep a rendered image over a Reset: copy it to an image surface,
// release everything in the default pool, reset, create the target again and copy the image back.
TEST_F(D3D8Null, RenderTargetSaveAndRestoreThroughImageSurfaces)
{
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(D3DXCreateTexture(m_device, 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    IDirect3DSurface8* backBuffer = nullptr;
    IDirect3DSurface8* depth = nullptr;
    // The call adds a reference to the back buffer. It is kept to make the back buffer the target
    // again later, and has to be released before the Reset.
    ASSERT_EQ(m_device->GetRenderTarget(&backBuffer), D3D_OK);
    EXPECT_EQ(m_device->GetDepthStencilSurface(&depth), D3DERR_NOTFOUND);
    ASSERT_EQ(m_device->SetRenderTarget(surface, nullptr), D3D_OK);
    D3DVIEWPORT8 viewport;
    m_device->GetViewport(&viewport);
    // Setting a target resizes the viewport to it. Without this the Clear below would still be
    // limited by the viewport of the back buffer.
    EXPECT_EQ(viewport.Width, 16u);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF0000u, 1.0f, 0), D3D_OK);

    // Save: render target to an image surface.
    IDirect3DSurface8* saved = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(16, 16, D3DFMT_A8R8G8B8, &saved), D3D_OK);
    const RECT all{0, 0, 16, 16};
    const POINT origin{0, 0};
    ASSERT_EQ(m_device->CopyRects(surface, &all, 1, saved, &origin), D3D_OK);
    EXPECT_EQ(ReadD3D8Pixels(saved, RECT{5, 5, 6, 6}), std::vector<D3DCOLOR>{0x80FF0000u});

    // The target goes with a reset; a new one gets the saved image back.
    ASSERT_EQ(m_device->SetRenderTarget(backBuffer, nullptr), D3D_OK);
    // The level and its texture share a count, but each holds a reference of its own, so both must
    // be released before the target is really gone.
    surface->Release();
    target->Release();
    backBuffer->Release();
    SetD3D8DeviceState(m_device, D3D8DeviceState::NotReset);
    // The image surface is still held here and does not stand in the way: unlike the target, it
    // need not be released for a Reset.
    ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);
    ASSERT_EQ(D3DXCreateTexture(m_device, 16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    // The new target starts empty. This shows that the colour read after the next copy comes from
    // the saved image and is not left over.
    EXPECT_EQ(ReadD3D8Pixels(surface, RECT{5, 5, 6, 6}), std::vector<D3DCOLOR>{0u});
    ASSERT_EQ(m_device->CopyRects(saved, &all, 1, surface, &origin), D3D_OK);
    // The last pixel is read this time, which shows that the copy covers the full 16 × 16.
    EXPECT_EQ(ReadD3D8Pixels(surface, RECT{15, 15, 16, 16}), std::vector<D3DCOLOR>{0x80FF0000u});

    // Copies between formats, outside the surfaces, or of depth buffers are refused.
    IDirect3DSurface8* other = nullptr;
    ASSERT_EQ(m_device->CreateImageSurface(16, 16, D3DFMT_R5G6B5, &other), D3D_OK);
    // No rectangles means the whole surface. Both are 16 × 16, so the format is the only reason to
    // refuse: CopyRects does not convert.
    EXPECT_EQ(m_device->CopyRects(saved, nullptr, 0, other, nullptr), D3DERR_INVALIDCALL);
    const POINT late{8, 8};
    // A 16 × 16 rectangle placed at (8, 8) would end at 24; it is refused and not clipped.
    EXPECT_EQ(m_device->CopyRects(saved, &all, 1, surface, &late), D3DERR_INVALIDCALL);
    other->Release();
    saved->Release();
    surface->Release();
    target->Release();
}

TEST_F(D3D8Null, TextureMemoryIsSpentByTextures)
{
    const UINT before = m_device->GetAvailableTextureMem();
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    // The exact byte count, 262144, with no rounding or overhead. The difference is unsigned, so
    // memory that grew would show up as a huge number.
    EXPECT_EQ(before - m_device->GetAvailableTextureMem(), 256u * 256u * 4u);
    texture->Release();
    // The memory is given back as soon as the last reference goes.
    EXPECT_EQ(m_device->GetAvailableTextureMem(), before);
}

} // namespace
} // namespace D3D8Tests

namespace D3D8Tests {
namespace {

// Leaves every message to the default handling; the test needs a window for its size only.
LResult NullWindowProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(D3D8NullWindow, WindowedSizeComesFromTheClientArea)
{
    D3D8Config config;
    config.backend = D3D8Backend::Null;
    config.displayMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_X8R8G8B8};
    SetD3D8Config(config);
    // Must come before the class is registered and the window created. The windowless mode needs
    // no display.
    ASSERT_TRUE(InitWindowSystem(WindowSystemMode::Windowless));
    WindowClass windowClass;
    windowClass.procedure = &NullWindowProcedure;
    windowClass.className = u"Null Test Class";
    ASSERT_NE(RegisterClassW(windowClass), 0);
    // A popup without borders, so its client area is the full 320 × 200.
    const WindowHandle window = CreateWindowExW(0, u"Null Test Class", u"test", WS_POPUP, 0, 0, 320, 200);
    ASSERT_NE(window, 0u);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    // Size 0 is accepted here because there is a window to take it from; without one the same
    // request is refused.
    D3DPRESENT_PARAMETERS p = CDeviceFixture::Parameters(0, 0, false);
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
    // Creation fills in the size and format it settled on, and the Reset below uses this same
    // record.
    EXPECT_EQ(p.BackBufferWidth, 320u);
    EXPECT_EQ(p.BackBufferHeight, 200u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    // The desktop changes format while the device is lost: the reset must follow it.
    config.displayMode = D3DDISPLAYMODE{1024, 768, 60, D3DFMT_R5G6B5};
    SetD3D8Config(config);
    SetD3D8DeviceState(device, D3D8DeviceState::NotReset);
    // The record still holds the X8R8G8B8 written by CreateDevice, and a windowed back buffer must
    // match the desktop, which is now R5G6B5.
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
    p.BackBufferFormat = D3DFMT_R5G6B5;
    EXPECT_EQ(device->Reset(&p), D3D_OK);
    // Taken down in reverse order of creation: the device before its window, and the window before
    // the window system.
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(d3d->Release(), 0u);
    DestroyWindow(window);
    ShutdownWindowSystem();
    ResetD3D8Config();
}

} // namespace
} // namespace D3D8Tests
