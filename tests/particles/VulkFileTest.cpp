// The library's face and the ".vulk" reader: version checks, every version branch, the checks of
// counts and indices in damaged files, textures made once, mesh vertex buffers.
#include <gtest/gtest.h>

#include "engine/core/base/Exception.h"
#include "particles/VulkCurve.h"
#include "particles/VulkFile.h"
#include "particles/VulkParticleEmitter.h"
#include "tests/particles/FakeVulkDevice.h"

using namespace VulkTest;

namespace {

// GetEmitter gives null for an index outside the file, so the index must be valid here. The
// reference points into the file and must not outlive it.
const CVulkParticleEmitter& Prototype(IVulkFile& file, int index = 0)
{
    return *static_cast<CVulkParticleEmitter*>(file.GetEmitter(index));
}

// Overwrites four bytes in the machine's own byte order, without a range check: at + 4 must not
// pass the end of the vector.
void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// Loads a private copy of the bytes and gives the text of the kit's exception, or an empty string
// when the load succeeds. A file that does load is deleted at once, so a case that wrongly passes
// leaks nothing.
std::string LoadError(SKit& kit, std::vector<uint8_t> bytes)
{
    return KitError([&] {
        CMemoryStream stream(std::move(bytes));
        delete kit.library->LoadFromStream(&stream);
    });
}

} // namespace

TEST(VulkLibrary, VersionIsChecked)
{
    // The message prints one byte of the number per part: 0x1010B is 01, 01, 0B, hence 1.1.11.
    EXPECT_EQ(KitError([] { CreateParticleLibrary(0x1010B, 3); }),
              "Incompatible Vulk.dll and SDK version (DLL = 1.1.11, SDK = 1.1.12)");
    IVulkParticleLibrary* library = CreateParticleLibrary(kVulkVersion, 3);
    ASSERT_NE(library, nullptr);
    // 512 particles of four vertices each give the 2048 vertices of the shared buffer checked in
    // the next test.
    EXPECT_EQ(library->GetMaxParticlesPerBatch(), 512);
    DestroyParticleLibrary(library);
    DestroyParticleLibrary(nullptr);
}

TEST(VulkLibrary, ParticlesVertexBufferFollowsTheVertexFlag)
{
    // Flag value 2 is set in 3 and missing in 1. It selects the 24-byte vertex; without it a
    // vertex grows by 4 bytes and the format gains bit 0x4.
    SKit compact(3);
    ASSERT_EQ(compact.device.buffers.size(), 1u);
    EXPECT_EQ(compact.device.buffers[0].vertexCount, 2048);
    EXPECT_EQ(compact.device.buffers[0].stride, 24);
    EXPECT_EQ(compact.device.buffers[0].format, 0x10009u);
    SKit wide(1);
    EXPECT_EQ(wide.device.buffers[0].stride, 28);
    EXPECT_EQ(wide.device.buffers[0].format, 0x1000Du);
    // A second destroy is harmless.
    wide.library->DestroyParticlesVertexBuffer();

    // SKit makes its vertex buffer while it is constructed, so the failing device needs a library
    // created by hand, with the failing call inside the try.
    CFakeDevice failing;
    failing.failVertexBuffer = true;
    IVulkParticleLibrary* library = CreateParticleLibrary(kVulkVersion, 3);
    try
    {
        library->CreateParticlesVertexBuffer(&failing);
        // Reached when nothing was thrown. It records the failure without leaving the test, so the
        // library below is still destroyed.
        ADD_FAILURE() << "no exception";
    }
    catch (const CVulkGraphicsException& error)
    {
        EXPECT_STREQ(error.GetExceptionMessage(), "Can't particles vertex buffer");
        EXPECT_EQ(error.GetResult(), -5);
    }
    DestroyParticleLibrary(library);
}

