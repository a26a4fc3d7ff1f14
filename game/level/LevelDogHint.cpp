// The dog hint: the bones the player collects, what the dog-hint button shows of them, buying a
// hint, sending the dog to what helps with an open task, and the sparkle over the object the dog
// shows.
//
// The bones' economy: every "DOG_HINT_BONES_TO_ACTIVATE" bones (N) buy one hint. The button shows
// the bones as a main bone filled with the current set ((B - 1) mod N + 1 of N) and the complete
// sets beyond it ((B - 1) div N); no bone shows an empty main bone.
//
// The hint itself runs on the quest manager's dog-hint clock: once it passes the current stage's
// hint time a hint is due, and the update asks the quests for a target and sends the dog along
// the route from the origin room 8503. Buying a hint sets the clock to the hint time.
#include <algorithm>

#include "engine/core/io/Log.h"
#include "game/level/LevelDogHint.h"

#include "game/level/HotelLevel.h"
#include "game/level/HotelRoom.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelFly.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/TeleportObjects.h"
#include "game/level/WorldConstants.h"
#include "game/level/SavedCounters.h"
#include "game/level/SceneObjects.h"

using namespace HotelLevel;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;
using Engine::ref_ptr;
using Engine::Geometry::CVector2;

namespace {

constexpr const char* kDogHintEffectName = "dog-hint";
constexpr const char* kDogHintUsedSurvey = "SURVEY: DOG_HINT_USED_TIME_%d = %.1f";
constexpr const char* kBonesClampedNotice = "CHotelLevel: setting '%s' is %d; a hint costs at least one bone, so 1 is used";
constexpr const char* kDogHintNoRoute = "CHotelLevel::UpdateDogHint() : object %d has no room the dog can reach from room %d";
constexpr const char* kDogHintNoTeleport = "CHotelLevel::UpdateDogHint() : the way to object %d from room %d passes no teleport";
// A flying bone's one phase, in seconds.
constexpr double kBoneFlightLength = 1.0;
// Hint items below this stand for a character (index - 1000), not for an item.
constexpr int32_t kDogHintCharacterMarker = -1000;

CVector2 ObjectRectCentre(IGameObject& object)
{
    IGameObject::CRect rect;
    object.GetRect(rect, true);
    return {float(rect.left + rect.right) * 0.5f, float(rect.top + rect.bottom) * 0.5f};
}

} // namespace

int32_t CLevelDogHint::GetBonesToActivate() const
{
    const int32_t value = m_level.Resources().GetIntSetting(kDogHintBonesToActivate);
    if (value >= 1)
        return value;
    // The button asks every frame: the log hears of it once.
    if (m_level.Diagnostics().FirstNotice(kBonesClampedNotice))
        CLog::Get().WriteLine(kBonesClampedNotice, kDogHintBonesToActivate, value);
    return 1;
}

void CLevelDogHint::UpdateBoneCounter(bool celebrate, int32_t boneIndex, bool withFlight, IGameObject* bone,
                                      bool immediate)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    // The bones one hint costs.
    const int32_t n = GetBonesToActivate();
    // The bone flies from where it lay past the bottom-left corner to the button.
    bool flying = false;
    if (withFlight) {
        auto* item = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(bone);
        if (item) {
            int32_t width = 0, height = 0;
            m_level.Resources().GetScreenSize(width, height);
            float endX = 0.0f, endY = 0.0f;
            if (!ui || !ui->GetDogHintButtonCentre(endX, endY)) {
                const CVector2& target = m_level.GetInventory()->GetFlyTarget();
                endX = target.x;
                endY = target.y;
            }
            m_boneFlights.push_back(new CHotelBoneFlySourceToDest(&m_level, item->id, item->GetMainLink(), nullptr,
                                                                  m_level.GetCurrentTime(), kBoneFlightLength, 0.0f,
                                                                  float(height), endX, endY));
            flying = true;
        }
    }
    // The complete sets and the fill; a non-positive count shows an empty bone (the rest of a negative count is no fill).
    const int32_t bones = bonesCollected;
    const bool completed = celebrate && boneIndex % n == n - 1 && bones % n == 0;
    const bool enough = bones >= n;
    int32_t sets = 0;
    float fill = 0.0f;
    if (bones > 0) {
        sets = (bones - 1) / n;
        fill = float((bones - 1) % n + 1) / float(n);
    }
    if (!ui)
        return;
    // The button holds its display while the bone is in the air; only a bone that flies
    // releases the hold when it lands, so no hold is set without one.
    if (!immediate && flying)
        ui->SetDogHintButtonState(true);
    // The button shows the complete sets, the fill, whether a hint can be bought.
    ui->SetDogHintBones(sets, fill, enough, completed, immediate);
}

