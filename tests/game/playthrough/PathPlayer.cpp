/*
 * Plays a written solution path through the running game by feeding it pointer and text input. A
 * game is started from a new profile or a kept save; then each path step goes through Perform to
 * the handler of its verb, which typically waits until the game takes input, clicks, and waits for
 * the effect. Game time advances in steps, and Tick draws a frame on some of them, as often as the
 * shared frame spacing says. The gtest assertions return only from the function they stand in, so
 * handlers ask HasFatalFailure after a helper before they use its result. Puzzles are solved from
 * their live boards with the solver headers, and the log supplies the failure messages.
 */
#include "tests/game/playthrough/PathPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <typeinfo>

#include "engine/controls/ControlsManager.h"
#include "game/gamescreen/DashboardIconButtons.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelScroller.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/UnitPatterns.h"
#include "game/gamescreen/MiniGameLettersButton.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameArrows.h"
#include "game/minigames/MiniGameCircles.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGameCircles2.h"
#include "game/minigames/MiniGameOven.h"
#include "game/minigames/MiniGameCupboards.h"
#include "game/minigames/MiniGameDetails.h"
#include "game/minigames/MiniGameLetters.h"
#include "game/minigames/MiniGameMatches.h"
#include "game/minigames/MiniGameMelody.h"
#include "game/minigames/MiniGamePaper.h"
#include "game/minigames/MiniGamePictures.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/DashboardController.h"
#include "game/ui/MenuDialog.h"
#include "game/quests/HotelQuestManager.h"
#include "game/quests/HotelStage.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/StoryMaker.h"
#include "game/quests/Tutorial.h"
#include "game/quests/TutorialStepTalk.h"
#include "game/shell/ShellConstants.h"
#include "game/level/ButtonObjects.h"
#include "game/level/ChargeCommands.h"
#include "game/level/ChargePatterns.h"
#include "game/level/HotelStation.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "tests/game/minigames/ArrowsSolver.h"
#include "tests/game/minigames/CirclesSolver.h"
#include "tests/game/minigames/CupboardsSolver.h"
#include "tests/game/minigames/OvenSolver.h"
#include "tests/game/playthrough/MatchesSwaps.h"
#include "tests/game/playthrough/PaperDrags.h"
#include "tests/game/playthrough/PicturesSwaps.h"
#include "tests/game/playthrough/RingDrags.h"
#include "tools/demogame/MiniGameCupboards.h"

namespace Playthrough {

namespace {

using Engine::ref_ptr;
using Engine::Geometry::CVector2;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

// The game's controls the player clicks.
constexpr int32_t kObjectiveCloseButton = 16060;
constexpr int32_t kCombineButton = 4000;
constexpr int32_t kCombineCloseButton = 10001;
constexpr int32_t kMessageOkButton = 5030;
constexpr int32_t kYesButton = 8001;
constexpr int32_t kNoButton = 8002;
// The dashboard's papers folder, and the folder's close button and paper buttons.
constexpr int32_t kFolderButton = 4002;
constexpr int32_t kPapersCloseButton = 10101;
constexpr int32_t kFirstPaperButton = 10111;
// The range from the first paper button to this one is inclusive, 10111 to 10140, so DoRead looks
// through 30 ids for the paper it wants.
constexpr int32_t kLastPaperButton = 10140;
// The bounds of the waits, in seconds of game time.
constexpr double kSettleBound = 180.0;
constexpr double kOrderBound = 120.0;
constexpr double kItemBound = 30.0;
// Waits for the story itself, in DoStage and DoAwaitQuest, get this longer bound, while a single
// order of a character has to end within kOrderBound.
constexpr double kQuestBound = 300.0;
constexpr double kCreditsBound = 600.0;
// Where a click lands that only closes what waits for one (below the middle of the view, above
// the dashboard).
constexpr int kAnywhereX = 512;
constexpr int kAnywhereY = 600;
// The dashboard's band at the top and the inventory's at the bottom: no world click there.
constexpr int kWorldTop = 130;
// Points are accepted with y from 130 up to but not including 700, so 130 and 699 can be clicked
// and 700 cannot. DoWalk and PointAt both test against this band.
constexpr int kWorldBottom = 700;

// The solved quests of button sets that hold the button.
int32_t SolvedButtonSets(CHotelLevel& level, int32_t buttonId)
{
    const auto* quests = dynamic_cast<const CHotelQuestManager*>(level.GetQuestManager());
    // A count instead of a yes or no, because one button may belong to several sets: DoStand
    // compares the count before and after the step, and a set solved earlier does not pass for a
    // new one. A set that lists the button twice still adds 1. Without a hotel quest manager the
    // result is 0.
    int32_t solved = 0;
    if (quests)
        for (const auto& stage : quests->stages)
            for (const auto& quest : stage->quests)
                if (const auto* set = Engine::DynamicCast<CHotelMultiTriggerQuest>(quest.Get()))
                    solved += set->solved && std::count(set->triggerIds.begin(), set->triggerIds.end(), buttonId) ? 1 : 0;
    return solved;
}

std::string Where(const SPathStep& step)
{
    std::string text = "line " + std::to_string(step.line) + " (" + VerbName(step.verb);
    for (const std::string& word : step.words)
        text += " " + word;
    return text + ")";
}

// Gives null for a null or hidden dialog, for an id the dialog does not have, and for a child that
// is itself hidden. Callers can therefore poll it inside a wait and treat null as "not on the
// screen yet".
Engine::Controls::CBaseControl* ShownChild(Engine::Controls::CBaseControl* dialog, int32_t id)
{
    if (!dialog || !dialog->IsVisible(true))
        return nullptr;
    Engine::Controls::CBaseControl* child = dialog->FindChildByID(id);
    return child && child->IsVisible(true) ? child : nullptr;
}

} // namespace


// ---- The start ----

void CPathPlayer::StartWithNewProfile(const char* name)
{
    // Kept for the rest of the run: the check below and the one in DoRestart compare the current
    // profile's name with it.
    m_profileName = name;
    StartToMainMenu();
    // A fatal assertion inside StartToMainMenu ends only that function. Without this check the
    // clicks below would go on with a menu that may never have come up.
    ASSERT_FALSE(HasFatalFailure());
    // The profiles dialog: a new profile, its name typed, confirmed and chosen.
    ClickControl(Menu()->GetMainMenuDlg(), HotelMainMenu::kProfiles);
    ClickControl(Menu()->GetProfilesDlg(), HotelMainMenu::kProfileNew);
    ASSERT_EQ(Menu()->GetMenusManager()->GetActiveDialog(), Menu()->GetNewNameDlg()) << LogTail();
    // The name arrives as one SDL text event, not as key presses. It carries the game window's id,
    // and snprintf cuts the name to the event's fixed buffer with its closing zero. A name too
    // long for the buffer would arrive shortened and fail the comparison with m_profileName
    // further down.
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    typed.text.windowID = Window();
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", name);
    Push(typed);
    Step();
    ClickControl(Menu()->GetNewNameDlg(), HotelMainMenu::kNameConfirm, 2.0);
    ClickControl(Menu()->GetProfilesDlg(), HotelMainMenu::kProfileChoose, 2.0);
    // Choosing a profile has to lead back to the main menu; the Play click below looks for its
    // button in that dialog.
    ASSERT_EQ(Menu()->GetMenusManager()->GetActiveDialog(), Menu()->GetMainMenuDlg()) << LogTail();
    Engine::CStdGamePlayerProfile* profile = m_application->m_profiles->GetCurrentProfile();
    ASSERT_TRUE(profile);
    ASSERT_EQ(std::string(profile->GetName().c_str()), m_profileName) << "the new profile is the current one";
    // Play: a new game for the new profile, the two looks chosen by their pictures.
    ClickControl(Menu()->GetMainMenuDlg(), HotelMainMenu::kPlay);
    ClickControl(Menu()->GetFemaleSelectDlg(), 1902);
    ClickControl(Menu()->GetMaleSelectDlg(), 1906);
    // At most 80 steps. The loop ends when the game screen exists and no change of screen is
    // running or pending, or when the bound is used up; the assertion after it tells the two
    // apart.
    for (int i = 0; i < 80 && (!Game() || Parts().IsInTransition() || Parts().IsChangePending()); ++i)
        Step();
    ASSERT_TRUE(Game()) << LogTail();
    ASSERT_TRUE(Game()->IsNewGame());
    RunFor(0.5);
    // The intro, skipped as a player skips it.
    SkipIntro();
    ASSERT_FALSE(HasFatalFailure());
    // StageIndex reads the stage from the quest manager and gives -1 without one, so a level that
    // lacks it could never reach the first stage of the path.
    ASSERT_TRUE(Level()->GetQuestManager()) << "the story gives the level its quests";
}

// ---- A start from a kept save ----

void CPathPlayer::ContinueKeptGame(const std::filesystem::path& kept)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::is_directory(kept)) << kept << " is no folder";
    // The user folder's own files (not the data set's link, not the log), in place before the
    // program reads its configuration.
    for (const fs::directory_entry& entry : fs::directory_iterator(kept)) {
        // Compared by the whole name and only at the top of the kept folder, so a file called data
        // deeper inside is still copied with its parent.
        const std::string name = entry.path().filename().string();
        if (name == "data" || name == "test.log")
            continue;
        // Folders are copied with all they hold, and files already in the work folder are
        // replaced, so the kept state wins over what the fixture has put there. The kept folder is
        // only read and can serve for further runs.
        fs::copy(entry.path(), m_work->Root() / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    PlayFromMenu(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Game()) << LogTail();
    // A kept folder whose game was not taken up would end in a fresh game, and the path would then
    // fail much later for no visible reason. The check catches that here.
    ASSERT_FALSE(Game()->IsNewGame()) << "the kept game was not continued\n" << LogTail();
    Engine::CStdGamePlayerProfile* profile = m_application->m_profiles->GetCurrentProfile();
    ASSERT_TRUE(profile) << "the kept user folder has no current profile";
    // The name comes from the kept save itself, so that a later restart step can check that the
    // same profile is current.
    m_profileName = profile->GetName().c_str();
    ASSERT_TRUE(Level()->GetQuestManager()) << "the story gives the level its quests";
}

// ---- The path ----

void CPathPlayer::Play(const std::vector<SPathStep>& steps)
{
    // HasFailure also counts the non-fatal EXPECT failures, so the path stops after the first step
    // with either kind. Later steps build on the state the earlier ones leave, and playing on
    // would only bury the first cause under others.
    for (const SPathStep& step : steps) {
        Perform(step);
        if (HasFailure())
            FAIL() << "the path stops at " << Where(step) << "; the log's tail:\n" << LogTail();
    }
}

// Sends the step to its handler. The trace adds the step's place in the path to every failure
// reported below it, also to those from helpers that print none. A new verb needs its own case
// here: without one the step would fall out of the switch and pass without doing anything.
void CPathPlayer::Perform(const SPathStep& step)
{
    SCOPED_TRACE(Where(step));
    switch (step.verb) {
    case EPathVerb::Stage:
        return DoStage(step);
    case EPathVerb::Select:
        return DoSelect(step);
    case EPathVerb::Use:
        return DoUse(step);
    case EPathVerb::Give:
        return DoGive(step);
    case EPathVerb::Combine:
        return DoCombine(step);
    case EPathVerb::Walk:
        return DoWalk(step);
    case EPathVerb::Stand:
        return DoStand(step);
    case EPathVerb::Solve:
        return DoSolve(step);
    case EPathVerb::Answer:
        return DoAnswer(step);
    case EPathVerb::Continue:
        return DoContinue(step);
    case EPathVerb::Read:
        return DoRead(step);
    case EPathVerb::Click:
        return DoClick(step);
    case EPathVerb::AwaitQuest:
        return DoAwaitQuest(step);
    case EPathVerb::Restart:
        return DoRestart(step);
    case EPathVerb::End:
        return DoEnd(step);
    }
}

// Waits until the story is in the stage or beyond it, then demands the exact stage. With a plain
// equality in the wait, a story already in stage 4 would use up the whole bound on a step for
// stage 3; this way the wait ends at once and the next assertion names the real trouble.
void CPathPlayer::DoStage(const SPathStep& step)
{
    const int32_t stage = step.Number(0);
    ASSERT_TRUE(Level()) << Where(step) << ": no game runs";
    ASSERT_TRUE(TickUntil([&] { return StageIndex() >= stage; }, kQuestBound))
        << Where(step) << ": the story stays in stage " << StageIndex() << " (mode " << (Game() ? Game()->GetMode() : -1)
        << ", " << TutorialState() << "); the quests completed:\n"
        << LogLinesWith("SURVEY: QUEST_");
    ASSERT_EQ(StageIndex(), stage) << Where(step) << ": the story is past the stage";
    // The stage before has ended as the quest manager logs it.
    if (stage > 1) {
        // The number in the log line is two below the stage's number here: on arrival in stage 3
        // the line looked for begins "SURVEY: STAGE_1 = ". Stages 0 and 1 have no such line to
        // look for, hence the condition above.
        const std::string ended = "SURVEY: STAGE_" + std::to_string(stage - 2) + " = ";
        EXPECT_NE(m_work->LogText().find(ended), std::string::npos) << Where(step) << ": no \"" << ended << "\"";
    }
    // FrameColours draws a frame of its own and counts its colours, so the test can tell
    // afterwards that each stage reached showed a picture.
    m_stagesSeen.push_back({stage, FrameColours()});
}

// Chooses a character by the icon on the dashboard, not by a click in the world, so it works
// wherever the character stands and whatever the view shows. The selection is read back from the
// level, since the later steps act through Selected and never name the character again.
void CPathPlayer::DoSelect(const SPathStep& step)
{
    const int32_t unitId = step.Number(0);
    Settle(step);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Level()->Units().FindUnit(unitId)) << Where(step) << ": no character " << unitId;
    // The dashboard's icons carry the characters' ids.
    Engine::Controls::CBaseControl* icon = ShownChild(Controls(), unitId);
    ASSERT_TRUE(icon) << Where(step) << ": no icon of character " << unitId << " on the dashboard";
    const Engine::Controls::SControlRect rect = icon->GetScreenRect();
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    RunFor(0.3);
    ref_ptr<CHotelUnit> selected = Level()->Units().GetSelectedUnit();
    ASSERT_TRUE(selected && selected->id == unitId)
        << Where(step) << ": the icon's click has not chosen the character (selected "
        << (selected ? selected->id : -1) << ")";
}

