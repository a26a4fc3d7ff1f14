// Whole place files: writing and reading back, the version rules, the file-level chunks,
// reference resolution and corrupt data.
#include <gtest/gtest.h>

#include "PlaceTestSupport.h"
#include "engine/core/io/PlaceException.h"
#include "engine/core/base/Random.h"
#include "engine/place/PlaceGeometry.h"
#include "tools/placedata/PlaceSceneWriter.h"

using namespace PlaceSDK;
using namespace PlaceTest;
using Engine::CString;
using Tools::CPlaceDocument;

namespace {

// Names are listed in walk order with duplicates kept, so comparing two lists also compares the
// order of the objects.
std::vector<std::string> ObjectNames(CPlaceFile& file, bool enterAll)
{
    std::vector<std::string> names;
    CPlaceObjectIterator walk(&file, true, enterAll);
    while (walk.Next())
        names.push_back(walk.GetObject()->GetName().c_str());
    return names;
}

// Gives the first object of that name in walk order, or null. The callers below use the result
// without a check, so the names they ask for must be in the sample.
CPlaceObject* Named(CPlaceFile& file, const char* name)
{
    CPlaceObjectIterator walk(&file, true, true);
    while (walk.Next()) {
        if (walk.GetObject()->GetName() == CString(name))
            return walk.GetObject();
    }
    return nullptr;
}

} // namespace

