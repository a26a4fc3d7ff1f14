// The navigation grid build: the level's block and room-block masks and the path finder's
// grids made from the layers "Block", "RoomBlock" and "Rooms" once per load, the flood fill of
// enclosed areas, the room grid, and the per-step copy of the masks into the path finder.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelNavigation.h"
#include "game/level/HotelRoom.h"
#include "game/level/LevelLayers.h"
#include "game/level/PathFinder.h"
#include "game/level/PlaceProperties.h"

using namespace HotelLevel;
using Engine::Graphics::PlaceFile::CPlaceFileLayer;
using Engine::Graphics::PlaceFile::CPlaceFileObject;

namespace {

constexpr const char* kBlockLayer = "Block";
constexpr const char* kRoomBlockLayer = "RoomBlock";
constexpr const char* kPropFill = "Fill";
constexpr const char* kPropBoldLine = "BoldLine";
constexpr const char* kPropRoomBlock = "RoomBlock";

// Every object of the layer, groups entered, parents before their children.
void WalkObjects(const std::vector<PlaceSDK::CPlaceObject*>& objects, std::vector<CPlaceFileObject*>& out, int depth)
{
    for (PlaceSDK::CPlaceObject* object : objects) {
        if (CPlaceFileObject* companion = CPlaceFileObject::Of(object))
            out.push_back(companion);
        if (object->GetKind() == PlaceSDK::kPlaceGroup && depth < PlaceSDK::CPlaceGroupObject::kMaxNesting)
            if (const auto* group = Engine::DynamicCast<PlaceSDK::CPlaceGroupObject>(object))
                WalkObjects(group->GetChildren(), out, depth + 1);
    }
}

bool IsPoint(const CPlaceFileObject& object) { return object.GetKind() == PlaceSDK::kPlacePoint; }

struct SShapeOptions
{
    bool fill = false;
    int32_t lineWidth = 1;
};

SShapeOptions OptionsOf(CPlaceFileObject& object)
{
    SShapeOptions options;
    HotelObjects::ReadBool(object, kPropFill, options.fill);
    HotelObjects::ReadInt(object, kPropBoldLine, options.lineWidth);
    return options;
}

} // namespace

void CLevelNavigation::BuildNavigationGrid()
{
    // 1. The path finder's grids, all clear.
    m_pathFinder->Prepare();
    m_pathFinder->Create(m_gridWidth, m_gridHeight);

    // 2. The level's masks, clear.
    m_blockMask = NewNavigationMask();
    m_roomBlockMask = NewNavigationMask();

    // 3.-4. Outlines of "Block": into the block mask, and with "RoomBlock" into the room-block
    // mask as well.
    CPlaceFileLayer* block = m_level.Resources().FindSceneLayer(kBlockLayer);
    const std::vector<CPlaceFileObject*> blocks = LayerObjects(block);
    for (CPlaceFileObject* object : blocks)
        if (!IsPoint(*object)) {
            const SShapeOptions options = OptionsOf(*object);
            RasterizeShape(m_blockMask, CHotelPlaceObject(object), options.fill, options.lineWidth);
        }
    for (CPlaceFileObject* object : blocks)
        if (!IsPoint(*object) && HotelObjects::HasProperty(*object, kPropRoomBlock)) {
            const SShapeOptions options = OptionsOf(*object);
            RasterizeShape(m_roomBlockMask, CHotelPlaceObject(object), options.fill, options.lineWidth);
        }

    // 5. Outlines of "RoomBlock" into the room-block mask.
    for (CPlaceFileObject* object : LayerObjects(m_level.Resources().FindSceneLayer(kRoomBlockLayer)))
        if (!IsPoint(*object)) {
            const SShapeOptions options = OptionsOf(*object);
            RasterizeShape(m_roomBlockMask, CHotelPlaceObject(object), options.fill, options.lineWidth);
        }

    // 6. Point objects of "Block" flood the enclosed areas they stand in, from the centre of
    // their rectangle.
    for (CPlaceFileObject* object : blocks)
        if (IsPoint(*object)) {
            const PlaceSDK::CPlaceTransform& transform = object->GetObject()->Transform();
            const float width = transform.size.x * transform.scale.x;
            const float height = transform.size.y * transform.scale.y;
            FloodFillBlocks(transform.position.x - width * transform.pivot.x + 0.5f * width,
                            transform.position.y - height * transform.pivot.y + 0.5f * height);
        }

    // 7. Everything outside the outlines of "Rooms" (rooms and portals alike, groups entered)
    // is blocked.
    std::vector<uint8_t> inside = NewNavigationMask();
    if (CPlaceFileLayer* rooms = m_level.Resources().FindSceneLayer(kRoomsLayer)) {
        std::vector<CPlaceFileObject*> objects;
        WalkObjects(rooms->GetLayer()->GetObjects(), objects, 0);
        for (CPlaceFileObject* object : objects)
            if (!IsPoint(*object))
                RasterizeShape(inside, CHotelPlaceObject(object), true, 1);
    }
    const size_t cells = size_t(GetMaskStride()) * size_t(std::max(m_gridHeight, 0));
    for (size_t i = 0; i < cells && i < inside.size() && i < m_blockMask.size(); ++i)
        m_blockMask[i] = uint8_t(m_blockMask[i] | uint8_t(~inside[i]));
}

