// Loaded sprite files on a Direct3D 8 device (the layer's null backend): the manager's names
// and use counts, textures made at load or deferred to the residency job, reloading after a
// reset by group, sprites, instances and frame timing, local owners and the controls sprite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/image/ImageDecoder.h"
#include "engine/render2d/sprites/TexturePacker.h"
#include "engine/render2d/sprites/SprFileLocalManager.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "tests/engine/graphics/d3d8/D3D8DriverFixture.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"

using namespace D3D8DriverTest;
using Engine::Graphics::SprFile::CAnimSprite;
using Engine::Graphics::SprFile::CSprBitmap;
using Engine::Graphics::SprFile::CSprFile;
using Engine::Graphics::SprFile::CSprFileLocalManager;

namespace {

using SprTest::MessageOf;

// Tests here share a Direct3D 8 driver with a sprite file manager attached, and a data folder
// holding the same library under two names. A test can therefore treat the two files as separate
// entries with identical contents.
class SprFiles : public D3D8DriverFixture
{
protected:
    // The driver must exist before the manager is set up, because the manager is attached to that
    // driver and then fetched back from it. Both files are written before any test body runs, so a
    // test can load them by name at once.
    void SetUp() override
    {
        D3D8DriverFixture::SetUp();
        ASSERT_TRUE(CreateDriver(D3D8DriverTest::WindowedMode(64, 48)));
        SetUpSprFileManager(m_driver.get());
        m_manager = GetSprFileManager(*m_driver);
        SprSDK::CSprSpriteLib library;
        SprTest::FillLibrary(library);
        m_folder.Save("spr/Sprites.spr", library);
        m_folder.Save("spr/other.spr", library);
    }
    // The test's own reference to the manager is dropped first, while the driver it was set up on
    // still exists; the base fixture is torn down after that.
    void TearDown() override
    {
        m_manager.Reset();
        D3D8DriverFixture::TearDown();
    }

    SprTest::CDataFolder m_folder;
    ref_ptr<CSprFileManager> m_manager;
};

// A name is lowered in case and its backslashes become slashes before lookup, so "SPR\Sprites.SPR"
// and "spr/sprites.spr" share one entry. Loading a known name raises the use count from 1 to 2 and
// returns the same object.
TEST_F(SprFiles, ManagerKeepsOneFilePerNormalisedName)
{
    ref_ptr<CSprFile> first = m_manager->LoadFile("spr/sprites.spr", false);
    ref_ptr<CSprFile> second = m_manager->LoadFile("SPR\\Sprites.SPR", false);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->GetFileName().c_str(), "spr/sprites.spr");
    EXPECT_EQ(m_manager->GetUseCount("spr/sprites.spr"), 2);
    EXPECT_EQ(m_manager->FindFile("Spr/Sprites.spr"), first);

    // The use count is separate from the reference count: `first` and `second` still hold the
    // object after both releases, yet the manager has dropped its entry.
    m_manager->ReleaseFile(first.Get());
    EXPECT_EQ(m_manager->GetUseCount("spr/sprites.spr"), 1);
    m_manager->ReleaseFile(first.Get());
    // A name without an entry reports a use count of 0, whereas FindFile throws for it.
    EXPECT_EQ(m_manager->GetUseCount("spr/sprites.spr"), 0);
    EXPECT_EQ(MessageOf([&] { m_manager->FindFile("spr/sprites.spr"); }), "Couln't find spr file 'spr/sprites.spr'");
    EXPECT_EQ(MessageOf([&] { m_manager->LoadFile("spr/missing.spr", false); }),
              "Unable to open .spr file 'spr/missing.spr'");

    // A file that fails to load is not entered.
    m_folder.SaveBytes("spr/bad.spr", {'a', 'n', 'i', 'x', 0, 0, 0, 0});
    // The four leading bytes are not the ID the loader expects, so loading throws on the header.
    EXPECT_EQ(MessageOf([&] { m_manager->LoadFile("spr/bad.spr", false); }), ".spr File ID is Wrong");
    EXPECT_TRUE(m_manager->GetFiles().empty());
}

