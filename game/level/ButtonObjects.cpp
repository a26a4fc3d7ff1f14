#include "game/level/ButtonObjects.h"

#include <algorithm>

#include "engine/core/base/Exception.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/render2d/DrawCommand.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelServices.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/PlaceProperties.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace {

namespace PF = Engine::Graphics::PlaceFile;

constexpr const char* kFloorButtonWaitTime = "FLOOR_BUTTON_WAIT_TIME";
constexpr const char* kPropCorrectFrame = "CorrectFrame";
constexpr const char* kPropFirstID = "FirstID";
constexpr const char* kPropLastID = "LastID";
constexpr const char* kPropCorrectID = "CorrectID";
constexpr const char* kMissingButtonProperty = "Property '%s' of object '%s' : FAILED : the property is missing";
// A hint item below 0 names the character the hint concerns: index - 1000.
constexpr int32_t kCharacterHintBase = 1000;

// The puzzle cannot be built without it, so a scene file that lacks it stops the load.
int32_t ReadButtonProperty(CPlaceFileObject& object, const char* name)
{
    int32_t value = 0;
    if (!ReadInt(object, name, value))
        throw Engine::CException(kMissingButtonProperty, name, object.GetName().c_str());
    return value;
}

// The button's main place object as a sprite object (the engine's error for any other kind);
// null for a button without a place object.
PF::CPlaceFileSpriteObject* ButtonSpriteOf(const CHotelPlaceObject& link)
{
    CPlaceFileObject* object = link.GetObject();
    return object ? &PF::GetSpriteRegion(*object) : nullptr;
}

int32_t ButtonSpriteFrame(PF::CPlaceFileSpriteObject& sprite)
{
    const auto* object = Engine::DynamicCast<PlaceSDK::CPlaceSpriteObject>(sprite.GetObject());
    return object ? object->GetFrame() : 0;
}

// 1 for a sprite without a frame list.
int32_t ButtonFrameCount(const PF::CPlaceFileSpriteObject& sprite)
{
    return sprite.instance ? std::max(1, sprite.instance->GetFrameCount()) : 1;
}

// Reports the button's trigger to the quest manager and, when it is set and the dog's hint
// points at the button, lets the next dog hint wait its full time again.
void ReportButtonTrigger(CHotelLevel* level, bool set, int32_t buttonId)
{
    if (!level)
        return;
    IHotelQuestManager* quests = level->GetQuestManager();
    if (!quests) {
        level->Diagnostics().RefuseOnce("SetTrigger", "the quest manager");
        return;
    }
    quests->SetTrigger(set, buttonId);
    if (!set)
        return;
    const Engine::ref_ptr<CHotelUnit> dog = level->Units().GetDog();
    if (dog && dog->Hint().hintTargetId == buttonId)
        quests->SetDogHintClock(0.0f);
}

// The selected unit gets the pattern; the drag counter counts the order.
template <class TPattern, class TButton>
void GiveButtonOrderToSelected(CHotelLevel* level, TButton* button, bool dropped)
{
    const Engine::ref_ptr<CHotelUnit> selected = level ? level->Units().GetSelectedUnit() : nullptr;
    if (!selected)
        return;
    level->Stations().CountDragOrder(dropped);
    selected->SetPattern(new TPattern(selected.Get(), button));
}

template <class TPattern, class TButton>
void GiveButtonOrder(const Engine::ref_ptr<CHotelUnit>& unit, TButton* button)
{
    if (unit && unit->GetRefCount() > 0)
        unit->SetPattern(new TPattern(unit.Get(), button));
}

bool IsLiveObject(const IGameObject* object) { return object && object->GetRefCount() > 0; }

} // namespace

// ---- CHotelFloorButton ----

void CHotelFloorButton::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord = (flagWord & ~kFlagNotHoverable) | kFlagFloorButton;
    if (PF::CPlaceFileSpriteObject* sprite = ButtonSpriteOf(m_main))
        initialFrame = ButtonSpriteFrame(*sprite);
    pressingUnit = -1;
}

void CHotelFloorButton::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                          CHotelRoom* /*room*/, bool dropped)
{
    const Engine::ref_ptr<CHotelUnit> selected = level ? level->Units().GetSelectedUnit() : nullptr;
    if (!selected)
        return;
    level->Stations().CountDragOrder(dropped);
    // Read at every use, so that a changed setting counts from the next press.
    const float holdTime = level->Resources().GetFloatSetting(kFloorButtonWaitTime);
    selected->SetPattern(new HotelPatterns::CFloorButtonPattern(selected.Get(), this, holdTime));
}

