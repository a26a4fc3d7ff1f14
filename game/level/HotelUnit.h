#pragma once
// HotelObjects::CHotelUnit: one of the three figures the player controls, the characters
// 50001 and 50002 and the dog 50003. (The marker drawn where the selected unit is walking to,
// HotelObjects::CHotelUnitDestPoint, is in HotelUnitDestPoint.h.)
//
// A unit holds its cell position, facing and state number, its star tuning, its animation set
// and sprite size, the behaviour pattern it carries out and the mover that walks it, and
// coordinates its parts: the needs (CUnitNeeds), the balloons and messages (CUnitBalloon), the
// hint target (CUnitHint), the room title (CUnitRoomTitle), the dance (CUnitDance), the
// emitters (CUnitEmitters) and the relax (CUnitRelax). The level makes the three units at load,
// pushes its tuning into them and updates, draws and saves them every step. Files:
// HotelUnit.cpp (data model and lifecycle), HotelUnitUpdate.cpp (the per-step update),
// HotelUnitIdle.cpp (the idle rules), HotelUnitOrders.cpp (the player's orders),
// HotelUnitDraw.cpp (the drawing), HotelUnitSave.cpp (the saved record, the parts' fields
// among it).
//
// Non-owning pointers and their lifetimes:
// - `level` (IGameObject): the level that made the unit. The level shuts every unit down in
//   its Unload before it goes; Shutdown clears the pointer, so a unit still held elsewhere after
//   that answers its queries without a level (GetRect is empty, Update does nothing).
// - `room` (IGameObject): the level's room of `roomId`, looked up anew every step; none when
//   the level has no room of that id.
#include <cstdint>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/sprites/SprFile.h"
#include "game/level/GameObject.h"
#include "game/level/HotelUnitDraw.h"
#include "game/level/UnitBalloon.h"
#include "game/level/UnitDance.h"
#include "game/level/UnitEmitters.h"
#include "game/level/UnitHint.h"
#include "game/level/UnitMover.h"
#include "game/level/UnitNeeds.h"
#include "game/level/UnitPatternView.h"
#include "game/level/UnitRelax.h"
#include "game/level/UnitRoomTitle.h"
#include "game/level/UnitTalkBalloon.h"
#include "particles/VulkFileManager.h"

namespace Engine::Graphics::SprFile {
class CSprFile;
}

namespace HotelObjects {

// Unit states.
inline constexpr int32_t kUnitWalking = 0;
inline constexpr int32_t kUnitStanding = 1;
inline constexpr int32_t kUnitWorking = 2;
inline constexpr int32_t kUnitUsing = 3;
inline constexpr int32_t kUnitResting = 4;
inline constexpr int32_t kUnitDancing = 5;
inline constexpr int32_t kUnitGettingUp = 6;
inline constexpr int32_t kUnitKicking = 7;

class CHotelUnit : public IGameObject
{
    ORV_CLASS_DESC_BASE(CHotelUnit, IGameObject)

public:
    // Attaches the level (one object serial, as for every object), then takes the unit id as
    // its id; flag word 1; the animation set (7 for the dog, else the current profile's look
    // for the character plus 1) and the name from "NAMES"; standing, walking 24 cells a
    // second; the unit sprites held and the sprite size read from "%d_walk_1" (throws the
    // sprite lookup's "Can't find anim sprite '%s'"); "UNIT_HINT_TEXT_WIDTH"; the characters'
    // "breath" and "sleep" emitters.
    CHotelUnit(CHotelLevel* level, int32_t unitId);
    // Drops pattern and mover requests as Shutdown does.
    ~CHotelUnit() override;

