/*
 * Answers for the quest, tutorial, interface and game-screen services when nothing else provides
 * an operation: the call is refused, one line goes to the log, and the caller gets a neutral
 * result and carries on. Each refusing method passes its own name and a description to
 * RefuseService, or to RefuseServiceOnce, which adds a flag that lets only the first call through
 * to the log. Nothing here throws, so a return value or a reset output is the caller's sole sign
 * of refusal. The story maker is handled differently: one process-wide pointer, installed and
 * fetched here, with no log line when it is null.
 */
#include "game/level/LevelServices.h"

#include "engine/core/io/Log.h"

namespace {

// Not owned: nothing here deletes it, so whoever installs a maker must keep it alive while it can
// be fetched. It starts as null before any constructor of a global object runs.
IHotelStoryMaker* g_storyMaker = nullptr;

// The operation fills the first %s and the description the second, so both callers must keep that
// order. SetTrigger, for example, logs "IHotelQuestManager::SetTrigger(...) : REFUSED : the
// multi-trigger quests is not available"; the (...) is literal text, as the arguments are not
// logged.
constexpr const char* kServiceRefused = "%s(...) : REFUSED : %s is not available";

// These are story events, a few per minute of play: each refusal is logged.
void RefuseService(const char* operation, const char* what) { CLog::Get().WriteLine(kServiceRefused, operation, what); }

// The item panels ask many times a second: each of these refusals is logged once per process.
void RefuseServiceOnce(bool& said, const char* operation, const char* what)
{
    if (said)
        return;
    // The flag belongs to the calling method, which must pass a static: with an ordinary local it
    // would be false again on each call and every refusal would be logged.
    said = true;
    RefuseService(operation, what);
}

} // namespace

// The answer and the result are left as the caller passed them, so false has to be tested before
// either is read.
bool IHotelQuestManager::OnItemApplied(const SItemUse& /*use*/, SItemUseAnswer& /*answer*/, CHotelUseResult& /*result*/)
{
    RefuseService("IHotelQuestManager::OnItemApplied", "the use quests' test of an item");
    return false;
}

bool IHotelQuestManager::IsQuestRepeatableAt(int32_t /*index*/, bool /*inCurrentStage*/) const
{
    RefuseService("IHotelQuestManager::IsQuestRepeatableAt", "the quests' repeatable flag");
    return false;
}

void IHotelQuestManager::CompleteQuestAt(int32_t /*index*/, bool /*inCurrentStage*/)
{
    RefuseService("IHotelQuestManager::CompleteQuestAt", "the completion of a quest");
}

void IHotelQuestManager::ResetRepeatableQuests()
{
    RefuseService("IHotelQuestManager::ResetRepeatableQuests", "the reset of the repeatable quests");
}

void IHotelTutorial::OnObjectPicked(int32_t /*objectId*/)
{
    RefuseService("IHotelTutorial::OnObjectPicked", "the tutorial's pick-up step");
}

bool IHotelQuestManager::IsCombineReady(const std::vector<int32_t>& /*inventoryIds*/) const
{
    // One flag per method, shared by all objects of the class: a second quest manager does not log
    // this again, while CanJoinCombineSet still gets its own first line. Being static and not a
    // member, it can be set from a const method.
    static bool said = false;
    RefuseServiceOnce(said, "IHotelQuestManager::IsCombineReady", "the combine quests");
    return false;
}

bool IHotelQuestManager::CanJoinCombineSet(const std::vector<int32_t>& /*set*/, int32_t /*id*/) const
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelQuestManager::CanJoinCombineSet", "the combine quests");
    return false;
}

// False leaves resultId untouched: it still holds whatever the caller put there, not the id of a
// combined item.
bool IHotelQuestManager::OnItemsCombined(const std::vector<int32_t>& /*ids*/, int32_t& /*resultId*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelQuestManager::OnItemsCombined", "the combine quests");
    return false;
}

int32_t IHotelQuestManager::FindPaperMiniGame(int32_t /*id*/, int32_t /*triggerKey*/) const
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelQuestManager::FindPaperMiniGame", "the mini-game quests of papers");
    return -1;
}

void IHotelTutorial::OnCombineDone()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelTutorial::OnCombineDone", "the tutorial's combine step");
}

void IHotelTutorial::OnCombineCleared()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelTutorial::OnCombineCleared", "the tutorial's combine-begin step");
}

// The archive must stay untouched here. On false, CHotelLevel::Serialize writes or reads the
// record of an empty tutorial at this same position, and a single byte moved here would shift
// every later field. A record with 3 steps is therefore rejected on loading, since the empty one
// accepts only 0.
bool IHotelTutorial::Serialize(::CArchive& /*archive*/)
{
    RefuseService("IHotelTutorial::Serialize", "the tutorial's saved record");
    return false;
}

