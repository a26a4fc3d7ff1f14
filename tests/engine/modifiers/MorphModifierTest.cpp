// The morph modifier: the weighted mean of its targets, the cases of the weights, targets
// without positions, the weight accessor, and its record (round trip, wrong chunk ids in the
// modifier and the target records, indices checked, cut records).
#include "engine/core/io/PlaceException.h"
#include "engine/modifiers/MorphModifier.h"
#include "engine/scene/ReferenceTarget.h"
#include "tests/engine/modifiers/ModifierTestSupport.h"

using namespace PlaceSDK;
using Engine::Geometry::CVector3;
using ModifierTest::CModifierFixture;
using ModifierTest::MessageOf;

namespace {

// The two targets are multiples of each other, so every weighted mean of them is a multiple of the
// first, and a single factor checks all nine coordinates.
class Morph : public CModifierFixture
{
protected:
    // A triangle with two targets: the first at (x, y, z), the second at ten times that.
    CPlaceMeshMorphModifier& Triangle(float firstWeight, float secondWeight)
    {
        auto& morph = Add<CPlaceMeshMorphModifier>();
        // A base vertex carries a colour and mapping coordinates but no position; positions come
        // from the targets alone.
        morph.baseVertices = {{0xFF0000FFu, 0.0f, 0.0f}, {0xFF00FF00u, 1.0f, 0.0f}, {0xFFFF0000u, 0.0f, 1.0f}};
        morph.indices = {0, 1, 2};
        CPlaceMeshMorphTarget* first = morph.AddTarget();
        first->weight = firstWeight;
        first->positions = {CVector3{1, 2, 3}, CVector3{4, 5, 6}, CVector3{7, 8, 9}};
        CPlaceMeshMorphTarget* second = morph.AddTarget();
        second->weight = secondWeight;
        second->positions = {CVector3{10, 20, 30}, CVector3{40, 50, 60}, CVector3{70, 80, 90}};
        return morph;
    }