bool CLevelDogHint::IsDogBusy() const
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    if (quests && quests->GetStageHintTime() < quests->GetDogHintClock())
        return true;
    const ref_ptr<CHotelUnit> dog = m_level.Units().GetDog();
    return dog && (dog->Hint().hintActive || dog->Hint().hintShown);
}

bool CLevelDogHint::IsDogHintAvailable() const
{
    return bonesCollected >= GetBonesToActivate() && !IsDogBusy();
}

void CLevelDogHint::UseDogHint()
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    IHotelGameInterface* ui = m_level.GetGameInterface();
    // Nothing while no hint is available.
    if (!IsDogHintAvailable())
        return;
    // The reminders count again from now, and the dashboard is fully there at once.
    timeWithoutHint = 0.0;
    if (ui)
        ui->ShowMainPanel();
    // The bones are spent, unless hints are free.
    if (!freeHints)
        bonesCollected = std::max(bonesCollected - GetBonesToActivate(), 0);
    // Due at once: the quest clocks run before the hint's step, so the clock passes the time.
    if (quests)
        quests->SetDogHintClock(quests->GetStageHintTime());
    dogHintRequested = true;
    // The dog drops what it follows (the hinted object too) and its order; its record of
    // a shown hint stays.
    if (const ref_ptr<CHotelUnit> dog = m_level.Units().GetDog()) {
        dog->Hint().SetHintTarget(0, false, 0, false, false, CVector2{}, CVector2{});
        dog->CancelCommand(false);
    }
    // The button jumps to the new count.
    UpdateBoneCounter(false, 0, false, nullptr, true);
    // The use is counted for the play statistics.
    const double stageTime = quests ? quests->GetStageElapsedTime() : 0.0;
    CLog::Get().WriteLine(kDogHintUsedSurvey, dogHintsUsed, stageTime);
    HotelLevel::CountOne(dogHintsUsed);
}

Engine::ref_ptr<Particles::CVulkEmitterInstance> CLevelDogHint::CreateDogHintEffect(const CVector2& position)
{
    return m_level.Emitters().AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(false), position,
                                                        kDogHintEffectName, false);
}

void CLevelDogHint::SetDogHintObject(int32_t id)
{
    const ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(id);
    if (!object || (object->flagWord & 0x1) != 0)
        return;
    // Another object the dog showed before stops sparkling.
    if (hintHighlightedObject != 0 && hintHighlightedObject != id)
        ClearDogHintObject();
    hintHighlightedObject = id;
    if (auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get()))
        place->ShowDogHint();
}

void CLevelDogHint::ClearDogHintObject()
{
    if (hintHighlightedObject == 0)
        return;
    if (const ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(hintHighlightedObject))
        if (auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(object.Get()))
            place->StopDogHint();
    hintHighlightedObject = 0;
}

bool CLevelDogHint::IsInputLocked() const
{
    const ref_ptr<CHotelUnit> dog = m_level.Units().GetDog();
    return dog && dog->isDog && dog->Hint().hintActive && dog->Hint().hintCamera && !dog->Hint().hintGlided;
}

bool CLevelDogHint::IsTalkStepCurrent() const
{
    const IHotelTutorial* tutorial = m_level.GetTutorial();
    return tutorial && tutorial->IsCurrentStepTalk();
}

void CLevelDogHint::UpdateBoneFlights(double t, double dt)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    if (m_boneFlights.empty())
        return;
    // A copy: a flight's update may not touch the list, but the references stay held.
    const std::vector<ref_ptr<CHotelFly>> flights = m_boneFlights;
    for (const ref_ptr<CHotelFly>& flight : flights)
        flight->Update(t, dt);
    std::erase_if(m_boneFlights, [](const ref_ptr<CHotelFly>& flight) { return !flight->IsRunning(); });
    if (m_boneFlights.empty() && ui)
        ui->SetDogHintButtonState(false);
}

void CLevelDogHint::DrawBoneFlights()
{
    for (const ref_ptr<CHotelFly>& flight : m_boneFlights)
        flight->Draw();
}

