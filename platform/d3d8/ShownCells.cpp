#include "platform/d3d8/ShownCells.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/d3d8/Formats.h"
#include "platform/d3d8/Internal.h"

namespace Platform::D3D8Impl {

namespace {

using SRect = CTextureCoverage::SRect;

bool Touch(const SRect& a, const SRect& b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

std::int64_t Area(const SRect& r)
{
    return std::int64_t(r.x1 - r.x0) * std::int64_t(r.y1 - r.y0);
}

SRect Shifted(const SRect& r, std::int32_t dx, std::int32_t dy)
{
    return SRect{r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy};
}

// A rectangle as wide (high) as the texture covers every column (row): it is kept as exactly
// that, starting at 0.
void CapSpan(SRect& r, std::int32_t width, std::int32_t height)
{
    if (r.x1 - r.x0 >= width)
        r.x0 = 0, r.x1 = width;
    if (r.y1 - r.y0 >= height)
        r.y0 = 0, r.y1 = height;
}

} // namespace

std::vector<SRect> CTextureCoverage::RectanglesOf(const std::vector<std::uint8_t>& shows, UINT cellsX, UINT cellsY,
                                                  UINT width, UINT height)
{
    const std::int32_t w = std::int32_t(width), h = std::int32_t(height);
    const std::int32_t nx = std::int32_t(cellsX), ny = std::int32_t(cellsY);
    // Groups of showing cells that touch (diagonally too, across the edges too), each as the
    // bounds of its cells in the coordinates of its first cell's repeat.
    std::vector<SRect> rects;
    std::vector<std::uint8_t> seen(shows.size(), 0);
    std::vector<std::array<std::int32_t, 2>> stack;
    for (std::int32_t cy = 0; cy < ny; ++cy)
    {
        for (std::int32_t cx = 0; cx < nx; ++cx)
        {
            const size_t first = size_t(cy) * size_t(nx) + size_t(cx);
            if (!shows[first] || seen[first])
                continue;
            seen[first] = 1;
            SRect cells{cx, cy, cx, cy};
            stack.assign(1, {cx, cy});
            while (!stack.empty())
            {
                const auto [ux, uy] = stack.back();
                stack.pop_back();
                cells.x0 = std::min(cells.x0, ux), cells.x1 = std::max(cells.x1, ux);
                cells.y0 = std::min(cells.y0, uy), cells.y1 = std::max(cells.y1, uy);
                for (std::int32_t dy = -1; dy <= 1; ++dy)
                    for (std::int32_t dx = -1; dx <= 1; ++dx)
                    {
                        const std::int32_t x = ux + dx, y = uy + dy;
                        const size_t at = size_t(((y % ny) + ny) % ny) * size_t(nx) + size_t(((x % nx) + nx) % nx);
                        if (shows[at] && !seen[at])
                        {
                            seen[at] = 1;
                            stack.push_back({x, y});
                        }
                    }
            }
            SRect texels{cells.x0 * std::int32_t(kCell), cells.y0 * std::int32_t(kCell),
                         (cells.x1 + 1) * std::int32_t(kCell), (cells.y1 + 1) * std::int32_t(kCell)};
            CapSpan(texels, w, h);
            rects.push_back(texels);
            if (rects.size() > kMostGroups)
                return rects;
        }
    }
    JoinTouching(rects, w, h);
    // Each rectangle costs a draw a few vertices: past kMostRectangles the two whose joined
    // bounds add the fewest texels are joined (and what the joined rectangle then touches).
    while (rects.size() > kMostRectangles)
    {
        size_t bestI = 0, bestJ = 1;
        SRect best{};
        std::int64_t bestAdded = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                for (std::int32_t ky = -1; ky <= 1; ++ky)
                    for (std::int32_t kx = -1; kx <= 1; ++kx)
                    {
                        const SRect& a = rects[i];
                        const SRect b = Shifted(rects[j], kx * w, ky * h);
                        SRect u{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                        CapSpan(u, w, h);
                        const std::int64_t added = Area(u) - Area(a) - Area(b);
                        if (bestAdded < 0 || added < bestAdded)
                            bestAdded = added, bestI = i, bestJ = j, best = u;
                    }
        rects[bestI] = best;
        rects.erase(rects.begin() + std::ptrdiff_t(bestJ));
        JoinTouching(rects, w, h);
    }
    return rects;
}

void CTextureCoverage::JoinTouching(std::vector<SRect>& rects, std::int32_t w, std::int32_t h)
{
    // Rectangles that touch (in any repeat of the texture) are joined, until none do.
    for (bool joined = true; joined;)
    {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size() && !joined; ++j)
                for (std::int32_t ky = -1; ky <= 1 && !joined; ++ky)
                    for (std::int32_t kx = -1; kx <= 1 && !joined; ++kx)
                    {
                        const SRect other = Shifted(rects[j], kx * w, ky * h);
                        if (!Touch(rects[i], other))
                            continue;
                        SRect& r = rects[i];
                        r = SRect{std::min(r.x0, other.x0), std::min(r.y0, other.y0), std::max(r.x1, other.x1),
                                  std::max(r.y1, other.y1)};
                        CapSpan(r, w, h);
                        rects.erase(rects.begin() + std::ptrdiff_t(j));
                        joined = true;
                    }
    }
}

void CTextureCoverage::Build(CTexture8& texture)
{
    m_version = texture.Version();
    m_rectangles.clear();
    m_everywhere = false;
    CSurface8* level = texture.Level(0);
    const D3DSURFACE_DESC& desc = level->Desc();
    const SFormatInfo* info = FindFormat(desc.Format);
    m_usable = info != nullptr && info->blockBytes == 0 && !info->depth && info->hasAlpha && desc.Width > 0 &&
               desc.Height > 0 && !level->IsBackendOwned();
    if (!m_usable)
        return;
    m_width = desc.Width;
    m_height = desc.Height;
    const UINT cellsX = (m_width + kCell - 1) / kCell, cellsY = (m_height + kCell - 1) / kCell;
    std::vector<std::uint8_t> shows(size_t(cellsX) * cellsY, 0);
    const std::uint8_t* data = level->Data().data();
    const UINT pitch = level->Pitch();
    const bool argb = desc.Format == D3DFMT_A8R8G8B8;
    auto alphaAt = [&](const std::uint8_t* row, UINT x) {
        if (argb)
            return std::uint32_t(row[size_t(x) * 4 + 3]);
        D3DCOLOR colour = 0;
        ReadPixel(desc.Format, row + size_t(x) * info->bytesPerPixel, &colour);
        return std::uint32_t(colour >> 24);
    };
    // A shown texel marks its own cell and, through the taps of its neighbours (repeating),
    // the cells of the texels beside it. Inside a cell those are the cell itself; only the
    // first texel of a cell reaches the cell before it and only the last one the cell after
    // it. So a row is read a cell at a time: whether any texel of the cell shows (in the
    // common 32-bit format, the cell's words OR-ed together, alpha in the high byte), then its first and last texel.
    std::vector<std::uint8_t> rowCells(cellsX);
    for (UINT y = 0; y < m_height; ++y)
    {
        const std::uint8_t* row = data + size_t(y) * pitch;
        std::fill(rowCells.begin(), rowCells.end(), std::uint8_t(0));
        bool any = false;
        for (UINT i = 0; i < cellsX; ++i)
        {
            const UINT x0 = i * kCell, x1 = std::min(x0 + kCell, m_width);
            bool shown = false;
            if (argb && x1 - x0 == kCell && std::endian::native == std::endian::little)
            {
                std::uint32_t words[kCell];
                std::memcpy(words, row + size_t(x0) * 4, sizeof(words));
                std::uint32_t all = 0;
                for (std::uint32_t word : words)
                    all |= word;
                shown = (all >> 24) != 0;
            }
            else
                for (UINT x = x0; x < x1 && !shown; ++x)
                    shown = alphaAt(row, x) != 0;
            if (!shown)
                continue;
            any = true;
            rowCells[i] = 1;
            if (alphaAt(row, x0) != 0)
                rowCells[((x0 + m_width - 1) % m_width) / kCell] = 1;
            if (alphaAt(row, x1 - 1) != 0)
                rowCells[(x1 % m_width) / kCell] = 1;
        }
        if (!any)
            continue;
        // The cells of the rows this row's texels reach: its own and its neighbours'.
        const UINT cy[3] = {((y + m_height - 1) % m_height) / kCell, y / kCell, ((y + 1) % m_height) / kCell};
        for (UINT j : cy)
            for (UINT i = 0; i < cellsX; ++i)
                shows[size_t(j) * cellsX + i] |= rowCells[i];
    }
    m_rectangles = RectanglesOf(shows, cellsX, cellsY, m_width, m_height);
    m_usable = m_rectangles.size() <= kMostRectangles;
    m_everywhere = m_usable && std::any_of(m_rectangles.begin(), m_rectangles.end(), [&](const SRect& r) {
        return r.x1 - r.x0 >= std::int32_t(m_width) && r.y1 - r.y0 >= std::int32_t(m_height);
    });
}

namespace {

// A point of a piece: position and texture coordinates, interpolated linearly.
struct SCutPoint
{
    // u, v first: the order in which a segment's ends are taken compares them first.
    float value[5]; // u, v, x, y, z
};

// One side of a rectangle: axis 0 (u) or 1 (v), keeping values at least (`above`) or at most
// `edge`.
struct SPlane
{
    int axis;
    float edge;
    bool above;
    bool Keeps(const SCutPoint& p) const { return above ? p.value[axis] >= edge : p.value[axis] <= edge; }
};

// Where the segment between two points crosses the plane, computed from the segment's ends in
// one order whichever way round the segment is given.
SCutPoint Crossing(const SCutPoint& a, const SCutPoint& b, const SPlane& plane)
{
    const bool swap = std::lexicographical_compare(std::begin(b.value), std::end(b.value), std::begin(a.value),
                                                   std::end(a.value));
    const SCutPoint& p = swap ? b : a;
    const SCutPoint& q = swap ? a : b;
    const float k = (plane.edge - p.value[plane.axis]) / (q.value[plane.axis] - p.value[plane.axis]);
    // The plane's own value is chosen in the loop, not stored over the interpolated one: a
    // store at a varying index right before the point is copied out stalls the copy.
    SCutPoint r;
    for (int i = 0; i < 5; ++i)
        r.value[i] = i == plane.axis ? plane.edge : p.value[i] + (q.value[i] - p.value[i]) * k;
    return r;
}

// Kept from call to call: a draw's pieces are found without taking memory each time.
template <class T>
std::vector<T>& ScratchPieces()
{
    static thread_local std::vector<T> pieces;
    return pieces;
}

// Sutherland-Hodgman against one plane. Returns -1 (and writes nothing) when the plane keeps
// every corner: the polygon then goes on as it is, and most planes of a piece near the
// polygon's edge keep all of it.
int ClipPolygon(const SCutPoint* in, int count, const SPlane& plane, SCutPoint* out)
{
    bool keeps[8];
    bool all = true;
    for (int i = 0; i < count; ++i)
        all = (keeps[i] = plane.Keeps(in[i])) && all;
    if (all)
        return -1;
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const int j = i + 1 == count ? 0 : i + 1;
        const SCutPoint& a = in[i];
        const bool ka = keeps[i], kb = keeps[j];
        if (ka)
            out[kept++] = a;
        if (ka != kb)
            out[kept++] = Crossing(a, in[j], plane);
    }
    return kept;
}

} // namespace

// How many float steps of the largest value two sums may differ by: a turned corner misses by up
// to three; a plainly skewed quad misses by thousands.
constexpr double kSumSteps = 8.0;

bool SumsAlike(float a, float b, float c, float d)
{
    // In double, so that the comparison adds no rounding of its own.
    const double difference = std::fabs((double(a) + double(b)) - (double(c) + double(d)));
    const double largest = std::max({std::fabs(double(a)), std::fabs(double(b)), std::fabs(double(c)),
                                     std::fabs(double(d))});
    return difference <= kSumSteps * double(std::numeric_limits<float>::epsilon()) * largest;
}

ECut CutPolygon(const std::uint8_t* const* vertices, int count, const SCutLayout& layout,
                const CTextureCoverage& coverage, float leastClearShare, float leastClearPerPiece,
                std::vector<std::uint8_t>& out)
{
    // The rest of the vertex (colour) is taken from the first: all must agree there.
    const UINT stride = layout.stride;
    if (count < 3 || count > 4 || layout.uvOffset < 12 || layout.uvOffset + 8 > stride || !coverage.IsUsable())
        return ECut::Whole;
    const std::uint8_t* first = vertices[0];
    for (int i = 1; i < count; ++i)
        if (std::memcmp(first + 12, vertices[i] + 12, layout.uvOffset - 12) != 0 ||
            std::memcmp(first + layout.uvOffset + 8, vertices[i] + layout.uvOffset + 8, stride - layout.uvOffset - 8) !=
                0)
            return ECut::Whole;
    std::array<SCutPoint, 4> polygon;
    for (int i = 0; i < count; ++i)
    {
        std::memcpy(&polygon[size_t(i)].value[0], vertices[i] + layout.uvOffset, 8);
        std::memcpy(&polygon[size_t(i)].value[2], vertices[i], 12);
    }
    // The bounds of the texture coordinates, in texels.
    const float width = float(coverage.Width()), height = float(coverage.Height());
    float low[2] = {polygon[0].value[0], polygon[0].value[1]}, high[2] = {low[0], low[1]};
    for (int i = 1; i < count; ++i)
        for (int axis = 0; axis < 2; ++axis)
        {
            low[axis] = std::min(low[axis], polygon[size_t(i)].value[axis]);
            high[axis] = std::max(high[axis], polygon[size_t(i)].value[axis]);
        }
    const float lowU = low[0] * width, highU = high[0] * width, lowV = low[1] * height, highV = high[1] * height;
    const float area = (highU - lowU) * (highV - lowV);
    if (!std::isfinite(area) || !(area > 0.0f) || std::fabs(lowU) > 1e7f || std::fabs(highU) > 1e7f ||
        std::fabs(lowV) > 1e7f || std::fabs(highV) > 1e7f)
        return ECut::Whole;

    // The rectangles under the bounds, in every repeat of the texture they reach, in texture
    // coordinates (on an axis the rectangle spans whole, the bounds: no plane cuts there).
    struct SPiece
    {
        float u0, u1, v0, v1;
        bool allU, allV;
    };
    const std::int32_t w = std::int32_t(coverage.Width()), h = std::int32_t(coverage.Height());
    const std::int64_t repeatU0 = std::int64_t(std::floor(lowU / float(w))) - 1;
    const std::int64_t repeatU1 = std::int64_t(std::floor(highU / float(w))) + 1;
    const std::int64_t repeatV0 = std::int64_t(std::floor(lowV / float(h))) - 1;
    const std::int64_t repeatV1 = std::int64_t(std::floor(highV / float(h))) + 1;
    if ((repeatU1 - repeatU0 + 1) * (repeatV1 - repeatV0 + 1) > 64)
        return ECut::Whole; // the texture repeats too often under it to be worth cutting
    std::vector<SPiece>& pieces = ScratchPieces<SPiece>();
    pieces.clear();
    float shown = 0.0f;
    const float fw = float(w), fh = float(h);
    for (const SRect& r : coverage.Rectangles())
    {
        const bool allU = r.x1 - r.x0 >= w, allV = r.y1 - r.y0 >= h;
        // The repeats whose copy of the rectangle can meet the bounds (one more each way for
        // the rounding; the tests below decide).
        const std::int64_t firstV = allV ? 0 : std::max(repeatV0, std::int64_t(std::floor((lowV - float(r.y1)) / fh)));
        const std::int64_t lastV = allV ? 0 : std::min(repeatV1, std::int64_t(std::ceil((highV - float(r.y0)) / fh)));
        const std::int64_t firstU = allU ? 0 : std::max(repeatU0, std::int64_t(std::floor((lowU - float(r.x1)) / fw)));
        const std::int64_t lastU = allU ? 0 : std::min(repeatU1, std::int64_t(std::ceil((highU - float(r.x0)) / fw)));
        // The columns met, the same in every row: found once (no more than the repeats
        // allowed above).
        struct SColumn
        {
            float overlap, u0, u1;
        };
        SColumn columns[64];
        int columnCount = 0;
        for (std::int64_t rx = firstU; rx <= lastU && columnCount < 64; ++rx)
        {
            const float x0 = allU ? lowU : float(r.x0 + rx * w), x1 = allU ? highU : float(r.x1 + rx * w);
            const float ox = std::min(x1, highU) - std::max(x0, lowU);
            if (ox > 0.0f)
                columns[columnCount++] = SColumn{ox, x0 / width, x1 / width};
        }
        if (columnCount == 0)
            continue;
        for (std::int64_t ry = firstV; ry <= lastV; ++ry)
        {
            const float y0 = allV ? lowV : float(r.y0 + ry * h), y1 = allV ? highV : float(r.y1 + ry * h);
            const float oy = std::min(y1, highV) - std::max(y0, lowV);
            if (!(oy > 0.0f))
                continue;
            const float v0 = y0 / height, v1 = y1 / height;
            for (int k = 0; k < columnCount; ++k)
            {
                const SColumn& column = columns[k];
                shown += column.overlap * oy;
                pieces.push_back(SPiece{column.u0, column.u1, v0, v1, allU, allV});
            }
        }
    }
    const float clear = area - shown;
    if (clear < leastClearShare * area || clear < leastClearPerPiece * float(pieces.size()))
        return ECut::Whole;

    // The polygon's sides as lines in texture coordinates, each with the polygon on the side
    // where a * u + b * v + c >= 0 (none when it has no area to turn round).
    struct SSide
    {
        float a, b, c, slack;
    };
    SSide sides[4];
    int sideCount = 0;
    {
        // Twice the area, from the first corner (the products stay small next to the
        // coordinates); a polygon of next to no area for its bounds, whose turn its rounding
        // could decide, has no sides and loses no piece here.
        const SCutPoint& o = polygon[0];
        float twiceArea = 0.0f, largest = 1.0f;
        for (int i = 0; i < count; ++i)
        {
            const SCutPoint& p = polygon[size_t(i)];
            const SCutPoint& q = polygon[size_t(i + 1 == count ? 0 : i + 1)];
            twiceArea += (p.value[0] - o.value[0]) * (q.value[1] - o.value[1]) -
                         (q.value[0] - o.value[0]) * (p.value[1] - o.value[1]);
            largest = std::max({largest, std::fabs(p.value[0]), std::fabs(p.value[1])});
        }
        const float least = 1e-5f * (high[0] - low[0]) * (high[1] - low[1]);
        const float turn = twiceArea > least ? 1.0f : twiceArea < -least ? -1.0f : 0.0f;
        // Far more than the rounding of the sides and of the clip (a fraction of a texel for
        // any texture size the coverage keeps): a rectangle only this far outside is clipped
        // as before, and whatever the clip leaves of it is drawn.
        const float tolerance = 1e-4f * largest;
        for (int i = 0; i < count && turn != 0.0f; ++i)
        {
            const SCutPoint& p = polygon[size_t(i)];
            const SCutPoint& q = polygon[size_t(i + 1 == count ? 0 : i + 1)];
            SSide& side = sides[sideCount++];
            side.a = -(q.value[1] - p.value[1]) * turn;
            side.b = (q.value[0] - p.value[0]) * turn;
            side.c = -(side.a * p.value[0] + side.b * p.value[1]);
            side.slack = (std::fabs(side.a) + std::fabs(side.b)) * tolerance;
        }
    }
    // Whether a piece's rectangle lies wholly beyond one of the sides: then the polygon clipped
    // by it is empty (about half the pieces of a large triangle), and nothing of it is placed or
    // clipped.
    auto beyond = [&](const SPiece& piece) {
        for (int i = 0; i < sideCount; ++i)
        {
            const SSide& side = sides[i];
            const float nearest = side.a * (side.a > 0.0f ? piece.u1 : piece.u0) +
                                  side.b * (side.b > 0.0f ? piece.v1 : piece.v0) + side.c;
            if (nearest < -side.slack)
                return true;
        }
        return false;
    };

    // The polygon's values as an affine map of its texture coordinates: a rectangle that lies
    // inside it shares no edge with anything drawn, and its corners are placed by the map.
    const SCutPoint& o = polygon[0];
    const SCutPoint& e1 = polygon[1];
    const SCutPoint& e2 = polygon[size_t(count - 1)];
    float d1[5], d2[5];
    for (int k = 0; k < 5; ++k)
        d1[k] = e1.value[k] - o.value[k], d2[k] = e2.value[k] - o.value[k];
    const float det = d1[0] * d2[1] - d1[1] * d2[0];
    const bool mapped = std::isfinite(det) && std::fabs(det) > 1e-20f;
    // Where a point of texture coordinates (u, v) lies: s along the first edge, t along the
    // last; inside when both are in 0..1 (and their sum too, for a triangle).
    auto place = [&](float u, float v, float& s, float& t) {
        const float du = u - o.value[0], dv = v - o.value[1];
        s = (du * d2[1] - dv * d2[0]) / det;
        t = (d1[0] * dv - d1[1] * du) / det;
        return s >= 0.0f && t >= 0.0f && (count == 4 ? s <= 1.0f && t <= 1.0f : s + t <= 1.0f);
    };

    // Each piece's vertices are made aside (a clipped polygon has at most 8 corners, 3 quads)
    // and appended in one go: the output never holds room that is filled and then cut back.
    // The room aside holds the first vertex in every place; a piece's vertex only changes its
    // position and texture coordinates there.
    std::vector<std::uint8_t>& made = ScratchPieces<std::uint8_t>();
    made.resize(size_t(12) * stride);
    for (size_t i = 0; i < 12; ++i)
        std::memcpy(made.data() + i * stride, first, stride);
    std::uint8_t* next = made.data();
    auto emit = [&](const SCutPoint& p) {
        std::memcpy(next, &p.value[2], 12);
        std::memcpy(next + layout.uvOffset, &p.value[0], 8);
        next += stride;
    };
    auto append = [&] {
        out.insert(out.end(), made.data(), next);
        next = made.data();
    };
    for (const SPiece& piece : pieces)
    {
        if (beyond(piece))
            continue;
        if (mapped && !piece.allU && !piece.allV)
        {
            const float u0 = piece.u0, u1 = piece.u1, v0 = piece.v0, v1 = piece.v1;
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
            SCutPoint corners[4];
            bool inside = true;
            for (int i = 0; i < 4 && inside; ++i)
            {
                float s1 = 0.0f, t1 = 0.0f;
                inside = place(us[i], vs[i], s1, t1);
                // The texture coordinates are the rectangle's own; only the position is mapped.
                SCutPoint& c = corners[i];
                c.value[0] = us[i];
                c.value[1] = vs[i];
                for (int k = 2; k < 5; ++k)
                    c.value[k] = o.value[k] + d1[k] * s1 + d2[k] * t1;
            }
            if (inside)
            {
                // In the polygon's turn: the rectangle's corners go round it the way (s, t)
                // goes round the polygon when det > 0.
                static const int kOrder[2][4] = {{0, 3, 2, 1}, {0, 1, 2, 3}};
                for (int i : kOrder[det > 0.0f ? 1 : 0])
                    emit(corners[i]);
                append();
                continue;
            }
        }
        // Clipped from one buffer into the other, the polygon itself read until a plane cuts it.
        std::array<SCutPoint, 8> buffers[2];
        const SCutPoint* points = polygon.data();
        int kept = count;
        int spare = 0;
        SPlane planes[4];
        int planeCount = 0;
        if (!piece.allU)
        {
            planes[planeCount++] = SPlane{0, piece.u0, true};
            planes[planeCount++] = SPlane{0, piece.u1, false};
        }
        if (!piece.allV)
        {
            planes[planeCount++] = SPlane{1, piece.v0, true};
            planes[planeCount++] = SPlane{1, piece.v1, false};
        }
        for (int i = 0; i < planeCount && kept > 0; ++i)
        {
            const int clipped = ClipPolygon(points, kept, planes[i], buffers[spare].data());
            if (clipped < 0)
                continue;
            kept = clipped;
            points = buffers[spare].data();
            spare = 1 - spare;
        }
        // The convex polygon as a fan of quads from its first corner (the last one folded into a
        // triangle when the corners run out).
        for (int i = 1; i + 1 < kept; i += 2)
        {
            emit(points[0]);
            emit(points[i]);
            emit(points[i + 1]);
            emit(points[std::min(i + 2, kept - 1)]);
        }
        append();
    }
    return ECut::Pieces;
}

} // namespace Platform::D3D8Impl