    // ---- Lifecycle and orders (HotelUnit.cpp) ----
    // Alpha 1. With a pattern: the mover's requests withdrawn, its failed byte cleared, the
    // pattern aborted and deleted. No pattern after it; state 1 unless keepState.
    void CancelCommand(bool keepState);
    // The pattern becomes the unit's current one after CancelCommand with the pattern's own
    // keep-state byte; the unit owns it from then on (null: the order is cancelled).
    //
    // Both may be reached from within the current pattern's own step (a use that completes a
    // quest which places the unit elsewhere): the alpha and the state change at once, but the
    // running pattern is aborted and deleted, and the new one takes its place, only once that
    // step has returned, so that neither the pattern nor its running command is deleted while
    // its code still runs. Until then GetPattern answers the running pattern.
    void SetPattern(HotelPatterns::CBasePattern* pattern);
    HotelPatterns::CBasePattern* GetPattern() const { return m_pattern; }
    bool HasPattern() const { return m_pattern != nullptr; }
    // What the unit reads of its pattern (a default view without one).
    SPatternView DescribePattern() const;
    // The sprites released, alpha 1, the pattern dropped as CancelCommand(false) drops it,
    // the mover's requests withdrawn; the level link is cleared (see the file comment).
    void Shutdown() override;
    // Selected byte 1, selection countdown 0.
    void Select() override;
    // Looks at the object's use point: the pending byte is set and the facing follows at once.
    void LookAtObject(IGameObject* object);
    Engine::ref_ptr<Engine::CReferenced> GetFlyEffect() const { return m_flyEffect; }
    void SetFlyEffect(const Engine::ref_ptr<Engine::CReferenced>& effect) { m_flyEffect = effect; }
    // "GAME_UNIT_TIME_TO_WALK_AFTER_RELEASE": the level's rooms carry no far mark, so the far
    // variant ("..._IN_FAR_ROOM") never applies.
    float GetWalkAfterReleaseTime(const CHotelRoom* room) const;
    // (18 x rest progress, 24 x rest progress).
    Engine::Geometry::CVector2 GetMarkerOffset() const;
    // Whether the unit sprite file holds an animated sprite of that name.
    bool HasAnimation(const char* animationName) const;
    const Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile>& GetUnitSprites() const { return m_unitSprites; }
    // The ';'-separated entry of the text; the last entry runs to the end; empty past it.
    static Engine::CString NameEntry(const Engine::CString& names, int32_t index);
    // The point-of-interest references (live objects of the level, or none).
    const Engine::ref_ptr<IGameObject>& GetLastPointOfInterest() const { return m_lastPOI; }
    const Engine::ref_ptr<IGameObject>& GetPointOfInterestTarget() const { return m_currentPOI; }
    void SetPointsOfInterest(IGameObject* last, IGameObject* current);

    // ---- Needs and stars (UnitNeeds.h) ----
    CUnitNeeds& Needs() { return m_needs; }
    // ---- The help balloon, the dog's balloon of items, the floating messages and the
    //      teleport's question (UnitBalloon.h) ----
    CUnitBalloon& Balloon() { return m_balloon; }
    // ---- The hint target and the dog's camera and bark (UnitHint.h) ----
    CUnitHint& Hint() { return m_hint; }
    // ---- The title of the room the unit has entered (UnitRoomTitle.h) ----
    CUnitRoomTitle& RoomTitle() { return m_roomTitle; }
    // ---- A character's dance (UnitDance.h) ----
    CUnitDance& Dance() { return m_dance; }
    // ---- The characters' particle emitters (UnitEmitters.h) ----
    CUnitEmitters& Emitters() { return m_emitters; }
    // ---- The relax animation's state (UnitRelax.h) ----
    CUnitRelax& Relax() { return m_relax; }

    // ---- The per-step update (HotelUnitUpdate.cpp) ----
    bool Update(double dt, double time) override;
    // The facing rule (also run at once by LookAtObject).
    void UpdateFacing();

