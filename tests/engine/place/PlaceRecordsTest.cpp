// The object records: hand-made records of older versions, masks and paths, the kinds' own
// chunks and mesh modifiers created by type name.
#include <cmath>

#include <gtest/gtest.h>

#include "PlaceTestSupport.h"
#include "engine/core/io/PlaceException.h"

using namespace PlaceSDK;
using namespace PlaceTest;
using Engine::CString;
using Tools::CPlaceDocument;

namespace {

// Reads a file with one layer holding the records written by `objects`.
CPlaceLayer& ReadLayer(CPlaceDocument& document, int32_t count, const std::function<void(CBytes&)>& objects,
                       int32_t bodyVersion = 4145)
{
    // Wraps the records in a minimal file, reads it and returns the first layer. The document owns
    // that layer, so the reference is good for as long as the document holds it. The body version
    // decides which transform fields the reader expects, and the records must be written to match.
    CFileVersions versions;
    versions.body = bodyVersion;
    document.Read(MinimalFile(versions, [&](CBytes& b) {
        b.Int(1);
        // The layer gets the id 100, which the camera test uses to refer to it. The count has to
        // equal the number of records that the callback writes.
        Layer(b, 100, count, objects);
    }));
    return *document.File().GetLayers().at(0);
}

// Writes a sprite chunk without a sprite. Below version 2 it has a packed colour of its own
// between the floats and the last two ints; later versions leave the colour to the common chunk.
void SpriteChunk(CBytes& c, int32_t version)
{
    c.Chunk(0x40, version, [version](CBytes& s) {
        s.Int(0).Float(0).Float(0).Int(0).Int(0).Float(1).Float(1);
        if (version < 2)
            s.Int(static_cast<int32_t>(0xFF0000FF));
        s.Int(0).Int(0);
    });
}

// The value is above the largest int32, so it is cast where it is written with Int. Read back
// through ToPacked it compares as unsigned again.
const uint32_t kRedPacked = 0xFF0000FF;
const uint32_t kWhitePacked = 0xFFFFFFFF;

} // namespace

TEST(PlaceRecords, TheColourDependsOnTheChunkVersionAndTheKind)
{
    struct CCase
    {
        int32_t version;
        int32_t kind;
        uint32_t expected;
    };
    // Version 0x101 has no colour in the common chunk, so white remains. In 0x102 the colour is
    // stored for both kinds but used for sprites only, and from 0x103 it counts for points too.
    const CCase cases[] = {
        {0x101, kPlaceSprite, kWhitePacked}, {0x101, kPlacePoint, kWhitePacked},
        {0x102, kPlaceSprite, kRedPacked},   {0x102, kPlacePoint, kWhitePacked},
        {0x103, kPlaceSprite, kRedPacked},   {0x103, kPlacePoint, kRedPacked},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " kind " << c.kind);
        CPlaceDocument document;
        CPlaceLayer& layer = ReadLayer(document, 1, [&](CBytes& b) {
            // The colour is written for points of version 0x102 as well. The reader has to take it
            // from the stream even though it ignores it, or the fields behind it would be misread.
            CommonChunk(b, c.kind, c.version, 1, "o", [&](CBytes& x) {
                if (c.version >= 0x102)
                    x.Int(static_cast<int32_t>(kRedPacked));
            });
            if (c.kind == kPlaceSprite)
                SpriteChunk(b, 2);
        });
        EXPECT_EQ(layer.GetObjects().at(0)->GetColor().ToPacked(), c.expected);
    }
}

TEST(PlaceRecords, OldSpriteChunksCarryTheColour)
{
    CPlaceDocument document;
    CPlaceLayer& layer = ReadLayer(document, 1, [](CBytes& b) {
        // The common chunk says white (-1) and the sprite chunk after it says red. The red of the
        // later chunk must win, also for the kind that has no sprite.
        CommonChunk(b, kPlaceSpriteWithoutSprite, 0x104, 1, "o", [](CBytes& x) { x.Int(-1).Int(0); });
        SpriteChunk(b, 1);
    });
    EXPECT_EQ(layer.GetObjects().at(0)->GetColor().ToPacked(), kRedPacked);
}