// Checks where the pixels live after a load with immediate textures. Decoded pixels move from the
// sprite bitmap to its device bitmap, and the device bitmap then keeps or frees them according to
// the release flags of the sprites that use it.
TEST_F(SprFiles, TexturesAtLoadAndPixelsByReleaseFlags)
{
    ref_ptr<CSprFile> file = m_manager->LoadFile("spr/sprites.spr", false);
    ASSERT_EQ(file->GetBitmapCount(), 3);
    const CSprBitmap& atlas = *file->GetBitmap(0);
    const CSprBitmap& kept = *file->GetBitmap(1);
    const CSprBitmap& unused = *file->GetBitmap(2);
    for (const CSprBitmap* bitmap : {&atlas, &kept, &unused})
    {
        EXPECT_TRUE(bitmap->HasLiveTexture());
        EXPECT_EQ(bitmap->pixels, nullptr) << "the decoded pixels moved into the device bitmap";
        EXPECT_EQ(bitmap->deviceBitmap->GetWidth(), bitmap->width);
    }
    // Both variables start at the opposite of the first expected result, so the checks prove that
    // GetUserFlags writes each of its outputs.
    bool allRelease = false;
    bool anyOption = true;
    atlas.GetUserFlags(allRelease, anyOption);
    EXPECT_TRUE(allRelease);
    EXPECT_FALSE(anyOption);
    kept.GetUserFlags(allRelease, anyOption);
    // One sprite that wants its pixels is enough to clear allRelease for the bitmap, and this is
    // what keeps the device pixels checked further down.
    EXPECT_FALSE(allRelease) << "walk keeps its pixels";
    unused.GetUserFlags(allRelease, anyOption);
    EXPECT_TRUE(allRelease) << "a bitmap no sprite uses may let its pixels go";
    EXPECT_EQ(atlas.deviceBitmap->GetPixels(), nullptr) << "freed after upload";
    ASSERT_NE(kept.deviceBitmap->GetPixels(), nullptr) << "kept for its sprite";
    EXPECT_EQ(kept.deviceBitmap->GetPixels()[0], 0xFF0000FFu);
    EXPECT_EQ(kept.deviceBitmap->GetPixels()[40], 0xFFFF0000u);
    // One texture handle is held per bitmap, including the bitmap that no sprite uses.
    EXPECT_EQ(file->GetTextureHolder().GetHandles().size(), 3u);
    m_manager->ReleaseFile(file.Get());
}

// With the second argument of LoadFile set to true, loading leaves bitmaps without texture or
// pixels. A preparation job then fills them in: Begin fixes the list of steps, DoStep runs one
// step by index, and End closes the job.
TEST_F(SprFiles, DeferredTexturesComeFromTheResidencyJob)
{
    ref_ptr<CSprFile> file = m_manager->LoadFile("spr/sprites.spr", true);
    ref_ptr<CSprFile> other = m_manager->LoadFile("spr/other.spr", true);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(file->GetBitmap(i)->HasLiveTexture());
        EXPECT_EQ(file->GetBitmap(i)->deviceBitmap->GetPixels(), nullptr);
        EXPECT_EQ(file->GetBitmap(i)->pixels, nullptr);
    }
    ref_ptr<CPreparationJob> job = m_manager->CreatePreparationJob();
    // The cast gives access to the open count, which the base job type is not used for here. The
    // raw pointer is good while `job` holds this job, so it must not be used after `job` is
    // assigned a new one below.
    auto* residency = static_cast<CSprFileManager::CResidencyJob*>(job.Get());
    job->Begin();
    // Two files with 3 bitmaps each and 2 items per bitmap give 2 * 3 * 2 = 12 steps.
    ASSERT_EQ(job->GetStepCount(), 12) << "a pixels and a texture item per bitmap of both files";
    for (int32_t i = 0; i < job->GetStepCount(); ++i)
        job->DoStep(i);
    // Six pixel items come from two files, so the job must share an open file between its items
    // instead of opening it again for each bitmap.
    EXPECT_EQ(residency->GetOpenCount(), 2) << "each file opened once";
    job->End();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(file->GetBitmap(i)->HasLiveTexture()) << i;
    // Bitmap 1 belongs to "walk", which keeps its pixels, so they remain after the upload just as
    // with an immediate load.
    EXPECT_NE(file->GetBitmap(1)->deviceBitmap->GetPixels(), nullptr);

    // A needed bitmap that has its texture but no pixels yields nothing; one set to not
    // needed that has both yields a pixels and a texture item, which free and release them.
    static_cast<CAnimSprite*>(file->GetLibrary().FindSprite("walk"))->SetBitmapsNeeded(false);
    // A job's steps reflect the state at the time it is made and begun, so the change to "walk"
    // needs a new job. The same bitmap in the other file is still needed and adds no step.
    job = m_manager->CreatePreparationJob();
    job->Begin();
    ASSERT_EQ(job->GetStepCount(), 2);
    job->DoStep(0);
    job->DoStep(1);
    job->End();
    EXPECT_FALSE(file->GetBitmap(1)->HasLiveTexture());
    EXPECT_EQ(file->GetBitmap(1)->deviceBitmap->GetPixels(), nullptr);
    // Bitmap 0 is not used by "walk", so its texture stays.
    EXPECT_TRUE(file->GetBitmap(0)->HasLiveTexture());
    m_manager->ReleaseFile(file.Get());
    m_manager->ReleaseFile(other.Get());
}

