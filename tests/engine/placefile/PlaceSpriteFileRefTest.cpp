// The sprite references of a place file on the engine side: resolving acquires each sprite
// file through the place file's owner and gives bound references their instances; releasing
// a record gives its file back and removes it.
#include <gtest/gtest.h>

#include "engine/core/base/Exception.h"
#include "engine/placefile/PlaceSpriteFileRef.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "tests/engine/graphics/d3d8/D3D8DriverFixture.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"

using namespace D3D8DriverTest;
using namespace Engine::Graphics::PlaceFile;
using Engine::Graphics::SprFile::CSprFile;
using Engine::Graphics::SprFile::CSprFileLocalManager;

namespace {

// A small device with a sprite-file manager, one sprite file on disk and an owner that stands for
// the place file's. Each test builds its own library of records and resolves it against m_owner,
// then reads the use counts from m_manager to see what was acquired and given back.
class EnginePlaceSpriteFiles : public D3D8DriverFixture
{
protected:
    void SetUp() override
    {
        D3D8DriverFixture::SetUp();
        ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
        SetUpSprFileManager(m_driver.get());
        // The manager can be fetched only after it has been set up on the driver. The reference is
        // kept so that the tests can ask for use counts.
        m_manager = GetSprFileManager(*m_driver);
        SprSDK::CSprSpriteLib library;
        SprTest::FillLibrary(library);
        m_folder.Save("spr/Sprites.spr", library);
        m_owner = new CSprFileLocalManager(m_driver.get());
    }
    // The owner goes before the manager it acquires files from, and both go before the driver.
    void TearDown() override
    {
        m_owner.Reset();
        m_manager.Reset();
        D3D8DriverFixture::TearDown();
    }

    // A record of the file with references to the named sprites.
    CPlaceSpriteFileRef* AddRecord(CPlaceSpriteFileLib& sprites, const char* file,
                                   std::initializer_list<const char*> names)
    {
        // The library creates records of the engine's own class, which makes this static_cast
        // valid. The record gets its references first and enters the library complete, as one read
        // from a file would be.
        auto* record = static_cast<CPlaceSpriteFileRef*>(sprites.CreateSpriteFile(file));
        for (const char* name : names) {
            PlaceSDK::CFileChunk* reference = sprites.CreateReference(record);
            reference->SetName(name);
            record->References().push_back(reference);
        }
        sprites.AddSpriteFile(record);
        return record;
    }