void IHotelGameInterface::FillInventoryStrip(const std::vector<SHotelItemSlot>& /*slots*/, int32_t /*removedIndex*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::FillInventoryStrip", "the inventory strip");
}

// The three papers methods share a description but not a flag, so the log can show up to three
// refusals for the papers dialog, told apart by the operation's name.
void IHotelGameInterface::FillPapersPanel(const std::vector<SHotelItemSlot>& /*slots*/, int32_t /*columns*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::FillPapersPanel", "the papers dialog");
}

void IHotelGameInterface::ShowPapersDialog()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::ShowPapersDialog", "the papers dialog");
}

void IHotelGameInterface::ClosePapersDialog()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::ClosePapersDialog", "the papers dialog");
}

void IHotelGameInterface::FillCombinePanel(
    const std::vector<Engine::Graphics::SprFile::CAnimSpriteInstance*>& /*items*/, int32_t /*shownSlots*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::FillCombinePanel", "the combine dialog");
}

void IHotelGameInterface::SetCombineProgress(float /*progress*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::SetCombineProgress", "the combine dialog");
}

void IHotelGameInterface::FinishCombineDialog()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::FinishCombineDialog", "the combine dialog");
}

// Replaces the previous pointer without releasing it; passing null uninstalls the maker.
void InstallStoryMaker(IHotelStoryMaker* maker) { g_storyMaker = maker; }

// Null until a maker is installed, and again after null is installed, so the result needs a test
// before use.
IHotelStoryMaker* GetStoryMaker() { return g_storyMaker; }

void IHotelQuestManager::SetTrigger(bool /*set*/, int32_t /*objectId*/)
{
    RefuseService("IHotelQuestManager::SetTrigger", "the multi-trigger quests");
}

bool IHotelQuestManager::IsUseQuestTarget(int32_t /*objectId*/) const
{
    RefuseService("IHotelQuestManager::IsUseQuestTarget", "the use quests' targets");
    return false;
}

void IHotelQuestManager::OnItemCollected(int32_t /*itemId*/, int32_t /*quantity*/)
{
    RefuseService("IHotelQuestManager::OnItemCollected", "the quests' count of collected items");
}

// Does not return what SetSoundClock was given, as that value is dropped: after
// SetSoundClock(12.5f) this still gives 0.
float IHotelQuestManager::GetSoundClock() const
{
    RefuseService("IHotelQuestManager::GetSoundClock", "the quest sound's clock");
    return 0.0f;
}

void IHotelQuestManager::SetSoundClock(float /*seconds*/)
{
    RefuseService("IHotelQuestManager::SetSoundClock", "the quest sound's clock");
}

void IHotelQuestManager::CompleteDeferredQuestAt(int32_t /*stageIndex*/, int32_t /*index*/, int32_t /*keyId*/,
                                                 bool /*asked*/, int32_t& targetId, int32_t& itemId)
{
    // The method returns nothing, so the two ids are set to 0 to keep the caller from acting on
    // values left from an earlier call.
    targetId = 0;
    itemId = 0;
    RefuseService("IHotelQuestManager::CompleteDeferredQuestAt", "the completion after a question or a mini-game");
}

// A refusal looks the same as a quest not yet solved; only the log tells them apart.
bool IHotelQuestManager::IsQuestSolved(int32_t /*keyId*/) const
{
    RefuseService("IHotelQuestManager::IsQuestSolved", "the quests' solved test");
    return false;
}

// Returns false without touching the archive, because CHotelLevel::Serialize then transfers the
// record of an empty quest manager from the same position. Loading a game whose record has a stage
// other than 0, or any stages, ends there with an exception.
bool IHotelQuestManager::Serialize(CArchive& /*archive*/)
{
    RefuseService("IHotelQuestManager::Serialize", "the quests' saved record");
    return false;
}

void IHotelQuestManager::DumpStages() const { RefuseService("IHotelQuestManager::DumpStages", "the stage listing"); }

int32_t IHotelQuestManager::FindDogHintTarget(bool& /*fetch*/, std::vector<int32_t>& ids, int32_t& unitIndex)
{
    // The list and the unit index are reset so that no earlier target survives the refusal; fetch
    // keeps the caller's value and means nothing after it.
    ids.clear();
    unitIndex = -1;
    RefuseService("IHotelQuestManager::FindDogHintTarget", "the dog's hint target");
    return -2;
}

// ---- Goals and objectives ----

void IHotelQuestManager::GetStageTexts(std::vector<std::vector<std::pair<int32_t, bool>>>& goalIds,
                                       std::vector<bool>& goalDone, std::vector<Engine::CString>& goalTexts) const
{
    // Cleared ahead of the once-only check, so that every call empties the three lists and not
    // just the one that is logged. They also stay equal in length, at 0, for a caller that walks
    // them by one index.
    goalIds.clear();
    goalDone.clear();
    goalTexts.clear();
    static bool said = false;
    RefuseServiceOnce(said, "IHotelQuestManager::GetStageTexts", "the goal lines");
}

