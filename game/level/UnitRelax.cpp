// A unit's relax (UnitRelax.h): when it starts, which variant it plays, how it advances and
// ends, and the time until the next one.
#include "game/level/UnitRelax.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"

namespace HotelObjects {

namespace {

constexpr const char* kDogColdTime = "GAME_UNIT_DOG_COLD_TIME";
constexpr const char* kDogRelaxTime = "GAME_UNIT_DOG_RELAX1_TIME";
// Relax variants.
constexpr int32_t kRelaxCold = 0;
constexpr int32_t kRelaxOne = 1;
constexpr int32_t kRelaxTwo = 2;
// The dog's draw: 0 is the cold variant, 1 to this the first relax.
constexpr uint32_t kDogRelaxDraws = 5;

} // namespace

void CUnitRelax::StartRelax(float dt)
{
    if (relaxing)
        return;
    // The dog stays alert while a hint shows it the way with the camera.
    if (m_unit.isDog && m_unit.Hint().hintActive && m_unit.Hint().hintCamera)
        return;
    timeUntilRelax -= dt;
    // Without a relax rate the relax would never end: it does not start.
    if (timeUntilRelax >= 0.0f || relaxFps <= 0.0f)
        return;
    if (!(m_unit.poiWait > m_unit.idleClock + float(relaxFrameCount) / relaxFps))
        return;
    relaxClock = 0.0f;
    relaxing = 1;
    Engine::CRandom& random = m_unit.level->GetRandom();
    if (m_unit.isDog) {
        const uint32_t lowest = (m_unit.inCold || (m_unit.Hint().hintActive && !m_unit.Hint().hintCamera)) ? 0 : 1;
        if (random.RangeInt(lowest, kDogRelaxDraws) == 0) {
            relaxVariant = kRelaxCold;
            relaxLength = m_unit.level->Resources().GetFloatSetting(kDogColdTime);
        } else {
            relaxVariant = kRelaxOne;
            relaxLength = m_unit.level->Resources().GetFloatSetting(kDogRelaxTime);
        }
        return;
    }
    relaxVariant = m_unit.inCold ? kRelaxCold : (random.RangeInt(0, 1) == 0 ? kRelaxOne : kRelaxTwo);
}

void CUnitRelax::UpdateRelaxProgress(float dt)
{
    if (!relaxing)
        return;
    const float fps = relaxFps;
    // Without a positive rate the animation cannot advance: the relax ends now.
    bool over = fps <= 0.0f;
    if (!over) {
        relaxClock += fps * dt;
        if (m_unit.isDog || m_unit.inCold)
            over = relaxClock / fps > relaxLength;
        else
            over = relaxClock >= float(relaxFrameCount);
    }
    if (over) {
        relaxing = 0;
        DrawRelaxDelay();
    }
}

void CUnitRelax::DrawRelaxDelay()
{
    const float low = m_unit.tuning.pauseMin;
    const float high = m_unit.tuning.pauseMax;
    timeUntilRelax = low == high ? low : m_unit.level->GetRandom().RangeFloat(low, high);
}

} // namespace HotelObjects