TEST(VulkException, CopiesAndFormatsOnlyItsFormat)
{
    CVulkException empty;
    EXPECT_EQ(empty.GetExceptionMessage(), nullptr);
    // The name itself holds format specifiers. It has to come out as plain text: formatting the
    // finished message a second time would make %s and %n read arguments that do not exist.
    CVulkException named("Unable to find Vulk emitter '%s'", "%s%n");
    CVulkException copy(named);
    EXPECT_STREQ(copy.GetExceptionMessage(), "Unable to find Vulk emitter '%s%n'");
    // Compares addresses, not text: the copy needs its own buffer because either exception may be
    // destroyed first.
    EXPECT_NE(copy.GetExceptionMessage(), named.GetExceptionMessage());
}

TEST(VulkFile, EmptyFileWithTrailerLoadsAndSpareBytesAreRefused)
{
    SKit kit;
    std::unique_ptr<IVulkFile> file = kit.Load(VulkGen::File{});
    EXPECT_EQ(file->GetNumEmitters(), 0);
    std::vector<uint8_t> bytes = VulkGen::Write(VulkGen::File{});
    // One byte after the trailer is enough: a load has to end exactly at the end of the data.
    bytes.push_back(0);
    EXPECT_EQ(LoadError(kit, bytes), "Invalid or corrupted .vulk file ");
}

TEST(VulkFile, MagicAndVersionWindow)
{
    SKit kit;
    std::vector<uint8_t> bytes = VulkGen::Write(VulkGen::File{});
    // Each case damages its own copy in one field, so the other header checks cannot be what
    // refuses it.
    std::vector<uint8_t> wrongMagic = bytes;
    wrongMagic[0] = 'X';
    EXPECT_EQ(LoadError(kit, wrongMagic), "Invalid .vulk file ID");
    std::vector<uint8_t> old = bytes;
    // The version follows the four magic bytes. 0x23FFF is one below 0x24000, the oldest version
    // these tests load.
    PutInt(old, 4, 0x23FFF);
    EXPECT_EQ(LoadError(kit, old), "File was saved using old Vulk editor. Please, update this .vulk file.");
    std::vector<uint8_t> newer = bytes;
    // One above 0x26000, the version that added the layer height.
    PutInt(newer, 4, 0x26001);
    EXPECT_EQ(LoadError(kit, newer), "File was saved using new Vulk editor. Please, make sure your are using SDK "
                                     "from the same distribution.");
}

TEST(VulkFile, ShortReadsGiveTheArchiveMessageAsTheKitsException)
{
    SKit kit;
    std::vector<uint8_t> bytes = VulkGen::Write(VulkGen::File{});
    // The file ends with a single read of 48 bytes; with ten bytes gone, 38 are left for it.
    bytes.erase(bytes.end() - 10, bytes.end());
    EXPECT_EQ(LoadError(kit, bytes), "Archive serialization error: Cannot read 48 bytes, 38 readed");
}

