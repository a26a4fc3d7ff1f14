#pragma once
// CHotelTutorial: the level's tutorial, an ordered list of steps (the script's, made when the
// level loads) with the index of the current one. The level updates it on each of its updates,
// passes on what the player and the units do, reads the current step's text for the help
// balloon and saves it with the game.
//
// One step finishes per update; the events act on the current step or jump ahead to a later
// step that waits for the same thing (a quest, a pick-up), giving every step jumped over its
// skipped action. When the index has passed the last step the tutorial is over and nothing of
// it acts any more.
//
// Saved record (little-endian): current step (int32), changed (one byte), number of steps
// (int32), then every step's record in list order. The kinds of the records follow from the
// script, so a stored number of steps other than the script's names records this build cannot
// read: it is refused with the archive's read error before anything changes, and a record that
// ends early leaves every step as it was. A stored number of 0 (a game saved by a level without
// a tutorial) keeps the steps as the script built them.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "game/level/LevelServices.h"
#include "game/quests/TutorialStepBase.h"

namespace Engine::Graphics::PlaceFile {
class CPlaceFileLayer;
}

class CHotelTutorial : public IHotelTutorial
{
public:
    explicit CHotelTutorial(CHotelLevel* level);
    ~CHotelTutorial() override;

    // ---- Building (the script) ----
    void AddStep(const Engine::ref_ptr<CHotelBaseHint>& step);
    // The text pass: every step takes the last text key and the last show decision given at or
    // before it in the script. A key the locale lacks throws its "not found in locale" error.
    void PropagateTexts();

    // ---- Running ----
    void Update(double time, double dt) override;
    bool IsFinished() const override;
    void ClearChanged() override { changed = false; }
    bool IsCurrentStepDone() const override;
    // The step at the current index; null when the tutorial is over.
    Engine::ref_ptr<CHotelBaseHint> GetCurrentStep() const;
    Engine::CString GetCurrentText(bool& showText) const override;
    bool IsCurrentStepTalk() const override;

    // ---- Events ----
    void OnUnitSelected(int32_t unitId) override;
    void OnUnitEvent(int32_t unitId) override;
    void OnLevelMoved(double dt) override;
    void OnUnitMoving() override;
    void OnObjectPicked(int32_t objectId) override;
    void OnCombineDone() override;
    void OnCombineCleared() override;
    void OnQuestCompleted(int32_t questKeyId) override;
    void OnQuestFailed(int32_t questKeyId) override;

    // ---- The saved game ----
    bool Serialize(::CArchive& archive) override;

    // Fields.
    std::vector<Engine::ref_ptr<CHotelBaseHint>> steps;
    int32_t current = 0;
    bool changed = false;
    // The layer "Tutorial" of the level's scene file, as the script got it; not read.
    Engine::Graphics::PlaceFile::CPlaceFileLayer* tutorialLayer = nullptr;
    CHotelLevel* level = nullptr;

private:
    // The step at the index, null past the end.
    CHotelBaseHint* StepAt(size_t index) const;
    // The jump-ahead rule: the first step from the current one that `matches` (only jump
    // targets beyond the current one when `targetsOnly`) gets `mark`; the steps before it are
    // applied as skipped and it becomes current. False when no step matched.
    template <class Match, class Mark>
    bool JumpTo(bool targetsOnly, Match matches, Mark mark);
    // The quest events: a completion, or a failed use when `failure`.
    void OnQuestOutcome(int32_t questKeyId, bool failure);
};

// Fills the tutorial with the script's steps and runs the text pass (TutorialScript.cpp). The
// layer is the level's "Tutorial" layer (null when its scene file has none).
void BuildTutorialScript(CHotelTutorial& tutorial, Engine::Graphics::PlaceFile::CPlaceFileLayer* layer);
