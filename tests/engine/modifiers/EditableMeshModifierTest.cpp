// The editable mesh: copied into the mesh with its texture coordinates mapped into the
// sprite's rectangle; its record (round trip, indices checked against the vertices, corrupt
// records) and stored meshes beyond the 16-bit indices.
#include "engine/core/io/PlaceException.h"
#include "engine/modifiers/EditableMeshModifier.h"
#include "tests/engine/modifiers/ModifierTestSupport.h"

using namespace PlaceSDK;
using ModifierTest::CModifierFixture;
using ModifierTest::MessageOf;

namespace {

// Drives the editable mesh modifier along two paths: UpdateModifiers copies its stored vertices
// and indices into m_mesh, and its record is written and read back, whole or damaged. Square
// supplies the geometry for the mapping, round trip and corruption tests, while the empty and
// oversized cases start from a bare modifier. The drawn result is read from the mesh's vertices,
// indices and single draw range, so UpdateModifiers has to run before they are looked at.
class EditableMesh : public CModifierFixture
{
protected:
    // Adds a modifier holding an 8 by 8 quad, its vertices row by row and its texture coordinates
    // running from 0 to 1. Depth and colour differ at each vertex, so a value taken from the wrong
    // vertex shows up. Edits made through the returned reference take effect at the next update.
    CPlaceEditableMeshModifier& Square()
    {
        auto& editable = Add<CPlaceEditableMeshModifier>();
        editable.vertices = {CPlaceMeshVertex{0, 0, 1, 0xFF102030u, 0, 0}, CPlaceMeshVertex{8, 0, 2, 0xFF405060u, 1, 0},
                             CPlaceMeshVertex{0, 8, 3, 0x80708090u, 0, 1}, CPlaceMeshVertex{8, 8, 4, 0xFFFFFFFFu, 1, 1}};
        editable.indices = {0, 3, 2, 0, 1, 3};
        return editable;
    }
};

TEST_F(EditableMesh, TextureCoordinatesAreMappedIntoTheSpriteRectangle)
{
    auto& editable = Square();
    editable.sprite = MakeSprite(64, 32, 32, 0, 64, 16); // (0.5, 0, 1, 0.5)
    m_mesh->UpdateModifiers(0.0, 0.0);
    ASSERT_EQ(m_mesh->vertices.size(), 4u);
    EXPECT_EQ(m_mesh->indices, editable.indices);
    ASSERT_EQ(m_mesh->sections.size(), 1u);
    EXPECT_EQ(m_mesh->sections[0].triangleCount, 2);
    EXPECT_EQ(m_mesh->sections[0].sprite, editable.sprite);
    for (size_t i = 0; i < 4; ++i) {
        const CPlaceMeshVertex& stored = editable.vertices[i];
        const CPlaceMeshVertex& drawn = m_mesh->vertices[i];
        // The rectangle starts at u = 0.5 and is 0.5 wide, so a stored u of 1 is drawn at 0.5 +
        // 0.5 * 1 = 1. These values are exact in binary, which allows equality without a
        // tolerance.
        EXPECT_EQ(drawn.u, 0.5f + 0.5f * stored.u);
        EXPECT_EQ(drawn.v, 0.5f * stored.v);
        EXPECT_EQ(drawn.x, stored.x);
        EXPECT_EQ(drawn.y, stored.y);
        EXPECT_EQ(drawn.z, stored.z);
        EXPECT_EQ(drawn.color, stored.color);
    }
    // Without a sprite the coordinates are used as stored, with no texture.
    editable.sprite = nullptr;
    m_mesh->UpdateModifiers(1.0, 0.0);
    EXPECT_EQ(m_mesh->sections[0].sprite, nullptr);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_mesh->vertices[i].u, editable.vertices[i].u);
        EXPECT_EQ(m_mesh->vertices[i].v, editable.vertices[i].v);
    }
}

