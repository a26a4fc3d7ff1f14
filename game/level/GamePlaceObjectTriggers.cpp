// What a scene object does on the story's events: the second trigger key, its own use (the
// owned trigger and the sub-scene), an item applied to it by a unit, its pick-up into the
// inventory and its use effect.
//
// The quests fire a completion's key once more when they check themselves, so a trigger may
// reach an object twice. Each reaction is therefore safe to repeat: a pick-up by a key skips an
// object the inventory already holds, a sub-scene that runs is not started again and ends
// (firing the owned key) only once, a need is activated once by the level, and a visibility
// that already holds is not set again (which would restart its fade).
#include "engine/core/io/Log.h"
#include "engine/place/PlaceObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/WorldConstants.h"

namespace HotelObjects {

namespace {

// The objects the story's second key gives a reaction of their own.
enum ESecondKeyReaction { kNoReaction, kResetRepeatable, kShowNotHoverable, kHideInactive, kHide, kUsedNotHoverable, kNotHoverable };

ESecondKeyReaction SecondKeyReactionOf(int32_t objectId)
{
    switch (objectId) {
    case 2102:
        return kResetRepeatable;
    case 3132:
        return kShowNotHoverable;
    case 6106:
        return kHideInactive;
    case 6107:
    case 7103:
    case 7109:
    case 16117:
        return kHide;
    case 7102:
    case 7107:
        return kUsedNotHoverable;
    case 9131:
    case 9132:
    case 10105:
    case 12101:
    case 14105:
    case 16106:
    case 16112:
        return kNotHoverable;
    default:
        return kNoReaction;
    }
}

// The quest manager's result flags of an accepted use, tested in this order after "none".
constexpr int32_t kUseAsksPlayer = 2;
constexpr int32_t kUseMiniGame = 1;
constexpr int32_t kUseSendsUnit = 4;

bool IsStoryObjectAlive(const IGameObject* object) { return object && object->GetRefCount() > 0; }

void MakeLinkOpaque(const CHotelPlaceObject& link)
{
    if (!link.GetObject())
        return;
    PlaceSDK::CPlaceObject* placeObject = link.GetObject()->GetObject();
    Engine::CColor color = placeObject->GetColor();
    color.a = 1.0f;
    placeObject->SetColor(color);
}

} // namespace

void CGamePlaceObject::OnTrigger2(const STriggerContext* /*context*/)
{
    // A repeated key finds the object in the inventory already and leaves it there.
    if (pickUpOnSecondTrigger && level) {
        CHotelInventory* inventory = level->GetInventory();
        if (!inventory || !inventory->Contains(this))
            PickUp(!level->StageFlow().questCheckPending, nullptr, false);
    }
    // The reaction of the object's id.
    const auto hide = [this] {
        if (visible)
            SetVisible(false, false);
    };
    switch (SecondKeyReactionOf(id)) {
    case kResetRepeatable:
        if (IHotelQuestManager* quests = level ? level->GetQuestManager() : nullptr)
            quests->ResetRepeatableQuests();
        break;
    case kShowNotHoverable:
        flagWord |= kFlagNotHoverable;
        if (!visible)
            SetVisible(true, false);
        break;
    case kHideInactive:
        hide();
        isActive = 0;
        break;
    case kHide:
        hide();
        break;
    case kUsedNotHoverable:
        activated = 1;
        flagWord |= kFlagNotHoverable;
        break;
    case kNotHoverable:
        flagWord |= kFlagNotHoverable;
        break;
    case kNoReaction:
        break;
    }
}

void CGamePlaceObject::FireOwnedTrigger()
{
    // The object's own key, and the need it switches on.
    if (ownedTrigger != kNoKey && level) {
        const STriggerContext context;
        level->ApplyTriggerKey(ownedTrigger, false, &context);
        if (needAfterOwnTrigger != -1)
            level->Needs().ApplyStartLowNeedForObject(*this);
    }
    // Fully opaque pictures.
    MakeLinkOpaque(m_main);
    MakeLinkOpaque(m_on);
    // Used.
    flagWord |= kFlagNotHoverable;
    activated = 1;
    SwitchBlocks();
    OnOwnedTrigger();
}

void CGamePlaceObject::StartSubscene()
{
    // A sub-scene that runs already is not started again: its end finishes the use once.
    if (playingScene != -1)
        return;
    if (level && !level->StageFlow().questCheckPending && hasSubscene && !skipSubScene) {
        // The game screen plays it and reports its end (OnSubsceneFinished finishes the use).
        // One that cannot be played is logged by the level, and the use goes on as for an
        // object without one.
        playingScene = level->ObjectScenes().StartObjectScene(id, subsceneName);
        if (playingScene != -1)
            return;
    }
    if (!keepsState)
        FireOwnedTrigger();
}

void CGamePlaceObject::RestartSubscene()
{
    if (!hasSubscene)
        return;
    // The running one ends in the screen without finishing the use: the new one's end does.
    if (playingScene != -1) {
        if (IHotelGameScreen* screen = level ? level->GetGameScreen() : nullptr)
            screen->FinishLevelScene(playingScene);
        playingScene = -1;
    }
    StartSubscene();
}

void CGamePlaceObject::ApplyUseStateChange()
{
    if (reactionEnableB)
        skipSubScene = 1;
    if (reactionEnableA)
        keepsState = 0;
}

void CGamePlaceObject::OnSubsceneFinished()
{
    // The end is reported by the scene and again when the level stops all scenes: only the
    // first report finishes the use.
    if (playingScene == -1)
        return;
    playingScene = -1;
    alpha = 0.0f;
    if (!keepsState)
        FireOwnedTrigger();
}

bool CGamePlaceObject::ApplyItem(IGameObject* item, bool apply, uint8_t& failed, CHotelUnit* unit,
                                 CHotelUseResult& result)
{
    // The item, if it still lives.
    const bool itemAlive = IsStoryObjectAlive(item);
    const int32_t itemId = itemAlive ? item->id : 0;
    // The quests decide.
    IHotelQuestManager* quests = level ? level->GetQuestManager() : nullptr;
    if (!quests)
        return false;
    IHotelQuestManager::SItemUse use;
    use.unitId = unit ? unit->id : 0;
    use.unitRoomId = unit ? unit->roomId : kNoRoom;
    use.itemId = itemId;
    use.itemQuantity = itemAlive ? item->quantity : -1;
    use.targetId = id;
    use.apply = apply;
    IHotelQuestManager::SItemUseAnswer answer;
    const bool accepted = quests->OnItemApplied(use, answer, result);
    if (answer.targetsObject)
        failed = 1;
    if (!accepted)
        return false;
    // Only asked whether the use would be accepted: nothing changes.
    if (!apply)
        return true;
    // The accepted use is remembered; the unit stops waiting for an answer.
    level->Needs().RememberLastUse(answer.questIndex, answer.inCurrentStage);
    if (unit)
        unit->Balloon().questionWait = 0;
    // An item used shows the use's sparkle.
    if (itemId != 0) {
        CPoint point;
        StartUseEmitter(point, false, false);
    }
    // The quest's action, first match.
    const auto afterUse = [this, item, itemAlive] {
        level->Consume().ApplyQuestObjectRefs(this, itemAlive ? item : nullptr);
    };
    const int32_t flags = answer.actionFlags;
    if (flags == 0) {
        if (!quests->IsQuestRepeatableAt(answer.questIndex, answer.inCurrentStage))
            ApplyUseStateChange();
        afterUse();
    } else if (flags & kUseAsksPlayer) {
        // The quest completes once the player answers the unit's question yes
        // (CHotelLevel::AnswerYes); the game screen asks it.
        if (unit) {
            level->Interaction().RememberAskedQuest(unit->id, answer.questStageIndex, answer.questIndex, answer.questKeyId);
            unit->Balloon().questionShow = 1;
        }
    } else if (flags & kUseMiniGame) {
        level->MiniGames().RequestForUse(answer.actionArg, answer.questStageIndex, answer.questIndex,
                                         answer.questKeyId);
    } else if (flags & kUseSendsUnit) {
        const Engine::ref_ptr<CHotelUnit> selected = level->Units().GetSelectedUnit();
        const Engine::ref_ptr<IGameObject> target = level->Objects().GetObjectById(answer.actionArg);
        if (selected && target)
            level->Units().DeferOrder(selected.Get(), target.Get());
        afterUse();
        quests->CompleteQuestAt(answer.questIndex, answer.inCurrentStage);
    }
    // Accepted.
    return true;
}

void CGamePlaceObject::PickUp(bool fly, IGameObject* source, bool fromMiniGame)
{
    if (!level)
        return;
    CHotelInventory* inventory = level->GetInventory();
    // The flight into the panel; the item is in the list at once all the same.
    if (inventory && !inventory->Contains(this) && fly)
        inventory->AddItemWithFly(this, source, fromMiniGame, level->GetCurrentTime());
    // Into the inventory.
    if (inventory)
        inventory->AddItem(this);
    // The tutorial learns it was picked up.
    if (IHotelTutorial* tutorial = level->GetTutorial())
        tutorial->OnObjectPicked(id);
    // The quests forget the keys fired for it.
    if (IHotelQuestManager* quests = level->GetQuestManager())
        quests->RemoveFiredKey(-1, -1, id);
    // Gone from the hotel.
    if (visible)
        SetVisible(false, false);
}

IGameObject::CPoint CGamePlaceObject::StartUseEmitter(CPoint& point, bool defaultName, bool noSpawn)
{
    const CRect rect = !m_mask.IsEmpty() ? m_mask.GetRect() : m_main.GetRect();
    point = CPoint{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    if (!noSpawn && level) {
        const char* name =
            ownEmitter && !defaultName ? ownEmitterName.c_str() : CLevelEmitters::GetRuntimeEmitterName();
        level->Emitters().AddRuntimeEmitterFromPart(CLevelEmitters::GetRuntimeEmitterFile(false),
                                         Engine::Geometry::CVector2{float(point.x), float(point.y)}, name, false);
    }
    return point;
}

} // namespace HotelObjects
