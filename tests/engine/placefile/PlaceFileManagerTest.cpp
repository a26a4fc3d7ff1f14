// Place files loaded through the device's manager on a Direct3D 8 device (the layer's null
// backend): shared entries by normalised name, per-screen owners, lookups of layers and
// objects, sprite objects bound to instances of their own, failed loads entering nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/placefile/PlaceFileTestSupport.h"
#include "tools/placedata/PlaceSamples.h"

using namespace D3D8DriverTest;
using PlaceFileTest::MessageOf;
using namespace Engine::Graphics::PlaceFile;
using Engine::CString;

namespace {

// Layers "Switch" (sprite objects "Lever" on "walk" at stored frame 5, "Plain" without a
// sprite) and an unnamed layer (sprite object "sky" on "red"); optionally a reference to a
// sprite the sprite file lacks.
std::vector<uint8_t> MakePlace(bool missingSprite)
{
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    PlaceSDK::CPlaceLayer* switches = file.AddLayer(CString("Switch"));
    PlaceSDK::CPlaceLayer* unnamed = file.AddLayer(CString());
    auto* lever = static_cast<PlaceSDK::CPlaceSpriteObject*>(file.AddObject(switches, PlaceSDK::kPlaceSprite, CString("Lever")));
    // The place stores only the sprite file's path and the sprite's name, so loading this place
    // depends on "spr/Sprites.spr" being in the data folder.
    lever->SetSprite(document.AddSpriteReference("spr/Sprites.spr", "walk"));
    // Frame 5 lies past the end of "walk", which has two frames, so the load has something to
    // clamp.
    lever->SetFrame(5);
    file.AddObject(switches, PlaceSDK::kPlaceSpriteWithoutSprite, CString("Plain"));
    auto* sky = static_cast<PlaceSDK::CPlaceSpriteObject*>(file.AddObject(unnamed, PlaceSDK::kPlaceSprite, CString("sky")));
    // Only the sprite name changes with the flag. The sprite file itself exists in both cases, so
    // the load gets as far as looking the sprite up.
    sky->SetSprite(document.AddSpriteReference("spr/Sprites.spr", missingSprite ? "nowhere" : "red"));
    return document.Write();
}

class PlaceFiles : public PlaceFileTest::CPlaceFileFixture
{
protected:
    void SetUp() override
    {
        CPlaceFileFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so without this
        // check the set-up would go on without a driver.
        if (HasFatalFailure())
            return;
        SaveSprites();
        m_folder.SaveBytes("place/room.place", MakePlace(false));
    }
};

TEST_F(PlaceFiles, OneSharedFilePerNameHeldByScreens)
{
    ref_ptr<CPlaceFileLocalManager> screen = new CPlaceFileLocalManager(m_driver.get());
    ref_ptr<CPlaceFileLocalManager> other = new CPlaceFileLocalManager(m_driver.get());
    // Both spellings lead to one entry, as case and backslashes are normalised. Each load still
    // counts as a hold: two uses and two held items, but one distinct file.
    ref_ptr<CPlaceFile> file = screen->LoadPlaceFile("place/room.place", false);
    EXPECT_EQ(screen->LoadPlaceFile("PLACE\\Room.place", false), file);
    EXPECT_EQ(m_manager->GetUseCount("place/room.place"), 2);
    EXPECT_EQ(screen->GetHeld().size(), 2u);
    EXPECT_EQ(screen->GetDistinct().size(), 1u);
    EXPECT_STREQ(file->GetFileName().c_str(), "place/room.place");

    EXPECT_EQ(screen->FindPlaceFile("place/ROOM.place"), file);
    // Finding never loads and looks only at what this owner holds. The file is in the shared
    // manager here, yet the second screen gets the same error as for a file that nobody loaded.
    EXPECT_EQ(MessageOf([&] { other->FindPlaceFile("place/room.place"); }), "Couldn't find place file 'place/room.place'");
    EXPECT_EQ(MessageOf([&] { other->FindPlaceFile("place/none.place"); }), "Couldn't find place file 'place/none.place'");

    // An owner gives back only what it took: a file another screen holds is not its to release.
    other->Release(file.Get());
    EXPECT_EQ(m_manager->GetUseCount("place/room.place"), 2);

    screen->Release(file.Get());
    EXPECT_EQ(m_manager->GetUseCount("place/room.place"), 1);
    EXPECT_EQ(screen->FindPlaceFile("place/room.place"), file) << "loaded twice, released once";
    // A third load takes the count from 1 back to 2, so destroying the owner has to give back two
    // holds and not just one.
    screen->LoadPlaceFile("place/room.place", false);
    screen.Reset();
    EXPECT_EQ(m_manager->GetUseCount("place/room.place"), 0) << "the owner released each of its loads";
    // The test's own reference keeps the object alive after the manager's count has reached 0. A
    // count of 1 shows that neither the manager nor the screen kept a reference.
    EXPECT_EQ(file->GetRefCount(), 1) << "only this test holds it now";
}

TEST_F(PlaceFiles, LayersAndObjectsByName)
{
    ref_ptr<CPlaceFileLocalManager> screen = new CPlaceFileLocalManager(m_driver.get());
    ref_ptr<CPlaceFile> file = screen->LoadPlaceFile("place/room.place", false);
    CPlaceFileLayer* switches = file->GetLayer("sWITCH");
    ASSERT_NE(switches, nullptr);
    EXPECT_STREQ(switches->GetName().c_str(), "Switch");
    // The empty string and null are different requests: only null finds the layer without a name.
    EXPECT_EQ(file->FindLayer(""), nullptr) << "the empty name does not find the unnamed layer";
    CPlaceFileLayer* unnamed = file->FindLayer(nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_NE(unnamed, switches);
    EXPECT_EQ(MessageOf([&] { file->GetLayer("Back"); }), "Can't find layer 'Back' in place file 'place/room.place'");

    // Both lookups ignore case and give the same object, so pointers from either can be compared.
    EXPECT_EQ(file->GetObject("lever"), FindObject(*switches, "LEVER"));
    // The lookup on the file does not reach objects of the unnamed layer. "sky" is there, but it
    // has to be asked for through its layer.
    EXPECT_EQ(MessageOf([&] { file->GetObject("sky"); }), "Can't find object 'sky' in place file 'place/room.place'");
    EXPECT_NE(FindObject(*unnamed, "Sky"), nullptr);
    EXPECT_EQ(MessageOf([&] { GetObject(*unnamed, "Lever"); }), "Can't find object 'Lever' in place layer ''");
}

TEST_F(PlaceFiles, SpriteObjectsGetInstancesOfTheirOwn)
{
    ref_ptr<CPlaceFileLocalManager> screen = new CPlaceFileLocalManager(m_driver.get());
    ref_ptr<CPlaceFile> file = screen->LoadPlaceFile("place/room.place", false);
    auto* lever = static_cast<CPlaceFileSpriteObject*>(file->GetObject("Lever"));
    ASSERT_NE(lever->instance, nullptr);
    EXPECT_EQ(lever->instance->GetFrameCount(), 2);
    // With two frames the last valid index is 1, so the stored 5 becomes 1 in the instance.
    EXPECT_EQ(lever->instance->GetPrototype().frame, 1) << "stored frame 5 clamped to the sprite's frames";
    auto* reference = static_cast<CPlaceSpriteRef*>(
        static_cast<PlaceSDK::CPlaceSpriteObject*>(lever->GetObject())->GetSprite());
    // The reference can be shared by several objects, so a frame set on this object's instance
    // must not show through the reference.
    EXPECT_NE(lever->instance, reference->GetInstance()) << "not the reference's instance";
    // An object without a sprite has a null instance, which callers must check before they use it.
    EXPECT_EQ(static_cast<CPlaceFileSpriteObject*>(file->GetObject("Plain"))->instance, nullptr);
    EXPECT_TRUE(file->IsPrepared());
    // The place file holds its sprite file through its own owner.
    EXPECT_EQ(file->GetSprFiles().GetDistinctFiles().size(), 1u);
}

TEST_F(PlaceFiles, FailedLoadsEnterNothing)
{
    m_folder.SaveBytes("place/missing.place", MakePlace(true));
    std::vector<uint8_t> bytes = MakePlace(false);
    // Cutting the last three bytes leaves a file that opens but ends too early, a different
    // failure from a file that does not exist.
    bytes.resize(bytes.size() - 3);
    m_folder.SaveBytes("place/short.place", bytes);
    ref_ptr<CPlaceFileLocalManager> screen = new CPlaceFileLocalManager(m_driver.get());

    EXPECT_EQ(MessageOf([&] { screen->LoadPlaceFile("place/none.place", false); }),
              "Unable to open .place file 'place/none.place'");
    const std::string missing = MessageOf([&] { screen->LoadPlaceFile("place/missing.place", false); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the rest of the message stays free.
    EXPECT_EQ(missing.rfind("SprSDK::CSprSpriteLib::CheckReferecenes() : FAILED : Can't find sprite 'nowhere'", 0), 0u)
        << missing;
    // Only the fact of an exception is checked here, not its wording.
    EXPECT_NE(MessageOf([&] { screen->LoadPlaceFile("place/short.place", false); }), TestSupport::kNoException);
    EXPECT_TRUE(m_manager->GetFiles().empty());
    EXPECT_TRUE(screen->GetHeld().empty());
    // The place with the missing sprite fails after its sprite file has been opened, so that hold
    // has to be undone along with the place file's own entry.
    EXPECT_EQ(GetSprFileManager(*m_driver)->GetUseCount("spr/sprites.spr"), 0) << "the failed files let go";
}

TEST_F(PlaceFiles, DeferredPreparationRunsAsAJob)
{
    ref_ptr<CPlaceFileLocalManager> screen = new CPlaceFileLocalManager(m_driver.get());
    // Passing true puts the preparation off: the file is returned at once, but it counts as
    // unprepared until a job has run.
    ref_ptr<CPlaceFile> file = screen->LoadPlaceFile("place/room.place", true);
    EXPECT_FALSE(file->IsPrepared());
    ref_ptr<Engine::Graphics::CPreparationJob> job = m_manager->CreatePreparationJob();
    job->Begin();
    // One waiting file makes one step. The count is read after Begin, and it is an ASSERT because
    // step 0 below must exist.
    ASSERT_EQ(job->GetStepCount(), 1);
    job->DoStep(0);
    job->End();
    EXPECT_TRUE(file->IsPrepared());
}

} // namespace
