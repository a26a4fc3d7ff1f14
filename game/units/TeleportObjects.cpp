/*
 * Sets up teleports from their place properties, finds the rooms at their two ends and hands out
 * the questions. Question texts are resolved from the locale when they are set, while the error
 * message stays a key. Both setters throw on an unknown key, which ends Init before the teleport
 * flag is set.
 */
#include "game/units/TeleportObjects.h"

#include <algorithm>

#include "engine/core/io/Locale.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelGameApplication.h"
#include "game/units/LocaleKeys.h"
#include "game/units/PlaceProperties.h"
#include "game/units/WorldConstants.h"

namespace HotelObjects {

using Engine::CString;

CHotelTeleport::CHotelTeleport()
{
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
    flagWord = (flagWord & ~kFlagNotHoverable) | kFlagTeleport;
}

// Needs the level and the control points in place. An end without a control point keeps its
// earlier value; an end outside every room gets -1.
void CHotelTeleport::FindEndRooms()
{
    for (size_t end = 0; end < 2 && end < controlPoints.size(); ++end) {
        CHotelRoom* holder = nullptr;
        // The control points are whole pixels already.
        level->FindRoomAt(-1, holder, false, controlPoints[end].x, controlPoints[end].y);
        endRoom[end] = holder ? holder->id : -1;
    }
}

CString CHotelTeleport::GetQuestion(int32_t index) const
{
    // If only question 0 was set, index 1 gives question 0; a negative index also gives question
    // 0.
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
    // Out-of-range indexes are pulled in: 5 writes slot 1, -3 writes slot 0.
    const int32_t slot = std::clamp(index, 0, 1);
    questions[slot] = GetHotelLocale()->FindString(key.c_str());
    highestQuestion = std::max(highestQuestion, slot);
}

void CHotelInactiveTeleport::Init(CHotelLevel* owner, CPlaceFileObject* placeObject)
{
    CHotelTeleport::Init(owner, placeObject);
    // Must follow the teleport's Init, which clears the not-hoverable bit.
    flagWord |= kFlagNotHoverable | kFlagTeleport;
}

} // namespace HotelObjects
