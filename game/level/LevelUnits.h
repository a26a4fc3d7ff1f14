#pragma once
// CLevelUnits: the level's three units (the two characters and the dog) and what is done to
// them as a group. It makes them at load, holds them by id, knows which one is selected, keeps
// the tables and the markers they share (the need times, the walk-target marker, the dog's
// offset), pushes the named tuning values into them every step, gives the orders the quests
// and the tutorial's steps ask for, and holds an order for a unit until the next step.
//
// The units reach the level through their back pointer; this part reaches the level (its
// named values, rooms, objects, quests, tutorial and pointer input) through the level it
// belongs to, which outlives it. An operation that names a unit or an object the level lacks
// does nothing.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/text/String.h"
#include "game/level/GameObject.h"
#include "game/level/HotelUnit.h"
#include "game/level/HotelUnitDestPoint.h"
#include "game/level/LevelConstants.h"

class CHotelLevel;

class CLevelUnits
{
public:
    using UnitMap = std::map<int32_t, Engine::ref_ptr<HotelObjects::CHotelUnit>>;

    explicit CLevelUnits(CHotelLevel& level) : m_level(level) {}
    CLevelUnits(const CLevelUnits&) = delete;
    CLevelUnits& operator=(const CLevelUnits&) = delete;

    // ---- Made at load, let go at unload ----
    // Load steps 17 to 20: the need times read from the named values, the three units made on
    // the start cell of the world point start (each leaving after its own pause), the
    // walk-target marker and the dog's offset.
    void Load(const Engine::Geometry::CVector2& start);
    // The selection forgotten, every unit told to let go and dropped, the marker dropped.
    void Unload();

    // ---- The units by id and the selection ----
    // Enters the unit under its id; a unit already there is released.
    void AddUnit(HotelObjects::CHotelUnit* unit);
    Engine::ref_ptr<HotelObjects::CHotelUnit> FindUnit(int32_t id) const;
    Engine::ref_ptr<HotelObjects::CHotelUnit> GetDog() const;
    const UnitMap& GetUnits() const { return m_units; }
    // The selected unit while it lives.
    Engine::ref_ptr<HotelObjects::CHotelUnit> GetSelectedUnit() const { return m_selectedUnit.Lock(); }
    // Makes the object the selected unit. Refused (false) while the pointer drags a unit or a
    // drop order runs, when it is no unit, is already selected, is dead, or its bit in the
    // selectable-units mask is clear.
    bool SelectUnit(HotelObjects::IGameObject* object);
    bool SelectUnitById(int32_t id);
    // The units the player may select: bit n for the unit 50001 + n.
    int32_t selectableUnitsMask = HotelObjects::kAllUnitsMask;
    // A click selected a unit: counted for the play statistics.
    void CountUnitClick() { ++unitClickCount; }
    int32_t unitClickCount = 0;

    // ---- What the units share ----
    const Engine::ref_ptr<HotelObjects::CHotelUnitDestPoint>& GetDestinationPoint() const { return m_destinationPoint; }
    int32_t GetDogOffset() const { return m_dogOffset; }
    const float* GetNeedChargeTimes() const { return m_needChargeTimes; }
    const float* GetNeedUseTimes() const { return m_needUseTimes; }

    // ---- The steps of the level's update ----
    // Step 18: the named tuning values pushed into every unit (see LevelUnitTuning.cpp).
    void UpdateTuning();
    // An order for a unit once it has stopped working: given at the next step.
    void DeferOrder(HotelObjects::CHotelUnit* unit, HotelObjects::IGameObject* target);
    bool HasDeferredOrder() const { return m_deferredOrder; }
    void UpdateDeferredOrder();

    // ---- At the start of play ----
    // After the load (and the saved game): the second character out of the room it may not
    // stay in between two quests, the dog back to the start when it stands in no active room.
    void PlaceUnitAtStart();

    // ---- Orders the tutorial's steps and the quests give ----
    // The unit gets a follow order toward the object targetId (follow), or its follow order
    // ends (not follow); the dog told to follow with indicate shows the target. The two points
    // and the two numbers after indicate are passed by the tutorial as (0, 0) and 0, -1.
    void SetUnitFollow(int32_t unitId, bool follow, int32_t targetId, bool indicate, int32_t reserved1,
                       int32_t reserved2, const Engine::Geometry::CVector2& point1,
                       const Engine::Geometry::CVector2& point2);
    // The unit's always-stand flag (it does not wander by itself); the dog told to stand also
    // drops its current order.
    void SetUnitAlwaysStand(int32_t unitId, bool alwaysStand);
    // The dog's bark hint on or off.
    void SetDogBarkEnabled(bool enabled);
    // The dog is handed the objects to show: its item balloon shows them (none: it shows none).
    void SendDogToHelpObjects(const std::vector<int32_t>& ids, int32_t extra);
    // The unit drops its order and walks to the object.
    void SendUnitToObject(int32_t unitId, int32_t objectId);
    // Wakes the character of the mask's highest bit at the object (a mask of 0 does nothing).
    void WakeUnitAtObject(int32_t unitMask, int32_t objectId);
    // The characters' hint value: the value for a character whose bit is set in the mask, 0
    // for the other (the dog's hints are its own).
    void SetUnitHintMask(int32_t mask, int32_t value);
    // The help balloon of each unit of the mask (bits 0 to 5: 50001 to 50006) gets or loses the
    // help item of the text; see LevelUnits.cpp for what the three values mean.
    void SetUnitsHelpItem(bool on, int32_t unitMask, const Engine::CString& text, int32_t hideTime,
                          int32_t showTime, int32_t radius, bool objectSet, int32_t objectId, float delay,
                          const std::vector<int32_t>* rooms);
    // Every unit holding a floor button (its pattern of kind 9) is asked to end that pattern.
    void FinishPatternsOfKind9();

    // What the step's tuning reads from the settings for the units: the needs' decay per second
    // and the phase shift between the characters' need balloons.
    float needDecayRates[HotelLevel::kNeedCount] = {};
    float needHintTimeShift = 1.0f;

private:
    CHotelLevel& m_level;
    UnitMap m_units;
    Engine::weak_ptr<HotelObjects::CHotelUnit> m_selectedUnit;
    Engine::ref_ptr<HotelObjects::CHotelUnitDestPoint> m_destinationPoint;
    int32_t m_dogOffset = 0;
    // The units point into these two tables (their need times), so they live as long as the
    // units do.
    float m_needChargeTimes[HotelLevel::kNeedCount] = {HotelLevel::kDefaultNeedTime, HotelLevel::kDefaultNeedTime,
                                                       HotelLevel::kDefaultNeedTime};
    float m_needUseTimes[HotelLevel::kNeedCount] = {HotelLevel::kDefaultNeedTime, HotelLevel::kDefaultNeedTime,
                                                    HotelLevel::kDefaultNeedTime};
    // The order held for the next step.
    bool m_deferredOrder = false;
    Engine::weak_ptr<HotelObjects::CHotelUnit> m_deferredUnit;
    Engine::weak_ptr<HotelObjects::IGameObject> m_deferredTarget;
};