// Follows the reloadGroup flag through a direct call to ReloadBitmaps and then through a device
// reset. `loading` has the flag set and `rest` keeps the default, so the two files fall into
// different groups.
TEST_F(SprFiles, ReloadBitmapsByGroupWithProgress)
{
    // Textures uploaded at load, as without the atlas (whose pictures upload at their first
    // bind, before and after a reset alike: tested with the atlas).
    m_driver->GetTextureManager()->EnableAtlas(false);
    ref_ptr<CSprFile> loading = m_manager->LoadFile("spr/sprites.spr", false);
    ref_ptr<CSprFile> rest = m_manager->LoadFile("spr/other.spr", false);
    loading->reloadGroup = true;
    // Two files with 3 bitmaps each are loaded, but the count covers a single group, hence 3 and
    // not 6.
    EXPECT_EQ(m_manager->CountBitmapsToReload(), 3);

    std::vector<int32_t> indices;
    // The lambda captures nothing so that it can convert to a plain function pointer; the vector
    // travels through the untyped data argument instead.
    auto record = [](void* data, int32_t index) { static_cast<std::vector<int32_t>*>(data)->push_back(index); };
    // Passing false selects the files whose reloadGroup is false, here just "spr/other.spr". The
    // log counts below confirm which file was read.
    m_manager->ReloadBitmaps(false, record, &indices);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 1, 2})) << "the other group neither reloads nor counts";
    EXPECT_EQ(rest->GetBitmap(0)->deviceBitmap->GetPixels(), nullptr) << "decoded, uploaded and freed again";
    EXPECT_EQ(m_log->Count("Reloading 'spr/other.spr'"), 1u);
    EXPECT_EQ(m_log->Count("Reloading 'spr/sprites.spr'"), 0u);

    // After a device reset the device reloads both groups, the loading screen's first.
    m_driver->m_reportReloadProgress = 1;
    std::vector<std::pair<int32_t, int32_t>> progress;
    // Stands in for the fixture's application during the reset and records each progress call as a
    // pair of total and index.
    struct CProgressApplication : GraphicsTest::CTestApplication
    {
        std::vector<std::pair<int32_t, int32_t>>* progress = nullptr;
        void OnReloadProgress(int32_t total, int32_t index) override { progress->push_back({total, index}); }
    } application;
    application.progress = &progress;
    application.device = m_driver.get();
    application.m_windowActive = 1;
    // The driver's progress calls go to the application in this record, so the recording one is
    // put in place before the reset is provoked.
    m_record.application = &application;
    // Marking the device as not reset makes the next gBeginScene carry out the reset, and the
    // bitmaps are reloaded inside that call.
    Platform::SetD3D8DeviceState(m_driver->GetD3DDevice(), Platform::D3D8DeviceState::NotReset);
    ASSERT_TRUE(m_driver->gBeginScene());
    // The fixture's application goes back before any check that could leave the test, so the
    // record does not keep a pointer to a local object.
    m_record.application = &m_app;
    // Six bitmaps reload but three calls arrive, with a total of 3: progress is reported for one
    // group alone.
    EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {3, 1}, {3, 2}}));
    const std::string text = m_log->Text();
    // The search runs from the end because the log already holds a line for "spr/other.spr" from
    // the direct call above. A search from the start would find that older line and compare the
    // wrong reloads.
    EXPECT_LT(text.rfind("Reloading 'spr/sprites.spr'"), text.rfind("Reloading 'spr/other.spr'"));
    for (const ref_ptr<CSprFile>& file : {loading, rest})
        for (int32_t i = 0; i < 3; ++i)
        {
            const CSprBitmap& bitmap = *file->GetBitmap(i);
            auto* hardware = static_cast<CHardwareTexture_D3D8*>(bitmap.texture->GetTexture().Get());
            EXPECT_NE(hardware->GetD3DTexture(), nullptr) << "uploaded again " << i;
        }
    m_driver->gEndScene();

    // A file that can no longer be opened is reported by name.
    std::filesystem::remove(m_folder.GetPath() / "spr/other.spr");
    // The removed file is in the group that false selects, so the reload tries to open it and
    // throws. Null is accepted for the callback and its data.
    EXPECT_EQ(MessageOf([&] { m_manager->ReloadBitmaps(false, nullptr, nullptr); }),
              "Unable to open .spr file 'spr/other.spr'");
    m_manager->ReleaseFile(loading.Get());
    m_manager->ReleaseFile(rest.Get());
}

