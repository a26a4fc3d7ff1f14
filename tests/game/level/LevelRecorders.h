/*
 * Lets a test watch and steer a level without real quests, tutorial, interface or screen. Each
 * class pairs one level interface with a small base that holds the event list, so recorders given
 * the same list show the order of calls across interfaces. Answers come from public fields that a
 * test may change between calls, and a few setters write those fields back so that later questions
 * agree. Plain questions, and the setter of the dog hint clock, leave no event.
 */
#pragma once
// Implementations of the level's narrow interfaces (quests, tutorial, in-game interface, game
// screen) for the level's tests: each call is appended as a short text to a shared event list
// (when one is given), and the answers the level asks for are fields the test sets.
#include <string>
#include <vector>

#include "game/level/LevelServices.h"

namespace LevelTest {

using EventList = std::vector<std::string>;

class CRecorderBase
{
public:
    // The list is borrowed: it must outlive the last recorded call. Without one, the recorder only
    // answers.
    explicit CRecorderBase(EventList* events = nullptr) : m_events(events) {}

protected:
    // Const, so that const overrides can record too: the pointer is fixed by constness, the list
    // behind it is not.
    void Record(const std::string& event) const
    {
        if (m_events)
            m_events->push_back(event);
    }
    EventList* m_events;
};

class CQuestRecorder : public IHotelQuestManager, public CRecorderBase
{
public:
    using CRecorderBase::CRecorderBase;
    void UpdateTimers(double /*dt*/) override { Record("quest timers"); }
    bool CheckAutoQuests() override
    {
        Record("auto quests");
        return autoQuestsDone;
    }
    float GetStageHintTime() const override { return stageHintTime; }
    float GetDogHintClock() const override { return dogHintClock; }
    // Silent, but the next GetDogHintClock returns the stored value.
    void SetDogHintClock(float seconds) override { dogHintClock = seconds; }
    bool IsCurrentStageLast() const override { return lastStage; }
    void RemoveFiredKey(int32_t unit, int32_t key, int32_t objectId) override
    {
        Record("remove key " + std::to_string(unit) + " " + std::to_string(key) + " " + std::to_string(objectId));
    }
    void GetQuestFailInfo(std::vector<SQuestFailInfo>& quests) const override
    {
        // Appended, so rows the caller already holds stay in front.
        quests.insert(quests.end(), failInfo.begin(), failInfo.end());
    }

    bool autoQuestsDone = true;
    float stageHintTime = 100.0f;
    float dogHintClock = 0.0f;
    bool lastStage = false;
    // The rows the load-time check of failure texts reads.
    std::vector<SQuestFailInfo> failInfo;
};

class CTutorialRecorder : public IHotelTutorial, public CRecorderBase
{
public:
    using CRecorderBase::CRecorderBase;
    void OnUnitSelected(int32_t unitId) override { Record("tutorial selected " + std::to_string(unitId)); }
    void Update(double /*time*/, double /*dt*/) override { Record("tutorial update"); }
    bool IsFinished() const override { return finished; }
    void ClearChanged() override { Record("tutorial clear changed"); }
    // Fixed answer: no field can make a step count as done here.
    bool IsCurrentStepDone() const override { return false; }
    void OnUnitEvent(int32_t unitId) override { Record("tutorial unit " + std::to_string(unitId)); }
    void OnLevelMoved(double /*dt*/) override { Record("tutorial level moved"); }

    bool finished = false;
};

class CInterfaceRecorder : public IHotelGameInterface, public CRecorderBase
{
public:
    using CRecorderBase::CRecorderBase;
    void GetMainDialogSize(int32_t& width, int32_t& height) override
    {
        // Both outputs are written, so the caller never reads an unset size.
        width = 0;
        height = 0;
    }
    bool IsDialogOpen() const override { return dialogOpen; }
    bool IsHintReminderVisible() const override { return reminderVisible; }
    bool IsHelpShowing() const override { return helpShowing; }
    void ShowTutorialBalloon(const char* key) override { Record(std::string("balloon ") + key); }
    void RefreshDashboardButtons(const bool* /*enabled*/) override { Record("dashboard"); }
    // The cast drops the fraction to keep the text stable: 127.9 is recorded as "objective alpha
    // 127", 0.5 as "objective alpha 0".
    void SetObjectiveAlpha(float alpha) override { Record("objective alpha " + std::to_string(int(alpha))); }
    void SetObjectiveVisible(bool visible) override { Record(std::string("objective ") + (visible ? "shown" : "hidden")); }
    void ShowMessageWindow(const Engine::CString& text) override { Record(std::string("message '") + text.c_str() + "'"); }

    bool dialogOpen = false;
    bool reminderVisible = false;
    bool helpShowing = false;
};

class CScreenRecorder : public IHotelGameScreen, public CRecorderBase
{
public:
    using CRecorderBase::CRecorderBase;
    int32_t GetMode() const override { return mode; }
    void SetMode(int32_t newMode) override
    {
        // The mode is kept as well as recorded, so the level sees its own change on the next
        // GetMode.
        Record("mode " + std::to_string(newMode));
        mode = newMode;
    }
    double GetSceneTime() const override { return sceneTime; }
    void SaveGame(bool final) override { Record(std::string("save ") + (final ? "final" : "game")); }

    int32_t mode = 256;
    // Stands still until the test moves it.
    double sceneTime = 0.0;
};

} // namespace LevelTest
