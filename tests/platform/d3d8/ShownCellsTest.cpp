// Where a texture shows and the cutting of polygons to it (ShownCells.h), without a display:
// the textures are made on the null backend. The pixels of a cut draw against the same draw
// uncut are compared in D3D8OpenGLTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <cstring>
#include <vector>

#include "platform/d3d8/Internal.h"
#include "platform/d3d8/ShownCells.h"
#include "tests/platform/d3d8/D3D8TestSupport.h"

namespace D3D8Tests {
namespace {

using Platform::D3D8Impl::CTextureCoverage;
using Platform::D3D8Impl::CutPolygon;
using Platform::D3D8Impl::ECut;
using Platform::D3D8Impl::SCutLayout;
using Platform::D3D8Impl::SumsAlike;
using SRect = CTextureCoverage::SRect;

constexpr UINT kCell = CTextureCoverage::kCell;

bool SameRect(const SRect& a, const SRect& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// The rectangles of a mask given as rows of '#' (shows) and '.', for a texture of 8 texels a cell.
std::vector<SRect> Rectangles(const std::vector<const char*>& rows)
{
    const UINT cellsX = UINT(std::strlen(rows[0])), cellsY = UINT(rows.size());
    std::vector<std::uint8_t> shows;
    for (const char* row : rows)
        for (UINT x = 0; x < cellsX; ++x)
            shows.push_back(row[x] == '#' ? 1 : 0);
    std::vector<SRect> rects = CTextureCoverage::RectanglesOf(shows, cellsX, cellsY, cellsX * kCell, cellsY * kCell);
    std::sort(rects.begin(), rects.end(), [](const SRect& a, const SRect& b) {
        return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
    });
    return rects;
}

TEST(ShownCells, CellsThatTouchBecomeOneRectangleAndRectanglesNeverTouch)
{
    const int c = int(kCell);
    struct SCase
    {
        const char* what;
        std::vector<const char*> rows;
        std::vector<SRect> expected;
    };
    const SCase cases[] = {
        {"apart", {"#.......", "........", "....#...", "........"}, {{0, 0, c, c}, {4 * c, 2 * c, 5 * c, 3 * c}}},
        {"diagonal neighbours", {"........", ".#......", "..#.....", "........"}, {{c, c, 3 * c, 3 * c}}},
        // Two groups whose cells do not touch but whose bounds do: joined.
        {"joined bounds", {"##......", "#.......", "#.#.....", "........"}, {{0, 0, 3 * c, 3 * c}}},
        {"bounds apart",
         {"##......", ".#.#....", "...#....", "........"},
         {{0, 0, 2 * c, 2 * c}, {3 * c, c, 4 * c, 3 * c}}},
        // Across the right edge (the texture repeats): one rectangle reaching past the width.
        {"across the edge", {"#......#", "........", "........", "........"}, {{-c, 0, c, c}}},
        // A whole row of the texture: every column.
        {"whole row", {"........", "########", "........", "........"}, {{0, c, 8 * c, 2 * c}}},
        {"nothing", {"........", "........", "........", "........"}, {}},
    };
    for (const SCase& test : cases)
    {
        const std::vector<SRect> rects = Rectangles(test.rows);
        ASSERT_EQ(rects.size(), test.expected.size()) << test.what;
        for (size_t i = 0; i < rects.size(); ++i)
            EXPECT_TRUE(SameRect(rects[i], test.expected[i]))
                << test.what << ": " << rects[i].x0 << "," << rects[i].y0 << "-" << rects[i].x1 << "," << rects[i].y1;
    }
}

// The engine's 2D vertex: position, colour, one set of texture coordinates.
struct SVertex
{
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};

class ShownCellsCut : public CDeviceFixture
{
protected:
    void SetUp() override { Open(D3D8Backend::Null); }
    void TearDown() override
    {
        if (m_texture != nullptr)
            m_texture->Release();
        CDeviceFixture::TearDown();
    }

    // A texture (64 x 64 unless given), clear but for the texels given, and its coverage.
    void MakeTexture(const std::vector<std::pair<UINT, UINT>>& shown) { MakeTexture(64, 64, shown); }
    void MakeTexture(UINT width, UINT height, const std::vector<std::pair<UINT, UINT>>& shown)
    {
        if (m_texture != nullptr)
            m_texture->Release();
        m_texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(m_texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y)
            std::memset(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, 0, width * 4);
        for (const auto& [x, y] : shown)
        {
            const D3DCOLOR white = 0xFFFFFFFFu;
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, &white, 4);
        }
        ASSERT_EQ(m_texture->UnlockRect(0), D3D_OK);
        m_coverage.Build(*static_cast<Platform::D3D8Impl::CTexture8*>(m_texture));
    }

    IDirect3DTexture8* m_texture = nullptr;
    CTextureCoverage m_coverage;
};

// The pieces of a quad lie over the rectangles (with a texel's margin for the filter) and
// cover every point of the quad where the texture shows: each texel that shows, at every
// repeat under the quad, lies in exactly one piece.
TEST_F(ShownCellsCut, PiecesCoverWhereTheTextureShowsAndNothingFarFromIt)
{
    // Two flakes, one across the texture's corner.
    MakeTexture({{20, 30}, {21, 30}, {63, 63}, {0, 0}});
    ASSERT_TRUE(m_coverage.IsUsable());
    ASSERT_EQ(m_coverage.Rectangles().size(), 2u);
    // A quad whose texture coordinates span four repeats, scaled 4 pixels a texel, the colour
    // on every corner.
    const D3DCOLOR colour = 0x80FF8040u;
    const SVertex quad[4] = {{0.0f, 0.0f, 0.0f, colour, 0.0f, 0.0f},
                             {512.0f, 0.0f, 0.0f, colour, 2.0f, 0.0f},
                             {512.0f, 512.0f, 0.0f, colour, 2.0f, 2.0f},
                             {0.0f, 512.0f, 0.0f, colour, 0.0f, 2.0f}};
    const std::uint8_t* corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = reinterpret_cast<const std::uint8_t*>(&quad[i]);
    const SCutLayout layout{sizeof(SVertex), 16};
    std::vector<std::uint8_t> out;
    ASSERT_EQ(CutPolygon(corners, 4, layout, m_coverage, 0.5f, 64.0f, out), ECut::Pieces);
    // The pieces are quads; as the triangles OpenGL cuts them into.
    ASSERT_EQ(out.size() % (4 * sizeof(SVertex)), 0u);
    std::vector<SVertex> quads(out.size() / sizeof(SVertex));
    std::memcpy(quads.data(), out.data(), out.size());
    ASSERT_FALSE(quads.empty());
    std::vector<SVertex> pieces;
    for (size_t i = 0; i < quads.size(); i += 4)
        for (size_t k : {0, 1, 2, 0, 2, 3})
            pieces.push_back(quads[i + k]);
    // Every vertex keeps the colour, and its position follows its coordinates (4 pixels a texel).
    for (const SVertex& v : pieces)
    {
        EXPECT_EQ(v.colour, colour);
        EXPECT_NEAR(v.x, v.u * 256.0f, 1e-3f);
        EXPECT_NEAR(v.y, v.v * 256.0f, 1e-3f);
    }
    // The texels that show, at each repeat: in exactly one piece (a point of each, in pixels,
    // off the diagonals the pieces' triangles share).
    auto inside = [&](const SVertex& a, const SVertex& b, const SVertex& c, float x, float y) {
        auto side = [](const SVertex& p, const SVertex& q, float x, float y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        const float d1 = side(a, b, x, y), d2 = side(b, c, x, y), d3 = side(c, a, x, y);
        const bool flat = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) == 0.0f;
        return !flat && ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0));
    };
    float area = 0.0f;
    for (size_t i = 0; i < pieces.size(); i += 3)
        area += std::abs((pieces[i + 1].x - pieces[i].x) * (pieces[i + 2].y - pieces[i].y) -
                         (pieces[i + 2].x - pieces[i].x) * (pieces[i + 1].y - pieces[i].y)) *
                0.5f;
    EXPECT_LT(area, 0.25f * 512.0f * 512.0f) << "most of the quad was left out";
    for (int ry = 0; ry < 2; ++ry)
        for (int rx = 0; rx < 2; ++rx)
            for (const auto& [tx, ty] : {std::pair{20, 30}, {21, 30}, {63, 63}, {0, 0}})
            {
                const float x = (float(rx * 64 + tx) + 0.3f) * 4.0f, y = (float(ry * 64 + ty) + 0.6f) * 4.0f;
                int hits = 0;
                for (size_t i = 0; i < pieces.size(); i += 3)
                    hits += inside(pieces[i], pieces[i + 1], pieces[i + 2], x, y) ? 1 : 0;
                EXPECT_EQ(hits, 1) << "texel " << tx << "," << ty << " of repeat " << rx << "," << ry;
            }
    // A pixel far from any showing texel is in no piece.
    for (size_t i = 0; i < pieces.size(); i += 3)
        EXPECT_FALSE(inside(pieces[i], pieces[i + 1], pieces[i + 2], 4.0f * 45.0f, 4.0f * 10.0f));
}

