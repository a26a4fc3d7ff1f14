// Small operations the rest of the game uses on the level: objects by id and group, rooms at a
// point, roof parts, the level's sounds and the tutorial's step.
// They look things up in the level's tables and forward to the objects; what they do not find
// (an object, a unit, a room) makes them do nothing.
#include <cmath>

#include "engine/sound/PartSound.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelData.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/SceneObjects.h"

using namespace HotelLevel;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

bool CHotelLevel::IsTargetInActiveRoom(const CVector2& /*startCell*/, const CVector2& targetCell) const
{
    const CVector2 world = CellToWorld(targetCell.x, targetCell.y);
    CHotelRoom* room = nullptr;
    return m_levelRooms.FindRoomAt(-1, room, true, int32_t(std::floor(world.x + 0.5f)),
                                   int32_t(std::floor(world.y + 0.5f)));
}

// ---- Sounds: the samples of the level's resource set ----

void CHotelLevel::PlaySound(const char* id)
{
    if (m_resourceSet && m_resourceSet->GetSoundPart())
        m_resourceSet->GetSoundPart()->PlayFXDefault(Engine::CString(id));
}

void CHotelLevel::StopSound(const char* id)
{
    if (m_resourceSet && m_resourceSet->GetSoundPart())
        m_resourceSet->GetSoundPart()->StopFX(Engine::CString(id));
}

bool CHotelLevel::IsFXPlaying(const char* id)
{
    return m_resourceSet && m_resourceSet->GetSoundPart() && m_resourceSet->GetSoundPart()->IsFXPlaying(Engine::CString(id));
}

void CHotelLevel::AdjustSound(const char* id, float factor, float panOffset)
{
    if (m_resourceSet && m_resourceSet->GetSoundPart())
        m_resourceSet->GetSoundPart()->SetFXVolumeAndPan(Engine::CString(id), factor, panOffset);
}

// ---- Tutorial and hints ----

void CHotelLevel::UpdateTutorial(bool& done, double t, double dt)
{
    done = false;
    if (!m_tutorial || m_tutorial->IsFinished())
        return;
    m_tutorial->ClearChanged();
    const int32_t mode = GetScreenMode();
    if (mode != kModeTalk && mode != kModeMessage)
        m_tutorial->Update(t, dt);
    done = m_tutorial->IsCurrentStepDone();
}

void CHotelLevel::DelayNextDogHint()
{
    if (!m_questManager)
        return;
    const float clock = m_questManager->GetStageHintTime() - GetFloatSetting(kTimeBeforeNextTryDogHint);
    m_questManager->SetDogHintClock(clock < 0.0f ? 0.0f : clock);
}