TEST(PlaceFileFormat, SampleReadsBackEqualAndWritesTheSameBytes)
{
    CPlaceDocument written;
    Tools::BuildSamplePlace(written);
    // These bytes are the reference for the second write at the end of the test.
    const std::vector<uint8_t> bytes = written.Write();

    CPlaceDocument read;
    read.Read(bytes);
    CPlaceFile& a = written.File();
    CPlaceFile& b = read.File();

    EXPECT_EQ(ObjectNames(a, true), ObjectNames(b, true));
    ASSERT_EQ(b.GetLayers().size(), 2u);
    EXPECT_EQ(std::string(b.GetLayers()[0]->GetName().c_str()), "Background");
    EXPECT_TRUE(b.GetLayers()[0]->drawingFlag);
    EXPECT_FALSE(b.GetLayers()[0]->flag4);
    EXPECT_TRUE(b.GetLayers()[1]->flag1);
    EXPECT_EQ(b.headerValue, 0.5f);
    EXPECT_EQ(b.firstColor, 0x00102030u);
    EXPECT_EQ(b.secondColor, 0x00405060u);
    EXPECT_EQ(b.Camera().integers[4], 77);
    EXPECT_TRUE(b.Camera().flags[3]);
    ASSERT_NE(b.Camera().activeCamera, nullptr);
    EXPECT_EQ(std::string(b.Camera().activeCamera->GetName().c_str()), "camera");
    EXPECT_EQ(b.Editor().entries, a.Editor().entries);
    EXPECT_TRUE(b.Editor().flags[6]);
    ASSERT_EQ(b.Strings().size(), 2u);
    EXPECT_EQ(std::string(b.Strings()[1].c_str()), "second");
    EXPECT_EQ(std::string(b.Definitions().GetStringTwo().c_str()), "definitions two");

    // Every object's common record and the kinds' own members.
    CPlaceObjectIterator walkA(&a, true, true);
    // The two walks advance in step. Equal name lists above mean that each pair stands for the
    // same object, and the check after the loop makes sure the second walk has nothing left over.
    CPlaceObjectIterator walkB(&b, true, true);
    while (walkA.Next()) {
        ASSERT_TRUE(walkB.Next());
        CPlaceObject* x = walkA.GetObject();
        CPlaceObject* y = walkB.GetObject();
        SCOPED_TRACE(x->GetName().c_str());
        EXPECT_EQ(x->GetKind(), y->GetKind());
        EXPECT_TRUE(x->Transform() == y->Transform());
        EXPECT_TRUE(x->Flags() == y->Flags());
        EXPECT_EQ(x->GetColor().ToPacked(), y->GetColor().ToPacked());
        EXPECT_EQ(x->GetMask() != nullptr, y->GetMask() != nullptr);
        // Equal counts, together with finding each name of x in y, mean that both hold the same
        // set of settings. For links that is all that is checked.
        EXPECT_EQ(x->Values().GetCount(), y->Values().GetCount());
        for (const auto& [name, value] : x->Values().GetValues()) {
            Engine::CSettingValue* other = y->Values().FindSetting(name);
            ASSERT_NE(other, nullptr) << name.c_str();
            // Links never compare equal, by design.
            if (!Engine::DynamicCast<CPlaceLinkValue>(value)) {
                EXPECT_TRUE(value->Equals(*other)) << name.c_str();
            }
        }
        // The parents belong to different documents, so their pointers cannot match. Names are
        // compared instead, with an empty name for no parent.
        EXPECT_EQ(x->GetTransformParent() ? x->GetTransformParent()->GetName() : CString(),
                  y->GetTransformParent() ? y->GetTransformParent()->GetName() : CString());
    }
    EXPECT_FALSE(walkB.Next());

    // The casts from here on are unchecked and rely on the kinds the sample gives to these names.
    auto* door = static_cast<CPlaceSpriteObject*>(Named(b, "door"));
    ASSERT_NE(door->GetSprite(), nullptr);
    EXPECT_EQ(std::string(door->GetSprite()->GetName().c_str()), "door");
    EXPECT_EQ(door->GetMask()->Nodes().size(), 3u);
    EXPECT_TRUE(door->GetMask()->IsClosed());
    auto* sky = static_cast<CPlaceSpriteObject*>(Named(b, "sky"));
    EXPECT_EQ(sky->GetFrame(), 4);
    EXPECT_EQ(sky->blendMode, kPlaceBlendPremultiplied);
    EXPECT_TRUE(sky->animated && sky->tileX);
    EXPECT_EQ(sky->spriteTileX, 2.0f);
    EXPECT_EQ(Named(b, "no sprite")->GetKind(), kPlaceSpriteWithoutSprite);

    auto* smoke = static_cast<CPlaceVulkObject*>(Named(b, "smoke"));
    ASSERT_NE(smoke->GetInstance(), nullptr);
    EXPECT_EQ(std::string(smoke->GetInstance()->GetEmitterName().c_str()), "puff");
    EXPECT_EQ(std::string(smoke->GetInstance()->GetFile()->GetName().c_str()), "vulk/smoke.vulk");
    EXPECT_FALSE(smoke->GetInstance()->emitting);
    EXPECT_EQ(smoke->GetInstance()->value, 0.25f);
    EXPECT_EQ(smoke->spawnRate, 25.0f);
    EXPECT_EQ(smoke->maxInstances, 12);
    EXPECT_TRUE(smoke->useMaskShape && smoke->multipleInstances);

    auto* camera = static_cast<CPlaceCameraObject*>(Named(b, "camera"));
    ASSERT_EQ(camera->layers.size(), 1u);
    // The camera has to refer to the layer object of the document just read, which is why pointers
    // are compared and not names.
    EXPECT_EQ(camera->layers[0], b.GetLayers()[1]);
    EXPECT_EQ(camera->distance, 250.0f);
    EXPECT_TRUE(camera->depthStates);
    auto* inset = static_cast<CPlaceCameraObject*>(Named(b, "inset"));
    EXPECT_EQ(inset->aspectNumerator, 16);
    EXPECT_EQ(inset->aspectDenominator, 9);
    auto* mesh = static_cast<CPlaceMeshObject*>(Named(b, "mesh"));
    EXPECT_TRUE(mesh->smooth);
    EXPECT_EQ(mesh->blendMode, kPlaceBlendAdd);

    // A second write of what was read gives the same bytes.
    const std::vector<uint8_t> again = read.Write();
    // The sizes must agree first, because the loop indexes both vectors up to the size of the
    // original.
    ASSERT_EQ(again.size(), bytes.size());
    // Comparing byte by byte stops at the first difference and names its offset, which points to
    // the record that went wrong.
    for (size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(again[i], bytes[i]) << "first difference at " << i;
}

TEST(PlaceFileFormat, TheSceneChunkTravelsAsItsBytes)
{
    CPlaceDocument written;
    Tools::BuildSamplePlace(written);
    const std::vector<uint8_t> scene = {0x53, 0x43, 0x45, 0x4E, 1, 0, 0, 0, 3, 0, 0, 0, 9, 8, 7};
    written.File().SetSceneBytes(scene);
    CPlaceDocument read;
    read.Read(written.Write());
    EXPECT_EQ(read.File().GetSceneBytes(), scene);

    // Another chunk where the scene belongs, or bytes after it, are refused.
    std::vector<uint8_t> wrong = written.Write();
    // The scene chunk is the last thing in the file, so this position is its first byte.
    wrong[wrong.size() - scene.size()] = 'X';
    EXPECT_THROW(read.Read(wrong), CPlaceException);
    std::vector<uint8_t> trailing = written.Write();
    trailing.push_back(0);
    EXPECT_THROW(read.Read(trailing), Engine::CException);

    // A file without a scene of its own is written with the chunk of an empty scene, which
    // the document does not keep; the model alone is not written without one.
    CPlaceDocument plain;
    read.Read(plain.Write());
    EXPECT_EQ(read.File().GetSceneBytes(), Tools::EmptySceneBytes());
    EXPECT_TRUE(plain.File().GetSceneBytes().empty());
    // Calling the model directly skips the document's Write, which is what supplies the empty
    // scene above.
    Engine::CMemoryFile stream;
    ::CArchive archive(stream, true);
    EXPECT_EQ(MessageOf<CPlaceException>([&] { plain.File().SerializeSceneTrailer(archive); }),
              "PlaceSDK::CPlaceFile::SerializeSceneTrailer(...) : FAILED : No scene chunk to write");
}

TEST(PlaceFileFormat, VersionsAreRuledApart)
{
    CFileVersions versions;
    // The first version refused: 4145, the next one down, is read below.
    versions.file = 4146;
    // A layer count of 0 is the smallest body that can be read, so only the version fields decide
    // the outcome.
    const auto noLayers = [](CBytes& b) { b.Int(0); };
    // One document takes all the reads, including those after a failure, so each read has to
    // replace whatever the one before left behind.
    CPlaceDocument document;
    EXPECT_EQ(MessageOf<CPlaceException>([&] { document.Read(MinimalFile(versions, noLayers)); }),
              "PlaceSDK is outdated");

    // Every lower file version is read.
    for (uint32_t file : {4145u, 4133u, 4132u, 4100u}) {
        versions.file = file;
        SCOPED_TRACE(file);
        EXPECT_NO_THROW(document.Read(MinimalFile(versions, noLayers)));
    }

    // From 4133 on the body ends with the string list; below, whatever the body, there is
    // none. The same bytes with a list are read with it as 4133, and refused as 4132: the
    // list stands where the scene trailer belongs.
    versions.stringList = [](CBytes& b) { b.Int(2).String("old").String("new"); };
    // With two strings expected, a reader that skipped the list would fail on the count as well as
    // on the text.
    versions.file = CPlaceFile::kStringListVersion;
    document.Read(MinimalFile(versions, noLayers));
    ASSERT_EQ(document.File().Strings().size(), 2u);
    EXPECT_EQ(std::string(document.File().Strings()[1].c_str()), "new");
    versions.file = CPlaceFile::kStringListVersion - 1;
    EXPECT_THROW(document.Read(MinimalFile(versions, noLayers)), CPlaceException);
    // A 4132 file without the list leaves the file without strings, whatever it held.
    document.File().Strings() = {CString("kept?")};
    versions.stringList = [](CBytes&) {};
    document.Read(MinimalFile(versions, noLayers));
    EXPECT_TRUE(document.File().Strings().empty());
    // Read as 4133, that body would take the trailer's first uint32 as the list's count and
    // miss the scene chunk.
    versions.file = CPlaceFile::kStringListVersion;
    EXPECT_THROW(document.Read(MinimalFile(versions, noLayers)), CPlaceException);
    versions.stringList = nullptr;

    // A body of 4112 or below has no emitter table.
    versions.file = CPlaceFile::kVersion;
    versions.body = 4112;
    EXPECT_NO_THROW(document.Read(MinimalFile(versions, noLayers)));

    std::vector<uint8_t> magic = MinimalFile(CFileVersions(), noLayers);
    magic[0] = 'x';
    EXPECT_EQ(MessageOf<CPlaceException>([&] { document.Read(magic); }), "Wrong place file ID");
    std::vector<uint8_t> outer = MinimalFile(CFileVersions(), noLayers);
    outer[8] = 'x';
    EXPECT_EQ(MessageOf<CPlaceException>([&] { document.Read(outer); }), "");
}

TEST(PlaceFileFormat, AnOldCameraChunkTakesTheDefaultView)
{
    CFileVersions versions;
    // An older chunk version, which leaves the reader to fill in the camera.
    versions.cameraChunk = 0x101;
    CPlaceDocument document;
    // A value other than the default, so that 100 afterwards proves the read has reset it.
    document.File().Camera().distance = 5.0f;
    document.Read(MinimalFile(versions, [](CBytes& b) { b.Int(0); }));
    const CPlaceCameraSettings& camera = document.File().Camera();
    EXPECT_EQ(camera.eye.z, -100.0f);
    EXPECT_EQ(camera.distance, 100.0f);
    // This is a quarter of pi, or 45 degrees in radians.
    EXPECT_FLOAT_EQ(camera.fieldOfView, 0.7853982f);
    EXPECT_EQ(camera.orientation[3], 1.0f);
    EXPECT_EQ(camera.activeCamera, nullptr);
    EXPECT_EQ(camera.FlagsToBits(), 0x10);
}

TEST(PlaceFileFormat, TheActiveCameraMustBeACamera)
{
    // Makes a body with one layer holding one object of the given kind under id 55. A sprite
    // without a sprite also needs its own chunk after the common one, which a point does not have.
    const auto onePoint = [](int32_t kind) {
        return [kind](CBytes& b) {
            b.Int(1);
            Layer(b, 100, 1, [kind](CBytes& c) {
                CommonChunk(c, kind, 0x104, 55, "object", [](CBytes& x) { x.Int(-1).Int(0); });
                if (kind == kPlaceSpriteWithoutSprite) {
                    c.Chunk(0x40, 2, [](CBytes& s) {
                        s.Int(0).Float(0).Float(0).Int(0).Int(0).Float(1).Float(1).Int(0).Int(0);
                    });
                }
            });
        };
    };
    CFileVersions versions;
    // Id 55 exists but is no camera: the file is still read, and the active camera is left null.
    versions.activeCamera = 55;
    CPlaceDocument document;
    document.Read(MinimalFile(versions, onePoint(kPlaceSpriteWithoutSprite)));
    EXPECT_EQ(document.File().Camera().activeCamera, nullptr);

    // Id 56 belongs to no object, and that refuses the whole file.
    versions.activeCamera = 56;
    EXPECT_EQ(MessageOf<CPlaceException>([&] { document.Read(MinimalFile(versions, onePoint(kPlacePoint))); }),
              "Can't find object by ID : '56'");
}

TEST(PlaceFileFormat, TransformParentLoopsAreRefused)
{
    // Two points with ids 1 and 2, each naming its transform parent by id, where 0 stands for
    // none.
    const auto twoPoints = [](int32_t parentOfFirst, int32_t parentOfSecond) {
        return [=](CBytes& b) {
            b.Int(1);
            Layer(b, 100, 2, [=](CBytes& c) {
                CommonChunk(c, kPlacePoint, 0x104, 1, "a", [=](CBytes& x) { x.Int(-1).Int(parentOfFirst); });
                CommonChunk(c, kPlacePoint, 0x104, 2, "b", [=](CBytes& x) { x.Int(-1).Int(parentOfSecond); });
            });
        };
    };
    const std::string loop = "PlaceSDK::CPlaceObject::SetTransformParent(...) : FAILED : Unable to set transform "
                             "parent: reference loop found";
    CPlaceDocument document;
    // First a loop of two, 1 under 2 and 2 under 1, then an object that is its own parent. In the
    // first case object 1 names a parent that comes later in the file, so the loop is found only
    // if parents are linked after the objects have been read.
    EXPECT_EQ(MessageOf<CPlaceException>([&] { document.Read(MinimalFile(CFileVersions(), twoPoints(2, 1))); }), loop);
    EXPECT_EQ(MessageOf<CPlaceException>([&] { document.Read(MinimalFile(CFileVersions(), twoPoints(1, 0))); }), loop);

    // A parent that exists links; one that does not leaves the object without a parent.
    document.Read(MinimalFile(CFileVersions(), twoPoints(0, 1)));
    // The layer is fetched after the read, since reading replaces the layers.
    CPlaceLayer* layer = document.File().GetLayers()[0];
    EXPECT_EQ(layer->GetObjects()[1]->GetTransformParent(), layer->GetObjects()[0]);
    // Unlike the id of the active camera, an unknown parent id is no error.
    document.Read(MinimalFile(CFileVersions(), twoPoints(0, 99)));
    EXPECT_EQ(document.File().GetLayers()[0]->GetObjects()[1]->GetTransformParent(), nullptr);
}

TEST(PlaceFileFormat, WrongChunksAndCountsFailWithTheirTexts)
{
    CPlaceDocument document;
    // A layer chunk of another id.
    const auto badLayer = [](CBytes& b) { b.Int(1).Chunk(0x2223, 0x102, [](CBytes& c) { c.Int(0); }); };
    EXPECT_EQ(MessageOf<CPlaceException>([&] { document.Read(MinimalFile(CFileVersions(), badLayer)); }),
              " Layer Serialize:Error Chunk ! ");
    // Negative and oversized counts of layers.
    for (int32_t count : {-1, 1000000}) {
        const auto layers = [count](CBytes& b) { b.Int(count); };
        EXPECT_THROW(document.Read(MinimalFile(CFileVersions(), layers)), CPlaceException) << count;
    }
    // An object kind outside 1 to 8.
    const auto badKind = [](CBytes& b) {
        b.Int(1);
        // The kind is the first value of an object record, and 9 is just past the upper end. The
        // message with the kind shows that it is refused before the zeros after it matter.
        Layer(b, 100, 1, [](CBytes& c) { c.Int(9).Int(0).Int(0).Int(0); });
    };
    EXPECT_EQ(MessageOf<CPlaceException>([&] { document.Read(MinimalFile(CFileVersions(), badKind)); }),
              "Unknown place object kind 9");
}

TEST(PlaceFileFormat, EveryTruncationOfTheSampleFailsCleanly)
{
    CPlaceDocument written;
    Tools::BuildSamplePlace(written);
    const std::vector<uint8_t> bytes = written.Write();
    CPlaceDocument read;
    // Every prefix fails with an engine exception, never a crash: the scene chunk is
    // required. One that stops right after the body, or after the 20 bytes before the scene
    // chunk, gets the archive's message of a short read.
    read.Read(bytes);
    // Without a scene, sceneStart would be the end of the file and the last check would read a
    // complete file instead of a cut one.
    ASSERT_FALSE(read.File().GetSceneBytes().empty()) << "the written file has its scene";
    const size_t sceneStart = bytes.size() - read.File().GetSceneBytes().size();
    const size_t bodyEnd = sceneStart - 20;
    // Runs from the empty file to one byte short of the whole. The same document is used
    // throughout, so a failed read must leave it fit for the next.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(read.Read(prefix), Engine::CException) << size;
    }
    const auto prefix = [&](size_t size) {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    };
    // Cut at the end of the body, the first 4-byte read of the trailer finds nothing.
    EXPECT_EQ(MessageOf<Engine::CException>([&] { read.Read(prefix(bodyEnd)); }),
              "Archive serialization error: Cannot read 4 bytes, 0 readed");
    // Here the 20 bytes are complete, and the first read of the scene chunk, 12 bytes, finds
    // nothing.
    EXPECT_EQ(MessageOf<Engine::CException>([&] { read.Read(prefix(sceneStart)); }),
              "Archive serialization error: Cannot read 12 bytes, 0 readed");
}

