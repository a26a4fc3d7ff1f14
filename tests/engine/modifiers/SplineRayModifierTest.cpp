// The spline ray: the travelling window on open and closed paths (which quads are drawn, where
// the points are clamped or wrapped), the particle (shown, hidden past an open path's end), the
// aspect, the two path units, the sprites' rectangles, the meshes it refuses (no spline, no
// segments, more vertices than 16-bit indices reach), and its record (the old form from bytes,
// round trip, corrupt records).
#include <cmath>

#include "engine/core/io/AbstractFile.h"
#include "engine/modifiers/SplineRayModifier.h"
#include "tests/engine/modifiers/ModifierTestSupport.h"
#include "tests/engine/modifiers/SplineTestSupport.h"

using namespace PlaceSDK;
using Engine::Geometry::CBezierPath;
using Engine::Geometry::CVector3;
using ModifierTest::CModifierFixture;
using ModifierTest::MessageOf;
using ModifierTest::StraightNode;

namespace {

class SplineRay : public CModifierFixture
{
protected:
    void MakeLine() { ModifierTest::MakeLine(*m_mesh->CreateMask()); }
    CBezierPath& MakeSquare()
    {
        ModifierTest::MakeSquare(*m_mesh->CreateMask());
        return *m_mesh->GetMask();
    }

    static void ExpectNear(const CPlaceMeshVertex& v, float x, float y, const char* what)
    {
        EXPECT_NEAR(v.x, x, 1e-4f) << what;
        EXPECT_NEAR(v.y, y, 1e-4f) << what;
    }

