// Device objects of the software driver: buffers in memory, textures in the frame buffer's
// byte order, partial updates, release and restore, and the refused shaders.
#include "tests/engine/graphics/software/SoftwareDriverFixture.h"

using namespace SoftwareDriverTest;

namespace {

// Tests in this suite begin with a 64 x 48 windowed driver. If creating it fails, the fatal
// assertion in SetUp keeps the test body from running, so the tests use m_driver without checking
// it.
class SoftwareObjects : public SoftwareDriverFixture
{
protected:
    void SetUp() override
    {
        SoftwareDriverFixture::SetUp();
        ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    }

    // Gives the texture's own pixels, not a copy, row by row: texel (x, y) is at y * width + x.
    // The cast result is used unchecked, so the texture must exist and belong to this driver. The
    // result is null while the texels are released, so fetch it again after a release or restore.
    static const uint32_t* Texels(const ref_ptr<CHardwareTexture>& texture)
    {
        return DynamicCast<CHardwareTexture_SFTW>(texture.Get())->GetPixelBitmap()->GetPixels();
    }
};

} // namespace

TEST_F(SoftwareObjects, BuffersLiveInMemory)
{
    ref_ptr<CVertexBuffer> vertices;
    m_driver->CreateVertexBuffer(vertices, 16, 24, kVertexFormat2D, true);
    ASSERT_TRUE(vertices);
    EXPECT_EQ(vertices->GetData(), nullptr) << "before the first lock";
    // The whole buffer: 16 vertices of 24 bytes, 384 in all.
    vertices->Lock(0, 16 * 24, true);
    uint8_t* start = static_cast<uint8_t*>(vertices->GetData());
    ASSERT_NE(start, nullptr);
    vertices->Unlock();
    EXPECT_EQ(vertices->GetData(), nullptr) << "after an unlock";
    vertices->Lock(96, 48, false);
    // Byte 96 is the start of vertex 4. Comparing with the address from the first lock shows that
    // the storage stays put between locks and that the offset counts bytes.
    EXPECT_EQ(vertices->GetData(), start + 96);
    EXPECT_TRUE(vertices->IsLocked());
    vertices->Unlock();
    // The start, 376, is inside the buffer, but 376 + 24 = 400 passes its 384 bytes, so the end of
    // the range has to be checked too.
    EXPECT_THROW(vertices->Lock(16 * 24 - 8, 24, true), CException) << "past the end";

    ref_ptr<CIndexBuffer> indices;
    m_driver->CreateIndexBuffer(indices, INDEX_32, 10, false);
    EXPECT_EQ(indices->GetBytesPerIndex(), 4);
    // Unlike the vertex buffer above, this one gives its data before any lock.
    EXPECT_NE(indices->GetData(), nullptr);
    EXPECT_TRUE(indices->Lock());
    EXPECT_TRUE(indices->IsLocked());
    indices->Unlock();
    EXPECT_FALSE(indices->IsLocked());

    EXPECT_THROW(m_driver->CreateVertexBuffer(vertices, -1, 24, kVertexFormat2D, true), std::bad_alloc);
    // Two bytes for each of 0x7FFFFFFF indices make 0xFFFFFFFE bytes, which would be -2 in a
    // signed 32-bit size.
    EXPECT_THROW(m_driver->CreateIndexBuffer(indices, INDEX_16, 0x7FFFFFFF, false), std::bad_alloc);
}

TEST_F(SoftwareObjects, TexturesTakeTheFrameBuffersByteOrder)
{
    // 0xAABBGGRR in the engine's colours: red 0x11, green 0x22, blue 0x33.
    ref_ptr<CBitmap> bitmap = MakeBitmap(3, 2, 0xFF332211u);
    ref_ptr<CHardwareTexture> texture = MakeTexture(bitmap);
    ASSERT_TRUE(texture);
    EXPECT_EQ(Texels(texture)[0], 0xFF112233u) << "bytes blue, green, red, alpha like the frame buffer's";
    EXPECT_TRUE(DynamicCast<CHardwareTexture_SFTW>(texture.Get())->GetFrameByteOrder());
    EXPECT_EQ(bitmap->GetPixels()[0], 0xFF332211u) << "the source is not changed";
    // Switching the device's order changes every live texture back.
    m_driver->SetFrameByteOrder(false);
    // Texel 5 is the last of the 3 x 2 image, so a conversion that stopped early would show here.
    EXPECT_EQ(Texels(texture)[5], 0xFF332211u);
    EXPECT_TRUE(m_driver->IsColorRGBA());
    m_driver->SetFrameByteOrder(true);
    EXPECT_EQ(Texels(texture)[5], 0xFF112233u);
}

