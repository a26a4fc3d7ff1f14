// Small operations the rest of the game uses on the level: objects by id and group, rooms at a
// point, roof parts and the tutorial's step.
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