TEST(PlaceRecords, TransformsOfOlderBodiesKeepTheirDefaults)
{
    // Body 4113: integer sizes, no z, no axis, scale or orientation.
    CPlaceDocument document;
    CPlaceLayer& old = ReadLayer(
        document, 1,
        [](CBytes& b) {
            b.Int(kPlacePoint);
            b.Chunk(0x1111, 0x104, [](CBytes& c) {
                c.String("p").Int(1);
                // In order: a size of 64 x 32 as ints, the position (10, 20), the pivot (0.25,
                // 0.75) and the angle 0.5. Each point has two coordinates, so every z below comes
                // from a default.
                c.Int(64).Int(32).Float(10).Float(20).Float(0.25f).Float(0.75f).Float(0.5f);
                c.Int(0).Int(-1).Int(0);
                // The single byte 0 says that the object has no mask; the holder and its inner
                // chunk are written all the same.
                c.Chunk(0, 0x100, [](CBytes& h) { h.Chunk(0x7383, 0x101, [](CBytes& m) { m.Byte(0); }); });
                c.Chunk(0xCDCD, 0x101, [](CBytes& v) { v.Int(0); });
            });
        },
        4113);
    const CPlaceTransform& t = old.GetObjects().at(0)->Transform();
    EXPECT_EQ(t.size.x, 64.0f);
    EXPECT_EQ(t.size.y, 32.0f);
    EXPECT_EQ(t.size.z, 0.0f);
    EXPECT_EQ(t.position.x, 10.0f);
    EXPECT_EQ(t.pivot.y, 0.75f);
    EXPECT_EQ(t.pivot.z, 0.0f);
    EXPECT_EQ(t.angle, 0.5f);
    // Nothing in the record sets the fields from here on. Their defaults are a turn about z, a
    // scale of 1 and an identity orientation.
    EXPECT_EQ(t.axis.z, 1.0f);
    EXPECT_EQ(t.scale.x, 1.0f);
    EXPECT_EQ(t.scaleOrientation.w, 1.0f);

    // The three later thresholds, each one float group at a time.
    struct CCase
    {
        int32_t body;
        int floats;
    };
    // Ten floats are size, position and pivot with three each, plus the angle. Body 4129 adds
    // three for the axis, giving 13, and 4137 three for the scale, giving 16. The first two cases
    // sit right below a threshold, so a limit moved down by one would misread the record.
    for (const CCase c : {CCase{4128, 10}, CCase{4136, 13}, CCase{4141, 16}}) {
        SCOPED_TRACE(c.body);
        CPlaceDocument doc;
        CPlaceLayer& layer = ReadLayer(
            doc, 1,
            [&](CBytes& b) {
                b.Int(kPlacePoint);
                b.Chunk(0x1111, 0x104, [&](CBytes& ch) {
                    ch.String("p").Int(1);
                    // One value for every float makes the check simple: a field that was read
                    // shows 7, and one that was left alone shows its default of 1.
                    for (int i = 0; i < c.floats; ++i)
                        ch.Float(7.0f);
                    ch.Int(0).Int(-1).Int(0);
                    ch.Chunk(0, 0x100, [](CBytes& h) { h.Chunk(0x7383, 0x101, [](CBytes& m) { m.Byte(0); }); });
                    ch.Chunk(0xCDCD, 0x101, [](CBytes& v) { v.Int(0); });
                });
            },
            c.body);
        const CPlaceTransform& r = layer.GetObjects().at(0)->Transform();
        EXPECT_EQ(r.angle, 7.0f);
        EXPECT_EQ(r.axis.z, c.body >= 4129 ? 7.0f : 1.0f);
        EXPECT_EQ(r.scale.x, c.body >= 4137 ? 7.0f : 1.0f);
        // Body 4141 does not have the orientation yet, so the default holds in all three cases.
        EXPECT_EQ(r.scaleOrientation.w, 1.0f);
    }
}

