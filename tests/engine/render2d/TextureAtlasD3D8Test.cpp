// Pictures made through the texture manager with their copies on the atlas's shared pages,
// drawn through the draw queue on the Direct3D 8 driver in a real window (the layer's OpenGL
// backend) and read back: the same pixels as from the pictures' own textures, fewer calls.
// Needs a display (the test run provides one under Xvfb).
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/TextureAtlas.h"
#include "engine/graphics/TextureManager.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/QuadBuilder.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tests/support/Frame2D.h"

using namespace D3D8DriverTest;
using namespace Platform;

namespace {

constexpr int32_t kScreenWidth = 128;
constexpr int32_t kScreenHeight = 96;

// A size x size picture in which every texel differs from its neighbours: red grows along x,
// green along y, blue is the picture's own; opaque.
ref_ptr<CBitmap> Pattern(int32_t size, uint32_t blue)
{
    ref_ptr<CBitmap> bitmap = new CBitmap;
    bitmap->Create(size, size);
    const int32_t step = 256 / size;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
            bitmap->GetPixels()[y * size + x] =
                0xFF000000u | (blue << 16) | (uint32_t(y * step) << 8) | uint32_t(x * step);
    return bitmap;
}

// The 0xRRGGBB of a Pattern texel.
uint32_t PatternRgb(int32_t size, uint32_t blue, int32_t x, int32_t y)
{
    const int32_t step = 256 / size;
    return (uint32_t(x * step) << 16) | (uint32_t(y * step) << 8) | blue;
}

class TextureAtlasD3D8 : public D3D8DriverOpenGLFixture
{
protected:
    void TearDown() override
    {
        for (CAnimSpriteInstance* image : m_images)
            image->Release();
        for (auto& image : m_owned)
            image.reset();
        m_images.clear();
        if (m_driver)
        {
            for (ref_ptr<CTextureHandle>& handle : m_handles)
                m_driver->GetTextureManager()->ReleaseHandle(handle.Get());
            m_handles.clear();
            TearDownDrawQueue(m_driver.get());
        }
        D3D8DriverFixture::TearDown();
    }

    // The driver with its draw queue, the atlas on or off for the textures made next.
    bool Start(bool atlas)
    {
        if (!CreateDriver(WindowedMode(kScreenWidth, kScreenHeight)))
            return false;
        SetUpDrawQueue(m_driver.get());
        m_driver->GetTextureManager()->EnableAtlas(atlas);
        return true;
    }

    CTextureManager& Manager() { return *m_driver->GetTextureManager(); }

    // A texture of the manager (the bitmap's pixels freed once uploaded, as sprite files make
    // theirs) and an image that draws it.
    CAnimSpriteInstance& Picture(const ref_ptr<CBitmap>& bitmap, ref_ptr<CTextureHandle>* handleOut = nullptr)
    {
        ref_ptr<CTextureHandle> handle;
        Manager().Create(handle, bitmap, false, nullptr, true);
        m_handles.push_back(handle);
        m_owned.push_back(std::make_unique<CAnimSpriteInstance>(m_driver.get()));
        CAnimSpriteInstance& image = *m_owned.back();
        image.GetPrototype().texture = handle;
        m_images.push_back(&image);
        if (handleOut)
            *handleOut = handle;
        return image;
    }

    void BeginFrame() { TestSupport::BeginFrame2D(*m_driver, float(kScreenWidth), float(kScreenHeight)); }

    std::vector<uint32_t> EndFrame()
    {
        std::vector<uint32_t> pixels = BackBufferPixels(0, 0, kScreenWidth, kScreenHeight);
        m_driver->gEndScene();
        m_driver->gFlipBuffers();
        return pixels;
    }

    // The graphics library's draw calls so far.
    uint64_t LibraryCalls() { return GetD3D8BackendStatistics(m_driver->GetD3DDevice()).batches; }

    std::vector<ref_ptr<CTextureHandle>> m_handles;
    std::vector<std::unique_ptr<CAnimSpriteInstance>> m_owned;
    std::vector<CAnimSpriteInstance*> m_images;
};

// A frame's back buffer and the graphics library's calls that drew it.
struct SFrame
{
    std::vector<uint32_t> pixels;
    uint64_t calls = 0;
};

} // namespace