void CHotelFloorButton::UseByUnit(Engine::ref_ptr<CHotelUnit> unit)
{
    if (!level || !unit || unit->GetRefCount() < 1)
        return;
    const float holdTime = level->Resources().GetFloatSetting(kFloorButtonWaitTime);
    unit->SetPattern(new HotelPatterns::CFloorButtonPattern(unit.Get(), this, holdTime));
}

void CHotelFloorButton::SetPressed(bool pressed, CHotelUnit* unit)
{
    // The button's picture shows it pressed or not.
    if (PF::CPlaceFileSpriteObject* sprite = ButtonSpriteOf(m_main))
        PF::SetSpriteFrameWrapped(*sprite, pressed ? initialFrame + 1 : initialFrame);
    // The quests learn of it; the pressing character is remembered.
    ReportButtonTrigger(level, pressed, id);
    pressingUnit = pressed && unit ? unit->id - kFirstCharacterId : -1;
}

int32_t CHotelFloorButton::CheckButtonGroup(const std::vector<int32_t>& questObjects, bool& showObject,
                                            std::vector<int32_t>& neededItems, int32_t& counter,
                                            const std::vector<int32_t>& /*candidates*/,
                                            std::vector<int32_t>& /*missingIds*/)
{
    // The character that is not yet standing on one of the quest's buttons.
    counter = 0;
    for (const int32_t objectId : questObjects) {
        const Engine::ref_ptr<IGameObject> object = level ? level->Objects().GetObjectById(objectId) : nullptr;
        const auto* button = Engine::DynamicCast<CHotelFloorButton>(object.Get());
        if (button && button->pressingUnit == counter)
            counter = (counter + 1) % 2;
    }
    // The dog shows which character is needed, not the button.
    showObject = false;
    neededItems.push_back(counter - kCharacterHintBase);
    return id;
}

// ---- CHotelStatueButton ----

void CHotelStatueButton::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord = (flagWord & ~kFlagNotHoverable) | kFlagStatueButton;
    if (PF::CPlaceFileSpriteObject* sprite = ButtonSpriteOf(m_main))
        frame = ButtonSpriteFrame(*sprite);
    if (placeObject)
        correctFrame = ReadButtonProperty(*placeObject, kPropCorrectFrame);
}

void CHotelStatueButton::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                           CHotelRoom* /*room*/, bool dropped)
{
    GiveButtonOrderToSelected<HotelPatterns::CStatueButtonPattern>(level, this, dropped);
}

void CHotelStatueButton::UseByUnit(Engine::ref_ptr<CHotelUnit> unit)
{
    GiveButtonOrder<HotelPatterns::CStatueButtonPattern>(unit, this);
}

void CHotelStatueButton::Turn()
{
    PF::CPlaceFileSpriteObject* sprite = ButtonSpriteOf(m_main);
    // The next frame, round to the first after the last.
    const int32_t frames = sprite ? ButtonFrameCount(*sprite) : 1;
    frame = (frame + 1) % frames;
    if (sprite)
        PF::SetSpriteFrameWrapped(*sprite, frame);
    // The quests learn whether the right frame shows.
    ReportButtonTrigger(level, frame == correctFrame, id);
}

bool CHotelStatueButton::Serialize(::CArchive& archive, int32_t version)
{
    CGamePlaceObject::Serialize(archive, version);
    if (archive.IsStoring()) {
        archive.WriteInt(frame);
        archive.WriteInt(correctFrame);
        return true;
    }
    archive.ReadInt(frame);
    archive.ReadInt(correctFrame);
    if (PF::CPlaceFileSpriteObject* sprite = ButtonSpriteOf(m_main))
        PF::SetSpriteFrameWrapped(*sprite, frame);
    return true;
}

int32_t CHotelStatueButton::CheckButtonGroup(const std::vector<int32_t>& /*questObjects*/, bool& showObject,
                                             std::vector<int32_t>& /*neededItems*/, int32_t& /*counter*/,
                                             const std::vector<int32_t>& /*candidates*/,
                                             std::vector<int32_t>& /*missingIds*/)
{
    showObject = false;
    return id;
}

// ---- CHotelSwordButton ----

