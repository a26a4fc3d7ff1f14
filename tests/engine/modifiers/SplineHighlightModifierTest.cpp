// The spline highlight: the ribbon cut against the parts of the sprite's frame 0 (or the unit
// square without a sprite), each vertex's arc position by the nearest point, the edge and bump
// alphas on open and closed paths, the hard edge of a window without length, what rebuilds the
// ribbon, the parts and frames that cover nothing, the meshes it refuses, and its record (the
// one-byte flags of old records, round trip, corrupt records).
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/PlaceException.h"
#include "engine/modifiers/SplineHighlightModifier.h"
#include "engine/modifiers/SplineRayModifier.h"
#include "tests/engine/modifiers/ModifierTestSupport.h"
#include "tests/engine/modifiers/SplineTestSupport.h"

using namespace PlaceSDK;
using Engine::Geometry::CBezierPath;
using Engine::Geometry::CVector3;
using ModifierTest::CModifierFixture;
using ModifierTest::MessageOf;

namespace {

struct CPieceShape
{
    int32_t dx;
    int32_t dy;
    int32_t width;
    int32_t height;
};

class SplineHighlight : public CModifierFixture
{
protected:
    ~SplineHighlight() override
    {
        m_read.File().Clear();
        m_document.File().Clear();
    }

    CBezierPath& Line()
    {
        ModifierTest::MakeLine(*m_mesh->CreateMask());
        return *m_mesh->GetMask();
    }
    CBezierPath& Square()
    {
        ModifierTest::MakeSquare(*m_mesh->CreateMask());
        return *m_mesh->GetMask();
    }

    // A sprite whose frame 0 (frameWidth x frameHeight) has the pieces, each with a bitmap of
    // twice its size and the source rectangle its top-left quarter.
    CFileChunk* MakePartSprite(int32_t frameWidth, int32_t frameHeight, const std::vector<CPieceShape>& pieces)
    {
        auto sprite = std::make_unique<SprSDK::CSprSprite>();
        sprite->frames.resize(1);
        sprite->frames[0].width = frameWidth;
        sprite->frames[0].height = frameHeight;
        for (const CPieceShape& shape : pieces) {
            auto bitmap = std::make_unique<AnimSDK::CAnimBitmap>();
            bitmap->width = 2 * shape.width;
            bitmap->height = 2 * shape.height;
            SprSDK::CSprFramePiece piece;
            piece.bitmap = bitmap.get();
            piece.x = shape.dx;
            piece.y = shape.dy;
            piece.right = shape.width;
            piece.bottom = shape.height;
            sprite->frames[0].pieces.push_back(piece);
            m_bitmaps.push_back(std::move(bitmap));
        }
        return Bind(std::move(sprite));
    }

    CFileChunk* Bind(std::unique_ptr<SprSDK::CSprSprite> sprite)
    {
        CFileChunk* reference =
            m_document.AddSpriteReference("parts.spr", ("parts" + std::to_string(m_sprites.size())).c_str());
        reference->SetSprite(sprite.get());
        m_sprites.push_back(std::move(sprite));
        return reference;
    }

    // The area of the triangles of range `range` and the x extent of their corners.
    struct CRangeShape
    {
        float area = 0.0f;
        float minX = 1e9f;
        float maxX = -1e9f;
    };
    CRangeShape ShapeOfRange(size_t range) const
    {
        size_t first = 0;
        for (size_t r = 0; r < range; ++r)
            first += size_t(m_mesh->sections[r].triangleCount);
        CRangeShape shape;
        for (size_t t = first; t < first + size_t(m_mesh->sections[range].triangleCount); ++t) {
            const CPlaceMeshVertex* c[3];
            for (int k = 0; k < 3; ++k) {
                c[k] = &m_mesh->vertices[m_mesh->indices[3 * t + size_t(k)]];
                shape.minX = std::min(shape.minX, c[k]->x);
                shape.maxX = std::max(shape.maxX, c[k]->x);
            }
            shape.area += std::fabs((c[1]->x - c[0]->x) * (c[2]->y - c[0]->y) - (c[2]->x - c[0]->x) * (c[1]->y - c[0]->y)) / 2.0f;
        }
        return shape;
    }