// A page with a copy on the texture atlas waits for its first bind to make its own texture: a
// reload of the file's bitmaps keeps the pixels that upload needs, and the upload frees them.
TEST_F(SprFiles, AtlasPagesKeepTheirPixelsThroughAReloadUntilTheirFirstBind)
{
    ref_ptr<CSprFile> file = m_manager->LoadFile("spr/sprites.spr", false);
    int32_t placed = -1;
    // Stops at the first bitmap whose texture has a place on the atlas. The test does not depend
    // on which page the atlas accepts, as long as there is one.
    for (int32_t i = 0; i < file->GetBitmapCount() && placed < 0; ++i)
        if (file->GetBitmap(i)->texture && file->GetBitmap(i)->texture->GetAtlasPlace())
            placed = i;
    ASSERT_GE(placed, 0) << "a page of the file on the atlas";
    const CSprBitmap& bitmap = *file->GetBitmap(placed);
    auto* hardware = static_cast<CHardwareTexture_D3D8*>(bitmap.texture->GetTexture().Get());
    EXPECT_TRUE(hardware->IsUploadDeferred());
    EXPECT_EQ(hardware->GetD3DTexture(), nullptr);

    // The file's reloadGroup was left at its default, so false includes it. Reloading decodes the
    // pixels again but makes no texture of the page's own, as the check on the hardware texture
    // shows.
    m_manager->ReloadBitmaps(false, nullptr, nullptr);
    EXPECT_NE(bitmap.deviceBitmap->GetPixels(), nullptr) << "kept for the upload still to come";
    EXPECT_EQ(hardware->GetD3DTexture(), nullptr);

    // Binding is what triggers the deferred upload; after it the pixels have served their purpose
    // and are freed.
    m_driver->SetTexture(0, bitmap.texture);
    EXPECT_NE(hardware->GetD3DTexture(), nullptr) << "made at its first bind";
    EXPECT_FALSE(hardware->IsUploadDeferred());
    EXPECT_EQ(bitmap.deviceBitmap->GetPixels(), nullptr) << "freed once uploaded, as at load without the atlas";
    // Stage 0 is cleared before the file is released, so the device is not left with the file's
    // texture bound.
    m_driver->SetTexture(0, nullptr);
    m_manager->ReleaseFile(file.Get());
}