    // Each vertex at factor x the first target's position.
    void ExpectScaled(float factor)
    {
        // A failed ASSERT leaves only this helper, which keeps the loop off missing vertices; the
        // calling test goes on.
        ASSERT_EQ(m_mesh->vertices.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            // Vertex i of the first target is (1 + 3i, 2 + 3i, 3 + 3i), so i = 2 gives (7, 8, 9),
            // and at factor 7.75 its x is 54.25.
            EXPECT_NEAR(m_mesh->vertices[i].x, factor * float(1 + 3 * i), 1e-4f) << i;
            EXPECT_NEAR(m_mesh->vertices[i].y, factor * float(2 + 3 * i), 1e-4f) << i;
            EXPECT_NEAR(m_mesh->vertices[i].z, factor * float(3 + 3 * i), 1e-4f) << i;
        }
    }
};

TEST_F(Morph, PositionsAreTheWeightedMeanOfTheTargets)
{
    struct Case
    {
        // The factor is (first + 10 x second) / (first + second): 0 and 0.5 give 5 / 0.5 = 10.
        // Where the weights add up to 0 the expected factor is 0, even for 2 and -2, whose
        // weighted sum is -18.
        float first, second, factor;
    };
    // 1 and 3: 0.25 x first + 0.75 x second = 7.75 x first. 2 and -2: the total is 0.
    const Case cases[] = {{1.0f, 3.0f, 7.75f}, {2.0f, -2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 1.0f},
                          {0.0f, 0.5f, 10.0f}};
    for (const Case& c : cases) {
        auto& morph = Triangle(c.first, c.second);
        m_mesh->UpdateModifiers(0.0, 0.0);
        ExpectScaled(c.factor);
        EXPECT_EQ(m_mesh->indices, morph.indices);
        EXPECT_EQ(m_mesh->sections.at(0).triangleCount, 1);
        EXPECT_EQ(m_mesh->vertices[1].color, 0xFF00FF00u);
        // Taken off the mesh before it is deleted, so the list holds no dangling pointer and the
        // next case updates only its own morph.
        m_document.Factory().RemoveModifier(m_mesh, &morph);
        delete &morph;
    }
}

TEST_F(Morph, WithoutTargetsEveryVertexSitsAtTheOriginWithItsColourAndMappedCoordinates)
{
    auto& morph = Add<CPlaceMeshMorphModifier>();
    morph.baseVertices = {{0xFF123456u, 0.0f, 0.0f}, {0xFF654321u, 1.0f, 1.0f}};
    morph.sprite = MakeSprite(100, 100, 20, 40, 60, 100);
    m_mesh->UpdateModifiers(0.0, 0.0);
    ASSERT_EQ(m_mesh->vertices.size(), 2u);
    EXPECT_EQ(m_mesh->vertices[1].x, 0.0f);
    EXPECT_EQ(m_mesh->vertices[1].color, 0xFF654321u);
    // The coordinates 0..1 are mapped onto the part's rectangle within the 100 x 100 bitmap: u
    // runs from 20 / 100 to 60 / 100, v from 40 / 100 to 100 / 100.
    EXPECT_FLOAT_EQ(m_mesh->vertices[0].u, 0.2f);
    EXPECT_FLOAT_EQ(m_mesh->vertices[0].v, 0.4f);
    EXPECT_FLOAT_EQ(m_mesh->vertices[1].u, 0.6f);
    EXPECT_FLOAT_EQ(m_mesh->vertices[1].v, 1.0f);
    EXPECT_EQ(m_mesh->sections.at(0).sprite, morph.sprite);
}

TEST_F(Morph, TargetsWithoutPositionsTakeNoPart)
{
    auto& morph = Triangle(1.0f, 1.0f);
    morph.AddTarget()->weight = 4.0f; // added, never read: no positions
    m_mesh->UpdateModifiers(0.0, 0.0);
    // (1 + 10) / 2 = 5.5. The weight 4 must stay out of the total as well, or the factor would be
    // 11 / 6.
    ExpectScaled(5.5f);
    // Two positions for three vertices drop the whole target, not just its share of the third
    // vertex, so the first target alone remains at factor 1.
    morph.GetTargets()[1]->positions.resize(2); // fewer than the vertices
    m_mesh->UpdateModifiers(0.0, 0.0);
    ExpectScaled(1.0f);
}

TEST_F(Morph, TheWeightAccessorChecksItsIndex)
{
    auto& morph = Triangle(1.0f, 2.0f);
    EXPECT_EQ(morph.GetTargetWeight(1), 2.0f);
    morph.SetTargetWeight(0, 0.5f);
    EXPECT_EQ(morph.GetTargets()[0]->weight, 0.5f);
    // One below the range, the first index past the two targets, and the largest int32_t.
    for (int32_t index : {-1, 2, 0x7FFFFFFF}) {
        EXPECT_EQ(MessageOf<CPlaceException>([&] { (void)morph.GetTargetWeight(index); }),
                  "Morph target index " + std::to_string(index) + " is out of range (2 targets)");
        EXPECT_THROW(morph.SetTargetWeight(index, 1.0f), CPlaceException);
    }
    // The second target moves down to index 0 and keeps its weight.
    morph.RemoveFirstTarget();
    EXPECT_EQ(morph.GetTargetWeight(0), 2.0f);
}

// A wrapper that records the messages it is asked to send.
class CRecordingWrapper : public Engine::Scene::CReferenceTarget
{
public:
    // The expectation runs inside the modifier's own calls, so a message sent without propagation
    // fails the test that caused it.
    int NotifyDependents(int message, bool propagate) override
    {
        messages.push_back(message);
        EXPECT_TRUE(propagate);
        return Engine::Scene::kMessageGoOn;
    }
    std::vector<int> messages;
};

TEST_F(Morph, AddingAndRemovingTargetsIsToldThroughTheModifiersWrapper)
{
    auto& morph = Add<CPlaceMeshMorphModifier>();
    morph.AddTarget();
    Engine::ref_ptr<CRecordingWrapper> wrapper(new CRecordingWrapper);
    morph.SetObject(wrapper.Get());
    morph.AddTarget();
    morph.RemoveFirstTarget();
    // The first AddTarget came before the wrapper was set and leaves no message; the second sends
    // 19 and the removal 18.
    EXPECT_EQ(wrapper->messages, (std::vector<int>{19, 18}));
    EXPECT_EQ(morph.GetTargets().size(), 1u);
    // The morph lives until the fixture clears its document, longer than the local wrapper, so it
    // is detached here first.
    morph.SetObject(nullptr);
}

TEST_F(Morph, RecordRoundTripsThroughThePlaceFile)
{
    auto& morph = Triangle(1.5f, 2.5f);
    morph.sprite = MakeSprite(4, 4, 0, 0, 4, 4);
    const auto& back = RoundTrip<CPlaceMeshMorphModifier>();
    ASSERT_EQ(back.baseVertices.size(), 3u);
    EXPECT_EQ(back.baseVertices[2].color, 0xFFFF0000u);
    EXPECT_EQ(back.baseVertices[2].v, 1.0f);
    EXPECT_EQ(back.indices, morph.indices);
    ASSERT_EQ(back.GetTargets().size(), 2u);
    EXPECT_EQ(back.GetTargets()[1]->weight, 2.5f);
    EXPECT_EQ(back.GetTargets()[1]->positions[2], (CVector3{70, 80, 90}));
    // Each target read back must belong to the modifier that was read, not to the one that was
    // written.
    EXPECT_EQ(back.GetTargets()[0]->GetOwner(), &back);
    // The two documents hold separate references, so the names are compared and not the pointers.
    EXPECT_EQ(back.sprite->GetName(), morph.sprite->GetName());
}

TEST_F(Morph, CorruptRecordsFailWithTheReadError)
{
    auto& morph = Triangle(1.0f, 1.0f);
    const std::vector<uint8_t> record = ChunkOf(morph);
    ExpectEveryCutFails<CPlaceMeshMorphModifier>(record);

    // The modifier's chunk id, then the second target's (after the header, the sprite, three
    // vertices, three indices, the target count and the first target).
    const size_t secondTarget = 12 + 4 + 4 + 3 * 12 + 4 + 3 * 2 + 4 + (12 + 4 + 3 * 12);
    // The offset adds up to 70 bytes before the first target and 52 for that target, so the second
    // target's id starts at byte 122.
    for (size_t at : {size_t(0), secondTarget}) {
        std::vector<uint8_t> wrongId = record;
        // Flipping one bit is enough to make the id differ. With the second target's id wrong, two
        // targets are still counted below, because that target is already in the list when its id
        // is refused.
        wrongId[at] ^= 0x40;
        CPlaceMeshMorphModifier wrong(m_mesh);
        EXPECT_EQ(MessageOf<CPlaceException>([&] { ReadChunk(wrong, wrongId); }),
                  "Unable to deserialize morph modifier");
        // The targets read before the failure stay.
        EXPECT_EQ(wrong.GetTargets().size(), at == 0 ? 0u : 2u);
    }

    std::vector<uint8_t> badIndex = record;
    // Byte 64 is the low byte of the third 16-bit index, which turns from 2 into 3, the first
    // value past the three vertices.
    badIndex[12 + 4 + 4 + 3 * 12 + 4 + 2 * 2] = 3;
    CPlaceMeshMorphModifier outOfRange(m_mesh);
    EXPECT_EQ(MessageOf<CPlaceException>([&] { ReadChunk(outOfRange, badIndex); }),
              "Mesh index 3 is out of range (3 vertices)");
}

TEST_F(Morph, StoredMeshesBeyondSixteenBitIndicesGiveAnEmptyMesh)
{
    auto& morph = Add<CPlaceMeshMorphModifier>();
    // 16-bit indices reach 0..65535, that is 65536 vertices, and this is one more. The three
    // indices are valid in themselves, so the vertex count alone empties the mesh.
    morph.baseVertices.resize(65537);
    morph.indices = {0, 1, 2};
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_TRUE(m_mesh->vertices.empty());
    EXPECT_TRUE(m_mesh->indices.empty());
    // The section itself stays in the list and draws nothing.
    EXPECT_EQ(m_mesh->sections.at(0).triangleCount, 0);
}

} // namespace
