#include "game/units/HotelUnit.h"

#include "game/level/HotelLevel.h"
#include "game/units/WorldConstants.h"

namespace HotelObjects {

CHotelUnit::CHotelUnit(CHotelLevel* owner, int32_t unitId)
{
    AttachLevel(owner);
    id = unitId;
    flagWord = kFlagUnit;
    isDog = unitId == kDogId ? 1 : 0;
    if (isDog)
        animationSet = kDogAnimationSet;
    walkSpeed = kDefaultUnitWalkSpeed;
    state = 1;
}

void CHotelUnit::Select()
{
    selected = 1;
    selectionCountdown = 0.0;
}

void CHotelUnit::GetRect(CRect& rect, bool /*withMask*/)
{
    const Engine::Geometry::CVector2 feet = level->CellToWorld(position.x, position.y);
    rect.left = int32_t(feet.x - float(spriteWidth) / 2.0f);
    rect.right = rect.left + spriteWidth;
    rect.top = int32_t(feet.y - float(spriteHeight));
    rect.bottom = rect.top + spriteHeight;
}

void CHotelUnit::UpdateAnchorPoints()
{
    const Engine::Geometry::CVector2 feet = level->CellToWorld(position.x, position.y);
    const CPoint point{int32_t(feet.x), int32_t(feet.y)};
    usePoint = point;
    secondUsePoint = point;
    sortDepth = feet.y;
}

void CHotelUnit::Shutdown() { mover.CancelRequests(); }

} // namespace HotelObjects
