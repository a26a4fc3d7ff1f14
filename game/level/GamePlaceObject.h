#pragma once
// HotelObjects::CGamePlaceObject: the base of every scene object, a live game object bound to
// one object of the level's scene file (its main place object) and, by that object's name, to
// objects of the companion layers:
//
//   layer            link           made in       what it is
//   "Location"       location link  Init          where a unit uses the object; its point
//                                                 properties are the object's control points
//   "ObjMasks"       mask link      Init          the precise click outline (a spline; a
//                                                 group is skipped, any other kind is used
//                                                 after a warning in the log)
//   "ObjectsOn"      on link        Init          the "on" (open, lit) picture
//   "ObjectBlock"    block link     PostCreate    cells blocked while the object is not used
//   "ObjectBlockOn"  block-on link  PostCreate    cells blocked once it is used
//
// A missing companion layer or object is an empty link, never an error: an empty link draws
// nothing, has an empty rectangle and is skipped by every test that uses it.
//
// Init reads the designer's settings from the place object's properties, each only when it is
// present (an absent one keeps the default; a property of the wrong type stops the load with
// a message naming the object and the property), and ends with the flag word 0x34: shown in
// the inventory panels, not hoverable, not capturable. Subclasses change the word after it.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "game/level/LevelServices.h"
#include "game/level/GameObject.h"
#include "game/level/HotelPlaceObject.h"
#include "particles/VulkFileManager.h"

namespace HotelObjects {

class CGamePlaceObject : public IGameObject
{
    ORV_CLASS_DESC_BASE(CGamePlaceObject, IGameObject)

public:
    CGamePlaceObject() = default;
    ~CGamePlaceObject() override;

    // ---- Operations of the interface ----
    void Init(CHotelLevel* level, CPlaceFileObject* placeObject) override;
    // Attaches the block links and builds the block masks (see the .cpp).
    void PostCreate(CHotelLevel* level) override;
    // Without fade alpha the visible byte; with it, the visible byte or alpha above 0.001.
    bool IsVisible() const override;
    void SetVisible(bool shown, bool immediate) override;
    // Hides or shows the main place object and the "on" one.
    void ShowSprites(bool show) override;
    // The locale text "ITEM_<id>" when the locale has it, else empty.
    void GetDisplayName(Engine::CString& text) const override;
    // Switches the object's blocked cells: the level's block mask loses the cells of the
    // block mask (they get their earlier value back) and gains those of the block-on mask.
    void ApplyActivatedState() override;
    // The point a unit walks to in order to use the object: a control point (the one
    // ChooseControlPoint picks when there are two or more), else a random point inside the
    // location link, else inside the main link, else (0, 0); for the dog (index 1) the
    // level's dog offset is added to y.
    void GetCenter(CPoint& point, bool forDog, int32_t fromRoomId) override;
    void Draw(float alpha, Engine::Graphics::CDrawQueue& queue) override;
    bool Update(double dt, double time) override;
    bool IntersectsRect(const CRect& rect) override;
    bool ContainsPoint(int32_t x, int32_t y) override;
    // First match: switched on with an "on" picture: its rectangle; with mask: the mask's;
    // not switched on: the main object's; the location's; (0, 0, 0, 0).
    void GetRect(CRect& rect, bool withMask) override;
    // The main place object's position into the current and previous screen position, its y
    // into the sort depth (all 0 without a main place object).
    void UpdateAnchorPoints() override;
    bool IsInView(const Engine::Geometry::CRectF& view) override;
    // The interface's record; when reading, a hidden emitter stops emitting and a hidden
    // fading object gets alpha 0.
    bool Serialize(::CArchive& archive, int32_t version) override;
    // Moves the object into the level's room of that id, then sets the room id.
    void SetRoom(int32_t roomId) override;
    // A live parent's answer, else whether the object's sub-scene plays.
    bool IsPlayingScene() const override;

    // ---- Operations of its own ----
    // Hides or shows the "on" picture: drawn at alpha 1 when full, else 1 - the object's alpha.
    virtual void DrawOn(float alpha, Engine::Graphics::CDrawQueue& queue, bool full);
    // The room a unit uses the object from: with at most one control point the object's own
    // room, else the room holding the control point ChooseControlPoint picks.
    virtual CHotelRoom* GetUnitRoom(int32_t fromRoomId);