void CPathPlayer::DoUse(const SPathStep& step)
{
    // Messages, conversations and stage presentations left over from the step before are clicked
    // away first; otherwise they would take the clicks meant for the object.
    Settle(step);
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> unit = Selected(step);
    ASSERT_TRUE(unit);
    // Bare hands: an item the character carries is let go first (a click on its button).
    if (ref_ptr<IGameObject> carried = unit->GetTargetObject()) {
        ClickItem(step, carried->id);
        ASSERT_FALSE(HasFatalFailure());
        // With something still in the hand, the click on the object would give it the item instead
        // of using it with bare hands.
        ASSERT_FALSE(unit->GetTargetObject()) << Where(step) << ": the carried item stays in the hand";
    }
    ref_ptr<IGameObject> object = ObjectNamed(step.words[0]);
    ASSERT_TRUE(object) << Where(step) << ": no object \"" << step.words[0] << "\" in the level";
    ClickObject(step, *object);
    ASSERT_FALSE(HasFatalFailure());
    // At a station the character charges on under the next lines, as a player goes on while
    // the guest eats or rests.
    if (Engine::DynamicCast<HotelObjects::CHotelStation>(object.Get())) {
        // The charge pattern has to be seen before the step returns. AwaitOrder is left out on
        // purpose: it would hold the path until the charging ends, while the next lines are meant
        // to be played during it.
        ASSERT_TRUE(TickUntil(
            [&] { return unit->GetPattern() && unit->GetPattern()->kind == HotelPatterns::kChargeAtStationKind; },
            kOrderBound))
            << Where(step) << ": character " << unit->id << " does not charge at the station";
        return;
    }
    AwaitOrder(step, *unit);
    // A use whose quest sends the character on to a teleport: the order to go there starts at
    // the level's next step and ends in the teleport's question.
    RunFor(0.3);
    // The second wait is for an order that began after the first had ended. When a question or
    // conversation has already come up the game is not in plain play, and the step ends so that
    // the path's next line can deal with it.
    if (unit->HasPattern() && InPlainPlay())
        AwaitOrder(step, *unit);
}

// Clicks an item's button in the inventory. For an ordinary item that click is the whole step. For
// a need item the step goes on: the need must be full first, the guest must then set off for the
// item's own station, and the charging there must end before the next line.
void CPathPlayer::DoClick(const SPathStep& step)
{
    const int32_t itemId = step.Number(0);
    Settle(step);
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> unit = Selected(step);
    ASSERT_TRUE(unit);
    // Fails when the level has no such item, which is why the item looked up below is used without
    // a null check of its own.
    AwaitItem(step, itemId);
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<IGameObject> item = Level()->Objects().GetObjectById(itemId);
    // A need item is taken only by a guest full of its need: the player waits until its picture
    // has filled up.
    const bool needItem = item->inventoryType == 5;
    if (needItem) {
        // The threshold lies just under 1, so a need that stops a rounding error short of full
        // does not hold the wait up.
        ASSERT_TRUE(TickUntil([&] { return unit->Needs().GetNeed(item->need) >= 0.999f; }, kOrderBound))
            << Where(step) << ": the need " << item->need << " of character " << unit->id << " never fills ("
            << unit->Needs().GetNeed(item->need) << ")";
    }
    ClickItem(step, itemId);
    ASSERT_FALSE(HasFatalFailure());
    if (!needItem)
        return;
    EXPECT_FALSE(unit->GetTargetObject()) << Where(step) << ": a need item is not carried";
    // The guest goes to charge at the item's station.
    ASSERT_TRUE(TickUntil(
        [&] {
            // The pattern's kind is tested first and the current command read after it. A guest
            // without a pattern, in another pattern or between commands gives false, and the wait
            // simply goes on until the charge command appears.
            const HotelPatterns::CBasePattern* pattern = unit->GetPattern();
            const auto* charge = pattern && pattern->kind == HotelPatterns::kChargeAtStationKind
                                     ? Engine::DynamicCast<HotelCommands::CCharge>(pattern->GetCurrentCommand())
                                     : nullptr;
            // The item's parentId names the station it belongs to. Comparing the ids keeps a
            // charge at some other station from being taken for the effect of this click.
            return charge && charge->GetStation() && charge->GetStation()->id == item->parentId;
        },
        10.0))
        << Where(step) << ": the item has not sent character " << unit->id << " to its station";
    AwaitOrder(step, *unit);
}

// Gives an item to an object: the first word is the item's id, the second the target's name. The
// item goes into the character's hand by its inventory button, then the target is clicked, and the
// step lasts until the order that follows has ended.
void CPathPlayer::DoGive(const SPathStep& step)
{
    const int32_t itemId = step.Number(0);
    Settle(step);
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> unit = Selected(step);
    ASSERT_TRUE(unit);
    ref_ptr<IGameObject> target = ObjectNamed(step.words[1]);
    ASSERT_TRUE(target) << Where(step) << ": no object \"" << step.words[1] << "\" in the level";
    AwaitItem(step, itemId);
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<IGameObject> item = Level()->Objects().GetObjectById(itemId);
    // A click on the button of an item already carried lets it go, as DoUse and DoStand rely on.
    // The click is therefore skipped when the item is in the hand from an earlier step.
    if (unit->GetTargetObject().Get() != item.Get()) {
        ClickItem(step, itemId);
        ASSERT_FALSE(HasFatalFailure());
    }
    // Compares the objects themselves, not just whether the hand is full, so another item still
    // carried does not pass.
    ASSERT_EQ(unit->GetTargetObject().Get(), item.Get())
        << Where(step) << ": the click on the item's button has not put it in the character's hand (mode "
        << (Game() ? Game()->GetMode() : -1) << ", input " << (Level()->inputEnabled ? "on" : "off") << ", character "
        << unit->id << " selected " << (Level()->Units().GetSelectedUnit() ? Level()->Units().GetSelectedUnit()->id : -1) << ")";
    ClickObject(step, *target);
    ASSERT_FALSE(HasFatalFailure());
    AwaitOrder(step, *unit);
}