void CLevelNavigation::FloodFillBlocks(float x, float y)
{
    if (m_gridWidth <= 0 || m_gridHeight <= 0)
        return;
    const Engine::Geometry::CVector2 cell = WorldToCell(x, y);
    const float fx = std::floor(cell.x + 0.5f), fy = std::floor(cell.y + 0.5f);
    // A seed beyond any cell's reach has no free neighbours inside the grid.
    if (!(std::fabs(fx) < 1.0e6f) || !(std::fabs(fy) < 1.0e6f))
        return;
    const int32_t width = m_gridWidth, height = m_gridHeight;
    const size_t stride = size_t(GetMaskStride());
    auto inside = [&](int32_t cx, int32_t cy) { return cx >= 0 && cy >= 0 && cx < width && cy < height; };
    auto blocked = [&](int32_t cx, int32_t cy) {
        return (m_blockMask[size_t(cy) * stride + size_t(cx >> 3)] & (0x80 >> (cx & 7))) != 0;
    };
    std::vector<uint8_t> recorded(size_t(width) * size_t(height), 0);
    std::vector<std::pair<int32_t, int32_t>> queue;
    const int32_t sx = int32_t(fx), sy = int32_t(fy);
    queue.push_back({sx, sy});
    if (inside(sx, sy))
        recorded[size_t(sy) * size_t(width) + size_t(sx)] = 1;
    static constexpr int32_t kStepX[4] = {-1, 1, 0, 0};
    static constexpr int32_t kStepY[4] = {0, 0, 1, -1};
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto [cx, cy] = queue[head];
        for (int i = 0; i < 4; ++i) {
            const int32_t nx = cx + kStepX[i], ny = cy + kStepY[i];
            if (!inside(nx, ny) || blocked(nx, ny))
                continue;
            m_blockMask[size_t(ny) * stride + size_t(nx >> 3)] |= uint8_t(0x80 >> (nx & 7));
            uint8_t& seen = recorded[size_t(ny) * size_t(width) + size_t(nx)];
            if (!seen) {
                seen = 1;
                queue.push_back({nx, ny});
            }
        }
    }
}

void CLevelNavigation::RasterizeRoomCells(const CHotelPlaceObject& shape, CHotelRoom* room)
{
    // The same cells as a filled shape of line width 1, written into the room grid.
    std::vector<uint8_t> cells = NewNavigationMask();
    RasterizeShape(cells, shape, true, 1);
    // A room covers a small part of the grid: the mask is walked a byte (eight cells) at a time
    // and only the cells of the bytes that hold any are visited.
    const size_t stride = size_t(GetMaskStride());
    for (int32_t y = 0; y < m_gridHeight; ++y)
        for (size_t column = 0; column < stride; ++column) {
            const size_t byte = size_t(y) * stride + column;
            if (byte >= cells.size() || cells[byte] == 0)
                continue;
            for (int32_t x = int32_t(column * 8); x < int32_t(column * 8 + 8) && x < m_gridWidth; ++x)
                if (IsCellSet(cells, x, y))
                    m_pathFinder->SetRoomAt(x, y, room);
        }
}

void CLevelNavigation::CopyNavigationMasks()
{
    SNavigationMask& block = m_pathFinder->GetBlockMask();
    SNavigationMask& roomBlock = m_pathFinder->GetRoomBlockMask();
    const size_t cells = size_t(GetMaskStride()) * size_t(std::max(m_gridHeight, 0));
    // A level without a grid (not loaded, or a failed load) has empty masks whose data may be
    // null: nothing to copy.
    if (cells == 0)
        return;
    if (block.bits.size() >= cells && m_blockMask.size() >= cells)
        std::memcpy(block.bits.data(), m_blockMask.data(), cells);
    if (roomBlock.bits.size() >= cells && m_roomBlockMask.size() >= cells)
        std::memcpy(roomBlock.bits.data(), m_roomBlockMask.data(), cells);
}
