// The waving flag: its defaults, the wave of each grid point against the formula worked out for
// an unturned sheet, the fixed edges, the phase that follows the object in the world, the turn
// and projection, and its record (older versions, round trip, corrupt records).
#include <cmath>

#include "engine/modifiers/HotelFlagModifier.h"
#include "tests/engine/modifiers/ModifierTestSupport.h"

using namespace PlaceSDK;
using ModifierTest::CModifierFixture;
using ModifierTest::MessageOf;

namespace {

class HotelFlag : public CModifierFixture
{
protected:
    // The modifier with the sheet not turned: with P the isometric projection, a point (x, y)
    // lifted by w lands at (x - y, (x + y) / 2 - w), and its phase is
    // (x - y) * dir.x + time * speed + (x + y) / 2 * dir.y (the object at the origin, its unit
    // space not shifted by a pivot).
    CPlaceMeshHotelFlagModifier& Unturned()
    {
        m_mesh->Transform().pivot = {0.0f, 0.0f, 0.0f};
        auto& flag = Add<CPlaceMeshHotelFlagModifier>();
        flag.xAngle = 0.0f;
        flag.segments = {4, 2};
        flag.size = {2.0f, 1.0f};
        flag.waveAmp = 0.5f;
        flag.waveDir = {0.3f, 0.7f};
        flag.speed = 2.0f;
        return flag;
    }

    // The height w of the grid point (column c, row r) of the flag at the time, read back from
    // the unturned projection.
    float LiftAt(const CPlaceMeshHotelFlagModifier& flag, int c, int r) const
    {
        const CPlaceMeshVertex& v = m_mesh->vertices[size_t(r * (flag.segments.x + 1) + c)];
        const float x = flag.start.x + float(c) * flag.size.x / float(flag.segments.x);
        const float y = flag.start.y + float(r) * flag.size.y / float(flag.segments.y);
        EXPECT_NEAR(v.x, x - y, 1e-5f) << c << ", " << r;
        EXPECT_EQ(v.z, 0.0f);
        return (x + y) / 2.0f - v.y;
    }

