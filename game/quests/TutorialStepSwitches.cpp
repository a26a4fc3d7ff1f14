/*
 * Switches parts of the play on or off through the level's sub-interfaces: flags, panels, needs,
 * help, units and pointer input. Update applies the stored value and sets done at once, without
 * waiting for a result. Apart from the bark step, these switches also take effect when the
 * tutorial jumps over them, so later steps find the same level state either way. Some do that by
 * calling Update, which sets done too; the pointer, achievement and selected-unit steps call the
 * level directly and leave their own flags alone.
 */
#include "game/quests/TutorialStepSwitches.h"

#include <utility>

#include "game/level/HotelLevel.h"

using Engine::CString;
using namespace HotelTutorial;

// ---- Kind 22: the dog hint ----

CHotelSetDogHintHint::CHotelSetDogHintHint(CHotelLevel* level_, CString key, bool enable_)
    : CHotelBaseHint(level_, false, std::move(key)), enable(enable_)
{
    type = kStepSetDogHint;
}

bool CHotelSetDogHintHint::Update(double /*dt*/, double /*time*/)
{
    // The clock goes back to 0 whether the hint is being switched on or off; a level without a
    // quest manager skips this part and still switches the hint.
    if (IHotelQuestManager* quests = level->GetQuestManager())
        quests->SetDogHintClock(0.0f);
    level->DogHint().SetOn(enable);
    // The hint's own pointer use starts from a clean press.
    if (enable)
        level->PointerInput().ResetPointerPress();
    firstUpdate = false;
    done = true;
    return true;
}

// Update ignores both of its arguments, so zeros do; a skipped step also restarts the clock and,
// when enabling, resets the pointer press.
void CHotelSetDogHintHint::ApplySkipped() { Update(0.0, 0.0); }

bool CHotelSetDogHintHint::Serialize(CArchive& archive, int32_t reserved)
{
    // The base part comes first in the record and throws on a foreign kind code, so in that case
    // enable keeps the script's value.
    CHotelBaseHint::Serialize(archive, reserved);
    TransferFlag(archive, enable);
    return true;
}

// ---- Kind 27: a need starts low ----

CHotelActivateNeedHint::CHotelActivateNeedHint(CHotelLevel* level_, CString key, int32_t needIndex_)
    : CHotelBaseHint(level_, false, std::move(key)), needIndex(needIndex_)
{
    type = kStepActivateNeed;
}

bool CHotelActivateNeedHint::Update(double /*dt*/, double /*time*/)
{
    level->Needs().ApplyStartLowNeed(needIndex);
    firstUpdate = false;
    done = true;
    return true;
}

// Low needs last beyond the step, so they are applied even when the lesson about them is jumped
// over.
void CHotelActivateNeedHint::ApplySkipped() { Update(0.0, 0.0); }

bool CHotelActivateNeedHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, needIndex);
    return true;
}

// ---- Kind 30: the dog's bark ----

CHotelSetDogJapHint::CHotelSetDogJapHint(CHotelLevel* level_, CString key, bool enable_)
    : CHotelBaseHint(level_, false, std::move(key)), enable(enable_)
{
    type = kStepSetDogJap;
}

// There is no ApplySkipped here: when this step is jumped over, the bark setting stays as it was.
bool CHotelSetDogJapHint::Update(double /*dt*/, double /*time*/)
{
    level->Units().SetDogBarkEnabled(enable);
    firstUpdate = false;
    done = true;
    return true;
}

bool CHotelSetDogJapHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferFlag(archive, enable);
    return true;
}

// ---- Kind 33: the goals ----

CHotelEnableGoalsHint::CHotelEnableGoalsHint(CHotelLevel* level_, CString key, bool enable_, bool toggleDialog_)
    : CHotelBaseHint(level_, false, std::move(key)), enable(enable_), toggleDialog(toggleDialog_)
{
    type = kStepEnableGoals;
}

bool CHotelEnableGoalsHint::Update(double /*dt*/, double /*time*/)
{
    level->TutorialFlags().EnableGoals(enable);
    // The dashboard's goals button follows (the level refreshes the buttons every update).
    level->Panels().SetDashboardEnabled(HotelLevel::kDashboardGoalsButton, enable);
    // This flips the dialog rather than setting it: one that is already open closes, whatever
    // enable says.
    if (toggleDialog)
        level->ToggleGoalsDialog();
    done = true;
    firstUpdate = false;
    // The goals are refreshed before the menu picks a line, and this happens on disabling too.
    level->Objectives().RefreshGoals(true);
    // The interface may be absent, in which case the goals are still switched. The line flags are
    // reset before the next line is activated, so the choice starts from cleared lines.
    if (IHotelGameInterface* menu = level->GetGameInterface()) {
        menu->ResetGoalLineFlags();
        menu->ActivateNextGoalLine();
    }
    return true;
}

// Runs the whole update, so a step with toggleDialog set flips the goals dialog even when it is
// jumped over.
void CHotelEnableGoalsHint::ApplySkipped() { Update(0.0, 0.0); }

bool CHotelEnableGoalsHint::Serialize(CArchive& archive, int32_t reserved)
{
    // Both flags follow the base part in this order, one byte each: with an empty key the record
    // takes 15 + 2 = 17 bytes. Swapping them would exchange their meaning in existing saved games.
    CHotelBaseHint::Serialize(archive, reserved);
    TransferFlag(archive, enable);
    TransferFlag(archive, toggleDialog);
    return true;
}