void CLevelDogHint::SendDogWithHint(int32_t targetId, const std::vector<int32_t>& items, int32_t /*unitIndex*/,
                                    bool hasPoint, const CVector2& targetPoint, const CVector2& cameraPoint)
{
    const ref_ptr<CHotelUnit> dog = m_level.Units().GetDog();
    if (!dog)
        return;
    // The dog leads with the camera; its balloon shows the hint's items.
    dog->Hint().SetHintTarget(-1, true, targetId, true, hasPoint, targetPoint, cameraPoint);
    dog->Balloon().SetBalloonItemIds(items, targetId);
}

void CLevelDogHint::Update()
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    if (!m_level.DogHint().dogHintOn || !quests)
        return;
    const ref_ptr<CHotelUnit> dog = m_level.Units().GetDog();
    if (!dog)
        return;
    // No hint due: whatever the dog shows is withdrawn (once; the follow order restarts the
    // dog's bark turns, so it is not given again every step).
    if (!(quests->GetStageHintTime() < quests->GetDogHintClock())) {
        if (dog->Hint().hintActive || hintHighlightedObject != 0)
            dog->Hint().SetHintTarget(-1, false, -1, false, false, CVector2{}, CVector2{});
        dog->Hint().hintShown = 0;
        return;
    }
    // Only a free dog gets a hint.
    if (dog->Hint().hintActive || dog->Hint().hintShown)
        return;
    bool itemsOnly = false;
    std::vector<int32_t> items;
    int32_t unitIndex = -1;
    const int32_t target = quests->FindDogHintTarget(itemsOnly, items, unitIndex);
    if (target == -2)
        return;
    const std::vector<int32_t> hintItems = itemsOnly ? std::vector<int32_t>() : items;
    if (target < 0) {
        // The hint is the items alone: the dog shows them where it stands.
        dog->Hint().hintShown = 1;
        dog->CancelCommand(false);
        m_level.Camera().CenterCameraOnObject(dog.Get());
        const CVector2 here = m_level.Navigation().CellToWorld(dog->position.x, dog->position.y);
        SendDogWithHint(target, hintItems, unitIndex, true, here, here);
        return;
    }
    const ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(target);
    const CHotelRoom* origin = m_level.Rooms().FindRoom(kDogHintOriginRoom);
    const CHotelRoom* targetRoom = nullptr;
    if (object) {
        targetRoom = object->room;
        if (!targetRoom) {
            const CVector2 centre = ObjectRectCentre(*object);
            CHotelRoom* found = nullptr;
            if (m_level.Rooms().FindRoomAt(-1, found, false, int32_t(centre.x), int32_t(centre.y)))
                targetRoom = found;
        }
    }
    std::vector<CHotelPortal*> portals;
    if (m_level.Rooms().FindRoomPath(origin, targetRoom, &portals, false, false, nullptr, true)) {
        dog->Hint().hintShown = 1;
        if (target == 0)
            m_level.DogHint().DelayNextDogHint();
        else
            SendDogWithHint(target, hintItems, unitIndex, false, CVector2{}, CVector2{});
        return;
    }
    std::vector<int32_t> teleportItems = hintItems;
    portals.clear();
    if (!m_level.Rooms().FindRoomPath(origin, targetRoom, &portals, true, false, nullptr, false)) {
        // Nothing leads there: the next try waits instead of asking the quests every step.
        if (m_level.Diagnostics().FirstNotice(kDogHintNoRoute))
            CLog::Get().WriteLine(kDogHintNoRoute, target, kDogHintOriginRoom);
        m_level.DogHint().DelayNextDogHint();
        return;
    }
    // The route found runs from the target back to the origin: walked from the origin on.
    std::reverse(portals.begin(), portals.end());
    if (!SendDogThroughTeleports(object, portals, teleportItems, unitIndex)) {
        // A route with no teleport on it gives the dog nowhere to lead: wait as above.
        if (m_level.Diagnostics().FirstNotice(kDogHintNoTeleport))
            CLog::Get().WriteLine(kDogHintNoTeleport, target, kDogHintOriginRoom);
        m_level.DogHint().DelayNextDogHint();
    }
}

