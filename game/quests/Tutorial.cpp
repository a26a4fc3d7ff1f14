// The tutorial's run: one step per update, the events of the player and the units passed to
// the current step or a later one, the text pass and the saved record.
#include "game/quests/Tutorial.h"

#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "game/level/HotelLevel.h"
#include "game/quests/QuestConstants.h"
#include "game/quests/TutorialSteps.h"
#include "game/level/HotelUnit.h"

using Engine::ref_ptr;

using namespace HotelTutorial;



CHotelTutorial::CHotelTutorial(CHotelLevel* owner) : level(owner) {}

CHotelTutorial::~CHotelTutorial() { steps.clear(); }

void CHotelTutorial::AddStep(const ref_ptr<CHotelBaseHint>& step)
{
    if (step)
        steps.push_back(step);
}

CHotelBaseHint* CHotelTutorial::StepAt(size_t index) const
{
    return index < steps.size() ? steps[index].Get() : nullptr;
}

ref_ptr<CHotelBaseHint> CHotelTutorial::GetCurrentStep() const
{
    // Unsigned: a negative index is past the end as well.
    return ref_ptr<CHotelBaseHint>(StepAt(static_cast<uint32_t>(current)));
}

bool CHotelTutorial::IsFinished() const { return static_cast<uint32_t>(current) >= steps.size(); }

bool CHotelTutorial::IsCurrentStepDone() const
{
    const CHotelBaseHint* step = StepAt(static_cast<uint32_t>(current));
    return step && step->done;
}

bool CHotelTutorial::IsCurrentStepTalk() const
{
    const CHotelBaseHint* step = StepAt(static_cast<uint32_t>(current));
    return step && step->type == kStepUnitTalk;
}

void CHotelTutorial::PropagateTexts()
{
    bool show = false;
    Engine::CString text;
    for (const ref_ptr<CHotelBaseHint>& step : steps) {
        if (step->showFlagSet)
            show = step->showText;
        if (!step->textKey.IsEmpty())
            text = step->textKey;
        if (!text.IsEmpty())
            step->SetTextKey(text);
        step->showFlagSet = true;
        step->showText = show;
    }
}

void CHotelTutorial::Update(double time, double dt)
{
    CHotelBaseHint* step = StepAt(static_cast<uint32_t>(current));
    if (!step)
        return;
    if (step->Update(dt, time)) {
        ++current;
        changed = true;
    }
}

Engine::CString CHotelTutorial::GetCurrentText(bool& showText) const
{
    const CHotelBaseHint* step = StepAt(static_cast<uint32_t>(current));
    showText = step && step->showText;
    if (!step)
        return Engine::CString();
    // A step that waits for the guest an earlier step had the player choose ("Now search the
    // car with her") would tell the player about the wrong guest once the other one is chosen
    // again: until she is chosen back, the choosing step's text is shown once more. Between the
    // two lie only steps that say nothing of their own (they carry the choosing step's text).
    if (Engine::DynamicCast<CHotelQuestHint>(step) && level) {
        Engine::CString carried;
        for (uint32_t back = static_cast<uint32_t>(current); back-- > 0;) {
            const CHotelBaseHint* before = StepAt(back);
            if (!before)
                break;
            const Engine::CString key = before->GetTextKey();
            if (auto* select = Engine::DynamicCast<CHotelUnitSelectHint>(before)) {
                const ref_ptr<HotelObjects::CHotelUnit> selected = level->Units().GetSelectedUnit();
                if (selected && !select->Names(selected->id) && !key.IsEmpty() && (carried.IsEmpty() || carried == key))
                    return key;
                break;
            }
            if (key.IsEmpty())
                continue;
            if (carried.IsEmpty())
                carried = key;
            else if (key != carried)
                break;
        }
    }
    return step->GetTextKey();
}

// ---- Events on the current step ----

void CHotelTutorial::OnUnitSelected(int32_t unitId)
{
    if (auto* step = Engine::DynamicCast<CHotelUnitSelectHint>(StepAt(static_cast<uint32_t>(current))))
        step->OnUnitSelected(unitId);
}

void CHotelTutorial::OnUnitEvent(int32_t unitId)
{
    CHotelBaseHint* step = StepAt(static_cast<uint32_t>(current));
    if (!step || !level)
        return;
    auto* moveTo = Engine::DynamicCast<CHotelUnitMoveToHint>(step);
    auto* charge = Engine::DynamicCast<CHotelWaitChargeHint>(step);
    if (!moveTo && !charge)
        return;
    // The unit's test is the step's (each leaves the dog out).
    const ref_ptr<HotelObjects::CHotelUnit> unit = level->Units().FindUnit(unitId);
    if (!unit)
        return;
    if (moveTo)
        moveTo->CheckUnit(*unit);
    else
        charge->CheckUnit(*unit);
}

void CHotelTutorial::OnLevelMoved(double dt)
{
    if (auto* step = Engine::DynamicCast<CHotelLevelMoveHint>(StepAt(static_cast<uint32_t>(current))))
        step->OnLevelMoveTime(dt);
}

void CHotelTutorial::OnUnitMoving()
{
    if (auto* step = Engine::DynamicCast<CHotelUnitMovingHint>(StepAt(static_cast<uint32_t>(current))))
        step->moved = true;
}

// ---- Events that may jump ahead ----