// Covers three kinds of instance with different owners: the one cached on the sprite, those from
// CreateInstance, which the caller must release, and those from AddInstance, which belong to the
// file.
TEST_F(SprFiles, SpritesAndInstances)
{
    ref_ptr<CSprFile> file = m_manager->LoadFile("spr/sprites.spr", false);
    CAnimSpriteInstance* cached = file->GetAnimSpriteInstance("walk");
    EXPECT_EQ(file->GetAnimSpriteInstance("walk"), cached);
    EXPECT_EQ(file->FindAnimSprite("walk")->cachedInstance, cached);
    EXPECT_EQ(cached->GetSpriteFile(), file.Get());
    EXPECT_EQ(cached->GetFrameCount(), 2);
    // Sprite names are matched with their case, unlike file names: "walk" is found and "Walk" is
    // not.
    EXPECT_EQ(MessageOf([&] { file->FindAnimSprite("Walk"); }), "Can't find anim sprite 'Walk'");
    EXPECT_EQ(MessageOf([&] { file->GetAnimSpriteInstance("none"); }), "Can't find anim sprite 'none'");

    CAnimSprite* blue = file->FindAnimSprite("blue");
    CAnimSpriteInstance* made = CAnimSprite::CreateInstance(file.Get(), blue);
    CAnimSpriteInstance* again = CAnimSprite::CreateInstance(file.Get(), blue);
    EXPECT_NE(made, again);
    EXPECT_EQ(made->GetFrameWidth(0), 16);
    // An argument of -1 asks for the current frame. With the current frame itself at -1, the
    // lookup has to fall back to frame 0 instead of indexing with a negative number.
    made->GetPrototype().frame = -1;
    EXPECT_EQ(made->GetFrameWidth(-1), 16) << "a negative current frame means frame 0";
    int32_t width = 0;
    int32_t height = 0;
    // Here -1 resolves to frame 1, the frame just set.
    cached->SetFrame(1);
    cached->GetFrameSize(-1, width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, cached->GetFrameHeight(-1));
    made->Release();
    again->Release();

    // Owned instances go with the file; the sprite's texture references go with them.
    CAnimSpriteInstance* owned = file->AddInstance(blue);
    EXPECT_EQ(file->GetInstances().size(), 1u);
    // The instance takes a texture of the file, so releasing the file must also deal with a
    // reference held by one of its own instances.
    owned->GetPrototype().texture = blue->GetBitmapTexture(0);
    EXPECT_EQ(blue->GetPieceBitmapIndex(0, 0), 0);
    // A piece or frame index out of range gives -1 instead of throwing.
    EXPECT_EQ(blue->GetPieceBitmapIndex(0, 1), -1);
    EXPECT_EQ(blue->GetPieceBitmapIndex(3, 0), -1);
    EXPECT_TRUE(blue->IsPiecePlaced(0, 0));
    const SprFile::SSpritePiece piece = blue->GetPiece(0, 0);
    // The piece starts at column 40 of a page 64 wide, so u is 40 / 64 = 0.625.
    EXPECT_FLOAT_EQ(piece.u, 40.0f / 64.0f);
    EXPECT_EQ(piece.bitmapWidth, 64);
    m_manager->ReleaseFile(file.Get());
    file.Reset(); // the last reference: the file releases its instances and textures
}

// GetFrameAtTime is static and works from its arguments alone, so no device or file is needed. It
// returns the frame to show at time t, or -1 when there is none.
TEST(SprFrameTiming, GetFrameAtTime)
{
    struct SCase
    {
        float fps;
        uint32_t loops;
        bool reverse;
        bool pingPong;
        int32_t count;
        double t;
        int32_t expected;
    };
    // The step is the whole part of t * fps: 0.3 * 15 = 4.5 gives step 4, which wraps to frame 0
    // of 4. Ping-pong shows both end frames twice, so 4 frames make a cycle of 8 steps, 0 1 2 3 3
    // 2 1 0: step 5 is frame 2 and step 9 is frame 1. With one loop, a step past the cycle gives
    // -1. The last row gives a product far beyond the integer range and expects frame 0.
    const SCase cases[] = {
        {15, 0, false, false, 4, 0.3, 0},   {15, 0, false, false, 4, 0.25, 3},
        {10, 0, false, true, 4, 0.55, 2},   {10, 0, false, true, 4, 0.95, 1},
        {10, 1, false, false, 4, 0.35, 3},  {10, 1, false, false, 4, 0.45, -1},
        {10, 1, false, true, 4, 0.75, 0},   {10, 1, false, true, 4, 0.85, -1},
        {10, 1, false, true, 4, 1.25, -1},  {10, 0, true, false, 4, 0.0, 3},
        {10, 0, true, false, 4, 0.35, 0},   {10, 1, true, false, 4, 0.45, -1},
        {10, 0, false, false, 0, 5.0, -1},  {10, 0, false, false, 1, 5.0, 0},
        {10, 0, false, false, -3, 5.0, 0},  {1e30f, 0, false, false, 4, 1e30, 0},
    };
    for (const SCase& c : cases)
    {
        SprSDK::CSprAnimTiming timing;
        timing.framesPerSecond = c.fps;
        timing.loopCount = c.loops;
        timing.reverse = c.reverse;
        timing.pingPong = c.pingPong;
        EXPECT_EQ(CAnimSprite::GetFrameAtTime(c.t, c.count, timing), c.expected)
            << c.fps << " fps, " << c.count << " frames, t " << c.t;
    }
}