TEST(PlaceRecords, PathsLoseTheirZAndOldPathsHaveNone)
{
    CPlaceDocument written;
    CPlaceLayer* layer = written.File().AddLayer(CString("l"));
    auto& spline = static_cast<CPlaceSplineObject&>(*written.File().AddObject(layer, kPlaceSpline, CString("s")));
    Engine::Geometry::CBezierNode node;
    // The three z values differ from 0 and from each other, so a z that survived the round trip
    // would show, and the failure would tell which point it came from.
    node.point = {1.0f, 2.0f, 3.0f};
    node.inHandle = {0.5f, 2.0f, 4.0f};
    node.outHandle = {1.5f, 2.0f, 5.0f};
    node.inMode = 3;
    node.outMode = 4;
    spline.GetPath().Nodes() = {node, node};
    CPlaceDocument read;
    read.Read(written.Write());
    auto& back = static_cast<CPlaceSplineObject&>(*read.File().GetLayers()[0]->GetObjects()[0]);
    ASSERT_EQ(back.GetPath().Nodes().size(), 2u);
    for (const Engine::Geometry::CBezierNode& n : back.GetPath().Nodes()) {
        EXPECT_EQ(n.point.z, 0.0f);
        EXPECT_EQ(n.inHandle.z, 0.0f);
        EXPECT_EQ(n.outHandle.z, 0.0f);
        EXPECT_EQ(n.point.x, 1.0f);
        // The modes are plain numbers to the file: they come back as written, and the handles are
        // not derived anew from them.
        EXPECT_EQ(n.inMode, 3);
        EXPECT_EQ(n.outMode, 4);
    }

    // A path chunk of version 0x101 holds 32 bytes a node.
    CPlaceDocument old;
    CPlaceLayer& oldLayer = ReadLayer(old, 1, [](CBytes& b) {
        CommonChunk(b, kPlaceSpline, 0x104, 1, "s", [](CBytes& x) { x.Int(-1).Int(0); });
        b.Chunk(0xCACA, 0x101, [](CBytes& p) {
            p.Int(1).Int(0);
            p.Chunk(0x100, 1, [](CBytes&) {});
            // Six floats and two ints make the 32 bytes. The points are stored as x and y pairs
            // with the node's own point last, so it is (5, 6) and the four floats before it belong
            // to the handles.
            p.Float(1).Float(2).Float(3).Float(4).Float(5).Float(6).Int(7).Int(8);
        });
    });
    auto& oldSpline = static_cast<CPlaceSplineObject&>(*oldLayer.GetObjects()[0]);
    ASSERT_EQ(oldSpline.GetPath().Nodes().size(), 1u);
    EXPECT_EQ(oldSpline.GetPath().Nodes()[0].point.x, 5.0f);
    EXPECT_EQ(oldSpline.GetPath().Nodes()[0].point.y, 6.0f);
    EXPECT_EQ(oldSpline.GetPath().Nodes()[0].inMode, 7);
    EXPECT_EQ(oldSpline.GetPath().Nodes()[0].outMode, 8);
}

TEST(PlaceRecords, TheHandleRuleDerivesAutomaticAndMirroredHandles)
{
    Engine::Geometry::CBezierPath path;
    Engine::Geometry::CBezierNode a, b;
    a.point = {0.0f, 0.0f, 0.0f};
    a.inHandle = {-1.0f, 1.0f, 0.0f};
    // Mode 2 on the in-handle derives the opposite handle: out = 2 * (0, 0) - (-1, 1) = (1, -1).
    a.inMode = 2;
    a.outMode = 0;
    b.point = {3.0f, 0.0f, 0.0f};
    b.inMode = 1;
    path.Nodes() = {a, b};
    ApplyPathHandleRule(path);
    const auto& n = path.Nodes();
    // Node 0 mirrored: out = 2 * point - in; node 1's automatic in-handle a third of the way
    // from it to node 0.
    EXPECT_EQ(n[0].outHandle.x, 1.0f);
    EXPECT_EQ(n[0].outHandle.y, -1.0f);
    // The node at x = 3 has its neighbour at x = 0, so the in-handle lies at 3 - 3 / 3 = 2.
    EXPECT_EQ(n[1].inHandle.x, 2.0f);

    // An automatic out-handle: a third of the way to the next node.
    path.Nodes()[0].outMode = 1;
    // The in-handle gives up mode 2, so that it no longer asks for a mirrored out-handle while
    // that one is automatic.
    path.Nodes()[0].inMode = 0;
    ApplyPathHandleRule(path);
    EXPECT_EQ(path.Nodes()[0].outHandle.x, 1.0f);
    // The x is 1 under both rules, so it is the y, going from -1 to 0, that proves the handle was
    // derived again.
    EXPECT_EQ(path.Nodes()[0].outHandle.y, 0.0f);
}

