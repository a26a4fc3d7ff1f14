#pragma once
// Floor buttons and the statue and sword buttons: the pieces of the hotel's object puzzles.
// Each reports right or wrong to the quest manager as one trigger of its multi-trigger quests
// (SetTrigger with the button's id) and answers the dog-hint search.
//
//   CHotelFloorButton   (class bit 0x200) a plate a unit holds down by standing on it; the
//                       sprite shows the next frame while it is held
//   CHotelStatueButton  (class bit 0x400) a statue a unit turns one frame further each time;
//                       right while it shows its correct frame
//   CHotelSwordButton   (class bit 0x800) a holder for one sword of a series; frame 0 is the
//                       empty holder, frame k the sword first id + k - 1; solved (and no
//                       longer clickable) once it holds the correct sword
//
// The main place object of every button is a sprite object; any other kind stops the level's
// load ("Incompatible region type in '%s', SpriteObject requested"), as do missing
// "CorrectFrame", "FirstID", "LastID" or "CorrectID" properties, which the puzzles cannot do
// without.
#include <cstdint>
#include <vector>

#include "game/level/GamePlaceObject.h"

namespace HotelObjects {

class CHotelFloorButton : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelFloorButton, CGamePlaceObject)

public:
    // The base Init; hoverable, filed as a floor button; the initial frame from the sprite;
    // released.
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // The selected unit (not the one passed in) walks to the button and holds it for the
    // setting "FLOOR_BUTTON_WAIT_TIME" seconds; the drag counter counts the order. A held
    // button is not refused: the new order simply replaces the unit's one.
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    // The same order for the given unit, without the drag counter.
    void UseByUnit(Engine::ref_ptr<CHotelUnit> unit) override;
    // The dog-hint answer: the character that is to stand on this button (the counter: 0
    // unless a floor button of the quest is held by character 0, then 1) is named by the hint
    // item index - 1000; no items only; answers the button's own id.
    int32_t CheckButtonGroup(const std::vector<int32_t>& questObjects, bool& showObject,
                             std::vector<int32_t>& neededItems, int32_t& counter, const std::vector<int32_t>& candidates,
                             std::vector<int32_t>& missingIds) override;

    // Pressed: the next frame (wrapping), the quest trigger set, the dog-hint clock reset when
    // the dog points here, the unit recorded. Released: the initial frame, the trigger
    // cleared, nobody recorded.
    void SetPressed(bool pressed, CHotelUnit* unit);

    int32_t initialFrame = 0;
    // Unit id - 50001 of the unit standing on it; -1 while released.
    int32_t pressingUnit = 0;
};

class CHotelStatueButton : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelStatueButton, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    void UseByUnit(Engine::ref_ptr<CHotelUnit> unit) override;
    // The place-object record, then frame and correct frame; the sprite shows the loaded frame.
    bool Serialize(::CArchive& archive, int32_t version) override;
    // The statue's own id.
    int32_t CheckButtonGroup(const std::vector<int32_t>& questObjects, bool& showObject,
                             std::vector<int32_t>& neededItems, int32_t& counter, const std::vector<int32_t>& candidates,
                             std::vector<int32_t>& missingIds) override;

    // One frame further (wrapping); reports right or wrong.
    void Turn();

    int32_t frame = 0;
    int32_t correctFrame = 0;
};

class CHotelSwordButton : public CGamePlaceObject
{
    ORV_CLASS_DESC_BASE(CHotelSwordButton, CGamePlaceObject)

public:
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* room,
                           bool dropped) override;
    void UseByUnit(Engine::ref_ptr<CHotelUnit> unit) override;
    // The place-object record, then first, last, inserted and correct id and the solved byte;
    // the sprite shows the loaded sword.
    bool Serialize(::CArchive& archive, int32_t version) override;
    // A sword in the holder or the correct sword carried: the holder's id; the correct sword
    // among the candidates: its id (show-object set); else -1 with the correct id missing.
    int32_t CheckButtonGroup(const std::vector<int32_t>& questObjects, bool& showObject,
                             std::vector<int32_t>& neededItems, int32_t& counter, const std::vector<int32_t>& candidates,
                             std::vector<int32_t>& missingIds) override;

    // The sword in the holder goes back to the inventory; the item (may be null) goes in.
    void InsertSword(IGameObject* item);
    // The frame that shows the inserted sword (0: empty, or a sword outside the series).
    int32_t FrameOfInserted() const;

    int32_t firstId = 0;
    int32_t lastId = 0;
    int32_t insertedId = 0;
    int32_t correctId = 0;
    uint8_t solved = 0;

private:
    // The sword flies from the holder back into the inventory.
    void ReturnSword(CGamePlaceObject& sword);
};

} // namespace HotelObjects
