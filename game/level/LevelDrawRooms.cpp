// A room's drawing: its floor walls and walls (in the order fixed at load), its achievement
// objects, and its objects, units and walk-target marker in the depth order of
// RoomDrawOrder.h, found from the candidates in view (again only when they changed).
//
// The room's objects are queued with the draw queue's texture sort off: the queue would
// otherwise regroup them by texture at its flush, and a unit (its own sprite file) would land
// in front of or behind a whole room of objects whatever the depth order said.
//
// Inside a frame the lists go into the level's shared world queue (LevelDrawing.h,
// GetWorldQueue) and are not flushed one by one: the device state they are drawn with (the
// view transform, a colour multiplier of 1) stays the same up to the next flush, and every
// command carries its own blend state, so drawing them in one flush gives the same pixels
// (and where two lists meet on one texture, one draw call instead of two). Whatever draws at
// once (meshes, emitters) flushes the queue first.
#include <cmath>
#include <optional>

#include "engine/core/geometry/Noise.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/place/PlaceObject.h"
#include "engine/render2d/DrawQueue.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/RoomDrawOrder.h"
#include "game/level/StableSort.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/HotelUnitDestPoint.h"
#include "game/level/UnitCommands.h"
#include "game/level/WorldConstants.h"

using Engine::ref_ptr;
using Engine::Geometry::CRectF;
using Engine::Geometry::CVector2;
using HotelLevel::SDrawItem;
using HotelObjects::CGamePlaceObject;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

namespace {

// The fire behind the firewood, drawn just before it while the fireplace burns.
constexpr int32_t kFireObjectId = 2278;
// Achievement kinds that sway.
bool Sways(int32_t kind) { return kind == 6 || kind == 7 || kind == 8; }
// Added to a resting (or rising) unit's depth, as its anchor points do.
constexpr float kRestDepth = 50.0f;

// The queue a room's list draws into: the frame's shared world queue while there is one (its
// commands then wait, in order, for whatever flushes next), else a queue of its own with the
// texture sort off, made in place. A list that must reach the device before the caller goes
// on asks for the flush itself (Finish).
class CRoomQueue
{
public:
    CRoomQueue(CHotelLevel& level, Engine::Graphics::CGraphics& device) : m_shared(level.Drawing().GetWorldQueue())
    {
        if (!m_shared) {
            m_own.emplace(&device);
            m_own->EnableSort(false);
        }
    }
    Engine::Graphics::CDrawQueue& Get() { return m_shared ? *m_shared : *m_own; }
    // Draws what is queued unless it may wait for the shared queue's next flush.
    void Finish(bool mayWait)
    {
        if (!m_shared || !mayWait)
            Get().FlushIfPending();
    }

private:
    Engine::Graphics::CDrawQueue* m_shared;
    std::optional<Engine::Graphics::CDrawQueue> m_own;
};

// Draws a list's objects in view, in list order, into one batch.
void DrawList(CHotelLevel* level, const CHotelRoom::ObjectList& list, const CRectF& view)
{
    Engine::Graphics::CGraphics* device = level ? level->Drawing().GetDevice() : nullptr;
    if (!device)
        return;
    CRoomQueue room(*level, *device);
    Engine::Graphics::CDrawQueue& queue = room.Get();
    for (const ref_ptr<IGameObject>& object : list)
        if (object && object->IsInView(view))
            object->Draw(1.0f, queue);
    room.Finish(true);
}

// What the depth order reads of one candidate.
SDrawItem MakeItem(CHotelLevel& level, IGameObject& object, bool isUnit)
{
    object.UpdateAnchorPoints();
    SDrawItem item;
    item.object = &object;
    object.GetRect(item.rect, false);
    const bool useOn = object.IsOn() && !object.onOutlinePoints.empty();
    const std::vector<CVector2>& outline = useOn ? object.onOutlinePoints : object.outlinePoints;
    item.outline = outline.data();
    item.outlineCount = int32_t(outline.size());
    item.depthKey = object.sortDepth;
    item.unit = (object.flagWord & HotelObjects::kFlagUnit) != 0;
    item.mixWithObjects = object.mixParticlesWithObjects != 0;
    if (isUnit) {
        const auto& unit = static_cast<CHotelUnit&>(object);
        item.depthPoint = level.Navigation().CellToWorld(unit.position.x, unit.position.y);
        if (unit.state == HotelObjects::kUnitResting || unit.state == HotelObjects::kUnitGettingUp)
            item.depthPoint.y += kRestDepth;
    } else {
        item.depthPoint = object.screenPosition;
    }
    item.effect = object.emitterObject != 0;
    if (auto* placed = Engine::DynamicCast<CGamePlaceObject>(&object)) {
        item.effect = item.effect || placed->ownEmitter != 0;
        const auto* main = placed->GetMainLink().GetObject();
        item.kind8 = main && main->GetKind() == PlaceSDK::kPlaceMesh;
    }
    return item;
}

// The scratch list of candidates, shared by every room (main thread only).
std::vector<SDrawItem>& Candidates()
{
    static std::vector<SDrawItem> candidates;
    return candidates;
}

} // namespace

void CHotelRoom::DrawFloorWalls(const CRectF& view) { DrawList(m_level, m_floorWalls, view); }

void CHotelRoom::DrawWalls(const CRectF& view) { DrawList(m_level, m_walls, view); }