// Coordinates are the piece's edges divided by the bitmap size: 16 / 64 = 0.25, 48 / 64 = 0.75 and
// 32 / 64 = 0.5. The top edge is not set and counts as 0.
TEST(SprPieces, TexCoordsAndPool)
{
    AnimSDK::CAnimBitmap bitmap;
    bitmap.width = 64;
    bitmap.height = 64;
    SprSDK::CSprFramePiece piece;
    piece.bitmap = &bitmap;
    piece.left = 16;
    piece.right = 48;
    piece.bottom = 32;
    float u0 = -1, v0 = -1, u1 = -1, v1 = -1;
    piece.GetTexCoords(u0, v0, u1, v1);
    EXPECT_FLOAT_EQ(u0, 0.25f);
    EXPECT_FLOAT_EQ(v0, 0.0f);
    EXPECT_FLOAT_EQ(u1, 0.75f);
    EXPECT_FLOAT_EQ(v1, 0.5f);
    // A bitmap of zero width must give 0 and not a division by zero. u1 held 0.75 before the call,
    // so the 0 was written by it.
    bitmap.width = 0;
    piece.GetTexCoords(u0, v0, u1, v1);
    EXPECT_EQ(u1, 0.0f);

    // Blocks of 40 bytes are spaced 48 apart, and 16 of them fill a chunk. The two taken by name
    // and the 14 in the loop use up the first chunk exactly.
    Engine::CFixedSizePool pool(40, 16);
    void* first = pool.Take();
    void* second = pool.Take();
    EXPECT_EQ(static_cast<char*>(second) - static_cast<char*>(first), 48) << "in order, aligned";
    for (int i = 0; i < 14; ++i)
        pool.Take();
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    pool.Return(second);
    EXPECT_EQ(pool.Take(), second) << "a returned block is taken next";
    // All 16 blocks are in use again after the returned one was reused, so this 17th take needs a
    // second chunk.
    pool.Take();
    EXPECT_EQ(pool.GetChunkCount(), 2u);
}

// A local manager adds its own record of acquired files on top of the shared manager. Finding a
// file through it requires that this owner acquired the file, and destroying it gives back the
// uses it still holds.
TEST_F(SprFiles, LocalOwnersAndTheControlsSprite)
{
    SprSDK::CSprSpriteLib library;
    SprTest::FillLibrary(library);
    m_folder.Save("spr/controls.spr", library);

    ref_ptr<CSprFileLocalManager> screen = new CSprFileLocalManager(m_driver.get());
    ref_ptr<CSprFileLocalManager> elsewhere = new CSprFileLocalManager(m_driver.get());
    EXPECT_EQ(MessageOf([&] { screen->GetControlsAnimSpriteInstance("red"); }),
              "Couln't find spr file 'spr/controls.spr'");
    // The file is now loaded, but by another owner. The lookup through `screen` still fails, with
    // a message one letter different from the one given when the shared manager has no such file.
    elsewhere->GetSprFile("spr/controls.spr", false);
    EXPECT_EQ(MessageOf([&] { screen->GetControlsAnimSpriteInstance("red"); }),
              "Couldn't find spr file 'spr/controls.spr'");

    ref_ptr<CSprFile> file = screen->GetSprFile("spr/Controls.spr", false);
    screen->GetSprFile("spr/controls.spr", false);
    // One use comes from `elsewhere` and two from `screen`, since acquiring the same file again
    // counts again.
    EXPECT_EQ(m_manager->GetUseCount("spr/controls.spr"), 3);
    screen->ReleaseSprFile(file.Get());
    EXPECT_EQ(screen->FindSprFile("spr/controls.spr"), file) << "acquired twice, released once";

    CAnimSpriteInstance* red = screen->GetControlsAnimSpriteInstance("red");
    EXPECT_EQ(screen->GetControlsAnimSpriteInstance("red"), red);
    EXPECT_EQ(file->FindAnimSprite("red")->cachedInstance, red);
    EXPECT_EQ(MessageOf([&] { screen->GetControlsAnimSpriteInstance("nothing"); }),
              "Can't find anim sprite 'nothing'");
    EXPECT_EQ(file->FindAnimSprite("walk")->cachedInstance, nullptr) << "nothing else cached";

    // `screen` still holds one of its two uses; its destruction returns that one and leaves the
    // use of `elsewhere`.
    screen.Reset();
    EXPECT_EQ(m_manager->GetUseCount("spr/controls.spr"), 1);
    elsewhere.Reset();
    EXPECT_EQ(m_manager->GetUseCount("spr/controls.spr"), 0);
    EXPECT_EQ(file->GetRefCount(), 1) << "only this test holds it now";
}

