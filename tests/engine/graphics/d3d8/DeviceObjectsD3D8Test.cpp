// Device objects of the Direct3D 8 driver: texture upload and update, buffers, render targets.
#include "tests/engine/graphics/d3d8/D3D8DriverFixture.h"

using namespace D3D8DriverTest;
using namespace Platform;

using DeviceObjectsD3D8 = D3D8DriverFixture;

namespace {

// Reads one texel of level 0 as 0xAARRGGBB.
D3DCOLOR Texel(IDirect3DTexture8* texture, int32_t x, int32_t y)
{
    // GetSurfaceLevel hands out a counted reference, so the Release below has to run before the
    // function returns, or the texture's surface would stay alive.
    IDirect3DSurface8* surface = nullptr;
    // A failure comes back as 0, the same as a black texel with zero alpha. The tests here compare
    // with non-zero colours, so a failed read shows up as a mismatch.
    if (FAILED(texture->GetSurfaceLevel(0, &surface)))
        return 0;
    // Right and bottom of the rectangle are exclusive, so x + 1 and y + 1 select exactly one
    // texel.
    std::vector<D3DCOLOR> pixels = ReadD3D8Pixels(surface, RECT{x, y, x + 1, y + 1});
    surface->Release();
    return pixels.empty() ? 0 : pixels[0];
}

} // namespace

// The longer side decides the size: 300 x 100 is rounded up to 512 and used for both sides. A
// bitmap of 2000 would round up to 2048, but the device's limit of 1024 wins.
TEST_F(DeviceObjectsD3D8, TexturesAreSquarePowersOfTwoClampedToTheMaximum)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CHardwareTexture> wide = MakeTexture(MakeBitmap(300, 100, 0xFF0000FFu));
    auto* d3dWide = static_cast<CHardwareTexture_D3D8*>(wide.Get());
    ASSERT_NE(d3dWide->GetD3DTexture(), nullptr);
    EXPECT_EQ(d3dWide->GetSize(), 512);
    EXPECT_EQ(m_log->Count("Resizing bitmap from (300, 100) to (512, 512)"), 1u);
    D3DSURFACE_DESC desc;
    ASSERT_TRUE(SUCCEEDED(d3dWide->GetD3DTexture()->GetLevelDesc(0, &desc)));
    EXPECT_EQ(desc.Width, 512u);
    // Managed textures are kept by the runtime and survive a device reset without being uploaded
    // again by the driver.
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    // Red in the bitmap (red in the low byte) arrives as red.
    EXPECT_EQ(Texel(d3dWide->GetD3DTexture(), 100, 100) & 0x00FFFFFFu, 0x00FF0000u);

    // 256 is already a power of two and both sides are equal, so the size is taken as it is and no
    // resizing line may be logged.
    ref_ptr<CHardwareTexture> square = MakeTexture(MakeBitmap(256, 256, 0xFFFFFFFFu));
    EXPECT_EQ(static_cast<CHardwareTexture_D3D8*>(square.Get())->GetSize(), 256);
    EXPECT_EQ(m_log->Count("Resizing bitmap from (256, 256)"), 0u) << "no resampling";
    DestroyDriver();

    // The lowered limits are put in place while no driver exists, so the driver created next
    // starts out with them.
    D3D8Config config = GetD3D8Config();
    D3DCAPS8 caps = GetDefaultD3D8Caps();
    caps.MaxTextureWidth = caps.MaxTextureHeight = 1024;
    config.caps = caps;
    SetD3D8Config(config);
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CHardwareTexture> large = MakeTexture(MakeBitmap(2000, 2000, 0xFF00FF00u));
    EXPECT_EQ(static_cast<CHardwareTexture_D3D8*>(large.Get())->GetSize(), 1024);
    EXPECT_EQ(m_log->Count("Resizing bitmap from (2000, 2000) to (1024, 1024)"), 1u);
}

TEST_F(DeviceObjectsD3D8, EmptyBitmapIsRefused)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CBitmap> empty = new CBitmap;
    // A call that returns normally reaches ADD_FAILURE, so a missing exception is reported. The
    // text must match in full, including the size (0, 0) of the empty bitmap.
    try
    {
        MakeTexture(empty);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_STREQ(e.what(), "Graphics::CHardwareTexture_D3D8::CreateInternal(...) : Bitmap is not loaded (0, 0)");
    }
}

// UpdateRect takes no bitmap: it reads again from the one the texture was made from, which is why
// painting that bitmap afterwards is enough. Source and destination positions are the same.
TEST_F(DeviceObjectsD3D8, UpdateRectCopiesItsOwnPlaceClippedToTheTexture)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CBitmap> bitmap = MakeBitmap(64, 64, 0xFF0000FFu); // red
    ref_ptr<CHardwareTexture> texture = MakeTexture(bitmap);
    auto* d3d = static_cast<CHardwareTexture_D3D8*>(texture.Get());
    // Paint the whole bitmap blue, then update only (10, 20)-(30, 40).
    std::fill(bitmap->GetPixels(), bitmap->GetPixels() + 64 * 64, 0xFFFF0000u);
    texture->UpdateRect(10, 20, 30, 40);
    EXPECT_EQ(Texel(d3d->GetD3DTexture(), 15, 25) & 0xFFFFFFu, 0x0000FFu) << "inside: updated (blue)";
    // A 20 x 20 block copied to the origin by mistake would cover (5, 5), so this texel tells a
    // copy to the right place from one that ignores the offset.
    EXPECT_EQ(Texel(d3d->GetD3DTexture(), 5, 5) & 0xFFFFFFu, 0xFF0000u) << "the corner is not overwritten";
    EXPECT_EQ(Texel(d3d->GetD3DTexture(), 35, 25) & 0xFFFFFFu, 0xFF0000u) << "right of the rectangle untouched";
    // A rectangle reaching past the texture is clipped, not written out of bounds.
    texture->UpdateRect(50, 50, 5000, 5000);
    // The rectangle is cut to (50, 50)-(64, 64), which makes (63, 63) the last texel written.
    EXPECT_EQ(Texel(d3d->GetD3DTexture(), 63, 63) & 0xFFFFFFu, 0x0000FFu);
    // Both corners clip to (0, 0), leaving no area. The test only asks that the call returns
    // without an exception.
    texture->UpdateRect(-10, -10, 0, 0); // empty after clipping
}