void CPathPlayer::DoCombine(const SPathStep& step)
{
    Settle(step);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<int32_t> ids;
    for (size_t i = 0; i < step.words.size(); ++i)
        ids.push_back(step.Number(i));
    // All the items are awaited before the row is opened, because AwaitItem also waits for items
    // in flight to land. Once the row is open, the inventory's buttons can then be clicked one
    // after the other.
    for (int32_t id : ids) {
        AwaitItem(step, id);
        ASSERT_FALSE(HasFatalFailure());
    }
    // The dashboard's combine button opens the combine row; each item is clicked into it.
    Engine::Controls::CBaseControl* button = ShownChild(Controls(), kCombineButton);
    ASSERT_TRUE(button) << Where(step) << ": no combine button on the dashboard";
    Engine::Controls::SControlRect rect = button->GetScreenRect();
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ASSERT_TRUE(TickUntil([&] { return Game()->GetMode() == HotelGameScreen::kModeCombine; }, 5.0))
        << Where(step) << ": the combine button has not opened the combine row (mode " << Game()->GetMode() << ")";
    RunFor(0.5);
    // The objects are taken before any click. The wait below asks the inventory about these same
    // objects, which the references keep alive even if the combination removes them from the
    // level.
    std::vector<ref_ptr<IGameObject>> items;
    for (int32_t id : ids)
        items.push_back(Level()->Objects().GetObjectById(id));
    for (int32_t id : ids) {
        // Looked up anew for each item: a button shows a slot of the inventory, and slots may hold
        // other items after the click before.
        CMenuInventoryIconButton* icon = ItemButton(id);
        ASSERT_TRUE(icon) << Where(step) << ": item " << id << " has no button in the inventory";
        rect = icon->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        RunFor(0.3);
    }
    // The combined items leave the inventory; what they make enters it.
    CHotelInventory* inventory = Level()->GetInventory();
    // Two things must hold together: none of the clicked items is left in the inventory, and
    // nothing is flying any more. The second covers the new item, which a later step may want to
    // click straight away.
    ASSERT_TRUE(TickUntil(
        [&] {
            return std::none_of(items.begin(), items.end(), [&](const ref_ptr<IGameObject>& item) {
                       return item && inventory->Contains(item.Get());
                   }) &&
                   !inventory->HasFlights();
        },
        kItemBound))
        << Where(step) << ": the items were not combined";
    // The combine row closed by its button, unless the game has closed it.
    if (Game()->GetMode() == HotelGameScreen::kModeCombine)
        if (Engine::Controls::CBaseControl* close = ShownChild(Game()->GetMenu()->Dialogs().GetCombineDlg(), kCombineCloseButton)) {
            rect = close->GetScreenRect();
            Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        }
    // True at once when the game closed the row by itself, so both ways of closing end in the same
    // check.
    ASSERT_TRUE(TickUntil([&] { return Game()->GetMode() != HotelGameScreen::kModeCombine; }, 5.0))
        << Where(step) << ": the combine row stays open";
}

void CPathPlayer::DoWalk(const SPathStep& step)
{
    Settle(step);
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> unit = Selected(step);
    ASSERT_TRUE(unit);
    CHotelRoom* room = RoomNamed(step.words[0]);
    ASSERT_TRUE(room) << Where(step) << ": no room \"" << step.words[0] << "\" in the level";
    // A closed room is refused before the view moves, since a character could not be sent there
    // and the wait would end in a less telling message.
    ASSERT_TRUE(room->active) << Where(step) << ": the room is closed";
    const Engine::Geometry::CRectF& bounds = room->GetBounds();
    // The middle of the bounds is the average of opposite edges: a room from x 100 to 500 is
    // clicked at x 300.
    const CVector2 middle{(bounds.left + bounds.right) * 0.5f, (bounds.top + bounds.bottom) * 0.5f};
    const CVector2 screen = Look(middle);
    ASSERT_TRUE(screen.x >= 0 && screen.x < 1024 && screen.y >= kWorldTop && screen.y < kWorldBottom)
        << Where(step) << ": the room's middle is off the view at " << screen.x << "," << screen.y;
    // The pointer is moved and two steps pass before the click, so that the level has time to work
    // out what lies under it. The check below depends on that answer being fresh.
    MoveTo(int(screen.x), int(screen.y));
    Step();
    Step();
    // An object under the pointer would take the click, and the character would be sent to it
    // instead of to the floor. The message reads the object's id, but gtest evaluates the text
    // only when the assertion fails, and then the object exists.
    ASSERT_FALSE(Level()->PointerInput().GetActiveObject())
        << Where(step) << ": the pointer finds object " << Level()->PointerInput().GetActiveObject()->id << " on the room's floor";
    Click(int(screen.x), int(screen.y));
    AwaitOrder(step, *unit);
    ASSERT_FALSE(HasFatalFailure());
    // AwaitOrder also returns when a conversation or message interrupts the walk, so the end of
    // the wait does not prove arrival. The room the character is in does.
    ASSERT_EQ(unit->roomId, room->id) << Where(step) << ": the character has not arrived in the room";
}

// Sends the chosen character onto a floor button and returns while it stands there. It does not
// use AwaitOrder: success is the button being held, or a set with this button becoming solved,
// which can happen so quickly that the held button is never seen between two looks.
void CPathPlayer::DoStand(const SPathStep& step)
{
    Settle(step);
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelUnit> unit = Selected(step);
    ASSERT_TRUE(unit);
    ref_ptr<IGameObject> object = ObjectNamed(step.words[0]);
    auto* button = Engine::DynamicCast<HotelObjects::CHotelFloorButton>(object.Get());
    ASSERT_TRUE(button) << Where(step) << ": \"" << step.words[0] << "\" is no floor button of the level";
    // Bare-footed: an item the character carries is let go first (a click on its button).
    if (ref_ptr<IGameObject> carried = unit->GetTargetObject()) {
        ClickItem(step, carried->id);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(unit->GetTargetObject()) << Where(step) << ": the carried item stays in the hand";
    }
    // The character that steps on the last button of a set completes the set's quest, which
    // sends everyone off the buttons at once.
    const int32_t setsBefore = SolvedButtonSets(*Level(), button->id);
    ClickObject(step, *object);
    ASSERT_FALSE(HasFatalFailure());
    // Done once the character stands on the button; the next lines are played while it holds
    // it down.
    const int32_t index = unit->id - HotelObjects::kFirstCharacterId;
    // The spacing for walks holds for this wait alone. The result is stored in a variable and
    // asserted after the spacing is set back, because a failing ASSERT inside would return and
    // leave the wide spacing in force.
    m_framesApart = kFramesApartInWalks;
    const bool standing = TickUntil(
        [&] { return button->pressingUnit == index || SolvedButtonSets(*Level(), button->id) > setsBefore; },
        kOrderBound);
    m_framesApart = kFramesApartInPlay;
    ASSERT_TRUE(standing) << Where(step) << ": character " << unit->id << " never stands on the button";
}

void CPathPlayer::DoSolve(const SPathStep& step)
{
    // The mini-game's frames further apart, back to those of play however the solve ends.
    struct SPuzzleFrames
    {
        // A reference to the player's own spacing, so the destructor writes back into the member
        // itself. It runs on every way out of DoSolve, including the return a failed assertion
        // makes in the middle.
        int& framesApart;
        explicit SPuzzleFrames(int& apart) : framesApart(apart) { framesApart = kFramesApartInPuzzles; }
        ~SPuzzleFrames() { framesApart = kFramesApartInPlay; }
        // Copies are forbidden: a copy's destructor would set the play spacing back while the
        // solve is still going on.
        SPuzzleFrames(const SPuzzleFrames&) = delete;
        SPuzzleFrames& operator=(const SPuzzleFrames&) = delete;
    } puzzleFrames(m_framesApart);
    // Waits for the puzzle's part to exist and also for the shell to be in its mini-game state
    // with no change under way, since a screen that is still turning in is found among the parts
    // before it can be played.
    ASSERT_TRUE(TickUntil(
        [&] {
            return MiniGame() && Parts().GetState() == HotelShell::kStateMiniGame && !Parts().IsInTransition() &&
                   !Parts().IsChangePending();
        },
        30.0))
        << Where(step) << ": no mini-game is open (state " << Parts().GetState() << ", mode "
        << (Game() ? Game()->GetMode() : -1) << ")";
    // The screen settles (its pieces come in).
    TickUntil([] { return false; }, 1.5);
    // Taken before the first move and compared at the end. Puzzles solved earlier in the path are
    // in the count too, so only the difference shows that this one was credited.
    const int32_t solvedBefore = Level()->MiniGames().GetSolvedCount();
    if (auto* circles = Engine::DynamicCast<CHotelMiniGameCircles>(MiniGame())) {
        SolveCircles(step, *circles);
    } else if (auto* letters = Engine::DynamicCast<CHotelMiniGameLetters>(MiniGame())) {
        SolveLetters(step, *letters);
    } else if (auto* details = Engine::DynamicCast<CHotelMiniGameDetails>(MiniGame())) {
        SolveDetails(step, *details);
    } else if (auto* arrows = Engine::DynamicCast<CHotelMiniGameArrows>(MiniGame())) {
        SolveArrows(step, *arrows);
    } else if (auto* paper = Engine::DynamicCast<CHotelMiniGamePaper>(MiniGame())) {
        SolvePaper(step, *paper);
    } else if (auto* cupboards = Engine::DynamicCast<CHotelMiniGameCupboards>(MiniGame())) {
        SolveCupboards(step, *cupboards);
    } else if (auto* pictures = Engine::DynamicCast<CHotelMiniGamePictures>(MiniGame())) {
        SolvePictures(step, *pictures);
    } else if (auto* melody = Engine::DynamicCast<CHotelMiniGameMelody>(MiniGame())) {
        SolveMelody(step, *melody);
    } else if (auto* matches = Engine::DynamicCast<CHotelMiniGameMatches>(MiniGame())) {
        SolveMatches(step, *matches);
    } else if (auto* rings = Engine::DynamicCast<CHotelMiniGameCircles2>(MiniGame())) {
        SolveRings(step, *rings);
    } else if (auto* oven = Engine::DynamicCast<CHotelMiniGameOven>(MiniGame())) {
        SolveOven(step, *oven);
    } else {
        // A puzzle type without a branch above ends here, with its code in hexadecimal. A new
        // puzzle screen needs both a solver and a branch in this chain.
        FAIL() << Where(step) << ": the player has no solving sequence for mini-game code 0x" << std::hex
               << Parts().miniGameCode;
    }
    ASSERT_FALSE(HasFatalFailure());
    // The result box, then the game screen back.
    ASSERT_TRUE(TickUntil([&] { return !MiniGame() && !Parts().IsInTransition() && !Parts().IsChangePending(); },
                          kOrderBound))
        << Where(step) << ": the solved puzzle's screen stays";
    ASSERT_TRUE(Game());
    // Exactly one more than before: the puzzle was credited, and not twice.
    EXPECT_EQ(Level()->MiniGames().GetSolvedCount(), solvedBefore + 1) << Where(step) << ": the puzzle is not counted as solved";
}

