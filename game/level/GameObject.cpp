/*
 * Gives level objects their default behaviour: visibility and fading, a repeating timer, hit tests
 * on the rectangle a derived class supplies, state changes by bit masks, and saving. Init ties the
 * object to its level, which hands out the id and is asked again when a saved room is checked.
 * Both kinds of trigger and post-creation go through ApplyStateFlags with their own pair of masks,
 * and the triggers may then change the room.
 */
#include "game/level/GameObject.h"

#include "engine/core/base/Exception.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace {

constexpr const char* kSavedRoomUnknown =
    "IGameObject::Serialize(...) : FAILED : the saved record puts object %d into room %d, which the level does "
    "not have";

} // namespace

IGameObject::~IGameObject() = default;

bool IGameObject::UseItem(Engine::ref_ptr<IGameObject> /*item*/, int32_t /*count*/, bool* /*result*/,
                          Engine::ref_ptr<CHotelUnit> /*unit*/, int32_t /*value*/)
{
    return false;
}

void IGameObject::AttachLevel(CHotelLevel* owner)
{
    level = owner;
    // Serials come from the level, so without one the id stays as it was.
    if (owner)
        id = owner->Objects().NextObjectSerial();
}

void IGameObject::Init(CHotelLevel* owner, CPlaceFileObject* /*placeObject*/) { AttachLevel(owner); }

void IGameObject::SetVisible(bool shown, bool immediate)
{
    // An object that does not fade switches: while hidden its update holds its alpha at 0, so
    // shown again it is drawn whole (left at 0 it stayed invisible, as the tutorial's ring in
    // the yard did).
    if (shown && !visible && !fadeAlpha)
        alpha = 1.0f;
    visible = shown ? 1 : 0;
    // The later write wins: a fade starts just off its end value, and immediate then replaces that
    // with exactly 1 or 0. Hiding with neither leaves alpha unchanged here.
    if (fadeAlpha)
        alpha = shown ? kFadeInStartAlpha : kFadeOutStartAlpha;
    if (immediate)
        alpha = shown ? 1.0f : 0.0f;
}

void IGameObject::GetDisplayName(Engine::CString& text) const { text = Engine::CString(); }

void IGameObject::GetCenter(CPoint& point, bool /*withLevelOffset*/, int32_t /*index*/)
{
    CRect rect;
    GetRect(rect, true);
    // Integer halves drop the fraction: left 10 and right 15 give 12.
    point.x = (rect.left + rect.right) / 2;
    point.y = (rect.top + rect.bottom) / 2;
}

bool IGameObject::Update(double dt, double /*time*/)
{
    updatedThisStep = 0;
    age += float(dt);
    timerFired = 0;
    timerCountdown -= float(dt);
    // The overshoot is not carried over: with period 1, a countdown of 0.01 and dt 0.03 reach
    // -0.02 and reload to 1, not 0.98. With a period of 0, once reloaded, it fires in each step
    // whose dt is positive.
    if (timerCountdown < 0.0f) {
        timerCountdown = timerPeriod;
        timerFired = 1;
        return true;
    }
    return false;
}

bool IGameObject::IntersectsRect(const CRect& other)
{
    if (!IsVisible() || !IsHoverable())
        return false;
    CRect rect;
    GetRect(rect, true);
    // An empty rectangle could still pass the comparisons below, as 5..5 does inside 0..10, so it
    // is ruled out first.
    if (rect.left >= rect.right || rect.top >= rect.bottom || other.left >= other.right || other.top >= other.bottom)
        return false;
    // Touching edges do not count: 0..10 and 10..20 fail because 10 < 10 is false.
    return rect.left < other.right && other.left < rect.right && rect.top < other.bottom && other.top < rect.bottom;
}

