// The steps every modifier shares: the flat grid build (counts, order, single-precision
// stepping, the 16-bit limit), the sprite step, the sprite identifier of a record, the sprite
// slot, creation by class name and the order of updates.
#include <bit>

#include "engine/modifiers/EditableMeshModifier.h"
#include "engine/modifiers/HotelFlagModifier.h"
#include "engine/modifiers/MorphModifier.h"
#include "engine/modifiers/WrapModifier.h"
#include "engine/reflection/Reflection.h"
#include "tests/engine/modifiers/ModifierTestSupport.h"

using namespace PlaceSDK;
using ModifierTest::CModifierFixture;

namespace {

using MeshModifier = CModifierFixture;

// Exercises the helpers the modifiers build on, first by direct calls and then through whole
// modifiers. BuildMeshGrid fills a mesh's vertices and indices, spreading a texture rectangle over
// them, and ApplySpriteToRange produces such a rectangle while storing the sprite in a draw range.
// The range must exist before that call, which is why SetDrawRangeCount comes first. Later tests
// add modifiers to m_mesh and look at what it reports, saves and draws, with the order of adding
// deciding the order of reports and updates.
TEST_F(MeshModifier, OneByOneGridHasFourVerticesAndTwoTriangles)
{
    ASSERT_TRUE(BuildMeshGrid(*m_mesh, 2.0f, 4.0f, 1, 1, 10.0f, 20.0f, CMeshTextureRect{0.25f, 0.5f, 0.75f, 1.0f}));
    // Vertices are numbered row by row, so 2 lies below 0 and 3 below 1. Both triangles share the
    // diagonal from 0 to 3.
    EXPECT_EQ(m_mesh->indices, (std::vector<uint16_t>{0, 3, 2, 0, 1, 3}));
    ASSERT_EQ(m_mesh->vertices.size(), 4u);
    // The far corner is start plus size: x = 10 + 2 = 12 and y = 20 + 4 = 24. The texture
    // rectangle's limits land on the outer vertices unchanged.
    const float expected[4][4] = {{10, 20, 0.25f, 0.5f}, {12, 20, 0.75f, 0.5f}, {10, 24, 0.25f, 1}, {12, 24, 0.75f, 1}};
    for (size_t i = 0; i < 4; ++i) {
        const CPlaceMeshVertex& v = m_mesh->vertices[i];
        EXPECT_EQ(v.x, expected[i][0]);
        EXPECT_EQ(v.y, expected[i][1]);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
        EXPECT_EQ(v.u, expected[i][2]);
        EXPECT_EQ(v.v, expected[i][3]);
    }
}

TEST_F(MeshModifier, GridStepsBySinglePrecisionSums)
{
    // 1/3 added three times in floats is not 3 x (1/3): the sums are what is kept.
    ASSERT_TRUE(BuildMeshGrid(*m_mesh, 1.0f, 0.7f, 7, 3, 0.1f, 0.0f, CMeshTextureRect{}));
    // The step is divided out once and then added per column, as the grid does it. Computing start
    // + c * step instead can round differently, and the comparison by bits would catch that. Each
    // row has 8 vertices for 7 columns, so 3 * 8 + c walks the last row.
    const float stepX = 1.0f / 7.0f;
    const float stepY = 0.7f / 3.0f;
    float x = 0.1f;
    for (int c = 0; c <= 7; ++c, x += stepX)
        EXPECT_EQ(std::bit_cast<uint32_t>(m_mesh->vertices[size_t(3 * 8 + c)].x), std::bit_cast<uint32_t>(x)) << c;
    float y = 0.0f;
    for (int r = 0; r <= 3; ++r, y += stepY)
        EXPECT_EQ(std::bit_cast<uint32_t>(m_mesh->vertices[size_t(r * 8 + 7)].y), std::bit_cast<uint32_t>(y)) << r;
    // Each quad: (n, m + 1, m) and (n, n + 1, m + 1) with m the vertex below n.
    const size_t quad = 7 + 2; // row 1, column 2
    // A row holds 7 quads but 8 vertices, so quad 9 has its six indices from position 54 while its
    // first vertex is 10. With m = 18 the triangles are (10, 19, 18) and (10, 11, 19).
    const uint16_t n = 1 * 8 + 2;
    const uint16_t m = n + 8;
    EXPECT_EQ(std::vector<uint16_t>(m_mesh->indices.begin() + quad * 6, m_mesh->indices.begin() + quad * 6 + 6),
              (std::vector<uint16_t>{n, uint16_t(m + 1), m, n, uint16_t(n + 1), uint16_t(m + 1)}));
}

TEST_F(MeshModifier, GridsBeyondSixteenBitIndicesOrWithoutQuadsAreEmpty)
{
    struct Case
    {
        int64_t columns, rows;
        bool built;
    };
    // A grid has (columns + 1) * (rows + 1) vertices, at most 65536: 255 by 255 gives exactly
    // that, 255 by 256 gives 65792. The product alone is not enough to decide: 65535 by 0 also
    // gives 65536 but has no quads, and -2 by -2 gives (-1) * (-1) = 1. The 2^40 case needs the
    // 64-bit counts, as its low 32 bits are zero.
    const Case cases[] = {{255, 255, true}, {255, 256, false}, {65535, 0, false}, {0, 5, false}, {5, 0, false},
                          {-1, 3, false},   {-2, -2, false},   {1, 65535, false}, {int64_t(1) << 40, 1, false}};
    for (const Case& c : cases) {
        // Something left from an earlier frame must not stay.
        m_mesh->vertices.assign(3, CPlaceMeshVertex{});
        m_mesh->indices.assign(3, 0);
        EXPECT_EQ(BuildMeshGrid(*m_mesh, 1.0f, 1.0f, c.columns, c.rows, 0.0f, 0.0f, CMeshTextureRect{}), c.built)
            << c.columns << " x " << c.rows;
        if (!c.built) {
            EXPECT_TRUE(m_mesh->vertices.empty());
            EXPECT_TRUE(m_mesh->indices.empty());
            continue;
        }
        // Only the 255 by 255 case gets this far, hence the fixed count.
        ASSERT_EQ(m_mesh->vertices.size(), 65536u);
        EXPECT_EQ(*std::max_element(m_mesh->indices.begin(), m_mesh->indices.end()), 65535);
        // The last quad ends with its lower right vertex, which is also the last vertex of the
        // grid.
        EXPECT_EQ(m_mesh->indices.back(), 65535);
    }
}

TEST_F(MeshModifier, SpriteStepGivesTheRangeItsSpriteAndRectangle)
{
    auto& modifier = Add<CPlaceEditableMeshModifier>();
    SetDrawRangeCount(*m_mesh, 2);
    CFileChunk* sprite = MakeSprite(200, 100, 50, 25, 150, 100);
    // The sprite's rectangle is divided by the bitmap size: 50 / 200 and 150 / 200 in u, 25 / 100
    // and 100 / 100 in v. The mesh is reached through the modifier, and only the range with the
    // given index changes.
    const CMeshTextureRect rect = ApplySpriteToRange(sprite, modifier, 1);
    EXPECT_EQ(rect.uMin, 0.25f);
    EXPECT_EQ(rect.vMin, 0.25f);
    EXPECT_EQ(rect.uMax, 0.75f);
    EXPECT_EQ(rect.vMax, 1.0f);
    EXPECT_EQ(m_mesh->sections[1].sprite, sprite);
    EXPECT_EQ(m_mesh->sections[0].sprite, nullptr);
    // A range the mesh does not have is left alone.
    (void)ApplySpriteToRange(sprite, modifier, 2);
    EXPECT_EQ(m_mesh->sections.size(), 2u);

    // No sprite, a reference without a loaded sprite, no frame, a frame without parts, a
    // bitmap of size 0: no texture and the whole rectangle (or 0 factors for the size 0).
    CFileChunk* unbound = m_document.AddSpriteReference("sprites.spr", "unbound");
    CFileChunk* noFrames = MakeSprite(8, 8, 0, 0, 8, 8);
    // GetSprite hands out a const sprite, so the cast is needed to empty it in place.
    const_cast<SprSDK::CSprSprite*>(noFrames->GetSprite())->frames.clear();
    CFileChunk* noParts = MakeSprite(8, 8, 0, 0, 8, 8);
    const_cast<SprSDK::CSprSprite*>(noParts->GetSprite())->frames[0].pieces.clear();
    for (CFileChunk* none : {static_cast<CFileChunk*>(nullptr), unbound, noFrames, noParts}) {
        // A sprite is put back before each call, so a null afterwards can only come from the call
        // itself.
        m_mesh->sections[1].sprite = sprite;
        const CMeshTextureRect whole = ApplySpriteToRange(none, modifier, 1);
        EXPECT_EQ(m_mesh->sections[1].sprite, nullptr);
        EXPECT_EQ(whole.uMin, 0.0f);
        EXPECT_EQ(whole.vMin, 0.0f);
        EXPECT_EQ(whole.uMax, 1.0f);
        EXPECT_EQ(whole.vMax, 1.0f);
    }
    // The right edge 2 over a width of 0 has no finite quotient, so the expected coordinate is 0
    // and not infinity.
    const CMeshTextureRect empty = ApplySpriteToRange(MakeSprite(0, 0, 1, 1, 2, 2), modifier, 1);
    EXPECT_EQ(empty.uMax, 0.0f);
    EXPECT_EQ(empty.vMax, 0.0f);
}

// Records each visited slot's pointer and the object reporting it, then clears the slot. The
// pointer has to be read before the clearing, or only nulls would be collected. Entries at the
// same position in both lists belong to one visit.
class CSlotCollector : public IPlaceReferenceVisitor
{
public:
    void Visit(CPlaceReferenceSlot& slot, IPlaceReferenceEnumerator* referrer) override
    {
        seen.push_back(slot.Get());
        referrers.push_back(referrer);
        slot.Clear();
    }
    std::vector<void*> seen;
    std::vector<IPlaceReferenceEnumerator*> referrers;
};

TEST_F(MeshModifier, EveryModifierReportsItsSpriteSlotWhenItHasASprite)
{
    CFileChunk* sprite = MakeSprite(4, 4, 0, 0, 4, 4);
    auto& flag = Add<CPlaceMeshHotelFlagModifier>();
    auto& editable = Add<CPlaceEditableMeshModifier>();
    auto& wrap = Add<CPlaceMeshWrapModifier>();
    auto& morph = Add<CPlaceMeshMorphModifier>();
    flag.sprite = editable.sprite = wrap.sprite = sprite;
    CSlotCollector collector;
    m_mesh->EnumerateReferences(collector);
    // Three entries for four modifiers, in the order they were added. Finding the modifiers' own
    // fields null below proves that the visitor is given the real slots and not copies of their
    // values.
    EXPECT_EQ(collector.seen, std::vector<void*>(3, sprite));
    EXPECT_EQ(collector.referrers,
              (std::vector<IPlaceReferenceEnumerator*>{&flag, &editable, &wrap}));
    // The visitor cleared the slots; the morph without a sprite reported nothing.
    EXPECT_EQ(flag.sprite, nullptr);
    EXPECT_EQ(wrap.sprite, nullptr);
    EXPECT_EQ(morph.sprite, nullptr);
}

TEST_F(MeshModifier, ModifiersAreMadeByTheirRegisteredNames)
{
    Engine::Reflection::CValueList arguments;
    // The mesh is the one constructor argument, so it has to be in the list before a modifier can
    // be made.
    arguments.push_back(Engine::Reflection::CValue(m_mesh));
    for (const char* name : {"PlaceSDK::CPlaceMeshHotelFlagModifier", "PlaceSDK::CPlaceEditableMeshModifier",
                             "PlaceSDK::CPlaceMeshMorphModifier", "PlaceSDK::CPlaceMeshWrapModifier"}) {
        // The caller owns the new modifier, and the unique_ptr deletes it at the end of each pass.
        // The type name read back must equal the name used to create it.
        std::unique_ptr<CPlaceBaseMeshModifier> modifier(CreateMeshModifier(Engine::CString(name), arguments));
        ASSERT_NE(modifier, nullptr) << name;
        EXPECT_EQ(modifier->GetMesh(), m_mesh);
        EXPECT_EQ(GetModifierTypeName(*modifier), Engine::CString(name));
    }
}

TEST_F(MeshModifier, PropertiesReachTheFieldsThroughTheirAccessors)
{
    using Engine::Reflection::CValue;
    using Engine::Reflection::TypeOf;
    auto& flag = Add<CPlaceMeshHotelFlagModifier>();
    Engine::Reflection::CType* type = TypeOf<CPlaceMeshHotelFlagModifier>();
    std::vector<Engine::Reflection::CPropertyInfo*> properties;
    type->GetAllProperties(properties);
    std::vector<std::string> names;
    for (const Engine::Reflection::CPropertyInfo* property : properties)
        names.emplace_back(property->GetName().c_str());
    // The whole list is compared in order, so adding, renaming or moving a property fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"Sprite", "FixTop", "FixLeft", "FixRight", "FixBottom", "Speed",
                                               "WaveAmp", "XAngle", "YAngle", "WaveDir", "Segments", "Size", "Start"}));
    // The value wraps a pointer to the modifier, so setting a property through it changes flag
    // itself.
    CValue self(static_cast<CPlaceMeshHotelFlagModifier*>(&flag));
    type->FindProperty(Engine::CString("WaveAmp"), TypeOf<float>(), false)->SetValue(self, CValue(0.5f));
    EXPECT_EQ(flag.waveAmp, 0.5f);
    type->FindProperty(Engine::CString("Segments"), TypeOf<Engine::Geometry::CPoint>(), false)
        ->SetValue(self, CValue(Engine::Geometry::CPoint{3, 4}));
    EXPECT_EQ(flag.segments, (Engine::Geometry::CPoint{3, 4}));

    // The wrap's segment counts go through their set-once setters.
    auto& wrap = Add<CPlaceMeshWrapModifier>();
    CValue wrapSelf(static_cast<CPlaceMeshWrapModifier*>(&wrap));
    Engine::Reflection::CType* wrapType = TypeOf<CPlaceMeshWrapModifier>();
    // SegmentsX is set a second time after both counts are known, and the point grid must still be
    // (2 + 1) * (2 + 1) = 9.
    for (const char* name : {"SegmentsX", "SegmentsY", "SegmentsX"})
        wrapType->FindProperty(Engine::CString(name), TypeOf<int32_t>(), false)->SetValue(wrapSelf, CValue(2));
    EXPECT_EQ(wrap.Points().size(), 9u);
    wrapType->FindProperty(Engine::CString("SegmentSplitY"), TypeOf<int32_t>(), false)->SetValue(wrapSelf, CValue(7));
    EXPECT_EQ(wrap.splitY, 7);
}