// A sprite file built by the atlas builder from generated images loads like any other: its
// pieces point into the pages where the builder put the pixels.
TEST_F(SprFiles, BuiltByTheAtlasBuilderLoads)
{
    AnimSDK::CAnimProject project;
    SprTest::AddLosslessProfile(project, 64);
    AnimSDK::CAnimation* animation = project.AddAnimation("checker");
    // Keeps the pixels in the device bitmaps after upload; the comparison at the end of the test
    // reads them from there.
    animation->releasePixels = false;
    animation->framesPerSecond = 5.0f;
    for (uint32_t colour : {0xFF0000FFu, 0xFF00FF00u})
    {
        AnimSDK::CAnimImage* image = animation->AddImage();
        image->Allocate(100, 40); // wider than a page: two pieces per frame
        // Squares of 10 pixels alternate between white and the frame's colour: pixel (10, 0) gives
        // 1 + 0, odd, so the colour, and pixel (25, 0) gives 2 + 0, even, so white. The pattern
        // makes a shifted or swapped piece show up.
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 100; ++x)
                image->pixels[size_t(y) * 100 + x] = (x / 10 + y / 10) % 2 ? colour : 0xFFFFFFFFu;
        image->frameWidth = 100;
        image->frameHeight = 40;
    }
    SprSDK::CSprSpriteLib built;
    int32_t estimate = 0;
    AnimSDK::CTexturePacker::Pack(project, built, estimate);
    m_folder.Save("spr/built.spr", built);

    ref_ptr<CSprFile> file = m_manager->LoadFile("spr/built.spr", false);
    CAnimSprite* sprite = file->FindAnimSprite("checker");
    ASSERT_EQ(sprite->GetFrameCount(), 2);
    EXPECT_FLOAT_EQ(sprite->timing.framesPerSecond, 5.0f);
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        ASSERT_EQ(sprite->GetPieceCount(frame), 2);
        for (int32_t i = 0; i < 2; ++i)
        {
            const SprSDK::CSprFramePiece& piece = sprite->frames[size_t(frame)].pieces[size_t(i)];
            const CSprBitmap& page = *static_cast<CSprBitmap*>(piece.bitmap);
            ASSERT_NE(page.deviceBitmap->GetPixels(), nullptr);
            EXPECT_TRUE(page.HasLiveTexture());
            const uint32_t* pixels = page.deviceBitmap->GetPixels();
            const uint32_t colour = frame == 0 ? 0xFF0000FFu : 0xFF00FF00u;
            // Every pixel of the piece's rectangle is the source pixel it stands for.
            for (int32_t y = piece.top; y < piece.bottom; ++y)
                for (int32_t x = piece.left; x < piece.right; ++x)
                {
                    // Goes from page position back to source position through the piece's offset
                    // in the frame. For a piece with x = 60 and left = 2, page column 5 is source
                    // column 60 + 5 - 2 = 63.
                    const int32_t sx = piece.x + x - piece.left;
                    const int32_t sy = piece.y + y - piece.top;
                    const uint32_t expected = (sx / 10 + sy / 10) % 2 ? colour : 0xFFFFFFFFu;
                    ASSERT_EQ(pixels[size_t(y) * size_t(page.width) + size_t(x)], expected) << x << "," << y;
                }
        }
    }
    m_manager->ReleaseFile(file.Get());
}