// Random polygons over random textures, from a fixed seed, against the plain answer at points
// spread over each polygon's texture coordinates: a point inside the polygon and under a
// rectangle of the coverage (in any repeat) lies in exactly one piece; any other point in none.
// Points close to a side of the polygon or of a rectangle are left out (the rounding there is
// the clip's to choose). Every vertex of the pieces sits where the polygon's own map of texture
// coordinates to positions puts it and keeps the polygon's colour.
TEST_F(ShownCellsCut, PiecesAreThePolygonWhereARectangleLiesUnderIt)
{
    enum class EShape
    {
        Triangle,
        Sliver, // a triangle with one short side: long, thin, crossing many rectangles' rows
        Parallelogram,
    };
    struct SCase
    {
        const char* what;
        UINT width, height;
        int texels; // random texels that show
        bool wholeRow; // and a whole row of texels (a rectangle as wide as the texture)
        bool wholeColumn; // and a whole column (a rectangle as high as the texture)
        EShape shape;
    };
    const SCase cases[] = {
        {"few flakes, triangles", 64, 64, 5, false, false, EShape::Triangle},
        {"few flakes, parallelograms", 64, 64, 5, false, false, EShape::Parallelogram},
        {"many flakes, triangles", 64, 64, 40, false, false, EShape::Triangle},
        {"many flakes, slivers", 64, 64, 40, false, false, EShape::Sliver},
        {"a whole row, parallelograms", 64, 64, 8, true, false, EShape::Parallelogram},
        {"a whole row, slivers", 64, 64, 8, true, false, EShape::Sliver},
        {"a whole column, triangles", 64, 64, 8, false, true, EShape::Triangle},
        {"a size no multiple of a cell, triangles", 40, 24, 6, false, false, EShape::Triangle},
    };
    std::mt19937 random(20261218u);
    auto uniform = [&](double low, double high) {
        return float(low + (high - low) * (double(random()) / 4294967296.0));
    };
    const D3DCOLOR colour = 0x80FF8040u;
    // Positions follow texture coordinates through one affine map.
    auto position = [](float u, float v) {
        return std::array<float, 3>{100.0f + 300.0f * u + 40.0f * v, 50.0f - 30.0f * u + 250.0f * v, 0.5f};
    };
    const SCutLayout layout{sizeof(SVertex), 16};
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::vector<std::pair<UINT, UINT>> shown;
        for (int i = 0; i < test.texels; ++i)
            shown.push_back({UINT(random() % test.width), UINT(random() % test.height)});
        if (test.wholeRow)
            for (UINT x = 0; x < test.width; ++x)
                shown.push_back({x, test.height / 2});
        if (test.wholeColumn)
            for (UINT y = 0; y < test.height; ++y)
                shown.push_back({test.width / 2, y});
        MakeTexture(test.width, test.height, shown);
        ASSERT_TRUE(m_coverage.IsUsable());
        const float width = float(test.width), height = float(test.height);
        // Whether a point of texture coordinates lies under a rectangle, and how near it is
        // to a rectangle's side (in texels).
        auto under = [&](float u, float v, float& nearest) {
            const float tu = u * width, tv = v * height;
            bool found = false;
            nearest = 1e9f;
            for (const SRect& r : m_coverage.Rectangles())
            {
                const bool allU = r.x1 - r.x0 >= std::int32_t(test.width);
                const bool allV = r.y1 - r.y0 >= std::int32_t(test.height);
                // The point moved into the repeat that starts at the rectangle's left (top) side.
                const float du = tu - float(r.x0) - width * std::floor((tu - float(r.x0)) / width);
                const float dv = tv - float(r.y0) - height * std::floor((tv - float(r.y0)) / height);
                const float su = float(r.x1 - r.x0), sv = float(r.y1 - r.y0);
                if (!allU)
                    nearest = std::min({nearest, du, std::fabs(du - su), width - du});
                if (!allV)
                    nearest = std::min({nearest, dv, std::fabs(dv - sv), height - dv});
                if ((allU || du < su) && (allV || dv < sv))
                    found = true;
            }
            return found;
        };
        int covered = 0, passed = 0;
        for (int n = 0; n < 25; ++n)
        {
            SCOPED_TRACE(::testing::Message() << "polygon " << n);
            // Corners in texture coordinates, a few repeats either side of 0.
            std::vector<std::array<float, 2>> uv;
            const float u0 = uniform(-1.5, 1.5), v0 = uniform(-1.5, 1.5);
            const float au = uniform(-1.5, 1.5), av = uniform(-1.5, 1.5);
            float bu = uniform(-1.5, 1.5), bv = uniform(-1.5, 1.5);
            if (test.shape == EShape::Sliver)
                bu = au + uniform(-0.03, 0.03), bv = av + uniform(-0.03, 0.03);
            uv.push_back({u0, v0});
            uv.push_back({u0 + au, v0 + av});
            if (test.shape == EShape::Parallelogram)
                uv.push_back({u0 + au + bu, v0 + av + bv});
            uv.push_back({u0 + bu, v0 + bv});
            const int count = int(uv.size());
            std::vector<SVertex> polygon;
            for (const auto& [u, v] : uv)
            {
                const auto p = position(u, v);
                polygon.push_back({p[0], p[1], p[2], colour, u, v});
            }
            const std::uint8_t* corners[4];
            for (int i = 0; i < count; ++i)
                corners[i] = reinterpret_cast<const std::uint8_t*>(&polygon[size_t(i)]);
            std::vector<std::uint8_t> out;
            // Cut whatever it leaves clear.
            ASSERT_EQ(CutPolygon(corners, count, layout, m_coverage, 0.0f, 0.0f, out), ECut::Pieces);
            ASSERT_EQ(out.size() % (4 * sizeof(SVertex)), 0u);
            std::vector<SVertex> quads(out.size() / sizeof(SVertex));
            std::memcpy(quads.data(), out.data(), out.size());
            for (const SVertex& q : quads)
            {
                const auto p = position(q.u, q.v);
                ASSERT_EQ(q.colour, colour);
                ASSERT_NEAR(q.x, p[0], 2e-3f * (1.0f + std::fabs(p[0])));
                ASSERT_NEAR(q.y, p[1], 2e-3f * (1.0f + std::fabs(p[1])));
                ASSERT_EQ(q.z, 0.5f);
            }
            // Inside a convex outline (sides of no length are passed over), with the distance
            // to the nearest side, in texture coordinates.
            auto inside = [](const float (*corner)[2], int corners, float u, float v, float& distance) {
                bool left = false, right = false;
                distance = 1e9f;
                for (int i = 0; i < corners; ++i)
                {
                    const float* a = corner[i];
                    const float* b = corner[(i + 1) % corners];
                    const float eu = b[0] - a[0], ev = b[1] - a[1];
                    const float length = std::hypot(eu, ev);
                    if (length == 0.0f)
                        continue;
                    const float side = (eu * (v - a[1]) - ev * (u - a[0])) / length;
                    distance = std::min(distance, std::fabs(side));
                    if (side > 0.0f)
                        left = true;
                    else if (side < 0.0f)
                        right = true;
                }
                return !(left && right);
            };
            float outline[4][2];
            for (int i = 0; i < count; ++i)
                outline[i][0] = uv[size_t(i)][0], outline[i][1] = uv[size_t(i)][1];
            float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
            for (const auto& c : uv)
                for (int axis = 0; axis < 2; ++axis)
                {
                    low[axis] = std::min(low[axis], c[size_t(axis)]);
                    high[axis] = std::max(high[axis], c[size_t(axis)]);
                }
            int checked = 0;
            constexpr int kSteps = 31;
            for (int j = 0; j < kSteps; ++j)
                for (int i = 0; i < kSteps; ++i)
                {
                    const float u = low[0] + (high[0] - low[0]) * (float(i) + 0.37f) / float(kSteps);
                    const float v = low[1] + (high[1] - low[1]) * (float(j) + 0.61f) / float(kSteps);
                    float toSide = 0.0f, toRect = 0.0f;
                    const bool inPolygon = inside(outline, count, u, v, toSide);
                    const bool shows = under(u, v, toRect);
                    if (toSide < 1e-3f || toRect < 0.02f)
                        continue;
                    int hits = 0;
                    for (size_t q = 0; q < quads.size(); q += 4)
                    {
                        float piece[4][2];
                        for (int k = 0; k < 4; ++k)
                            piece[k][0] = quads[q + size_t(k)].u, piece[k][1] = quads[q + size_t(k)].v;
                        float unused = 0.0f;
                        hits += inside(piece, 4, u, v, unused) ? 1 : 0;
                    }
                    const int expected = inPolygon && shows ? 1 : 0;
                    ++checked;
                    covered += expected;
                    passed += 1 - expected;
                    ASSERT_EQ(hits, expected) << "at " << u << "," << v << (inPolygon ? " inside" : " outside")
                                              << (shows ? ", under a rectangle" : ", under none");
                }
            EXPECT_GT(checked, kSteps * kSteps / 4);
        }
        // Both answers were asked for.
        EXPECT_GT(covered, 100);
        EXPECT_GT(passed, 100);
    }
}

