#include "game/quests/HotelQuestManager.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "game/shell/HotelGameApplication.h"

using Engine::CString;
using namespace HotelQuests;

CHotelQuestManager::CHotelQuestManager(CHotelLevel* level_) : level(level_) {}

CHotelQuestManager::~CHotelQuestManager() = default;

Engine::ref_ptr<CHotelStage> CHotelQuestManager::GetStage(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= stages.size())
        return {};
    return stages[static_cast<size_t>(index)];
}

std::vector<Engine::ref_ptr<CHotelStage>> CHotelQuestManager::CurrentThenPool() const
{
    std::vector<ref_ptr<CHotelStage>> order;
    if (ref_ptr<CHotelStage> current = GetCurrentStage())
        order.push_back(current);
    if (currentStage != 0)
        if (ref_ptr<CHotelStage> pool = GetFirstStage())
            order.push_back(pool);
    return order;
}

std::vector<Engine::ref_ptr<CHotelStage>> CHotelQuestManager::PoolThenCurrent() const
{
    std::vector<ref_ptr<CHotelStage>> order;
    if (ref_ptr<CHotelStage> pool = GetFirstStage())
        order.push_back(pool);
    if (currentStage != 0)
        if (ref_ptr<CHotelStage> current = GetCurrentStage())
            order.push_back(current);
    return order;
}

// ---- The per-step update ----

void CHotelQuestManager::UpdateTimers(float dt)
{
    if (currentStage < 0 || static_cast<size_t>(currentStage) >= stages.size())
        return;
    soundClock += dt;
    if (resetClocks) {
        playTime = 0.0f;
        stageStartTime = 0.0f;
        resetClocks = false;
    }
    playTime += dt;
    dogHintClock += dt;
    // Pass 0 the current stage, pass 1 the pool (twice when the pool is current). A stage may
    // grow no new quests while it is walked, but completions change the quests' flags, so the
    // stage is held for the walk.
    const ref_ptr<CHotelStage> current = GetCurrentStage();
    const bool currentOpen = CompleteSatisfiedQuests(*current);
    if (!currentOpen) {
        QuestLevel::ClearQuestCheckPending(level);
        AdvanceStage();
    }
    if (const ref_ptr<CHotelStage> pool = GetFirstStage())
        CompleteSatisfiedQuests(*pool);
}

bool CHotelQuestManager::CompleteSatisfiedQuests(CHotelStage& stage)
{
    bool open = false;
    // Completion may fire keys that reach other quests; the list itself does not change.
    const std::vector<QuestRef> quests = stage.quests;
    for (const QuestRef& quest : quests) {
        if (!quest->IsOpen())
            continue;
        if (quest->satisfied) {
            CHotelTriggerContext context;
            if (const auto* manyToOne = Engine::DynamicCast<CHotelManyToOneQuest>(quest.Get()))
                context.objectId = manyToOne->completionObjectId;
            else if (const auto* multi = Engine::DynamicCast<CHotelMultiTriggerQuest>(quest.Get()))
                context.objectId = multi->completionObjectId;
            CompleteQuest(quest, context);
            dogHintClock = 0.0f;
        }
        if (quest->IsOpen())
            open = true;
    }
    return open;
}

void CHotelQuestManager::AdvanceStage()
{
    if (static_cast<size_t>(currentStage) + 1 >= stages.size()) {
        QuestLevel::SetStoryFinished(level);
        return;
    }
    ++currentStage;
    CatchUpCurrentStage();
    QuestLevel::OnStageChanged(level);
    CLog::Get().WriteLine(kSurveyStage, currentStage - 2, double(playTime - stageStartTime));
    stageStartTime = playTime;
}

void CHotelQuestManager::CatchUpCurrentStage()
{
    // Nothing keeps a pool quest of a later chapter from being done early, and a completion
    // reaches only the current stage and the pool: a milestone waiting for it would wait for
    // good once its stage comes. So it is told now of every quest already done.
    const ref_ptr<CHotelStage> current = GetCurrentStage();
    if (!current || currentStage == 0)
        return;
    for (int32_t index = 0; index < currentStage; ++index) {
        const ref_ptr<CHotelStage> earlier = GetStage(index);
        if (!earlier)
            continue;
        for (const QuestRef& done : earlier->quests) {
            if (!done->solved || (done->keyId == kNoId && done->triggerKey == kNoId))
                continue;
            for (const QuestRef& quest : current->quests)
                if (auto* manyToOne = Engine::DynamicCast<CHotelManyToOneQuest>(quest.Get()))
                    if (manyToOne->IsOpen())
                        manyToOne->RemoveKey(done->keyId, done->triggerKey, kNoId);
        }
    }
}