void CPathPlayer::SolveCircles(const SPathStep& step, CHotelMiniGameCircles& screen)
{
    // The circles turned by clicks on them, in the order the solver finds from the board; each
    // turn ends before the next click.
    const CCirclesPuzzle& puzzle = screen.GetPuzzle();
    // The whole order of turns is computed once from the starting board. Each turn therefore
    // relies on the ones before it having happened, and one lost click would make the rest of the
    // list wrong, which is why every click is checked.
    const std::optional<std::vector<int32_t>> turns = CirclesTest::SolveCircles(puzzle);
    ASSERT_TRUE(turns) << Where(step) << ": the circles board has no solution";
    for (int32_t circle : *turns) {
        const CCirclesPuzzle::CCircle& c = puzzle.GetCircles()[size_t(circle)];
        // The circle's centre is clicked as it stands, without the menu's offset that the arrows,
        // cupboards and pictures solvers add.
        Click(int(c.centreX), int(c.centreY));
        ASSERT_EQ(puzzle.GetTurningCircle(), circle) << Where(step) << ": the click on circle " << circle << " turned none";
        ASSERT_TRUE(TickUntil([&] { return !puzzle.IsTurning(); }, 4.0)) << Where(step) << ": the circle keeps turning";
    }
    Step();
    EXPECT_TRUE(screen.finished) << Where(step) << ": the turns do not solve the circles";
}

void CPathPlayer::SolveArrows(const SPathStep& step, CHotelMiniGameArrows& screen)
{
    // The groups of tiles turned by clicks on one of their tiles, in the order the solver finds
    // from the board; each turn ends before the next click.
    const CArrowsPuzzle& puzzle = screen.GetPuzzle();
    const std::optional<std::vector<int32_t>> groups = ArrowsTest::SolveArrows(puzzle);
    ASSERT_TRUE(groups) << Where(step) << ": the arrows board has no solution";
    for (int32_t group : *groups) {
        // Any tile of the group will do, so the first one in reading order that has a sprite is
        // taken. Both loops stop as soon as the pointer is set.
        const CArrowsPuzzle::CArrowCell* tile = nullptr;
        for (int32_t r = 0; r < puzzle.GetRows() && !tile; ++r)
            for (int32_t c = 0; c < puzzle.GetColumns() && !tile; ++c)
                if (puzzle.CellAt(c, r).group == group && puzzle.CellAt(c, r).sprite)
                    tile = &puzzle.CellAt(c, r);
        ASSERT_TRUE(tile) << Where(step) << ": no tile of group " << group;
        Click(int(tile->centreX) + screen.GetMenu()->offsetX, int(tile->centreY) + screen.GetMenu()->offsetY);
        // Only that something turns is checked, not which group; a wrong group would show in the
        // finished check after the last turn.
        ASSERT_TRUE(puzzle.IsTurning()) << Where(step) << ": the click on group " << group << " turned none";
        ASSERT_TRUE(TickUntil([&] { return !puzzle.IsTurning(); }, 4.0)) << Where(step) << ": the group keeps turning";
    }
    Step();
    EXPECT_TRUE(screen.finished) << Where(step) << ": the turns do not solve the arrows";
}

