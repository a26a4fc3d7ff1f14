// What the quests ask of the level beside the trigger keys: the loose items their automatic
// quests pick up, the end of the floor-button patterns once a many-button quest is met, and
// the units' help balloons of the help quests.
//
// Loose items are walked in ascending id (the object map's order), so the automatic pick-up
// takes the same object on every run.
#include <algorithm>

#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/SimpleObjects.h"
#include "game/level/UnitPatterns.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"

using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

namespace {

// The six unit bits a help quest's mask may name (50001 .. 50006).
constexpr int32_t kHelpMaskUnitBits = 6;

} // namespace

void CHotelLevel::FinishPatternsOfKind9()
{
    for (const auto& [id, unit] : m_units)
        if (HotelPatterns::CBasePattern* pattern = unit->GetPattern();
            pattern && pattern->kind == HotelPatterns::kFloorButtonPatternKind)
            pattern->stopRequested = 1;
}

// The help quests hand three values on unchanged (the story's are 0, 8 and 20): they are read
// as the balloon's hide time and show time in seconds and the radius in cells around the help
// object within which a unit shows the help. Read in the order the unit keeps them (show time
// first), a show time of 0 would never show the balloon.
void CHotelLevel::SetUnitsHelpItem(bool on, int32_t unitMask, const Engine::CString& text, int32_t hideTime,
                                   int32_t showTime, int32_t radius, bool objectSet, int32_t objectId, float delay,
                                   const std::vector<int32_t>* rooms)
{
    static const std::vector<int32_t> kAnyRoom;
    for (int32_t bit = 0; bit < kHelpMaskUnitBits; ++bit) {
        if ((unitMask & (1 << bit)) == 0)
            continue;
        const ref_ptr<CHotelUnit> unit = FindUnit(HotelObjects::kUnitMaskBase + bit);
        if (!unit)
            continue;
        unit->SetHelpItem(delay, on, text, showTime, hideTime, objectSet ? objectId : 0, float(radius),
                          rooms ? *rooms : kAnyRoom);
    }
}