// ---- Completion ----

void CHotelQuestManager::CompleteQuest(QuestRef quest, const CHotelTriggerContext& context)
{
    if (!quest)
        return;
    CHotelBaseQuest& q = *quest;
    // 1. Sound.
    PlayQuestSound(CString(q.completeSound), q.hasCompleteSound);
    // The tutorial's pick-up step is done, and the dog's hint clock starts again.
    QuestLevel::MarkTutorialPickStepDone(level);
    dogHintClock = 0.0f;
    // 4. A repeatable quest stays open; its condition is spent, or it would complete again on
    // every step.
    if (!q.failOnly && !q.repeatable)
        q.solved = true;
    if (q.repeatable)
        q.satisfied = false;
    // The survey line, the quest's trigger key, the level's own completion effects, a guest's
    // need dropped and the quest's video message.
    if (q.keyId != kNoId)
        CLog::Get().WriteLine(kSurveyQuest, q.keyId, double(playTime));
    if (q.triggerKey != kNoId)
        QuestLevel::ApplyTriggerKey(level, q.triggerKey, context);
    if (q.keyId != kNoId)
        QuestLevel::OnQuestCompleted(level, q);
    if (q.lowNeedUnitIndex != -1)
        QuestLevel::ApplyStartLowNeed(level, q.lowNeedUnitIndex);
    if (!QuestLevel::IsQuestCheckPending(level) && q.videoId != -1)
        QuestLevel::RequestVideo(level, q.videoId);
    // 10. - 12. The kinds' own effects.
    if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(&q)) {
        if (use->placeUnitOnComplete)
            QuestLevel::PlaceUnitAtObject(level, use->placeUnitMask, use->targetId);
    } else if (const auto* help = Engine::DynamicCast<CHotelHelpQuest>(&q)) {
        QuestLevel::SetUnitHelp(level, false, help->helpUnitMask, CString(), help->helpArg1, help->helpArg2,
                                help->helpArg3, false, help->helpObjectId, 0.0f, nullptr);
    } else if (Engine::DynamicCast<CHotelInventoryCombineQuest>(&q) && (q.actionFlags & kActionMiniGame)) {
        if (IsValidMiniGameCode(q.actionArg))
            QuestLevel::RequestMiniGame(level, q.actionArg, true);
        else
            CLog::Get().WriteLine("CHotelQuestManager::CompleteQuest(...) : quest %d names the unknown mini-game code "
                                  "%d, no mini-game is started",
                                  q.keyId, q.actionArg);
    }
    // 13. Other quests waiting for this one.
    if (q.keyId != kNoId || q.triggerKey != kNoId) {
        RemoveManyToOneKeys(q.keyId, q.triggerKey, kNoId);
        RemoveHelpQuestKeys(q.keyId, q.triggerKey, kNoId);
    }
    // The goals list shows the new state.
    QuestLevel::UpdateGoals(level);
}

void CHotelQuestManager::PlayQuestSound(const CString& sample, bool own)
{
    if (own) {
        QuestLevel::PlaySound(level, sample);
        soundClock = 0.0;
        return;
    }
    if (kQuestSoundGap < soundClock) {
        QuestLevel::PlaySound(level, CString(kQuestSound));
        soundClock = 0.0;
    }
}

// ---- Queries ----

float CHotelQuestManager::GetStageHintTime() const
{
    const ref_ptr<CHotelStage> stage = GetCurrentStage();
    return stage ? stage->hintTime : 0.0f;
}

bool CHotelQuestManager::IsCurrentStageLast() const
{
    // The stage's own flag, not its place: the story's last stage is played like any other
    // (its completion finishes the story), while a stage flagged final ends it at once.
    const ref_ptr<CHotelStage> stage = GetCurrentStage();
    return stage && stage->isFinal;
}

bool CHotelQuestManager::IsQuestSolved(int32_t keyId) const
{
    for (const ref_ptr<CHotelStage>& stage : stages)
        if (stage->IsQuestSolved(keyId))
            return true;
    return false;
}