TEST_F(ShownCellsCut, WhatIsNotWorthCuttingOrCannotBeCutStaysWhole)
{
    std::vector<std::pair<UINT, UINT>> many;
    for (UINT y = 0; y < 64; y += 2)
        for (UINT x = 0; x < 64; x += 2)
            many.push_back({x, y});
    MakeTexture(many);
    const SVertex quad[4] = {{0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                             {256.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
                             {256.0f, 256.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
                             {0.0f, 256.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f}};
    const std::uint8_t* corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = reinterpret_cast<const std::uint8_t*>(&quad[i]);
    const SCutLayout layout{sizeof(SVertex), 16};
    std::vector<std::uint8_t> out;
    EXPECT_EQ(CutPolygon(corners, 4, layout, m_coverage, 0.5f, 64.0f, out), ECut::Whole) << "it shows everywhere";
    // Corners of different colours cannot share the first corner's.
    MakeTexture({{5, 5}});
    SVertex shaded[4];
    std::memcpy(shaded, quad, sizeof quad);
    shaded[2].colour = 0xFF00FF00u;
    for (int i = 0; i < 4; ++i)
        corners[i] = reinterpret_cast<const std::uint8_t*>(&shaded[i]);
    EXPECT_EQ(CutPolygon(corners, 4, layout, m_coverage, 0.5f, 64.0f, out), ECut::Whole);
    EXPECT_TRUE(out.empty());
}

// A texture that shows all over says so (its draws are then passed over without looking at their
// polygons); rebuilt from a mostly clear picture it no longer does, and a quad over it is cut.
TEST_F(ShownCellsCut, ShowingEverywhereIsKnownPerBuildOfTheCoverage)
{
    std::vector<std::pair<UINT, UINT>> many;
    for (UINT y = 0; y < 64; y += 2)
        for (UINT x = 0; x < 64; x += 2)
            many.push_back({x, y});
    const SVertex quad[4] = {{0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                             {256.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
                             {256.0f, 256.0f, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
                             {0.0f, 256.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f}};
    const std::uint8_t* corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = reinterpret_cast<const std::uint8_t*>(&quad[i]);
    const SCutLayout layout{sizeof(SVertex), 16};
    struct SCase
    {
        const char* what;
        std::vector<std::pair<UINT, UINT>> shown;
        bool everywhere;
        ECut cut;
    };
    // In this order: the same coverage is built again each time.
    const SCase cases[] = {
        {"every other texel", many, true, ECut::Whole},
        {"one flake", {{5, 5}}, false, ECut::Pieces},
        {"a row of flakes across the width", {{0, 9}, {8, 9}, {16, 9}, {24, 9}, {32, 9}, {40, 9}, {48, 9}, {56, 9}},
         false, ECut::Pieces},
        {"every other texel again", many, true, ECut::Whole},
        {"nothing", {}, false, ECut::Pieces},
    };
    for (const SCase& test : cases)
    {
        MakeTexture(test.shown);
        ASSERT_TRUE(m_coverage.IsUsable()) << test.what;
        EXPECT_EQ(m_coverage.ShowsEverywhere(), test.everywhere) << test.what;
        std::vector<std::uint8_t> out;
        EXPECT_EQ(CutPolygon(corners, 4, layout, m_coverage, 0.5f, 64.0f, out), test.cut) << test.what;
    }
}

// One texel with alpha in a texture otherwise clear (a texel with colour but no alpha beside
// it): the cells shown are those of the texel and its eight neighbours, repeating across the
// edges, in the 32-bit format and in a 16-bit one, at the first and last texel of a cell,
// on the texture's edges and in textures whose size is no multiple of a cell.
TEST_F(ShownCellsCut, EachShownTexelShowsTheCellsOfItsNeighbours)
{
    struct SCase
    {
        D3DFORMAT format;
        UINT width, height;
        UINT x, y;
    };
    const SCase cases[] = {
        {D3DFMT_A8R8G8B8, 64, 64, 20, 30}, {D3DFMT_A8R8G8B8, 64, 64, 8, 8},   {D3DFMT_A8R8G8B8, 64, 64, 7, 15},
        {D3DFMT_A8R8G8B8, 64, 64, 0, 0},   {D3DFMT_A8R8G8B8, 64, 64, 63, 63}, {D3DFMT_A8R8G8B8, 64, 64, 63, 9},
        {D3DFMT_A8R8G8B8, 20, 12, 19, 11}, {D3DFMT_A8R8G8B8, 20, 12, 16, 0},  {D3DFMT_A8R8G8B8, 20, 12, 15, 7},
        {D3DFMT_A8R8G8B8, 5, 3, 4, 1},     {D3DFMT_A8R8G8B8, 1, 1, 0, 0},     {D3DFMT_A4R4G4B4, 24, 16, 23, 8},
        {D3DFMT_A4R4G4B4, 24, 16, 8, 7},   {D3DFMT_A4R4G4B4, 13, 9, 12, 0},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(::testing::Message() << (test.format == D3DFMT_A8R8G8B8 ? "A8R8G8B8 " : "A4R4G4B4 ") << test.width
                                          << "x" << test.height << " texel " << test.x << "," << test.y);
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(test.width, test.height, 1, 0, test.format, D3DPOOL_MANAGED, &texture), D3D_OK);
        const UINT bytes = test.format == D3DFMT_A8R8G8B8 ? 4 : 2;
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < test.height; ++y)
            std::memset(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, 0, test.width * bytes);
        auto put = [&](UINT x, UINT y, std::uint32_t value) {
            std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * bytes, &value, bytes);
        };
        // Colour without alpha two texels to the left shows nothing; the least alpha shows.
        const bool wide = test.format == D3DFMT_A8R8G8B8;
        if (test.width > 2)
            put((test.x + test.width - 2) % test.width, test.y, wide ? 0x00FFFFFFu : 0x0FFFu);
        put(test.x, test.y, wide ? 0x01000000u : 0x1000u);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        CTextureCoverage coverage;
        coverage.Build(*static_cast<Platform::D3D8Impl::CTexture8*>(texture));
        texture->Release();

        const UINT cellsX = (test.width + kCell - 1) / kCell, cellsY = (test.height + kCell - 1) / kCell;
        std::vector<std::uint8_t> shows(size_t(cellsX) * cellsY, 0);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const UINT x = (test.x + test.width + UINT(dx + 1) - 1) % test.width;
                const UINT y = (test.y + test.height + UINT(dy + 1) - 1) % test.height;
                shows[size_t(y / kCell) * cellsX + x / kCell] = 1;
            }
        auto sorted = [](std::vector<SRect> rects) {
            std::sort(rects.begin(), rects.end(),
                      [](const SRect& a, const SRect& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
            return rects;
        };
        const std::vector<SRect> expected =
            sorted(CTextureCoverage::RectanglesOf(shows, cellsX, cellsY, test.width, test.height));
        const std::vector<SRect> built = sorted(coverage.Rectangles());
        ASSERT_TRUE(coverage.IsUsable());
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(built.size(), expected.size());
        for (size_t i = 0; i < built.size(); ++i)
            EXPECT_TRUE(SameRect(built[i], expected[i]))
                << built[i].x0 << "," << built[i].y0 << "-" << built[i].x1 << "," << built[i].y1 << " instead of "
                << expected[i].x0 << "," << expected[i].y0 << "-" << expected[i].x1 << "," << expected[i].y1;
    }
}

// Opposite corners of a quad sum alike when it is a parallelogram: exactly when its corners were
// given, within a few float steps when they were computed (a screen quad turned about its centre,
// as a swaying layer is); a quad with one corner moved is no parallelogram however little.
TEST(ShownCellsParallelogram, OppositeCornersSumAlikeUpToRoundingOnly)
{
    struct SCase
    {
        const char* name;
        float a, b, c, d;
        bool alike;
    };
    const float big = 1024.0f;
    const SCase cases[] = {
        {"exact", 0.0f, 1.5f, 0.5f, 1.0f, true},
        {"exact, all zero", 0.0f, 0.0f, 0.0f, 0.0f, true},
        {"one step of the largest", big, 3.0f, std::nextafter(big, 2048.0f), 3.0f, true},
        {"three steps of the largest", -big, 7.0f, -std::nextafter(std::nextafter(std::nextafter(big, 0.0f), 0.0f), 0.0f),
         7.0f, true},
        {"a hundredth of a pixel off on a screen", 0.0f, big, big, 0.01f, false},
        {"one in ten thousand off", 1.0f, 1.0f, 1.0f, 1.0001f, false},
        {"a corner moved at zero", 0.0f, 0.0f, 0.0f, 1e-30f, false},
        {"not a number", 0.0f, std::nanf(""), 0.0f, 0.0f, false},
        {"infinite", 0.0f, INFINITY, 0.0f, INFINITY, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(SumsAlike(c.a, c.b, c.c, c.d), c.alike) << c.name;

    // Screen-sized quads turned by small angles about their centre, in float: every one is a
    // parallelogram, and some of them miss the exact sums (else the case would show nothing).
    int inexact = 0;
    for (float angle = -0.05f; angle <= 0.05f; angle += 0.0037f)
        for (const std::array<float, 4>& quad : {std::array<float, 4>{512.0f, 384.0f, 1024.0f, 768.0f},
                                                 std::array<float, 4>{960.0f, 540.0f, 1920.0f, 1080.0f},
                                                 std::array<float, 4>{0.8f, 0.5f, 1.6f, 1.0f}})
        {
            const float cosine = std::cos(angle), sine = std::sin(angle);
            float x[4], y[4];
            const float halfW = quad[2] * 0.5f, halfH = quad[3] * 0.5f;
            const float dx[4] = {-halfW, halfW, halfW, -halfW}, dy[4] = {-halfH, -halfH, halfH, halfH};
            for (int k = 0; k < 4; ++k)
            {
                x[k] = quad[0] + (dx[k] * cosine - dy[k] * sine);
                y[k] = quad[1] + (dx[k] * sine + dy[k] * cosine);
            }
            for (const float* v : {x, y})
            {
                inexact += v[0] + v[2] != v[1] + v[3];
                EXPECT_TRUE(SumsAlike(v[0], v[2], v[1], v[3])) << "angle " << angle << " size " << quad[2];
                // One corner moved by a thousandth of the quad's size: no parallelogram.
                EXPECT_FALSE(SumsAlike(v[0], v[2], v[1], v[3] + quad[2] * 1e-3f)) << "angle " << angle;
            }
        }
    EXPECT_GT(inexact, 0);
}

} // namespace
} // namespace D3D8Tests
