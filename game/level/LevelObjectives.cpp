// Objectives, goals and stage completion.
//
// The quest manager keeps the story's stages; the level keeps the current stage's goal lines
// (texts, solved flags, the objects each goal shows) and presents them through the in-game
// interface: the goals dialog (20 lines with the pictures of the objects a goal needs) and the
// objective dialog, which first announces a completed stage and then lists the new objectives.
// When the quest manager moves on, the banner and the new objectives are prepared here and the
// stage-complete sequence is left pending; the level's update ends it once nothing flies into
// the inventory (LevelUpdate.cpp): the sound, the save and the game screen's presentation mode.
//
// Texts come from the active locale; a key the locale lacks gives an empty text (the banner,
// the header's shift) or the key itself (the end message), never a thrown lookup in the middle
// of a step.
#include <cerrno>
#include <cstdlib>

#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "game/level/LevelObjectives.h"

#include "game/level/HotelLevel.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"

using namespace HotelLevel;
using Engine::CString;
using Engine::ref_ptr;
using HotelObjects::IGameObject;

namespace {

// Lines of the goals dialog and of the objective dialog.
constexpr size_t kObjectiveLineCount = 20;
constexpr const char* kObjectiveAppearDelay = "OBJECTIVE_COMPLETE_APPEAR_DELAY";
constexpr const char* kStageCompleteTextKey = "STAGE_COMPLETE_TEXT_%i";
// The stage-complete text's number is the current stage index less this (the first chapter's
// stage is 1, and the banner names the stage just left).
constexpr int32_t kStageTextIndexShift = 2;
constexpr const char* kBannerShiftFirst = "OBJECTIVE_COMPLETE_CENTER_1";
constexpr const char* kBannerShiftSecond = "OBJECTIVE_COMPLETE_CENTER_2";
constexpr const char* kBannerShiftAbsolute = "OBJECTIVE_COMPLETE_CENTER_ABS";
constexpr const char* kTheEndKey = "FAIL_QUEST_THE_END";

constexpr const char* kMissingGoalObject =
    "CHotelLevel::FillGoalsDialog(...) : goal %d names the object %d, which the level does not have";
constexpr const char* kBadShiftText = "CHotelLevel::ShowObjectives(...) : the locale text of '%s' is no number: '%s'";
constexpr const char* kMissingEndText = "CHotelLevel::ShowTheEndMessage(...) : the locale has no text for '%s'";

// The locale's text of the key; empty when there is no locale or it lacks the key.
CString LocaleTextOrEmpty(const char* key)
{
    const Engine::CLocaleManager* locale = GetHotelLocale();
    if (!locale || !locale->HasString(key))
        return CString();
    return locale->FindString(key);
}

bool LocaleHas(const char* key)
{
    const Engine::CLocaleManager* locale = GetHotelLocale();
    return locale && locale->HasString(key);
}

// The integer a locale text holds; a text that is no whole number counts as 0 (logged).
int32_t LocaleInteger(const char* key)
{
    const CString text = LocaleTextOrEmpty(key);
    if (text.IsEmpty())
        return 0;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == begin || (end && *end != '\0') || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
        CLog::Get().WriteLine(kBadShiftText, key, begin);
        return 0;
    }
    return int32_t(value);
}

} // namespace

void CLevelObjectives::UpdateGoals()
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    if (quests)
        quests->GetStageTexts(goalItems, goalDone, goalTexts);
    else {
        goalItems.clear();
        goalDone.clear();
        goalTexts.clear();
    }
    FillGoalsDialog(false);
}

void CLevelObjectives::OnStageCompleted()
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    IHotelGameInterface* ui = m_level.GetGameInterface();
    CLevelStageFlow& flow = m_level.StageFlow();
    // An earlier stage's banner is still waiting (items fly into the inventory) or was handed
    // to the screen in this step: its dialog keeps that stage's text, and this one waits for its
    // own turn.
    if (flow.bannerPresented || flow.stageCompletePending) {
        if (quests)
            quests->GetStageTexts(goalItems, goalDone, goalTexts);
        // The banner lists this stage's goals when its turn comes, whatever stage the quests
        // have reached by then.
        flow.heldBanners.push_back({quests ? quests->GetCurrentStageIndex() : -1, goalTexts});
        FillGoalsDialog(false);
        flow.stageCompletePending = true;
        return;
    }
    // The banner of the stage just completed.
    ShowObjectives(true);
    // The new stage's goals.
    if (quests)
        quests->GetStageTexts(goalItems, goalDone, goalTexts);
    FillGoalsDialog(false);
    // Its objectives, shown after the banner.
    ShowObjectives(false);
    // The goal lines' flags start again.
    if (ui)
        ui->ResetGoalLineFlags();
    // The update shows the dialog once nothing flies into the inventory.
    flow.bannerPrepared = true;
    flow.stageCompletePending = true;
    if (ui)
        ui->SetObjectiveVisible(false);
}