    size_t RayTriangles() const { return size_t(m_mesh->sections.at(0).triangleCount); }
};

TEST_F(SplineRay, DefaultsAndTheRayAlongAnOpenPath)
{
    MakeLine();
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    EXPECT_EQ(ray.segments, 10);
    EXPECT_EQ(ray.length, 0.5f);
    EXPECT_EQ(ray.offset, 0.0f);
    EXPECT_EQ(ray.width, 0.02f);
    EXPECT_FALSE(ray.showParticle);
    EXPECT_EQ(ray.particleOffset, 0.0f);
    EXPECT_EQ(ray.particleSize, 0.02f);
    EXPECT_TRUE(ray.normalizeSpline);
    // The constructor measured the path.
    EXPECT_NEAR(m_mesh->GetMask()->GetLength(), 1.0f, 1e-4f);

    m_mesh->UpdateModifiers(0.0, 0.0);
    ASSERT_EQ(m_mesh->sections.size(), 2u);
    EXPECT_EQ(RayTriangles(), 20u);
    EXPECT_EQ(m_mesh->sections[1].triangleCount, 0);
    ASSERT_EQ(m_mesh->vertices.size(), 26u);
    ASSERT_EQ(m_mesh->indices.size(), 66u);
    for (int i = 0; i <= 10; ++i) {
        const float x = 0.05f * float(i);
        // The object's size is not set: the aspect is 1.
        ExpectNear(m_mesh->vertices[size_t(2 * i)], x, 0.48f, "minus side");
        ExpectNear(m_mesh->vertices[size_t(2 * i + 1)], x, 0.52f, "plus side");
        EXPECT_NEAR(m_mesh->vertices[size_t(2 * i)].u, float(i) / 10.0f, 1e-6f);
        EXPECT_EQ(m_mesh->vertices[size_t(2 * i)].v, 0.0f);
        EXPECT_EQ(m_mesh->vertices[size_t(2 * i + 1)].v, 1.0f);
        EXPECT_EQ(m_mesh->vertices[size_t(2 * i)].color, 0xFFFFFFFFu);
    }
    // Quad i: (2i - 2, 2i - 1, 2i), (2i, 2i - 1, 2i + 1); then the particle's two triangles.
    const std::vector<uint16_t> first = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(std::vector<uint16_t>(m_mesh->indices.begin(), m_mesh->indices.begin() + 6), first);
    const std::vector<uint16_t> particle = {22, 23, 24, 24, 22, 25};
    EXPECT_EQ(std::vector<uint16_t>(m_mesh->indices.end() - 6, m_mesh->indices.end()), particle);
}

TEST_F(SplineRay, QuadsPastTheEndOfAnOpenPathAreLeftOutAndItsPointsClamped)
{
    MakeLine();
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    ray.offset = 0.8f;
    m_mesh->UpdateModifiers(0.0, 0.0);
    // Steps of 0.05 from 0.8: quads 1 to 5 start at or before 1.
    EXPECT_EQ(RayTriangles(), 10u);
    EXPECT_EQ(m_mesh->indices.size(), 10u * 3 + 6);
    for (int i = 0; i <= 10; ++i)
        ExpectNear(m_mesh->vertices[size_t(2 * i)], std::min(0.8f + 0.05f * float(i), 1.0f), 0.48f, "clamped");

    // A window before the start: only quads that reach 0.
    ray.offset = -0.325f;
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_EQ(RayTriangles(), 8u);
    ExpectNear(m_mesh->vertices[0], 0.0f, 0.48f, "clamped to the start");
}

TEST_F(SplineRay, AClosedPathWrapsTheWindow)
{
    CBezierPath& path = MakeSquare();
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    ray.offset = 1.25f;
    ray.length = 1.0f;
    m_mesh->UpdateModifiers(0.0, 0.0);
    // Every quad is drawn on a closed path.
    EXPECT_EQ(RayTriangles(), 20u);
    for (int i = 0; i <= 10; ++i) {
        float p = std::fmod(0.25f + 0.1f * float(i), 1.0f);
        const CVector3 point = path.PointAtLength(p);
        const CPlaceMeshVertex& a = m_mesh->vertices[size_t(2 * i)];
        const CPlaceMeshVertex& b = m_mesh->vertices[size_t(2 * i + 1)];
        EXPECT_NEAR((a.x + b.x) / 2.0f, point.x, 1e-4f) << i;
        EXPECT_NEAR((a.y + b.y) / 2.0f, point.y, 1e-4f) << i;
    }
    // Position 0.25 is the corner (0.8, 0.2); 0.35 lies on the right side going down.
    ExpectNear(m_mesh->vertices[2], 0.82f, 0.44f, "minus side on the right edge");
}

TEST_F(SplineRay, TheParticleSitsBackFromTheWindowsEndAndHidesPastAnOpenPath)
{
    MakeLine();
    m_mesh->Transform().size = {200.0f, 100.0f, 0.0f};
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    CFileChunk* particle = MakeSprite(64, 32, 16, 8, 48, 24);
    ray.particleSprite = particle;
    ray.showParticle = true;
    ray.offset = 0.2f;
    ray.particleOffset = 0.5f;
    ray.particleSize = 0.1f;
    m_mesh->UpdateModifiers(0.0, 0.0);
    // q = 0.2 + 0.5 - 0.25.
    EXPECT_EQ(m_mesh->sections[1].triangleCount, 2);
    EXPECT_EQ(m_mesh->sections[1].sprite, particle);
    EXPECT_EQ(m_mesh->sections[0].sprite, nullptr);
    const CPlaceMeshVertex* quad = &m_mesh->vertices[22];
    // The aspect 2 stretches the particle's y.
    ExpectNear(quad[0], 0.55f, 0.7f, "A");
    ExpectNear(quad[1], 0.35f, 0.7f, "A + 1");
    ExpectNear(quad[2], 0.35f, 0.3f, "A + 2");
    ExpectNear(quad[3], 0.55f, 0.3f, "A + 3");
    EXPECT_EQ(quad[0].u, 0.25f);
    EXPECT_EQ(quad[0].v, 0.25f);
    EXPECT_EQ(quad[2].u, 0.75f);
    EXPECT_EQ(quad[2].v, 0.75f);
    // ... and the ray's half-width.
    ExpectNear(m_mesh->vertices[1], 0.2f, 0.54f, "plus side, aspect 2");

    // q = 0.9 + 0.5 lies past the end: hidden, though its quad is still there at the end.
    ray.offset = 0.9f;
    ray.particleOffset = 0.0f;
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_EQ(m_mesh->sections[1].triangleCount, 0);
    EXPECT_EQ(m_mesh->indices.size(), RayTriangles() * 3 + 6);
    ExpectNear(quad[0], 1.1f, 0.7f, "hidden particle at the clamped end");

    // Without the particle its quad sits at the origin.
    ray.showParticle = false;
    m_mesh->UpdateModifiers(0.0, 0.0);
    ExpectNear(m_mesh->vertices[22], 0.1f, 0.2f, "no particle");
}

TEST_F(SplineRay, TheParameterUnitsFollowTheCurveNotItsLength)
{
    // A path whose first segment is short: by length and by parameter the points differ.
    const CVector3 a{0.0f, 0.0f, 0.0f};
    const CVector3 b{0.2f, 0.0f, 0.0f};
    const CVector3 c{1.0f, 0.0f, 0.0f};
    CBezierPath& path = *m_mesh->CreateMask();
    path.Nodes() = {StraightNode(a, a, b), StraightNode(b, a, c), StraightNode(c, b, c)};
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    ray.length = 1.0f;
    ray.segments = 4;
    ray.normalizeSpline = false;
    m_mesh->UpdateModifiers(0.0, 0.0);
    for (int i = 0; i <= 4; ++i) {
        int segment = 0;
        float t = 0.0f;
        path.SegmentFromParam(0.25f * float(i), segment, t);
        EXPECT_NEAR(m_mesh->vertices[size_t(2 * i)].x, path.EvaluateSegment(segment, t).x, 1e-5f) << i;
    }
    // Parameter 0.5 is the middle node; half the length is further on.
    EXPECT_NEAR(m_mesh->vertices[4].x, 0.2f, 1e-5f);
    ray.normalizeSpline = true;
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_NEAR(m_mesh->vertices[4].x, 0.5f, 1e-3f);
}

TEST_F(SplineRay, TheRaySpriteRectangleSpansTheRay)
{
    MakeLine();
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    ray.sprite = MakeSprite(100, 50, 10, 5, 60, 45);
    ray.segments = 2;
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_EQ(m_mesh->sections[0].sprite, ray.sprite);
    EXPECT_FLOAT_EQ(m_mesh->vertices[0].u, 0.1f);
    EXPECT_FLOAT_EQ(m_mesh->vertices[2].u, 0.35f);
    EXPECT_FLOAT_EQ(m_mesh->vertices[4].u, 0.6f);
    EXPECT_FLOAT_EQ(m_mesh->vertices[0].v, 0.1f);
    EXPECT_FLOAT_EQ(m_mesh->vertices[1].v, 0.9f);
}

TEST_F(SplineRay, UnusableSplinesAndCountsGiveAnEmptyMesh)
{
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    const auto expectEmpty = [&](const char* what) {
        m_mesh->vertices.resize(3);
        m_mesh->indices = {0, 1, 2};
        m_mesh->UpdateModifiers(0.0, 0.0);
        ASSERT_EQ(m_mesh->sections.size(), 2u) << what;
        EXPECT_EQ(m_mesh->sections[0].triangleCount, 0) << what;
        EXPECT_EQ(m_mesh->sections[1].triangleCount, 0) << what;
        EXPECT_TRUE(m_mesh->vertices.empty() && m_mesh->indices.empty()) << what;
    };
    expectEmpty("no spline");
    m_mesh->CreateMask()->Nodes().resize(1);
    expectEmpty("one node");
    MakeLine();
    ray.segments = 0;
    expectEmpty("no segments");
    // 2 x 32766 + 6 vertices are more than 16-bit indices reach.
    ray.segments = 32766;
    expectEmpty("too many vertices");
    ray.segments = 32765;
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_EQ(m_mesh->vertices.size(), 65536u);
    EXPECT_EQ(m_mesh->indices.back(), 65535u);
}

TEST_F(SplineRay, NodesAddedWithoutNoticeAreMeasuredBeforeUse)
{
    MakeLine();
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    // Two more nodes after the length table was built: a table too short for the segments is
    // rebuilt rather than read past.
    const CVector3 b{1.0f, 0.5f, 0.0f};
    const CVector3 c{1.0f, 1.0f, 0.0f};
    const CVector3 d{0.5f, 1.0f, 0.0f};
    m_mesh->GetMask()->Nodes().push_back(StraightNode(c, b, d));
    m_mesh->GetMask()->Nodes().push_back(StraightNode(d, c, d));
    ray.offset = 0.9f;
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_GE(m_mesh->GetMask()->LengthTable().size(), 3u * CBezierPath::kSamplesPerSegment);
    EXPECT_NEAR(m_mesh->GetMask()->GetLength(), 2.0f, 1e-3f);
    // The ray ends on the last side: 0.9 + 0.5 clamps to the end (0.5, 1).
    ExpectNear(m_mesh->vertices[20], 0.5f, 1.02f, "end of the extended path");
}

TEST_F(SplineRay, TheRecordRoundTripsAndTheOldFormKeepsTheParticleOff)
{
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    ray.sprite = MakeSprite(8, 8, 0, 0, 8, 8);
    ray.particleSprite = MakeSprite(4, 4, 0, 0, 4, 4);
    ray.segments = 7;
    ray.length = 0.3f;
    ray.offset = -0.25f;
    ray.width = 0.125f;
    ray.showParticle = true;
    ray.normalizeSpline = false;
    ray.particleOffset = 0.75f;
    ray.particleSize = 0.5f;
    const auto& read = RoundTrip<CPlaceMeshSplineRayModifier>();
    EXPECT_EQ(read.segments, 7);
    EXPECT_EQ(read.length, 0.3f);
    EXPECT_EQ(read.offset, -0.25f);
    EXPECT_EQ(read.width, 0.125f);
    EXPECT_TRUE(read.showParticle);
    EXPECT_FALSE(read.normalizeSpline);
    EXPECT_EQ(read.particleOffset, 0.75f);
    EXPECT_EQ(read.particleSize, 0.5f);
    ASSERT_NE(read.sprite, nullptr);
    ASSERT_NE(read.particleSprite, nullptr);
    EXPECT_NE(read.sprite, read.particleSprite);

    // The written record: header, then 9 fields of which the flags are one byte.
    const std::vector<uint8_t> chunk = ChunkOf(ray);
    ASSERT_EQ(chunk.size(), 12u + 4 * 8 + 1);
    EXPECT_EQ(chunk[12 + 4 * 6], 3u) << "show particle, not normalised";

    // A version 0x101 record: sprite 0, segments 4, length 0.25, offset 0.5, width 0.0625.
    Engine::CMemoryFile stream;
    {
        ::CArchive archive(stream, true);
        archive.BeginChunk(CPlaceMeshSplineRayModifier::kChunkId, 0x101);
        archive.WriteInt(0);
        archive.WriteInt(4);
        for (float value : {0.25f, 0.5f, 0.0625f})
            archive.WriteFloat(value);
        archive.EndChunk();
    }
    const std::vector<uint8_t> old(stream.GetData(), stream.GetData() + stream.GetSize());
    CPlaceMeshSplineRayModifier fresh(m_mesh);
    ReadChunk(fresh, old);
    EXPECT_EQ(fresh.sprite, nullptr);
    EXPECT_EQ(fresh.segments, 4);
    EXPECT_EQ(fresh.length, 0.25f);
    EXPECT_EQ(fresh.offset, 0.5f);
    EXPECT_EQ(fresh.width, 0.0625f);
    EXPECT_FALSE(fresh.showParticle);
    EXPECT_TRUE(fresh.normalizeSpline);
    EXPECT_EQ(fresh.particleSize, 0.02f);
}

TEST_F(SplineRay, CorruptRecordsAreRefused)
{
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    std::vector<uint8_t> chunk = ChunkOf(ray);
    ExpectEveryCutFails<CPlaceMeshSplineRayModifier>(chunk);
    chunk[0] ^= 1;
    CPlaceMeshSplineRayModifier other(m_mesh);
    EXPECT_EQ(MessageOf<Engine::CException>([&] { ReadChunk(other, chunk); }), "Can't read modifier chunk");
}

TEST_F(SplineRay, IsMadeByItsClassNameWithItsProperties)
{
    MakeLine();
    std::vector<std::string> properties;
    std::unique_ptr<CPlaceMeshSplineRayModifier> ray =
        ModifierTest::MakeByName<CPlaceMeshSplineRayModifier>("PlaceSDK::CPlaceMeshSplineRayModifier", m_mesh, properties);
    ASSERT_NE(ray, nullptr);
    EXPECT_EQ(properties, (std::vector<std::string>{"Segments", "Sprite", "Length", "Offset", "Width", "ShowParticle",
                                                    "ParticleSprite", "ParticleOffset", "ParticleSize",
                                                    "NormalizeSpline"}));
    ModifierTest::SetByProperty(*ray, "Length", 0.75f);
    ModifierTest::SetByProperty(*ray, "Segments", int32_t(3));
    ModifierTest::SetByProperty(*ray, "ShowParticle", true);
    EXPECT_EQ(ray->length, 0.75f);
    EXPECT_EQ(ray->segments, 3);
    EXPECT_TRUE(ray->showParticle);
}

// Notes each slot's sprite and leaves the slot empty.
class CSlotClearer : public IPlaceReferenceVisitor
{
public:
    void Visit(CPlaceReferenceSlot& slot, IPlaceReferenceEnumerator*) override
    {
        seen.push_back(slot.Get());
        slot.Clear();
    }
    std::vector<void*> seen;
};

TEST_F(SplineRay, ReportsItsRaySpriteThenItsParticleSprite)
{
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    CFileChunk* first = MakeSprite(4, 4, 0, 0, 4, 4);
    CFileChunk* second = MakeSprite(4, 4, 0, 0, 4, 4);
    CSlotClearer none;
    ray.EnumerateReferences(none);
    EXPECT_TRUE(none.seen.empty());
    ray.particleSprite = second;
    CSlotClearer one;
    ray.EnumerateReferences(one);
    EXPECT_EQ(one.seen, std::vector<void*>{second});
    EXPECT_EQ(ray.particleSprite, nullptr);
    ray.sprite = first;
    ray.particleSprite = second;
    CSlotClearer both;
    ray.EnumerateReferences(both);
    EXPECT_EQ(both.seen, (std::vector<void*>{first, second}));
    EXPECT_EQ(ray.sprite, nullptr);
}

} // namespace