TEST(PlaceRecords, MaskHoldersOfOldVersions)
{
    // A holder below version 0x100 is skipped whole: no mask.
    CPlaceDocument document;
    CPlaceLayer& layer = ReadLayer(document, 1, [](CBytes& b) {
        b.Int(kPlacePoint);
        b.Chunk(0x1111, 0x104, [](CBytes& c) {
            c.String("p").Int(1);
            DefaultTransform(c);
            c.Int(0).Int(-1).Int(0);
            // The three ints are not a valid holder content. The reader must pass them by the
            // length of the chunk and then find the values chunk right behind it.
            c.Chunk(0, 0xFF, [](CBytes& h) { h.Int(1).Int(2).Int(3); });
            c.Chunk(0xCDCD, 0x101, [](CBytes& v) { v.Int(0); });
        });
    });
    EXPECT_EQ(layer.GetObjects()[0]->GetMask(), nullptr);

    // Another inner chunk than 0x7383.
    EXPECT_EQ(MessageOf<CPlaceException>([] {
                  CPlaceDocument doc;
                  ReadLayer(doc, 1, [](CBytes& b) {
                      b.Int(kPlacePoint);
                      b.Chunk(0x1111, 0x104, [](CBytes& c) {
                          c.String("p").Int(1);
                          DefaultTransform(c);
                          c.Int(0).Int(-1).Int(0);
                          // The record may stop here, without a values chunk, because the error is
                          // raised before the reader gets that far.
                          c.Chunk(0, 0x100, [](CBytes& h) { h.Chunk(0x7384, 0x101, [](CBytes&) {}); });
                      });
                  });
              }),
              "Can't find SplineMaskChunk");

    // A mask chunk of version 0x100 stored absolute coordinates: they are brought into the
    // object's unit space (object at (100, 50), size 200 x 100, pivot at the centre).
    CPlaceDocument legacy;
    CPlaceLayer& legacyLayer = ReadLayer(legacy, 1, [](CBytes& b) {
        b.Int(kPlacePoint);
        b.Chunk(0x1111, 0x104, [](CBytes& c) {
            c.String("p").Int(1);
            // Size, position and pivot stand ahead of the mask in the record, so they are known
            // when its coordinates are converted. The line below adds no rotation and a scale of
            // 1, so these three alone decide the result.
            c.Float(200).Float(100).Float(0).Float(100).Float(50).Float(0).Float(0.5f).Float(0.5f).Float(0);
            c.Float(0).Float(0).Float(1).Float(0).Float(1).Float(1).Float(1).Float(1).Float(0).Float(0).Float(0);
            c.Int(0).Int(-1).Int(0);
            c.Chunk(0, 0x100, [](CBytes& h) {
                h.Chunk(0x7383, 0x100, [](CBytes& m) {
                    m.Byte(1);
                    m.Chunk(0xCACA, 0x102, [](CBytes& p) {
                        p.Int(1).Int(0);
                        p.Chunk(0x100, 1, [](CBytes&) {});
                        // Both handles and the point share the absolute position (200, 100), the
                        // object's far corner. In unit space that is (200 - 100) / 200 + 0.5 = 1
                        // and (100 - 50) / 100 + 0.5 = 1.
                        for (int i = 0; i < 3; ++i)
                            p.Float(200).Float(100).Float(0);
                        p.Int(0).Int(0);
                    });
                });
            });
            c.Chunk(0xCDCD, 0x101, [](CBytes& v) { v.Int(0); });
        });
    });
    const Engine::Geometry::CBezierPath* mask = legacyLayer.GetObjects()[0]->GetMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_FLOAT_EQ(mask->Nodes()[0].point.x, 1.0f);
    EXPECT_FLOAT_EQ(mask->Nodes()[0].point.y, 1.0f);
}