Engine::weak_ptr<CHotelBaseQuest> CHotelQuestManager::FindQuestByKey(int32_t keyId) const
{
    for (const ref_ptr<CHotelStage>& stage : stages)
        for (const QuestRef& quest : stage->quests)
            if (quest->keyId == keyId)
                return Engine::weak_ptr<CHotelBaseQuest>(quest);
    return {};
}

void CHotelQuestManager::GetStageTexts(std::vector<GoalIds>& goalIds, std::vector<bool>& goalDone,
                                       std::vector<CString>& goalTexts) const
{
    goalIds.clear();
    goalDone.clear();
    goalTexts.clear();
    const Engine::CLocaleManager* locale = GetHotelLocale();
    if (!locale || !locale->GetActiveLocale())
        return;
    // Per line, the quests that serve it by key: rows of one key are ways to the same step
    // (one of them solved solves it); rows of several keys under one text are the steps of one
    // goal (all of them solved).
    std::vector<std::map<int32_t, bool>> lineKeys;
    int32_t unnamed = 0;
    for (const ref_ptr<CHotelStage>& stage : PoolThenCurrent()) {
        for (const QuestRef& quest : stage->quests) {
            if (quest->repeatable || quest->goalKey.IsEmpty() || !locale->HasString(quest->goalKey.c_str()))
                continue;
            const CString text = locale->FindString(quest->goalKey.c_str());
            if (text.IsEmpty() || (quest->chapter != -1 && quest->chapter != currentStage - 1))
                continue;
            // A row that only answers a wrong use is no goal: it never completes, and listed
            // it would read as an objective (ticked from the stage's start).
            if (quest->failOnly)
                continue;
            GoalIds ids;
            for (const int32_t id : quest->goalItems)
                ids.emplace_back(id, true);
            for (const int32_t id : quest->goalItemsAlt)
                ids.emplace_back(id, false);
            const int32_t key = quest->keyId != kNoId ? quest->keyId : --unnamed;
            // Each goal shows once, with the pictures of all the quests that serve it.
            const auto same = std::find(goalTexts.begin(), goalTexts.end(), text);
            if (same != goalTexts.end()) {
                const size_t line = size_t(same - goalTexts.begin());
                for (const auto& pair : ids)
                    if (std::find(goalIds[line].begin(), goalIds[line].end(), pair) == goalIds[line].end())
                        goalIds[line].push_back(pair);
                lineKeys[line][key] = lineKeys[line][key] || quest->solved;
                continue;
            }
            goalIds.push_back(std::move(ids));
            goalTexts.push_back(text);
            lineKeys.push_back({{key, quest->solved}});
        }
    }
    for (const std::map<int32_t, bool>& keys : lineKeys)
        goalDone.push_back(std::all_of(keys.begin(), keys.end(), [](const auto& key) { return key.second; }));
}

// ---- IHotelQuestManager ----

void CHotelQuestManager::RemoveFiredKey(int32_t questKey, int32_t triggerKey, int32_t pickupKey)
{
    if (pickupKey != kNoId) {
        RemoveHelpQuestKeys(questKey, triggerKey, pickupKey);
        RemoveManyToOneKeys(questKey, triggerKey, pickupKey);
        return;
    }
    RemoveManyToOneKeys(questKey, triggerKey, pickupKey);
    RemoveHelpQuestKeys(questKey, triggerKey, pickupKey);
}

void CHotelQuestManager::GetQuestFailInfo(std::vector<SQuestFailInfo>& quests) const
{
    quests.clear();
    static constexpr char kFailPrefix[] = "FAIL_";
    for (const ref_ptr<CHotelStage>& stage : stages) {
        for (const QuestRef& quest : stage->quests) {
            SQuestFailInfo info;
            // The name is what the failure key was made from (none for a quest never named).
            const std::string failKey = quest->failKey.c_str();
            if (failKey.rfind(kFailPrefix, 0) == 0)
                info.name = CString(failKey.c_str() + sizeof(kFailPrefix) - 1);
            info.kind = quest->kind;
            info.solved = quest->solved;
            if (const auto* use = Engine::DynamicCast<CHotelInventoryUseQuest>(quest.Get()))
                info.targetId = use->targetId;
            info.secondFlag = quest->failOnly;
            info.unitMask = quest->unitMask;
            quests.push_back(info);
        }
    }
}