TEST(VulkFile, OldVersionsTakeTheirDefaults)
{
    SKit kit;
    for (const auto& seed : VulkGen::SeedFiles())
    {
        if (seed.first != "version_24000.vulk")
            continue;
        std::unique_ptr<IVulkFile> file = kit.Load(seed.second);
        const SVulkEmitterDesc& desc = Prototype(*file).GetDesc();
        // Without a shape height the width keys are doubled and serve as both.
        ASSERT_EQ(desc.curves[EC_SHAPE_WIDTH].GetKeyCount(), 2);
        // The stored widths are therefore 10 and 20. Doubling must happen before the keys are
        // shared, since the height below shows 40 too.
        EXPECT_FLOAT_EQ(desc.curves[EC_SHAPE_WIDTH].GetKeys()[0].value, 20.0f);
        EXPECT_FLOAT_EQ(desc.curves[EC_SHAPE_WIDTH].GetKeys()[1].value, 40.0f);
        EXPECT_FLOAT_EQ(desc.curves[EC_SHAPE_HEIGHT].GetKeys()[1].value, 40.0f);
        EXPECT_EQ(desc.rowCount, desc.pointCount);
    }

    VulkGen::File file;
    // One below 0x26000, so the layer height is absent, yet above 0x25000, so the shape's
    // random-start byte is present. Both branches are tested by one file.
    file.version = 0x25FFF;
    VulkGen::Emitter emitter;
    // Width and height differ on purpose: reading back 3 as the height proves that it was taken
    // from the width.
    emitter.layers[0].width = VulkGen::Curve::Constant(3.0f);
    emitter.layers[0].height = VulkGen::Curve::Constant(7.0f); // not written before 0x26000
    emitter.layers[0].widthOverLife = VulkGen::Curve::Ramp(0.0f, 1.0f, 1.0f, 2.0f);
    file.emitters.push_back(emitter);
    VulkGen::Shape shape;
    // These three bytes are no image, and the load still succeeds: images are not decoded until
    // textures are created.
    shape.frames.push_back(VulkGen::Frame{{1, 2, 3}, 1, 1});
    shape.randomStart = 1; // not written before 0x25000 either... but 0x25FFF has it
    file.shapes.push_back(shape);
    std::unique_ptr<IVulkFile> loaded = kit.Load(file);
    const SVulkLayerDesc& layer = *Prototype(*loaded).GetDesc().layers[0];
    EXPECT_FLOAT_EQ(layer.curves[LC_HEIGHT].Evaluate(0.0f), 3.0f);
    EXPECT_FLOAT_EQ(layer.curves[LC_OL_HEIGHT].Evaluate(1.0f), 2.0f);
    EXPECT_TRUE(static_cast<CVulkFile*>(loaded.get())->GetShapes()[0]->randomStart);

    // A shape of version 0x24FFF has no random-start byte.
    file.version = 0x24FFF;
    // Replaces and deletes the earlier file, so the layer reference taken from it above must not
    // be used after this.
    loaded = kit.Load(file);
    EXPECT_FALSE(static_cast<CVulkFile*>(loaded.get())->GetShapes()[0]->randomStart);
}

TEST(VulkFile, ManySmallestRecordsFitTheCountChecks)
{
    SKit kit;
    VulkGen::File file;
    file.version = 0x24000;
    for (int i = 0; i < 100; ++i)
    {
        VulkGen::Shape shape;
        shape.id = i;
        // An empty name keeps the record as short as possible. If the count check assumed a larger
        // minimum size per record, these 100 shapes would be refused as not fitting in the file.
        shape.name.clear();
        file.shapes.push_back(shape);
    }
    EXPECT_EQ(static_cast<CVulkFile*>(kit.Load(file).get())->GetShapes().size(), 100u);
}

TEST(VulkFile, EmittersAreFoundByNameAndIndex)
{
    SKit kit;
    std::unique_ptr<IVulkFile> file = kit.Load(VulkGen::DemoEffects());
    EXPECT_EQ(file->GetNumEmitters(), 3);
    EXPECT_EQ(file->GetEmitter(-1), nullptr);
    EXPECT_EQ(file->GetEmitter(3), nullptr);
    EXPECT_STREQ(file->GetEmitter(1)->GetName(), "Sparks");
    // The same pointer, not an equal copy: both lookups return the prototype that the file keeps.
    EXPECT_EQ(file->FindEmitter("Smoke"), file->GetEmitter(2));
    EXPECT_EQ(file->FindEmitter("smoke"), nullptr);
    EXPECT_EQ(KitError([&] { delete file->CreateEmitter("Rain %s"); }), "Unable to find Vulk emitter 'Rain %s'");
    // CreateEmitter hands a new instance to the caller, who must delete it, unlike the prototypes
    // above. The instance does not carry the prototype's name.
    std::unique_ptr<IVulkParticleEmitter> instance(file->CreateEmitter("Snow"));
    EXPECT_EQ(instance->GetName(), nullptr);
    EXPECT_FLOAT_EQ(instance->GetTimeScale(), 50.0f);
}