void CLevelObjectives::PrepareHeldBanner(const CLevelStageFlow::SHeldBanner& held)
{
    ShowObjectives(true, held.stage);
    ShowObjectiveLines(held.objectives);
    if (IHotelGameInterface* ui = m_level.GetGameInterface())
        ui->ResetGoalLineFlags();
}

void CLevelObjectives::ShowObjectives(bool completed, int32_t stage)
{
    IHotelQuestManager* quests = m_level.GetQuestManager();
    IHotelGameInterface* ui = m_level.GetGameInterface();
    if (!ui)
        return;
    const float delay = m_level.Resources().GetFloatSetting(kObjectiveAppearDelay);
    if (completed) {
        if (stage < 0)
            stage = quests ? quests->GetCurrentStageIndex() : -1;
        CString text;
        if (stage >= 0) {
            const CString key = Engine::FormatString(kStageCompleteTextKey, stage - kStageTextIndexShift);
            text = LocaleTextOrEmpty(key.c_str());
        }
        ui->ShowStageCompleteBanner(text, delay);
        return;
    }
    ShowObjectiveLines(goalTexts);
}

void CLevelObjectives::ShowObjectiveLines(const std::vector<CString>& texts)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    if (!ui)
        return;
    const float delay = m_level.Resources().GetFloatSetting(kObjectiveAppearDelay);
    // Empty texts leave no gaps: the lines are filled from the top.
    std::vector<CString> lines;
    for (size_t i = 0; i < kObjectiveLineCount && i < texts.size(); ++i)
        if (!texts[i].IsEmpty())
            lines.push_back(texts[i]);
    SHotelBannerShift shift;
    if (LocaleHas(kBannerShiftFirst)) {
        shift.apply = true;
        shift.first = LocaleInteger(kBannerShiftFirst);
        shift.second = LocaleInteger(kBannerShiftSecond);
        shift.secondAbsolute = LocaleHas(kBannerShiftAbsolute);
    }
    ui->ShowObjectiveLines(lines, delay, shift);
}

void CLevelObjectives::FillGoalsDialog(bool onlyIfVisible)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    if (!ui)
        return;
    if (onlyIfVisible && !ui->IsGoalsDialogVisible()) {
        RefreshGoals(onlyIfVisible);
        return;
    }
    std::vector<SHotelGoalLine> lines(kObjectiveLineCount);
    for (size_t i = 0; i < kObjectiveLineCount; ++i) {
        SHotelGoalLine& line = lines[i];
        if (i < goalTexts.size())
            line.text = goalTexts[i];
        line.solved = i < goalDone.size() && goalDone[i];
        if (i >= goalItems.size())
            continue;
        for (const auto& [id, inventoryCounts] : goalItems[i]) {
            const ref_ptr<IGameObject> object = m_level.Objects().GetObjectById(id);
            if (!object) {
                CLog::Get().WriteLine(kMissingGoalObject, int32_t(i), id);
                continue;
            }
            Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = CLevelInventoryPanels::GetItemSprite(*object);
            if (!sprite)
                continue;
            SHotelGoalPicture picture;
            picture.sprite = sprite;
            // Picked up objects are hidden; some goals also count an object held in the inventory.
            const CHotelInventory* inventory = m_level.GetInventory();
            picture.collected =
                !object->IsVisible() || (inventoryCounts && inventory && inventory->Contains(object.Get()));
            line.pictures.push_back(picture);
        }
    }
    ui->FillGoalsDialog(lines);
    RefreshGoals(onlyIfVisible);
}

void CLevelObjectives::RefreshGoals(bool onlyIfVisible)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    if (!ui)
        return;
    if (onlyIfVisible && !ui->IsGoalsDialogVisible())
        return;
    ui->RefreshGoalsDialog();
}

void CLevelObjectives::ShowTheEndMessage()
{
    m_level.endReached = true;
    CString text = LocaleTextOrEmpty(kTheEndKey);
    if (text.IsEmpty()) {
        CLog::Get().WriteLine(kMissingEndText, kTheEndKey);
        text = CString(kTheEndKey);
    }
    m_level.ShowMessageWindow(text);
}

void CLevelObjectives::StartPresentation()
{
    m_presentationClock = -m_level.Resources().GetFloatSetting(kObjectiveAppearDelay);
}

float CLevelObjectives::UpdatePresentation(double dt)
{
    m_level.Achievements().UpdateFireworks(dt);
    return m_presentationClock;
}
