// Step 18 of the level's update: the named tuning values of the units, read anew every step
// (a changed value takes effect at the next step) and pushed into every unit: star thresholds
// and speed-ups, need hints, cold and idle animations, and the walking speed, which depends
// on the selection, the dog hint and the unit's stars; and the rates at which the needs fall.
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/LevelUnits.h"

using namespace HotelLevel;
using Engine::ref_ptr;
using HotelObjects::CHotelUnit;

namespace {

float Percent(int32_t value) { return float(value) * 0.01f; }

// 1 / seconds; a decay time of 0 in the data gives no decay rather than an infinite one.
float Inverse(float seconds) { return seconds != 0.0f ? 1.0f / seconds : 0.0f; }

} // namespace

void CLevelUnits::UpdateTuning()
{
    m_level.Units().needHintTimeShift = m_level.Resources().GetFloatSetting(kNeedHintUnitTimeShift);
    const float walkFps = m_level.Resources().GetFloatSetting(kGameUnitWalkFps);
    const float unitSpeed = m_level.Resources().GetFloatSetting(kGameUnitSpeed);
    float activeSpeed = m_level.Resources().GetFloatSetting(kGameActiveUnitSpeed);
    if (m_level.DeveloperTools().GetSwitch(CLevelDeveloperTools::kDevWork))
        activeSpeed *= 100.0f;
    const float dogSpeed = m_level.Resources().GetFloatSetting(kGameDogUnitSpeed);
    const float dogHintSpeed = m_level.Resources().GetFloatSetting(kGameDogUnitHintSpeed);
    const float dogWalkAnimation = m_level.Resources().GetFloatSetting(kGameDogUnitWalkAnimationSpeed);
    const float coldFps = m_level.Resources().GetFloatSetting(kGameUnitColdAnimationFps);
    const float dogColdFps = m_level.Resources().GetFloatSetting(kGameUnitDogColdAnimationFps);
    const int32_t coldFrames = m_level.Resources().GetIntSetting(kGameUnitColdAnimationFrames);
    const float coldPauseMin = m_level.Resources().GetFloatSetting(kGameUnitColdAnimationPauseMin);
    const float coldPauseMax = m_level.Resources().GetFloatSetting(kGameUnitColdAnimationPauseMax);
    const float relaxPauseMin = m_level.Resources().GetFloatSetting(kGameUnitRelaxAnimationPauseMin);
    const float relaxPauseMax = m_level.Resources().GetFloatSetting(kGameUnitRelaxAnimationPauseMax);
    const float dogRelaxPauseMin = m_level.Resources().GetFloatSetting(kGameUnitDogRelaxAnimationPauseMin);
    const float dogRelaxPauseMax = m_level.Resources().GetFloatSetting(kGameUnitDogRelaxAnimationPauseMax);
    const auto needHintDelay = int32_t(m_level.Resources().GetFloatSetting(kNeedHintTime));
    const auto needHintRepeat = int32_t(m_level.Resources().GetFloatSetting(kNeedHintTimeRepeat));
    const int32_t coldBegin = m_level.Resources().GetIntSetting(kOuterRoomColdBegin);
    const int32_t coldEnd = m_level.Resources().GetIntSetting(kOuterRoomColdEnd);
    const auto coldTime = float(int32_t(m_level.Resources().GetFloatSetting(kOuterRoomColdTime)));
    const int32_t dogColdBegin = m_level.Resources().GetIntSetting(kDogOuterRoomColdBegin);
    const int32_t dogColdEnd = m_level.Resources().GetIntSetting(kDogOuterRoomColdEnd);
    const float star1 = Percent(m_level.Resources().GetIntSetting(kUnitBonusStarPercent1));
    const float star2 = Percent(m_level.Resources().GetIntSetting(kUnitBonusStarPercent2));
    m_level.Units().needDecayRates[0] = Inverse(m_level.Resources().GetFloatSetting(kGameUnitEatDecreaseTime));
    m_level.Units().needDecayRates[1] = Inverse(m_level.Resources().GetFloatSetting(kGameUnitRestDecreaseTime));
    m_level.Units().needDecayRates[2] = Inverse(m_level.Resources().GetFloatSetting(kGameUnitFunDecreaseTime));
    const float walk1 = Percent(m_level.Resources().GetIntSetting(kWalkStar1Speedup));
    const float walk2 = Percent(m_level.Resources().GetIntSetting(kWalkStar2Speedup));
    const float work1 = Percent(-m_level.Resources().GetIntSetting(kWorkStar1Speedup));
    const float work2 = Percent(-m_level.Resources().GetIntSetting(kWorkStar2Speedup));
    const float eatRest1 = Percent(-m_level.Resources().GetIntSetting(kEatRestStar1Speedup));
    const float eatRest2 = Percent(-m_level.Resources().GetIntSetting(kEatRestStar2Speedup));

    const ref_ptr<CHotelUnit> selected = GetSelectedUnit();
    IHotelQuestManager* quests = m_level.GetQuestManager();
    const bool dogLeads = m_level.DogHint().dogHintOn && quests && quests->GetStageHintTime() < quests->GetDogHintClock();
    for (auto& [id, unit] : m_units) {
        CHotelUnit::STuning& tuning = unit->tuning;
        const bool dog = unit->IsDog();
        // 1. Thresholds, speed-ups, need hints.
        tuning.starThreshold1 = star1;
        tuning.starThreshold2 = star2;
        tuning.walkSpeedup1 = walk1;
        tuning.walkSpeedup2 = walk2;
        tuning.workSpeedup1 = work1;
        tuning.workSpeedup2 = work2;
        tuning.eatSpeedup1 = tuning.restSpeedup1 = eatRest1;
        tuning.eatSpeedup2 = tuning.restSpeedup2 = eatRest2;
        tuning.needHintDelay = needHintDelay;
        tuning.needHintRepeat = needHintRepeat;
        // 2. Cold animation.
        tuning.coldAnimationRate = dog ? dogColdFps : coldFps;
        unit->Relax().relaxFps = tuning.coldAnimationRate;
        tuning.coldAnimationFrames = coldFrames;
        tuning.outerRoomColdBegin = dog ? dogColdBegin : coldBegin;
        tuning.outerRoomColdEnd = dog ? dogColdEnd : coldEnd;
        if (!dog)
            tuning.outerRoomColdTime = coldTime;
        // 3. Pause range: the dog keeps its relax range, in the cold too.
        if (dog) {
            tuning.pauseMin = dogRelaxPauseMin;
            tuning.pauseMax = dogRelaxPauseMax;
        } else {
            tuning.pauseMin = unit->inCold ? coldPauseMin : relaxPauseMin;
            tuning.pauseMax = unit->inCold ? coldPauseMax : relaxPauseMax;
        }
        // 4. Speed factor from the stars: a unit's bonus value is its rest need, and a good rest
        //    level makes walking faster.
        unit->bonusValue = unit->Needs().GetNeed(HotelObjects::kNeedRest);
        float factor = 1.0f;
        if (!dog && unit->bonusValue >= star1)
            factor = 1.0f + (unit->bonusValue <= star2 ? walk1 : walk2);
        // 5. Base speed.
        float base = unitSpeed;
        if (unit.Get() == selected.Get())
            base = activeSpeed;
        else if (dog)
            base = dogLeads ? dogHintSpeed : dogSpeed;
        // 6. Walking speed and animation rate.
        unit->walkSpeed = base * factor;
        unit->walkAnimationRate = factor * base * (dog && unit.Get() != selected.Get() ? dogWalkAnimation : walkFps);
        // 7. The rates at which the unit's needs fall.
        for (int32_t i = 0; i < kNeedCount; ++i)
            unit->Needs().needRates[i] = m_level.Units().needDecayRates[i];
    }
}
