// The fire in the fireplace: lit by landed firewood, burning down with the level's steps, and
// heard through the fireplace object's own ambient sound while it burns.
#include "game/level/LevelFireplace.h"

#include "game/level/GamePlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelConstants.h"
#include "game/level/LevelUpdateConstants.h"
#include "game/level/SceneObjects.h"

using HotelObjects::IGameObject;

void CLevelFireplace::ReadBurnTime()
{
    // Only stored here: AddFirewood takes its seconds from the caller and does not read this
    // value.
    m_burnTime = m_level.Resources().GetFloatSetting(HotelLevel::kFirewoodBurnTime);
}

void CLevelFireplace::ReadAmbience()
{
    const Engine::ref_ptr<IGameObject> fireplace = m_level.Objects().GetObjectById(HotelLevel::kFireplaceObjectId);
    const auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(fireplace.Get());
    if (place && place->GetMainLink().GetObject())
        m_ambience.ReadProperties(*place->GetMainLink().GetObject());
}

void CLevelFireplace::SetVisible(bool shown)
{
    // Each object is looked up on its own, so if one is missing the other still changes.
    for (int32_t id : {HotelLevel::kFireplacePictureId, HotelLevel::kFireplaceObjectId})
        if (Engine::ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(id))
            object->SetVisible(shown, false);
}

void CLevelFireplace::AddFirewood(float seconds)
{
    SetVisible(true);
    // Time adds up instead of restarting: with 12 seconds left, a log of 30 makes 42.
    m_timeLeft += seconds;
    m_burning = true;
}

void CLevelFireplace::Update(double dt)
{
    if (m_burning) {
        m_timeLeft -= float(dt);
        // The test is strict, so a fire at exactly 0 still burns until a later step takes it
        // below.
        if (m_timeLeft < 0.0f) {
            SetVisible(false);
            m_level.Achievements().SetFirewoodSpotsVisible(false);
            // Drops the overshoot: 0.02 left minus a step of 0.05 gives -0.03, which would
            // otherwise shorten the next log.
            m_timeLeft = 0.0f;
            m_burning = false;
        }
    }
    auto* fireplace = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(
            m_level.Objects().GetObjectById(HotelLevel::kFireplaceObjectId).Get());
    // Runs outside the burning branch, so the step that puts the fire out already passes false to
    // the sound.
    HotelObjects::CHotelAmbientSound::UpdateVolume(m_ambience, fireplace, m_burning);
    HotelObjects::CHotelAmbientSound::UpdatePlayback(m_ambience, m_level);
}
