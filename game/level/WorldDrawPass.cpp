// The world between the two boundary layers (CLevelDrawing::DrawRooms), strictly in this order:
//
//    1  floor walls of the visible rooms, those with FloorAboveAll last
//    2  every unit: not in a room, not drawn, its screen position updated
//    3  every room's units-present list rebuilt: each active room takes the units standing in
//       it (a unit where two active rooms overlap is in both), and its doors forget the
//       units that were near them
//    4  a unit no room took goes to a room of the first portal holding it
//    5  the doors of active and always-visible rooms hear of the units present
//    6  each visible room: walls; unless AboveAll: achievements, objects and units in depth
//       order (LevelDrawRooms.cpp), achievements again
//    7  the layers "Edge" and "Lights"
//    8  the draw state reset
//    9  roof parts in their order
//   10  the stranger character while it shows
//   11  the AboveAll rooms' achievements and objects, then every room's units-present list
//       emptied
//   12  focus rings of the units drawn this frame, by depth key
//   13  the dashboard's unit icons: need values and star levels
//
// A room is visible in a frame when it is active or always visible and its bounds meet the
// visible rectangle. Every draw ends with its queue flushed, so "flush" in the steps above is
// what each step already did.
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawQueue.h"
#include "game/level/LevelDrawing.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/LevelConstants.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/level/StableSort.h"
#include "game/level/HotelUnit.h"
#include "game/level/SceneObjects.h"
#include "game/level/UnitTalkBalloon.h"
#include "game/level/BalloonDrawing.h"

using Engine::ref_ptr;
using Engine::Geometry::CRectF;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

namespace {

// The dashboard's tables: three units by three needs.
constexpr int32_t kIconUnits = 3;
constexpr int32_t kIconNeeds = 3;
// The dashboard's unit icons: the first two characters.
constexpr int32_t kDashboardUnits = 2;

// The unit's world point for the region tests, truncated toward zero.
void WorldPointOf(const CHotelLevel& level, const CHotelUnit& unit, int32_t& x, int32_t& y)
{
    const CVector2 world = level.Navigation().CellToWorld(unit.position.x, unit.position.y);
    x = int32_t(world.x);
    y = int32_t(world.y);
}

} // namespace

bool CLevelDrawing::IsRoomVisible(const CHotelRoom& room) const
{
    if (!room.active && !room.alwaysVisible)
        return false;
    const CRectF& b = room.GetBounds();
    const CRectF& v = m_level.Camera().GetVisibleRect();
    return b.left < v.right && v.left < b.right && b.top < v.bottom && v.top < b.bottom;
}

bool CLevelDrawing::IsSelectedUnitDragged() const
{
    const ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    return unit && (unit->held || unit->released);
}

void CLevelDrawing::AssignUnitsToRoom(CHotelRoom* room)
{
    if (!room)
        return;
    for (const auto& [id, unit] : m_level.Units().GetUnits()) {
        int32_t x = 0, y = 0;
        WorldPointOf(m_level, *unit, x, y);
        if (!room->Contains(float(x), float(y)))
            continue;
        room->AddUnit(unit.Get());
        SUnitFrame& frame = GetUnitFrame(id);
        frame.outside = !room->innerRoom;
        frame.inRoom = true;
        // The room the unit stands in: what its quests' room tests, its path planning and its
        // teleports read.
        unit->roomId = room->id;
        unit->RoomTitle().ShowRoomTitle(room->id);
    }
}

void CLevelDrawing::AssignUnitsToPortals()
{
    for (const auto& [id, unit] : m_level.Units().GetUnits()) {
        if (GetUnitFrame(id).inRoom)
            continue;
        int32_t x = 0, y = 0;
        WorldPointOf(m_level, *unit, x, y);
        for (const std::unique_ptr<CHotelPortal>& portal : m_level.Rooms().GetPortals()) {
            if (!portal->Contains(float(x), float(y)))
                continue;
            CHotelRoom* a = portal->GetRoomA();
            CHotelRoom* b = portal->GetRoomB();
            const bool aActive = a && a->active;
            const bool bActive = b && b->active;
            CHotelRoom* taken = nullptr;
            if (aActive && bActive)
                taken = a->GetDepthKey() > b->GetDepthKey() ? a : b;
            else if (aActive)
                taken = a;
            else if (bActive)
                taken = b;
            if (!taken)
                continue;
            taken->AddUnit(unit.Get());
            SUnitFrame& frame = GetUnitFrame(id);
            frame.outside = !taken->innerRoom;
            frame.inRoom = true;
            unit->roomId = taken->id;
            unit->RoomTitle().ShowRoomTitle(taken->id);
            break;
        }
    }
}

