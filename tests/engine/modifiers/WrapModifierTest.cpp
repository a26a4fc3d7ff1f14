// The wrap modifier: the segment setters and the flat control grid, the sampled patches (flat
// square, local influence of a control point), grids it cannot build, point lists that do not
// cover the grid, the wrapper refresh, and its record.
#include <cmath>

#include "engine/core/io/PlaceException.h"
#include "engine/modifiers/WrapModifier.h"
#include "engine/scene/SubScene.h"
#include "tests/engine/modifiers/ModifierTestSupport.h"

using namespace PlaceSDK;
using ModifierTest::CModifierFixture;
using ModifierTest::MessageOf;
using CControlPoint = CPlaceMeshWrapModifier::CControlPoint;

namespace {

class Wrap : public CModifierFixture
{
protected:
    // The setters take a count only once, so another grid size needs another modifier, and each
    // call adds one to the fixture's mesh. Both counts must be above 0 before the control grid
    // exists.
    CPlaceMeshWrapModifier& Grid(int32_t segmentsX, int32_t segmentsY)
    {
        auto& wrap = Add<CPlaceMeshWrapModifier>();
        wrap.SetSegmentsX(segmentsX);
        wrap.SetSegmentsY(segmentsY);
        return wrap;
    }

    // Every vertex where the flat grid build puts it (unit square, columns x rows).
    void ExpectFlat(int64_t columns, int64_t rows)
    {
        // An ASSERT, because the loop below indexes by this size. One segment of 4 splits each way
        // gives 4 columns and 4 rows, so 5 x 5 = 25 vertices.
        ASSERT_EQ(m_mesh->vertices.size(), size_t((columns + 1) * (rows + 1)));
        for (int64_t r = 0; r <= rows; ++r)
            for (int64_t c = 0; c <= columns; ++c) {
                // Vertices run row by row, columns + 1 to a row. With 6 x 6 cells, row 2, column 3
                // is vertex 2 * 7 + 3 = 17, expected at (0.5, 0.333).
                const CPlaceMeshVertex& v = m_mesh->vertices[size_t(r * (columns + 1) + c)];
                EXPECT_NEAR(v.x, float(c) / float(columns), 1e-5f) << c << ", " << r;
                EXPECT_NEAR(v.y, float(r) / float(rows), 1e-5f) << c << ", " << r;
            }
    }
};

TEST_F(Wrap, SegmentCountsAreSetOnceAndThenGiveTheFlatControlGrid)
{
    auto& wrap = Add<CPlaceMeshWrapModifier>();
    wrap.SetSegmentsX(2);
    EXPECT_TRUE(wrap.Points().empty()) << "one count alone";
    wrap.SetSegmentsX(5);
    EXPECT_EQ(wrap.GetSegmentsX(), 2) << "the second value is ignored";
    // A 0 does not use up the single setting, so the 4 that follows is still taken and completes
    // the grid: (2 + 1) * (4 + 1) = 15 points.
    wrap.SetSegmentsY(0);
    EXPECT_EQ(wrap.GetSegmentsY(), 0);
    wrap.SetSegmentsY(4);
    ASSERT_EQ(wrap.Points().size(), 15u);
    // Points are stored row by row, three to a row here, so this is point 7, at (1/2, 2/4). Its
    // four control vectors are offsets from the point, a third of a cell long: cells are 0.5 wide
    // and 0.25 high, and up is negative y.
    const CControlPoint& p = wrap.Points()[2 * 3 + 1]; // row 2, column 1
    const float k = 0.33333334f;
    EXPECT_EQ(p.vectors[CControlPoint::kPoint], (Engine::Geometry::CVector2{0.5f, 0.5f}));
    EXPECT_EQ(p.vectors[CControlPoint::kLeft], (Engine::Geometry::CVector2{-k * 0.5f, 0.0f}));
    EXPECT_EQ(p.vectors[CControlPoint::kUp], (Engine::Geometry::CVector2{0.0f, -k * 0.25f}));
    EXPECT_EQ(p.vectors[CControlPoint::kRight], (Engine::Geometry::CVector2{k * 0.5f, 0.0f}));
    EXPECT_EQ(p.vectors[CControlPoint::kDown], (Engine::Geometry::CVector2{0.0f, k * 0.25f}));
}

TEST_F(Wrap, TheFlatControlGridGivesTheFlatSquare)
{
    Grid(1, 1);
    m_mesh->UpdateModifiers(0.0, 0.0);
    // The splits are left at their defaults, 4 each way: 5 x 5 vertices and 4 * 4 * 2 = 32
    // triangles.
    EXPECT_EQ(m_mesh->vertices.size(), 25u);
    EXPECT_EQ(m_mesh->sections.at(0).triangleCount, 32);
    ExpectFlat(4, 4);

    // The first modifier stays on the mesh, and the result is expected to be this later one's: 3
    // segments * 2 splits = 6 columns, 2 * 3 = 6 rows.
    auto& wide = Grid(3, 2);
    wide.splitX = 2;
    wide.splitY = 3;
    m_mesh->UpdateModifiers(0.0, 0.0);
    ExpectFlat(6, 6);
}

TEST_F(Wrap, AControlPointMovesOnlyThePatchesItBelongsTo)
{
    auto& wrap = Grid(2, 2);
    m_mesh->UpdateModifiers(0.0, 0.0);
    // A copy, since each update rewrites the mesh's vertices.
    const std::vector<CPlaceMeshVertex> flat = m_mesh->vertices;
    // Compares the mesh as it is at the time of the call with the flat copy. Two segments of 4
    // splits make 9 vertices a row, hence r * 9 + c.
    const auto changed = [&] {
        std::vector<std::pair<int, int>> moved;
        for (int r = 0; r <= 8; ++r)
            for (int c = 0; c <= 8; ++c) {
                const CPlaceMeshVertex& a = m_mesh->vertices[size_t(r * 9 + c)];
                const CPlaceMeshVertex& b = flat[size_t(r * 9 + c)];
                if (std::fabs(a.x - b.x) > 1e-6f || std::fabs(a.y - b.y) > 1e-6f)
                    moved.emplace_back(r, c);
            }
        return moved;
    };
    // Point (0, 0) and, separately, its right control vector: patch (0, 0) only, which writes
    // rows and columns 0 to 3.
    for (int vector : {CControlPoint::kPoint, CControlPoint::kRight}) {
        // A reference into the modifier's own point list, so the edits below reach the next
        // update. The value in kept is put back after the checks; otherwise the second pass would
        // measure both changes together.
        Engine::Geometry::CVector2& moved = wrap.Points()[0].vectors[vector];
        const Engine::Geometry::CVector2 kept = moved;
        moved.x -= 0.2f;
        moved.y += 0.1f;
        m_mesh->UpdateModifiers(0.0, 0.0);
        const auto moves = changed();
        // Without this an update that ignored the control vector would pass, as the loop below
        // would have nothing to check.
        EXPECT_FALSE(moves.empty());
        for (const auto& [r, c] : moves)
            EXPECT_TRUE(r <= 3 && c <= 3) << "vertex " << r << ", " << c;
        moved = kept;
    }
    // The corner itself is where the point went.
    wrap.Points()[0].vectors[CControlPoint::kPoint] = {-0.2f, 0.1f};
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_NEAR(m_mesh->vertices[0].x, -0.2f, 1e-6f);
    EXPECT_NEAR(m_mesh->vertices[0].y, 0.1f, 1e-6f);
    // The centre point belongs to all four patches; the far corners stay.
    wrap.Points()[0].vectors[CControlPoint::kPoint] = {0.0f, 0.0f};
    // Point 4 is row 1, column 1 of the 3 x 3 control points. It lies after 4 splits each way, at
    // vertex 4 * 9 + 4 = 40. Point 0 was put back first so that vertex 0 can be checked at the
    // origin.
    wrap.Points()[4].vectors[CControlPoint::kPoint] = {0.6f, 0.6f};
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_NEAR(m_mesh->vertices[4 * 9 + 4].x, 0.6f, 1e-6f);
    EXPECT_NEAR(m_mesh->vertices[8 * 9 + 8].x, 1.0f, 1e-6f);
    EXPECT_NEAR(m_mesh->vertices[0].x, 0.0f, 1e-6f);
}

TEST_F(Wrap, GridsItCannotBuildGiveAnEmptyMesh)
{
    struct Case
    {
        int32_t segmentsX, segmentsY, splitX, splitY;
    };
    // A fresh modifier, one count still 0, negative splits (two negative factors must not make
    // a grid), a grid beyond the 16-bit indices, products beyond 32 bits.
    const Case cases[] = {{0, 0, 4, 4},   {3, 0, 4, 4},     {1, 1, -4, -4},  {-1, -1, -4, -4},
                          {1, 1, 0, 4},   {64, 64, 4, 4},   {1, 1, 0x7FFFFFFF, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        auto& wrap = Add<CPlaceMeshWrapModifier>();
        wrap.SetSegmentsX(c.segmentsX);
        wrap.SetSegmentsY(c.segmentsY);
        wrap.splitX = c.splitX;
        wrap.splitY = c.splitY;
        m_mesh->UpdateModifiers(0.0, 0.0);
        EXPECT_TRUE(m_mesh->vertices.empty()) << c.segmentsX << " " << c.segmentsY << " " << c.splitX;
        EXPECT_TRUE(m_mesh->indices.empty());
        EXPECT_EQ(m_mesh->sections.at(0).triangleCount, 0);
        // Each case must run alone on the mesh. The modifier is taken off before it is deleted, so
        // that the mesh does not keep a pointer to it.
        m_document.Factory().RemoveModifier(m_mesh, &wrap);
        delete &wrap;
    }
}

TEST_F(Wrap, APointListThatDoesNotCoverTheGridLeavesItFlat)
{
    auto& wrap = Grid(1, 1);
    std::vector<uint8_t> record = ChunkOf(wrap);
    // Segment counts 2 x 2 over the record's four points.
    record[16] = 2;
    // Bytes 16 and 20 are the low bytes of the two segment counts. Only the counts change, so the
    // record now asks for 3 x 3 = 9 points but still carries 4.
    record[20] = 2;
    CPlaceMeshWrapModifier& read = Add<CPlaceMeshWrapModifier>();
    ReadChunk(read, record);
    EXPECT_EQ(read.GetSegmentsX(), 2);
    EXPECT_EQ(read.Points().size(), 4u);
    m_mesh->UpdateModifiers(0.0, 0.0);
    // The counts from the record still set the size, 2 * 4 = 8 cells each way, but the four points
    // are not used for the shape.
    ExpectFlat(8, 8);
}

// Counts how often a wrapper is asked for and hands back null, so the test sees the requests
// alone.
class CCountingMaker : public IPlaceAnimationMaker
{
public:
    Engine::ref_ptr<Engine::CReferenced> CreateWrapper(CPlaceObjectLink&) override
    {
        ++made;
        return nullptr;
    }
    void ReleaseTarget(Engine::CReferenced&) override {}
    int made = 0;
};

TEST_F(Wrap, TheWrapperIsMadeOnlyOnceBothSegmentCountsAreSet)
{
    CCountingMaker maker;
    // The maker is shared by all object links and this one lives on the stack, so the previous
    // maker has to be put back before the test returns.
    IPlaceAnimationMaker* previous = CPlaceObjectLink::GetAnimationMaker();
    CPlaceObjectLink::SetAnimationMaker(&maker);
    auto& wrap = Add<CPlaceMeshWrapModifier>();
    wrap.SetSegmentsX(1);
    wrap.SetSegmentsY(1);
    wrap.Reset();
    EXPECT_EQ(maker.made, 0) << "the mesh object has no wrapper";

    // Any live scene object stands for the mesh object's wrapper.
    Engine::ref_ptr<Engine::Scene::CSubScene> meshWrapper(new Engine::Scene::CSubScene);
    m_mesh->SetObject(meshWrapper.Get());
    auto& other = Add<CPlaceMeshWrapModifier>();
    // Reset is tried with no count set, with one and with both; only the last may ask for a
    // wrapper.
    other.Reset();
    other.SetSegmentsX(1);
    other.Reset();
    EXPECT_EQ(maker.made, 0);
    other.SetSegmentsY(1);
    other.Reset();
    EXPECT_EQ(maker.made, 1);
    // Detached while meshWrapper still holds the object, so the mesh is not left pointing at a
    // released one.
    m_mesh->SetObject(nullptr);
    CPlaceObjectLink::SetAnimationMaker(previous);
}

TEST_F(Wrap, RecordRoundTripsThroughThePlaceFile)
{
    auto& wrap = Grid(2, 1);
    wrap.splitX = 3;
    wrap.splitY = 5;
    wrap.sprite = MakeSprite(4, 4, 0, 0, 4, 4);
    // A value the flat grid would not produce, so the comparison of points below fails if reading
    // merely rebuilds the grid. Both numbers are exact in binary.
    wrap.Points()[4].vectors[CControlPoint::kDown] = {0.125f, -0.5f};
    const auto& back = RoundTrip<CPlaceMeshWrapModifier>();
    EXPECT_EQ(back.GetSegmentsX(), 2);
    EXPECT_EQ(back.GetSegmentsY(), 1);
    EXPECT_EQ(back.splitX, 3);
    EXPECT_EQ(back.splitY, 5);
    EXPECT_EQ(const_cast<CPlaceMeshWrapModifier&>(back).Points(), wrap.Points());
    EXPECT_EQ(back.sprite->GetName(), wrap.sprite->GetName());
}

TEST_F(Wrap, CorruptRecordsFailWithTheReadError)
{
    auto& wrap = Grid(1, 1);
    std::vector<uint8_t> record = ChunkOf(wrap);
    ExpectEveryCutFails<CPlaceMeshWrapModifier>(record);
    // Changed only after the cuts have used the intact record. The record is now complete but
    // starts with the wrong byte, which must give the modifier's own message.
    record[0] = 0x94;
    CPlaceMeshWrapModifier wrong(m_mesh);
    EXPECT_EQ(MessageOf<CPlaceException>([&] { ReadChunk(wrong, record); }), "Unable to deserialize morph modifier");
}

} // namespace