TEST(VulkFile, TexturesAreMadeOnceForUsedShapes)
{
    SKit kit;
    VulkGen::File data = VulkGen::DemoEffects();
    VulkGen::Shape unused;
    unused.id = 77;
    // A valid image, so creating a texture for this shape by mistake would succeed and raise the
    // count to 4.
    unused.frames.push_back(VulkGen::Frame{VulkGen::SolidPng(1, 1, 0, 0, 0, 255), 1, 1});
    data.shapes.push_back(unused);
    std::unique_ptr<IVulkFile> file = kit.Load(data);
    file->CreateTextures();
    // Flake (1 frame) and spark (2 frames); the unused shape gets none.
    EXPECT_EQ(kit.device.texturesCreated, 3);
    EXPECT_EQ(kit.device.bitmapsSeen[0].encoded, 1);
    EXPECT_EQ(kit.device.bitmapsSeen[0].second, 0);
    // Textures that already exist are kept, so a repeated call must leave the count at 3.
    file->CreateTextures();
    EXPECT_EQ(kit.device.texturesCreated, 3);
    file->RefreshTextures();
    file->DestroyTextures();
    EXPECT_EQ(kit.device.liveTextures, 0);

    // Set after DestroyTextures on purpose: with the textures still alive, CreateTextures would
    // have nothing to create and could not fail.
    kit.device.failTexture = true;
    EXPECT_EQ(KitError([&] { file->CreateTextures(); }), "Can't create shape texture");
}

TEST(VulkFile, KitDecodesImagesWhenTheDeviceDoesNot)
{
    // Flags 2 lack the value 1, so the device gets decoded pixels, here 8 by 8, instead of the
    // encoded file bytes.
    SKit kit(2);
    VulkGen::File data = VulkGen::DemoEffects();
    std::unique_ptr<IVulkFile> file = kit.Load(data);
    file->CreateTextures();
    ASSERT_EQ(kit.device.bitmapsSeen.size(), 3u);
    EXPECT_EQ(kit.device.bitmapsSeen[0].encoded, 0);
    EXPECT_EQ(kit.device.bitmapsSeen[0].first, 8);
    EXPECT_EQ(kit.device.bitmapsSeen[0].second, 8);

    // Four bytes that are no image: loading accepts them, and the error comes from the decoding in
    // CreateTextures.
    data.shapes[0].frames[0].bytes = {1, 2, 3, 4};
    file = kit.Load(data);
    EXPECT_EQ(KitError([&] { file->CreateTextures(); }), "Unable to load bitmap");
}

TEST(VulkFile, MeshVertexBuffersSkipReferencesWithoutNodes)
{
    SKit kit;
    std::unique_ptr<IVulkFile> file = kit.Load(VulkGen::MeshEffect());
    auto& vulk = static_cast<CVulkFile&>(*file);
    const SVulkMeshLibrary& mesh = vulk.GetMeshLibrary();
    ASSERT_EQ(mesh.references.size(), 2u);
    EXPECT_NE(mesh.references[0].node, nullptr);
    // A reference without a node is kept with a null pointer rather than refused, so code walking
    // the references has to test for it.
    EXPECT_EQ(mesh.references[1].node, nullptr);
    ASSERT_NE(mesh.nodes[0]->material, nullptr);
    EXPECT_NE(mesh.nodes[0]->material->bitmap, nullptr);
    // One buffer of six vertices besides the particles buffer, filled with one discarding copy.
    ASSERT_EQ(kit.device.buffers.size(), 2u);
    // The vertices are not shared between triangles: two triangles over four node vertices are
    // written out as 2 * 3 = 6.
    EXPECT_EQ(kit.device.buffers[1].vertexCount, 6);
    EXPECT_EQ(kit.device.buffers[1].format, 0x10009u);
    const std::vector<uint8_t>& data = kit.device.buffers[1].buffer->data;
    float corner[6];
    // The third 24-byte vertex starts at byte 48. Its position takes bytes 48 to 59, and u, v
    // start 16 bytes into the vertex, at 64.
    std::memcpy(corner, data.data() + 2 * 24, 12);    // third vertex: position of vertex 2
    std::memcpy(corner + 3, data.data() + 2 * 24 + 16, 8); // its u, v
    EXPECT_FLOAT_EQ(corner[0], 1.0f);
    EXPECT_FLOAT_EQ(corner[1], 1.0f);
    EXPECT_FLOAT_EQ(corner[3], 1.0f);
    EXPECT_FLOAT_EQ(corner[4], 1.0f);
    file->CreateTextures();
    EXPECT_EQ(kit.device.bitmapsCreated, 1);
}