    // ---- The story's events (GamePlaceObjectTriggers.cpp) ----
    // A fired key equal to `trigger2`: the pick-up of the pick-up-on-second-trigger byte,
    // then the reaction that the object's id names.
    void OnTrigger2(const STriggerContext* context) override;
    // The object has been used: its own key is fired (and its need activated), it becomes
    // opaque, not hoverable and used, switches its blocks and applies its owned-trigger masks.
    virtual void FireOwnedTrigger();
    // Plays the object's sub-scene, or, when it cannot be played, finishes the use at once
    // (FireOwnedTrigger unless the keep-state byte is set). OnUsed is its name for an applied
    // item's use.
    virtual void StartSubscene();
    void OnUsed() { StartSubscene(); }
    // The object's sub-scene from its beginning: a running one is ended in the game screen
    // (its end finishes nothing), then StartSubscene. Nothing for an object without one.
    void RestartSubscene();
    // The running sub-scene has ended (or was stopped): alpha 0, then FireOwnedTrigger unless
    // the keep-state byte is set. Nothing happens when no sub-scene runs.
    virtual void OnSubsceneFinished();
    // A unit applies the item it carries (null or dead: bare hands). The quest manager decides;
    // failed and result receive its failure byte and record. With apply clear only the answer
    // is given. Without a quest manager no use is accepted.
    virtual bool ApplyItem(IGameObject* item, bool apply, uint8_t& failed, CHotelUnit* unit, CHotelUseResult& result);
    // Into the inventory (with a flight from source, or from the object, when fly is set and the
    // inventory does not hold it yet); the tutorial and the quests hear of it; the object hides.
    virtual void PickUp(bool fly, IGameObject* source, bool fromMiniGame);
    // The point of the object's use effect (the mask's centre, else the main object's) into
    // point and returned; unless noSpawn the effect (the own emitter unless defaultName, else
    // the level's default) starts there.
    CPoint StartUseEmitter(CPoint& point, bool defaultName, bool noSpawn);
    // The object's blocked cells switch from the block mask to the block-on mask.
    void SwitchBlocks() { ApplyActivatedState(); }
    // After a use a quest accepted: reaction-enable B makes the object skip its sub-scene, and
    // reaction-enable A lets its owned trigger fire after the use (keep-state cleared).
    void ApplyUseStateChange();

    // 0 or 1: the control point a unit coming from that room uses.
    int32_t ChooseControlPoint(int32_t fromRoomId);
    // The location object's position, else the main object's, else (0, 0).
    Engine::Geometry::CVector2 GetLookAtPoint() const;
    // Appends the child and makes this object its parent.
    void AddChild(CGamePlaceObject* child);
    // The alpha and the switched-on byte of every child.
    void SetChildrenState(bool switchedOn, float childAlpha);

    const CHotelPlaceObject& GetMainLink() const { return m_main; }
    const CHotelPlaceObject& GetOnLink() const { return m_on; }
    const CHotelPlaceObject& GetLocationLink() const { return m_location; }
    const CHotelPlaceObject& GetBlockLink() const { return m_block; }
    const CHotelPlaceObject& GetBlockOnLink() const { return m_blockOn; }
    const CHotelPlaceObject& GetMaskLink() const { return m_mask; }
    const std::vector<uint8_t>& GetBlockMask() const { return m_blockMask; }
    const std::vector<uint8_t>& GetBlockOnMask() const { return m_blockOnMask; }
    const std::vector<Engine::ref_ptr<CGamePlaceObject>>& GetChildren() const { return m_children; }
    Engine::ref_ptr<CGamePlaceObject> GetParent() const { return m_parent.Lock(); }

    // The dog shows this object: the level's "dog-hint" sparkle at the centre of its rectangle
    // (with mask), kept by the object in place of an earlier one (ObjectDogHint.cpp).
    void ShowDogHint();
    // The dog no longer shows it: the sparkle stops emitting (its particles fade out).
    void StopDogHint();
    const Engine::ref_ptr<Particles::CVulkEmitterInstance>& GetDogHintEffect() const { return m_dogHintEffect; }

    uint8_t ownEmitter = 0;
    Engine::CString ownEmitterName;
    int32_t forcePattern = -1;
    int32_t forcePatternObject2 = 0;
    int32_t forcePatternUnitMask = kAllUnitsMask;
    Engine::CString subsceneName;

protected:
    // The steps of Init.
    void LinkCompanions(CPlaceFileObject& placeObject);
    void ReadProperties(CPlaceFileObject& placeObject);
    void ReadControlPoints();
    void ComputeUseAndBasePoints(CPlaceFileObject& placeObject);
    void ReadOutlines();

    std::vector<Engine::ref_ptr<CGamePlaceObject>> m_children;
    Engine::weak_ptr<CGamePlaceObject> m_parent;
    CHotelPlaceObject m_main;
    CHotelPlaceObject m_on;
    CHotelPlaceObject m_location;
    CHotelPlaceObject m_block;
    CHotelPlaceObject m_blockOn;
    CHotelPlaceObject m_mask;
    // Made by PostCreate; empty until then.
    std::vector<uint8_t> m_blockMask;
    std::vector<uint8_t> m_blockOnMask;
    Engine::ref_ptr<Particles::CVulkEmitterInstance> m_dogHintEffect;
};

} // namespace HotelObjects