// Every way the queue maps a texture image's coordinates, each touching the picture's edges, of
// two 16 x 16 pictures that lie on a page among pictures of other colours (a texel read across a
// block's edge would show), against the same draws of the same pictures without the atlas.
TEST_F(TextureAtlasD3D8, QueuedPicturesDrawTheSamePixelsFromThePageAsFromTheirOwnTextures)
{
    ASSERT_TRUE(Start(false));
    // The two pictures with their own textures only, and again with copies on the page.
    CAnimSpriteInstance& ownA = Picture(Pattern(16, 0x40));
    CAnimSpriteInstance& ownB = Picture(Pattern(16, 0x80));
    EXPECT_EQ(ownA.GetPrototype().texture->GetAtlasPlace(), nullptr) << "made with the atlas off";
    Manager().EnableAtlas(true);
    for (uint32_t blue = 0x20; blue < 0x28; ++blue)
        Picture(Pattern(16, blue));
    CAnimSpriteInstance& sharedA = Picture(Pattern(16, 0x40));
    CAnimSpriteInstance& sharedB = Picture(Pattern(16, 0x80));
    for (uint32_t blue = 0x30; blue < 0x38; ++blue)
        Picture(Pattern(16, blue));
    ASSERT_NE(sharedA.GetPrototype().texture->GetAtlasPlace(), nullptr);
    ASSERT_NE(sharedB.GetPrototype().texture->GetAtlasPlace(), nullptr);
    const CAtlasPlace& placeA = *sharedA.GetPrototype().texture->GetAtlasPlace();
    EXPECT_TRUE(placeA.GetX() != 0 || placeA.GetY() != 0) << "a block inside the page";

    auto drawFrame = [&](CAnimSpriteInstance& a, CAnimSpriteInstance& b, bool sort) {
        SFrame frame;
        BeginFrame();
        const uint64_t before = LibraryCalls();
        {
            CDrawQueue queue(m_driver.get());
            queue.EnableSort(sort);
            struct SCase
            {
                CAnimSpriteInstance* image;
                int what;
                int32_t x, y;
                uint32_t flags;
            };
            const SCase cases[] = {
                {&a, 0, 0, 0, 0},                       // 1:1
                {&b, 0, 16, 0, DRAW_FLIP_X},            // mirrored
                {&a, 0, 32, 0, DRAW_FLIP_X | DRAW_FLIP_Y},
                {&b, 1, 48, 0, 0},                      // scaled by 2
                {&a, 2, 80, 0, 0},                      // scaled by 0.75
                {&b, 3, 0, 40, 0},                      // the right and bottom edge part
                {&a, 4, 16, 40, 0},                     // scaled by 3, off the pixel grid
                {&b, 5, 64, 40, 0},                     // past the right edge: repeats
                // Overlapping in turn: the queue cannot group them by picture (and sorting
                // would put them in the order of the textures: left out then).
                {&b, 0, 80, 40, 0},
                {&a, 0, 84, 44, 0},
                {&b, 0, 88, 48, 0},
                {&a, 0, 92, 52, 0},
            };
            for (const SCase& c : cases)
            {
                if (sort && c.x >= 80 && c.y >= 40)
                    continue;
                switch (c.what)
                {
                case 0: DrawImageAt(queue, *c.image, c.x, c.y, 0xFFFFFFFFu, c.flags); break;
                case 1: DrawImage(queue, *c.image, float(c.x), float(c.y), 2.0f, 2.0f, 0xFFFFFFFFu); break;
                case 2: DrawImage(queue, *c.image, float(c.x), float(c.y), 0.75f, 0.75f, 0xFFFFFFFFu); break;
                case 3: DrawImagePart(queue, *c.image, c.x, c.y, 10, 12, 6, 4, 0xFFFFFFFFu, 0); break;
                case 5: DrawImagePart(queue, *c.image, c.x, c.y, 10, 0, 12, 4, 0xFFFFFFFFu, 0); break;
                default:
                    DrawImage(queue, *c.image, float(c.x) + 0.3f, float(c.y) + 0.6f, 3.0f, 3.0f, 0xFFFFFFFFu);
                    break;
                }
            }
        }
        // The layer sends what it joined when the frame is read back.
        frame.pixels = EndFrame();
        frame.calls = LibraryCalls() - before;
        return frame;
    };
    for (const bool sort : {false, true})
    {
        SCOPED_TRACE(sort ? "sorted by texture" : "in queue order");
        const SFrame own = drawFrame(ownA, ownB, sort);
        const SFrame shared = drawFrame(sharedA, sharedB, sort);
        ASSERT_EQ(own.pixels.size(), size_t(kScreenWidth * kScreenHeight));
        ASSERT_EQ(shared.pixels.size(), own.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < own.pixels.size(); ++i)
            if (own.pixels[i] != shared.pixels[i] && differing++ < 5)
                ADD_FAILURE() << "pixel (" << i % kScreenWidth << ", " << i / kScreenWidth << "): " << std::hex
                              << shared.pixels[i] << " from the page, " << own.pixels[i] << " from its own texture";
        EXPECT_EQ(differing, 0u);
        // Texels at the pictures' edges, as the pattern has them.
        struct SExpect
        {
            int32_t x, y;
            uint32_t rgb;
        };
        const SExpect texels[] = {
            {0, 0, PatternRgb(16, 0x40, 0, 0)},    {15, 15, PatternRgb(16, 0x40, 15, 15)},
            {16, 0, PatternRgb(16, 0x80, 15, 0)},  {31, 15, PatternRgb(16, 0x80, 0, 15)},
            {32, 0, PatternRgb(16, 0x40, 15, 15)}, {79, 31, PatternRgb(16, 0x80, 15, 15)},
            {0, 40, PatternRgb(16, 0x80, 10, 12)}, {5, 43, PatternRgb(16, 0x80, 15, 15)},
            {69, 40, PatternRgb(16, 0x80, 15, 0)}, {70, 40, PatternRgb(16, 0x80, 0, 0)},
        };
        for (const SExpect& t : texels)
            EXPECT_EQ(shared.pixels[size_t(t.y * kScreenWidth + t.x)], t.rgb) << "(" << t.x << ", " << t.y << ")";
        // Without the page each change of picture that the queue cannot group away is a call.
        EXPECT_EQ(own.calls, sort ? 2u : 5u);
        if (!sort)
            EXPECT_EQ(shared.calls, 2u) << "the quads of both pictures from one page in one call, the repeat from its own";
        else
            // Sorted, the pictures follow the order of their own textures in memory: when the one
            // whose repeat keeps its own texture comes first, its repeat splits the page's run.
            EXPECT_LE(shared.calls, 3u) << "one call for the page's run (at most split by the repeat), one for the repeat";
    }
}