void CHotelSwordButton::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    flagWord = (flagWord & ~kFlagNotHoverable) | kFlagSwordButton;
    // The holder must be a sprite: its frames show the swords.
    ButtonSpriteOf(m_main);
    insertedId = 0;
    if (placeObject) {
        firstId = ReadButtonProperty(*placeObject, kPropFirstID);
        lastId = ReadButtonProperty(*placeObject, kPropLastID);
        correctId = ReadButtonProperty(*placeObject, kPropCorrectID);
    }
}

void CHotelSwordButton::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                          CHotelRoom* /*room*/, bool dropped)
{
    GiveButtonOrderToSelected<HotelPatterns::CSwordButtonPattern>(level, this, dropped);
}

void CHotelSwordButton::UseByUnit(Engine::ref_ptr<CHotelUnit> unit)
{
    GiveButtonOrder<HotelPatterns::CSwordButtonPattern>(unit, this);
}

int32_t CHotelSwordButton::FrameOfInserted() const
{
    if (insertedId == 0 || insertedId < firstId || insertedId > lastId)
        return 0;
    return insertedId - firstId + 1;
}

void CHotelSwordButton::InsertSword(IGameObject* item)
{
    // The sword in the holder goes back. An id whose object the level no longer has has
    //    nothing to send back: the pick-up is skipped rather than made on nothing.
    if (insertedId != 0 && level) {
        const Engine::ref_ptr<IGameObject> held = level->Objects().GetObjectById(insertedId);
        if (auto* sword = Engine::DynamicCast<CGamePlaceObject>(held.Get()); IsLiveObject(sword))
            ReturnSword(*sword);
    }
    // The new sword goes into the holder, out of the inventory.
    insertedId = 0;
    if (IsLiveObject(item)) {
        insertedId = item->id;
        if (CHotelInventory* inventory = level ? level->GetInventory() : nullptr)
            inventory->RemoveItem(item);
    }
    // Once solved the holder can no longer be clicked.
    solved = insertedId != 0 && insertedId == correctId ? 1 : 0;
    if (solved)
        flagWord |= kFlagNotHoverable;
    // The holder's picture shows which sword it holds.
    if (PF::CPlaceFileSpriteObject* sprite = ButtonSpriteOf(m_main))
        PF::SetSpriteFrame(*sprite, FrameOfInserted());
    // The quests learn whether it is the right one.
    ReportButtonTrigger(level, solved != 0, id);
}

void CHotelSwordButton::ReturnSword(CGamePlaceObject& sword)
{
    // It flies from the holder.
    sword.PickUp(true, this, false);
}

bool CHotelSwordButton::Serialize(::CArchive& archive, int32_t version)
{
    CGamePlaceObject::Serialize(archive, version);
    if (archive.IsStoring()) {
        archive.WriteInt(firstId);
        archive.WriteInt(lastId);
        archive.WriteInt(insertedId);
        archive.WriteInt(correctId);
        archive.WriteBool(solved != 0);
        return true;
    }
    archive.ReadInt(firstId);
    archive.ReadInt(lastId);
    archive.ReadInt(insertedId);
    archive.ReadInt(correctId);
    bool wasSolved = false;
    archive.ReadBool(wasSolved);
    solved = wasSolved ? 1 : 0;
    if (PF::CPlaceFileSpriteObject* sprite = ButtonSpriteOf(m_main))
        PF::SetSpriteFrame(*sprite, FrameOfInserted());
    return true;
}

int32_t CHotelSwordButton::CheckButtonGroup(const std::vector<int32_t>& /*questObjects*/, bool& showObject,
                                            std::vector<int32_t>& neededItems, int32_t& /*counter*/,
                                            const std::vector<int32_t>& candidates, std::vector<int32_t>& missingIds)
{
    showObject = false;
    // A sword in the holder, right or wrong.
    if (insertedId != 0)
        return id;
    // The correct sword is in the inventory.
    CHotelInventory* inventory = level ? level->GetInventory() : nullptr;
    if (inventory && inventory->Contains(level->Objects().GetObjectById(correctId).Get())) {
        neededItems.push_back(correctId);
        return id;
    }
    // The dog points at the sword itself.
    if (std::find(candidates.begin(), candidates.end(), correctId) != candidates.end()) {
        showObject = true;
        return correctId;
    }
    // Nothing to show yet: the sword is still missing.
    missingIds.push_back(correctId);
    return -1;
}

} // namespace HotelObjects