    // Every cached vertex lies within reach of the path point at its arc position.
    void ExpectCoordinatesOnThePath(const CPlaceMeshSplineHighlightModifier& highlight, float reach) const
    {
        const CBezierPath& path = *m_mesh->GetMask();
        ASSERT_EQ(highlight.CachedCoordinates().size(), highlight.CachedVertices().size());
        for (size_t i = 0; i < highlight.CachedVertices().size(); ++i) {
            const CPlaceMeshVertex& v = highlight.CachedVertices()[i];
            const CVector3 p = path.PointAtLength(highlight.CachedCoordinates()[i]);
            EXPECT_LE(std::hypot(p.x - v.x, p.y - v.y), reach) << "vertex " << i;
        }
    }

    // The alpha of the window at arc position c, in the closed forms of the two shapes: with
    // e the position inside the window (0 at the offset, 1 at offset + length, measured
    // forwards round a closed path), a bump is 4e(1 - e) inside the window and 0 outside;
    // an edge is 0 before the window, rises as 2e^2 to the middle and 1 - 2(1 - e)^2 after
    // it, and stays 1 beyond the window.
    static double WindowAlpha(double c, double offset, double length, bool bothDirections, bool closed)
    {
        double d = c - offset;
        if (closed)
            d -= std::floor(d);
        const double e = d / length;
        if (bothDirections)
            return e < 0.0 || e > 1.0 ? 0.0 : 4.0 * e * (1.0 - e);
        if (e < 0.0)
            return 0.0;
        if (e >= 1.0)
            return 1.0;
        return e < 0.5 ? 2.0 * e * e : 1.0 - 2.0 * (1.0 - e) * (1.0 - e);
    }

    // Every vertex is white, with the alpha of the window at its arc position packed as the
    // engine packs a colour channel (alpha x 255.5, truncated). The expectation is computed in
    // double precision from the window's closed forms; only where alpha x 255.5 lies within a
    // thousandth of a whole number may the modifier's single precision land on either side.
    void ExpectColoursFollowTheWindow(const CPlaceMeshSplineHighlightModifier& highlight) const
    {
        const bool closed = m_mesh->GetMask()->IsClosed();
        ASSERT_EQ(highlight.CachedCoordinates().size(), m_mesh->vertices.size());
        for (size_t i = 0; i < m_mesh->vertices.size(); ++i) {
            const double alpha = WindowAlpha(highlight.CachedCoordinates()[i], highlight.GetOffset(),
                                             highlight.GetLength(), highlight.GetBothDirections(), closed);
            const uint32_t color = m_mesh->vertices[i].color;
            EXPECT_EQ(color & 0xFFFFFFu, 0xFFFFFFu) << i;
            const double scaled = alpha * 255.5;
            const double nearest = std::round(scaled);
            const double byte = double(color >> 24);
            if (std::fabs(scaled - nearest) < 1e-3)
                EXPECT_TRUE(byte == nearest || byte == nearest - 1.0) << "vertex " << i << " alpha " << alpha;
            else
                EXPECT_EQ(byte, std::trunc(scaled)) << "vertex " << i << " alpha " << alpha;
        }
    }

