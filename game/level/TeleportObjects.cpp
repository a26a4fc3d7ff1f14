/*
 * Sets up a two-ended passage from its scene properties, turns clicks into orders for a unit, and
 * records the result once a unit has come through. Init takes the texts, mask and length from the
 * place object, while FindEndRooms separately turns the control points into room ids. The two Use
 * methods only hand a pattern to a unit; OnTeleported does the bookkeeping after the passage. The
 * flags it sets there are the part of the teleport's own state that Serialize stores.
 */
#include "game/level/TeleportObjects.h"

#include <algorithm>

#include "engine/core/io/Locale.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/LevelServices.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/HotelUnit.h"
#include "game/level/LocaleKeys.h"
#include "game/level/PlaceProperties.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

using Engine::CString;

CHotelTeleport::CHotelTeleport()
{
    // Both slots start with the default, so GetQuestion has a text to return even when the scene
    // sets neither question.
    questions[0] = CString(kDefaultTeleportQuestion);
    questions[1] = CString(kDefaultTeleportQuestion);
}

void CHotelTeleport::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CGamePlaceObject::Init(owner, placeObject);
    if (placeObject) {
        ReadInt(*placeObject, kPropUnitMask, unitMask);
        CString key;
        if (ReadString(*placeObject, kPropErrorMessage, key))
            SetErrorMessage(key);
        if (ReadString(*placeObject, kPropAskMessage, key))
            SetQuestion(0, key);
        if (ReadString(*placeObject, kPropAskMessage2, key))
            SetQuestion(1, key);
        ReadInt(*placeObject, kPropTeleportLength, teleportLength);
    }
    // Clears one bit and sets another while leaving the rest as the base Init left them.
    // CHotelInactiveTeleport::Init relies on running after this line to set the not-hoverable bit
    // again.
    flagWord = (flagWord & ~kFlagNotHoverable) | kFlagTeleport;
}

void CHotelTeleport::Draw(float objectAlpha, Engine::Graphics::CDrawQueue& queue)
{
    if (IsVisible() || alpha >= kDrawnAlpha)
        CGamePlaceObject::Draw(objectAlpha, queue);
}

void CHotelTeleport::UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                       CHotelRoom* /*room*/, bool dropped)
{
    // Without a level the selection is null too, so both cases leave at the next test, before the
    // drag order is counted.
    const Engine::ref_ptr<CHotelUnit> selected = level ? level->Units().GetSelectedUnit() : nullptr;
    if (!selected)
        return;
    level->Stations().CountDragOrder(dropped);
    // A carried item is applied here (after the work, as the unit keeps no skip-work
    //    request of its own yet).
    const Engine::ref_ptr<IGameObject> carried = selected->GetTargetObject();
    if (carried && carried->GetRefCount() > 0) {
        selected->SetPattern(new HotelPatterns::CTryOpen(selected.Get(), this, false));
        return;
    }
    // Otherwise the selected unit rides it.
    selected->SetPattern(new HotelPatterns::CTeleportPattern(selected.Get(), this, true));
}

void CHotelTeleport::UseByUnit(Engine::ref_ptr<CHotelUnit> unit)
{
    if (unit && unit->GetRefCount() > 0)
        unit->SetPattern(new HotelPatterns::CTeleportPattern(unit.Get(), this, true));
}

bool CHotelTeleport::Serialize(::CArchive& archive, int32_t version)
{
    IGameObject::Serialize(archive, version);
    if (archive.IsStoring()) {
        archive.WriteBool(ownedTriggerFired != 0);
        archive.WriteBool(used != 0);
        return true;
    }
    bool fired = false;
    bool wasUsed = false;
    // The flags must be read in the order they were written; changing one side alone would swap
    // their meanings in stored games.
    archive.ReadBool(fired);
    archive.ReadBool(wasUsed);
    ownedTriggerFired = fired ? 1 : 0;
    used = wasUsed ? 1 : 0;
    return true;
}

void CHotelTeleport::OnTeleported()
{
    if (!level)
        return;
    // The trigger the object owns fires once.
    if (ownedTrigger != kNoKey) {
        level->ApplyTriggerKey(ownedTrigger, false, nullptr);
        ownedTriggerFired = 1;
    }
    // A dog hinting at this object finds its hint taken: the hint clock starts again.
    const Engine::ref_ptr<CHotelUnit> dog = level->Units().GetDog();
    if (dog && dog->Hint().hintTargetId == id) {
        if (IHotelQuestManager* quests = level->GetQuestManager())
            quests->SetDogHintClock(0.0f);
    }
    // Used.
    used = 1;
}

void CHotelTeleport::FindEndRooms()
{
    for (size_t end = 0; end < 2 && end < controlPoints.size(); ++end) {
        CHotelRoom* holder = nullptr;
        // The control points are whole pixels already.
        level->Rooms().FindRoomAt(-1, holder, false, controlPoints[end].x, controlPoints[end].y);
        // An end outside every room gets -1. With fewer than two control points, the ends left
        // over keep the value they had, -1 from construction.
        endRoom[end] = holder ? holder->id : -1;
    }
}

CString CHotelTeleport::GetQuestion(int32_t index) const
{
    // Index 1 with only question 0 set gives min(1, 0) = 0, so the first question is asked again.
    // The clamp turns a negative index into 0.
    return questions[std::clamp(std::min(index, highestQuestion), 0, 1)];
}

void CHotelTeleport::SetErrorMessage(const CString& key)
{
    RequireLocaleKey(key);
    errorMessage = key;
}

void CHotelTeleport::SetQuestion(int32_t index, const CString& key)
{
    RequireLocaleKey(key);
    const int32_t slot = std::clamp(index, 0, 1);
    // The translated text is kept here, whereas SetErrorMessage keeps the key.
    questions[slot] = GetHotelLocale()->FindString(key.c_str());
    highestQuestion = std::max(highestQuestion, slot);
}

void CHotelInactiveTeleport::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CHotelTeleport::Init(owner, placeObject);
    flagWord |= kFlagNotHoverable | kFlagTeleport;
}

} // namespace HotelObjects