TEST_F(TextureAtlasD3D8, PlacesAreAlignedApartAndGoBackWhole)
{
    ASSERT_TRUE(Start(true));
    // A 64 x 64 page, one of them, pictures up to the whole page.
    CTextureAtlas atlas(m_driver.get(), 64, 1, 64);
    auto describe = [](const ref_ptr<CBitmap>& bitmap) {
        CTextureDescription d;
        d.bitmap = bitmap;
        return d;
    };
    // What the atlas refuses.
    {
        struct SRefused
        {
            int32_t width, height;
            bool mipmap;
            int32_t alphaBits;
            bool swapped;
            const char* what;
        };
        const SRefused refused[] = {
            {16, 8, false, -1, false, "not square"},      {24, 24, false, -1, false, "not a power of two"},
            {128, 128, false, -1, false, "above the page"}, {16, 16, true, -1, false, "mipmapped"},
            {16, 16, false, 4, false, "fewer alpha bits"}, {16, 16, false, -1, true, "red and blue swapped"},
        };
        for (const SRefused& r : refused)
        {
            ref_ptr<CBitmap> bitmap = new CBitmap;
            bitmap->Create(r.width, r.height);
            if (r.swapped)
                bitmap->SwapRedBlue();
            CTextureDescription d = describe(bitmap);
            d.mipmap = r.mipmap ? 1 : 0;
            d.formatRequest = r.alphaBits;
            EXPECT_FALSE(atlas.Admits(d)) << r.what;
            EXPECT_EQ(atlas.Place(d), nullptr) << r.what;
        }
    }
    // A quarter, four eighths (one of them an 8 x 8 picture in a 16 block), two quarters more:
    // the page is full.
    const int32_t sizes[] = {32, 16, 16, 8, 16, 32, 32};
    std::vector<ref_ptr<CAtlasPlace>> places;
    std::vector<ref_ptr<CBitmap>> bitmaps;
    for (size_t i = 0; i < std::size(sizes); ++i)
    {
        bitmaps.push_back(Pattern(sizes[i], uint32_t(i + 1)));
        places.push_back(atlas.Place(describe(bitmaps.back())));
        ASSERT_NE(places.back(), nullptr) << i;
    }
    EXPECT_EQ(atlas.Place(describe(Pattern(16, 9))), nullptr) << "full";
    EXPECT_EQ(atlas.GetPageCount(), 1);
    const CBitmap& page = *atlas.GetPageBitmap(0);
    for (size_t i = 0; i < places.size(); ++i)
    {
        const CAtlasPlace& p = *places[i];
        const int32_t block = std::max(sizes[i], 16);
        EXPECT_EQ(p.GetX() % block, 0) << i;
        EXPECT_EQ(p.GetY() % block, 0) << i;
        EXPECT_LE(p.GetX() + block, 64) << i;
        EXPECT_LE(p.GetY() + block, 64) << i;
        for (size_t j = 0; j < i; ++j)
        {
            const CAtlasPlace& q = *places[j];
            const int32_t other = std::max(sizes[j], 16);
            EXPECT_FALSE(p.GetX() < q.GetX() + other && q.GetX() < p.GetX() + block && p.GetY() < q.GetY() + other &&
                         q.GetY() < p.GetY() + block)
                << i << " overlaps " << j;
        }
        // The pixels where the place says, and its mapping onto them.
        for (int32_t y = 0; y < sizes[i]; ++y)
            for (int32_t x = 0; x < sizes[i]; ++x)
                ASSERT_EQ(page.GetPixels()[(p.GetY() + y) * 64 + p.GetX() + x], bitmaps[i]->GetPixels()[y * sizes[i] + x])
                    << i << " at " << x << ", " << y;
        EXPECT_EQ(p.GetOffsetU() * 64.0f, float(p.GetX())) << i;
        EXPECT_EQ(p.GetOffsetV() * 64.0f, float(p.GetY())) << i;
        EXPECT_EQ(p.GetScale() * 64.0f, float(sizes[i])) << i;
    }
    // A freed block is taken again; a freed place is dead.
    atlas.Free(places[1].Get());
    EXPECT_FALSE(places[1]->IsLive());
    ref_ptr<CAtlasPlace> again = atlas.Place(describe(Pattern(16, 10)));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetX(), places[1]->GetX());
    EXPECT_EQ(again->GetY(), places[1]->GetY());
    places[1] = again;
    // Everything back: the blocks join into the whole page again.
    for (ref_ptr<CAtlasPlace>& p : places)
        atlas.Free(p.Get());
    EXPECT_EQ(atlas.GetPlaceCount(), 0);
    ref_ptr<CAtlasPlace> whole = atlas.Place(describe(Pattern(64, 11)));
    ASSERT_NE(whole, nullptr) << "the freed blocks join again";
    EXPECT_EQ(whole->GetX(), 0);
    EXPECT_EQ(whole->GetY(), 0);
    atlas.Free(whole.Get());
}

