#pragma once
// HotelObjects::IGameObject: the common base of everything that lives in the level and takes
// part in its update, drawing, hit testing, use and saving: the scene objects of the hotel
// (CGamePlaceObject and its classes), the units and the walk-target marker.
//
// It is an interface with data: the fields the level reads on every object are public
// members, and most of its virtual operations do nothing here. The level owns its objects
// through ref_ptr handles; it calls Init once after making an object, then PostCreate and
// OnPostCreate, and every step Update and (in depth order) Draw; it saves and restores objects
// through Serialize and calls Shutdown before it lets them go.
//
// The saved record (Serialize), little-endian, in this order: flag word (int32), the thirteen
// state bytes from `selected` to `updatedThisStep` (one byte each), quantity (int32), the
// active byte (one byte), hint priority, inventory type, achievement type (int32 each), alpha
// (float32), room id (int32). A short read throws the archive's "Archive serialization error:
// Cannot read %d bytes, %d readed"; a room id that differs from the object's and names no room
// of its level throws an Engine::CException naming both.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"
#include "engine/placefile/PlaceFileObject.h"
#include "engine/render2d/DrawQueue.h"
#include "game/level/WorldConstants.h"

class CHotelLevel;
class CHotelRoom;

namespace HotelObjects {

class CHotelUnit;
// What a fired trigger key carries to the objects that wait for it. An object's own use and
// the automatic quest check fire with an empty context; a completed quest passes its own.
struct STriggerContext
{
    // The object a pick-up by this key flies from (0: the picked object itself).
    int32_t sourceId = 0;
    int32_t itemId = 0;
    // The key comes from a solved mini-game (its flights take the mini-game time).
    bool fromMiniGame = false;
};

class IGameObject : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(IGameObject, Engine::CReferenced)

public:
    using CPlaceFileObject = Engine::Graphics::PlaceFile::CPlaceFileObject;
    using CPoint = Engine::Geometry::CPoint;
    using CRect = Engine::Geometry::CRect;

    IGameObject() = default;
    IGameObject(const IGameObject&) = delete;
    IGameObject& operator=(const IGameObject&) = delete;
    ~IGameObject() override;

    // ---- Virtual operations, in the order of the interface ----