    // ---- Idle behaviour (HotelUnitIdle.cpp) ----
    // A standing character whose talk clock has passed the threshold looks for another idle
    // character at its last point of interest; the two look at each other.
    void StartTalk();
    // Stations for the low needs (characters), else the hint target, else a point of
    // interest chosen by weight.
    void ChooseSomethingToDo();
    // A ready station for the need, chosen at random among the reachable candidates, sends the
    // unit there; false without one (then nothing is drawn from the generator).
    bool GoToStation(int32_t need);
    void GoToRandomPOI();
    void FollowHintTarget();
    // ---- end of the idle behaviour block ----

    // ---- The saved record (HotelUnitSave.cpp) ----
    bool Serialize(::CArchive& archive, int32_t version) override;

    // ---- GetRect / anchor points (drawing reads them) ----
    // In world pixels of the unit's cell (its feet): the sprite's width centred on x, its
    // height standing on y; empty without a level.
    void GetRect(CRect& rect, bool withMask) override;
    // Both use points at the cell's world position; the sort depth its y.
    void UpdateAnchorPoints() override;

    bool IsDog() const { return isDog; }

    // Set when the unit's order was ended by the level (a walk together stopped); nothing in
    // the game reads it back yet.
    uint8_t patternRestart = 0;

    // Orders (HotelUnitOrders.cpp)
    // The pointer input's click while this unit is selected, at (x, y) in world pixels, with
    // the clicked object (null for none), the room under the click and whether the unit was
    // dropped there: a clicked unit is selected; any other object decides the order itself;
    // a click on the floor sends the unit through the doors on its way (GoToRoom) or makes
    // it walk to the click.
    using IGameObject::UseBySelectedUnit;
    void UseBySelectedUnit(int32_t x, int32_t y, Engine::ref_ptr<IGameObject> object, CHotelRoom* room,
                           bool dropped);
    // Whether a portal on the way from the unit's room to the target room needs the unit (a
    // usable door, or a teleport): that object was given the click. False in the unit's own
    // room, without a way, or when every passage on the way is open.
    bool GoToRoom(CHotelRoom* targetRoom, int32_t x, int32_t y, bool dropped, Engine::ref_ptr<CHotelUnit> unit);

    // ---- Identity and placement ----
    uint8_t isDog = 0;
    int32_t animationSet = 0;
    // In cells of the level's grid.
    Engine::Geometry::CVector2 position;
    // The position at the last facing change.
    Engine::Geometry::CVector2 rememberedCell;
    Engine::Geometry::CVector2 startCell;
    // Radians, 0 to 2 pi.
    float facing = 0.0f;
    // Cells per second and the animation-speed factor, pushed by the level every step.
    float walkSpeed = 24.0f;
    float walkAnimationRate = 0.0f;
    // World pixels; pending until the next facing update.
    Engine::Geometry::CVector2 lookAtPoint;
    uint8_t lookAtPending = 0;
    // Set by the level: the unit must not wander by itself.
    uint8_t holdPosition = 0;
    // Pushed by the level for a unit in a cold room.
    bool inCold = false;
    // Set by the level: the faded shadow.
    uint8_t shadowStyle = 0;
    // Seconds before the unit leaves its start.
    float startDelay = 0.0f;

    // ---- State and timing ----
    // 0 walking, 1 standing, 2 and 3 acting, 4 resting, 5 dancing, 6 getting up, 7 kicking.
    int32_t state = kUnitStanding;
    float animationClock = 0.0f;
    double selectionCountdown = 0.0;
    float idleClock = 0.0f;
    float talkClock = 0.0f;
    float talkThreshold = 0.0f;
    float poiWait = 0.0f;
    int32_t lastPatternKind = 0;
    // The sprite's width (minus its margin) and height, in pixels.
    int32_t spriteWidth = 0;
    int32_t spriteHeight = 0;
    // Kept by the drawing: the head point (world pixels), sin(4 x age) and the rest progress.
    Engine::Geometry::CVector2 headPoint;
    float bounce = 0.0f;
    float restProgress = 0.0f;