// Damaged files: every count and index is checked before use, and the kit's messages come out.
TEST(VulkFile, DamagedCountsAndIndicesAreRefused)
{
    // One kit serves all the cases, so a refused load must leave the library usable for the next
    // one.
    SKit kit;
    struct SCase
    {
        const char* name;
        VulkGen::File file;
    };
    std::vector<SCase> cases;
    {
        VulkGen::File f = VulkGen::MeshEffect();
        // Valid indices are 0 to 3, so 4 is the first one past the end.
        f.meshNodes[0].triangles[4] = 4; // the node has four vertices
        cases.push_back({"triangle index", f});
    }
    {
        VulkGen::File f = VulkGen::MeshEffect();
        f.meshNodes[0].channels[0].triangles[5] = -1;
        cases.push_back({"texture coordinate index", f});
    }
    {
        VulkGen::File f = VulkGen::MeshEffect();
        // Three indices make one texture triangle where the node has two; the second would read
        // past the end.
        f.meshNodes[0].channels[0].triangles.resize(3);
        cases.push_back({"fewer texture triangles", f});
    }
    {
        VulkGen::File f = VulkGen::MeshEffect();
        f.meshNodes[0].type = 2;
        cases.push_back({"node type", f});
    }
    {
        VulkGen::File f = VulkGen::MeshEffect();
        // The added channels are copies of a valid one, so nothing but their number can be
        // refused.
        f.meshNodes[0].channels.resize(129, f.meshNodes[0].channels[0]);
        cases.push_back({"channels", f});
    }
    {
        VulkGen::File f;
        f.emitters.push_back(VulkGen::Emitter{});
        // The largest 32-bit integer: multiplying it by an element size in 32 bits would overflow.
        f.emitters[0].pointCount = 0x7FFFFFFF;
        cases.push_back({"point count", f});
    }
    {
        VulkGen::File f;
        f.emitters.push_back(VulkGen::Emitter{});
        f.emitters[0].layers[0].burstCount = -3;
        cases.push_back({"burst count", f});
    }
    for (const SCase& c : cases)
        EXPECT_NE(LoadError(kit, VulkGen::Write(c.file)).find("Invalid or corrupted .vulk file"), std::string::npos)
            << c.name;

    // Counts larger than the file: the shape count, then a curve's key count.
    std::vector<uint8_t> bytes = VulkGen::Write(VulkGen::File{});
    // 4 + 4 + 4 * 4 = 24. Four times 0x40000000 is 2^32, which wraps to 0 in 32 bits, so a check
    // that multiplied in that width would let the count through.
    PutInt(bytes, 24, 0x40000000); // after magic, version and four empty mesh counts
    EXPECT_EQ(LoadError(kit, bytes), "Invalid or corrupted .vulk file: shape count 1073741824 does not fit in the file");
    VulkGen::File one;
    one.emitters.push_back(VulkGen::Emitter{});
    bytes = VulkGen::Write(one);
    // Taken as unsigned, -1 would be a huge count; the message shows that it is handled as a
    // signed number.
    PutInt(bytes, 32, -1); // the first curve's key count
    EXPECT_EQ(LoadError(kit, bytes), "Invalid or corrupted .vulk file: curve key count -1 does not fit in the file");

    // Child emitters nested without end.
    VulkGen::Emitter deep;
    // Each pass wraps the emitter so far in a new parent, giving 41 levels. The reader has to stop
    // at a fixed depth instead of recursing as far as the file asks.
    for (int i = 0; i < 40; ++i)
    {
        VulkGen::Emitter parent;
        parent.layers[0].children.push_back(deep);
        deep = parent;
    }
    VulkGen::File nested;
    nested.emitters.push_back(deep);
    EXPECT_NE(LoadError(kit, VulkGen::Write(nested)).find("nested deeper"), std::string::npos);
}

// Every prefix of a file with every kind of record fails cleanly.
TEST(VulkFile, EveryTruncationFailsWithTheKitsException)
{
    SKit kit;
    VulkGen::File data = VulkGen::MeshEffect();
    // Adds an emitter from the seed files so that the cuts also fall inside its records. The index
    // depends on the order in which SeedFiles returns them.
    data.emitters.push_back(VulkGen::SeedFiles()[4].second.emitters[0]);
    const std::vector<uint8_t> bytes = VulkGen::Write(data);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        const std::string error = LoadError(kit, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(length)));
        ASSERT_FALSE(error.empty()) << length;
    }
    // The whole file loads, which proves that the cuts caused the failures above.
    EXPECT_EQ(LoadError(kit, bytes), "");
}

