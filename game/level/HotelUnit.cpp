// The unit's data model and lifecycle: construction from the level, the profile and the data
// set, the hand-over and cancelling of orders, shutdown, selection, looking at objects and
// the hint target record. The walk-target marker lives here too until it has its own files.
#include "game/level/UnitPatterns.h"
#include "game/level/HotelUnit.h"

#include <cmath>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/level/PathFinder.h"
#include "game/level/UnitConstants.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

using Engine::CString;
using Engine::Geometry::CVector2;

namespace {

// The look chosen for the character in the current profile; 0 when there is no profile or
// the look was never chosen, so that the unit still gets the first set.
int32_t ProfileLook(CHotelLevel* level, int32_t unitId)
{
    CHotelPartManager* parts = level ? level->GetPartManager() : nullptr;
    CHotelGameApplication* application = parts ? parts->GetApplication() : nullptr;
    Engine::CStdGamePlayerProfiles* profiles = application ? application->m_profiles : nullptr;
    auto* profile = profiles ? dynamic_cast<CHotelProfile*>(profiles->GetCurrentProfile()) : nullptr;
    if (!profile)
        return 0;
    const int32_t look = unitId == kFirstCharacterId ? profile->GetFirstLook() : profile->GetSecondLook();
    return look < 0 ? 0 : look;
}

} // namespace

CHotelUnit::CHotelUnit(CHotelLevel* owner, int32_t unitId)
{
    // 1.-2. The object part with the level; identity.
    AttachLevel(owner);
    id = unitId;
    flagWord = kFlagUnit;
    isDog = unitId == kDogId ? 1 : 0;
    animationSet = isDog ? kDogAnimationSet : ProfileLook(owner, unitId) + 1;
    // 3. The name: entry (animation set - 1) of "NAMES".
    if (Engine::CLocaleManager* locale = GetHotelLocale())
        name = NameEntry(locale->FindString(kUnitNamesKey), animationSet - 1);
    // 4. Standing, the default speed.
    walkSpeed = kDefaultUnitWalkSpeed;
    state = kUnitStanding;
    if (!owner)
        return;
    // 5. The unit sprites and the sprite size from "%d_walk_1".
    m_unitSprites = owner->Resources().GetUnitsSprites();
    if (m_unitSprites) {
        const Engine::Graphics::SprFile::CAnimSprite* walk =
            m_unitSprites->FindAnimSprite(Engine::FormatString(kUnitSizeSpriteFormat, animationSet));
        spriteWidth = walk->GetFrameWidth(0) - kUnitSpriteWidthMargin;
        spriteHeight = walk->GetFrameHeight(0);
    }
    // 6. Gauges and needs keep their initial values; the balloon's text width; the talk
    //    balloon's settings and sprites.
    m_balloon.hintTextWidth = owner->Resources().GetIntSetting(kUnitHintTextWidth);
    InitTalkBalloon(talkBalloon, *owner);
    // 7. The characters' emitters.
    if (!isDog)
        m_emitters.Create(*owner);
}

CHotelUnit::~CHotelUnit()
{
    if (m_pattern)
        CancelCommand(false);
}

CString CHotelUnit::NameEntry(const CString& names, int32_t index)
{
    const char* text = names.c_str();
    for (int32_t i = 0; i < index && text; ++i) {
        text = std::strchr(text, ';');
        if (text)
            ++text;
    }
    if (!text || index < 0)
        return CString();
    const char* end = std::strchr(text, ';');
    return end ? CString(text, int(end - text)) : CString(text);
}

void CHotelUnit::CancelCommand(bool keepState)
{
    alpha = 1.0f;
    if (m_pattern && m_pattern == m_stepping) {
        // Within the pattern's own step: it ends when the step has returned, and an order given
        // earlier in the same step is cancelled with it.
        m_endAfterStep = true;
        if (m_nextPattern) {
            m_nextPattern->Abort();
            delete m_nextPattern;
            m_nextPattern = nullptr;
        }
    } else if (m_pattern) {
        DropPattern();
    }
    if (!keepState)
        state = kUnitStanding;
}

void CHotelUnit::SetPattern(HotelPatterns::CBasePattern* pattern)
{
    if (pattern == m_pattern || (pattern && pattern == m_nextPattern))
        return;
    CancelCommand(pattern && pattern->Describe().keepState);
    if (m_endAfterStep) {
        // The running pattern's step is not over: the new order follows it.
        m_nextPattern = pattern;
        return;
    }
    m_pattern = pattern;
}

void CHotelUnit::DropPattern()
{
    mover.CancelRequests();
    mover.failed = 0;
    HotelPatterns::CBasePattern* pattern = m_pattern;
    m_pattern = nullptr;
    pattern->Abort();
    delete pattern;
}

void CHotelUnit::EndPatternAfterStep()
{
    m_endAfterStep = false;
    DropPattern();
    m_pattern = m_nextPattern;
    m_nextPattern = nullptr;
}

SPatternView CHotelUnit::DescribePattern() const { return m_pattern ? m_pattern->Describe() : SPatternView{}; }

void CHotelUnit::Shutdown()
{
    m_unitSprites.Reset();
    alpha = 1.0f;
    CancelCommand(false);
    mover.CancelRequests();
    m_emitters.Release();
    m_flyEffect.Reset();
    m_targetObject.Reset();
    m_lastPOI.Reset();
    m_currentPOI.Reset();
    // The talk balloon's pictures belong to the device, which may go before the unit does.
    talkBalloon.sprites.Reset();
    // The level goes after its Unload; nothing of the unit may reach it from now on.
    level = nullptr;
    room = nullptr;
    m_needs.needChargeTimes = nullptr;
    m_needs.needUseTimes = nullptr;
}

void CHotelUnit::Select()
{
    selected = 1;
    selectionCountdown = 0.0;
}

void CHotelUnit::LookAtObject(IGameObject* object)
{
    if (!object)
        return;
    CPoint point;
    object->GetUsePoint(point);
    lookAtPoint = {float(point.x), float(point.y)};
    lookAtPending = 1;
    UpdateFacing();
}

float CHotelUnit::GetWalkAfterReleaseTime(const CHotelRoom* /*unitRoom*/) const
{
    // The far variant ("..._IN_FAR_ROOM") needs a far mark on rooms, which the level's rooms
    // do not carry; every room counts as near.
    return level ? level->Resources().GetFloatSetting(kTimeToWalkAfterRelease) : 0.0f;
}

CVector2 CHotelUnit::GetMarkerOffset() const { return {18.0f * restProgress, 24.0f * restProgress}; }

void CHotelUnit::SetPointsOfInterest(IGameObject* last, IGameObject* current)
{
    m_lastPOI = last;
    m_currentPOI = current;
}

} // namespace HotelObjects
