// The unit's hint target and the dog's side of it: storing a new target (and showing or
// withdrawing the dog's hinted object), the bark's turns, and the camera that leads to the
// dog's target.
#include "game/level/UnitHint.h"

#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitConstants.h"

namespace HotelObjects {

using Engine::Geometry::CVector2;

namespace {

// The dog's camera looks this far above its balloon of items.
constexpr float kDogBalloonLift = 70.0f;

} // namespace

void CUnitHint::SetHintTarget(int32_t secondId, bool active, int32_t targetId, bool camera, bool hasPoint,
                              const CVector2& targetPoint, const CVector2& cameraPoint)
{
    hintSecondId = secondId < 0 ? targetId : secondId;
    hintActive = active ? 1 : 0;
    hintTargetId = targetId;
    hintCamera = camera ? 1 : 0;
    hintHasPoint = hasPoint ? 1 : 0;
    hintTargetPoint = targetPoint;
    hintCameraPoint = cameraPoint;
    japCounter = 0;
    if (!active)
        m_unit.Balloon().SetBalloonItemIds({}, -1);
    if (m_unit.isDog) {
        hintGlided = targetId < 0 ? 1 : 0;
        // The dog that leads with its camera shows the object; any other hint withdraws it.
        if (m_unit.level) {
            if (active && camera)
                m_unit.level->DogHint().SetDogHintObject(hintSecondId);
            else
                m_unit.level->DogHint().ClearDogHintObject();
        }
    }
}

bool CUnitHint::IsJapTurn() const
{
    if (!m_unit.level)
        return false;
    const int32_t total = m_unit.level->Resources().GetIntSetting(kDogJapTotalCount);
    const int32_t count = m_unit.level->Resources().GetIntSetting(kDogJapCount);
    if (total < 1) {
        CLog::Get().WriteLine("CHotelUnit::IsJapTurn() : \"%s\" is %d: no bark turns", kDogJapTotalCount, total);
        return false;
    }
    // The counter only grows, but a loaded one may be negative: take the mathematical rest.
    int32_t turn = japCounter % total;
    if (turn < 0)
        turn += total;
    return turn < count;
}

void CUnitHint::UpdateDogHintCamera(const SPatternView& view)
{
    if (!hintActive || !hintCamera || hintGlided)
        return;
    const CVector2 feet = m_unit.level->Navigation().CellToWorld(m_unit.position.x, m_unit.position.y);
    float lift = float(m_unit.spriteHeight);
    if (!m_unit.Balloon().GetBalloonItemIds().empty())
        lift += kDogBalloonLift;
    m_unit.level->Camera().StartCameraGlide(false, feet.x, feet.y - lift);
    if (m_unit.HasPattern() && view.commandKind != kCommandMove) {
        hintGlided = 1;
        if (hintHasPoint)
            m_unit.level->Camera().StartCameraGlide(false, hintCameraPoint.x, hintCameraPoint.y);
    }
}

} // namespace HotelObjects
