// The start of play: after the level was built from its scene file (and a saved game read into
// it, when the player continues), the game screen brings what is derived from the state in
// line with it, in this order, for a new game and a continued one alike:
//
//   SyncRoomSprites    the rooms' sprite files flagged as needed or not, so that the pictures
//                      of rooms nobody can see may be let go (runs again when a trigger key
//                      changes rooms)
//   RefreshStartState  the goals, the roof pictures, the bone counter, the inventory strip
//                      and the camera limits
//   PlaceUnitAtStart   the second character out of the room it may not stay in between two
//                      quests, and the dog back to the start when no active room holds it;
//                      the first character is never moved here
#include <cmath>

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"

using namespace HotelLevel;
using Engine::Geometry::CVector2;
using Engine::ref_ptr;
using HotelObjects::CHotelUnit;

void CHotelLevel::SyncRoomSprites()
{
    if (!m_resources.GetResourceSet() || !m_resources.GetSceneFile()) {
        m_diagnostics.RefuseOnce("SyncRoomSprites", "the level's resource set");
        return;
    }
    for (const std::unique_ptr<CHotelRoom>& room : m_levelRooms.GetRooms()) {
        const Engine::CString& file = room->GetSprFileName();
        if (file.IsEmpty())
            continue;
        // A room whose reveal waits for its pictures needs them as much as a shown one.
        const bool needed = room->active || room->alwaysVisible || room->revealPending;
        m_resources.GetResourceSet()->EnableSpriteFileBitmaps(file, needed);
    }
}

void CHotelLevel::RefreshStartState()
{
    // 1.-2. The goal texts of the current stage and the goals dialog filled from them.
    m_objectives.UpdateGoals();
    // 3. The roof pictures: hidden, then shown again where the roof part shows or keeps them.
    m_roofParts.RefreshSprites();
    // 4. The dog-hint button and the bone counter, without animation.
    m_dogHint.UpdateBoneCounter(false, 0, false, nullptr, true);
    // 5. The inventory strip, no item taken out.
    m_panels.RefreshInventoryPanel(-1);
    // 6. The camera limits.
    UpdateScrollLimits();
}

void CLevelUnits::PlaceUnitAtStart()
{
    // 1. The second character may not stay in the barred room between the two quests.
    if (const ref_ptr<CHotelUnit> second = FindUnit(HotelObjects::kSecondCharacterId)) {
        CHotelRoom* barred = m_level.Rooms().FindRoom(kBarredRoomId);
        IHotelQuestManager* quests = m_level.GetQuestManager();
        if (!barred) {
            if (m_level.Diagnostics().FirstNotice(kBarredRoomMissing))
                CLog::Get().WriteLine(kBarredRoomMissing, kBarredRoomId, HotelObjects::kSecondCharacterId);
        } else if (quests && quests->IsQuestSolved(kBarredRoomFromQuest) && !quests->IsQuestSolved(kBarredRoomUntilQuest)) {
            const CVector2 world = m_level.Navigation().CellToWorld(second->position.x, second->position.y);
            if (barred->Contains(std::trunc(world.x), std::trunc(world.y)))
                second->position = {kBarredRoomExitCellX, kBarredRoomExitCellY};
        }
    }
    // 2. The dog outside every active room goes back to the start.
    if (const ref_ptr<CHotelUnit> dog = FindUnit(HotelObjects::kDogId)) {
        const CVector2 world = m_level.Navigation().CellToWorld(dog->position.x, dog->position.y);
        CHotelRoom* room = nullptr;
        m_level.Rooms().FindRoomAt(-1, room, true, int32_t(std::floor(world.x + 0.5f)),
                                   int32_t(std::floor(world.y + 0.5f)));
        if (!room)
            dog->position = m_level.Navigation().WorldToCell(float(m_level.Resources().GetIntSetting(kUnitStartPosX)),
                                                float(m_level.Resources().GetIntSetting(kUnitStartPosY)));
    }
    // 3. The first character stays where it is.
}