    SprTest::CDataFolder m_folder;
    ref_ptr<CSprFileManager> m_manager;
    ref_ptr<CSprFileLocalManager> m_owner;
};

TEST_F(EnginePlaceSpriteFiles, ResolveBindsReferencesAndGivesThemInstances)
{
    CPlaceSpriteFileLib sprites;
    // "walk" is a sprite of the file and "gone" is not, so one record shows both a bound and an
    // unbound reference.
    CPlaceSpriteFileRef* record = AddRecord(sprites, "spr/Sprites.spr", {"walk", "gone"});
    ResolveSpriteFiles(sprites, *m_owner, false);

    ASSERT_NE(record->GetSprFile(), nullptr);
    // The record was made with "spr/Sprites.spr" and is found here in lower case: sprite files are
    // looked up without regard to case.
    EXPECT_EQ(m_owner->FindSprFile("spr/sprites.spr").Get(), record->GetSprFile());
    EXPECT_EQ(m_manager->GetUseCount("spr/sprites.spr"), 1);

    auto* walk = static_cast<CPlaceSpriteRef*>(record->FindReference("walk"));
    auto* gone = static_cast<CPlaceSpriteRef*>(record->FindReference("gone"));
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(walk->GetAnimSprite(), record->GetSprFile()->FindAnimSprite("walk"));
    ASSERT_NE(walk->GetInstance(), nullptr);
    // The frame count comes from the sprite, so it shows that the instance was made for "walk" and
    // not left empty.
    EXPECT_EQ(walk->GetInstance()->GetFrameCount(), 2);
    EXPECT_EQ(walk->GetInstance()->GetSpriteFile(), record->GetSprFile());
    EXPECT_EQ(gone->GetAnimSprite(), nullptr) << "the file has no sprite of that name";
    EXPECT_EQ(gone->GetInstance(), nullptr);
    // Sprites no reference named get references of their own, with instances.
    auto* red = static_cast<CPlaceSpriteRef*>(record->FindReference("red"));
    ASSERT_NE(red, nullptr);
    EXPECT_NE(red->GetInstance(), nullptr);

    // A second resolve keeps the file and the instances.
    CSprFile* file = record->GetSprFile();
    // The pointers are saved to prove identity: a second resolve that made new instances would
    // leave dangling any pointer taken from the first.
    Engine::Graphics::SprFile::CAnimSpriteInstance* instance = walk->GetInstance();
    ResolveSpriteFiles(sprites, *m_owner, false);
    EXPECT_EQ(record->GetSprFile(), file);
    EXPECT_EQ(walk->GetInstance(), instance);
    EXPECT_EQ(m_manager->GetUseCount("spr/sprites.spr"), 1) << "acquired once";
}

TEST_F(EnginePlaceSpriteFiles, ReleasingARecordGivesItsFileBack)
{
    CPlaceSpriteFileLib sprites;
    CPlaceSpriteFileRef* first = AddRecord(sprites, "spr/Sprites.spr", {"red"});
    // The name differs from the first record's only in case, so both records resolve to one file,
    // and each adds a use of its own: the count is 2.
    AddRecord(sprites, "spr/sprites.spr", {"blue"});
    ResolveSpriteFiles(sprites, *m_owner, true);
    EXPECT_EQ(m_manager->GetUseCount("spr/sprites.spr"), 2);
    // This reference keeps the file alive past both releases, so its reference count can still be
    // read at the end.
    ref_ptr<CSprFile> file = m_owner->FindSprFile("spr/sprites.spr");

    // Removes the record from the library as well as giving back its use, so first must not be
    // used after this.
    ReleaseSpriteFile(sprites, *m_owner, first);
    EXPECT_EQ(sprites.GetSpriteFiles().size(), 1u);
    EXPECT_EQ(m_manager->GetUseCount("spr/sprites.spr"), 1);
    EXPECT_EQ(m_owner->FindSprFile("spr/sprites.spr"), file) << "the other record still holds it";

    // With the first record gone, the "blue" record has moved to index 0.
    ReleaseSpriteFile(sprites, *m_owner, static_cast<CPlaceSpriteFileRef*>(sprites.GetSpriteFiles()[0]));
    EXPECT_TRUE(sprites.GetSpriteFiles().empty());
    EXPECT_EQ(m_manager->GetUseCount("spr/sprites.spr"), 0);
    // Neither the owner nor the manager keeps a reference once the last use is given back.
    EXPECT_EQ(file->GetRefCount(), 1) << "only this test holds it now";
}

TEST_F(EnginePlaceSpriteFiles, AnUnreadableSpriteFileEndsTheResolve)
{
    CPlaceSpriteFileLib sprites;
    CPlaceSpriteFileRef* good = AddRecord(sprites, "spr/Sprites.spr", {"red"});
    // Added after the good record, so the resolve has already bound one file when it meets the
    // missing one.
    CPlaceSpriteFileRef* missing = AddRecord(sprites, "spr/none.spr", {"red"});
    try {
        ResolveSpriteFiles(sprites, *m_owner, false);
        ADD_FAILURE() << "no exception";
    } catch (const Engine::CException& error) {
        EXPECT_STREQ(error.GetMessage().c_str(), "Unable to open .spr file 'spr/none.spr'");
    }
    // The exception does not undo earlier work: the good record keeps its file, and only the
    // missing one is left without.
    EXPECT_NE(good->GetSprFile(), nullptr);
    EXPECT_EQ(missing->GetSprFile(), nullptr);
    // Records going with the library free their instances while their files are alive.
    sprites.RemoveAll();
    // The good record went without ReleaseSpriteFile, so its use is still held by the owner;
    // ReleaseAll gives it back and the count falls to 0.
    m_owner->ReleaseAll();
    EXPECT_EQ(m_manager->GetUseCount("spr/sprites.spr"), 0);
}

} // namespace