    // What the level's update pushes into the unit every step from the named values.
    struct STuning
    {
        float starThreshold1 = 0.0f;
        float starThreshold2 = 0.0f;
        float walkSpeedup1 = 0.0f;
        float walkSpeedup2 = 0.0f;
        float workSpeedup1 = 0.0f;
        float workSpeedup2 = 0.0f;
        // The eat-and-rest factors, one copy read for eat and one for rest.
        float eatSpeedup1 = 0.0f;
        float eatSpeedup2 = 0.0f;
        float restSpeedup1 = 0.0f;
        float restSpeedup2 = 0.0f;
        // The need balloon's delay and repeat (show and hide periods).
        int32_t needHintDelay = 0;
        int32_t needHintRepeat = 0;
        // Relax fps and frame count of the cold animation.
        float coldAnimationRate = 0.0f;
        int32_t coldAnimationFrames = 0;
        int32_t outerRoomColdBegin = 0;
        int32_t outerRoomColdEnd = 0;
        float outerRoomColdTime = 0.0f;
        // The bounds of the time until the next relax.
        float pauseMin = 0.0f;
        float pauseMax = 0.0f;
        // "GAME_UNIT_TRACE_FREQ": seconds of animation between two footprints.
        float traceFrequency = 0.0f;
    } tuning;
    // The unit's bonus value (the level's walking speed-up reads its stars from it).
    float bonusValue = 0.0f;
    // Follows the paths the path finder plans for the unit; withdraws its requests when the
    // unit goes.
    CUnitMover mover{this};

    // Drawing (HotelUnitDraw.cpp): the shadow, the body's animation by state and facing, the
    // focus ring and arrow, the work bar, the hit rectangles.
    // Shadow, body and focus ring into the queue, at the level's draw offset; v scales the
    // unit's alpha.
    void Draw(float v, Engine::Graphics::CDrawQueue& queue) override;
    // The selection arrow over the selected unit's head (not while it picks something up).
    void DrawFocus(Engine::Graphics::CDrawQueue& queue);
    // The work bar and "UNIT_WORKING" over a unit picking something up.
    void DrawWorkProgress(Engine::Graphics::CDrawQueue& queue);
    // The middle half of the sprite (while resting, the rest picture's right two thirds), in
    // world pixels; false when invisible or left out of hit tests.
    bool ContainsPoint(int32_t x, int32_t y) override;
    // Where the unit is shown, in cells: its position, or the pointer's cell while the player
    // holds or releases it.
    Engine::Geometry::CVector2 GetDisplayCell() const;
    // The action, direction and mirroring the state and facing choose.
    UnitDraw::SAnimation ChooseAnimation() const;
    // The sprite name of the animation. A directional animation the units' sprite file lacks
    // becomes standing in the five-way direction (the animation changes with it).
    void GetAnimationName(UnitDraw::SAnimation& animation, char (&name)[UnitDraw::kSpriteNameSize]) const;
    // The frame of that animation of n frames (with the running command's times, or none).
    int32_t ChooseFrame(const UnitDraw::SAnimation& animation, int32_t n, const UnitDraw::SCommandTime* command) const;
    // The current pattern's current command; false while the unit carries no order.
    bool GetRunningCommand(UnitDraw::SCommandTime& command) const;

    // Pushed by the level: the work animation (the characters' or the dog's values) and the
    // rest rate.
    UnitDraw::SWorkAnimation workAnimation;
    float restFps = 0.0f;
    // Set by the level's pointer input: the player holds the unit under the pointer, or is
    // releasing it at the release point (screen pixels).
    uint8_t held = 0;
    uint8_t released = 0;
    Engine::Geometry::CVector2 pointerPosition;
    Engine::Geometry::CVector2 releasePoint;
    // Set by the level: whether the selection ring and arrow show at all.
    uint8_t showFocus = 1;