TEST_F(DeviceObjectsD3D8, BuffersAndLockFlags)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CVertexBuffer> vertices;
    m_driver->CreateVertexBuffer(vertices, 16, 24, kVertexFormat2D, true);
    ASSERT_TRUE(vertices);
    // 384 is 16 vertices of 24 bytes. Usage 0x208 combines dynamic (0x200) with write-only (0x8),
    // and 0x142 is position, diffuse colour and one texture coordinate set.
    EXPECT_EQ(CountCalls("CreateVertexBuffer(384, usage 0x208, fvf 0x142"), 1u) << Calls().back();
    ClearCalls();
    // The last argument asks to discard the old contents, which must come out as flag 0x2000. The
    // second lock passes false and appends behind the first 96 bytes, so it promises not to
    // overwrite (0x1000).
    vertices->Lock(0, 96, true);
    ASSERT_NE(vertices->GetData(), nullptr);
    vertices->Unlock();
    EXPECT_EQ(vertices->GetData(), nullptr);
    vertices->Lock(96, 96, false);
    vertices->Unlock();
    std::vector<std::string> locks;
    // rfind with position 0 matches only at the start of the string, so this keeps the calls that
    // lock a buffer, in the order they were made.
    for (const std::string& call : Calls())
        if (call.rfind("Lock(buffer", 0) == 0)
            locks.push_back(call);
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_NE(locks[0].find("flags 0x2000"), std::string::npos) << locks[0];
    EXPECT_NE(locks[1].find("flags 0x1000"), std::string::npos) << locks[1];

    ref_ptr<CIndexBuffer> indices;
    m_driver->CreateIndexBuffer(indices, INDEX_32, 12, false);
    ASSERT_TRUE(indices);
    EXPECT_EQ(indices->GetBytesPerIndex(), 4);
    ASSERT_TRUE(indices->Lock());
    EXPECT_NE(indices->GetData(), nullptr);
    indices->Unlock();
}

TEST_F(DeviceObjectsD3D8, RenderTargetSizeScaleAndSavedImage)
{
    ASSERT_TRUE(CreateDriver(WindowedMode()));
    ref_ptr<CTextureFormat> format = m_driver->GetTextureFormat(
        m_driver->ChooseTextureFormat(DefaultPixelFormat, 32, 8));
    ref_ptr<CRenderTarget> target;
    m_driver->CreateRenderTarget(target, 640, 480, format.Get());
    ASSERT_TRUE(target);
    // The size asked for is 640 x 480, but the texture behind it is square: 640 rounds up to 1024
    // and both sides get it.
    EXPECT_EQ(target->GetTextureWidth(), 1024);
    EXPECT_EQ(target->GetTextureHeight(), 1024);
    float scale[4];
    target->GetTexCoordScale(scale);
    EXPECT_EQ(scale[0], 0.0f);
    EXPECT_EQ(scale[1], 0.0f);
    // The used part of the texture is 640 / 1024 = 0.625 wide and 480 / 1024 = 0.46875 high; the
    // first two values are its offset, here zero.
    EXPECT_FLOAT_EQ(scale[2], 0.625f);
    EXPECT_FLOAT_EQ(scale[3], 0.46875f);

    // Draw into the target (a clear), save it, lose it across a reset and get it back.
    m_driver->SetRenderTarget(target);
    m_driver->m_clearColor = SColor4{0.0f, 1.0f, 0.0f, 1.0f};
    m_driver->gClear(CLEAR_COLOR);
    auto* d3dTarget = static_cast<CRenderTarget_D3D8*>(target.Get());
    // The image has to be saved while the target still holds the green clear, because the mode
    // change below throws the surface away.
    ASSERT_TRUE(target->SaveImage());
    EXPECT_TRUE(d3dTarget->HasSavedImage());
    ref_ptr<CRenderTarget> screen;
    m_driver->GetDefaultRenderTarget(screen);
    m_driver->SetRenderTarget(screen);
    ASSERT_TRUE(m_driver->ChangeVideoMode(WindowedMode(800, 600)));
    ASSERT_NE(d3dTarget->GetD3DTexture(), nullptr) << "recreated by the restore";
    // The surface is asked for again after the mode change, as a pointer taken earlier would
    // belong to the old texture.
    std::vector<D3DCOLOR> pixels = ReadD3D8Pixels(d3dTarget->GetSurface(), RECT{10, 10, 11, 11});
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0x00FF00u) << "content copied back from the saved image";
}