TEST(VulkCurve, Evaluation)
{
    CVulkCurve linear;
    linear.SetKeys({SVulkKey{0.0f, 1.0f}, SVulkKey{10.0f, 3.0f}}, false);
    // Halfway between the keys: 1 + (3 - 1) * 0.5 = 2. Times before the first key or after the
    // last take that key's value.
    EXPECT_FLOAT_EQ(linear.Evaluate(5.0f), 2.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(12.0f), 3.0f);
    CVulkCurve smooth;
    smooth.SetKeys({SVulkKey{0.0f, 1.0f}, SVulkKey{10.0f, 3.0f}}, true);
    // Smooth curves ease with 3t^2 - 2t^3: at t = 0.25 that is 0.15625, and 1 + 2 * 0.15625 =
    // 1.3125.
    EXPECT_FLOAT_EQ(smooth.Evaluate(2.5f), 1.3125f);
    CVulkCurve three;
    three.SetKeys({SVulkKey{0.0f, 0.0f}, SVulkKey{1.0f, 10.0f}, SVulkKey{3.0f, 30.0f}}, false);
    EXPECT_FLOAT_EQ(three.Evaluate(2.0f), 20.0f);
    // Past three keys they live on the heap: evaluation, scaling and copies see them all.
    CVulkCurve five;
    // Two keys share time 3, which makes the curve jump there; the segment between them has zero
    // length and must not be divided by.
    five.SetKeys({SVulkKey{0.0f, 0.0f}, SVulkKey{1.0f, 10.0f}, SVulkKey{3.0f, 30.0f}, SVulkKey{3.0f, 5.0f},
                  SVulkKey{4.0f, 7.0f}},
                 false);
    five.ScaleValues(2.0f);
    const CVulkCurve copy = five;
    // Changes the source after the copy was made: the copy must own its heap keys to keep the five
    // doubled ones.
    five.SetKeys({SVulkKey{0.0f, 1.0f}}, false);
    EXPECT_EQ(copy.GetKeyCount(), 5);
    // Between the doubled keys 20 at time 1 and 60 at time 3, the middle is 40.
    EXPECT_FLOAT_EQ(copy.Evaluate(2.0f), 40.0f);
    EXPECT_FLOAT_EQ(copy.Evaluate(3.5f), 12.0f) << "after the key pair at one time, from its second key";
    EXPECT_FLOAT_EQ(copy.Evaluate(9.0f), 14.0f);
    EXPECT_FALSE(copy.IsConstant());
    EXPECT_TRUE(five.IsConstant());
    EXPECT_FLOAT_EQ(five.Evaluate(9.0f), 1.0f);
    // A curve without keys is neutral instead of reading outside its keys.
    EXPECT_FLOAT_EQ(CVulkCurve{}.Evaluate(4.0f), 0.0f);

    CVulkColorCurve colors;
    colors.keys = {SVulkColorKey{0.0f, {{0, 0, 0, 1}}}, SVulkColorKey{1.0f, {{1, 1, 1, 1}}}};
    EXPECT_FLOAT_EQ(colors.Evaluate(0.25f).c[0], 0.25f);
    colors.repeat = 2;
    // Two repeats turn 0.75 into 1.5 cycles, which is halfway through the second one.
    EXPECT_FLOAT_EQ(colors.Evaluate(0.75f).c[0], 0.5f);
    // A repeat over a cycle of zero length does not divide by it.
    colors.keys = {SVulkColorKey{0.5f, {{0.2f, 0, 0, 1}}}, SVulkColorKey{0.5f, {{0.8f, 0, 0, 1}}}};
    EXPECT_FLOAT_EQ(colors.Evaluate(0.75f).c[0], 0.8f);
    EXPECT_FLOAT_EQ(CVulkColorCurve{}.Evaluate(0.5f).c[3], 0.0f);
}
