// Sprite references of place files: the references chunk, loading and binding sprite files,
// and the report of referenced sprites that no sprite file supplies.
#include <filesystem>
#include <stdlib.h>

#include <gtest/gtest.h>

#include "PlaceTestSupport.h"
#include "engine/core/io/File.h"
#include "engine/core/io/PlaceException.h"
#include "tools/sprgen/SprWriter.h"

using namespace PlaceSDK;
using namespace PlaceTest;
using Engine::CString;
using Tools::CPlaceDocument;

namespace {

// Keeps its own std::string copy of each text, so the reports outlive the CString passed in and
// compare directly with literals.
class CCollectSink : public IPlaceSpriteErrorSink
{
public:
    void Report(const CString& text) override { reports.emplace_back(text.c_str()); }
    std::vector<std::string> reports;
};

// A data folder with sprite files, mounted in the file manager for the test's length.
class PlaceSpriteFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the real name over the X's, so the pattern has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/place_sprites_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        std::filesystem::create_directory(m_folder / "spr");
        // The file manager is one instance for the whole test program. Folders left mounted by
        // another test could supply files of the same names, so they go before this one is added.
        CFileManager::Get().Clear();
        CFileManager::Get().AddFolder(m_folder.c_str());
        CFileManager::Get().SetFoldersEnabled(true);
    }
    void TearDown() override
    {
        // Unmounted before the folder is deleted, so the shared manager is not left pointing at a
        // folder that is gone.
        CFileManager::Get().Clear();
        std::filesystem::remove_all(m_folder);
    }

    // A sprite file whose sprites have the given names.
    std::filesystem::path WriteSprites(const char* name, const std::vector<const char*>& sprites)
    {
        // All sprites are strips cut from one 8 x 8 bitmap, because the tests tell them apart by
        // name alone. The name of the file is relative to the data folder, and its "spr" folder
        // already exists from SetUp.
        SprSDK::CSprSpriteLib library;
        const std::vector<uint32_t> pixels = SprTools::PatternPixels(8, 8, 4);
        AnimSDK::CAnimBitmap* bitmap = SprTools::AddBitmap(library, 8, 8, pixels.data());
        for (const char* sprite : sprites)
            SprTools::AddStripSprite(library, sprite, bitmap, 4, 4, 2);
        const std::filesystem::path path = m_folder / name;
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(SprTools::SaveSprFile(path.string(), library));
        return path;
    }

    std::filesystem::path m_folder;
};

std::vector<uint8_t> ReferencesChunk(const std::function<void(CBytes&)>& records)
{
    // The callback writes the content from the record count on; Chunk adds the header and the
    // size.
    return CBytes().Chunk(0x9090, 0x1002, records).Get();
}

void Reference(CBytes& b, int32_t id, const std::string& name)
{
    // The 3 and 4 differ from the zeros around them so that a test can tell that they arrive in
    // value1 and value2.
    b.Chunk(0x2020, 0x101, [&](CBytes& c) { c.Int(id).String(name).Int(0).Int(0).Int(3).Int(4).Int(0).Int(0); });
}

void ReadReferences(CPlaceDocument& document, const std::vector<uint8_t>& bytes)
{
    // The stream is given a pointer to writable bytes, so the const input is copied. The copy is
    // declared first and is therefore destroyed after the stream and the archive.
    std::vector<uint8_t> copy(bytes);
    Engine::CMemoryFile stream(copy.data(), static_cast<int32_t>(copy.size()));
    ::CArchive archive(stream, false);
    document.Sprites().Serialize(archive);
}

} // namespace

TEST(PlaceSpriteReferences, RecordsOfOneSpriteFileAreMerged)
{
    CPlaceDocument document;
    document.AddSpriteReference("spr/old.spr", "gone");
    ReadReferences(document, ReferencesChunk([](CBytes& b) {
        b.Int(2);
        b.String("spr/a.spr").Int(2);
        Reference(b, 10, "x");
        Reference(b, 11, "y");
        b.String("spr/a.spr").Int(2);
        Reference(b, 20, "y");
        Reference(b, 21, "z");
    }));
    const auto& files = document.Sprites().GetSpriteFiles();
    // The record the chunk does not name is gone; the two of one name are one.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::string(files[0]->GetName().c_str()), "spr/a.spr");
    // Four references come in and two stay, x and y. Id 20 names y again, so it leads to the same
    // reference as id 11; z appears only in the second record of the file, is not added, and its
    // id 21 finds nothing.
    ASSERT_EQ(files[0]->References().size(), 2u);
    CPlaceFile& file = document.File();
    EXPECT_EQ(file.FindSpriteReference(20), file.FindSpriteReference(11));
    EXPECT_EQ(file.FindSpriteReference(21), nullptr);
    EXPECT_EQ(file.FindSpriteReference(10)->value1, 3);
    EXPECT_EQ(file.FindSpriteReference(10)->value2, 4);

    // A reference chunk with id 0x2021, where Reference writes 0x2020, ends the reading with an
    // exception.
    EXPECT_EQ(MessageOf<CPlaceException>([&] {
                  ReadReferences(document, ReferencesChunk([](CBytes& b) {
                      b.Int(1).String("spr/a.spr").Int(1);
                      b.Chunk(0x2021, 0x101, [](CBytes& c) {
                          for (int i = 0; i < 7; ++i)
                              c.Int(0);
                      });
                  }));
              }),
              "CFileChunk:Error");
}

