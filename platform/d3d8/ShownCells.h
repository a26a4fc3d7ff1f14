#pragma once
// Inside of the Direct3D 8 layer: where a texture shows, and triangles cut down to it.
//
// A blended draw whose source factor is the source alpha and whose destination factor is one or
// the inverse source alpha leaves every pixel unchanged where its texture's alpha is 0 (whatever
// the colour it is multiplied by). A layer drawn over the whole screen from a mostly clear
// texture (falling snow) then costs the rasteriser every pixel of the screen for the few where
// the texture shows.
//
// Where a texture shows is kept as rectangles of texels: the texture is divided into cells of
// kCell x kCell texels, a cell shows when a texel in it or next to it (the taps of a linear
// filter) has alpha above 0, and each group of showing cells that touch (across the texture's
// edges too: the texture repeats) becomes its bounding rectangle; rectangles that touch are
// joined until none do, and beyond kMostRectangles the two whose joined bounds add the fewest
// texels are joined too. Between two rectangles, and around each, lie texels that are clear
// together with their neighbours, so a pixel near a rectangle's edge takes nothing from the
// texture whether it is drawn or not.
//
// A triangle (or a parallelogram of two) is cut into its parts over those rectangles (the
// polygon clipped by each in texture space): positions and texture coordinates are
// interpolated along the polygon's own edges from its own vertices, in an order that does not
// depend on which polygon clips a shared edge, so that polygons meeting at an edge meet there as
// before; the rest of the vertex (colour) is the polygon's, which must be the same at all its
// vertices. The pixels drawn are those of the polygon wherever it can change one.
#include <cstdint>
#include <vector>

#include "platform/d3d8/D3D8Types.h"

namespace Platform::D3D8Impl {

class CTexture8;

class CTextureCoverage
{
public:
    static constexpr UINT kCell = 8;
    // Rectangles kept for a texture: the nearest are joined down to this many (each costs a
    // cut draw a few vertices, which the graphics library processes on the calling thread).
    static constexpr size_t kMostRectangles = 64;
    // A texture showing in more separate places than this is not cut.
    static constexpr size_t kMostGroups = 256;

    struct SRect
    {
        std::int32_t x0, y0, x1, y1; // texels, right and bottom exclusive; may reach past the edges
    };

    // Made from level 0 of the texture (for its current version). Not usable for formats whose
    // texels cannot be read one by one (block formats), without alpha, or showing in too many
    // places.
    void Build(CTexture8& texture);
    bool IsUsable() const { return m_usable; }
    // Whether one rectangle spans the whole texture both ways: every texel may show, and a
    // polygon over it leaves no texel clear (nothing is gained by cutting it).
    bool ShowsEverywhere() const { return m_everywhere; }
    std::uint64_t Version() const { return m_version; }
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }
    const std::vector<SRect>& Rectangles() const { return m_rectangles; }

    // The rectangles from a mask of which cells show (cellsX x cellsY, rows from the top), for
    // a texture of width x height texels. Exposed for tests.
    static std::vector<SRect> RectanglesOf(const std::vector<std::uint8_t>& shows, UINT cellsX, UINT cellsY,
                                           UINT width, UINT height);

private:
    static void JoinTouching(std::vector<SRect>& rects, std::int32_t width, std::int32_t height);

    bool m_usable = false;
    bool m_everywhere = false;
    std::uint64_t m_version = 0;
    UINT m_width = 0;
    UINT m_height = 0;
    std::vector<SRect> m_rectangles;
};

// Where a vertex keeps what the cut changes: the position (three floats at the vertex's start)
// and the texture coordinates the texture is sampled with (two floats at uvOffset).
struct SCutLayout
{
    UINT stride = 0;
    UINT uvOffset = 0;
};

// How a polygon went.
enum class ECut
{
    Whole,  // to be drawn as it is: too little of it is clear, or it cannot be cut
    Pieces, // its pieces were appended (none when nothing under it shows)
};

// Appends to `out` (vertices of a list of quads, each `layout.stride` bytes; a quad whose last
// two corners are the same is a triangle) the pieces of the
// convex polygon of `count` vertices (3: a triangle; 4: a parallelogram whose values are linear
// over it, two triangles of the list) over the rectangles of a texture that repeats (wrap
// addressing), when the pieces leave clear at least `leastClearShare` of the texels under the
// bounds of the polygon's texture coordinates and at least `leastClearPerPiece` clear texels for
// each piece.
// Whether a + b and c + d (the sums of a value at opposite corners of a quad) are the same but
// for the rounding of values of their size: a few float steps of the largest. Corners that were
// computed (turned, scaled) rather than given miss the exact sum by a step or two, and the quad is
// still one parallelogram for the cut.
bool SumsAlike(float a, float b, float c, float d);

ECut CutPolygon(const std::uint8_t* const* vertices, int count, const SCutLayout& layout,
                const CTextureCoverage& coverage, float leastClearShare, float leastClearPerPiece,
                std::vector<std::uint8_t>& out);

} // namespace Platform::D3D8Impl