TEST(PlaceFileFormat, GroupsNestedTooDeeplyAreRefused)
{
    // Each group holds one group, deeper than the reader accepts.
    std::function<void(CBytes&, int)> nest = [&](CBytes& c, int depth) {
        // Adding the depth gives each group an id of its own, so duplicate ids cannot be the
        // reason for the refusal.
        CommonChunk(c, kPlaceGroup, 0x104, 1000 + depth, "g", [](CBytes& x) { x.Int(-1).Int(0); });
        c.Chunk(0xABAB, 0x101, [&](CBytes& g) {
            // Depths 0 to 70 make 71 nested groups, past the limit of 64. The count has to agree
            // with the recursion below: 1 while another group follows, 0 for the innermost.
            g.Int(depth < 70 ? 1 : 0);
            g.Chunk(0x100, 1, [](CBytes&) {});
            if (depth < 70)
                nest(g, depth + 1);
        });
    };
    const auto layers = [&](CBytes& b) {
        b.Int(1);
        Layer(b, 100, 1, [&](CBytes& c) { nest(c, 0); });
    };
    CPlaceDocument document;
    EXPECT_EQ(MessageOf<CPlaceException>([&] { document.Read(MinimalFile(CFileVersions(), layers)); }),
              "Groups are nested deeper than 64");
}