    std::vector<std::unique_ptr<SprSDK::CSprSprite>> m_sprites;
    std::vector<std::unique_ptr<AnimSDK::CAnimBitmap>> m_bitmaps;
};

TEST_F(SplineHighlight, WithoutASpriteTheRibbonCoversTheLineInOneUntexturedRange)
{
    Line();
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    EXPECT_EQ(highlight.GetWidth(), 0.02f);
    EXPECT_EQ(highlight.length, 0.5f);
    EXPECT_EQ(highlight.offset, 0.0f);
    EXPECT_EQ(highlight.GetSegments(), 10);
    EXPECT_TRUE(highlight.normalizeSpline && highlight.bothDirections);
    highlight.SetWidth(0.1f);
    ASSERT_FALSE(highlight.CachedVertices().empty());

    m_mesh->UpdateModifiers(0.0, 0.0);
    ASSERT_EQ(m_mesh->sections.size(), 1u);
    EXPECT_EQ(m_mesh->sections[0].sprite, nullptr);
    EXPECT_EQ(size_t(m_mesh->sections[0].triangleCount) * 3, m_mesh->indices.size());
    EXPECT_EQ(m_mesh->vertices.size(), highlight.CachedVertices().size());
    // The ribbon 1 long and 0.2 wide, all of it inside the unit square.
    const CRangeShape shape = ShapeOfRange(0);
    EXPECT_NEAR(shape.area, 0.2f, 1e-3f);
    EXPECT_NEAR(shape.minX, 0.0f, 1e-5f);
    EXPECT_NEAR(shape.maxX, 1.0f, 1e-5f);
    for (const CPlaceMeshVertex& v : m_mesh->vertices) {
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
        EXPECT_NEAR(std::fabs(v.y - 0.5f), 0.1f, 1e-4f);
    }
    // Nearest points are found to about a hundredth along the path.
    ExpectCoordinatesOnThePath(highlight, 0.1f + 0.02f);
    ExpectColoursFollowTheWindow(highlight);
}

TEST_F(SplineHighlight, TheRibbonIsCutToEachPartAndDrawnWithItsTexture)
{
    Line();
    // Parts over x 0..0.25, 0.25..0.5 and 0.75..1, all of the height; nothing over 0.5..0.75.
    CFileChunk* sprite = MakePartSprite(40, 10, {{0, 0, 10, 10}, {10, 0, 10, 10}, {30, 0, 10, 10}});
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    highlight.SetWidth(0.1f);
    highlight.SetSprite(sprite);
    ASSERT_EQ(highlight.PartTriangleCounts().size(), 3u);

    m_mesh->UpdateModifiers(0.0, 0.0);
    ASSERT_EQ(m_mesh->sections.size(), 3u);
    const float lefts[3] = {0.0f, 0.25f, 0.75f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_mesh->sections[i].sprite, sprite);
        EXPECT_EQ(m_mesh->sections[i].piece, int32_t(i));
        EXPECT_EQ(m_mesh->sections[i].triangleCount, highlight.PartTriangleCounts()[i]);
        const CRangeShape shape = ShapeOfRange(i);
        EXPECT_NEAR(shape.area, 0.25f * 0.2f, 1e-3f);
        EXPECT_NEAR(shape.minX, lefts[i], 1e-5f);
        EXPECT_NEAR(shape.maxX, lefts[i] + 0.25f, 1e-5f);
    }
    // Texture coordinates map the part's rectangle onto its quarter of the bitmap.
    for (const CPlaceMeshVertex& v : m_mesh->vertices) {
        const float left = v.x < 0.25f - 1e-4f ? 0.0f : v.x < 0.5f + 1e-4f && v.x > 0.25f + 1e-4f ? 0.25f : v.x > 0.75f + 1e-4f ? 0.75f : -1.0f;
        if (left < 0.0f)
            continue; // on a border shared by two parts
        EXPECT_NEAR(v.u, (v.x - left) / 0.25f * 0.5f, 1e-4f);
        EXPECT_NEAR(v.v, v.y * 0.5f, 1e-4f);
    }
    EXPECT_EQ(size_t(highlight.PartTriangleCounts()[0] + highlight.PartTriangleCounts()[1] +
                     highlight.PartTriangleCounts()[2]) * 3,
              m_mesh->indices.size());
}

TEST_F(SplineHighlight, PartsAndFramesThatCoverNothingAreSkipped)
{
    Line();
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    // A part without width between two that cover the left and right halves.
    highlight.SetSprite(MakePartSprite(20, 10, {{0, 0, 10, 10}, {10, 0, 0, 10}, {10, 0, 10, 10}}));
    EXPECT_EQ(highlight.PartTriangleCounts()[1], 0);
    EXPECT_GT(highlight.PartTriangleCounts()[0], 0);
    EXPECT_GT(highlight.PartTriangleCounts()[2], 0);
    for (const CPlaceMeshVertex& v : highlight.CachedVertices())
        EXPECT_TRUE(std::isfinite(v.u) && std::isfinite(v.v));

    // A frame without size: every part is skipped, the ranges stay and draw nothing.
    highlight.SetSprite(MakeSprite(16, 16, 0, 0, 16, 16));
    EXPECT_EQ(highlight.PartTriangleCounts(), std::vector<int32_t>{0});
    EXPECT_TRUE(highlight.CachedVertices().empty());
    m_mesh->UpdateModifiers(0.0, 0.0);
    ASSERT_EQ(m_mesh->sections.size(), 1u);
    EXPECT_EQ(m_mesh->sections[0].triangleCount, 0);
    EXPECT_TRUE(m_mesh->indices.empty());

    // A sprite without frames is the untextured unit square.
    auto frameless = std::make_unique<SprSDK::CSprSprite>();
    highlight.SetSprite(Bind(std::move(frameless)));
    m_mesh->UpdateModifiers(0.0, 0.0);
    ASSERT_EQ(m_mesh->sections.size(), 1u);
    EXPECT_GT(m_mesh->sections[0].triangleCount, 0);
    EXPECT_EQ(m_mesh->sections[0].sprite, nullptr);
}

