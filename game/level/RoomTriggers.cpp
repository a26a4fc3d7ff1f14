// What rooms do when the story fires their trigger keys, their saved state, the reveal the
// level commits once a revealed room's pictures are loaded, and the hint sparkle over the
// objects of a room.
#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/GamePlaceObject.h"

namespace {

constexpr const char* kActiveObjectHintEmitter = "active-object-hint";

} // namespace

void CHotelRoom::OnTriggerKey(int32_t key)
{
    if (key == trigger)
        OnTrigger();
    if (key == trigger2) {
        active = true;
        activeFromInside = false;
    }
}

void CHotelRoom::OnTrigger()
{
    inaccessable = false;
    if (!activeFromInside && trigger2 != -1) {
        alwaysVisible = true;
        active = false;
    } else if (alwaysVisible || active || !hasSprite) {
        active = true;
    } else {
        // A hidden room with a sprite is revealed once its sprite file is loaded: the trigger
        // pass that changed the room flags the file as needed (SyncRoomSprites keeps a pending
        // room's pictures), the game screen runs a loading pass after its step, and at its end
        // the level commits the reveal (CommitRoomStates).
        revealPending = true;
        CLog::Get().WriteLine("CHotelRoom::OnTrigger() : Room %d waits for its reveal", id);
        if (m_level)
            m_level->RequestLoadingPass();
    }
}

void CHotelRoom::Serialize(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteBool(active || revealPending);
        archive.WriteBool(activeFromInside);
        archive.WriteBool(alwaysVisible);
        archive.WriteBool(inaccessable);
    } else {
        archive.ReadBool(active);
        archive.ReadBool(activeFromInside);
        archive.ReadBool(alwaysVisible);
        archive.ReadBool(inaccessable);
        revealPending = false;
    }
}

void CHotelRoom::ShowActiveObjectHints(const Engine::Geometry::CRectF& view)
{
    if (!m_level)
        return;
    // A hint may start an effect only; the list is walked as it stands.
    for (const Engine::ref_ptr<HotelObjects::IGameObject>& entry : m_objects) {
        auto* object = entry.IsAlive() ? Engine::DynamicCast<HotelObjects::CGamePlaceObject>(entry.Get()) : nullptr;
        if (!object || object->IsSpecialItem() || !object->timerFired ||
            !object->IsHoverable() || !object->IsVisible() || !object->IsInView(view))
            continue;
        Engine::Geometry::CPoint point;
        object->StartUseEmitter(point, false, true);
        m_level->Emitters().AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(false),
                                           Engine::Geometry::CVector2{float(point.x), float(point.y)},
                                           kActiveObjectHintEmitter, false);
    }
}

void CHotelLevel::ShowActiveObjectHints()
{
    for (const std::unique_ptr<CHotelRoom>& room : m_levelRooms.GetRooms()) {
        const Engine::Geometry::CRectF& b = room->GetBounds();
        const Engine::Geometry::CRectF& v = m_camera->GetVisibleRect();
        if (room->active && b.left < v.right && v.left < b.right && b.top < v.bottom && v.top < b.bottom)
            room->ShowActiveObjectHints(v);
    }
}