void CPathPlayer::SolvePaper(const SPathStep& step, CHotelMiniGamePaper& screen)
{
    // The torn letter's pieces dragged home one by one: pressed where no other piece covers
    // them, moved in four steps, released.
    const CPaperBoard& board = screen.GetBoard();
    const size_t count = board.pieces.size();
    // The next drag is computed from the board after each drop, since moving one piece can uncover
    // another. The bound of two rounds a piece, 24 for a letter of 12, ends the loop if drops do
    // not bring pieces home. Whether the screen is still the running one is asked before its own
    // state is read.
    for (size_t round = 0; round < 2 * count && MiniGame() == &screen && !screen.finished && !board.IsAtHome();
         ++round) {
        const std::optional<SPaperDrag> drag = NextPaperDrag(board);
        ASSERT_TRUE(drag) << Where(step) << ": every piece away from home lies under others";
        Drag(PaperDragPoints(*drag, screen.GetMenu()->offsetX, screen.GetMenu()->offsetY));
    }
    Step();
    EXPECT_TRUE(screen.finished || MiniGame() != &screen) << Where(step) << ": the pieces do not make the letter";
    // A letter with pages of text keeps its screen until its back button is clicked; a short
    // one leaves by itself.
    TickUntil([&] { return MiniGame() != &screen || screen.done; }, 10.0);
    TickUntil([&] { return MiniGame() != &screen; }, 3.0);
    // Both waits above ignore their result, and this test decides: a short letter has left by now
    // and nothing remains to do, while a letter with pages is still there and needs its back
    // button.
    if (MiniGame() != &screen)
        return;
    const Engine::ref_ptr<CMenuDialog>& dialog = screen.GetMenu()->miniGameDlg;
    Engine::Controls::CBaseControl* back = dialog ? dialog->FindChildByID(HotelMiniGames::kBackButton) : nullptr;
    ASSERT_TRUE(back) << Where(step) << ": the letter's screen has no back button";
    const Engine::Controls::SControlRect rect = back->GetScreenRect();
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

void CPathPlayer::SolveCupboards(const SPathStep& step, CHotelMiniGameCupboards& screen)
{
    // Each move: the cup clicked on its body, then the empty place it goes to; each move ends
    // before the next.
    const CCupboardsPuzzle& puzzle = screen.GetPuzzle();
    // The click lands inside the cup's picture, measured from the place's corner: 0.45 of the
    // cup's size to the right and 0.68 down. For a cup 100 wide that would be 45 and 68 pixels, to
    // which the menu's offset is added.
    const auto clickPlace = [&](int32_t p) {
        const CCupboardsPuzzle::CPlace& place = puzzle.GetPlace(p);
        Click(int(place.x + DemoGame::kCupboardsCup * 0.45f) + screen.GetMenu()->offsetX,
              int(place.y + DemoGame::kCupboardsCup * 0.68f) + screen.GetMenu()->offsetY);
    };
    const std::vector<CupboardsTest::Move> moves = CupboardsTest::Solve(CupboardsTest::LayoutOf(puzzle));
    ASSERT_FALSE(moves.empty()) << Where(step) << ": the cups cannot be brought to their places";
    for (const CupboardsTest::Move& move : moves) {
        clickPlace(move.first);
        // The first click must have picked up the right cup, as the second one means "move here"
        // only while a cup is selected.
        ASSERT_EQ(puzzle.GetSelected(), move.first) << Where(step) << ": the click on place " << move.first
                                                    << " took no cup";
        clickPlace(move.second);
        ASSERT_TRUE(puzzle.IsMoving()) << Where(step) << ": the cup does not move to " << move.second;
        // The next cup is clicked only after this one has arrived, because the solver's moves
        // assume the layout the earlier moves leave, including the place just vacated.
        ASSERT_TRUE(TickUntil([&] { return !puzzle.IsMoving(); }, 6.0)) << Where(step) << ": the cup keeps moving";
    }
    Step();
    EXPECT_TRUE(screen.finished) << Where(step) << ": the moves do not solve the cupboards";
}

void CPathPlayer::SolvePictures(const SPathStep& step, CHotelMiniGamePictures& screen)
{
    // Each swap: the two paintings clicked one after the other; each swap ends before the next.
    const CPicturesBoard& board = screen.GetBoard();
    // CellAt takes the column first here, whereas the matches board's CellAt is called with the
    // row first. Mixing them up would click the mirrored cell.
    const auto clickCell = [&](int32_t column, int32_t row) {
        const CPicturesBoard::CCell& cell = board.CellAt(column, row);
        Click(int(cell.centreX) + screen.GetMenu()->offsetX, int(cell.centreY) + screen.GetMenu()->offsetY);
    };
    const std::vector<SPicturesSwap> swaps = PicturesSwaps(board);
    ASSERT_FALSE(swaps.empty()) << Where(step) << ": no square keeps the tied paintings";
    for (const SPicturesSwap& swap : swaps) {
        clickCell(swap.firstColumn, swap.firstRow);
        clickCell(swap.secondColumn, swap.secondRow);
        // Checked after the second click. If either click missed, no swap starts, and the
        // remaining swaps would be played on a board they were not computed for.
        ASSERT_TRUE(board.IsSwapRunning()) << Where(step) << ": the clicks swapped nothing";
        ASSERT_TRUE(TickUntil([&] { return !board.IsSwapRunning(); }, 4.0)) << Where(step) << ": the swap keeps running";
    }
    Step();
    EXPECT_TRUE(screen.finished) << Where(step) << ": the swaps do not make the square";
}

void CPathPlayer::SolveOven(const SPathStep& step, CHotelMiniGameOven& screen)
{
    // The knobs clicked in the order the search finds from the oven's state; each press's move
    // of the pointer ends before the next click.
    const COvenPuzzle& puzzle = screen.GetPuzzle();
    const std::vector<int32_t> presses = MiniGameTest::OvenPressesFrom(puzzle);
    // The search gives an empty list when no presses reach the pattern, and also when the oven
    // already shows it, since the path from the start to itself has no presses. The step therefore
    // needs an oven that does not begin solved.
    ASSERT_FALSE(presses.empty()) << Where(step) << ": no knob sequence bakes the pattern";
    // The cast is unchecked and rests on the oven's screen having the oven's own menu, which holds
    // the extra dialog with the knobs.
    auto* menu = static_cast<CHotelMiniGameOvenMenu*>(screen.GetMenu().Get());
    for (const int32_t steps : presses) {
        // The search speaks of presses as 3 or 4 places, and each maps to the knob that moves the
        // pointer that far.
        const int32_t id = steps == 3 ? CHotelMiniGameOven::kStep3Control : CHotelMiniGameOven::kStep4Control;
        const Engine::Controls::SControlRect rect = menu->GetExtraDlg()->GetChildByID(id)->GetScreenRect();
        // The old target is remembered because "not moving" alone is also true just before the
        // press takes effect. The wait is over once the target has changed and the pointer has
        // come to rest on it.
        const int32_t before = puzzle.pointerTarget;
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ASSERT_TRUE(TickUntil([&] { return puzzle.pointerTarget != before && !puzzle.moving; }, 6.0))
            << Where(step) << ": the knob's click moved no pointer";
    }
    // Finishing gets a short wait of its own, as the screen may notice the completed pattern some
    // steps after the pointer has stopped.
    ASSERT_TRUE(TickUntil([&] { return screen.finished; }, 4.0)) << Where(step) << ": the pattern is not baked";
}

void CPathPlayer::SolveMelody(const SPathStep& step, CHotelMiniGameMelody& screen)
{
    // The tune watched as the pads light while it is demonstrated, then played back on them.
    const CMelodyPuzzle& puzzle = screen.GetPuzzle();
    std::vector<int32_t> tune;
    // Starts below any position, so the note at position 0 is recorded as well.
    int32_t lastPosition = -1;
    ASSERT_TRUE(TickUntil(
        [&] {
            if (puzzle.IsNoteRunning()) {
                // A note sounds over many ticks but is recorded once, when the position changes.
                // Going by position instead of by pad keeps repeated notes: pads 2, 2, 5 at
                // positions 0, 1, 2 give the tune 2, 2, 5, where a comparison of pads would give
                // 2, 5.
                if (puzzle.GetPosition() != lastPosition) {
                    tune.push_back(puzzle.DemonstratedNote());
                    lastPosition = puzzle.GetPosition();
                }
                return false;
            }
            // With no note sounding, the demonstration counts as over when something has been
            // heard and neither the start nor the wrong-note phase is running. The test for an
            // empty tune keeps the wait from ending before the first note.
            return !tune.empty() && !puzzle.IsWrongRunning() && !puzzle.IsStartRunning();
        },
        30.0))
        << Where(step) << ": the tune's demonstration does not end";
    for (int32_t pad : tune) {
        const CMelodyPuzzle::CNoteButton& button = puzzle.GetButtons().at(size_t(pad));
        // The middle of the pad's click region plus the menu's offset. The notes follow each other
        // with only the three ticks that Click takes, and no wait for a pad's note to end.
        Click(int(button.regionLeft + button.regionWidth / 2.0f) + screen.GetMenu()->offsetX,
              int(button.regionTop + button.regionHeight / 2.0f) + screen.GetMenu()->offsetY);
    }
    Step();
    EXPECT_TRUE(screen.finished) << Where(step) << ": the tune played back does not solve the melody";
}

void CPathPlayer::SolveMatches(const SPathStep& step, CHotelMiniGameMatches& screen)
{
    // Each swap: the two tiles clicked one after the other; each swap ends before the next.
    const CMatchesBoard& board = screen.GetBoard();
    const int32_t n = board.GetRows();
    const auto clickTile = [&](int32_t place) {
        // Splits a place back into row and column, the reverse of row * n + column. On a board
        // with 4 rows, place 6 is row 1, column 2, and MatchesSwaps wants the value (1 + 2) mod 4
        // = 3 there.
        const CMatchesBoard::CCell& cell = board.CellAt(place / n, place % n);
        Click(int(cell.centreX) + screen.GetMenu()->offsetX, int(cell.centreY) + screen.GetMenu()->offsetY);
    };
    // The list is worked out on a copy of the values and is correct only when played whole and in
    // order. It is also empty for a board that already forms the wanted square, so the assertion
    // below asks for a board that starts out mixed.
    const std::vector<std::pair<int32_t, int32_t>> swaps = MatchesSwaps(board);
    ASSERT_FALSE(swaps.empty()) << Where(step) << ": no swaps solve the matches";
    for (const auto& [a, b] : swaps) {
        // The screen may finish before the list is through; the clicks still left would then have
        // no board to act on.
        if (screen.finished)
            break;
        clickTile(a);
        clickTile(b);
        ASSERT_TRUE(board.IsSwapRunning()) << Where(step) << ": the clicks on " << a << " and " << b << " swapped nothing";
        ASSERT_TRUE(TickUntil([&] { return !board.IsSwapRunning(); }, 4.0)) << Where(step) << ": the swap keeps running";
    }
    Step();
    EXPECT_TRUE(screen.finished) << Where(step) << ": the swaps do not solve the matches";
}

void CPathPlayer::SolveRings(const SPathStep& step, CHotelMiniGameCircles2& screen)
{
    // Ring by ring from the outside, each grabbed in its band and dragged onto the ring outside
    // it: a press, four moves, a release.
    const CCircles2Puzzle& puzzle = screen.GetPuzzle();
    // The order matters: a ring is dragged onto the one outside it, so the outer ring has to be in
    // place first. Rings that are locked already are passed over.
    for (size_t i = 0; i < puzzle.GetRings().size(); ++i) {
        if (puzzle.GetRings()[i].locked)
            continue;
        Drag(RingDrag(puzzle, i, screen.GetMenu()->offsetX, screen.GetMenu()->offsetY));
        // Checked right after the drag, with no wait in between: the ring has to lock by the
        // release itself.
        ASSERT_TRUE(puzzle.GetRings()[i].locked) << Where(step) << ": ring " << i << " is not locked by its drag";
    }
    Step();
    EXPECT_TRUE(screen.finished) << Where(step) << ": the locked rings do not solve the oven";
}

void CPathPlayer::SolveDetails(const SPathStep& step, CHotelMiniGameDetails& screen)
{
    // The lids opened two by two: the cells of each detail, read from the board, in pairs.
    const CDetailsPuzzle& puzzle = screen.GetPuzzle();
    CHotelMiniGameMenu* menu = screen.GetMenu().Get();
    ASSERT_TRUE(menu);
    // Cells are grouped by the detail they hide, in reading order within a group. A detail at
    // (0,0), (2,1), (3,1) and (1,2), written column first, is opened as (0,0) with (2,1), then
    // (3,1) with (1,2).
    std::map<int32_t, std::vector<CDetailsPuzzle::SCellPos>> byValue;
    for (int32_t row = 0; row < puzzle.GetRows(); ++row)
        for (int32_t column = 0; column < puzzle.GetColumns(); ++column)
            byValue[puzzle.GetCell(column, row).value].push_back({column, row});
    const auto clickCell = [&](const CDetailsPuzzle::SCellPos& at) {
        const CDetailsPuzzle::CCell& cell = puzzle.GetCell(at.column, at.row);
        Click(int(cell.centreX) + menu->offsetX, int(cell.centreY) + menu->offsetY);
    };
    for (const auto& [value, cells] : byValue) {
        // An odd number of cells would leave one lid without a partner, and the loop below would
        // pass over it in silence.
        ASSERT_EQ(cells.size() % 2, 0u) << Where(step) << ": detail " << value << " has no pair";
        for (size_t i = 0; i + 1 < cells.size(); i += 2) {
            clickCell(cells[i]);
            clickCell(cells[i + 1]);
            // The result of the wait is ignored. A pair that does not match may close again, and
            // the check that follows finds out whether the lid has stayed open once the board is
            // quiet.
            TickUntil([&] { return !puzzle.IsBusy(); }, 4.0);
            ASSERT_TRUE(puzzle.GetCell(cells[i].column, cells[i].row).open)
                << Where(step) << ": the pair of detail " << value << " did not stay open";
        }
    }
    Step();
    EXPECT_TRUE(screen.finished) << Where(step) << ": the opened pairs do not solve the details";
}

// Finds the puzzle's screen among the running parts, or null when there is none. The search is
// made anew on every call and nothing is kept, because the part goes away when the puzzle is left;
// comparing its result with a known screen tells whether that screen still runs.
CHotelMiniGamePart* CPathPlayer::MiniGame()
{
    for (const auto& part : Parts().GetParts())
        if (auto* screen = Engine::DynamicCast<CHotelMiniGamePart>(part.Get()))
            return screen;
    return nullptr;
}

void CPathPlayer::SolveLetters(const SPathStep& step, CHotelMiniGameLetters& screen)
{
    // The answer spelled on the ring of letters, a click on a letter for each slot.
    using LMenu = CHotelMiniGameLettersMenu;
    LMenu* menu = screen.GetLettersMenu();
    ASSERT_TRUE(menu);
    const std::u16string answer = screen.GetPuzzle().GetAnswer();
    ASSERT_FALSE(answer.empty()) << Where(step) << ": the letters puzzle has no answer";
    for (char16_t letter : answer) {
        // The ring is searched again for every letter of the answer. A button counts when it is
        // visible, has finished appearing and bears exactly this one letter, so an answer with the
        // same letter twice needs a usable button for it at each turn.
        CMenuMiniGameLettersButton* ring = nullptr;
        for (int32_t k = 0; k < LMenu::kButtonsPerRow && !ring; ++k) {
            CMenuMiniGameLettersButton* button = menu->GetLetterButton(LMenu::kFirstPoolButton + k);
            if (button && button->IsVisible(false) && !button->appearing && button->letter.GetLength() == 1 &&
                button->letter[0] == letter)
                ring = button;
        }
        ASSERT_TRUE(ring) << Where(step) << ": letter " << char(letter) << " is not in the ring";
        const Engine::Controls::SControlRect rect = ring->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        RunFor(0.6);
        // The ring may still be rearranging itself after the click. The next letter's place is
        // read only when it has come to rest, or the click could land where the button used to be.
        TickUntil([&] { return !menu->GetTopDashboard()->ringBusy; }, 4.0);
    }
    Step();
    EXPECT_TRUE(screen.finished) << Where(step) << ": the spelled answer does not solve the letters puzzle";
}

// Answers a question dialog. Settle is deliberately not called first: a question puts the game in
// notice mode, in which Settle would click a message box's button or the middle of the screen, and
// so might dismiss the question before it is answered. The click is followed by a wait for the
// dialog to close and for what the character then does.
void CPathPlayer::DoAnswer(const SPathStep& step)
{
    // Any word other than yes counts as no.
    const int32_t id = step.words[0] == "yes" ? kYesButton : kNoButton;
    Engine::Controls::CBaseControl* button = nullptr;
    // The question's dialog takes a click once it has faded in, as the player sees it whole.
    ASSERT_TRUE(TickUntil(
        [&] {
            CMenuDialog* dialog = Game() ? Game()->GetMenu()->GetActiveDialog() : nullptr;
            // Set from inside the wait and used after it. A null dialog gives a null button, and
            // the test below then stops before it reads the dialog's fade.
            button = ShownChild(dialog, id);
            return button != nullptr && dialog->GetFadeFactor(true) >= 1.0f;
        },
        30.0))
        << Where(step) << ": no dialog with the answer's button " << id << " is shown (mode "
        << (Game() ? Game()->GetMode() : -1) << ", the dialog shown "
        << (Game() && Game()->GetMenu()->GetActiveDialog() == Game()->GetMenu()->Dialogs().GetAskDlg() ? "is the ask dialog" : "is another")
        << "; " << UnitState() << ")";
    const Engine::Controls::SControlRect rect = button->GetScreenRect();
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ASSERT_TRUE(TickUntil([&] { return Game() && Game()->GetMode() != HotelGameScreen::kModeNotice; }, 5.0))
        << Where(step) << ": the click on the answer's button has not closed the question";
    RunFor(0.5);
    // The character carries out what the answer let it do (the lift takes it to the loft), as
    // a player waits for it before the next click: a click while the lift fades the character
    // out and in again is not taken.
    if (const ref_ptr<CHotelUnit> unit = Level() ? Level()->Units().GetSelectedUnit() : ref_ptr<CHotelUnit>())
        AwaitOrder(step, *unit);
}

// Clicks on what the story shows. Settle is not used here because it would click through line
// after line until play is free again, while the path writes a step of its own for the story's
// click.
void CPathPlayer::DoContinue(const SPathStep& step)
{
    // The line's click is for what the story shows (a conversation, a message); the
    // stage-complete presentation that may come before it is closed on the way, as before any
    // action.
    const auto presentation = [&] { return Game() && Game()->GetMode() == HotelGameScreen::kModeStageComplete; };
    ASSERT_TRUE(TickUntil(
        [&] {
            // Outside the presentation a successful click ends the wait. During it the click is
            // made but reported as false, so that closing the presentation does not use up the
            // step and the wait goes on to the conversation or message behind it.
            if (!presentation())
                return ClickWhatWaits();
            ClickWhatWaits();
            return false;
        },
        30.0))
        << Where(step) << ": nothing waits for a click (mode " << (Game() ? Game()->GetMode() : -1) << ", "
        << TutorialState() << ")";
    RunFor(0.5);
}

void CPathPlayer::DoRead(const SPathStep& step)
{
    const int32_t paperId = step.Number(0);
    Settle(step);
    ASSERT_FALSE(HasFatalFailure());
    // The folder opened by its button on the dashboard; the goals list, when it shows, may
    // cover the button: the player closes it first.
    CloseGoalsList(step);
    ASSERT_FALSE(HasFatalFailure());
    Engine::Controls::CBaseControl* folder = ShownChild(Controls(), kFolderButton);
    ASSERT_TRUE(folder) << Where(step) << ": no papers folder on the dashboard";
    Engine::Controls::SControlRect rect = folder->GetScreenRect();
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    CHotelPapersDlg* papers = Game()->GetMenu()->Dialogs().GetPapersDlg();
    ASSERT_TRUE(papers);
    // The paper's button, once the folder has come in.
    Engine::Controls::CBaseControl* paper = nullptr;
    // The condition for the folder being ready. It needs the papers mode and no transition, then
    // goes through the folder's buttons and compares the paper each one stands for, since a
    // paper's place in the folder is not fixed by its id. The button found is left in the variable
    // outside for the click that follows.
    const auto paperShown = [&] {
        if (!Game() || Game()->GetMode() != HotelGameScreen::kModePapers || Parts().IsInTransition())
            return false;
        for (int32_t id = kFirstPaperButton; id <= kLastPaperButton; ++id) {
            auto* button = Engine::DynamicCast<CMenuCombineIconButton>(ShownChild(papers, id));
            if (button && button->itemId == paperId) {
                paper = button;
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(TickUntil(paperShown, 10.0))
        << Where(step) << ": the folder does not show paper " << paperId << " (mode " << Game()->GetMode() << ")";
    RunFor(0.5);
    rect = paper->GetScreenRect();
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // Its message played again, line by line, and back in the folder.
    ASSERT_TRUE(TickUntil([&] { return Game()->GetMode() == HotelGameScreen::kModeVideo; }, 10.0))
        << Where(step) << ": the paper's message does not play again (mode " << Game()->GetMode() << ")";
    // The message being played must be the one that belongs to the clicked paper. The next line
    // checks that it runs as a replay, and not as a new message of the story.
    EXPECT_EQ(Level()->VideoMessages().GetRequestedId(), paperId) << Where(step);
    EXPECT_TRUE(Level()->VideoMessages().IsReplay()) << Where(step) << ": the message is not played as a replay";
    ASSERT_TRUE(TickUntil(
        [&] {
            // The mode is looked at before each click, so no click follows once the message has
            // closed; by then the folder is back and would take it. The pause of 0.6 seconds lets
            // a line come in before the next click passes it.
            if (Game()->GetMode() != HotelGameScreen::kModeVideo)
                return true;
            Click(kAnywhereX, kAnywhereY);
            RunFor(0.6);
            return false;
        },
        60.0))
        << Where(step) << ": the message does not end";
    ASSERT_TRUE(TickUntil([&] { return Game()->GetMode() == HotelGameScreen::kModePapers; }, 10.0))
        << Where(step) << ": not back in the folder after the message (mode " << Game()->GetMode() << ")";
    // The folder closed by its button.
    Engine::Controls::CBaseControl* close = nullptr;
    // The condition assigns the button while testing it, so the same control that ended the wait
    // is the one clicked below.
    ASSERT_TRUE(TickUntil([&] { return (close = ShownChild(papers, kPapersCloseButton)) != nullptr; }, 10.0))
        << Where(step) << ": the folder has no close button";
    RunFor(0.5);
    rect = close->GetScreenRect();
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ASSERT_TRUE(TickUntil([&] { return Game()->GetMode() == HotelGameScreen::kModePlay; }, 10.0))
        << Where(step) << ": the folder stays open (mode " << Game()->GetMode() << ")";
}

// Waits for a quest to be solved by what is already going on, such as a character still charging
// or walking, and clicks nothing itself. The level is looked up again on each test, as it may go
// away during so long a wait.
void CPathPlayer::DoAwaitQuest(const SPathStep& step)
{
    const int32_t key = step.Number(0);
    ASSERT_TRUE(Level() && Level()->GetQuestManager()) << Where(step) << ": no game runs";
    ASSERT_TRUE(TickUntil([&] { return Level() && Level()->GetQuestManager()->IsQuestSolved(key); }, kQuestBound))
        << Where(step) << ": quest " << key << " is not complete after " << kQuestBound << " s (stage "
        << StageIndex() << ")";
}

void CPathPlayer::DoRestart(const SPathStep& step)
{
    Settle(step);
    ASSERT_FALSE(HasFatalFailure());
    // Items still flying are let in first, so that the set taken below and the one read after the
    // restart describe an inventory at rest.
    ASSERT_TRUE(TickUntil([&] { return !Level()->GetInventory()->HasFlights(); }, kItemBound));
    const int32_t stage = StageIndex();
    // Ids are kept, not references, because the level and its objects end with StopGame and the
    // continued game makes its own. Being sets, they compare what is carried and not its order.
    std::set<int32_t> carried;
    for (const auto& item : Level()->GetInventory()->GetItems())
        carried.insert(item->id);
    // The game saved; the program ends and starts again on the same user folder; Play in the
    // main menu continues the profile's saved game.
    Game()->SaveGame(true);
    // A failed save shows in the log. It is looked for before the program ends; otherwise the
    // restart would continue an older save or none, and the fault would appear somewhere else.
    ASSERT_FALSE(Logged("CHotelGamePart::SaveGame(...) : FAILED")) << Where(step) << "\n" << LogTail();
    StopGame();
    PlayFromMenu(false);
    ASSERT_FALSE(HasFatalFailure()) << Where(step);
    ASSERT_FALSE(Game()->IsNewGame()) << Where(step) << ": the saved game was not continued";
    Engine::CStdGamePlayerProfile* profile = m_application->m_profiles->GetCurrentProfile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(std::string(profile->GetName().c_str()), m_profileName);
    ASSERT_EQ(StageIndex(), stage) << Where(step) << ": the continued game stands in another stage";
    std::set<int32_t> back;
    for (const auto& item : Level()->GetInventory()->GetItems())
        back.insert(item->id);
    EXPECT_EQ(back, carried) << Where(step) << ": the inventory differs after the restart";
}

// Follows the game from the last quest to the main menu: the final cut begins, its messages are
// clicked through, the credits roll, and the menu returns. The flag at the end is set only when
// the earlier fatal checks have passed, so the test can ask whether the end was really reached.
void CPathPlayer::DoEnd(const SPathStep& step)
{
    ASSERT_TRUE(TickUntil([&] { return Level() && Level()->finalCutRunning; }, kSettleBound))
        << Where(step) << ": the final cut does not begin (stage " << StageIndex() << ")";
    // The final cut's video messages are clicked through line by line, as a player reads them.
    WatchFinalCutMessages(step);
    ASSERT_FALSE(HasFatalFailure());
    // WatchFinalCutMessages also returns when its bound runs out or the level is gone, so the
    // credits are checked for here.
    ASSERT_TRUE(TickUntil([&] { return Level() && Level()->FinalCut().AreCreditsRunning(); }, 60.0))
        << Where(step) << ": the credits do not roll";
    // A condition that is never true makes the wait a plain delay, here 5 seconds for the credits
    // to fill the picture before its colours are counted.
    TickUntil([] { return false; }, 5.0);
    const size_t colours = FrameColours();
    EXPECT_GT(colours, 8u) << Where(step) << ": the credits' frame is flat";
    ASSERT_TRUE(TickUntil([&] { return Menu() != nullptr && !Game(); }, kCreditsBound))
        << Where(step) << ": the credits do not end in the main menu";
    EXPECT_EQ(Parts().GetState(), HotelShell::kStateMainMenu);
    m_endSeen = true;
}

void CPathPlayer::WatchFinalCutMessages(const SPathStep& step)
{
    // A message is on the screen over many ticks; the set keeps its id once, so the size at the
    // end is the number of different messages.
    std::set<int32_t> shown;
    for (int i = 0; i < 3000 && Level() && !Level()->FinalCut().AreCreditsRunning(); ++i) {
        Tick();
        if (Game() && Game()->GetMode() == HotelGameScreen::kModeVideo) {
            shown.insert(Level()->VideoMessages().GetRequestedId());
            // One pass in ten clicks, at i = 9, 19, 29 and so on, which gives a line of the
            // message about a second on the screen. Clicking on every pass could run through a
            // message before it has been seen.
            if (i % 10 == 9)
                Click(512, 600);
        }
    }
    EXPECT_EQ(shown.size(), 2u) << Where(step) << ": the final cut's two video messages";
}

// ---- Waiting as a player waits ----

void CPathPlayer::Tick()
{
    // One step of game time, with a frame drawn on every m_framesApart-th tick: with a spacing of
    // 5, on ticks 5, 10 and 15. Drawing is the slow part, so long waits widen the spacing. The
    // spacing is a divisor and must never be 0.
    Step();
    if (++m_ticks % m_framesApart == 0) {
        Frame([] {});
        // Looks at the texts of the controls directly after a frame, when they have just been
        // drawn as the player sees them. A wider spacing therefore also means fewer looks.
        m_textFits.Look(*m_application->GetControlsManager());
    }
}

// A full click in screen pixels. The three ticks are part of it: when it returns the game has had
// time to take both the press and the release, and Settle counts them as 0.3 seconds.
void CPathPlayer::Click(int x, int y)
{
    MoveTo(x, y);
    Button(x, y, true);
    Button(x, y, false);
    // The input comes through one button change a step: the press, then the release.
    for (int i = 0; i < 3; ++i)
        Tick();
}

// Describes the chosen character for failure messages. It copes with no level, no selection and no
// pattern, since it is called when something has already gone wrong.
std::string CPathPlayer::UnitState()
{
    const ref_ptr<CHotelUnit> unit = Level() ? Level()->Units().GetSelectedUnit() : ref_ptr<CHotelUnit>();
    if (!unit)
        return "no character selected";
    const HotelPatterns::CBasePattern* pattern = unit->GetPattern();
    return "character " + std::to_string(unit->id) + " in room " + std::to_string(unit->roomId) + ", pattern " +
           (pattern ? std::to_string(pattern->kind) : std::string("none")) + ", question wait " +
           std::to_string(int(unit->Balloon().questionWait));
}

// True when a click on the level would be taken as an order. The tests run from the outside in, so
// the game and level are known to exist before their state is read. Settle waits for this to
// become true, and AwaitOrder ends as soon as it no longer is.
bool CPathPlayer::InPlainPlay()
{
    // A stage that has ended presents itself a few steps later.
    return Game() && Level() && Parts().GetState() == HotelShell::kStateInGame && !Parts().IsInTransition() &&
           !Parts().IsChangePending() && Game()->GetMode() == HotelGameScreen::kModePlay && Level()->inputEnabled &&
           !Level()->StageFlow().stageCompletePending;
}

// Makes one click on whatever the current mode is waiting for and tells whether it clicked. False
// means there is nothing to click yet, or that the game is in a mode the player must not click in,
// and the caller lets time pass. Nothing is clicked during a change of screens.
bool CPathPlayer::ClickWhatWaits()
{
    if (!Game() || Parts().IsInTransition() || Parts().IsChangePending())
        return false;
    const auto clickOn = [&](Engine::Controls::CBaseControl* control) {
        const Engine::Controls::SControlRect rect = control->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    };
    switch (Game()->GetMode()) {
    case HotelGameScreen::kModeStageComplete: {
        // The presentation's button once the dialog has come in.
        CHotelObjectiveDlg* objective = Game()->GetMenu()->Dialogs().GetObjectiveDlg();
        // The button can be found before the dialog has stopped moving in, so the dialog must also
        // report itself open. Until then the answer is false and the caller tries again.
        Engine::Controls::CBaseControl* button = ShownChild(objective, kObjectiveCloseButton);
        if (!button || !objective->IsOpenAndShown())
            return false;
        clickOn(button);
        return true;
    }
    case HotelGameScreen::kModeTalk:
    case HotelGameScreen::kModeVideo:
        // A conversation's or a recorded message's next line.
        Click(kAnywhereX, kAnywhereY);
        return true;
    case HotelGameScreen::kModePlay: {
        // The tutorial's conversations: balloons over the characters, a click for each line.
        auto* tutorial = Level() ? dynamic_cast<CHotelTutorial*>(Level()->GetTutorial()) : nullptr;
        // In play mode a click is made only for a talking step of the tutorial. At other times the
        // same click would reach the level and could send the chosen character somewhere.
        if (!tutorial || tutorial->IsFinished() || !Engine::DynamicCast<CHotelUnitTalk>(tutorial->GetCurrentStep().Get()))
            return false;
        Click(kAnywhereX, kAnywhereY);
        return true;
    }
    case HotelGameScreen::kModeMessage:
    case HotelGameScreen::kModeNotice:
        // The message box is closed by its own button if it shows one; a message without it is
        // closed by a click anywhere.
        if (Engine::Controls::CBaseControl* ok = ShownChild(Game()->GetMenu()->Dialogs().GetModalMessageBox(), kMessageOkButton)) {
            clickOn(ok);
            return true;
        }
        Click(kAnywhereX, kAnywhereY);
        return true;
    default:
        return false;
    }
}

// Brings the game to the state in which it takes orders, clicking away what the story puts in
// between. Callers must check HasFatalFailure after it, because running out of time ends only this
// function.
void CPathPlayer::Settle(const SPathStep& step)
{
    double waited = 0.0;
    while (!InPlainPlay()) {
        // Plain play is also false when there is no game at all, so this is tested before the
        // messages and the clicks below use the game.
        ASSERT_TRUE(Game()) << Where(step) << ": no game runs (state " << Parts().GetState() << ")";
        ASSERT_LT(waited, kSettleBound) << Where(step) << ": the game does not take the pointer (mode "
                                        << Game()->GetMode() << ", input " << Level()->inputEnabled << ", state "
                                        << Parts().GetState() << ")";
        if (ClickWhatWaits()) {
            RunFor(0.6);
            // The click's three ticks and the 0.6 seconds after it make 0.9; a plain tick below
            // counts 0.1. With the bound at 180 seconds, a conversation may take up to 200 clicks
            // before the wait is given up.
            waited += 0.9;
            continue;
        }
        Tick();
        waited += 0.1;
    }
}

// Waits until the character has no order left, or until something takes play away from the player,
// such as a question, a conversation or a stage's end. The second case also counts as done, so a
// caller that needs a certain outcome has to check it itself.
void CPathPlayer::AwaitOrder(const SPathStep& step, CHotelUnit& unit)
{
    // The order starts at the level's next steps.
    RunFor(0.3);
    m_framesApart = kFramesApartInWalks;
    const bool ended = TickUntil([&] { return !unit.HasPattern() || !InPlainPlay(); }, kOrderBound);
    // Set back before the assertion can return. It goes to the play spacing outright and not to
    // the value from before, so this function would undo the spacing DoSolve sets if a puzzle's
    // solver called it.
    m_framesApart = kFramesApartInPlay;
    ASSERT_TRUE(ended) << Where(step) << ": the order of character " << unit.id << " does not end";
}

// ---- What the path names ----

std::string CPathPlayer::TutorialState()
{
    // Used in failure messages, so a missing level or tutorial gives words instead of an error.
    // The current step is read only after the test for a finished tutorial.
    auto* tutorial = Level() ? dynamic_cast<CHotelTutorial*>(Level()->GetTutorial()) : nullptr;
    if (!tutorial)
        return "no tutorial";
    if (tutorial->IsFinished())
        return "the tutorial is over";
    return "the tutorial in its step " + std::to_string(tutorial->current) + " of kind " +
           std::to_string(tutorial->GetCurrentStep()->type);
}

// Gives -1 while there is no level or no quest manager. That is below every stage a path can name,
// so DoStage's wait goes on through such moments.
int32_t CPathPlayer::StageIndex()
{
    return Level() && Level()->GetQuestManager() ? Level()->GetQuestManager()->GetCurrentStageIndex() : -1;
}

// A function that returns a value cannot use gtest's ASSERT macros, so the failure is recorded
// with EXPECT and the null is still returned. Callers assert on the result before using it.
ref_ptr<CHotelUnit> CPathPlayer::Selected(const SPathStep& step)
{
    ref_ptr<CHotelUnit> unit = Level()->Units().GetSelectedUnit();
    EXPECT_TRUE(unit) << Where(step) << ": no character is chosen";
    return unit;
}

ref_ptr<IGameObject> CPathPlayer::ObjectNamed(const std::string& name) { return FindPathObject(*Level(), name); }

// Finds a room by the exact name of its object; rooms without an object are passed over, and the
// first match wins. The pointer is borrowed from the level's list of rooms and is null when no
// name fits.
CHotelRoom* CPathPlayer::RoomNamed(const std::string& name)
{
    for (const std::unique_ptr<CHotelRoom>& room : Level()->Rooms().GetRooms())
        if (room->GetObject() && name == room->GetObject()->GetName().c_str())
            return room.get();
    return nullptr;
}

// Finds the button that shows an item now. Buttons carry a slot, which is an index into the
// inventory's list, so the item is reached through the slot and not through the button's id. A
// slot outside the list marks a button with nothing to show. Null means the item has no button
// that can be clicked yet.
CMenuInventoryIconButton* CPathPlayer::ItemButton(int32_t itemId)
{
    const auto& items = Level()->GetInventory()->GetItems();
    for (int32_t id = HotelGameScreen::kFirstInventoryButton; id <= HotelGameScreen::kLastInventoryButton; ++id) {
        auto* button = Engine::DynamicCast<CMenuInventoryIconButton>(Controls()->FindChildByID(id));
        if (!button || !button->IsVisible(true) || button->slot < 0 || size_t(button->slot) >= items.size())
            continue;
        if (items[size_t(button->slot)]->id != itemId)
            continue;
        // Shown: its icon has grown to a size on the screen.
        const Engine::Controls::SControlRect rect = button->GetScreenRect();
        const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
        // The icon must be at least 16 pixels each way and its middle must lie on the 1024 by 768
        // screen. A button that is still growing or is scrolled out of view would otherwise be
        // clicked in vain.
        if (rect.Width() >= 16 && rect.Height() >= 16 && x >= 0 && x < 1024 && y >= 0 && y < 768)
            return button;
    }
    return nullptr;
}

// Waits until the item is in the inventory and nothing at all is flying there, so that the buttons
// have their final items when they are clicked. An item the level does not know fails at once
// instead of using up the wait.
void CPathPlayer::AwaitItem(const SPathStep& step, int32_t itemId)
{
    ref_ptr<IGameObject> item = Level()->Objects().GetObjectById(itemId);
    ASSERT_TRUE(item) << Where(step) << ": no item " << itemId << " in the level";
    CHotelInventory* inventory = Level()->GetInventory();
    ASSERT_TRUE(TickUntil([&] { return inventory->Contains(item.Get()) && !inventory->HasFlights(); }, kItemBound))
        << Where(step) << ": item " << itemId << " is not in the inventory (item in room " << item->roomId
        << ", visible " << item->IsVisible() << "; the character "
        << (Level()->Units().GetSelectedUnit() ? Level()->Units().GetSelectedUnit()->id : -1) << " in room "
        << (Level()->Units().GetSelectedUnit() ? Level()->Units().GetSelectedUnit()->roomId : -1) << ")\n"
        << LogTail(15);
}

// The button is waited for, since it can lag a little behind the inventory's contents. What the
// click does depends on the hand: it takes up an item, or lets go of the one already carried, so
// callers check the hand first.
void CPathPlayer::ClickItem(const SPathStep& step, int32_t itemId)
{
    CMenuInventoryIconButton* button = nullptr;
    ASSERT_TRUE(TickUntil([&] { return (button = ItemButton(itemId)) != nullptr; }, 5.0))
        << Where(step) << ": item " << itemId << " has no button in the inventory";
    const Engine::Controls::SControlRect rect = button->GetScreenRect();
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    RunFor(0.3);
}

// Moves the view until the world point is on the screen and returns where it lies there. After
// three tries the last position is returned even if it is off the screen, so callers check the
// coordinates before clicking them.
CVector2 CPathPlayer::Look(const CVector2& world)
{
    // The pointer rests in the middle (not at an edge, where the view would scroll away).
    MoveTo(512, 400);
    // Nothing of the glide waits for frames.
    m_framesApart = kFramesApartInWalks;
    CVector2 screen;
    // The game may take the view elsewhere while it glides to the point (the tutorial shows the
    // player what comes next): the player then looks again, as anyone would.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A glide under way ends first (it would take the view elsewhere); then the level's own
        // glide to the point.
        TickUntil([&] { return !Level()->Camera().IsGliding(); }, 10.0);
        Level()->Camera().StartCameraGlide(false, world.x, world.y);
        CVector2 last = Level()->Camera().GetCameraPosition();
        for (int i = 0; i < 150; ++i) {
            Tick();
            const CVector2 now = Level()->Camera().GetCameraPosition();
            // The glide is over when the camera reports none and its position is exactly that of
            // the tick before. The first five ticks do not count, because the camera may not have
            // started yet and would look as if it had arrived. After 150 ticks the position is
            // taken as it is.
            if (i >= 5 && now.x == last.x && now.y == last.y && !Level()->Camera().IsGliding())
                break;
            last = now;
        }
        screen = Level()->Camera().WorldPointToScreen(world);
        // On the screen: no further try is needed. This is the whole picture of 1024 by 768,
        // including the dashboard and inventory bands, which callers that click in the world rule
        // out for themselves.
        if (screen.x >= 0.0f && screen.x < 1024.0f && screen.y >= 0.0f && screen.y < 768.0f)
            break;
    }
    m_framesApart = kFramesApartInPlay;
    return screen;
}

// Searches for a point where a click would really reach the object. The object's middle may be
// covered by another picture or by a dialog, so 81 points are tried and the first good one is
// taken. The coordinates are written only on success.
bool CPathPlayer::PointAt(IGameObject& object, int& px, int& py)
{
    // The view centred on the picture the pointer is tested against.
    Engine::Geometry::CRect rect{};
    object.GetRect(rect, true);
    Look(CVector2{float(rect.left + rect.right) / 2.0f, float(rect.top + rect.bottom) / 2.0f});
    // The corners are converted after the view has come to rest; taken earlier they would belong
    // to another view.
    const CVector2 topLeft = Level()->Camera().WorldPointToScreen(CVector2{float(rect.left), float(rect.top)});
    const CVector2 bottomRight = Level()->Camera().WorldPointToScreen(CVector2{float(rect.right), float(rect.bottom)});
    // Points across the picture, from its middle outwards (the pictures of objects and
    // characters may overlap).
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column) {
            // The remainder makes the order 0, 1, 2, 3, 4, -4, -3, -2, -1, so the middle comes
            // first. On a picture 90 pixels wide that begins at x 300, column 0 gives about 345,
            // column 1 about 355, column 4 about 385 and column 5 about 305. No point falls on the
            // very edge.
            const int x = int(topLeft.x + (bottomRight.x - topLeft.x) * (0.5f + float((column + 4) % 9 - 4) / 9.0f));
            const int y = int(topLeft.y + (bottomRight.y - topLeft.y) * (0.5f + float((row + 4) % 9 - 4) / 9.0f));
            if (x < 0 || y < kWorldTop || x >= 1024 || y >= kWorldBottom)
                continue;
            MoveTo(x, y);
            Step();
            Step();
            // Both tests are needed. The level may report the object under the pointer although a
            // dialog lies over that point, and the press would then go to the dialog.
            if (Level()->PointerInput().GetActiveObject().Get() == &object && LevelTakesPress(x, y)) {
                px = x;
                py = y;
                return true;
            }
        }
    return false;
}

// Clicks an object at a point where it can be reached. If none is found and the goals list is
// showing, the list is closed and the search made once more. The long message of the failure
// gathers what could have hidden the object: its place, visibility and room, the dialogs over it
// and the view's limits.
void CPathPlayer::ClickObject(const SPathStep& step, IGameObject& object)
{
    int x = 0, y = 0;
    bool found = PointAt(object, x, y);
    // Covered by the goals list wherever the pointer finds it: the list is closed first.
    if (!found && CloseGoalsList(step))
        found = PointAt(object, x, y);
    if (!found) {
        // What the player would see there, for the message.
        Engine::Geometry::CRect rect{};
        object.GetRect(rect, true);
        const CVector2 topLeft = Level()->Camera().WorldPointToScreen(CVector2{float(rect.left), float(rect.top)});
        const CVector2 bottomRight = Level()->Camera().WorldPointToScreen(CVector2{float(rect.right), float(rect.bottom)});
        const int cx = int((topLeft.x + bottomRight.x) / 2), cy = int((topLeft.y + bottomRight.y) / 2);
        // The pointer is put on the picture's middle and two steps pass, so the message reports
        // what the level finds there and not at the last point searched.
        MoveTo(cx, cy);
        Step();
        Step();
        const ref_ptr<IGameObject>& pointed = Level()->PointerInput().GetActiveObject();
        CHotelRoom* room = Level()->Rooms().FindRoom(object.roomId);
        FAIL() << Where(step) << ": the pointer finds object " << object.id << " (\"" << object.GetName().c_str()
               << "\") nowhere on its picture; on the screen at " << topLeft.x << "," << topLeft.y << " - "
               << bottomRight.x << "," << bottomRight.y << ", visible " << object.IsVisible() << ", flags 0x" << std::hex
               << object.flagWord << std::dec << ", room " << object.roomId << (room && room->active ? " active" : " closed")
               << "; at its middle the pointer finds " << (pointed ? pointed->id : -1) << ", input "
               << Level()->inputEnabled << ", mode " << Game()->GetMode() << ", the press there goes to "
               << PressPath(cx, cy) << "; the view at "
               << Level()->Camera().GetCameraPosition().x << "," << Level()->Camera().GetCameraPosition().y << " within "
               << Level()->Camera().GetCameraLimits().left << "," << Level()->Camera().GetCameraLimits().top << " - "
               << Level()->Camera().GetCameraLimits().right << "," << Level()->Camera().GetCameraLimits().bottom;
    }
    // The point is still good, because the view has not been moved since PointAt found it.
    Click(x, y);
}

// ---- What lies over the level ----

bool CPathPlayer::LevelTakesPress(int x, int y)
{
    // The control the press goes to and those it lies in: the level's dialog takes what its
    // pictures and hint boxes pass on, the goals list keeps it.
    Engine::Controls::CControlsManager* controls = m_application->GetControlsManager();
    Engine::Controls::CBaseControl* level = Controls();
    Engine::Controls::CBaseControl* goals = Game()->GetMenu()->Dialogs().GetGoalsDlg();
    if (!controls || !controls->GetDesktopPtr() || !level)
        return false;
    const ref_ptr<Engine::Controls::CBaseControl> under = controls->GetDesktopPtr()->ChildFromPoint(x, y);
    // Climbs from the topmost control under the point to its parents and stops at whichever of the
    // two dialogs comes first. Both are looked for on the way up, so the nearer one decides. A
    // press that lies in neither does not reach the level.
    for (Engine::Controls::CBaseControl* c = under.Get(); c; c = c->GetParent().Get()) {
        if (c == goals)
            return false;
        if (c == level)
            return true;
    }
    return false;
}

// Writes the chain of controls under a point for a failure message, innermost first and joined by
// " in ", each with the name of its actual type and its id. The text is empty when no control lies
// there.
std::string CPathPlayer::PressPath(int x, int y)
{
    Engine::Controls::CControlsManager* controls = m_application->GetControlsManager();
    if (!controls || !controls->GetDesktopPtr())
        return "nothing";
    std::string path;
    const ref_ptr<Engine::Controls::CBaseControl> under = controls->GetDesktopPtr()->ChildFromPoint(x, y);
    for (Engine::Controls::CBaseControl* c = under.Get(); c; c = c->GetParent().Get())
        path += std::string(path.empty() ? "" : " in ") + typeid(*c).name() + " " + std::to_string(c->GetID());
    return path;
}

// Closes the goals list by its corner button. True means that it was showing and has been clicked,
// which tells ClickObject that a second search is worth while; false means there was nothing to
// close. Since it returns a value, a list that stays open is recorded with EXPECT.
bool CPathPlayer::CloseGoalsList(const SPathStep& step)
{
    CHotelGoalsDlg* goals = Game()->GetMenu()->Dialogs().GetGoalsDlg();
    Engine::Controls::CBaseControl* corner = ShownChild(goals, CHotelGoalsDlg::kCornerButton);
    if (!corner || !Game()->GetMenu()->IsGoalsDlgShowing())
        return false;
    const Engine::Controls::SControlRect rect = corner->GetScreenRect();
    Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    EXPECT_TRUE(TickUntil([&] { return !goals->IsVisible(true); }, 5.0))
        << Where(step) << ": the goals list stays open after a click on its corner button";
    return true;
}

// ---- What the test reads ----

size_t CPathPlayer::FrameColours()
{
    std::set<uint32_t> colours;
    Frame([&] {
        // Samples a grid 24 pixels apart, 43 points across and 32 down, 1376 in all. That is
        // enough to tell a drawn picture from a flat one without reading every pixel. The mask
        // drops the top byte, so pixels that differ only there count as one colour.
        for (int y = 4; y < 768; y += 24)
            for (int x = 4; x < 1024; x += 24)
                colours.insert(BackBufferPixel(x, y) & 0x00FFFFFFu);
    });
    return colours.size();
}

// Collects the lines of the log that contain the text, in their order and with their line ends, or
// gives an empty string if there are none.
std::string CPathPlayer::LogLinesWith(const char* text)
{
    std::istringstream log(m_work->LogText());
    std::string found;
    for (std::string line; std::getline(log, line);)
        if (line.find(text) != std::string::npos)
            found += line + "\n";
    return found;
}

std::string CPathPlayer::LogTail(size_t lines)
{
    // The last lines, without the data set's repeated report of a missing emitter (it would
    // fill the tail).
    std::istringstream log(m_work->LogText());
    std::vector<std::string> kept;
    for (std::string line; std::getline(log, line);)
        if (line.find("Unable to find Vulk emitter") == std::string::npos)
            kept.push_back(line);
    std::string tail;
    // The start is worked out only when there are more lines than wanted, as the sizes are
    // unsigned and a negative difference would wrap round. With 50 lines kept and 15 wanted it
    // begins at 35; with 10 kept it begins at 0 and gives them all.
    for (size_t i = kept.size() > lines ? kept.size() - lines : 0; i < kept.size(); ++i)
        tail += kept[i] + "\n";
    return tail;
}

} // namespace Playthrough