bool CLevelDogHint::SendDogThroughTeleports(const ref_ptr<IGameObject>& object,
                                            const std::vector<CHotelPortal*>& portals, std::vector<int32_t>& items,
                                            int32_t unitIndex)
{
    const ref_ptr<CHotelUnit> dog = m_level.Units().GetDog();
    ref_ptr<IGameObject> first;
    for (CHotelPortal* portal : portals) {
        const ref_ptr<IGameObject> teleport = portal ? portal->GetTeleport() : nullptr;
        if (!teleport)
            continue;
        if (!first)
            first = teleport;
        auto* kind = Engine::DynamicCast<HotelObjects::CHotelTeleport>(teleport.Get());
        if (kind && !kind->used) {
            // The character the teleport lets through is the one to use it.
            const int32_t character = UnitIndexFromMask(kind->unitMask);
            items.clear();
            if (character >= 0)
                items.push_back(character + kDogHintCharacterMarker);
            dog->Hint().hintShown = 1;
            SendDogWithHint(teleport->id, items, character, false, CVector2{}, CVector2{});
            return true;
        }
    }
    if (!first)
        return false;
    // Every teleport on the way has been used: the dog goes to the first and the camera shows
    // the object beyond it.
    dog->Hint().hintShown = 1;
    SendDogWithHint(first->id, items, unitIndex, true, ObjectRectCentre(*first),
                    object ? ObjectRectCentre(*object) : ObjectRectCentre(*first));
    return true;
}

void CLevelDogHint::AutoApply()
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    const ref_ptr<CHotelUnit> dog = m_level.Units().GetDog();
    if (!dog)
        return;
    const int32_t target = dog->Hint().hintActive ? dog->Hint().hintTargetId : -1;
    std::vector<int32_t> items;
    int32_t character = -1;
    for (const int32_t id : dog->Balloon().GetBalloonItemIds()) {
        if (id >= 0)
            items.push_back(id);
        else if (id >= kDogHintCharacterMarker && id < kDogHintCharacterMarker + 2)
            character = id - kDogHintCharacterMarker;
    }
    if (target < 0 && items.empty())
        return;
    if (character >= 0)
        m_level.Units().SelectUnitById(HotelObjects::kFirstCharacterId + character);
    const ref_ptr<CHotelUnit> selected = m_level.Units().GetSelectedUnit();
    // A unit still at work (carrying out an order) is left to finish it.
    if (!selected || selected->HasPattern())
        return;
    if (items.size() >= 2) {
        int32_t resultId = 0;
        if (quests && quests->OnItemsCombined(items, resultId)) {
            for (const int32_t id : items)
                if (const ref_ptr<IGameObject> item = m_level.Objects().GetObjectById(id))
                    m_level.GetInventory()->RemoveItem(item.Get());
            const ref_ptr<IGameObject> made = m_level.Objects().GetObjectById(resultId);
            if (auto* result = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(made.Get()))
                result->PickUp(true, nullptr, false);
        }
        return;
    }
    if (items.size() == 1)
        selected->SetTargetObject(m_level.Objects().GetObjectById(items[0]).Get());
    const ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(target);
    if (!object)
        return;
    selected->UseBySelectedUnit(0, 0, object, nullptr, false);
    const CVector2 centre = ObjectRectCentre(*object);
    m_level.Camera().StartCameraGlide(false, centre.x, centre.y);
}

void CLevelDogHint::UpdateHintReminders(double dt)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    // The reminders wait while someone talks (a balloon over a talk hides it) and while the help
    // corner shows a lesson: the reminder stands over the dog's button, where the guide and its
    // balloon stand, and would hide what the lesson asks for.
    const bool held = (ui && (ui->IsHintReminderVisible() || ui->IsHelpShowing())) || m_level.Talk().IsAnyoneTalking();
    if (remindersShown < m_level.Resources().GetIntSetting(kHintButtonNotPressedHintTimes) &&
        m_level.GetScreenMode() == kModePlay && !held) {
        timeWithoutHint += dt;
        if (double(m_level.Resources().GetFloatSetting(kTimeWithoutHintButtonPressed)) < timeWithoutHint) {
            timeWithoutHint = 0.0;
            if (ui)
                ui->ShowTutorialBalloon(kHintBalloonRemind);
            HotelLevel::CountOne(remindersShown);
        }
    }
    if (firstBoneFound && !firstBoneBalloonShown && m_boneFlights.empty() && !held) {
        firstBoneBalloonShown = true;
        if (ui)
            ui->ShowTutorialBalloon(kHintBalloonFirstBone);
    }
}

void CLevelDogHint::DelayNextDogHint()
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    if (!quests)
        return;
    const float clock = quests->GetStageHintTime() - m_level.Resources().GetFloatSetting(kTimeBeforeNextTryDogHint);
    quests->SetDogHintClock(clock < 0.0f ? 0.0f : clock);
}
