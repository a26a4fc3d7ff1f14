#pragma once
// CLevelNavigation: where the level's units may walk, owned by the level. It holds the grid of
// cells laid over the world (its origin and size, and the conversion between world points and
// cells), the level's two bit masks over it (the cells blocked to walking and the cells blocked
// between rooms) with their rasterising from outlines, the wall masks, and the path finder with
// the requests the units' movers file with it: both ends snapped to free cells of the unit's
// room, and a walk into another room aimed at the first portal it crosses. The masks are made
// once per load from the scene layers and copied into the path finder once per step; the
// scene objects switch their blocked cells in the level's block mask.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/placefile/PlaceFile.h"

class CHotelLevel;
class CHotelPlaceObject;
class CHotelPortal;
class CHotelRoom;
class CAStarPathFinder;
class CUnitMover;

namespace HotelObjects {
class CHotelUnit;
}

class CLevelNavigation
{
public:
    using CPlaceFileLayer = Engine::Graphics::PlaceFile::CPlaceFileLayer;

    // The path finder reports its refusals to the level and asks it for the rooms of cells.
    explicit CLevelNavigation(CHotelLevel& level);
    ~CLevelNavigation();
    CLevelNavigation(const CLevelNavigation&) = delete;
    CLevelNavigation& operator=(const CLevelNavigation&) = delete;

    // ---- The grid ----
    // The grid over the whole world: its origin half a tile row above the world's top-left, and
    // as many cells as reach the world's far corners.
    void LayOutGrid();
    const Engine::Geometry::CVector2& GetGridOrigin() const { return m_gridOrigin; }
    int32_t GetGridWidth() const { return m_gridWidth; }
    int32_t GetGridHeight() const { return m_gridHeight; }
    // Cells of 32 x 16 world pixels from the grid origin (ox, oy): cell x = (x + 2y - ox) / 32,
    // cell y = (y - x/2 - oy) / 16, and back.
    Engine::Geometry::CVector2 WorldToCell(float x, float y) const;
    Engine::Geometry::CVector2 CellToWorld(float cx, float cy) const;

    // ---- Navigation masks ----
    // A clear bit mask of the grid's size: one bit per cell (set = blocked), rows of
    // (width + 7) / 8 bytes, most significant bit first, then 32 spare bytes.
    std::vector<uint8_t> NewNavigationMask() const;
    int32_t GetMaskStride() const { return (m_gridWidth + 7) / 8; }
    // Whether the cell's bit is set (false outside the grid).
    bool IsCellSet(const std::vector<uint8_t>& mask, int32_t x, int32_t y) const;
    // Sets the cells of a shape in a mask: its outline sampled every 10 pixels (and, with
    // line width 2, the four neighbours of each sample), its vertices, and with fill every
    // cell of the vertices' box whose centre the shape holds. Cells outside the grid are
    // left alone; a shape without an outline sets nothing.
    void RasterizeShape(std::vector<uint8_t>& mask, const CHotelPlaceObject& shape, bool fill,
                        int32_t lineWidth) const;
    // ANDs (restrict) or ORs a mask of the grid's size into the block mask, byte by byte; an
    // empty mask changes nothing.
    void ApplyBlockMask(const std::vector<uint8_t>& mask, bool restrict);
    std::vector<uint8_t>& GetBlockMask() { return m_blockMask; }
    const std::vector<uint8_t>& GetBlockMask() const { return m_blockMask; }
    std::vector<uint8_t>& GetRoomBlockMask() { return m_roomBlockMask; }

    // ---- Building at load (NavigationGrid.cpp) ----
    // The masks and the path finder's grids from the layers "Block", "RoomBlock" and "Rooms".
    void BuildNavigationGrid();
    // Blocks the 4-connected free area of the block mask around a world point.
    void FloodFillBlocks(float x, float y);
    // The room's cells (outline and interior) in the path finder's room grid.
    void RasterizeRoomCells(const CHotelPlaceObject& shape, CHotelRoom* room);
    // The wall masks of the layer, each checked to turn the one way the level expects (its first
    // turn positive) and to be convex, then ordered by depth key. A mask that fails stops the load with
    // "Wall mask '%s' orientation is invalid" or "Wall mask '%s' is not convex".
    void LoadWallMasks(CPlaceFileLayer* layer);
    const std::vector<std::unique_ptr<CHotelPlaceObject>>& GetWallMasks() const { return m_wallMasks; }
    // The path finder's search memory freed, the wall masks and floor-snap areas dropped (the
    // level's unload, before its scene file goes).
    void Unload();

    // ---- The path finder and its requests ----
    CAStarPathFinder* GetPathFinder() const { return m_pathFinder.get(); }
    // The two masks copied into the path finder's (once per step, before the objects update).
    void CopyNavigationMasks();
    // The path finder's slice of the step: the selected unit's request first, or the dog's once
    // its hint is due and it has a target.
    void UpdatePathFinder();
    // Whether an active room (or a portal's active room) holds the target cell's world point.
    bool IsTargetInActiveRoom(const Engine::Geometry::CVector2& startCell,
                              const Engine::Geometry::CVector2& targetCell) const;
    // ---- Rooms of points and paths across rooms (RoomPaths.cpp) ----
    // The active rooms of two cells (the start probed at up to nine offsets, the end only at
    // its cell, portals as a fallback); true when both were found and are the same room.
    bool FindRoomsOfPoints(const Engine::Geometry::CVector2& startCell, const Engine::Geometry::CVector2& endCell,
                           CHotelRoom*& startRoom, CHotelRoom*& endRoom) const;
    // A unit's path across rooms: both ends snapped to free cells of the unit's room; when
    // they lie in different rooms the request targets the first portal's crossing point and
    // the real end goes to finalEnd. 1 queued, 0 refused or a room missing, -1 no room path.
    int32_t IsPathInOneRoom(Engine::Geometry::CVector2& startCell, Engine::Geometry::CVector2& endCell,
                            CUnitMover* requester, bool checkRooms, std::vector<CHotelPortal*>& portals,
                            Engine::Geometry::CVector2& finalEnd, HotelObjects::CHotelUnit* unit);

private:
    CHotelLevel& m_level;
    Engine::Geometry::CVector2 m_gridOrigin;
    int32_t m_gridWidth = 0;
    int32_t m_gridHeight = 0;
    std::vector<uint8_t> m_blockMask;
    std::vector<uint8_t> m_roomBlockMask;
    std::vector<std::unique_ptr<CHotelPlaceObject>> m_wallMasks;
    // Loaded by no layer of the scene file: kept empty, and dropped with the wall masks.
    std::vector<std::unique_ptr<CHotelPlaceObject>> m_floorSnapAreas;
    std::unique_ptr<CAStarPathFinder> m_pathFinder;
};