TEST_F(MeshModifier, SpriteIdentifiersOfRecordsAreResolvedThroughTheFile)
{
    auto& first = Add<CPlaceEditableMeshModifier>();
    first.sprite = MakeSprite(4, 4, 0, 0, 4, 4);
    Add<CPlaceEditableMeshModifier>();
    // The argument picks the modifier by its position on the mesh: 0 has the sprite, 1 has none.
    // The sprite is compared by name because the one read back is a different object.
    const auto& back = RoundTrip<CPlaceEditableMeshModifier>(0);
    ASSERT_NE(back.sprite, nullptr);
    EXPECT_EQ(back.sprite->GetName(), first.sprite->GetName());
    EXPECT_EQ(RoundTrip<CPlaceEditableMeshModifier>(1).sprite, nullptr) << "identifier 0";

    // An identifier the file does not know reads as no sprite.
    std::vector<uint8_t> record = ChunkOf(first);
    // The identifier is the first field after the 12-byte header, at bytes 12 to 15.
    record[12] = 0x7B;
    record[13] = record[14] = record[15] = 0x7F;
    CPlaceEditableMeshModifier unknown(m_mesh);
    ReadChunk(unknown, record);
    EXPECT_EQ(unknown.sprite, nullptr);
}

TEST_F(MeshModifier, TheLastModifierOfAMeshDecidesWhatIsDrawn)
{
    auto& flag = Add<CPlaceMeshHotelFlagModifier>();
    // On its own this flag would draw 5 * 5 = 25 vertices. The editable mesh is added later,
    // updates later and replaces them with its three.
    flag.segments = {4, 4};
    auto& editable = Add<CPlaceEditableMeshModifier>();
    editable.vertices = {CPlaceMeshVertex{1, 2, 3, 0xFF00FF00u, 0, 0}, CPlaceMeshVertex{4, 5, 6, 0xFF0000FFu, 1, 1},
                         CPlaceMeshVertex{7, 8, 9, 0xFFFF0000u, 0, 1}};
    editable.indices = {0, 1, 2};
    // Leftover ranges must go too: the update brings the count back to one, covering 3 / 3 = 1
    // triangle.
    m_mesh->sections.resize(3);
    m_mesh->UpdateModifiers(1.0, 0.1);
    EXPECT_EQ(m_mesh->vertices.size(), 3u);
    EXPECT_EQ(m_mesh->indices, (std::vector<uint16_t>{0, 1, 2}));
    ASSERT_EQ(m_mesh->sections.size(), 1u);
    EXPECT_EQ(m_mesh->sections[0].triangleCount, 1);
}

} // namespace