bool IGameObject::ContainsPoint(int32_t x, int32_t y)
{
    if (!IsVisible() || !IsHoverable())
        return false;
    CRect rect;
    GetRect(rect, true);
    return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

void IGameObject::OnTrigger(const STriggerContext* /*context*/)
{
    ApplyStateFlags(setOnTrigger, resetOnTrigger);
    // 0 stands for no change, so a trigger cannot name room 0. The masks go first, so SetRoom
    // already sees the new flags.
    if (roomIdOnTrigger != 0)
        SetRoom(roomIdOnTrigger);
}

void IGameObject::OnPostCreate() { ApplyStateFlags(setOnPostCreate, resetOnPostCreate); }

void IGameObject::OnOwnedTrigger()
{
    ApplyStateFlags(setOnOwnedTrigger, resetOnOwnedTrigger);
    if (roomIdOnOwnedTrigger != 0)
        SetRoom(roomIdOnOwnedTrigger);
}

void IGameObject::GetHintPoint(CPoint& point, const char* /*emitterName*/, bool /*noSpawn*/) { point = CPoint{}; }

void IGameObject::ApplyStateFlags(int32_t setMask, int32_t clearMask)
{
    // Each target: switched on by the set mask, then off by the clear mask.
    auto apply = [&](int32_t bit, auto&& turn) {
        if (setMask & bit)
            turn(true);
        if (clearMask & bit)
            turn(false);
    };
    auto flagBit = [this](int32_t bit) {
        return [this, bit](bool set) { flagWord = set ? (flagWord | bit) : (flagWord & ~bit); };
    };
    auto byte = [](uint8_t& target) { return [&target](bool set) { target = set ? 1 : 0; }; };

    apply(kStateNotHoverable, flagBit(kFlagNotHoverable));
    apply(kStateNotCapturable, flagBit(kFlagNotCapturable));
    const bool immediate = (setMask & kStateImmediately) != 0;
    // A visibility that already holds is left alone (setting it again would restart a fade),
    // unless the mask asks for the immediate alpha.
    apply(kStateVisible, [this, immediate](bool set) {
        if (immediate || (visible != 0) != set)
            SetVisible(set, immediate);
    });
    apply(kStateActive, byte(isActive));
    apply(kStateOn, byte(on));
    // Unlike visibility, this calls ApplyActivatedState whenever the set bit is given, even on an
    // object already activated. A bit in both masks still makes that call before activated goes
    // back to 0.
    apply(kStateUsed, [this](bool set) {
        activated = set ? 1 : 0;
        if (set)
            ApplyActivatedState();
    });
    apply(kStatePickUpOnTrigger, byte(pickUpOnTrigger));
    apply(kStatePickUpOnTrigger2, byte(pickUpOnSecondTrigger));
    apply(kStateKeepState, byte(keepsState));
    apply(kStateOnWhileBusy, byte(onWhileBusy));
    apply(kStateReactionA, byte(reactionEnableA));
    apply(kStateReactionB, byte(reactionEnableB));
}

bool IGameObject::Serialize(::CArchive& archive, int32_t /*version*/)
{
    // The saved record follows this order, and the writing and reading loops share it; moving an
    // entry would load existing saves into the wrong fields.
    uint8_t* const bytes[] = {&selected,        &hovered,         &visible,
                              &activated,       &on,              &pickUpOnTrigger,
                              &pickUpOnSecondTrigger, &keepsState, &onWhileBusy,
                              &reactionEnableA, &skipSubScene,    &reactionEnableB,
                              &updatedThisStep};
    if (archive.IsStoring()) {
        archive.WriteInt(flagWord);
        for (uint8_t* byte : bytes)
            archive.WriteByte(*byte);
        archive.WriteInt(quantity);
        archive.WriteByte(isActive);
        archive.WriteInt(hintPriority);
        archive.WriteInt(inventoryType);
        archive.WriteInt(achievementType);
        archive.WriteFloat(alpha);
        archive.WriteInt(roomId);
        return true;
    }
    archive.ReadInt(flagWord);
    for (uint8_t* byte : bytes)
        archive.ReadByte(*byte);
    archive.ReadInt(quantity);
    archive.ReadByte(isActive);
    archive.ReadInt(hintPriority);
    archive.ReadInt(inventoryType);
    archive.ReadInt(achievementType);
    archive.ReadFloat(alpha);
    int32_t savedRoom = roomId;
    archive.ReadInt(savedRoom);
    if (savedRoom != roomId) {
        // A saved game is outside data: a room the level does not have is refused before the
        // object leaves the room it is in.
        if (savedRoom != kNoRoom && level && !level->Rooms().FindRoom(savedRoom))
            throw Engine::CException(kSavedRoomUnknown, id, savedRoom);
        SetRoom(savedRoom);
        // SetRoom does nothing in this base, so the id is stored here for classes that do not
        // override it.
        roomId = savedRoom;
    }
    // This record holds only the activated byte, not what activation changed, so the effect is
    // applied again, after the room is settled.
    if (activated)
        ApplyActivatedState();
    return true;
}

} // namespace HotelObjects