TEST_F(TextureAtlasD3D8, AFreedPictureLeavesItsBlockAndAHandleOfItDrawsItsOwnPixels)
{
    ASSERT_TRUE(Start(true));
    ref_ptr<CTextureHandle> first;
    CAnimSpriteInstance& old = Picture(Pattern(16, 0x40), &first);
    const CAtlasPlace* place = first->GetAtlasPlace();
    ASSERT_NE(place, nullptr);
    const int32_t x = place->GetX(), y = place->GetY();
    // The texture goes from the manager while the handle still holds it (as a release by
    // texture does): the block is free for the next picture, which takes it.
    Manager().Release(first->GetTexture().Get());
    EXPECT_EQ(first->GetAtlasPlace(), nullptr) << "the block no longer holds its pixels";
    ref_ptr<CTextureHandle> second;
    CAnimSpriteInstance& next = Picture(Pattern(16, 0x80), &second);
    ASSERT_NE(second->GetAtlasPlace(), nullptr);
    EXPECT_EQ(second->GetAtlasPlace()->GetX(), x);
    EXPECT_EQ(second->GetAtlasPlace()->GetY(), y);
    // A handle released through the manager forgets its place, while another handle of the
    // same shared texture keeps it.
    ref_ptr<CTextureHandle> third;
    ref_ptr<CTextureHandle> fourth;
    Manager().Create(third, Pattern(16, 0xC0), false, "shared");
    Manager().Create(fourth, Pattern(16, 0xC0), false, "shared");
    m_handles.push_back(fourth);
    ASSERT_NE(third->GetAtlasPlace(), nullptr);
    EXPECT_EQ(fourth->GetAtlasPlace(), third->GetAtlasPlace());
    Manager().ReleaseHandle(third.Get());
    EXPECT_EQ(third->GetAtlasPlace(), nullptr);
    EXPECT_NE(fourth->GetAtlasPlace(), nullptr);

    BeginFrame();
    {
        CDrawQueue queue(m_driver.get());
        DrawImageAt(queue, old, 0, 0, 0xFFFFFFFFu, 0);
        DrawImageAt(queue, next, 16, 0, 0xFFFFFFFFu, 0);
    }
    const std::vector<uint32_t> pixels = EndFrame();
    ASSERT_EQ(pixels.size(), size_t(kScreenWidth * kScreenHeight));
    for (int32_t ty = 0; ty < 16; ++ty)
        for (int32_t tx = 0; tx < 16; ++tx)
        {
            ASSERT_EQ(pixels[size_t(ty * kScreenWidth + tx)], PatternRgb(16, 0x40, tx, ty))
                << "the released picture from its own texture at " << tx << ", " << ty;
            ASSERT_EQ(pixels[size_t(ty * kScreenWidth + 16 + tx)], PatternRgb(16, 0x80, tx, ty))
                << "the new picture in the block at " << tx << ", " << ty;
        }
}

