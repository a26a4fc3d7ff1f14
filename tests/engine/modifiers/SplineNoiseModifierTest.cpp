// The spline noise modifier: the mesh built from the spline (plain triangulation, generator
// steps, coverage of the outline), the noise in one and three dimensions with weights and
// strengths, the texture rectangle, dropping the mesh, generator and tessellator failures, its
// record in the current and the older forms (byte fixtures), and corrupt records.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "engine/core/geometry/Noise.h"
#include "engine/core/io/PlaceException.h"
#include "engine/modifiers/SplineNoiseModifier.h"
#include "tests/engine/graphics/RecordingGraphics.h"
#include "tests/engine/modifiers/ModifierTestSupport.h"

using namespace PlaceSDK;
using Engine::Geometry::CBezierNode;
using Engine::Geometry::CVector3;
using Engine::Geometry::Noise1;
using Engine::Geometry::Noise3;
using GraphicsTest::CLogCapture;
using ModifierTest::CModifierFixture;
using ModifierTest::MessageOf;

namespace {

// Little-endian record bytes, as the archive writes them.
class CBytes
{
public:
    // The least significant byte goes first, so 0x102 becomes 02 01 00 00. The cast to unsigned
    // keeps the shift well defined for negative values, and returning the object lets a record be
    // written as one chain of calls.
    CBytes& Int(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
        return *this;
    }
    CBytes& Float(float value)
    {
        // The bits are copied rather than the number converted, so the bytes are the exact float:
        // 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        return Int(bits);
    }
    CBytes& Index(uint16_t value)
    {
        // Two bytes, low one first. The corrupt-index test relies on this when it patches the
        // second byte from the end of a record.
        bytes.push_back(uint8_t(value));
        bytes.push_back(uint8_t(value >> 8));
        return *this;
    }
    // x, y, z, colour, u, v.
    CBytes& Vertex(float x, float y, uint32_t colour, float u, float v)
    {
        // Six values of four bytes make 24 bytes per vertex, the stride used below to find the
        // weight count. The z coordinate is written as 0, and the cast of the colour keeps its bit
        // pattern.
        return Float(x).Float(y).Float(0.0f).Int(int32_t(colour)).Float(u).Float(v);
    }
    // The chunk header with the body size filled in.
    std::vector<uint8_t> Chunk(int32_t version) const
    {
        // The header is built in its own object because the body size is known only once the body
        // is complete. The size counts the body alone, without the 12 bytes of the header, and the
        // body stays unchanged.
        CBytes head;
        head.Int(CPlaceMeshSplineNoiseModifier::kChunkId).Int(version).Int(int32_t(bytes.size()));
        std::vector<uint8_t> out = head.bytes;
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    }

    // The body only; Chunk() puts the header in front of a copy.
    std::vector<uint8_t> bytes;
};

// Helpers shared by the tests: they give the mesh an outline, add a modifier whose output can be
// compared with that outline, and measure the triangles that come out.
class SplineNoise : public CModifierFixture
{
protected:
    // A closed straight-edged outline through the points.
    void SetOutline(std::initializer_list<std::pair<float, float>> points)
    {
        std::vector<CBezierNode>& nodes = m_mesh->CreateMask()->Nodes();
        // Tests set a new outline on the same mesh several times, so points of an earlier one must
        // go first.
        nodes.clear();
        for (const auto& [x, y] : points) {
            const CVector3 p{x, y, 0.0f};
            // All three points of the node coincide, so the segments between neighbours are
            // straight and the enclosed area can be worked out from the corners.
            nodes.push_back(CBezierNode{p, p, p});
        }
        // Closing joins the last point to the first; the corner list therefore does not repeat its
        // start.
        m_mesh->GetMask()->SetClosed(true);
    }

    // A modifier that does not move its vertices, over the unit square.
    CPlaceMeshSplineNoiseModifier& Still(int32_t refinements, int32_t optimizations)
    {
        // Each call adds another modifier to the mesh. A test that calls this in a loop has to
        // remove and delete the previous one, or both would work on the same mesh.
        SetOutline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        auto& noise = Add<CPlaceMeshSplineNoiseModifier>();
        // With zero strengths the mesh shows the cached places themselves, so areas and corners
        // can be checked without allowing for the noise.
        noise.strengthX = noise.strengthY = 0.0f;
        noise.refinements = refinements;
        noise.optimizations = optimizations;
        return noise;
    }