    static float Wave(const CPlaceMeshHotelFlagModifier& flag, float x, float y, double time)
    {
        const double phase = double(x - y) * flag.waveDir.x + time * flag.speed + double(x + y) / 2.0 * flag.waveDir.y;
        return std::sin(float(phase));
    }
};

TEST_F(HotelFlag, DefaultsBuildATenByTenGridWithTheTopRowStill)
{
    auto& flag = Add<CPlaceMeshHotelFlagModifier>();
    EXPECT_EQ(flag.segments, (Engine::Geometry::CPoint{10, 10}));
    EXPECT_EQ(flag.xAngle, -1.5707964f);
    EXPECT_TRUE(flag.fixTop && !flag.fixLeft && !flag.fixRight && !flag.fixBottom);
    EXPECT_EQ(flag.speed, 1.0f);
    EXPECT_EQ(flag.waveDir, (Engine::Geometry::CVector2{0.08f, 0.04f}));
    EXPECT_EQ(flag.waveAmp, 0.03f);
    m_mesh->UpdateModifiers(0.7, 0.0);
    ASSERT_EQ(m_mesh->vertices.size(), 121u);
    EXPECT_EQ(m_mesh->indices.size(), 600u);
    ASSERT_EQ(m_mesh->sections.size(), 1u);
    EXPECT_EQ(m_mesh->sections[0].triangleCount, 200);
    // Turned by -pi/2 about x, then projected: (x, y, w) lands at (x - w, x / 2 + w / 2 + y) up
    // to the rounding of the turn. The first row has w = 0.
    for (int c = 0; c <= 10; ++c) {
        const float x = float(c) * 0.1f;
        EXPECT_NEAR(m_mesh->vertices[size_t(c)].x, x, 1e-5f);
        EXPECT_NEAR(m_mesh->vertices[size_t(c)].y, x / 2.0f, 1e-5f);
    }
    // Lower rows move, by at most the amplitude times y.
    bool moved = false;
    for (int c = 0; c <= 10; ++c) {
        const CPlaceMeshVertex& v = m_mesh->vertices[size_t(10 * 11 + c)];
        const float w = float(c) * 0.1f - v.x;
        EXPECT_LE(std::fabs(w), 0.03f + 1e-5f);
        moved = moved || std::fabs(w) > 1e-3f;
    }
    EXPECT_TRUE(moved);
}

TEST_F(HotelFlag, EveryPointRisesBySineOfItsPhaseTimesTheScaledAmplitude)
{
    struct Case
    {
        bool top, left, right, bottom;
    };
    const Case cases[] = {{false, false, false, false}, {true, false, false, false}, {false, true, false, false},
                          {false, false, true, false},  {false, false, false, true}, {true, true, true, true}};
    auto& flag = Unturned();
    for (const Case& fix : cases) {
        flag.fixTop = fix.top;
        flag.fixLeft = fix.left;
        flag.fixRight = fix.right;
        flag.fixBottom = fix.bottom;
        flag.start = {0.25f, -0.5f};
        for (double time : {0.0, 1.25}) {
            m_mesh->UpdateModifiers(time, 0.0);
            for (int r = 0; r <= 2; ++r) {
                for (int c = 0; c <= 4; ++c) {
                    const float x = 0.25f + float(c) * 0.5f;
                    const float y = -0.5f + float(r) * 0.5f;
                    // The scaling uses the coordinates as built, start included.
                    float a = flag.waveAmp;
                    a *= fix.top ? y : 1.0f;
                    a *= fix.left ? x : 1.0f;
                    a *= fix.right ? flag.size.x - x : 1.0f;
                    a *= fix.bottom ? flag.size.y - y : 1.0f;
                    EXPECT_NEAR(LiftAt(flag, c, r), a * Wave(flag, x, y, time), 2e-5f)
                        << fix.top << fix.left << fix.right << fix.bottom << " at " << c << ", " << r;
                }
            }
        }
    }
}

TEST_F(HotelFlag, AnEdgeIsHeldWhereItsCoordinateIsZeroOrTheSize)
{
    auto& flag = Unturned();
    flag.fixTop = false;
    flag.fixRight = true;
    m_mesh->UpdateModifiers(0.4, 0.0);
    for (int r = 0; r <= 2; ++r)
        EXPECT_NEAR(LiftAt(flag, 4, r), 0.0f, 1e-6f) << "x = size";
    // With a start the right column no longer lies at x = size and moves.
    flag.start = {0.5f, 0.0f};
    m_mesh->UpdateModifiers(0.4, 0.0);
    EXPECT_GT(std::fabs(LiftAt(flag, 4, 1)), 1e-3f);
    EXPECT_NEAR(LiftAt(flag, 3, 1), 0.0f, 1e-6f) << "x = 0.5 + 1.5 = size";
}

TEST_F(HotelFlag, ThePhaseFollowsTheObjectInTheWorld)
{
    // The size scales the unit space the mesh is drawn in, and with it the phase.
    {
        auto& flag = Unturned();
        m_mesh->Transform().size = {2.0f, 2.0f, 0.0f};
        m_mesh->UpdateModifiers(0.5, 0.0);
        // Point (1, 1) projects to (0, 1), scaled to (0, 2): the phase is 0.5 x 2 + 2 x 0.7.
        const float phase = float(0.5 * 2.0 + 2.0 * double(0.7f));
        EXPECT_NEAR(LiftAt(flag, 2, 2), flag.waveAmp * 1.0f * std::sin(phase), 2e-5f);
        m_mesh->Transform().size = {0.0f, 0.0f, 0.0f};
        m_document.Factory().RemoveModifier(m_mesh, &flag);
        delete &flag;
    }
    // Moving the object by 10 along x adds 10 * dir.x to every phase: the same as 10 * dir.x /
    // speed seconds later.
    auto& flag = Unturned();
    m_mesh->UpdateModifiers(3.0, 0.0);
    const std::vector<CPlaceMeshVertex> later = m_mesh->vertices;
    m_mesh->Transform().position.x = 10.0f;
    m_mesh->UpdateModifiers(3.0 - 10.0 * flag.waveDir.x / flag.speed, 0.0);
    ASSERT_EQ(m_mesh->vertices.size(), later.size());
    for (size_t i = 0; i < later.size(); ++i) {
        EXPECT_NEAR(m_mesh->vertices[i].x, later[i].x, 1e-4f) << i;
        EXPECT_NEAR(m_mesh->vertices[i].y, later[i].y, 1e-4f) << i;
    }
}

TEST_F(HotelFlag, ZeroAmplitudeGivesTheTurnedAndProjectedSheet)
{
    auto& flag = Add<CPlaceMeshHotelFlagModifier>();
    flag.segments = {1, 1};
    flag.waveAmp = 0.0f;
    flag.xAngle = 0.5f;
    flag.yAngle = 0.25f;
    m_mesh->UpdateModifiers(2.0, 0.0);
    ASSERT_EQ(m_mesh->vertices.size(), 4u);
    EXPECT_EQ(m_mesh->sections[0].triangleCount, 2);
    // Corner (1, 1): Ry then Rx, then P.
    const float ca = std::cos(0.5f), sa = std::sin(0.5f), cb = std::cos(0.25f), sb = std::sin(0.25f);
    const float ry[3] = {cb * 1.0f, 1.0f, -sb * 1.0f};
    const float r[3] = {ry[0], ca * ry[1] - sa * ry[2], sa * ry[1] + ca * ry[2]};
    EXPECT_NEAR(m_mesh->vertices[3].x, r[0] - r[1], 1e-5f);
    EXPECT_NEAR(m_mesh->vertices[3].y, 0.5f * r[0] + 0.5f * r[1] - r[2], 1e-5f);
    EXPECT_EQ(m_mesh->vertices[3].z, 0.0f);
}

TEST_F(HotelFlag, RecordRoundTripsThroughThePlaceFile)
{
    auto& flag = Add<CPlaceMeshHotelFlagModifier>();
    flag.sprite = MakeSprite(4, 4, 0, 0, 4, 4);
    flag.segments = {3, 7};
    flag.xAngle = 0.1f;
    flag.yAngle = 0.2f;
    flag.size = {3.0f, 4.0f};
    flag.start = {-1.0f, 2.0f};
    flag.fixTop = false;
    flag.fixLeft = flag.fixBottom = true;
    flag.speed = 5.0f;
    flag.waveDir = {0.5f, 0.6f};
    flag.waveAmp = 0.7f;
    const auto& back = RoundTrip<CPlaceMeshHotelFlagModifier>();
    EXPECT_EQ(back.sprite->GetName(), flag.sprite->GetName());
    EXPECT_EQ(back.segments, flag.segments);
    EXPECT_EQ(back.xAngle, 0.1f);
    EXPECT_EQ(back.yAngle, 0.2f);
    EXPECT_EQ(back.size, flag.size);
    EXPECT_EQ(back.start, flag.start);
    EXPECT_TRUE(!back.fixTop && back.fixLeft && !back.fixRight && back.fixBottom);
    EXPECT_EQ(back.speed, 5.0f);
    EXPECT_EQ(back.waveDir, flag.waveDir);
    EXPECT_EQ(back.waveAmp, 0.7f);
}

TEST_F(HotelFlag, OlderRecordsKeepTheFieldsTheyLackAndNewerOnesReadAsTheNewest)
{
    auto& written = Add<CPlaceMeshHotelFlagModifier>();
    written.waveAmp = 0.5f;
    written.speed = 3.0f;
    written.fixRight = true;
    written.segments = {2, 3};
    std::vector<uint8_t> record = ChunkOf(written);
    const auto withVersion = [&](int32_t version, size_t bodyBytes) {
        std::vector<uint8_t> bytes(record.begin(), record.begin() + std::ptrdiff_t(12 + bodyBytes));
        bytes[4] = uint8_t(version);
        bytes[5] = uint8_t(version >> 8);
        return bytes;
    };
    CPlaceMeshHotelFlagModifier v100(m_mesh);
    ReadChunk(v100, withVersion(0x100, 9 * 4));
    EXPECT_EQ(v100.segments, (Engine::Geometry::CPoint{2, 3}));
    EXPECT_EQ(v100.waveAmp, 0.03f);
    EXPECT_EQ(v100.waveDir, (Engine::Geometry::CVector2{0.08f, 0.04f}));
    EXPECT_TRUE(v100.fixTop && !v100.fixRight);
    EXPECT_EQ(v100.speed, 1.0f);
    CPlaceMeshHotelFlagModifier v101(m_mesh);
    ReadChunk(v101, withVersion(0x101, 13 * 4));
    EXPECT_EQ(v101.waveAmp, 0.5f);
    EXPECT_TRUE(v101.fixTop && v101.fixRight);
    EXPECT_EQ(v101.speed, 1.0f);
    CPlaceMeshHotelFlagModifier v200(m_mesh);
    ReadChunk(v200, withVersion(0x200, 14 * 4));
    EXPECT_EQ(v200.speed, 3.0f);
}

TEST_F(HotelFlag, CorruptRecordsFailWithTheReadError)
{
    auto& flag = Add<CPlaceMeshHotelFlagModifier>();
    std::vector<uint8_t> record = ChunkOf(flag);
    ExpectEveryCutFails<CPlaceMeshHotelFlagModifier>(record);
    record[0] ^= 1;
    CPlaceMeshHotelFlagModifier wrong(m_mesh);
    EXPECT_EQ(MessageOf<Engine::CException>([&] { ReadChunk(wrong, record); }), "Can't read modifier chunk");
}

TEST_F(HotelFlag, SegmentCountsWithoutQuadsOrBeyondTheIndicesGiveAnEmptyMesh)
{
    auto& flag = Add<CPlaceMeshHotelFlagModifier>();
    for (Engine::Geometry::CPoint segments :
         {Engine::Geometry::CPoint{0, 4}, Engine::Geometry::CPoint{4, 0}, Engine::Geometry::CPoint{-3, -3},
          Engine::Geometry::CPoint{300, 300}, Engine::Geometry::CPoint{0x7FFFFFFF, 0x7FFFFFFF}}) {
        flag.segments = segments;
        m_mesh->UpdateModifiers(1.0, 0.0);
        EXPECT_TRUE(m_mesh->vertices.empty()) << segments.x << " x " << segments.y;
        EXPECT_TRUE(m_mesh->indices.empty());
        EXPECT_EQ(m_mesh->sections.at(0).triangleCount, 0);
    }
}

} // namespace
