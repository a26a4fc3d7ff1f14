// Further services of the level: the developer dump of the objects, the camera limits of the
// scroll objects, the pending video, the mini-game skip time, the end of an item combination
// and the delivery of trigger keys.
//
// Trigger keys are delivered to a snapshot of the objects that wait for the key, taken in the
// object map's id order before any of them reacts: an object that reacts by making objects or
// by firing a key of its own (which nests another delivery) never changes the walk under way.
// A delivery nested deeper than kMaxTriggerDepth is a cycle in the data (an object whose key
// fires back to itself); it is logged and stopped there.
#include <cmath>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/ChargePatterns.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/SceneObjects.h"

using namespace HotelLevel;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;


void CHotelLevel::UpdateScrollLimits()
{
    // The first scroll area in use limits the camera; with none the whole world.
    for (const ref_ptr<IGameObject>& object : m_levelObjects.GetScrollObjects()) {
        const auto* area = Engine::DynamicCast<HotelObjects::CHotelScrollObject>(object.Get());
        if (area && area->isActive) {
            m_camera->SetCameraLimits(area->GetLimitRect());
            return;
        }
    }
    m_camera->SetCameraLimits({0, 0, m_resources.GetWorldWidth(), m_resources.GetWorldHeight()});
}

int32_t CHotelLevel::GetPendingVideoId() const
{
    const int32_t mode = GetScreenMode();
    if (m_videos.IsReplay())
        return m_videos.GetRequestedId();
    // One talk at a time: while a conversation of the tutorial is being said over the world,
    // a message that became due waits until its last line has gone. Started at once, the
    // message would freeze the conversation's balloon on screen under its own lines. The
    // tutorial goes on in play and in the final cut, so the conversation does end.
    if (m_tutorial && !m_tutorial->IsFinished() && m_tutorial->IsCurrentStepTalk())
        return -1;
    if (mode == kModeFinalCut)
        return m_videos.GetRequestedId();
    if (mode != kModePlay)
        return -1;
    // The message waits until the items have flown in and their icons have faded in.
    if (m_inventory && (m_inventory->HasFlights() || m_inventory->IsAnimating()))
        return -1;
    return m_videos.GetRequestedId();
}

// ---- Trigger keys ----

void CHotelLevel::ApplyTriggerKey(int32_t key, bool questListsUpdated, const HotelObjects::STriggerContext* context)
{
    if (m_triggerDepth >= kMaxTriggerDepth) {
        CLog::Get().WriteLine(kTriggerCycle, key, m_triggerDepth);
        return;
    }
    ++m_triggerDepth;
    struct SDepth
    {
        int32_t& depth;
        ~SDepth() { --depth; }
    } depthGuard{m_triggerDepth};

    // 1. The quests' open key lists.
    if (!questListsUpdated && m_questManager)
        m_questManager->RemoveFiredKey(-1, key, -1);
    // 2. Objects.
    m_levelObjects.ApplyTriggerToObjects(key, context);
    // 3. Rooms, in room order: the first key reveals the room, the second makes it active.
    bool roomsChanged = false;
    for (const std::unique_ptr<CHotelRoom>& room : m_levelRooms.GetRooms()) {
        if (room->trigger == key) {
            room->OnTrigger();
            roomsChanged = true;
        }
        if (room->trigger2 == key) {
            room->active = true;
            room->activeFromInside = false;
            roomsChanged = true;
        }
    }
    // 4. Roof parts, in their sorted order; their second key is not consulted.
    const std::vector<ref_ptr<HotelObjects::CHotelRoofPart>> roofs = m_roofParts.GetParts();
    for (const ref_ptr<HotelObjects::CHotelRoofPart>& roof : roofs)
        if (roof->trigger == key)
            roof->OnTrigger(context);
    // 5. The rooms' sprite files follow the rooms the key changed.
    if (roomsChanged)
        SyncRoomSprites();
}
