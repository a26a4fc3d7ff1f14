#pragma once
// CLevelDogHint: the dog's hint (see LevelDogHint.cpp), owned by the level: what the dog-hint
// button shows of the bones collected, buying a hint, sending the dog to what helps with an
// open task, the sparkle over the object the dog shows, and the bones flying to the button.
// It owns the bone count, the hints used, the hinted object and the hint button's reminders
// (saved with the level), the flights and the two switches that are not saved; the hint
// switch is the level's. It reaches the
// quests, the units, the rooms, the camera and the interface through the level it belongs to.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"

class CHotelLevel;
class CHotelFly;
class CHotelPortal;

namespace HotelObjects {
class IGameObject;
}

namespace Particles {
class CVulkEmitterInstance;
}

class CLevelDogHint
{
public:
    using IGameObject = HotelObjects::IGameObject;

    explicit CLevelDogHint(CHotelLevel& level) : m_level(level) {}
    CLevelDogHint(const CLevelDogHint&) = delete;
    CLevelDogHint& operator=(const CLevelDogHint&) = delete;

    // "DOG_HINT_BONES_TO_ACTIVATE": the bones one hint costs; a value below 1 is logged and
    // taken as 1 (the counter divides by it).
    int32_t GetBonesToActivate() const;
    // Reports the bone count to the dog-hint button: the complete sets beyond the main bone, the
    // main bone's fill and whether a hint can be bought. A bone picked up passes (true, bone
    // count - 1, true, the bone, false) after counting it: the bone flies to the button, which
    // holds its display until the last bone has landed. A load, a new game and a spent hint
    // pass (false, 0, false, null, true): the button jumps to the values.
    void UpdateBoneCounter(bool celebrate, int32_t boneIndex, bool withFlight, IGameObject* bone, bool immediate);
    // A hint is due or running (the stage's hint clock has passed its hint time), or the dog
    // leads to a hint or has one.
    bool IsDogBusy() const;
    // Enough bones and the dog not busy.
    bool IsDogHintAvailable() const;
    // The player buys a hint: bones spent (unless free hints), the hint made due at once, the
    // dog stopped so that the next update sends it. Nothing while no hint is available.
    void UseDogHint();
    // The sparkle "dog-hint" of the in-game effects at that world point.
    Engine::ref_ptr<Particles::CVulkEmitterInstance> CreateDogHintEffect(const Engine::Geometry::CVector2& position);
    // The dog starts showing the object (a live object that is no unit): it sparkles until
    // ClearDogHintObject.
    void SetDogHintObject(int32_t id);
    void ClearDogHintObject();
    // The dog leads to a hinted object: the camera stays with it and edge scrolling pauses.
    bool IsInputLocked() const;
    // The tutorial's current step is a conversation (the dog-hint button waits).
    bool IsTalkStepCurrent() const;
    // One level step: a due hint sends the dog along the route from the origin room; no hint
    // due withdraws what the dog shows.
    void Update();
    // Step 22 of the update: the bones in the air; the button's hold ends with the last one.
    void UpdateBoneFlights(double t, double dt);
    void DrawBoneFlights();
    const std::vector<Engine::ref_ptr<CHotelFly>>& GetBoneFlights() const { return m_boneFlights; }
    // The developer's automatic hint: the dog's hint carried out by the player's units.
    void AutoApply();

    // Using a hint spends no bones.
    bool freeHints = false;
    // The player used the hint (the hint the update sends next was bought).
    bool dogHintRequested = false;
    // Bones found so far (what the dog's hints cost), dog hints used so far, and the object
    // whose active-object hint is on (0 none); saved.
    int32_t bonesCollected = 0;
    int32_t dogHintsUsed = 0;
    int32_t hintHighlightedObject = 0;
    // The tutorial has switched the dog's hint on (saved).
    bool dogHintOn = false;
    void SetOn(bool on) { dogHintOn = on; }
    // The next dog hint waits "TIME_BEFORE_NEXT_TRY_DOG_HINT" seconds more.
    void DelayNextDogHint();

    // Update step 11: while the player plays without pressing the hint button, the reminder
    // balloon every "TIME_WITHOUT_HINT_BUTTON_PRESSED" seconds, at most
    // "HINT_BUTTON_NOT_PRESSED_HINT_TIMES" times; once the first bone has landed, the first
    // bone's balloon.
    void UpdateHintReminders(double dt);
    // The reminders shown, the time since the hint button was last pressed (saved).
    int32_t remindersShown = 0;
    double timeWithoutHint = 0.0;
    // The first bone was picked up; its balloon was shown (saved).
    bool firstBoneFound = false;
    bool firstBoneBalloonShown = false;

private:
    // Sends the dog with the hint: its follow target, the items it shows, the character.
    void SendDogWithHint(int32_t targetId, const std::vector<int32_t>& items, int32_t unitIndex, bool hasPoint,
                         const Engine::Geometry::CVector2& targetPoint, const Engine::Geometry::CVector2& cameraPoint);
    // The dog's hint target through the teleports of the route (portals from the origin room
    // on); false when no teleport lies on it and the dog was not sent.
    bool SendDogThroughTeleports(const Engine::ref_ptr<IGameObject>& object, const std::vector<CHotelPortal*>& portals,
                                 std::vector<int32_t>& items, int32_t unitIndex);

    CHotelLevel& m_level;
    std::vector<Engine::ref_ptr<CHotelFly>> m_boneFlights;
};