    // An inventory item applied to this object by a unit; false here.
    virtual bool UseItem(Engine::ref_ptr<IGameObject> item, int32_t count, bool* result,
                         Engine::ref_ptr<CHotelUnit> unit, int32_t value);
    // The object's own reaction when it is triggered or used; nothing here.
    virtual void Activate() {}
    // Stores the level and takes the level's next object serial as the id.
    virtual void Init(CHotelLevel* level, CPlaceFileObject* placeObject);
    // Once after every object of the level exists (scene objects build their blocking areas).
    virtual void PostCreate(CHotelLevel* /*level*/) {}
    virtual bool IsVisible() const { return visible != 0; }
    // Sets the visible byte. With fade alpha the alpha starts fading from 0.01 (shown) or
    // 0.99 (hidden); without it a hidden object shown again gets alpha 1; with immediate it
    // jumps to 1 or 0.
    virtual void SetVisible(bool shown, bool immediate);
    virtual void ShowSprites(bool /*show*/) {}
    virtual bool IsOn() const { return on != 0; }
    // The object's title for the player; empty here.
    virtual void GetDisplayName(Engine::CString& text) const;
    virtual bool IsSpecialItem() const { return false; }
    virtual const Engine::CString& GetName() const { return name; }
    // What the object does once it is used (scene objects switch their blocks); nothing here.
    virtual void ApplyActivatedState() {}
    // The centre of GetRect(with mask), halves of left + right and top + bottom in integers.
    virtual void GetCenter(CPoint& point, bool withLevelOffset, int32_t index);
    virtual void Draw(float /*alpha*/, Engine::Graphics::CDrawQueue& /*queue*/) {}
    // Clears the updated-this-step byte, adds dt to the age, counts the timer down; true in a
    // step in which the timer fired (it is then reloaded with its period).
    virtual bool Update(double dt, double time);
    virtual void UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> /*unit*/,
                                   CHotelRoom* /*room*/, bool /*dropped*/)
    {
    }
    virtual void UseByUnit(Engine::ref_ptr<CHotelUnit> /*unit*/) {}
    virtual void Select() {}
    virtual bool CanBeUsedBy(Engine::ref_ptr<CHotelUnit> /*unit*/) { return true; }
    virtual bool IsUsedBy(Engine::ref_ptr<CHotelUnit> /*unit*/) { return false; }
    // False when not visible or not hoverable; else whether GetRect(with mask) and the
    // rectangle are both non-empty and overlap (strictly).
    virtual bool IntersectsRect(const CRect& rect);
    // False when not visible or not hoverable; else left <= x < right, top <= y < bottom of
    // GetRect(with mask).
    virtual bool ContainsPoint(int32_t x, int32_t y);
    virtual void GetRect(CRect& rect, bool withMask) = 0;
    // Fills the use points and the sort depth.
    virtual void UpdateAnchorPoints() = 0;
    // Before the level lets the object go.
    virtual void Shutdown() {}
    // A fired key equal to `trigger`: the trigger masks, then the room change when it is set.
    virtual void OnTrigger(const STriggerContext* context);
    // A fired key equal to `trigger2`; nothing here.
    virtual void OnTrigger2(const STriggerContext* /*context*/) {}
    // The post-create masks.
    virtual void OnPostCreate();
    // The owned-trigger masks, then the room change when it is set.
    virtual void OnOwnedTrigger();
    virtual void RequestActivate() {}
    virtual void RequestActivateAgain() {}
    virtual void GetUsePoint(CPoint& point) const { point = usePoint; }
    virtual void GetSecondUsePoint(CPoint& point) const { point = secondUsePoint; }
    virtual bool IsInView(const Engine::Geometry::CRectF& /*view*/) { return true; }
    // The saved record (see the file comment); version is passed on to nested records.
    virtual bool Serialize(::CArchive& archive, int32_t version);
    // Moves the object into a room of the level; nothing here.
    virtual void SetRoom(int32_t /*roomId*/) {}
    virtual bool IsPlayingScene() const { return false; }
    // The object's sub-scene has ended; nothing here.
    virtual void StopScene() {}
    // Where the object's use effect shows (and, unless noSpawn, the effect started there);
    // (0, 0) here.
    virtual void GetHintPoint(CPoint& point, const char* emitterName, bool noSpawn);
    virtual bool IsActiveObject() const { return false; }
    // The dog-hint search of the multi-trigger quests asks each object of a quest (its object
    // ids in the quest's order): the object id the dog is to show, or -1 for no hint. The
    // show-object flag says the dog shows the object itself, the needed items are the
    // inventory items the hint concerns (an item below 0 names a character, index - 1000),
    // the counter carries the character index, the candidates are the objects the search
    // may show and the missing ids what is still to be found. Buttons answer; -1 here.
    virtual int32_t CheckButtonGroup(const std::vector<int32_t>& /*questObjects*/, bool& /*showObject*/,
                                     std::vector<int32_t>& /*neededItems*/, int32_t& /*counter*/,
                                     const std::vector<int32_t>& /*candidates*/, std::vector<int32_t>& /*missingIds*/)
    {
        return -1;
    }

    // For each mask bit, the set mask switches its target on, then the clear mask off: 0x1
    // and 0x2 the flag-word bits 0x10 and 0x20, 0x4 visibility (immediate with set-mask bit
    // 0x80), 0x8 the active byte, 0x10 on, 0x40 activated (setting it calls
    // ApplyActivatedState), 0x20, 0x100, 0x200, 0x400, 0x800 and 0x1000 pickUpOnTrigger,
    // pickUpOnSecondTrigger, keepsState, onWhileBusy, reactionEnableA and reactionEnableB.
    void ApplyStateFlags(int32_t setMask, int32_t clearMask);

    bool IsHoverable() const { return (flagWord & 0x10) == 0; }
    int32_t GetId() const { return id; }

    // ---- Data, in the order of the interface ----
    int32_t flagWord = kAllFlags;
    // The thirteen saved state bytes.
    uint8_t selected = 0;
    uint8_t hovered = 0;
    uint8_t visible = 1;
    uint8_t activated = 0;
    uint8_t on = 0;
    uint8_t pickUpOnTrigger = 0;
    uint8_t pickUpOnSecondTrigger = 0;
    uint8_t keepsState = 0;
    uint8_t onWhileBusy = 0;
    uint8_t reactionEnableA = 0;
    // Set when a quest test changes the state.
    uint8_t skipSubScene = 0;
    uint8_t reactionEnableB = 0;
    uint8_t updatedThisStep = 0;
    int32_t quantity = 1;
    // State-flag bit 0x08: the object is active.
    uint8_t isActive = 1;
    int32_t hintPriority = kDefaultHintPriority;
    int32_t roomId = kNoRoom;
    int32_t inventoryType = 0;
    int32_t achievementType = -1;
    // The owning level; it outlives its objects' use of it (the level shuts its objects down
    // and drops them before it goes).
    CHotelLevel* level = nullptr;
    float age = 0.0f;
    // The room the object was put into; owned by the level.
    CHotelRoom* room = nullptr;
    float alpha = 1.0f;
    float alphaSpeed = kDefaultAlphaSpeed;
    float timerCountdown = 0.0f;
    float timerPeriod = 0.0f;
    uint8_t timerFired = 0;
    float sortDepth = 0.0f;
    Engine::CString name;
    // The seven option bytes.
    uint8_t optionUnused = 0;
    uint8_t emitterObject = 0;
    uint8_t meshObject = 0;
    uint8_t key = 0;
    uint8_t card = 0;
    uint8_t forceOnState = 0;
    uint8_t reactOnlyOnTrigger = 0;
    CPoint usePoint;
    CPoint secondUsePoint;
    int32_t need = -1;
    int32_t needAfterOwnTrigger = -1;
    int32_t id = 0;
    int32_t group = -1;
    int32_t trigger = kNoKey;
    int32_t trigger2 = kNoKey;
    int32_t ownedTrigger = kNoKey;
    int32_t setOnTrigger = 0;
    int32_t resetOnTrigger = 0;
    int32_t setOnOwnedTrigger = 0;
    int32_t resetOnOwnedTrigger = 0;
    int32_t setOnPostCreate = 0;
    int32_t resetOnPostCreate = 0;
    int32_t roomIdOnTrigger = 0;
    int32_t roomIdOnOwnedTrigger = 0;
    uint8_t hasControls = 0;
    uint8_t fadeAlpha = 0;
    uint8_t hasSubscene = 0;
    int32_t playingScene = -1;
    Engine::CString trackName;
    uint8_t mixParticlesWithObjects = 0;
    // The outline of the main place object and of the "on" place object when they are
    // splines (world pixels), and the control points of the "Location" companion.
    std::vector<Engine::Geometry::CVector2> outlinePoints;
    std::vector<CPoint> controlPoints;
    std::vector<Engine::Geometry::CVector2> onOutlinePoints;
    uint8_t hasUsePoint = 0;
    // The point a unit stands on to use the object, in world pixels, and its cell.
    Engine::Geometry::CVector2 basePoint;
    Engine::Geometry::CVector2 tilePosition;

    // ---- What the level sets and reads beside the interface's own fields ----
    // Set only by doors: the level makes the object a door of the portals it stands in.
    uint8_t roomDoor = 0;
    // Made from the "Walls" layer.
    uint8_t wall = 0;
    // A wall that is a floor ("Floor").
    uint8_t floor = 0;
    int32_t parentId = -1;
    // The main place object's position (0, 0 without one), now and before.
    Engine::Geometry::CVector2 screenPosition;
    Engine::Geometry::CVector2 previousScreenPosition;
    // The inventory's fade of the item's icon (0 .. 1) and its direction (set: fading out).
    float appearValue = 0.0f;
    uint8_t vanish = 0;

protected:
    // The level link and the next object serial of the level as the id.
    void AttachLevel(CHotelLevel* owner);
};

} // namespace HotelObjects
