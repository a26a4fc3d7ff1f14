// The level's navigation bit masks: their layout, the rasterising of outlines into them and
// the switching of a scene object's blocked cells.
#include <algorithm>
#include <cmath>

#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelPlaceObject.h"

using namespace HotelLevel;

namespace {

// An outline is sampled at most this often: enough for a path many times around the world,
// and a bound on the work a damaged file can ask for.
constexpr int64_t kMaxOutlineSamples = 200000;

// A cell coordinate truncated toward zero, or false when it is not a finite number that a
// cell index can hold.
bool Truncate(float value, int64_t& cell)
{
    if (!std::isfinite(value) || std::fabs(value) > 1.0e9f)
        return false;
    cell = int64_t(value);
    return true;
}

} // namespace

std::vector<uint8_t> CHotelLevel::NewNavigationMask() const
{
    return std::vector<uint8_t>(size_t(GetMaskStride()) * size_t(std::max(m_gridHeight, 0)) + kMaskSpareBytes, 0);
}

bool CHotelLevel::IsCellSet(const std::vector<uint8_t>& mask, int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_gridWidth || y >= m_gridHeight)
        return false;
    const size_t byte = size_t(y) * size_t(GetMaskStride()) + size_t(x / 8);
    return byte < mask.size() && (mask[byte] & (0x80 >> (x % 8))) != 0;
}

void CHotelLevel::RasterizeShape(std::vector<uint8_t>& mask, const CHotelPlaceObject& shape, bool fill,
                                 int32_t lineWidth) const
{
    if (!shape.GetObject() || !shape.IsSpline())
        return;
    if (fill)
        lineWidth = 1;
    const size_t stride = size_t(GetMaskStride());
    auto setCell = [&](int64_t x, int64_t y) {
        if (x < 0 || y < 0 || x >= m_gridWidth || y >= m_gridHeight)
            return;
        const size_t byte = size_t(y) * stride + size_t(x / 8);
        if (byte < mask.size())
            mask[byte] = uint8_t(mask[byte] | (0x80 >> (x % 8)));
    };
    auto setFloatCell = [&](float cx, float cy) {
        int64_t x = 0, y = 0;
        if (Truncate(cx, x) && Truncate(cy, y))
            setCell(x, y);
    };

    // The outline, sampled along the path every 10 pixels.
    Engine::Geometry::CBezierPath path =
        static_cast<PlaceSDK::CPlaceSplineObject*>(shape.GetObject()->GetObject())->GetPath();
    path.BuildLengthTable();
    const float length = std::isfinite(path.GetLength()) ? std::trunc(path.GetLength()) : 0.0f;
    const int64_t samples =
        length > 0.00001f ? std::min<int64_t>(int64_t(length / kOutlineSampleStep) + 1, kMaxOutlineSamples) : 1;
    const float step = length > 0.00001f ? kOutlineSampleStep / length : 1.0f;
    if (!path.Nodes().empty()) {
        for (int64_t i = 0; i < samples; ++i) {
            const float t = float(i) * step;
            if (t > 1.0f)
                break;
            // The path takes lengths normalised to 0..1 (a closed path wraps round).
            const Engine::Geometry::CVector3 point = path.PointAtLength(t);
            const Engine::Geometry::CVector2 cell = WorldToCell(point.x, point.y);
            setFloatCell(cell.x, cell.y);
            if (lineWidth == 2) {
                setFloatCell(cell.x, cell.y + 1.0f);
                setFloatCell(cell.x, cell.y - 1.0f);
                setFloatCell(cell.x + 1.0f, cell.y);
                setFloatCell(cell.x - 1.0f, cell.y);
            }
        }
    }

    // The vertices, and the box of their cells.
    float minX = 100000.0f, minY = 100000.0f, maxX = -100000.0f, maxY = -100000.0f;
    for (const Engine::Geometry::CVector3& vertex : shape.GetOutline().Points()) {
        const Engine::Geometry::CVector2 cell = WorldToCell(vertex.x, vertex.y);
        setFloatCell(cell.x, cell.y);
        minX = std::min(minX, cell.x);
        minY = std::min(minY, cell.y);
        maxX = std::max(maxX, cell.x);
        maxY = std::max(maxY, cell.y);
    }
    if (!fill)
        return;

    // Every cell of the box (as far as it lies in the grid) whose centre the shape holds.
    int64_t firstX = 0, firstY = 0;
    if (!Truncate(std::max(minX, -1.0f), firstX) || !Truncate(std::max(minY, -1.0f), firstY))
        return;
    const float lastX = std::min(maxX, float(m_gridWidth));
    const float lastY = std::min(maxY, float(m_gridHeight));
    for (int64_t y = firstY; float(y) <= lastY; ++y)
        for (int64_t x = firstX; float(x) <= lastX; ++x) {
            const Engine::Geometry::CVector2 centre = CellToWorld(float(x) + 0.5f, float(y) + 0.5f);
            int64_t px = 0, py = 0;
            if (Truncate(centre.x, px) && Truncate(centre.y, py) && shape.Contains(float(px), float(py)))
                setCell(x, y);
        }
}

void CHotelLevel::ApplyBlockMask(const std::vector<uint8_t>& mask, bool restrict)
{
    const size_t bytes = std::min(mask.size(), m_blockMask.size());
    for (size_t i = 0; i < bytes; ++i)
        m_blockMask[i] = restrict ? uint8_t(m_blockMask[i] & mask[i]) : uint8_t(m_blockMask[i] | mask[i]);
}