// The file holds sky and sun while the references name sky and moon, which covers a match, a
// reference without a sprite and a sprite without a reference.
TEST_F(PlaceSpriteFiles, LoadingBindsSpritesByName)
{
    const std::filesystem::path path = WriteSprites("spr/sky.spr", {"sky", "sun"});
    CPlaceDocument document;
    CFileChunk* sky = document.AddSpriteReference("spr/sky.spr", "sky");
    CFileChunk* moon = document.AddSpriteReference("spr/sky.spr", "moon");
    CCollectSink sink;
    document.Sprites().SetErrorSink(&sink);
    document.Sprites().LoadAll();
    // A file that opens but lacks a referenced name is no loading error: moon just stays unbound,
    // and nothing reaches the sink.
    EXPECT_TRUE(sink.reports.empty());
    CPlaceSpriteFile* record = document.Sprites().GetSpriteFiles()[0];
    ASSERT_TRUE(record->IsLoaded());
    ASSERT_NE(sky->GetSprite(), nullptr);
    EXPECT_EQ(std::string(sky->GetSprite()->name.c_str()), "sky");
    EXPECT_EQ(moon->GetSprite(), nullptr);
    // The sprite no reference named gains one.
    ASSERT_EQ(record->References().size(), 3u);
    EXPECT_EQ(std::string(record->References()[2]->GetName().c_str()), "sun");
    EXPECT_NE(record->References()[2]->GetSprite(), nullptr);

    // A loaded record is not read again, even when its file is gone.
    std::filesystem::remove(path);
    CString report;
    EXPECT_NO_THROW(record->Load(report));
    EXPECT_EQ(sky->GetSprite(), record->GetLoaded()->FindSprite(CString("sky")));
}

TEST_F(PlaceSpriteFiles, FilesThatCannotBeReadGoToTheSink)
{
    WriteSprites("spr/good.spr", {"a"});
    {
        // Plain text under a .spr name can be opened but fails the check of the file ID, a
        // different failure from the missing file.
        std::FILE* broken = std::fopen((m_folder / "spr/broken.spr").c_str(), "wb");
        ASSERT_NE(broken, nullptr);
        std::fputs("nothing like a sprite file", broken);
        std::fclose(broken);
    }
    CPlaceDocument document;
    document.AddSpriteReference("spr/missing.spr", "x");
    document.AddSpriteReference("spr/broken.spr", "y");
    // Added last, so its bound sprite shows that loading carries on after the two failures before
    // it.
    CFileChunk* good = document.AddSpriteReference("spr/good.spr", "a");
    CCollectSink sink;
    document.Sprites().SetErrorSink(&sink);
    document.Sprites().LoadAll();
    // Fatal, because the next lines index both entries. The reports follow the order in which the
    // files were added.
    ASSERT_EQ(sink.reports.size(), 2u);
    EXPECT_EQ(sink.reports[0], "CPlaceSpriteFile::LoadSpriteFile() : FAILED : Can't open 'spr/missing.spr'");
    EXPECT_EQ(sink.reports[1], ".spr File ID is Wrong");
    EXPECT_FALSE(document.Sprites().GetSpriteFiles()[1]->IsLoaded());
    EXPECT_NE(good->GetSprite(), nullptr);

    // A name that climbs out of the data folder is not found.
    CPlaceDocument climbing;
    climbing.AddSpriteReference("../outside.spr", "x");
    climbing.Sprites().SetErrorSink(&sink);
    climbing.Sprites().LoadAll();
    // The sink still holds the two earlier reports, so only the last one belongs to this document.
    EXPECT_EQ(sink.reports.back(), "CPlaceSpriteFile::LoadSpriteFile() : FAILED : Can't open '../outside.spr'");
}

// Of the four references only sky is in the file. The report names moon with both of its objects,
// and star, which only a modifier uses, with an empty list; unused has no user and is left out.
TEST_F(PlaceSpriteFiles, MissingSpritesAreReportedWithTheirUsers)
{
    WriteSprites("spr/sky.spr", {"sky"});
    CPlaceDocument document;
    CPlaceFile& file = document.File();
    CPlaceLayer* layer = file.AddLayer(CString("Back"));
    CFileChunk* sky = document.AddSpriteReference("spr/sky.spr", "sky");
    CFileChunk* moon = document.AddSpriteReference("spr/sky.spr", "moon");
    document.AddSpriteReference("spr/sky.spr", "unused");
    CFileChunk* star = document.AddSpriteReference("spr/sky.spr", "star");
    // The cast is unchecked, so the kind passed to AddObject must match the class it is cast to.
    static_cast<CPlaceSpriteObject*>(file.AddObject(layer, kPlaceSprite, CString("a")))->SetSprite(sky);
    static_cast<CPlaceSpriteObject*>(file.AddObject(layer, kPlaceSprite, CString("b")))->SetSprite(moon);
    static_cast<CPlaceSpriteObject*>(file.AddObject(layer, kPlaceSprite, CString("c")))->SetSprite(moon);
    auto* mesh = static_cast<CPlaceMeshObject*>(file.AddObject(layer, kPlaceMesh, CString("m")));
    auto* modifier = new CTestModifier(mesh);
    // No sprite object uses star; it can be found only through CTestModifier::EnumerateReferences.
    modifier->sprite = star;
    document.Factory().AddModifier(mesh, modifier);
    // Sprites are bound here, so the check has to come afterwards; before it, sky would have no
    // sprite either.
    document.Sprites().LoadAll();
    EXPECT_EQ(MessageOf<Engine::CException>([&] { document.Sprites().CheckReferecenes(); }),
              "SprSDK::CSprSpriteLib::CheckReferecenes() : FAILED : "
              "Can't find sprite 'moon', empty assigned: (Layer: 'Back', Object: 'b') (Layer: 'Back', Object: 'c')\r\n"
              "Can't find sprite 'star', empty assigned: \r\n");
}