    // ---- The talk balloon (its record and drawing are in UnitTalkBalloon.h, shared with the
    //      actor objects) ----
    // The speech balloon of the talk steps.
    CUnitTalkBalloon talkBalloon;
    // ---- Set by the tutorial's talk steps: the character is in a scripted conversation ----
    uint8_t talking = 0;
    // ---- The carried item (the level's pointer input) ----
    // The inventory item the player chose for the unit to use (null: none).
    Engine::ref_ptr<IGameObject> GetTargetObject() const { return m_targetObject; }
    void SetTargetObject(IGameObject* object) { m_targetObject = object; }
    // Set while the carried item flies to the object it is used on.
    uint8_t targetInUse = 0;
    // Takes the pattern from the unit without ending it (the level keeps it aside while a
    // drop order runs); the caller owns it. Null without one.
    HotelPatterns::CBasePattern* DetachPattern()
    {
        HotelPatterns::CBasePattern* pattern = m_pattern;
        m_pattern = nullptr;
        return pattern;
    }

private:
    // Bits of the drawing's notices (a state the drawing cannot animate), said once each in
    // the log.
    mutable uint32_t m_refusedDrawing = 0;
    void RefuseDrawing(uint32_t bit, const char* what) const;
    // The sprites the drawing has looked up, so that a frame formats and searches no names:
    // by sprite file, animation set (-1: a plain sprite name), action and direction; a null
    // sprite records that the file lacks it. The files are the level's, which outlive the
    // drawing (a unit without a level draws nothing).
    struct SSpriteCacheEntry
    {
        const void* file;
        int32_t set;
        char action[24];
        int32_t direction;
        Engine::Graphics::CAnimSpriteInstance* sprite;
    };
    mutable std::vector<SSpriteCacheEntry> m_spriteCache;
    Engine::Graphics::CAnimSpriteInstance* CachedSprite(Engine::Graphics::SprFile::CSprFile* file, int32_t set,
                                                        const char* action, int32_t direction) const;
    // The body sprite of the animation, with the stand fallback applied to the animation.
    Engine::Graphics::CAnimSpriteInstance* ResolveAnimation(UnitDraw::SAnimation& animation) const;

    // The per-step update's steps, in their order (HotelUnitUpdate.cpp).
    bool UpdateHeldOrReleased(double dt, double time);
    void UpdateClocks(float dt);
    void UpdateWithPattern(double dt, double time);
    // The pattern cancelled or replaced during its own step goes (aborted and deleted), the
    // order given then (if any) becomes current.
    void EndPatternAfterStep();
    // The current pattern aborted and deleted, the mover's requests with it; cleared before the
    // abort so that an abort reaching back into the unit finds no pattern.
    void DropPattern();
    void UpdateWithoutPattern(float dt);
    void UpdateFootprints(float dt);

    CUnitNeeds m_needs{*this};
    CUnitBalloon m_balloon{*this};
    CUnitHint m_hint{*this};
    CUnitRoomTitle m_roomTitle{*this};
    CUnitDance m_dance{*this};
    CUnitEmitters m_emitters{*this};
    CUnitRelax m_relax{*this};
    HotelPatterns::CBasePattern* m_pattern = nullptr;
    // The pattern whose step runs now (null outside UpdateWithPattern's call of it); whether a
    // cancel or a new order reached the unit during that step; the new order (null: none).
    HotelPatterns::CBasePattern* m_stepping = nullptr;
    bool m_endAfterStep = false;
    HotelPatterns::CBasePattern* m_nextPattern = nullptr;
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> m_unitSprites;
    Engine::ref_ptr<Engine::CReferenced> m_flyEffect;
    Engine::ref_ptr<IGameObject> m_targetObject;
    Engine::ref_ptr<IGameObject> m_lastPOI;
    Engine::ref_ptr<IGameObject> m_currentPOI;
};

} // namespace HotelObjects