TEST_F(SplineHighlight, TheEdgeEasesInAndTheBumpRisesAndFalls)
{
    Line();
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    // The edge: offset 0, length 0.5.
    highlight.bothDirections = false;
    const struct
    {
        float coordinate;
        float alpha;
    } edge[] = {{-0.1f, 0.0f}, {0.0f, 0.0f}, {0.125f, 0.125f}, {0.25f, 0.5f}, {0.375f, 0.875f}, {0.5f, 1.0f}, {0.9f, 1.0f}};
    for (const auto& c : edge)
        EXPECT_NEAR(highlight.AlphaAt(c.coordinate, false), c.alpha, 1e-6f) << c.coordinate;
    m_mesh->UpdateModifiers(0.0, 0.0);
    ExpectColoursFollowTheWindow(highlight);
    EXPECT_EQ(m_mesh->vertices.back().color >> 24, 255u);

    // The bump: offset 0.25, length 0.5.
    highlight.bothDirections = true;
    highlight.SetOffset(0.25f);
    const struct
    {
        float coordinate;
        float alpha;
    } bump[] = {{0.2f, 0.0f}, {0.25f, 0.0f}, {0.375f, 0.75f}, {0.5f, 1.0f}, {0.625f, 0.75f}, {0.75f, 0.0f}, {0.8f, 0.0f}};
    for (const auto& c : bump)
        EXPECT_NEAR(highlight.AlphaAt(c.coordinate, false), c.alpha, 1e-6f) << c.coordinate;
    m_mesh->UpdateModifiers(0.0, 0.0);
    ExpectColoursFollowTheWindow(highlight);
    EXPECT_EQ(m_mesh->vertices.front().color, 0x00FFFFFFu);
}

TEST_F(SplineHighlight, AClosedPathWrapsTheWindowAcrossItsStart)
{
    Square();
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    highlight.SetWidth(0.05f);
    ExpectCoordinatesOnThePath(highlight, 0.05f + 0.03f);
    highlight.SetOffset(0.9f);
    highlight.SetLength(0.2f);
    EXPECT_NEAR(highlight.AlphaAt(0.0f, true), 1.0f, 1e-5f);
    EXPECT_NEAR(highlight.AlphaAt(0.95f, true), 0.75f, 1e-5f);
    EXPECT_NEAR(highlight.AlphaAt(0.05f, true), 0.75f, 1e-5f);
    EXPECT_EQ(highlight.AlphaAt(0.5f, true), 0.0f);
    m_mesh->UpdateModifiers(0.0, 0.0);
    ExpectColoursFollowTheWindow(highlight);
    // Lit vertices lie near the start corner (0.2, 0.2), on both sides of it.
    bool before = false;
    bool after = false;
    for (size_t i = 0; i < m_mesh->vertices.size(); ++i) {
        if ((m_mesh->vertices[i].color >> 24) < 128)
            continue;
        const float c = highlight.CachedCoordinates()[i];
        EXPECT_TRUE(c < 0.1f || c > 0.9f) << c;
        before = before || c > 0.9f;
        after = after || c < 0.1f;
    }
    EXPECT_TRUE(before && after);
}

TEST_F(SplineHighlight, AWindowWithoutLengthIsAHardEdge)
{
    Line();
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    highlight.SetOffset(0.3f);
    highlight.SetLength(0.0f);
    highlight.bothDirections = false;
    EXPECT_EQ(highlight.AlphaAt(0.29f, false), 0.0f);
    EXPECT_EQ(highlight.AlphaAt(0.3f, false), 1.0f);
    EXPECT_EQ(highlight.AlphaAt(0.9f, false), 1.0f);
    highlight.bothDirections = true;
    for (float c : {0.0f, 0.3f, 0.5f})
        EXPECT_EQ(highlight.AlphaAt(c, false), 0.0f) << c;
    m_mesh->UpdateModifiers(0.0, 0.0);
    for (const CPlaceMeshVertex& v : m_mesh->vertices)
        EXPECT_EQ(v.color, 0x00FFFFFFu);
}