void CHotelRoom::DrawAchievements(bool firstPass)
{
    Engine::Graphics::CGraphics* device = m_level ? m_level->Drawing().GetDevice() : nullptr;
    if (!device || m_achievements.empty())
        return;
    CRoomQueue room(*m_level, *device);
    Engine::Graphics::CDrawQueue& queue = room.Get();
    const float t = float(m_level->GetCurrentTime());
    for (size_t i = 0; i < m_achievements.size(); ++i) {
        IGameObject& object = *m_achievements[i];
        const int32_t kind = object.achievementType;
        if (Sways(kind)) {
            if (auto* placed = Engine::DynamicCast<CGamePlaceObject>(&object)) {
                if (auto* main = placed->GetMainLink().GetObject()) {
                    const float speed = 0.04f * (4.0f + float(i % 20) / 20.0f);
                    main->GetObject()->Transform().angle =
                        0.4f * std::sin(Engine::Geometry::Noise1(speed * t + 37.0f * float(i)));
                }
            }
        }
        if (kind == HotelObjects::kAchievementFirewood) {
            if (!firstPass)
                continue;
            if (m_level->Fireplace().IsBurning())
                if (ref_ptr<IGameObject> fire = m_level->Objects().GetObjectById(kFireObjectId))
                    fire->Draw(1.0f, queue);
        }
        object.Draw(1.0f, queue);
    }
    // The rooms drawn above all come after the world's sorting queues (the focus rings):
    // theirs is drawn at once.
    room.Finish(!aboveAll);
}

void CHotelRoom::PrepareDrawOrder()
{
    for (const ref_ptr<IGameObject>& object : m_objects)
        object->UpdateAnchorPoints();
    for (const ref_ptr<IGameObject>& wall : m_walls)
        wall->UpdateAnchorPoints();
    auto byDepth = [](const ref_ptr<IGameObject>& a, const ref_ptr<IGameObject>& b) {
        return a->sortDepth < b->sortDepth;
    };
    if (!dontSortWalls)
        HotelLevel::StableMergeSort(m_walls, byDepth);
    HotelLevel::StableMergeSort(m_objects, byDepth);
}

void CHotelRoom::GatherDrawCandidates(const CRectF& view, std::vector<SDrawItem>& candidates)
{
    candidates.clear();
    if (!m_level)
        return;
    CHotelLevel& level = *m_level;
    for (const ref_ptr<IGameObject>& object : m_objects)
        if (object && object->IsVisible() && object->IsInView(view))
            candidates.push_back(MakeItem(level, *object, false));
    const bool dragging = level.Drawing().IsSelectedUnitDragged();
    for (const ref_ptr<IGameObject>& object : m_units) {
        if (!object || !object->IsInView(view))
            continue;
        // The level draws the unit the player is dragging on top of everything.
        if (object->selected && dragging)
            continue;
        candidates.push_back(MakeItem(level, *object, true));
    }
    if (active) {
        const ref_ptr<HotelObjects::CHotelUnitDestPoint>& marker = level.Units().GetDestinationPoint();
        HotelCommands::CMoveCommand* move = marker ? marker->GetTargetCommand() : nullptr;
        if (move) {
            bool here = false;
            bool targetDragged = false;
            if (move->target) {
                here = move->target->room == this;
                const auto* unit = Engine::DynamicCast<CHotelUnit>(move->target.Get());
                targetDragged = unit && (unit->held || unit->released);
            } else {
                const CVector2 world = level.Navigation().CellToWorld(move->destination.x, move->destination.y);
                CHotelRoom* room = nullptr;
                level.Rooms().FindRoomAt(-1, room, true, int32_t(world.x), int32_t(world.y));
                here = room == this;
            }
            if (here && !targetDragged)
                candidates.push_back(MakeItem(level, *marker, false));
        }
    }
}

const std::vector<int32_t>& CHotelRoom::OrderDrawCandidates(const std::vector<SDrawItem>& candidates)
{
    static const std::vector<int32_t> none;
    return m_level ? m_drawOrder.Order(candidates, m_level->Drawing().GetRoomDrawOrder()) : none;
}

void CHotelRoom::DrawObjectsSorted(const CRectF& view)
{
    CHotelLevel* level = m_level;
    Engine::Graphics::CGraphics* device = level ? level->Drawing().GetDevice() : nullptr;
    if (!device)
        return;
    // 1. The candidates: objects, units, the walk-target marker.
    std::vector<SDrawItem>& candidates = Candidates();
    GatherDrawCandidates(view, candidates);
    // 2. Nothing to draw.
    if (candidates.empty())
        return;

    // 3.-5. Dependencies and the relaxed order.
    const std::vector<int32_t>& order = OrderDrawCandidates(candidates);

    // 6. Source alpha over inverse source alpha.
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    CRoomQueue room(*level, *device);
    Engine::Graphics::CDrawQueue& queue = room.Get();

    // 7. Everything but the effects that are drawn after the objects.
    for (int32_t index : order) {
        const SDrawItem& item = candidates[size_t(index)];
        if (item.effect && !item.mixWithObjects)
            continue;
        if (item.effect || item.kind8)
            queue.FlushIfPending();
        item.object->Draw(1.0f, queue);
        if (item.unit)
            if (const auto* unit = Engine::DynamicCast<CHotelUnit>(item.object))
                level->Drawing().GetUnitFrame(unit->id).drawn = true;
    }
    // 8. Then those effects, in the same order, over what is queued so far.
    bool flushed = false;
    for (int32_t index : order) {
        const SDrawItem& item = candidates[size_t(index)];
        if (!item.effect || item.mixWithObjects)
            continue;
        if (!flushed)
            queue.FlushIfPending();
        flushed = true;
        item.object->Draw(1.0f, queue);
    }
    room.Finish(!aboveAll);
}