void CLevelDrawing::DrawRooms()
{
    Engine::Graphics::CGraphics* device = GetDevice();
    if (!device)
        return;
    const CRectF& view = m_level.Camera().GetVisibleRect();

    // Floors and walls first, the floors that lie above everything last.
    for (bool floorAboveAll : {false, true})
        for (const std::unique_ptr<CHotelRoom>& room : m_level.Rooms().GetRooms())
            if (room->floorAboveAll == floorAboveAll && IsRoomVisible(*room))
                room->DrawFloorWalls(view);
    // No unit is placed yet this frame.
    for (const auto& [id, unit] : m_level.Units().GetUnits()) {
        SUnitFrame& frame = GetUnitFrame(id);
        frame.inRoom = false;
        frame.drawn = false;
        unit->UpdateAnchorPoints();
    }
    // Each active room takes the units inside it, then the portals those between rooms.
    for (const std::unique_ptr<CHotelRoom>& room : m_level.Rooms().GetRooms()) {
        room->ClearUnits();
        if (room->active) {
            AssignUnitsToRoom(room.get());
            room->ResetUnitFlags();
        }
    }
    AssignUnitsToPortals();
    // Doors open and close for the units near them.
    for (const std::unique_ptr<CHotelRoom>& room : m_level.Rooms().GetRooms())
        if (room->active || room->alwaysVisible)
            room->UpdateDoorsForUnits();
    // The rooms below the roofs: walls, then objects and units in depth order between the achievements' layers.
    for (const std::unique_ptr<CHotelRoom>& room : m_level.Rooms().GetRooms()) {
        if (!IsRoomVisible(*room))
            continue;
        room->DrawWalls(view);
        if (room->aboveAll)
            continue;
        room->DrawAchievements(true);
        room->DrawObjectsSorted(view);
        room->DrawAchievements(false);
    }
    // The edges and the lights over the rooms.
    DrawLayer(m_level.Resources().FindSceneLayer(HotelLevel::kEdgeLayer), false);
    DrawLayer(m_level.Resources().FindSceneLayer(HotelLevel::kLightsLayer), false);
    ResetDrawState();
    // The roofs.
    {
        Engine::Graphics::CDrawQueue queue(device);
        queue.EnableSort(false);
        for (const ref_ptr<HotelObjects::CHotelRoofPart>& roof : m_level.RoofParts().GetParts())
            if (roof && roof->IsVisible() && roof->IsInView(view))
                roof->Draw(1.0f, queue);
        queue.FlushIfPending();
    }
    // The stranger.
    if (m_level.RoomTitles().IsStrangerVisible())
        DrawLayer(m_level.Resources().FindSceneLayer(HotelLevel::kStrangerLayer), false);
    // The rooms above everything, then every room lets go of its units.
    for (const std::unique_ptr<CHotelRoom>& room : m_level.Rooms().GetRooms()) {
        if (room->aboveAll && IsRoomVisible(*room)) {
            room->DrawAchievements(true);
            room->DrawObjectsSorted(view);
            room->DrawAchievements(false);
        }
        room->ClearUnits();
    }
    // The units drawn this frame, front to back, for the pointer's focus.
    m_unitFocusList.clear();
    for (const auto& [id, unit] : m_level.Units().GetUnits())
        if (GetUnitFrame(id).drawn)
            m_unitFocusList.push_back(unit);
    if (m_unitFocusList.size() > 1)
        HotelLevel::StableMergeSort(m_unitFocusList, [](const ref_ptr<CHotelUnit>& a, const ref_ptr<CHotelUnit>& b) {
            return a->sortDepth < b->sortDepth;
        });
    {
        Engine::Graphics::CDrawQueue queue(device);
        for (const ref_ptr<CHotelUnit>& unit : m_unitFocusList)
            unit->DrawFocus(queue);
        queue.FlushIfPending();
    }
    // A need's value shows once its start-low-need activation has been applied (0 before);
    //     the star levels follow the raw values. The dashboard shows the first two characters.
    bool active[kIconNeeds];
    for (int32_t k = 0; k < kIconNeeds; ++k)
        active[k] = m_level.Needs().IsStartLowNeedApplied(k);
    int32_t u = 0;
    for (const auto& [id, unit] : m_level.Units().GetUnits()) {
        if (u >= kIconUnits)
            break;
        for (int32_t k = 0; k < kIconNeeds; ++k) {
            unitIconValues[u][k] = active[k] ? unit->Needs().GetNeed(k) : 0.0f;
            unitIconStars[u][k] = unit->Needs().GetStarLevel(k);
        }
        ++u;
    }
    if (IHotelGameInterface* gameInterface = m_level.GetGameInterface()) {
        int32_t states[kDashboardUnits][kIconNeeds] = {};
        float values[kDashboardUnits][kIconNeeds] = {};
        for (int32_t row = 0; row < kDashboardUnits; ++row)
            for (int32_t k = 0; k < kIconNeeds; ++k) {
                states[row][k] = unitIconStars[row][k];
                values[row][k] = unitIconValues[row][k];
            }
        gameInterface->SetupUnitIcons(states, active, values);
    }
}