TEST(PlaceRecords, GroupsCamerasAndEmittersOfEveryVersion)
{
    // A group with zero children still carries the empty chunk; a camera stores 8:6; an
    // emitter reference 0 has no instance.
    CPlaceDocument document;
    CPlaceLayer& layer = ReadLayer(document, 3, [](CBytes& b) {
        CommonChunk(b, kPlaceGroup, 0x104, 1, "g", [](CBytes& x) { x.Int(-1).Int(0); });
        b.Chunk(0xABAB, 0x101, [](CBytes& g) { g.Int(0).Chunk(0x100, 1, [](CBytes&) {}); });
        CommonChunk(b, kPlaceCamera, 0x104, 2, "c", [](CBytes& x) { x.Int(-1).Int(0); });
        b.Chunk(0xCAAA, 0x100, [](CBytes& c) {
            // The aspect is reduced while reading: 8:6 has the common divisor 2 and becomes 4:3.
            c.Int(8).Int(6).Int(0x1F);
            // The camera lists the very layer that it stands in, so the id 100 has to be found
            // although that layer's objects are still being read.
            c.Chunk(0xCAAD, 0x100, [](CBytes& l) { l.Int(1).Int(100); });
        });
        CommonChunk(b, kPlaceEmitter, 0x104, 3, "e", [](CBytes& x) { x.Int(-1).Int(0); });
        // The outer and the inner chunk share the id 0x5151, so the nesting is what tells them
        // apart. This version holds nothing but the reference.
        b.Chunk(0x5151, 0x101, [](CBytes& e) { e.Chunk(0x5151, 0x101, [](CBytes& r) { r.Int(0); }); });
    });
    auto& camera = static_cast<CPlaceCameraObject&>(*layer.GetObjects()[1]);
    EXPECT_EQ(camera.aspectNumerator, 4);
    EXPECT_EQ(camera.aspectDenominator, 3);
    // A new camera has flags A and B set, so finding both clear shows that they come from the
    // stored word 0x1F and not from the defaults.
    EXPECT_FALSE(camera.flagA);
    EXPECT_FALSE(camera.flagB);
    EXPECT_TRUE(camera.depthStates);
    EXPECT_FALSE(camera.clearDepth);
    EXPECT_TRUE(camera.perspective);
    // Version 0x100: no distance, scale or field of view; the flip y flag is inverted.
    EXPECT_EQ(camera.distance, 100.0f);
    EXPECT_TRUE(camera.Flags().flipY);
    ASSERT_EQ(camera.layers.size(), 1u);
    EXPECT_EQ(camera.layers[0], &layer);
    auto& emitter = static_cast<CPlaceVulkObject&>(*layer.GetObjects()[2]);
    EXPECT_EQ(emitter.GetInstance(), nullptr);
    // Version 0x101 stores none of the restart settings, so these are the emitter's defaults.
    EXPECT_EQ(emitter.restartDelay, 0.2f);
    EXPECT_TRUE(emitter.restartAfterEnd && emitter.flagC);

    // A camera with aspect 0:0 keeps it (no division by zero).
    CPlaceDocument zero;
    CPlaceLayer& zeroLayer = ReadLayer(zero, 1, [](CBytes& b) {
        CommonChunk(b, kPlaceCamera, 0x104, 2, "c", [](CBytes& x) { x.Int(-1).Int(0); });
        b.Chunk(0xCAAA, 0x102, [](CBytes& c) {
            // From version 0x102 three floats follow the flags. The version 0x100 record above
            // goes straight on to the layers chunk.
            c.Int(0).Int(0).Int(0).Float(1).Float(1).Float(1);
            c.Chunk(0xCAAD, 0x100, [](CBytes& l) { l.Int(0); });
        });
    });
    EXPECT_EQ(static_cast<CPlaceCameraObject&>(*zeroLayer.GetObjects()[0]).aspectDenominator, 0);

    // Chunk errors of the kinds.
    const auto camera_with = [](int32_t chunk, int32_t inner) {
        // The ids are captured by value because the returned function runs after this call has
        // ended; references to the parameters would dangle.
        return [=](CBytes& b) {
            CommonChunk(b, kPlaceCamera, 0x104, 2, "c", [](CBytes& x) { x.Int(-1).Int(0); });
            b.Chunk(chunk, 0x102, [=](CBytes& c) {
                c.Int(4).Int(3).Int(0).Float(1).Float(1).Float(1);
                c.Chunk(inner, 0x100, [](CBytes& l) { l.Int(0); });
            });
        };
    };
    EXPECT_EQ(MessageOf<CPlaceException>([&] {
                  CPlaceDocument d;
                  // Each error case builds its own document, since a failed read can leave one
                  // half filled.
                  ReadLayer(d, 1, camera_with(0xCAAB, 0xCAAD));
              }),
              "Invalid camera chunk");
    EXPECT_EQ(MessageOf<CPlaceException>([&] {
                  CPlaceDocument d;
                  ReadLayer(d, 1, camera_with(0xCAAA, 0xCAAE));
              }),
              "Invalid camera layers chunk");
    EXPECT_EQ(MessageOf<CPlaceException>([&] {
                  CPlaceDocument d;
                  ReadLayer(d, 1, [](CBytes& b) {
                      CommonChunk(b, kPlaceCamera, 0x104, 2, "c", [](CBytes& x) { x.Int(-1).Int(0); });
                      b.Chunk(0xCAAA, 0x102, [](CBytes& c) {
                          c.Int(4).Int(3).Int(0).Float(1).Float(1).Float(1);
                          // The file has a single layer, with the id 100. An unknown layer id is
                          // an error and is not dropped from the camera's list.
                          c.Chunk(0xCAAD, 0x100, [](CBytes& l) { l.Int(1).Int(77); });
                      });
                  });
              }),
              "Can't find layer by ID : '77'");
    EXPECT_EQ(MessageOf<Engine::CException>([&] {
                  CPlaceDocument d;
                  ReadLayer(d, 1, [](CBytes& b) {
                      CommonChunk(b, kPlaceEmitter, 0x104, 3, "e", [](CBytes& x) { x.Int(-1).Int(0); });
                      b.Chunk(0x5151, 0x104, [](CBytes& e) {
                          e.Float(0).Float(0).Float(0).Float(0).Int(0).Int(0);
                          // Reference 0 means no emitter, as in the first record set, but any
                          // other id must be found. This error is caught as the engine's exception
                          // type, unlike the camera errors above.
                          e.Chunk(0x5151, 0x101, [](CBytes& r) { r.Int(12); });
                      });
                  });
              }),
              "Can't find emitter by ID '12'");
}