TEST_F(SoftwareObjects, ReleasePixelsFreesTheSourceAfterTheUpload)
{
    ref_ptr<CBitmap> bitmap = MakeBitmap(4, 4, 0xFF0000FFu);
    ref_ptr<CHardwareTexture> texture = MakeTexture(bitmap, true);
    ASSERT_TRUE(texture);
    EXPECT_EQ(bitmap->GetPixels(), nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 4) << "the bitmap still describes the image";
    // Nothing could convert it again: release and restore keep the texels.
    texture->ReleaseDeviceResources();
    texture->RestoreDeviceResources();
    ASSERT_NE(Texels(texture), nullptr);
    // Red and blue are swapped once only: 0xFF0000FF became 0xFFFF0000 at the upload, and a second
    // swap on restore would turn it back.
    EXPECT_EQ(Texels(texture)[15], 0xFFFF0000u);

    // With the source kept, release frees the texels and restore converts again.
    ref_ptr<CBitmap> kept = MakeBitmap(4, 4, 0xFF00FF00u);
    ref_ptr<CHardwareTexture> keptTexture = MakeTexture(kept);
    keptTexture->ReleaseDeviceResources();
    EXPECT_EQ(Texels(keptTexture), nullptr);
    // Edited while the texels are gone, so the new value can reach the texture only through the
    // restore.
    kept->GetPixels()[0] = 0xFF0000FFu;
    keptTexture->RestoreDeviceResources();
    EXPECT_EQ(Texels(keptTexture)[0], 0xFFFF0000u) << "converted from the source as it is now";
}

TEST_F(SoftwareObjects, UpdateRectConvertsTheRectangleInPlace)
{
    ref_ptr<CBitmap> bitmap = MakeBitmap(32, 32, 0xFF000000u);
    ref_ptr<CHardwareTexture> texture = MakeTexture(bitmap);
    std::fill_n(bitmap->GetPixels(), 32 * 32, 0xFF0000FFu); // red everywhere in the source
    // Right and bottom are exclusive: columns and rows 10 to 19 change, and texel (20, 20) keeps
    // its black.
    texture->UpdateRect(10, 10, 20, 20);
    const uint32_t* texels = Texels(texture);
    EXPECT_EQ(texels[10 * 32 + 10], 0xFFFF0000u) << "the rectangle's first texel, in the frame's order";
    EXPECT_EQ(texels[19 * 32 + 19], 0xFFFF0000u) << "its last texel";
    EXPECT_EQ(texels[0], 0xFF000000u) << "the top-left corner is outside the rectangle";
    EXPECT_EQ(texels[20 * 32 + 20], 0xFF000000u);
    EXPECT_EQ(texels[10 * 32 + 9], 0xFF000000u);
    // A rectangle reaching past the bitmap is cut to it.
    texture->UpdateRect(30, 30, 100, 100);
    // Texel (31, 31) lay outside the first update, so its red comes from the cut rectangle.
    EXPECT_EQ(Texels(texture)[31 * 32 + 31], 0xFFFF0000u);
}

TEST_F(SoftwareObjects, ABitmapWithoutPixelsMakesNoTexture)
{
    ref_ptr<CBitmap> empty = new CBitmap;
    ref_ptr<CHardwareTexture> texture = MakeTexture(empty);
    EXPECT_FALSE(texture);
    // Counted before the null bitmap is tried, so the single entry belongs to the empty bitmap.
    EXPECT_EQ(m_log->Count("CGraphics_SFTW::CreateHardwareTexture() : FAILED"), 1u);
    EXPECT_FALSE(MakeTexture(nullptr));
}

TEST_F(SoftwareObjects, ShadersAreRefusedAndLeaveTheList)
{
    // Compared with the count at the end, so the test does not depend on how many objects the
    // driver already holds.
    const size_t before = m_driver->GetDeviceObjects().GetCount();
    ref_ptr<CPixelShader> pixel;
    ref_ptr<CVertexShader> vertex;
    // Caught by hand because the message is checked as well as the type; a call that returns
    // normally is reported by ADD_FAILURE.
    try
    {
        m_driver->CreatePixelShader(pixel, "");
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_STREQ(e.what(), "Engine::Graphics::CPixelShader_SFTW : FAILED : NOT IMPLEMENTED");
    }
    try
    {
        m_driver->CreateVertexShader(vertex, "");
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& e)
    {
        EXPECT_STREQ(e.what(), "Engine::Graphics::CVertexShader_SFTW : FAILED : NOT IMPLEMENTED");
    }
    EXPECT_FALSE(pixel);
    EXPECT_FALSE(vertex);
    EXPECT_EQ(m_driver->GetDeviceObjects().GetCount(), before);
}