// ---- Kind 34: a control's highlight ----

CHotelControlsHighlightHint::CHotelControlsHighlightHint(CHotelLevel* level_, CString key, int32_t controlId_,
                                                         bool highlight_)
    : CHotelBaseHint(level_, false, std::move(key)), controlId(controlId_), highlight(highlight_)
{
    type = kStepControlsHighlight;
}

bool CHotelControlsHighlightHint::Update(double /*dt*/, double /*time*/)
{
    // The button blinks with the indicator beside it; its emitter keeps its clock.
    level->Help().SetControlHighlight(controlId, highlight, true, false);
    firstUpdate = false;
    done = true;
    return true;
}

// Switching a highlight off has to survive a jump, or a control lit by an earlier step would go on
// blinking.
void CHotelControlsHighlightHint::ApplySkipped() { Update(0.0, 0.0); }

bool CHotelControlsHighlightHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, controlId);
    TransferFlag(archive, highlight);
    return true;
}

// ---- Kind 35: a need icon's highlight ----

CHotelNeedHighlightHint::CHotelNeedHighlightHint(CHotelLevel* level_, CString key, int32_t needIndex_, bool highlight_)
    : CHotelBaseHint(level_, false, std::move(key)), needIndex(needIndex_), highlight(highlight_)
{
    type = kStepNeedHighlight;
}

// The step finishes whatever the index: 2 passes the range test, while -1 and 3 fail it and leave
// the flags untouched, yet done is set in all three cases.
bool CHotelNeedHighlightHint::Update(double /*dt*/, double /*time*/)
{
    // The index comes from the script or a saved game: one outside the three needs changes
    // nothing.
    if (needIndex >= 0 && needIndex < HotelLevel::kNeedCount)
        level->TutorialFlags().SetNeedHighlighted(needIndex, highlight);
    firstUpdate = false;
    done = true;
    return true;
}

void CHotelNeedHighlightHint::ApplySkipped() { Update(0.0, 0.0); }

// The loaded index is taken as it stands; the range test in Update is what guards its use.
bool CHotelNeedHighlightHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferInt(archive, needIndex);
    TransferFlag(archive, highlight);
    return true;
}

// ---- Kind 37: the player's pointer input ----

CHotelSetProcessMouseEvents::CHotelSetProcessMouseEvents(CHotelLevel* level_, bool enable_)
    : CHotelBaseHint(level_, true, CString()), enable(enable_)
{
    type = kStepSetProcessMouseEvents;
}

bool CHotelSetProcessMouseEvents::Update(double /*dt*/, double /*time*/)
{
    // A saved record can bring firstUpdate in as false; the step then leaves the input alone and
    // just finishes.
    if (firstUpdate)
        level->SetInputEnabled(enable);
    done = true;
    return true;
}

// Calls the level directly instead of Update, so the input is switched whatever firstUpdate holds.
// A skipped step that turns input back on therefore cannot leave the player locked out.
void CHotelSetProcessMouseEvents::ApplySkipped() { level->SetInputEnabled(enable); }

bool CHotelSetProcessMouseEvents::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferFlag(archive, enable);
    return true;
}

// ---- Kind 42: the achievements ----

CHotelEnableAchievesHint::CHotelEnableAchievesHint(CHotelLevel* level_) : CHotelBaseHint(level_, true, CString())
{
    type = kStepEnableAchieves;
}

// The achievements flag and the dashboard button are set from the same value, so the button
// matches the state it stands for; keep the pair together here and in ApplySkipped.
bool CHotelEnableAchievesHint::Update(double /*dt*/, double /*time*/)
{
    level->TutorialFlags().EnableAchievements(enable);
    level->Panels().SetDashboardEnabled(HotelLevel::kDashboardAchievementsButton, enable);
    firstUpdate = false;
    done = true;
    return true;
}

void CHotelEnableAchievesHint::ApplySkipped()
{
    level->TutorialFlags().EnableAchievements(enable);
    level->Panels().SetDashboardEnabled(HotelLevel::kDashboardAchievementsButton, enable);
}

// On loading, the stored flag replaces the default of true, and Update then applies whatever was
// read.
bool CHotelEnableAchievesHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferFlag(archive, enable);
    return true;
}

// ---- Kind 43: the selected unit's highlight ----

CHotelShowSelectedUnitHighlightHint::CHotelShowSelectedUnitHighlightHint(CHotelLevel* level_, bool show_)
    : CHotelBaseHint(level_, true, CString()), show(show_)
{
    type = kStepShowSelectedUnitHighlight;
}

// Sets the flag without looking at firstUpdate, so a repeated call just writes the same value
// again.
bool CHotelShowSelectedUnitHighlightHint::Update(double /*dt*/, double /*time*/)
{
    level->TutorialFlags().SetSelectedUnitHighlight(show);
    done = true;
    return true;
}

void CHotelShowSelectedUnitHighlightHint::ApplySkipped() { level->TutorialFlags().SetSelectedUnitHighlight(show); }

// With an empty key the record takes 15 + 1 = 16 bytes, the last one being show.
bool CHotelShowSelectedUnitHighlightHint::Serialize(CArchive& archive, int32_t reserved)
{
    CHotelBaseHint::Serialize(archive, reserved);
    TransferFlag(archive, show);
    return true;
}