TEST(PlaceRecords, MeshModifiersAreMadeByTypeName)
{
    CPlaceDocument written;
    CPlaceLayer* layer = written.File().AddLayer(CString("l"));
    auto& mesh = static_cast<CPlaceMeshObject&>(*written.File().AddObject(layer, kPlaceMesh, CString("m")));
    for (int32_t value : {5, 6}) {
        // The mesh is given to the modifier as well as the modifier to the mesh. The test does not
        // delete it after AddModifier.
        auto* modifier = new CTestModifier(&mesh);
        modifier->value = value;
        written.Factory().AddModifier(&mesh, modifier);
    }
    CPlaceDocument read;
    read.Read(written.Write());
    auto& back = static_cast<CPlaceMeshObject&>(*read.File().GetLayers()[0]->GetObjects()[0]);
    ASSERT_EQ(back.Modifiers().size(), 2u);
    // The cast succeeds only if the reader made an object of the stored type, so it checks the
    // creation by name as well as the order.
    auto* first = Engine::DynamicCast<CTestModifier>(back.Modifiers()[0]);
    auto* second = Engine::DynamicCast<CTestModifier>(back.Modifiers()[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->value, 5);
    EXPECT_EQ(second->value, 6);
    // The link must lead to the mesh that was read, not to the one that was written.
    EXPECT_EQ(first->GetMesh(), &back);

    // Updates clear the sections' sprites and reach the modifiers in order.
    back.sections.push_back({2, reinterpret_cast<CFileChunk*>(&back)});
    back.UpdateModifiers(1.5, 0.1);
    EXPECT_EQ(back.sections[0].sprite, nullptr);
    // The modifier records the first argument, 1.5, and not the 0.1 passed after it.
    EXPECT_EQ(first->updates, std::vector<double>{1.5});
    // One refresh goes through the file and one through the mesh. Each counter ends at exactly 1,
    // so neither call sets off the other kind.
    read.File().RefreshMeshes();
    back.Refresh();
    EXPECT_EQ(second->fileRefreshes, 1);
    EXPECT_EQ(second->meshRefreshes, 1);

    const auto meshWith = [](const std::string& type) {
        return [type](CBytes& b) {
            // The record announces one modifier, followed by its type name. The name is what the
            // reader uses to create the object, so the three cases below differ in nothing else.
            CommonChunk(b, kPlaceMesh, 0x104, 1, "m", [](CBytes& x) { x.Int(-1).Int(0); });
            b.Int(0).Int(1).String(type).Int(0);
        };
    };
    EXPECT_EQ(MessageOf<Engine::CException>([&] {
                  CPlaceDocument d;
                  ReadLayer(d, 1, meshWith("PlaceTest::CMissing"));
              }),
              "Can't find modifier by type name 'PlaceTest::CMissing'");
    // A registered type that is no modifier gives a different exception and message than an
    // unknown name.
    EXPECT_EQ(MessageOf<CPlaceException>([&] {
                  CPlaceDocument d;
                  ReadLayer(d, 1, meshWith("PlaceTest::CNotAModifier"));
              }),
              "Type 'PlaceTest::CNotAModifier' is not a mesh modifier");
    // The base class itself is refused too: a stored name has to stand for a type derived from it.
    EXPECT_EQ(MessageOf<CPlaceException>([&] {
                  CPlaceDocument d;
                  ReadLayer(d, 1, meshWith("PlaceSDK::CPlaceBaseMeshModifier"));
              }),
              "Type 'PlaceSDK::CPlaceBaseMeshModifier' is not a mesh modifier");
}