TEST_F(SplineHighlight, TheAspectWidensTheRibbonAlongY)
{
    Line();
    m_mesh->Transform().size = {300.0f, 100.0f, 0.0f};
    m_mesh->Transform().scale = {1.0f, 1.5f, 1.0f};
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    // c = 300 / 150: the half-width 0.1 becomes 0.2 along y.
    highlight.SetWidth(0.1f);
    for (const CPlaceMeshVertex& v : highlight.CachedVertices())
        EXPECT_NEAR(std::fabs(v.y - 0.5f), 0.2f, 1e-4f);
    ExpectCoordinatesOnThePath(highlight, 0.2f + 0.02f);
}

TEST_F(SplineHighlight, OnlyWidthSegmentsAndSpriteChangesRebuild)
{
    Line();
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    const std::vector<CPlaceMeshVertex> built = highlight.CachedVertices();
    const auto unchanged = [&] {
        return highlight.CachedVertices().size() == built.size() &&
               std::equal(built.begin(), built.end(), highlight.CachedVertices().begin(),
                          [](const CPlaceMeshVertex& a, const CPlaceMeshVertex& b) { return a.x == b.x && a.y == b.y; });
    };
    // The path moves without notice: only a rebuild shows it.
    Square();
    m_mesh->GetMask()->BuildLengthTable();
    highlight.SetOffset(0.4f);
    highlight.SetLength(0.1f);
    highlight.SetWidth(0.02f);
    highlight.SetSegments(10);
    highlight.SetSprite(nullptr);
    highlight.SetNormalizeSpline(false);
    highlight.SetBothDirections(false);
    m_mesh->UpdateModifiers(1.0, 0.1);
    EXPECT_TRUE(unchanged());

    highlight.SetWidth(0.03f);
    EXPECT_FALSE(unchanged());
    ExpectCoordinatesOnThePath(highlight, 0.03f + 0.03f);

    ModifierTest::MakeLine(*m_mesh->GetMask());
    highlight.SetSegments(12);
    ASSERT_FALSE(highlight.CachedVertices().empty());
    for (const CPlaceMeshVertex& v : highlight.CachedVertices())
        EXPECT_NEAR(std::fabs(v.y - 0.5f), 0.03f, 1e-5f);
    Square();
    highlight.RefreshFromMesh();
    ExpectCoordinatesOnThePath(highlight, 0.03f + 0.03f);
    ModifierTest::MakeLine(*m_mesh->GetMask());
    highlight.RefreshFromMesh();
    highlight.SetSprite(MakePartSprite(10, 10, {{0, 0, 5, 10}}));
    EXPECT_EQ(highlight.PartTriangleCounts().size(), 1u);
    for (const CPlaceMeshVertex& v : highlight.CachedVertices())
        EXPECT_LE(v.x, 0.5f + 1e-5f);
}

