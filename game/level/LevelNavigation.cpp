// The level's navigation: the grid and its conversions, the bit masks with their layout, the
// rasterising of outlines into them and the switching of a scene object's blocked cells, the
// wall masks, and the path finder's slice of the step.
#include "game/level/LevelNavigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelPlaceObject.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelUnit.h"
#include "game/level/LevelLayers.h"
#include "game/level/PathFinder.h"
#include "game/level/StableSort.h"

using namespace HotelLevel;
using Engine::Geometry::CVector2;
using Engine::Graphics::PlaceFile::CPlaceFileObject;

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

// The first non-zero turn c = (x1 - x0)(y2 - y0) - (y1 - y0)(x2 - x0) over consecutive
// vertices (no wrap-round), and whether every later non-zero turn has its sign.
struct STurns
{
    float first = 0.0f;
    bool convex = true;
};

STurns TurnsOf(const Engine::Geometry::CPolygon::PointList& points)
{
    STurns turns;
    for (size_t i = 0; i + 2 < points.size(); ++i) {
        const auto& p0 = points[i];
        const auto& p1 = points[i + 1];
        const auto& p2 = points[i + 2];
        const float c = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
        if (c == 0.0f)
            continue;
        if (turns.first == 0.0f)
            turns.first = c;
        else if ((c > 0.0f) != (turns.first > 0.0f))
            turns.convex = false;
    }
    return turns;
}

} // namespace

CLevelNavigation::CLevelNavigation(CHotelLevel& level)
    : m_level(level), m_pathFinder(std::make_unique<CAStarPathFinder>(&level))
{
}

CLevelNavigation::~CLevelNavigation() = default;

// ---- The grid ----

void CLevelNavigation::LayOutGrid()
{
    const int32_t halfTile = kTileWidth / 2;
    const float tiles = std::ceil(float((kWorldWidth + halfTile) / kTileWidth));
    const float a = tiles * float(kTileWidth) * 0.5f - float(halfTile);
    const float b = -(tiles * float(kTileWidth)) * 0.25f;
    m_gridOrigin = {2.0f * b + a, b - a * 0.5f};
    m_gridWidth = int32_t(std::ceil((2.0f * float(kWorldHeight) + float(kWorldWidth) - m_gridOrigin.x) * 0.03125f));
    m_gridHeight = int32_t(std::ceil((float(kWorldHeight) - m_gridOrigin.y) * 0.0625f));
}

CVector2 CLevelNavigation::WorldToCell(float x, float y) const
{
    return {(x + 2.0f * y - m_gridOrigin.x) / float(kTileWidth), (y - 0.5f * x - m_gridOrigin.y) / float(kTileHeight)};
}

CVector2 CLevelNavigation::CellToWorld(float cx, float cy) const
{
    return {16.0f * cx - 16.0f * cy + 0.5f * m_gridOrigin.x - m_gridOrigin.y,
            8.0f * cx + 8.0f * cy + 0.25f * m_gridOrigin.x + 0.5f * m_gridOrigin.y};
}

// ---- Navigation masks ----

std::vector<uint8_t> CLevelNavigation::NewNavigationMask() const
{
    return std::vector<uint8_t>(size_t(GetMaskStride()) * size_t(std::max(m_gridHeight, 0)) + kMaskSpareBytes, 0);
}

bool CLevelNavigation::IsCellSet(const std::vector<uint8_t>& mask, int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_gridWidth || y >= m_gridHeight)
        return false;
    const size_t byte = size_t(y) * size_t(GetMaskStride()) + size_t(x / 8);
    return byte < mask.size() && (mask[byte] & (0x80 >> (x % 8))) != 0;
}

void CLevelNavigation::RasterizeShape(std::vector<uint8_t>& mask, const CHotelPlaceObject& shape, bool fill,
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

void CLevelNavigation::ApplyBlockMask(const std::vector<uint8_t>& mask, bool restrict)
{
    const size_t bytes = std::min(mask.size(), m_blockMask.size());
    for (size_t i = 0; i < bytes; ++i)
        m_blockMask[i] = restrict ? uint8_t(m_blockMask[i] & mask[i]) : uint8_t(m_blockMask[i] | mask[i]);
}

// ---- Wall masks ----

void CLevelNavigation::LoadWallMasks(CPlaceFileLayer* layer)
{
    for (CPlaceFileObject* placeObject : LayerObjects(layer)) {
        auto mask = std::make_unique<CHotelPlaceObject>(placeObject);
        mask->UpdateDepthKey();
        const STurns turns = TurnsOf(mask->GetOutline().Points());
        if (!(turns.first > 0.0f))
            throw Engine::CException(kWallMaskOrientation, placeObject->GetName().c_str());
        if (!turns.convex)
            throw Engine::CException(kWallMaskNotConvex, placeObject->GetName().c_str());
        m_wallMasks.push_back(std::move(mask));
    }
    StableMergeSort(m_wallMasks,
                    [](const std::unique_ptr<CHotelPlaceObject>& a, const std::unique_ptr<CHotelPlaceObject>& b) {
                        return CLevelObjects::CompareSortKeys(*a, *b);
                    });
}

void CLevelNavigation::Unload()
{
    m_pathFinder->FreeSearchMemory();
    m_wallMasks.clear();
    m_floorSnapAreas.clear();
}

// ---- The path finder's slice and the rooms of targets ----

void CLevelNavigation::UpdatePathFinder()
{
    // The selected unit's request goes first; once the dog's hint is due and the dog has a
    // target object (its "no target" byte clear), the dog's.
    Engine::ref_ptr<HotelObjects::CHotelUnit> favoured = m_level.Units().GetSelectedUnit();
    const IHotelQuestManager* quests = m_level.GetQuestManager();
    if (quests && quests->GetStageHintTime() < quests->GetDogHintClock())
        if (Engine::ref_ptr<HotelObjects::CHotelUnit> dog = m_level.Units().GetDog(); dog && !dog->Hint().hintGlided)
            favoured = dog;
    m_pathFinder->Update(favoured);
}

bool CLevelNavigation::IsTargetInActiveRoom(const CVector2& /*startCell*/, const CVector2& targetCell) const
{
    const CVector2 world = CellToWorld(targetCell.x, targetCell.y);
    CHotelRoom* room = nullptr;
    return m_level.Rooms().FindRoomAt(-1, room, true, int32_t(std::floor(world.x + 0.5f)),
                                      int32_t(std::floor(world.y + 0.5f)));
}