TEST_F(EditableMesh, AnEmptyRecordGivesAnEmptyMeshAndOneEmptyRange)
{
    Add<CPlaceEditableMeshModifier>();
    m_mesh->vertices.resize(5);
    m_mesh->indices.resize(6);
    auto& back = RoundTrip<CPlaceEditableMeshModifier>();
    // The modifier read back names its own mesh, so the update goes through that one and not
    // through m_mesh.
    CPlaceMeshObject& mesh = *back.GetMesh();
    mesh.UpdateModifiers(0.0, 0.0);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
    ASSERT_EQ(mesh.sections.size(), 1u);
    EXPECT_EQ(mesh.sections[0].triangleCount, 0);
}

TEST_F(EditableMesh, RecordRoundTripsThroughThePlaceFile)
{
    auto& editable = Square();
    const auto& back = RoundTrip<CPlaceEditableMeshModifier>();
    ASSERT_EQ(back.vertices.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back.vertices[i].x, editable.vertices[i].x);
        EXPECT_EQ(back.vertices[i].z, editable.vertices[i].z);
        EXPECT_EQ(back.vertices[i].color, editable.vertices[i].color);
        EXPECT_EQ(back.vertices[i].v, editable.vertices[i].v);
    }
    EXPECT_EQ(back.indices, editable.indices);
}

TEST_F(EditableMesh, CorruptRecordsFailWithTheReadError)
{
    auto& editable = Square();
    const std::vector<uint8_t> record = ChunkOf(editable);
    ExpectEveryCutFails<CPlaceEditableMeshModifier>(record);

    std::vector<uint8_t> wrongId = record;
    // One flipped bit in the leading identifier is enough for the read to be refused. Each damaged
    // copy is read into a fresh modifier, so nothing left by one failed read reaches the next.
    wrongId[1] ^= 1;
    CPlaceEditableMeshModifier wrong(m_mesh);
    EXPECT_EQ(MessageOf<Engine::CException>([&] { ReadChunk(wrong, wrongId); }), "Can't read modifier chunk");

    // Index 4 of a mesh of four vertices (the last index of the record).
    std::vector<uint8_t> badIndex = record;
    // Indices are stored low byte first in two bytes, so this turns the final 3 into 4, one past
    // the last valid index.
    badIndex[badIndex.size() - 2] = 4;
    CPlaceEditableMeshModifier outOfRange(m_mesh);
    EXPECT_EQ(MessageOf<CPlaceException>([&] { ReadChunk(outOfRange, badIndex); }),
              "Mesh index 4 is out of range (4 vertices)");

    // A vertex count beyond the record's bytes, and a negative one.
    for (int32_t count : {0x7FFFFFFF, -1}) {
        // The vertex count is the four bytes at offset 16, low byte first, right after the sprite
        // identifier at 12. For -1 all four become 0xFF.
        std::vector<uint8_t> badCount = record;
        for (int b = 0; b < 4; ++b)
            badCount[16 + size_t(b)] = uint8_t(uint32_t(count) >> (8 * b));
        CPlaceEditableMeshModifier tooMany(m_mesh);
        EXPECT_TRUE(MessageOf<CPlaceException>([&] { ReadChunk(tooMany, badCount); }).starts_with("Count of mesh vertices"));
    }
}

TEST_F(EditableMesh, StoredMeshesBeyondSixteenBitIndicesGiveAnEmptyMesh)
{
    auto& editable = Add<CPlaceEditableMeshModifier>();
    // The limit is on the vertex count, not on the indices used: 65535 would fit, yet 65537
    // vertices are refused. With 65536 the highest vertex number is 65535, and the same modifier
    // draws again.
    editable.vertices.resize(65537);
    editable.indices = {0, 1, 65535};
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_TRUE(m_mesh->vertices.empty());
    EXPECT_TRUE(m_mesh->indices.empty());
    EXPECT_EQ(m_mesh->sections.at(0).triangleCount, 0);
    editable.vertices.resize(65536);
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_EQ(m_mesh->vertices.size(), 65536u);
    EXPECT_EQ(m_mesh->sections.at(0).triangleCount, 1);
}

} // namespace