// -1 cannot be mistaken for the first stage, whose index would be 0, but it must be tested before
// it is used to index anything.
int32_t IHotelQuestManager::GetCurrentStageIndex() const
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelQuestManager::GetCurrentStageIndex", "the current stage's index");
    return -1;
}

void IHotelGameInterface::ShowStageCompleteBanner(const Engine::CString& /*text*/, float /*appearDelay*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::ShowStageCompleteBanner", "the objective dialog");
}

void IHotelGameInterface::ShowObjectiveLines(const std::vector<Engine::CString>& /*lines*/, float /*appearDelay*/,
                                             const SHotelBannerShift& /*shift*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::ShowObjectiveLines", "the objective dialog");
}

bool IHotelGameInterface::IsGoalsDialogVisible() const
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::IsGoalsDialogVisible", "the goals dialog");
    return false;
}

// CHotelLevel::Serialize asks this when saving: false is written as the record's first field, so
// the loaded game does not reopen the goals dialog.
bool IHotelGameInterface::IsGoalsDialogOpen() const
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::IsGoalsDialogOpen", "the goals dialog");
    return false;
}

void IHotelGameInterface::FillGoalsDialog(const std::vector<SHotelGoalLine>& /*lines*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::FillGoalsDialog", "the goals dialog");
}

void IHotelGameInterface::RefreshGoalsDialog()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::RefreshGoalsDialog", "the goals dialog");
}

void IHotelGameInterface::ResetGoalLineFlags()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::ResetGoalLineFlags", "the goals dialog's lines");
}

void IHotelGameInterface::ActivateNextGoalLine()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::ActivateNextGoalLine", "the goals dialog's lines");
}

// ---- The talk steps of the tutorial ----
void IHotelGameScreen::SetClickPromptVisible(bool /*visible*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameScreen::SetClickPromptVisible", "the click-anywhere prompt");
}

// ---- The help balloon and the hint buttons ----

void IHotelGameInterface::BlinkHintButton(int32_t /*id*/, bool /*on*/, bool /*withIndicator*/, bool /*restartEmitter*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::BlinkHintButton", "the dashboard's hint buttons");
}

void IHotelGameInterface::SetHelpBalloonAlpha(float /*alpha*/, bool /*keepLinkedAlpha*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::SetHelpBalloonAlpha", "the help balloon");
}

// ---- The tutorial's requests ----

bool IHotelGameInterface::ToggleGoalsDialog()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::ToggleGoalsDialog", "the goals dialog's open and close");
    return false;
}

// False means that a caller waiting for the typing to end is not held up by a balloon that never
// types.
bool IHotelGameInterface::IsTutorialTextAppearing() const
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::IsTutorialTextAppearing", "the help balloon's typing");
    return false;
}

// ---- The final cut ----

void IHotelGameInterface::LockGameControls()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::LockGameControls", "the game controls' click lock");
}

void IHotelGameInterface::HideInterfacePanels()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::HideInterfacePanels", "the dashboard's panels");
}

// ---- Achievements and fireworks ----

void IHotelGameInterface::FillAchievementsDialog(std::map<int32_t, int32_t>& /*counts*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::FillAchievementsDialog", "the achievements dialog");
}

void IHotelGameInterface::LaunchFireworks()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::LaunchFireworks", "the objective dialog's fireworks");
}

// ---- The dog-hint button (doghint) ----

void IHotelGameInterface::SetDogHintBones(int32_t /*count*/, float /*fill*/, bool /*enabled*/, bool /*setCompleted*/,
                                          bool /*immediate*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::SetDogHintBones", "the dog-hint button");
}

void IHotelGameInterface::SetDogHintButtonState(bool /*hold*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::SetDogHintButtonState", "the dog-hint button");
}

// x and y are not written, so they hold no position unless the result is true.
bool IHotelGameInterface::GetDogHintButtonCentre(float& /*x*/, float& /*y*/) const
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::GetDogHintButtonCentre", "the dog-hint button");
    return false;
}

// ---- The game menu's main panel (shine) ----

void IHotelGameInterface::ShowMainPanel()
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::ShowMainPanel", "the game menu's main panel");
}

// ---- The ask dialog ----

bool IHotelGameInterface::ShowAskQuestion(const Engine::CString& /*text*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::ShowAskQuestion", "the ask dialog");
    return false;
}

// ---- The message window ----

void IHotelGameInterface::ShowMessageWindow(const Engine::CString& /*text*/)
{
    static bool said = false;
    RefuseServiceOnce(said, "IHotelGameInterface::ShowMessageWindow", "the message window");
}