template <class Match, class Mark>
bool CHotelTutorial::JumpTo(bool targetsOnly, Match matches, Mark mark)
{
    const auto from = static_cast<uint32_t>(current);
    CHotelBaseHint* step = StepAt(from);
    if (!step)
        return false;
    if (matches(*step)) {
        mark(*step);
        return true;
    }
    size_t found = steps.size();
    for (size_t i = from; i < steps.size(); ++i) {
        if (targetsOnly && !steps[i]->jumpTarget)
            continue;
        if (matches(*steps[i])) {
            found = i;
            break;
        }
    }
    if (found == steps.size())
        return false;
    mark(*steps[found]);
    for (size_t i = from; i < found; ++i)
        steps[i]->ApplySkipped();
    current = static_cast<int32_t>(found);
    return true;
}

void CHotelTutorial::OnQuestOutcome(int32_t questKeyId, bool failure)
{
    // Only the steps a quest event may move the tutorial to are looked at beyond the current one.
    JumpTo(
        true,
        [&](CHotelBaseHint& step) {
            const auto* quest = Engine::DynamicCast<CHotelQuestHint>(&step);
            return quest && quest->Matches(questKeyId, failure);
        },
        [](CHotelBaseHint& step) { Engine::DynamicCast<CHotelQuestHint>(&step)->solved = true; });
}

void CHotelTutorial::OnQuestCompleted(int32_t questKeyId) { OnQuestOutcome(questKeyId, false); }

void CHotelTutorial::OnQuestFailed(int32_t questKeyId) { OnQuestOutcome(questKeyId, true); }

void CHotelTutorial::OnObjectPicked(int32_t objectId)
{
    JumpTo(
        false,
        [&](CHotelBaseHint& step) {
            const auto* pickup = Engine::DynamicCast<CHotelPickupObjectHint>(&step);
            return pickup && pickup->objectId == objectId;
        },
        [](CHotelBaseHint& step) { Engine::DynamicCast<CHotelPickupObjectHint>(&step)->pickedUp = true; });
}

void CHotelTutorial::OnCombineDone()
{
    const auto from = static_cast<uint32_t>(current);
    if (from >= steps.size())
        return;
    size_t i = from;
    if (steps[i]->type == kStepCombineBegin || steps[i]->type == kStepCombinePause) {
        // The begin and the text pauses up to the combine end are all answered by the one
        // combination; the steps between them still run in their turn.
        for (; i < steps.size() && steps[i]->type != kStepCombineEnd; ++i)
            if (steps[i]->type == kStepCombineBegin || steps[i]->type == kStepCombinePause)
                steps[i]->done = true;
    }
    if (i < steps.size() && steps[i]->type == kStepCombineEnd)
        steps[i]->done = true;
}

void CHotelTutorial::OnCombineCleared()
{
    CHotelBaseHint* step = StepAt(static_cast<uint32_t>(current));
    if (step && step->type == kStepCombineBegin)
        step->done = true;
}

// ---- The saved game ----

bool CHotelTutorial::Serialize(::CArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteInt(current);
        archive.WriteBool(changed);
        archive.WriteInt(static_cast<int32_t>(steps.size()));
        for (const ref_ptr<CHotelBaseHint>& step : steps)
            step->Serialize(archive, 0);
        return true;
    }
    const int32_t storedCurrent = archive.ReadInt();
    bool storedChanged = false;
    archive.ReadBool(storedChanged);
    const int32_t count = archive.ReadInt();
    const auto built = static_cast<int32_t>(steps.size());
    // The records carry no kind: only the script's own number of them can be read into its
    // steps. None at all (a game saved by a level without a tutorial) keeps the steps as built.
    if (count != 0 && count != built)
        throw Engine::CException(HotelQuests::kArchiveReadError, static_cast<int>(count), static_cast<int>(built));
    // The current index names a step or the end of the list.
    if (storedCurrent < 0 || storedCurrent > built)
        throw Engine::CException(HotelQuests::kArchiveReadError, static_cast<int>(storedCurrent), static_cast<int>(built));
    if (count != 0 && built != 0) {
        // A record that ends early must leave the steps as they were: their state is kept
        // aside first and put back when a read fails.
        Engine::CMemoryFile kept;
        {
            ::CArchive keep(&kept, true);
            for (const ref_ptr<CHotelBaseHint>& step : steps)
                step->Serialize(keep, 0);
        }
        try {
            for (const ref_ptr<CHotelBaseHint>& step : steps)
                step->Serialize(archive, 0);
        } catch (...) {
            kept.Seek(0, Engine::CAbstractFile::kSeekBegin);
            ::CArchive restore(&kept, false);
            for (const ref_ptr<CHotelBaseHint>& step : steps)
                step->Serialize(restore, 0);
            throw;
        }
    }
    current = storedCurrent;
    // A loaded game always counts as a changed step (the help balloon shows its text anew).
    changed = true;
    (void)storedChanged;
    // Objects shown, emitters and the inventory's emitter of the steps run so far come back.
    // A step before the current one that is not done was jumped over without being applied
    // (a shown object or a sparkle the jump left out): it stays unapplied, as in the game that
    // was saved, else the load would show what the player never saw and mark the step done.
    if (current < built)
        for (int32_t i = 0; i <= current; ++i) {
            CHotelBaseHint& step = *steps[static_cast<size_t>(i)];
            if (i < current && !step.done)
                continue;
            if (step.type == kStepEnableObject || step.type == kStepSetEmitting || step.type == kStepHighlightInventoryItem)
                step.Update(0.0, 0.0);
        }
    return true;
}