TEST(PlaceFileFormat, CorruptedSamplesReadOrFailCleanly)
{
    CPlaceDocument written;
    Tools::BuildSamplePlace(written);
    const std::vector<uint8_t> bytes = written.Write();
    // Bytes of the sample changed at random (a fixed seed): every such file is either read,
    // and then written again the same way, or refused with an engine exception.
    Engine::CRandom random(12345);
    int refused = 0;
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> corrupt = bytes;
        const int changes = 1 + static_cast<int>(random.RangeInt(0, 3));
        for (int i = 0; i < changes; ++i) {
            // The upper bound is the last valid index, so a change never lands outside the file.
            const uint32_t at = random.RangeInt(0, static_cast<uint32_t>(corrupt.size() - 1));
            // The new value may equal the old one, or a position may come up twice. Such a round
            // may leave the sample as it was, which then simply has to be read.
            corrupt[at] = static_cast<uint8_t>(random.Next());
        }
        // A new document for each round keeps the result from depending on what an earlier corrupt
        // file left behind.
        CPlaceDocument read;
        try {
            read.Read(corrupt);
        } catch (const Engine::CException&) {
            ++refused;
            continue;
        }
        // The first write is not compared with the corrupt bytes, since a file may be accepted and
        // still be written differently. What must hold is that writing, reading and writing again
        // changes nothing more.
        const std::vector<uint8_t> again = read.Write();
        CPlaceDocument second;
        second.Read(again);
        EXPECT_EQ(second.Write(), again) << "round " << round;
    }
    // Most corruptions hit counts, ids and chunk headers that the reader checks.
    EXPECT_GT(refused, 0);
}
