// The sparkle over an object while the dog shows it as a hint. The level makes the effect; the
// object keeps it so that the level can stop it when the dog moves on.
#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"

namespace HotelObjects {

void CGamePlaceObject::ShowDogHint()
{
    if (!level)
        return;
    CRect rect;
    GetRect(rect, true);
    const Engine::Geometry::CVector2 centre{float(rect.left + rect.right) * 0.5f, float(rect.top + rect.bottom) * 0.5f};
    // A sparkle already there stops before the new one takes its place.
    StopDogHint();
    m_dogHintEffect = level->DogHint().CreateDogHintEffect(centre);
}

void CGamePlaceObject::StopDogHint()
{
    if (m_dogHintEffect)
        m_dogHintEffect->SetEmitting(false);
    m_dogHintEffect.Reset();
}

} // namespace HotelObjects