void CLevelDrawing::DrawUnitOverlays()
{
    Engine::Graphics::CGraphics* device = GetDevice();
    if (!device)
        return;
    ResetDrawState();
    Engine::Graphics::CDrawQueue queue(device);
    // A balloon's panel and its text or picture come from different textures: sorting by
    // texture could put the panel over what it holds.
    queue.EnableSort(false);
    // Each unit's help balloon, then its talk balloon above the cell where it is shown, from
    // the top and bottom of its screen rectangle. While a unit or the receptionist talks, or a
    // message is told with the speakers' portraits, the help balloons (a need, the dog's items)
    // wait: over two guests standing together, a guest at the desk or a message's lines they
    // piled up on the talk.
    HotelObjects::CHotelActorObject* actor = m_level.Talk().GetReceptionist();
    bool talking = (actor && actor->balloon.IsShown()) || m_level.GetScreenMode() == HotelLevel::kModeVideo;
    for (const ref_ptr<CHotelUnit>& unit : m_unitFocusList)
        talking = talking || unit->talkBalloon.IsShown();
    // Two guests talking side by side: each balloon stands over its speaker, and the two would
    // cover each other's text. Their boxes are moved apart, and each balloon is drawn moved as
    // its box was.
    struct SShownBalloon
    {
        HotelObjects::CUnitTalkBalloon* balloon;
        Engine::Geometry::CRect placed;
        Engine::Geometry::CRect box;
    };
    std::vector<SShownBalloon> shown;
    for (const ref_ptr<CHotelUnit>& unit : m_unitFocusList) {
        HotelObjects::CUnitTalkBalloon& balloon = unit->talkBalloon;
        balloon.apartX = balloon.apartY = 0;
        const Engine::Geometry::CVector2 cell = unit->GetDisplayCell();
        Engine::Geometry::CRect box;
        if (balloon.popIn > 0.0f && HotelObjects::TalkBalloonBox(m_level, balloon, cell.x, cell.y, box))
            shown.push_back({&balloon, box, box});
    }
    // The actor (the receptionist) talks with the guests too.
    if (actor) {
        actor->balloon.apartX = actor->balloon.apartY = 0;
        const Engine::Geometry::CVector2 cell = actor->GetTalkCell();
        Engine::Geometry::CRect box;
        if (actor->balloon.popIn > 0.0f && HotelObjects::TalkBalloonBox(m_level, actor->balloon, cell.x, cell.y, box))
            shown.push_back({&actor->balloon, box, box});
    }
    int32_t screenWidth = 0, screenHeight = 0;
    m_level.Resources().GetScreenSize(screenWidth, screenHeight);
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            HotelObjects::BalloonDrawing::KeepApart(screenWidth, shown[i].box, shown[j].box);
    for (const SShownBalloon& entry : shown) {
        entry.balloon->apartX = entry.box.left - entry.placed.left;
        entry.balloon->apartY = entry.box.top - entry.placed.top;
    }
    for (const ref_ptr<CHotelUnit>& unit : m_unitFocusList) {
        if (!talking)
            unit->Balloon().DrawHelpBalloon(queue);
        Engine::Geometry::CRect rect;
        unit->GetRect(rect, false);
        const Engine::Geometry::CVector2 cell = unit->GetDisplayCell();
        HotelObjects::DrawTalkBalloon(m_level, unit->talkBalloon, queue, cell.x, cell.y, float(rect.top),
                                      float(rect.bottom));
    }
    for (const ref_ptr<CHotelUnit>& unit : m_unitFocusList)
        unit->Balloon().DrawMessages(queue);
    for (const ref_ptr<CHotelUnit>& unit : m_unitFocusList)
        unit->DrawWorkProgress(queue);
    if (actor)
        actor->DrawTalk(queue);
    queue.FlushIfPending();
}

void CLevelDrawing::DrawDraggedUnit()
{
    if (!IsSelectedUnitDragged())
        return;
    Engine::Graphics::CGraphics* device = GetDevice();
    const ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    if (!device || !unit)
        return;
    Engine::Graphics::CDrawQueue queue(device);
    unit->Draw(1.0f, queue);
    queue.FlushIfPending();
}