// Adding a bitmap at run time under a name already in use appends a new sprite and redirects the
// name to it. The old sprite and its bitmap stay, so `old` and `kept` can still be used
// afterwards.
TEST_F(SprFiles, AddLocalBitmapAppendsASpriteThatKeepsItsPixels)
{
    ref_ptr<CSprFile> file = m_manager->LoadFile("spr/sprites.spr", false);
    CSprBitmap& kept = *file->GetBitmap(1);
    ASSERT_NE(kept.deviceBitmap->GetPixels(), nullptr);
    CAnimSprite* old = file->FindAnimSprite("walk");

    std::vector<uint32_t> pixels(600 * 20, 0xFF336699u);
    Engine::Graphics::CImageData image = SprTest::BorrowedImage(pixels, 600, 20);
    CAnimSpriteInstance* instance = file->AddLocalBitmap("walk", image);
    ASSERT_NE(instance, nullptr);
    CAnimSprite* added = file->FindAnimSprite("walk");
    EXPECT_NE(added, old) << "the name now finds the new sprite";
    EXPECT_EQ(file->GetLibrary().GetSprites().size(), 4u) << "the old sprite stays in the list";
    EXPECT_EQ(added->cachedInstance, instance);
    EXPECT_EQ(instance->GetFrameWidth(0), 600);
    EXPECT_FALSE(added->releasePixels);
    ASSERT_EQ(file->GetBitmapCount(), 4) << "one new page of 512: pieces 508 and 92 wide";
    EXPECT_EQ(added->GetPieceCount(0), 2);
    EXPECT_NE(kept.deviceBitmap->GetPixels(), nullptr) << "older bitmaps keep their device pixels";
    {
        CSprBitmap& page = *file->GetBitmap(3);
        EXPECT_TRUE(page.HasLiveTexture());
        EXPECT_EQ(page.pixels, nullptr);
        ASSERT_NE(page.deviceBitmap->GetPixels(), nullptr) << "kept after upload";
        // Refreshing uploads the texture again from the device pixels, so a sprite added from
        // memory, which has no entry in the file to decode from, depends on their being kept.
        page.RefreshTexture();
        EXPECT_NE(page.deviceBitmap->GetPixels(), nullptr) << "kept after a reset";
    }
    const SprSDK::CSprFramePiece& piece = added->frames[0].pieces[0];
    // The row is multiplied by 512, the width of the new page, to reach the piece's top left
    // pixel.
    EXPECT_EQ(static_cast<CSprBitmap*>(piece.bitmap)->deviceBitmap->GetPixels()[size_t(piece.top) * 512 + piece.left],
              0xFF336699u);

    // An image without width is refused with an exception; the exact message is left open here.
    image.width = 0;
    EXPECT_NE(MessageOf([&] { file->AddLocalBitmap("none", image); }), TestSupport::kNoException);
    m_manager->ReleaseFile(file.Get());
}

TEST_F(SprFiles, LoadLocalBitmapOnlyInsideTheWorkingFolder)
{
    ref_ptr<CSprFile> file = m_manager->LoadFile("spr/sprites.spr", false);
    const std::filesystem::path previous = std::filesystem::current_path();
    // Local bitmap paths are relative to the working folder, so the test moves it to its data
    // folder. This setting belongs to the whole process and is put back at the end for the tests
    // that follow.
    std::filesystem::current_path(m_folder.GetPath());
    std::vector<uint32_t> pixels(8 * 4, 0xFF00FF00u);
    const Engine::Graphics::CImageData image = SprTest::BorrowedImage(pixels, 8, 4);
    int32_t size = 0;
    uint8_t* png = nullptr;
    ASSERT_TRUE(Engine::Graphics::EncodePNGToMemory(image, true, -1, size, png));
    m_folder.SaveBytes("splash.png", std::vector<uint8_t>(png, png + size));
    m_folder.SaveBytes("spr/inner.png", std::vector<uint8_t>(png, png + size));
    // The encoder hands over a buffer that the caller must free; both files have been written from
    // copies of it by now.
    std::free(png);
    m_folder.SaveBytes("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});

    CAnimSpriteInstance* splash = file->LoadLocalBitmap("external_splash0", "splash.png");
    EXPECT_EQ(splash->GetFrameWidth(0), 8);
    // A backslash is accepted as a separator, as in sprite file names.
    EXPECT_EQ(file->LoadLocalBitmap("inner", "spr\\inner.png")->GetFrameHeight(0), 4);
    const std::string outside = (m_folder.GetPath() / "splash.png").string();
    // The paths are a file that does not exist, two that climb out of the folder, one directly and
    // one after first entering "spr", an absolute path and a folder. The absolute one names a file
    // that exists inside the folder and is still refused, so the form of the path matters and not
    // just where it leads.
    for (const std::string& path : {std::string("missing.png"), std::string("../splash.png"),
                                    std::string("spr/../../splash.png"), outside, std::string("spr/")})
        EXPECT_EQ(MessageOf([&] { file->LoadLocalBitmap("x", path.c_str()); }), "Can't open local bitmap '" + path + "'")
            << path;
    // The file opens but holds just the start of a PNG signature followed by other bytes, so
    // decoding fails and the message says so.
    EXPECT_EQ(MessageOf([&] { file->LoadLocalBitmap("x", "broken.png"); }),
              "Can't open local bitmap 'broken.png', corrupted file");
    EXPECT_EQ(MessageOf([&] { file->FindAnimSprite("x"); }), "Can't find anim sprite 'x'") << "nothing added";
    std::filesystem::current_path(previous);
    m_manager->ReleaseFile(file.Get());
}

} // namespace