TEST_F(SplineHighlight, UnusableSplinesAndOversizedRibbonsGiveAnEmptyMesh)
{
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    EXPECT_TRUE(highlight.CachedVertices().empty());
    m_mesh->vertices.resize(3);
    m_mesh->indices = {0, 1, 2};
    m_mesh->UpdateModifiers(0.0, 0.0);
    ASSERT_EQ(m_mesh->sections.size(), 1u);
    EXPECT_EQ(m_mesh->sections[0].triangleCount, 0);
    EXPECT_TRUE(m_mesh->vertices.empty() && m_mesh->indices.empty());

    Line();
    highlight.SetSegments(0);
    EXPECT_TRUE(highlight.CachedVertices().empty());
    // Each quad of the ribbon leaves at least four vertices: 17000 of them are more than
    // 16-bit indices reach.
    highlight.SetSegments(17000);
    EXPECT_TRUE(highlight.CachedVertices().empty());
    EXPECT_TRUE(highlight.CachedIndices().empty());
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_TRUE(m_mesh->indices.empty());
    EXPECT_EQ(m_mesh->sections.at(0).triangleCount, 0);
    // A width that is not a number cuts nothing.
    highlight.SetSegments(10);
    highlight.SetWidth(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(highlight.CachedVertices().empty());
    EXPECT_EQ(highlight.PartTriangleCounts(), std::vector<int32_t>{0});
    // A ribbon whose side points alone are beyond them is not cut at all.
    highlight.SetSegments(40000);
    EXPECT_TRUE(highlight.CachedVertices().empty());
    EXPECT_TRUE(highlight.PartTriangleCounts().empty());
}

// A record of the given version with fixed fields and the caches given.
std::vector<uint8_t> HighlightRecord(int32_t version, const std::vector<int32_t>& parts, int32_t vertexCount,
                                     const std::vector<uint16_t>& indices)
{
    Engine::CMemoryFile stream;
    ::CArchive archive(stream, true);
    archive.BeginChunk(CPlaceMeshSplineHighlightModifier::kChunkId, version);
    archive.WriteInt(0);
    for (float value : {0.25f, 0.5f, 0.0625f})
        archive.WriteFloat(value);
    archive.WriteInt(3);
    if (version >= 0x103)
        archive.WriteInt(2);
    else
        archive.WriteByte(0);
    archive.WriteInt(int32_t(parts.size()));
    for (int32_t count : parts)
        archive.WriteInt(count);
    archive.WriteInt(vertexCount);
    for (int32_t i = 0; i < vertexCount; ++i) {
        for (float value : {float(i), 0.5f, 0.0f})
            archive.WriteFloat(value);
        archive.WriteInt(int32_t(0xFF00FF00u));
        for (float value : {0.25f, 0.75f, float(i) / 4.0f})
            archive.WriteFloat(value);
    }
    archive.WriteInt(int32_t(indices.size()));
    for (uint16_t index : indices)
        archive.WriteUInt16(index);
    archive.EndChunk();
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

TEST_F(SplineHighlight, TheRecordRoundTripsAndOldRecordsCarryOneFlagByte)
{
    Line();
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    highlight.SetSprite(MakePartSprite(40, 10, {{0, 0, 20, 10}, {20, 0, 20, 10}}));
    highlight.SetWidth(0.05f);
    highlight.SetOffset(0.125f);
    highlight.SetLength(0.75f);
    highlight.bothDirections = false;
    // The record's caches are read as they were written, not rebuilt from the spline.
    const auto& read = RoundTrip<CPlaceMeshSplineHighlightModifier>();
    EXPECT_NE(read.GetSprite(), nullptr);
    EXPECT_EQ(read.GetWidth(), 0.05f);
    EXPECT_EQ(read.offset, 0.125f);
    EXPECT_EQ(read.length, 0.75f);
    EXPECT_EQ(read.GetSegments(), 10);
    EXPECT_TRUE(read.normalizeSpline);
    EXPECT_FALSE(read.bothDirections);
    EXPECT_EQ(read.PartTriangleCounts(), highlight.PartTriangleCounts());
    EXPECT_EQ(read.CachedCoordinates(), highlight.CachedCoordinates());
    EXPECT_EQ(read.CachedIndices(), highlight.CachedIndices());
    ASSERT_EQ(read.CachedVertices().size(), highlight.CachedVertices().size());
    EXPECT_EQ(std::memcmp(read.CachedVertices().data(), highlight.CachedVertices().data(),
                          highlight.CachedVertices().size() * sizeof(CPlaceMeshVertex)),
              0);

    // Version 0x102: one flag byte (normalise off); both directions keeps its value.
    CPlaceMeshSplineHighlightModifier old(m_mesh);
    old.bothDirections = false;
    ReadChunk(old, HighlightRecord(0x102, {1}, 3, {0, 1, 2}));
    EXPECT_EQ(old.GetSprite(), nullptr);
    EXPECT_EQ(old.length, 0.25f);
    EXPECT_EQ(old.offset, 0.5f);
    EXPECT_EQ(old.GetWidth(), 0.0625f);
    EXPECT_EQ(old.GetSegments(), 3);
    EXPECT_FALSE(old.normalizeSpline);
    EXPECT_FALSE(old.bothDirections);
    EXPECT_EQ(old.PartTriangleCounts(), std::vector<int32_t>{1});
    ASSERT_EQ(old.CachedVertices().size(), 3u);
    EXPECT_EQ(old.CachedVertices()[2].x, 2.0f);
    EXPECT_EQ(old.CachedVertices()[2].color, 0xFF00FF00u);
    EXPECT_EQ(old.CachedCoordinates()[2], 0.5f);
    // Version 0x103 flags: both directions only.
    CPlaceMeshSplineHighlightModifier current(m_mesh);
    ReadChunk(current, HighlightRecord(0x103, {1}, 3, {0, 1, 2}));
    EXPECT_FALSE(current.normalizeSpline);
    EXPECT_TRUE(current.bothDirections);
}

TEST_F(SplineHighlight, CorruptRecordsAreRefused)
{
    Line();
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    std::vector<uint8_t> chunk = ChunkOf(highlight);
    ExpectEveryCutFails<CPlaceMeshSplineHighlightModifier>(chunk);
    chunk[0] ^= 1;
    CPlaceMeshSplineHighlightModifier other(m_mesh);
    EXPECT_EQ(MessageOf<Engine::CException>([&] { ReadChunk(other, chunk); }), "Can't read modifier chunk");

    // Part triangles that the indices do not hold would draw past them.
    for (const std::vector<int32_t>& parts : {std::vector<int32_t>{2}, std::vector<int32_t>{1, 1}, std::vector<int32_t>{-1, 2}}) {
        CPlaceMeshSplineHighlightModifier bad(m_mesh);
        EXPECT_EQ(MessageOf<CPlaceException>([&] { ReadChunk(bad, HighlightRecord(0x103, parts, 3, {0, 1, 2})); }),
                  "Highlight part triangles do not fit the 3 indices");
    }
    CPlaceMeshSplineHighlightModifier outOfRange(m_mesh);
    EXPECT_THROW(ReadChunk(outOfRange, HighlightRecord(0x103, {1}, 3, {0, 1, 3})), CPlaceException);
}

TEST_F(SplineHighlight, ARecordWithMoreVerticesThanIndicesReachDrawsNothing)
{
    Line();
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    ReadChunk(highlight, HighlightRecord(0x103, {1}, 65537, {0, 1, 2}));
    m_mesh->UpdateModifiers(0.0, 0.0);
    EXPECT_TRUE(m_mesh->vertices.empty() && m_mesh->indices.empty());
    ASSERT_EQ(m_mesh->sections.size(), 1u);
    EXPECT_EQ(m_mesh->sections[0].triangleCount, 0);
}

TEST_F(SplineHighlight, IsMadeByItsClassNameAndItsPropertiesKeepTheRebuildRules)
{
    Line();
    std::vector<std::string> properties;
    std::unique_ptr<CPlaceMeshSplineHighlightModifier> highlight =
        ModifierTest::MakeByName<CPlaceMeshSplineHighlightModifier>("PlaceSDK::CPlaceMeshSplineHighlightModifier",
                                                                    m_mesh, properties);
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(properties, (std::vector<std::string>{"Sprite", "Segments", "Offset", "Length", "Width",
                                                    "NormalizeSpline", "BothDirections"}));
    // The constructor built the ribbon along the line.
    const size_t built = highlight->CachedVertices().size();
    ASSERT_GT(built, 0u);
    ModifierTest::SetByProperty(*highlight, "Offset", 0.5f);
    ModifierTest::SetByProperty(*highlight, "BothDirections", false);
    EXPECT_EQ(highlight->offset, 0.5f);
    EXPECT_FALSE(highlight->bothDirections);
    ModifierTest::SetByProperty(*highlight, "Segments", int32_t(20));
    EXPECT_GT(highlight->CachedVertices().size(), built);
}

TEST_F(SplineHighlight, ALaterModifiersRangesDrawPartZeroAgain)
{
    Line();
    auto& highlight = Add<CPlaceMeshSplineHighlightModifier>();
    highlight.SetSprite(MakePartSprite(30, 10, {{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}}));
    m_mesh->UpdateModifiers(0.0, 0.0);
    ASSERT_EQ(m_mesh->sections.size(), 3u);
    EXPECT_EQ(m_mesh->sections[1].piece, 1);
    // A ray after it overwrites the ranges: its particle range is drawn with part 0.
    auto& ray = Add<CPlaceMeshSplineRayModifier>();
    ray.particleSprite = highlight.GetSprite();
    m_mesh->UpdateModifiers(0.0, 0.0);
    ASSERT_EQ(m_mesh->sections.size(), 2u);
    EXPECT_EQ(m_mesh->sections[1].sprite, highlight.GetSprite());
    EXPECT_EQ(m_mesh->sections[1].piece, 0);
}

} // namespace
