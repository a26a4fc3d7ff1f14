// What the dog shows a stuck player: the earliest open, dog-hinted step of the pool and the
// current stage.
#include <algorithm>

#include "game/level/HotelLevel.h"
#include "game/quests/HotelQuestManager.h"

using HotelObjects::IGameObject;
using namespace HotelQuests;

namespace {

bool DogHintLooseHas(const std::vector<int32_t>& loose, int32_t id)
{
    return std::find(loose.begin(), loose.end(), id) != loose.end();
}

} // namespace

// Returns the id of the object to fetch or show, -1 when a combination is ready and ids holds its
// items, or -2 when there is no hint. The first quest that yields an answer ends the search, so
// stage and list order decide the priority. The final -2 return does not set fetch, so callers
// must test the result first.
int32_t CHotelQuestManager::FindDogHintTarget(bool& fetch, std::vector<int32_t>& ids, int32_t& unitIndex) const
{
    // Nothing found yet; the items lying loose in the world are gathered once.
    unitIndex = -1;
    ids.clear();
    std::vector<ref_ptr<IGameObject>> looseObjects;
    QuestLevel::CollectLooseItems(level, looseObjects);
    std::vector<int32_t> loose;
    for (const ref_ptr<IGameObject>& object : looseObjects)
        if (object)
            loose.push_back(object->id);
    // Gathers, in quest order, item ids that open quests need, for the fallback after the search.
    std::vector<int32_t> wanted;
    // 2. The pool up to the current chapter, then the current stage.
    for (const ref_ptr<CHotelStage>& stage : PoolThenCurrent()) {
        // The break below relies on the pool being sorted by chapter: with currentStage 3 and
        // chapters 1, 2, 3, 1, the last quest would not be reached.
        const bool pool = stage.Get() == GetFirstStage().Get();
        for (const QuestRef& quest : stage->quests) {
            if (pool && quest->chapter >= currentStage)
                break;
            if (quest->repeatable || quest->failOnly || quest->solved)
                continue;
            if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get())) {
                if (!use->dogHint)
                    continue;
                if (use->itemId != 0) {
                    // Noted before the fetch test, so an item that fails it can still match a
                    // loose object in the fallback.
                    wanted.push_back(use->itemId);
                    if (QuestLevel::IsItemFetchable(level, use->itemId)) {
                        fetch = true;
                        return use->itemId;
                    }
                }
                if (use->targetId != 0 && QuestLevel::IsTargetShowable(level, use->targetId)) {
                    if (use->itemId == 0) {
                        fetch = false;
                        unitIndex = use->GetSingleUnitIndex();
                        // The offset makes the marker negative, so it stands apart from object
                        // ids: unit 2 is stored as -998.
                        if (unitIndex >= 0)
                            ids.push_back(unitIndex - kUnitMarkerOffset);
                        return use->targetId;
                    }
                    if (QuestLevel::InventoryHasId(level, use->itemId)) {
                        fetch = false;
                        ids.push_back(use->itemId);
                        unitIndex = use->GetSingleUnitIndex();
                        return use->targetId;
                    }
                }
            } else if (const auto* multi = Engine::DynamicCast<CHotelMultiTriggerQuest>(quest.Get())) {
                // Bounded by both lists, because their lengths need not agree. The first unset
                // trigger with a non-negative answer supplies the hint; a negative answer moves on
                // to the next one.
                for (size_t i = 0; i < multi->triggerIds.size() && i < multi->triggerState.size(); ++i) {
                    if (multi->triggerState[i])
                        continue;
                    const ref_ptr<IGameObject> trigger = QuestLevel::GetObjectById(level, multi->triggerIds[i]);
                    if (!trigger)
                        continue;
                    const int32_t answer =
                        trigger->CheckButtonGroup(multi->triggerIds, fetch, ids, unitIndex, loose, wanted);
                    if (answer >= 0)
                        return answer;
                }
            } else if (const auto* combine = Engine::DynamicCast<CHotelInventoryCombineQuest>(quest.Get())) {
                // A missing item that lies loose is fetched at once. One that does not is noted,
                // and the quest then gives no hint of its own.
                bool missing = false;
                for (const int32_t id : combine->items) {
                    if (QuestLevel::InventoryHasId(level, id))
                        continue;
                    if (DogHintLooseHas(loose, id)) {
                        fetch = true;
                        return id;
                    }
                    wanted.push_back(id);
                    missing = true;
                }
                if (!missing) {
                    fetch = false;
                    ids = combine->items;
                    return -1;
                }
            }
        }
    }
    // No quest's target to show: a wanted item lying loose, else any loose item, is fetched.
    for (const int32_t id : wanted) {
        if (DogHintLooseHas(loose, id)) {
            fetch = true;
            return id;
        }
    }
    if (!loose.empty()) {
        fetch = true;
        // No open quest asked for this item; it is simply the first one collected.
        return loose.front();
    }
    return -2;
}