    // Sum of the mesh's triangle areas (absolute).
    double Area() const
    {
        double area = 0.0;
        const auto& v = m_mesh->vertices;
        const auto& i = m_mesh->indices;
        for (size_t t = 0; t + 2 < i.size(); t += 3) {
            const CPlaceMeshVertex& a = v[i[t]];
            const CPlaceMeshVertex& b = v[i[t + 1]];
            const CPlaceMeshVertex& c = v[i[t + 2]];
            // Half the cross product of two edges: (0,0), (1,0), (1,1) gives |1 * 1 - 1 * 0| / 2 =
            // 0.5. The absolute value makes the winding irrelevant, and overlapping triangles
            // would count twice, so a sum equal to the outline's area speaks against both gaps and
            // overlaps.
            area += std::fabs(double(b.x - a.x) * (c.y - a.y) - double(c.x - a.x) * (b.y - a.y)) / 2.0;
        }
        return area;
    }

    // Every vertex is used by some triangle and every index is in range.
    void ExpectCompact() const
    {
        // The set holds each index once. If it has as many entries as there are vertices and its
        // largest entry is below that number, every index from 0 up occurs, so no vertex is left
        // over.
        std::set<uint16_t> used(m_mesh->indices.begin(), m_mesh->indices.end());
        // An empty mesh would satisfy the size comparison with 0 on both sides, and there would be
        // no largest index to read.
        ASSERT_FALSE(m_mesh->vertices.empty());
        EXPECT_EQ(used.size(), m_mesh->vertices.size());
        EXPECT_LT(*used.rbegin(), m_mesh->vertices.size());
    }
};

TEST_F(SplineNoise, DefaultsAndRegisteredConstruction)
{
    // The modifier is made by its registered type name with the mesh as its only argument. It is
    // not attached through the document's factory here, so the unique_ptr owns it.
    std::unique_ptr<CPlaceBaseMeshModifier> made(CreateMeshModifier(
        Engine::CString("PlaceSDK::CPlaceMeshSplineNoiseModifier"), Engine::Reflection::CValueList{Engine::Reflection::CValue(m_mesh)}));
    auto* noise = Engine::DynamicCast<CPlaceMeshSplineNoiseModifier>(made.get());
    // The cast gives null for another type, so the test must stop before the defaults are read.
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(GetModifierTypeName(*noise), Engine::CString("PlaceSDK::CPlaceMeshSplineNoiseModifier"));
    EXPECT_EQ(noise->sprite, nullptr);
    EXPECT_EQ(noise->frequency, 2.0f);
    EXPECT_EQ(noise->speed, 0.15f);
    EXPECT_EQ(noise->strengthX, 0.2f);
    EXPECT_EQ(noise->strengthY, 0.2f);
    EXPECT_EQ(noise->refinements, 0);
    EXPECT_EQ(noise->optimizations, 2);
    EXPECT_EQ(noise->subdivideDistance, 0.1f);
    EXPECT_FALSE(noise->noise3D);
    // Weights belong to the vertices of the built mesh, and no update has run yet.
    EXPECT_EQ(noise->GetVertexWeights()->GetVertexCount(), 0);
}

TEST_F(SplineNoise, WithoutStepsTheMeshIsThePlainTriangulation)
{
    Still(0, 0);
    m_mesh->UpdateModifiers(0.0, 0.0);
    // Four corners and two triangles of three indices: the outline's own points and nothing added.
    ASSERT_EQ(m_mesh->vertices.size(), 4u);
    ASSERT_EQ(m_mesh->indices.size(), 6u);
    EXPECT_EQ(m_mesh->sections.size(), 1u);
    EXPECT_EQ(m_mesh->sections[0].triangleCount, 2);
    EXPECT_NEAR(Area(), 1.0, 1e-6);
    for (const CPlaceMeshVertex& v : m_mesh->vertices) {
        EXPECT_EQ(v.color, 0xFFFFFFFFu);
        // Exact comparison holds because no sprite is set, so no texture rectangle rescales the
        // coordinates.
        EXPECT_EQ(v.u, v.x) << "texture coordinates are the outline coordinates";
        EXPECT_EQ(v.v, v.y);
        EXPECT_TRUE((v.x == 0.0f || v.x == 1.0f) && (v.y == 0.0f || v.y == 1.0f));
    }
}

TEST_F(SplineNoise, GeneratorStepsRefineTheOutlineWithoutLeavingIt)
{
    struct Case
    {
        int32_t refinements, optimizations;
    };
    // Refinement alone, optimization alone, then both. Only the cases with refinements must add
    // vertices, hence the condition on the count below.
    for (const Case c : {Case{1, 0}, Case{0, 2}, Case{2, 2}}) {
        SCOPED_TRACE(std::to_string(c.refinements) + " refinements, " + std::to_string(c.optimizations) + " optimizations");
        auto& noise = Still(c.refinements, c.optimizations);
        m_mesh->UpdateModifiers(0.0, 0.0);
        if (c.refinements > 0) {
            EXPECT_GT(m_mesh->vertices.size(), 4u);
        }
        // Whatever the generator does inside, the triangles must still cover exactly the unit
        // square.
        EXPECT_NEAR(Area(), 1.0, 1e-4);
        ExpectCompact();
        EXPECT_EQ(m_mesh->sections[0].triangleCount, int32_t(m_mesh->indices.size() / 3));
        for (const CPlaceMeshVertex& v : m_mesh->vertices)
            EXPECT_TRUE(v.x >= -1e-6f && v.x <= 1.000001f && v.y >= -1e-6f && v.y <= 1.000001f) << v.x << ", " << v.y;
        // One weight per vertex of the refined mesh, not per point of the outline.
        EXPECT_EQ(noise.Weights().size(), m_mesh->vertices.size());
        // Removing comes before deleting so that the mesh does not hold a pointer to a dead
        // modifier; the next case then starts with its own modifier alone.
        m_document.Factory().RemoveModifier(m_mesh, &noise);
        delete &noise;
    }
}

TEST_F(SplineNoise, NoiseMovesEachVertexByItsWeightAndTheStrengths)
{
    SetOutline({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    auto& noise = Add<CPlaceMeshSplineNoiseModifier>();
    noise.refinements = 1;
    // Built without noise, so the mesh holds the cached places.
    noise.strengthX = noise.strengthY = 0.0f;
    // This builds the cache. The strengths, frequency and speed changed afterwards do not drop it,
    // so the same places serve as the base for the noise.
    m_mesh->UpdateModifiers(0.0, 0.0);
    noise.strengthX = 0.3f;
    noise.strengthY = 0.5f;
    noise.frequency = 1.7f;
    noise.speed = 0.4f;
    // A copy, so the expected values do not depend on what later updates do to the modifier.
    const std::vector<CPlaceMeshVertex> cached = noise.CachedVertices();
    ASSERT_GT(cached.size(), 4u);
    // Weights can be set by index only now that the mesh exists. Vertex 1 is frozen, vertex 2
    // moves twice as far, and the rest keep the weight 1.
    noise.GetVertexWeights()->SetWeight(1, 0.0f);
    noise.GetVertexWeights()->SetWeight(2, 2.0f);
    EXPECT_EQ(noise.GetVertexWeights()->GetWeight(2), 2.0f);

    for (bool threeD : {false, true}) {
        SCOPED_TRACE(threeD ? "3-D" : "1-D");
        noise.noise3D = threeD;
        const double time = 3.25;
        // The second pass expects positions computed from the cached places again, so an update
        // must not add its offset to the result of the previous one.
        m_mesh->UpdateModifiers(time, 0.04);
        // The time is narrowed to float before the product, here about 0.4 * 3.25 = 1.3. The
        // results are compared exactly, so the order and precision of the operations matter in
        // these formulas.
        const float t = noise.speed * float(time);
        int moved = 0;
        for (size_t i = 0; i < cached.size(); ++i) {
            const CPlaceMeshVertex& c = cached[i];
            const float w = i == 1 ? 0.0f : i == 2 ? 2.0f : 1.0f;
            const float f = noise.frequency;
            float x = c.x;
            float y = c.y;
            if (w != 0.0f) {
                // In one dimension x depends only on the vertex's x and the time; in three
                // dimensions both coordinates choose the sample and the time is the third axis.
                x = (threeD ? Noise3(f * c.x, f * c.y, t) : Noise1(f * c.x + t)) * (w * 0.3f) + c.x;
                // The added constants make y read the noise elsewhere than x. Without the one in
                // the 3-D form, both axes would get the same sample and vertices would slide along
                // a diagonal.
                y = (threeD ? Noise3(f * c.x, f * c.y, t + 77.0f) : Noise1(f * c.y + t + 577.0f)) * (w * 0.5f) + c.y;
            }
            EXPECT_EQ(m_mesh->vertices[i].x, x) << i;
            EXPECT_EQ(m_mesh->vertices[i].y, y) << i;
            moved += (x != c.x || y != c.y) ? 1 : 0;
        }
        // Guards against a comparison that holds merely because nothing moves. Not all vertices
        // can be required to move, since vertex 1 has weight 0.
        EXPECT_GT(moved, int(cached.size()) / 2);
        EXPECT_EQ(m_mesh->vertices[1].x, cached[1].x) << "weight 0 stays";
        EXPECT_EQ(m_mesh->vertices[1].y, cached[1].y);
    }
}

TEST_F(SplineNoise, ZeroStrengthsKeepThePlaceAndTheTextureFollowsTheSprite)
{
    auto& noise = Still(1, 1);
    noise.sprite = MakeSprite(64, 32, 16, 8, 48, 24); // (0.25, 0.25) to (0.75, 0.75)
    m_mesh->UpdateModifiers(0.0, 0.0);
    // A second update at another time must change nothing: without strength the time has no
    // effect, and the texture rectangle must not be applied on top of itself.
    m_mesh->UpdateModifiers(7.0, 0.0);
    const auto& cached = noise.CachedVertices();
    ASSERT_EQ(cached.size(), m_mesh->vertices.size());
    for (size_t i = 0; i < cached.size(); ++i) {
        EXPECT_EQ(m_mesh->vertices[i].x, cached[i].x);
        EXPECT_EQ(m_mesh->vertices[i].y, cached[i].y);
        // The outline's 0 to 1 range is mapped onto the sprite's rectangle: left edge plus x times
        // width, so x = 1 gives 0.25 + 0.5 = 0.75.
        EXPECT_FLOAT_EQ(m_mesh->vertices[i].u, 0.25f + cached[i].x * 0.5f);
        EXPECT_FLOAT_EQ(m_mesh->vertices[i].v, 0.25f + cached[i].y * 0.5f);
    }
    EXPECT_EQ(m_mesh->sections[0].sprite, noise.sprite);
}

TEST_F(SplineNoise, WithoutASplineOfThreeNodesNothingIsBuilt)
{
    auto& noise = Add<CPlaceMeshSplineNoiseModifier>();
    // Content put in by hand, so that an update that cleared or rebuilt the mesh would be noticed.
    m_mesh->vertices.assign(3, CPlaceMeshVertex{});
    m_mesh->indices = {0, 1, 2};
    m_mesh->UpdateModifiers(1.0, 0.0);
    EXPECT_EQ(m_mesh->vertices.size(), 3u) << "no spline: the mesh keeps its content";
    EXPECT_EQ(m_mesh->sections[0].triangleCount, 1);
    // Two points enclose no area; a mask with fewer than three nodes is treated like a missing
    // one.
    SetOutline({{0, 0}, {1, 0}});
    m_mesh->UpdateModifiers(1.0, 0.0);
    EXPECT_TRUE(noise.CachedVertices().empty());
    EXPECT_EQ(m_mesh->vertices.size(), 3u);
}

TEST_F(SplineNoise, DroppingTheMeshRebuildsItFromTheChangedSpline)
{
    auto& noise = Still(0, 0);
    m_mesh->UpdateModifiers(0.0, 0.0);
    // A weight other than 1 shows later whether the weights outlive the dropped mesh.
    noise.GetVertexWeights()->SetWeight(0, 0.5f);
    SetOutline({{0, 0}, {3, 0}, {3, 3}});
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_EQ(m_mesh->vertices.size(), 4u) << "the cache is kept until it is dropped";

    // Each way of dropping the mesh, with the outline changed in between.
    const auto rebuilt = [&](const std::function<void()>& drop, size_t vertices, double area) {
        // Recorded before the drop, because the drop empties the modifier's cache at once while
        // the mesh object's own vertices wait for the next update.
        const size_t before = m_mesh->vertices.size();
        drop();
        EXPECT_TRUE(noise.CachedVertices().empty());
        EXPECT_EQ(m_mesh->vertices.size(), before) << "the mesh keeps its content until the next update";
        m_mesh->UpdateModifiers(0.0, 0.0);
        EXPECT_EQ(m_mesh->vertices.size(), vertices);
        EXPECT_NEAR(Area(), area, 1e-5);
    };
    // The triangle has three corners and half the area of a 3 by 3 square, 4.5.
    rebuilt([&] { m_mesh->Refresh(); }, 3, 4.5); // the spline changed
    // The square's four weights were 0.5, 1, 1, 1; the triangle has three vertices, so the last
    // one is cut off.
    EXPECT_EQ(noise.Weights(), (std::vector<float>{0.5f, 1.0f, 1.0f})) << "weights stay, cut to the new mesh";
    SetOutline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    rebuilt([&] { m_mesh->RefreshFromFile(); }, 4, 1.0); // reset after loading
    SetOutline({{0, 0}, {3, 0}, {3, 3}});
    // Replacing the weights, even by none, drops the mesh too, so this update picks up the changed
    // outline.
    rebuilt([&] { noise.SetVertexWeights(nullptr); }, 3, 4.5);
}

TEST_F(SplineNoise, AGeneratorFailureIsLoggedAndThePlainTriangulationUsed)
{
    // The capture has to exist before the updates whose messages are counted at the end.
    CLogCapture log;
    // Two triangles meeting at one point are not one region for the generator; more
    // refinements than 16-bit indices can hold are refused before it runs.
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<float, float>> outline;
        int32_t refinements;
        double area;
    };
    // The edges of the bow tie cross at (1, 1), leaving two triangles of base 2 and height 1, so
    // the area is 2.
    const Case cases[] = {{"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 1, 2.0},
                          {"too many refinements", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 11, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOutline(c.outline);
        auto& noise = Add<CPlaceMeshSplineNoiseModifier>();
        noise.refinements = c.refinements;
        noise.strengthX = noise.strengthY = 0.0f;
        m_mesh->UpdateModifiers(0.0, 0.0);
        EXPECT_NEAR(Area(), c.area, 1e-5);
        // The bow tie needs the most: its four corners and the crossing point. A refined mesh
        // would have more.
        EXPECT_LE(m_mesh->vertices.size(), 5u) << "the triangulation, not a refined mesh";
        ExpectCompact();
        EXPECT_EQ(noise.Weights().size(), m_mesh->vertices.size());
        m_document.Factory().RemoveModifier(m_mesh, &noise);
        delete &noise;
    }
    const std::string text = log.Text();
    // One message for each of the two cases.
    EXPECT_EQ(log.Count("Spline noise modifier: the mesh generator failed"), 2u) << text;
    EXPECT_NE(text.find("11 refinements exceed the 16-bit mesh"), std::string::npos) << text;
}

TEST_F(SplineNoise, UnusedOutlinePointsAreDroppedBeforeTheGenerator)
{
    CLogCapture log;
    // A cut into the square from its top edge and back: the tessellator meets the top
    // corner of the cut twice and leaves both input points unused beside its own.
    SetOutline({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 0.5f}, {1, 2}, {0, 2}});
    // The cut goes down and back along the same line, so it has no width and the area stays that
    // of the 2 by 2 square, 4.
    auto& noise = Add<CPlaceMeshSplineNoiseModifier>();
    noise.strengthX = noise.strengthY = 0.0f;
    noise.refinements = 1;
    m_mesh->UpdateModifiers(0.0, 0.0);
    ExpectCompact();
    // The outline has only seven points, so a count above 8 has to come from refinement.
    EXPECT_GT(m_mesh->vertices.size(), 8u) << "the generator ran";
    EXPECT_NEAR(Area(), 4.0, 1e-5);
    // A generator failure would fall back to the plain triangulation with a logged message, and
    // the area alone would not reveal that.
    EXPECT_EQ(log.Text().find("failed"), std::string::npos) << log.Text();
}

TEST_F(SplineNoise, AnOutlineTheTessellatorRefusesGivesAnEmptyMeshOnce)
{
    CLogCapture log;
    // Curved segments flattened with no tolerance: more points than 16-bit indices reach.
    std::vector<CBezierNode>& nodes = m_mesh->CreateMask()->Nodes();
    for (int i = 0; i < 300; ++i) {
        const float a = float(i) * 6.2831853f / 300.0f;
        const CVector3 p{std::cos(a) * 100.0f, std::sin(a) * 100.0f, 0.0f};
        // The control points lie off the node, unlike in SetOutline, so the segments are real
        // curves that flattening has to divide.
        nodes.push_back(CBezierNode{p, CVector3{p.x - 3.0f, p.y + 3.0f, 0.0f}, CVector3{p.x + 5.0f, p.y + 1.0f, 0.0f}});
    }
    m_mesh->GetMask()->SetClosed(true);
    auto& noise = Add<CPlaceMeshSplineNoiseModifier>();
    noise.subdivideDistance = 0.0f;
    // Old content that must disappear: a refused outline empties the mesh, whereas a missing
    // spline leaves it as it was.
    m_mesh->vertices.assign(3, CPlaceMeshVertex{});
    m_mesh->indices = {0, 1, 2};
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_TRUE(m_mesh->vertices.empty());
    EXPECT_TRUE(m_mesh->indices.empty());
    EXPECT_EQ(m_mesh->sections[0].triangleCount, 0);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Spline noise modifier: the outline cannot be triangulated"), std::string::npos) << text;
    // The empty result has to count as built. Otherwise each update would tessellate and log
    // again.
    m_mesh->UpdateModifiers(1.0, 0.0);
    EXPECT_EQ(log.Count("cannot be triangulated"), 1u) << "not retried every frame";
}

TEST_F(SplineNoise, TheRecordRoundTrips)
{
    // Every setting gets a value different from its default, so one that is not written or not
    // read back shows up as the default.
    auto& noise = Still(1, 1);
    noise.sprite = MakeSprite(16, 16, 0, 0, 16, 16);
    noise.frequency = 3.0f;
    noise.speed = 0.5f;
    noise.strengthX = 0.25f;
    noise.strengthY = 0.75f;
    noise.subdivideDistance = 0.05f;
    noise.noise3D = true;
    // The mesh must be built before it is saved, since the record carries the cached vertices, the
    // indices and the weights. Only then does vertex 3 have a weight to set.
    m_mesh->UpdateModifiers(2.0, 0.0);
    noise.GetVertexWeights()->SetWeight(3, 0.125f);

    auto& back = RoundTrip<CPlaceMeshSplineNoiseModifier>();
    EXPECT_NE(back.sprite, nullptr);
    EXPECT_EQ(back.frequency, 3.0f);
    EXPECT_EQ(back.speed, 0.5f);
    EXPECT_EQ(back.strengthX, 0.25f);
    EXPECT_EQ(back.strengthY, 0.75f);
    EXPECT_EQ(back.refinements, 1);
    EXPECT_EQ(back.optimizations, 1);
    EXPECT_EQ(back.subdivideDistance, 0.05f);
    EXPECT_TRUE(back.noise3D);
    EXPECT_EQ(back.Weights(), noise.Weights());
    EXPECT_EQ(back.CachedIndices(), noise.CachedIndices());
    ASSERT_EQ(back.CachedVertices().size(), noise.CachedVertices().size());
    // Compares the vertices bit for bit, colour and texture coordinates included. The sizes are
    // asserted equal first, so the comparison stays within both arrays.
    EXPECT_EQ(std::memcmp(back.CachedVertices().data(), noise.CachedVertices().data(),
                          noise.CachedVertices().size() * sizeof(CPlaceMeshVertex)),
              0);
    EXPECT_EQ(ChunkOf(back).size(), ChunkOf(noise).size());
    // The record's mesh is in the mesh object at once.
    const auto& mesh = *back.GetMesh();
    // Reading fills the mesh object by itself; no update has to run before it can be drawn.
    EXPECT_EQ(mesh.indices, noise.CachedIndices());
    EXPECT_EQ(mesh.vertices.size(), noise.CachedVertices().size());
}

TEST_F(SplineNoise, OlderRecordsCarryTheWeightsWithTheVertices)
{
    // Body of a 0x102 record: one strength, speed, frequency, the generator settings, three
    // vertices each with its weight, one triangle.
    CBytes v102;
    // The single strength 0.4 must end up in both axes. Speed (0.3) comes before frequency (5),
    // and the last number is the vertex count.
    v102.Int(0).Float(0.4f).Float(0.3f).Float(5.0f).Int(2).Int(3).Float(0.5f).Int(3);
    v102.Vertex(0, 0, 0xFF00FF00u, 0, 0).Float(0.25f);
    v102.Vertex(1, 0, 0xFFFFFFFFu, 1, 0).Float(1.0f);
    v102.Vertex(0, 1, 0xFFFFFFFFu, 0, 1).Float(0.0f);
    // The count is of indices, not triangles.
    v102.Int(3).Index(0).Index(1).Index(2);
    // Not added to the mesh, only built on it; reading still fills the mesh object, as the last
    // checks of this record show.
    CPlaceMeshSplineNoiseModifier old(m_mesh);
    ReadChunk(old, v102.Chunk(0x102));
    EXPECT_EQ(old.strengthX, 0.4f);
    EXPECT_EQ(old.strengthY, 0.4f);
    EXPECT_EQ(old.speed, 0.3f);
    EXPECT_EQ(old.frequency, 5.0f);
    EXPECT_EQ(old.refinements, 2);
    EXPECT_EQ(old.optimizations, 3);
    EXPECT_EQ(old.subdivideDistance, 0.5f);
    EXPECT_FALSE(old.noise3D);
    EXPECT_EQ(old.Weights(), (std::vector<float>{0.25f, 1.0f, 0.0f}));
    ASSERT_EQ(old.CachedVertices().size(), 3u);
    EXPECT_EQ(old.CachedVertices()[0].color, 0xFF00FF00u);
    EXPECT_EQ(old.CachedIndices(), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(m_mesh->vertices.size(), 3u);
    EXPECT_EQ(m_mesh->indices.size(), 3u);

    // 0x101: no generator settings (the defaults stay).
    CBytes v101;
    // The vertex count follows the frequency directly. One vertex with its weight and no indices
    // is a valid record.
    v101.Int(0).Float(0.1f).Float(0.2f).Float(1.5f).Int(1).Vertex(0, 0, 0xFFFFFFFFu, 0, 0).Float(0.5f).Int(0);
    CPlaceMeshSplineNoiseModifier older(m_mesh);
    ReadChunk(older, v101.Chunk(0x101));
    EXPECT_EQ(older.strengthY, 0.1f);
    EXPECT_EQ(older.frequency, 1.5f);
    EXPECT_EQ(older.refinements, 0);
    EXPECT_EQ(older.optimizations, 2);
    EXPECT_EQ(older.subdivideDistance, 0.1f);
    EXPECT_EQ(older.Weights(), (std::vector<float>{0.5f}));

    // 0x104: two strengths and the 3-D flag, weights still inline.
    CBytes v104;
    v104.Int(0).Float(0.1f).Float(0.6f).Float(0.2f).Float(1.5f).Int(0).Int(1).Float(0.2f).Int(1);
    // Each vertex is followed by its weight, so the two weights must be separated from the vertex
    // data on reading.
    v104.Int(2).Vertex(0, 0, 0xFFFFFFFFu, 0, 0).Float(0.75f).Vertex(1, 1, 0xFFFFFFFFu, 1, 1).Float(0.5f).Int(0);
    CPlaceMeshSplineNoiseModifier v104Read(m_mesh);
    ReadChunk(v104Read, v104.Chunk(0x104));
    EXPECT_EQ(v104Read.strengthX, 0.1f);
    EXPECT_EQ(v104Read.strengthY, 0.6f);
    EXPECT_TRUE(v104Read.noise3D);
    EXPECT_EQ(v104Read.Weights(), (std::vector<float>{0.75f, 0.5f}));
    // Written back, it is the current form and reads the same.
    CPlaceMeshSplineNoiseModifier again(m_mesh);
    ReadChunk(again, ChunkOf(v104Read));
    EXPECT_EQ(again.Weights(), v104Read.Weights());
    // The bytes of two successive writings are compared: reading the current form and writing it
    // again must change nothing.
    EXPECT_EQ(ChunkOf(again), ChunkOf(v104Read));
}

TEST_F(SplineNoise, FewerWeightsThanVerticesCountAsOne)
{
    CBytes fewer;
    fewer.Int(0).Float(0.5f).Float(0.5f).Float(1.0f).Float(1.0f).Int(0).Int(0).Float(0.1f).Int(0);
    fewer.Int(3).Vertex(0, 0, 0xFFFFFFFFu, 0, 0).Vertex(1, 0, 0xFFFFFFFFu, 1, 0).Vertex(0, 1, 0xFFFFFFFFu, 0, 1);
    // In this form the weights are a list of their own, with a count, between the vertices and the
    // indices. Here it holds one entry for three vertices.
    fewer.Int(1).Float(0.0f).Int(3).Index(0).Index(1).Index(2);
    // Added to the mesh so that updates reach it. The mesh has no spline, so the noise works on
    // the vertices from the record.
    auto& noise = Add<CPlaceMeshSplineNoiseModifier>();
    ReadChunk(noise, fewer.Chunk(0x105));
    EXPECT_EQ(noise.GetVertexWeights()->GetWeight(2), 1.0f);
    m_mesh->UpdateModifiers(0.3, 0.0);
    // The one stored weight is 0, so vertex 0 keeps its place, while vertex 2 lies beyond the list
    // and moves with full weight.
    EXPECT_EQ(m_mesh->vertices[0].x, 0.0f) << "weight 0";
    EXPECT_NE(m_mesh->vertices[2].y, 1.0f) << "no weight: 1";
}

TEST_F(SplineNoise, CorruptRecordsFailWithTheReadError)
{
    auto& noise = Still(0, 0);
    // Without this update the record would have no vertices or indices to corrupt.
    m_mesh->UpdateModifiers(0.0, 0.0);
    std::vector<uint8_t> record = ChunkOf(noise);
    ExpectEveryCutFails<CPlaceMeshSplineNoiseModifier>(record);

    std::vector<uint8_t> wrongId = record;
    // Flipping one bit in the first byte changes the chunk id and leaves the rest of the record
    // intact.
    wrongId[0] ^= 1;
    CPlaceMeshSplineNoiseModifier wrong(m_mesh);
    EXPECT_EQ(MessageOf<CPlaceException>([&] { ReadChunk(wrong, wrongId); }), "Unable to deserialize morph modifier");

    // The last index points past the four vertices.
    std::vector<uint8_t> badIndex = record;
    // The record ends with the last 16-bit index, so this is its low byte. With four vertices only
    // 0 to 3 are valid.
    badIndex[badIndex.size() - 2] = 9;
    CPlaceMeshSplineNoiseModifier outOfRange(m_mesh);
    EXPECT_NE(MessageOf<CPlaceException>([&] { ReadChunk(outOfRange, badIndex); }), TestSupport::kNoException);

    // Counts beyond the record: vertices (offset 48) and weights.
    for (size_t offset : {size_t(48), size_t(48 + 4 + 4 * 24)}) {
        std::vector<uint8_t> huge = record;
        // The top byte of a little-endian count: 4 becomes 0x7F000004, still positive but far more
        // than the record holds. The vertex count follows the 12-byte header and nine 4-byte
        // fields, 12 + 36 = 48; the weight count follows that count and four vertices of 24 bytes,
        // at 148.
        huge[offset + 3] = 0x7F;
        CPlaceMeshSplineNoiseModifier big(m_mesh);
        EXPECT_NE(MessageOf<CPlaceException>([&] { ReadChunk(big, huge); }), TestSupport::kNoException) << offset;
    }
}

} // namespace