TEST_F(TextureAtlasD3D8, PicturesKeepTheirPixelsThroughADeviceReset)
{
    ASSERT_TRUE(Start(true));
    CAnimSpriteInstance& picture = Picture(Pattern(16, 0x40));
    ASSERT_NE(picture.GetPrototype().texture->GetAtlasPlace(), nullptr);
    // Never bound before the reset: its own texture is not made yet.
    auto* own = static_cast<CHardwareTexture_D3D8*>(picture.GetPrototype().texture->GetTexture().Get());
    EXPECT_TRUE(own->IsUploadDeferred());
    EXPECT_EQ(own->GetD3DTexture(), nullptr);
    SetD3D8DeviceState(m_driver->GetD3DDevice(), D3D8DeviceState::NotReset);
    BeginFrame();
    EXPECT_EQ(own->GetD3DTexture(), nullptr) << "the reset made none either";
    {
        CDrawQueue queue(m_driver.get());
        // From the page, and linearly filtered from its own texture (made at this bind).
        DrawImageAt(queue, picture, 0, 0, 0xFFFFFFFFu, 0);
        DrawImageAt(queue, picture, 16, 0, 0xFFFFFFFFu, DRAW_LINEAR);
    }
    EXPECT_FALSE(own->IsUploadDeferred());
    EXPECT_NE(own->GetD3DTexture(), nullptr);
    const std::vector<uint32_t> pixels = EndFrame();
    ASSERT_EQ(pixels.size(), size_t(kScreenWidth * kScreenHeight));
    for (int32_t ty = 0; ty < 16; ++ty)
        for (int32_t tx = 0; tx < 16; ++tx)
        {
            ASSERT_EQ(pixels[size_t(ty * kScreenWidth + tx)], PatternRgb(16, 0x40, tx, ty)) << tx << ", " << ty;
            ASSERT_EQ(pixels[size_t(ty * kScreenWidth + 16 + tx)], PatternRgb(16, 0x40, tx, ty)) << tx << ", " << ty;
        }
}

TEST_F(TextureAtlasD3D8, OnlyPointSampledQuadsInsideThePictureMoveOntoThePage)
{
    ASSERT_TRUE(Start(true));
    ref_ptr<CTextureHandle> handle;
    Picture(Pattern(16, 0x40), &handle);
    const CAtlasPlace* place = handle->GetAtlasPlace();
    ASSERT_NE(place, nullptr);
    CDrawCommand command;
    command.texture = handle;
    struct SCase
    {
        float u0, v0, u1, v1;
        uint32_t flags;
        bool moves;
        const char* what;
    };
    const SCase cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 0, true, "the whole picture"},
        {1.0f, 1.0f, 0.0f, 0.0f, 0, true, "mirrored"},
        {0.25f, 0.5f, 0.75f, 1.0f, 0, true, "a part"},
        {0.0f, 0.0f, 1.0f, 1.0f, DRAW_LINEAR, false, "linear filtering reads across the edge"},
        {0.0f, 0.0f, 2.0f, 1.0f, 0, false, "repeated across"},
        {-0.5f, 0.0f, 1.0f, 1.0f, 0, false, "before its start"},
        {0.0f, 0.0f, 1.0f, 1.0001f, 0, false, "past its end"},
    };
    for (const SCase& c : cases)
    {
        command.flags = c.flags;
        SVertex2D quad[4] = {};
        quad[0].u = c.u0, quad[0].v = c.v0;
        quad[1].u = c.u1, quad[1].v = c.v0;
        quad[2].u = c.u1, quad[2].v = c.v1;
        quad[3].u = c.u0, quad[3].v = c.v1;
        CTextureHandle* page = MoveQuadOntoPage(command, quad);
        EXPECT_EQ(page != nullptr, c.moves) << c.what;
        if (!c.moves)
        {
            EXPECT_EQ(quad[2].u, c.u1) << c.what << ": unchanged";
            continue;
        }
        EXPECT_EQ(page, place->GetPage().Get()) << c.what;
        EXPECT_EQ(quad[0].u, place->GetOffsetU() + c.u0 * place->GetScale()) << c.what;
        EXPECT_EQ(quad[2].v, place->GetOffsetV() + c.v1 * place->GetScale()) << c.what;
    }
}
