// The demo's whole story replayed from its solution path on the real game, fast: a new game from
// the main menu with the story and the puzzles installed as the program installs them, each line
// of the path carried out through the level's own services (the character chosen, the object
// used or the item taken and used on it, the items combined, the open puzzle solved by the moves
// its solver computes from the board, made with the pointer as a player makes them, the question
// answered), the game saved at a stage's end continued after the
// program has started again, and the final cut and its credits watched back to the main menu.
// Every stage must complete in turn and nothing may be logged as an error.
//
// For work on a late stage: with ORV_STORY_SAVES=<folder> the user folder (profile and saved
// game) is copied to <folder>/stage-<n> when stage n has begun; with ORV_STORY_FROM=<n> as well
// the replay continues the game kept there and plays the path from stage n on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/io/Locale.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/gamescreen/MiniGameLettersButton.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameArrows.h"
#include "game/minigames/MiniGameCircles.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/minigames/MiniGameCircles2.h"
#include "game/minigames/MiniGameCupboards.h"
#include "game/minigames/MiniGameDetails.h"
#include "game/minigames/MiniGameLetters.h"
#include "game/minigames/MiniGameMatches.h"
#include "game/minigames/MiniGameMelody.h"
#include "game/minigames/MiniGameOven.h"
#include "game/minigames/MiniGamePaper.h"
#include "game/minigames/MiniGamePictures.h"
#include "game/minigames/MiniGameRegistration.h"
#include "game/quests/HotelQuestManager.h"
#include "game/shell/HotelGameApplication.h"
#include "game/quests/HotelStage.h"
#include "game/quests/QuestConstants.h"
#include "game/quests/StoryMaker.h"
#include "game/quests/StoryTable.h"
#include "game/quests/Tutorial.h"
#include "game/quests/TutorialStepBase.h"
#include "game/quests/TutorialStepTalk.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/DashboardController.h"
#include "game/ui/MenuDialog.h"
#include "game/level/ButtonObjects.h"
#include "game/level/ChargeCommands.h"
#include "game/level/ChargePatterns.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelRoom.h"
#include "game/level/HotelStation.h"
#include "game/level/RoofPart.h"
#include "game/level/SceneObjects.h"
#include "game/level/SimpleObjects.h"
#include "game/level/SwitchObjects.h"
#include "game/level/TeleportObjects.h"
#include "game/level/HotelUnit.h"
#include "game/level/ItemObjects.h"
#include "game/level/SecurityTerminal.h"
#include "game/level/UnitCommands.h"
#include "game/level/UnitPatternClasses.h"
#include "game/level/WorldConstants.h"
#include "tests/game/minigames/ArrowsSolver.h"
#include "tests/game/minigames/CirclesSolver.h"
#include "tests/game/minigames/CupboardsSolver.h"
#include "tests/game/minigames/DetailsSolver.h"
#include "tests/game/minigames/LettersSolver.h"
#include "tests/game/minigames/OvenSolver.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tests/game/playthrough/MatchesSwaps.h"
#include "tests/game/playthrough/PaperDrags.h"
#include "tests/game/playthrough/PicturesSwaps.h"
#include "tests/game/playthrough/RingDrags.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/MiniGameCupboards.h"
#include "tools/demogame/StoryWorld.h"
#include "tools/demogame/VideoMessages.h"
#include "tests/game/playthrough/SolutionPath.h"

namespace StoryPathTest {

using namespace Playthrough;
using Engine::ref_ptr;
using HotelObjects::IGameObject;

// Game time allowed for one line (a walk across the hotel and the work at the object).
constexpr double kLineSeconds = 150.0;
constexpr int32_t kObjectiveCloseButton = 16060;
constexpr int32_t kMessageOkButton = 5030;
// The dashboard's papers folder, and the folder's close button and paper buttons.
constexpr int32_t kFolderButton = 4002;
constexpr int32_t kPapersCloseButton = 10101;
constexpr int32_t kFirstPaperButton = 10111;
constexpr int32_t kLastPaperButton = 10140;

class StoryPath : public MiniGameTest::CStoryGameFixture
{
protected:
    // The replay reads no pixel: the driver draws through the layer's null backend (no call log,
    // which would grow with every frame), so every frame still runs the game's drawing and its
    // side effects, without the software rasteriser's fill of each frame. The pointer play of
    // the same demo (PlaythroughTest) draws through OpenGL and checks its pictures.
    Platform::D3D8Backend Backend() const override { return Platform::D3D8Backend::Null; }
    void SetUp() override
    {
        CStoryGameFixture::SetUp();
        Platform::D3D8Config config = Platform::GetD3D8Config();
        config.recordCalls = false;
        Platform::SetD3D8Config(config);
    }

    // The folder of the kept user folders (ORV_STORY_SAVES); empty: none are kept.
    std::filesystem::path m_keptSaves;

    // The user folder's own files (not the data set's link, not the log) from one folder into
    // another.
    static void CopyUserFolder(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        namespace fs = std::filesystem;
        fs::create_directories(to);
        for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            if (name == "data" || name == "test.log")
                continue;
            fs::copy(entry.path(), to / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    void KeepSave(int32_t stage)
    {
        if (m_keptSaves.empty())
            return;
        CopyUserFolder(m_work->Root(), m_keptSaves / ("stage-" + std::to_string(stage)));
        // The keys completed so far go beside the kept game: a repeatable quest is never marked
        // solved, so only the log of its completions tells that it was done.
        NoteCompletedKeys();
        std::ofstream keys(m_keptSaves / ("stage-" + std::to_string(stage) + ".completed"));
        for (int32_t key : m_completedKeys)
            keys << key << "\n";
    }
    void ReadKeptCompletedKeys(int32_t stage)
    {
        std::ifstream keys(m_keptSaves / ("stage-" + std::to_string(stage) + ".completed"));
        ASSERT_TRUE(keys) << "the kept game of stage " << stage << " has no list of completed quests";
        for (int32_t key = 0; keys >> key;)
            m_completedKeys.insert(key);
    }

    // Every quest completion the game has logged so far (the log's survey lines), and how many
    // were logged: a repeatable quest is never marked solved, so its completions are read from
    // the log. The log is read on from where the last reading stopped; a new start of the
    // program may begin a new log, which is then read from its start.
    std::set<int32_t> m_completedKeys;
    int64_t m_completions = 0;
    std::streamoff m_logRead = 0;
    int64_t NoteCompletedKeys()
    {
        std::ifstream log(m_work->Root() / "test.log", std::ios::binary);
        if (!log)
            return m_completions;
        log.seekg(0, std::ios::end);
        const std::streamoff size = log.tellg();
        if (size < m_logRead)
            m_logRead = 0;
        // Only whole lines are taken; a line still being written is read the next time.
        std::string text(size_t(size - m_logRead), '\0');
        log.seekg(m_logRead);
        log.read(text.data(), std::streamsize(text.size()));
        const size_t end = text.rfind('\n');
        if (end == std::string::npos)
            return m_completions;
        text.resize(end + 1);
        m_logRead += std::streamoff(text.size());
        static const std::regex survey(R"(SURVEY: QUEST_(\d+) = )");
        for (std::sregex_iterator it(text.begin(), text.end(), survey), stop; it != stop; ++it) {
            m_completedKeys.insert(std::stoi((*it)[1].str()));
            ++m_completions;
        }
        return m_completions;
    }

    // The story's quests that the play has not completed: a fail-only row only answers and a
    // help quest only shows a text, and a step with several ways (rows of one key) is done when
    // one way is.
    struct SOpenQuest
    {
        int32_t stage;
        int32_t key;
        int32_t chapter;
        int32_t kind;
        std::string name;
    };
    std::vector<SOpenQuest> UncompletedQuests()
    {
        NoteCompletedKeys();
        std::set<int32_t> done = m_completedKeys;
        const auto& stages = Quests()->stages;
        for (const auto& stage : stages)
            for (const auto& quest : stage->quests)
                if (quest->solved && !quest->failOnly)
                    done.insert(quest->keyId);
        std::vector<SOpenQuest> open;
        std::set<int32_t> listed;
        for (size_t s = 0; s < stages.size(); ++s)
            for (const auto& quest : stages[s]->quests) {
                if (quest->failOnly || quest->kind == HotelQuests::kKindHelp || done.count(quest->keyId) ||
                    !listed.insert(quest->keyId).second)
                    continue;
                std::string name = quest->goalKey.c_str();
                if (name.rfind("GOAL_", 0) == 0)
                    name = name.substr(5);
                open.push_back({int32_t(s), quest->keyId, quest->chapter, quest->kind, name});
            }
        return open;
    }

    // The stage a game continued after a new start of the program stood in.
    int32_t m_continuedStage = -1;
    // Steps with a message shown (its OK button is clicked every few steps).
    int64_t m_messageSteps = 0;
    // The highest stage whose start was presented (the stage before it shown complete).
    int32_t m_presentedStage = 1;
    // What the play has met of the kinds the game code has (checked at the end of a play from
    // the first stage): the puzzles solved (by game, the code's high byte) and the video
    // messages shown.
    std::set<int32_t> m_puzzleGamesSolved;
    std::set<int32_t> m_videosShown;
    // The papers read again from the folder (their messages replayed).
    std::set<int32_t> m_papersReadAgain;
    // The cards (still cards, InventoryType 4) that a character brought to the security
    // terminal, which played their messages.
    std::set<int32_t> m_cardsReadByTerminal;
    // The doors seen open (used, and a character near).
    std::set<int32_t> m_doorsSeenOpen;
    // The object the last use line named (the one that asks, for an answer line).
    ref_ptr<IGameObject> m_lastUsed;
    // The teleports a character went through, by id.
    std::set<int32_t> m_teleportsUsed;
    // The need items a full guest used, which sent it to charge at a plain inactive station.
    std::set<int32_t> m_needItemsUsed;
    // The actor objects (not characters) that spoke in a conversation clicked through.
    std::set<int32_t> m_actorsTalked;
    // The behaviour patterns the characters and the dog have followed (by kind).
    std::set<int32_t> m_patternKindsMet;

    CHotelQuestManager* Quests()
    {
        return Level() ? dynamic_cast<CHotelQuestManager*>(Level()->GetQuestManager()) : nullptr;
    }
    CHotelMiniGamePart* MiniGame()
    {
        for (const auto& part : Parts().GetParts())
            if (auto* game = Engine::DynamicCast<CHotelMiniGamePart>(part.Get()))
                return game;
        return nullptr;
    }
    int32_t SolvedCount()
    {
        int32_t n = 0;
        if (CHotelQuestManager* quests = Quests())
            for (const auto& stage : quests->stages)
                for (const auto& quest : stage->quests)
                    n += quest->solved && !quest->failOnly ? 1 : 0;
        return n;
    }

    // The kind of the tutorial's current step (-1 when it is through).
    int32_t TutorialKind()
    {
        auto* tutorial = dynamic_cast<CHotelTutorial*>(Level()->GetTutorial());
        return tutorial && !tutorial->IsFinished() ? tutorial->GetCurrentStep()->type : -1;
    }

    // One step of play; the stage-complete presentation is closed as a player closes it.
    void PlayStep()
    {
        // Every step is drawn, as the program draws every tick: the world's drawing puts each
        // character into the room it stands in, and the tutorial's help text types itself as it
        // is drawn.
        Frame([] {});
        Step();
        if (Level())
            for (const auto& [id, unit] : Level()->Units().GetUnits())
                if (const HotelPatterns::CBasePattern* pattern = unit->GetPattern())
                    m_patternKindsMet.insert(pattern->kind);
        if (Level())
            for (int32_t door : {DemoGame::HotelIds::kLibraryDoor, DemoGame::HotelIds::kKitchenDoor})
                if (const ref_ptr<IGameObject> object = Level()->Objects().GetObjectById(door);
                    object && object->IsOn())
                    m_doorsSeenOpen.insert(door);
        if (Game() && Game()->GetMode() == HotelGameScreen::kModeStageComplete && Quests())
            m_presentedStage = std::max(m_presentedStage, Quests()->GetCurrentStageIndex());
        // A message of the level (a use that does nothing, with its text) is closed by its OK
        // button, as a player closes it.
        if (Game() && Game()->GetMode() == HotelGameScreen::kModeMessage && !Parts().IsInTransition() &&
            ++m_messageSteps % 5 == 0) {
            CMenuDialog* box = Game()->GetMenu()->Dialogs().GetModalMessageBox();
            Engine::Controls::CBaseControl* ok = box && box->IsVisible(true) ? box->FindChildByID(kMessageOkButton) : nullptr;
            if (ok && ok->IsVisible(true)) {
                const Engine::Controls::SControlRect rect = ok->GetScreenRect();
                Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            }
        }
        if (Game() && Game()->GetMode() == HotelGameScreen::kModeStageComplete && !Parts().IsInTransition()) {
            CHotelObjectiveDlg* objective = Game()->GetMenu()->Dialogs().GetObjectiveDlg();
            if (objective && objective->IsOpenAndShown() && objective->GetChildByID(kObjectiveCloseButton))
                ClickControl(objective, kObjectiveCloseButton, 0.2);
        }
    }
    template <class TCondition>
    bool PlayUntil(TCondition condition, double seconds)
    {
        for (int i = 0; i < int(seconds * 10.0) && !condition(); ++i)
            PlayStep();
        return condition();
    }

    // The object a path names, by its name in the level file (not every name ends in its id:
    // the turntable's deck is "turntable-stand").
    ref_ptr<IGameObject> Named(const SPathStep& step, const std::string& name)
    {
        ref_ptr<IGameObject> object = FindPathObject(*Level(), name);
        EXPECT_TRUE(object) << "line " << step.line << ": no object " << name;
        return object;
    }
    bool Holds(int32_t id)
    {
        const ref_ptr<IGameObject> item = Level()->Objects().GetObjectById(id);
        return item && Level()->GetInventory()->Contains(item.Get());
    }
    bool Idle()
    {
        const ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
        return Level()->StageFlow().pendingObjectUse == -1 && unit && !unit->GetPattern() &&
               !Level()->GetInventory()->HasFlights();
    }

    // The selected character uses the object (with the item it carries, or bare-handed): the
    // line is done once the item lies in the inventory, a quest completed, a puzzle is asked for
    // or the character asks the player first; then the character comes to rest.
    // Where the play stands, for a failed line's message.
    std::string State()
    {
        const ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
        auto* tutorial = dynamic_cast<CHotelTutorial*>(Level()->GetTutorial());
        return " (tutorial step " + std::to_string(tutorial ? tutorial->current : -1) + " kind " +
               std::to_string(tutorial && !tutorial->IsFinished() ? tutorial->GetCurrentStep()->type : -1) +
               ", input " + std::to_string(Level()->inputEnabled) + ", mode " + std::to_string(Game()->GetMode()) +
               ", unit " + std::to_string(unit ? unit->GetId() : 0) + " in room " +
               std::to_string(unit ? unit->roomId : 0) +
               " carrying " + std::to_string(unit && unit->GetTargetObject() ? unit->GetTargetObject()->id : 0) +
               ", pattern " +
               (unit && unit->GetPattern() ? "running" : "none") + ", pending use " +
               std::to_string(Level()->StageFlow().pendingObjectUse) + ")";
    }

    void UseObject(const SPathStep& step, const ref_ptr<IGameObject>& object, bool held = false)
    {
        ASSERT_TRUE(object);
        m_lastUsed = object;
        const int32_t solved = SolvedCount();
        const int64_t completions = NoteCompletedKeys();
        const bool item = object->inventoryType != 0;
        // A statue turned one frame on completes nothing until the last one stands right.
        const auto* statue = Engine::DynamicCast<HotelObjects::CHotelStatueButton>(object.Get());
        const int32_t statueFrame = statue ? statue->frame : -1;
        // A sword given to a sword place goes into its holder; the places' quest completes once
        // all four hold their swords.
        const auto* swordPlace = Engine::DynamicCast<HotelObjects::CHotelSwordButton>(object.Get());
        const int32_t swordBefore = swordPlace ? swordPlace->insertedId : 0;
        // A collectible lying about is counted by its kind once picked up.
        const auto* special = Engine::DynamicCast<HotelObjects::CSpecialItem>(object.Get());
        const int32_t specialKind = special ? special->specialType : -1;
        const auto collected = [&] {
            return specialKind == 0 ? Level()->DogHint().bonesCollected : Level()->Achievements().achievementsCollected[specialKind];
        };
        const int32_t collectedBefore = special ? collected() : 0;
        // The security terminal used with bare hands says what it wants in a message.
        const bool terminal = Engine::DynamicCast<HotelObjects::CHotelSecurityTerminal>(object.Get()) != nullptr;
        // A station used: the character is on its way to charge there.
        const bool station = Engine::DynamicCast<HotelObjects::CHotelStation>(object.Get()) != nullptr;
        const auto charging = [&] {
            const ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
            const HotelPatterns::CBasePattern* pattern = unit ? unit->GetPattern() : nullptr;
            return pattern && pattern->kind == HotelPatterns::kChargeAtStationKind;
        };

        // A carried item is in use until the character has used it (as after its flight from
        // the inventory to the object): nothing makes the character let go of it on the way.
        if (held)
            Level()->Units().GetSelectedUnit()->targetInUse = 1;
        Level()->StageFlow().pendingObjectUse = object->id;
        const bool done = PlayUntil(
            [&] {
                return (item && Holds(object->id)) || SolvedCount() > solved ||
                       NoteCompletedKeys() > completions || (statue && statue->frame != statueFrame) ||
                       (swordPlace && swordPlace->insertedId != swordBefore) ||
                       (special && collected() > collectedBefore) ||
                       Level()->MiniGames().IsRequested() || MiniGame() ||
                       Game()->GetMode() == HotelGameScreen::kModeNotice ||
                       Game()->GetMode() == HotelGameScreen::kModeVideo ||
                       (terminal && Game()->GetMode() == HotelGameScreen::kModeMessage) || (station && charging());
            },
            kLineSeconds);
        ASSERT_TRUE(done) << "line " << step.line << ": using " << object->id << " had no effect" << State()
                          << "\n"
                          << m_work->LogText();
        if (Level()->MiniGames().IsRequested() || MiniGame() || Game()->GetMode() == HotelGameScreen::kModeNotice ||
            Game()->GetMode() == HotelGameScreen::kModeVideo)
            return;
        // A character at a station goes on charging under the next lines, as a player goes on
        // while the guest eats or rests.
        if (station && charging())
            return;
        // A use whose quest sends the character on to a teleport ends in the teleport's
        // question.
        PlayUntil([&] { return Idle() || Game()->GetMode() == HotelGameScreen::kModeNotice; }, 30.0);
    }

    // The station the selected character charges at (null when it does not charge).
    const HotelObjects::CHotelStation* ChargingStation()
    {
        const ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
        const HotelPatterns::CBasePattern* pattern = unit ? unit->GetPattern() : nullptr;
        if (!pattern || pattern->kind != HotelPatterns::kChargeAtStationKind)
            return nullptr;
        const auto* charge = Engine::DynamicCast<HotelCommands::CCharge>(pattern->GetCurrentCommand());
        return charge ? charge->GetStation() : nullptr;
    }

    // The item's button on the inventory strip clicked (the strip's use of the item's slot). A
    // need item is taken only by a guest full of its need: the line waits for that, as a
    // player waits for the item's picture to fill; the guest then goes to the item's station.
    void ClickItem(const SPathStep& step)
    {
        const ref_ptr<IGameObject> item = Level()->Objects().GetObjectById(step.Number(0));
        ASSERT_TRUE(item && Holds(item->id)) << "line " << step.line << ": item " << step.words[0] << " not held";
        const ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
        ASSERT_TRUE(unit) << "line " << step.line;
        const bool needItem = item->inventoryType == 5;
        if (needItem) {
            ASSERT_TRUE(PlayUntil([&] { return unit->Needs().GetNeed(item->need) >= 0.999f; }, kLineSeconds))
                << "line " << step.line << ": the need " << item->need << " never fills (" << unit->Needs().GetNeed(item->need)
                << ")" << State();
        }
        const auto& items = Level()->GetInventory()->GetItems();
        const auto found = std::find_if(items.begin(), items.end(), [&](const auto& held) { return held.Get() == item.Get(); });
        ASSERT_TRUE(found != items.end());
        Level()->GetInventory()->UseItemAt(int32_t(found - items.begin()));
        if (!needItem)
            return;
        EXPECT_FALSE(unit->GetTargetObject()) << "line " << step.line << ": a need item is not carried";
        ASSERT_TRUE(PlayUntil(
            [&] {
                const HotelObjects::CHotelStation* at = ChargingStation();
                return at && at->id == item->parentId;
            },
            10.0))
            << "line " << step.line << ": the guest does not go to the item's station" << State();
        if (Engine::DynamicCast<HotelObjects::CHotelInactiveStation>(ChargingStation()))
            m_needItemsUsed.insert(item->id);
        PlayUntil([&] { return Idle(); }, 30.0);
    }

    // ---- The open puzzle solved by its own moves, computed from its board by the solvers ----
    void SolveCircles(const SPathStep& step, CHotelMiniGameCircles& screen)
    {
        const CCirclesPuzzle& puzzle = screen.GetPuzzle();
        const std::optional<std::vector<int32_t>> clicks = CirclesTest::SolveCircles(puzzle);
        ASSERT_TRUE(clicks) << "line " << step.line << ": the circles board has no solution";
        for (int32_t circle : *clicks) {
            const CCirclesPuzzle::CCircle& c = puzzle.GetCircles()[size_t(circle)];
            Click(int(c.centreX), int(c.centreY));
            ASSERT_EQ(puzzle.GetTurningCircle(), circle) << "line " << step.line << ": the click turned no circle";
            for (int i = 0; i < 30 && puzzle.IsTurning(); ++i)
                Step();
            ASSERT_FALSE(puzzle.IsTurning());
        }
    }
    void SolveLetters(const SPathStep& step, CHotelMiniGameLetters& screen)
    {
        using LMenu = CHotelMiniGameLettersMenu;
        // The ring of letters settles before it is read.
        RunFor(1.5);
        const std::optional<std::vector<int32_t>> letters = LettersTest::SolveLetters(screen.GetPuzzle());
        ASSERT_TRUE(letters) << "line " << step.line << ": the ring cannot spell the answer";
        LMenu* menu = screen.GetLettersMenu();
        for (int32_t k : *letters) {
            const Engine::Controls::SControlRect rect = menu->GetLetterButton(LMenu::kFirstPoolButton + k)->GetScreenRect();
            Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            RunFor(0.6);
            for (int i = 0; i < 40 && menu->GetTopDashboard()->ringBusy; ++i)
                Step();
        }
    }
    void SolveDetails(const SPathStep& step, CHotelMiniGameDetails& screen)
    {
        const CDetailsPuzzle& puzzle = screen.GetPuzzle();
        const std::optional<std::vector<DetailsTest::CellPair>> pairs = DetailsTest::SolveDetails(puzzle);
        ASSERT_TRUE(pairs) << "line " << step.line << ": a detail without its partner";
        const auto clickCell = [&](const CDetailsPuzzle::SCellPos& cell) {
            const CDetailsPuzzle::CCell& c = puzzle.GetCell(cell.column, cell.row);
            Click(int(c.centreX) + screen.GetMenu()->offsetX, int(c.centreY) + screen.GetMenu()->offsetY);
        };
        for (const auto& [first, second] : *pairs) {
            clickCell(first);
            clickCell(second);
            for (int i = 0; i < 40 && puzzle.IsBusy(); ++i)
                Step();
            ASSERT_TRUE(puzzle.GetCell(first.column, first.row).open && puzzle.GetCell(second.column, second.row).open)
                << "line " << step.line << ": the pair stays closed";
        }
    }
    void SolveArrows(const SPathStep& step, CHotelMiniGameArrows& screen)
    {
        const CArrowsPuzzle& puzzle = screen.GetPuzzle();
        const std::optional<std::vector<int32_t>> groups = ArrowsTest::SolveArrows(puzzle);
        ASSERT_TRUE(groups) << "line " << step.line << ": the arrows board has no solution";
        for (int32_t group : *groups) {
            // A tile of the group, clicked at its centre.
            const CArrowsPuzzle::CArrowCell* tile = nullptr;
            for (int32_t r = 0; r < puzzle.GetRows() && !tile; ++r)
                for (int32_t c = 0; c < puzzle.GetColumns() && !tile; ++c)
                    if (puzzle.CellAt(c, r).group == group && puzzle.CellAt(c, r).sprite)
                        tile = &puzzle.CellAt(c, r);
            ASSERT_TRUE(tile) << "line " << step.line << ": no tile of group " << group;
            Click(int(tile->centreX) + screen.GetMenu()->offsetX, int(tile->centreY) + screen.GetMenu()->offsetY);
            ASSERT_TRUE(puzzle.IsTurning()) << "line " << step.line << ": the click turned no group";
            for (int i = 0; i < 40 && puzzle.IsTurning(); ++i)
                Step();
            ASSERT_FALSE(puzzle.IsTurning());
        }
    }
    void SolvePaper(const SPathStep& step, CHotelMiniGamePaper& screen)
    {
        // The pieces dragged home one by one, each a press, four moves and a release.
        const CPaperBoard& board = screen.GetBoard();
        const size_t count = board.pieces.size();
        for (size_t round = 0; round < 2 * count && MiniGame() == &screen && !screen.finished && !board.IsAtHome();
             ++round) {
            const std::optional<SPaperDrag> drag = NextPaperDrag(board);
            ASSERT_TRUE(drag) << "line " << step.line << ": every piece away from home lies under others";
            Drag(PaperDragPoints(*drag, screen.GetMenu()->offsetX, screen.GetMenu()->offsetY));
        }
        LeaveLetter(screen);
    }
    // A solved letter with pages of text keeps its screen until its back button is clicked; a
    // short one leaves by itself.
    void LeaveLetter(CHotelMiniGamePaper& screen)
    {
        for (int i = 0; i < 100 && MiniGame() == &screen && !screen.done; ++i)
            Step();
        for (int i = 0; i < 30 && MiniGame() == &screen; ++i)
            Step();
        if (MiniGame() != &screen)
            return;
        const Engine::ref_ptr<CMenuDialog>& dialog = screen.GetMenu()->miniGameDlg;
        Engine::Controls::CBaseControl* back = dialog ? dialog->FindChildByID(HotelMiniGames::kBackButton) : nullptr;
        ASSERT_TRUE(back) << "the letter's screen has no back button";
        const Engine::Controls::SControlRect rect = back->GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    void SolveCupboards(const SPathStep& step, CHotelMiniGameCupboards& screen)
    {
        // Each move: the cup clicked, then the empty place it goes to (a point on the cup's body).
        const CCupboardsPuzzle& puzzle = screen.GetPuzzle();
        const auto clickPlace = [&](int32_t p) {
            const CCupboardsPuzzle::CPlace& place = puzzle.GetPlace(p);
            Click(int(place.x + DemoGame::kCupboardsCup * 0.45f) + screen.GetMenu()->offsetX,
                  int(place.y + DemoGame::kCupboardsCup * 0.68f) + screen.GetMenu()->offsetY);
        };
        const std::vector<CupboardsTest::Move> moves = CupboardsTest::Solve(CupboardsTest::LayoutOf(puzzle));
        ASSERT_FALSE(moves.empty()) << "line " << step.line << ": the cups cannot be brought to their places";
        for (const CupboardsTest::Move& move : moves) {
            clickPlace(move.first);
            ASSERT_EQ(puzzle.GetSelected(), move.first) << "line " << step.line << ": the click took no cup";
            clickPlace(move.second);
            ASSERT_TRUE(puzzle.IsMoving()) << "line " << step.line << ": the cup does not move";
            for (int i = 0; i < 60 && puzzle.IsMoving(); ++i)
                Step();
            ASSERT_FALSE(puzzle.IsMoving());
        }
    }
    void SolvePictures(const SPathStep& step, CHotelMiniGamePictures& screen)
    {
        // Each swap: the two paintings clicked one after the other.
        const CPicturesBoard& board = screen.GetBoard();
        const auto clickCell = [&](int32_t column, int32_t row) {
            const CPicturesBoard::CCell& cell = board.CellAt(column, row);
            Click(int(cell.centreX) + screen.GetMenu()->offsetX, int(cell.centreY) + screen.GetMenu()->offsetY);
        };
        const std::vector<SPicturesSwap> swaps = PicturesSwaps(board);
        ASSERT_FALSE(swaps.empty()) << "line " << step.line << ": no square keeps the tied paintings";
        for (const SPicturesSwap& swap : swaps) {
            clickCell(swap.firstColumn, swap.firstRow);
            clickCell(swap.secondColumn, swap.secondRow);
            ASSERT_TRUE(board.IsSwapRunning()) << "line " << step.line << ": the clicks swapped nothing";
            for (int i = 0; i < 20 && board.IsSwapRunning(); ++i)
                Step();
        }
    }
    void SolveMelody(const SPathStep& step, CHotelMiniGameMelody& screen)
    {
        // The tune watched as the pads light while it is demonstrated, then played back on them.
        const CMelodyPuzzle& puzzle = screen.GetPuzzle();
        std::vector<int32_t> tune;
        int32_t lastPosition = -1;
        for (int i = 0; i < 300; ++i) {
            if (puzzle.IsNoteRunning()) {
                if (puzzle.GetPosition() != lastPosition) {
                    tune.push_back(puzzle.DemonstratedNote());
                    lastPosition = puzzle.GetPosition();
                }
            } else if (!tune.empty() && !puzzle.IsWrongRunning() && !puzzle.IsStartRunning()) {
                break;
            }
            Step();
        }
        ASSERT_FALSE(tune.empty()) << "line " << step.line << ": no tune was demonstrated";
        for (int32_t pad : tune) {
            const CMelodyPuzzle::CNoteButton& button = puzzle.GetButtons().at(size_t(pad));
            Click(int(button.regionLeft + button.regionWidth / 2.0f) + screen.GetMenu()->offsetX,
                  int(button.regionTop + button.regionHeight / 2.0f) + screen.GetMenu()->offsetY);
        }
    }
    void SolveMatches(const SPathStep& step, CHotelMiniGameMatches& screen)
    {
        // Each swap: the two tiles clicked one after the other.
        const CMatchesBoard& board = screen.GetBoard();
        const int32_t n = board.GetRows();
        const auto clickTile = [&](int32_t place) {
            const CMatchesBoard::CCell& cell = board.CellAt(place / n, place % n);
            Click(int(cell.centreX) + screen.GetMenu()->offsetX, int(cell.centreY) + screen.GetMenu()->offsetY);
        };
        const std::vector<std::pair<int32_t, int32_t>> swaps = MatchesSwaps(board);
        ASSERT_FALSE(swaps.empty()) << "line " << step.line << ": no swaps solve the matches";
        for (const auto& [a, b] : swaps) {
            if (screen.finished)
                break;
            clickTile(a);
            clickTile(b);
            ASSERT_TRUE(board.IsSwapRunning()) << "line " << step.line << ": the clicks swapped nothing";
            for (int i = 0; i < 30 && board.IsSwapRunning(); ++i)
                Step();
        }
    }
    void SolveRings(const SPathStep& step, CHotelMiniGameCircles2& screen)
    {
        // Ring by ring from the outside, each dragged onto the ring outside it.
        const CCircles2Puzzle& puzzle = screen.GetPuzzle();
        for (size_t i = 0; i < puzzle.GetRings().size(); ++i) {
            if (puzzle.GetRings()[i].locked)
                continue;
            Drag(RingDrag(puzzle, i, screen.GetMenu()->offsetX, screen.GetMenu()->offsetY));
            ASSERT_TRUE(puzzle.GetRings()[i].locked) << "line " << step.line << ": ring " << i << " is not locked";
        }
    }
    // The open puzzle's screen takes the moves its solver computes from its board, as a player
    // makes them, and finds its board solved.
    void SolveOven(const SPathStep& step, CHotelMiniGameOven& screen)
    {
        // The knobs pressed in the order the search finds from the oven's state, each press's
        // move of the pointer waited out before the next.
        const COvenPuzzle& puzzle = screen.GetPuzzle();
        const std::vector<int32_t> presses = MiniGameTest::OvenPressesFrom(puzzle);
        ASSERT_FALSE(presses.empty()) << "line " << step.line << ": no knob sequence bakes the pattern";
        auto* menu = static_cast<CHotelMiniGameOvenMenu*>(screen.GetMenu().Get());
        for (const int32_t steps : presses) {
            ClickControl(menu->GetExtraDlg(),
                         steps == 3 ? CHotelMiniGameOven::kStep3Control : CHotelMiniGameOven::kStep4Control, 0.0);
            for (int i = 0; i < 40 && puzzle.moving; ++i)
                Step();
            ASSERT_FALSE(puzzle.moving) << "line " << step.line;
        }
    }
    // Every kind of collectible (bone, three winged kinds, ladybug, fish, three lights,
    // firewood) has been picked up by the end of the story.
    void ExpectEveryCollectibleKindMet()
    {
        EXPECT_GT(Level()->DogHint().bonesCollected, 0) << "no bone picked up";
        for (int32_t kind = 1; kind <= 9; ++kind)
            EXPECT_GT(Level()->Achievements().achievementsCollected[kind], 0) << "no collectible of kind " << kind << " picked up";
    }
    // The security card (a card item) stayed a card until a character brought it to the
    // security terminal, which played its message; it is kept as a readable paper, in the
    // inventory but not on its strip (the papers' dialog shows it), and was read again there.
    void ExpectTheCardKeptAndTheDynamiteUsedUp()
    {
        const ref_ptr<IGameObject> card = Level()->Objects().GetObjectById(DemoGame::HotelIds::kSecurityCard);
        ASSERT_TRUE(card);
        EXPECT_TRUE(m_cardsReadByTerminal.count(card->id)) << "the card was never brought to the terminal as a card";
        EXPECT_EQ(card->inventoryType, 101) << "the card played no message";
        EXPECT_TRUE(Holds(card->id)) << "the card's paper is not in the inventory";
        EXPECT_TRUE(m_papersReadAgain.count(card->id)) << "the card's paper was not read again from the folder";
        // The dynamite (InventoryType 6) is used up once it has gone off.
        const ref_ptr<IGameObject> dynamite = Level()->Objects().GetObjectById(DemoGame::StoryIds::kDynamite);
        ASSERT_TRUE(dynamite);
        EXPECT_EQ(dynamite->inventoryType, 6);
        EXPECT_FALSE(Holds(dynamite->id)) << "the dynamite stays in the inventory";
    }

    // The lobby's own objects did what they are for: the lever opened the old library (its
    // room, its sliding door, its roof gone), the bell the kitchen (the restaurant's sliding
    // door, the room, the stove's glow), the cushion gave its spare key; both doors were seen
    // open.
    void ExpectTheHotelWingOpened()
    {
        using namespace DemoGame::HotelIds;
        const ref_ptr<IGameObject> lever = Level()->Objects().GetObjectById(kLibraryLever);
        ASSERT_TRUE(Engine::DynamicCast<HotelObjects::CHotelBaseSwitchObject>(lever.Get()));
        EXPECT_TRUE(lever->activated) << "the lever was never thrown";
        for (int32_t room : {kLibrary, kKitchen}) {
            const CHotelRoom* found = Level()->Rooms().FindRoom(room);
            ASSERT_TRUE(found) << room;
            EXPECT_TRUE(found->active) << "room " << room << " stays closed";
        }
        size_t roofs = 0;
        for (const auto& roof : Level()->RoofParts().GetParts()) {
            if (roof->trigger != kLibraryKey)
                continue;
            ++roofs;
            EXPECT_FALSE(roof->IsVisible()) << "the roof " << roof->GetName().c_str() << " still covers the library";
        }
        EXPECT_EQ(roofs, 1u) << "the library's roof part";
        EXPECT_TRUE(Engine::DynamicCast<HotelObjects::CHotelSlideDoor>(
                Level()->Objects().GetObjectById(kLibraryDoor).Get()));
        EXPECT_TRUE(Engine::DynamicCast<HotelObjects::CHotelSlideDoorRestaurant>(
                Level()->Objects().GetObjectById(kKitchenDoor).Get()));
        EXPECT_EQ(m_doorsSeenOpen, (std::set<int32_t>{kLibraryDoor, kKitchenDoor})) << "the doors seen open";
        const ref_ptr<IGameObject> glow = Level()->Objects().GetObjectById(kStoveGlow);
        ASSERT_TRUE(Engine::DynamicCast<HotelObjects::CHotelTriggeredObject>(glow.Get()));
        EXPECT_TRUE(glow->IsVisible()) << "the stove's glow is not lit";
        ASSERT_TRUE(Engine::DynamicCast<HotelObjects::CHotelPickupMasterObject>(
                Level()->Objects().GetObjectById(kCushion).Get()));
        EXPECT_TRUE(Holds(kSpareKey)) << "the spare key under the cushion was not taken";
        // The loft's sofa handed its click on to the TV's switch (its quest is among the
        // completed ones); the service lift took a guest up to the loft and down again.
        EXPECT_TRUE(Engine::DynamicCast<HotelObjects::CHotelTVSofa>(Level()->Objects().GetObjectById(kTVSofa).Get()));
        EXPECT_TRUE(Quests()->IsQuestSolved(5218)) << "the loft's TV was not switched on from the sofa";
        EXPECT_TRUE(Engine::DynamicCast<HotelObjects::CHotelTeleport>(Level()->Objects().GetObjectById(kLift).Get()));
        // The old booth's crank sent a guest through the booth, which the pointer cannot use (an
        // inactive teleport), up to the loft; the lift brought it down.
        EXPECT_TRUE(Quests()->IsQuestSolved(5219)) << "the booth's crank was not turned";
        EXPECT_TRUE(Engine::DynamicCast<HotelObjects::CHotelInactiveTeleport>(
                Level()->Objects().GetObjectById(kBrokenBooth).Get()));
        EXPECT_EQ(m_teleportsUsed, (std::set<int32_t>{kLift, kBrokenBooth})) << "the lifts taken";
        // The old library's bookshelf (a simple object) switched on with the library's key.
        const ref_ptr<IGameObject> shelf = Level()->Objects().GetObjectById(kBookshelf);
        ASSERT_TRUE(Engine::DynamicCast<HotelObjects::CHotelSimpleObject>(shelf.Get()));
        EXPECT_TRUE(shelf->activated) << "the bookshelf's lamp is not lit";
        // The bag of crisps (a need item) was used by a guest full of its need and sent it to
        // the snack station (a plain inactive station).
        EXPECT_TRUE(Engine::DynamicCast<HotelObjects::CHotelInactiveStation>(
                Level()->Objects().GetObjectById(kSnackStation).Get()));
        EXPECT_FALSE(Engine::DynamicCast<HotelObjects::CHotelTurntableStation>(
                Level()->Objects().GetObjectById(kSnackStation).Get()));
        EXPECT_EQ(m_needItemsUsed, (std::set<int32_t>{kCrisps})) << "the need items used";
        // The receptionist (an actor object) talked with a guest in the tutorial's last
        // conversation.
        EXPECT_TRUE(Engine::DynamicCast<HotelObjects::CHotelActorObject>(
                Level()->Objects().GetObjectById(kReceptionist).Get()));
        EXPECT_TRUE(m_actorsTalked.count(kReceptionist)) << "the receptionist never spoke";
    }

    // The goals list at a stage's start reads as a finished game's: every line fits the dialog's
    // twenty, shows once, is a sentence (a capital, a full stop, no name in brackets, no bare
    // numbers), and the stage's own goal (its milestone quests' goal texts) is among them.
    void ExpectGoalsReadAsGoals(const SPathStep& step)
    {
        const std::vector<Engine::CString>& texts = Level()->Objectives().goalTexts;
        EXPECT_LE(texts.size(), 20u) << "line " << step.line << ": more goals than the dialog's lines";
        std::set<std::string> seen;
        static const std::regex kPlaceholder(R"(\(|\)|\b\d+ \d+\b|_)");
        for (const Engine::CString& text : texts) {
            const std::string line = text.c_str();
            EXPECT_TRUE(seen.insert(line).second) << "line " << step.line << ": twice: " << line;
            ASSERT_FALSE(line.empty()) << "line " << step.line;
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line.front())) && line.back() == '.')
                << "line " << step.line << ": " << line;
            EXPECT_FALSE(std::regex_search(line, kPlaceholder)) << "line " << step.line << ": " << line;
        }
        const Engine::CLocaleManager* locale = GetHotelLocale();
        ASSERT_TRUE(locale);
        for (const ref_ptr<CHotelBaseQuest>& quest : Quests()->GetCurrentStage()->quests) {
            if (quest->goalKey.IsEmpty() || !locale->HasString(quest->goalKey.c_str()))
                continue;
            const std::string goal = locale->FindString(quest->goalKey.c_str()).c_str();
            EXPECT_TRUE(seen.count(goal)) << "line " << step.line << ": the stage's goal is not listed: " << goal;
        }
    }
    void SolveOpenPuzzle(const SPathStep& step)
    {
        CHotelMiniGamePart* puzzle = MiniGame();
        ASSERT_TRUE(puzzle);
        m_puzzleGamesSolved.insert(puzzle->GetCodeWord() >> 8);
        if (auto* circles = Engine::DynamicCast<CHotelMiniGameCircles>(puzzle))
            SolveCircles(step, *circles);
        else if (auto* letters = Engine::DynamicCast<CHotelMiniGameLetters>(puzzle))
            SolveLetters(step, *letters);
        else if (auto* details = Engine::DynamicCast<CHotelMiniGameDetails>(puzzle))
            SolveDetails(step, *details);
        else if (auto* arrows = Engine::DynamicCast<CHotelMiniGameArrows>(puzzle))
            SolveArrows(step, *arrows);
        else if (auto* paper = Engine::DynamicCast<CHotelMiniGamePaper>(puzzle))
            SolvePaper(step, *paper);
        else if (auto* cupboards = Engine::DynamicCast<CHotelMiniGameCupboards>(puzzle))
            SolveCupboards(step, *cupboards);
        else if (auto* pictures = Engine::DynamicCast<CHotelMiniGamePictures>(puzzle))
            SolvePictures(step, *pictures);
        else if (auto* melody = Engine::DynamicCast<CHotelMiniGameMelody>(puzzle))
            SolveMelody(step, *melody);
        else if (auto* matches = Engine::DynamicCast<CHotelMiniGameMatches>(puzzle))
            SolveMatches(step, *matches);
        else if (auto* rings = Engine::DynamicCast<CHotelMiniGameCircles2>(puzzle))
            SolveRings(step, *rings);
        else if (auto* oven = Engine::DynamicCast<CHotelMiniGameOven>(puzzle))
            SolveOven(step, *oven);
        else
            FAIL() << "line " << step.line << ": no solver for the puzzle of code " << puzzle->GetCodeWord();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 10 && MiniGame() == puzzle && !puzzle->finished; ++i)
            Step();
        ASSERT_TRUE(MiniGame() != puzzle || (puzzle->finished && !puzzle->skipped))
            << "line " << step.line << ": the board is not solved\n"
            << m_work->LogText();
    }

    // Every quest of the story is completed by the end of the path, but for the ones a player of
    // the demo cannot complete; a quest listed here that the play completes fails too, so the
    // list stays true.
    void ExpectEveryQuestCompleted()
    {
        struct SLeftOpen
        {
            int32_t key;
            const char* reason;
        };
        static const SLeftOpen kLeftOpen[] = {
            // The sword places take a sword by their own rule (the holder's insert, reported to
            // their buttons quest 15209), which never asks the item-use quests of the same pairs:
            // those rows only let the pointer offer a sword to a place (any sword on any place,
            // the wrong ones by fail-only rows) and let the dog fetch the right ones. They are
            // never completed by any play.
            {15240, "sword 1 on place 1: the place takes the sword by its own rule, not by this use quest"},
            {15245, "sword 2 on place 2: the place takes the sword by its own rule, not by this use quest"},
            {15250, "sword 3 on place 3: the place takes the sword by its own rule, not by this use quest"},
            {15255, "sword 4 on place 4: the place takes the sword by its own rule, not by this use quest"},
        };
        std::set<int32_t> listed;
        for (const SLeftOpen& left : kLeftOpen)
            listed.insert(left.key);
        std::set<int32_t> open;
        for (const SOpenQuest& q : UncompletedQuests()) {
            open.insert(q.key);
            EXPECT_TRUE(listed.count(q.key)) << "quest " << q.key << " " << q.name << " (chapter " << q.chapter
                                             << ", kind " << q.kind << ", stage " << q.stage
                                             << ") is never completed";
        }
        for (int32_t key : listed)
            EXPECT_TRUE(open.count(key)) << "quest " << key << " is listed as left open but the play completes it";
    }

    // Quests of the early stages that the path completes on the way.
    void ExpectMilestonesSolved()
    {
        ASSERT_TRUE(Quests());
        for (int32_t key : {StoryIds::kQuestOpenStorojkaDoor, StoryIds::kQuestOpenHotelDoor, StoryIds::kQuestSwitchTvOn,
                            StoryIds::kQuestBothPlatesInsert, StoryIds::kQuestNotebookOnSafe})
            EXPECT_TRUE(Quests()->IsQuestSolved(key)) << key;
    }

    void Perform(const SPathStep& step)
    {
        switch (step.verb) {
        case EPathVerb::Stage: {
            const int32_t stage = step.Number(0);

            ASSERT_TRUE(PlayUntil([&] { return Quests()->GetCurrentStageIndex() >= stage; }, 60.0))
                << "line " << step.line << ": stage " << Quests()->GetCurrentStageIndex() << " is still current\n"
                << m_work->LogText();
            ASSERT_EQ(Quests()->GetCurrentStageIndex(), stage) << "line " << step.line << ": a stage was skipped";
            // The stage left is presented (the game saved) and the presentation closed; a game
            // continued after a new start begins in the stage it was saved in, its presentation
            // seen before the program stopped.
            if (stage > 1 && stage != m_continuedStage) {
                ASSERT_TRUE(PlayUntil([&] { return m_presentedStage >= stage; }, 10.0))
                    << "line " << step.line << ": the stage's end is not presented" << State();
            }
            ASSERT_TRUE(PlayUntil([&] { return Game()->GetMode() == HotelGameScreen::kModePlay &&
                                               !Level()->StageFlow().stageCompletePending; },
                                  30.0))
                << "line " << step.line << ": the presentation stays" << State();
            KeepSave(stage);
            ExpectGoalsReadAsGoals(step);
            return;
        }
        case EPathVerb::Select:
            Level()->Units().SelectUnitById(step.Number(0));
            ASSERT_TRUE(Level()->Units().GetSelectedUnit());
            ASSERT_EQ(Level()->Units().GetSelectedUnit()->GetId(), step.Number(0)) << "line " << step.line;
            return;
        case EPathVerb::Use:
            // Bare hands: an item the character still holds (the card after the terminal has
            // read it) is let go first, as the player lets go of it by its button.
            if (Level()->Units().GetSelectedUnit())
                Level()->Units().GetSelectedUnit()->SetTargetObject(nullptr);
            UseObject(step, Named(step, step.words[0]));
            return;
        case EPathVerb::Give: {
            const ref_ptr<IGameObject> item = Level()->Objects().GetObjectById(step.Number(0));
            ASSERT_TRUE(item && Holds(item->id)) << "line " << step.line << ": item " << step.words[0] << " not held";
            // Taken from the inventory and dropped on the object: the character carries it to
            // the object and uses it.
            const ref_ptr<IGameObject> target = Named(step, step.words[1]);
            const bool cardToTerminal = item->inventoryType == 4 && target &&
                                        Engine::DynamicCast<HotelObjects::CHotelSecurityTerminal>(target.Get());
            Level()->Units().GetSelectedUnit()->SetTargetObject(item.Get());
            UseObject(step, target, true);
            if (cardToTerminal && !HasFatalFailure()) {
                // The terminal reads the card: the card's own message plays.
                EXPECT_EQ(Game()->GetMode(), HotelGameScreen::kModeVideo) << "line " << step.line << State();
                EXPECT_EQ(Level()->VideoMessages().GetRequestedId(), item->id) << "line " << step.line;
                if (Level()->VideoMessages().GetRequestedId() == item->id)
                    m_cardsReadByTerminal.insert(item->id);
            }
            return;
        }
        case EPathVerb::Combine: {
            const int32_t solved = SolvedCount();
            // The combine dialog opens with an empty row.
            Level()->Interaction().ClearUnitTargets();
            Level()->Combine().ClearCombine();
            for (size_t i = 0; i < step.words.size(); ++i) {
                const ref_ptr<IGameObject> item = Level()->Objects().GetObjectById(step.Number(i));
                ASSERT_TRUE(item && Holds(item->id)) << "line " << step.line << ": item " << step.words[i] << " not held";
                Level()->Combine().AddItemToCombine(item.Get());
            }
            ASSERT_GT(SolvedCount(), solved) << "line " << step.line << ": the items made nothing\n" << m_work->LogText();
            Level()->Combine().EndCombineMode();
            PlayUntil([&] { return !Level()->GetInventory()->HasFlights(); }, 10.0);
            return;
        }
        case EPathVerb::Solve: {
            const int32_t solved = SolvedCount();
            const int64_t completions = NoteCompletedKeys();
            ASSERT_TRUE(PlayUntil([&] { return MiniGame() && !Parts().IsInTransition() && !Parts().IsChangePending(); },
                                  20.0))
                << "line " << step.line << ": no puzzle opened\n"
                << m_work->LogText();
            SolveOpenPuzzle(step);
            ASSERT_FALSE(HasFatalFailure());
            for (int i = 0; i < 300 && (MiniGame() || Parts().IsInTransition() || Parts().IsChangePending()); ++i) {
                Step();
                Frame([] {});
                if (i % 20 == 19)
                    Click(512, 384);
            }
            ASSERT_FALSE(MiniGame()) << "line " << step.line << ": the puzzle stays\n" << m_work->LogText();
            // A repeatable quest is never marked solved: its completion is logged.
            ASSERT_TRUE(PlayUntil([&] { return SolvedCount() > solved || NoteCompletedKeys() > completions; }, 10.0))
                << "line " << step.line << ": the solved puzzle completed no quest\n"
                << m_work->LogText();
            PlayUntil([&] { return Idle(); }, 30.0);
            return;
        }
        case EPathVerb::Answer: {
            const int32_t solved = SolvedCount();
            ASSERT_TRUE(PlayUntil([&] { return Game()->GetMode() == HotelGameScreen::kModeNotice; }, 20.0))
                << "line " << step.line << ": no question asked\n"
                << m_work->LogText();
            // A teleport asks before it takes the character to its other end: the answer
            // completes no quest, the character comes out in the other end's room. The teleport
            // is the one the character was sent to (by the object used, or by the use's quest).
            const ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
            ref_ptr<HotelObjects::CHotelTeleport> teleport(Engine::DynamicCast<HotelObjects::CHotelTeleport>(m_lastUsed.Get()));
            if (const HotelPatterns::CBasePattern* pattern = unit ? unit->GetPattern() : nullptr)
                if (const auto* ride = Engine::DynamicCast<HotelCommands::CTeleport>(pattern->GetCurrentCommand()))
                    teleport = ride->teleport;
            const int32_t roomBefore = unit ? unit->roomId : 0;
            Level()->Interaction().AnswerQuestion(step.words[0] == "yes" ? 0 : 1);
            Game()->RequestMode(HotelGameScreen::kModePlay);
            if (teleport && step.words[0] == "yes") {
                ASSERT_TRUE(PlayUntil([&] { return unit->roomId != roomBefore && Idle(); }, kLineSeconds))
                    << "line " << step.line << ": the teleport took the character nowhere" << State();
                m_teleportsUsed.insert(teleport->id);
            } else if (step.words[0] == "yes") {
                ASSERT_TRUE(PlayUntil([&] { return SolvedCount() > solved; }, kLineSeconds))
                    << "line " << step.line << ": the yes completed no quest\n"
                    << m_work->LogText();
            }
            PlayUntil([&] { return Idle(); }, 30.0);
            return;
        }
        case EPathVerb::Continue: {
            // A conversation of the guests or a recorded message: clicked through line by line,
            // until the pointer is given back.
            const auto talking = [&] {
                return TutorialKind() == HotelTutorial::kStepUnitTalk || Game()->GetMode() == HotelGameScreen::kModeTalk ||
                       Game()->GetMode() == HotelGameScreen::kModeVideo;
            };
            ASSERT_TRUE(PlayUntil(talking, 60.0)) << "line " << step.line << ": no conversation" << State() << "\n"
                                                  << m_work->LogText();
            for (int i = 0; i < 200 && talking(); ++i) {
                if (Game()->GetMode() == HotelGameScreen::kModeVideo)
                    m_videosShown.insert(Level()->VideoMessages().GetRequestedId());
                if (TutorialKind() == HotelTutorial::kStepUnitTalk) {
                    auto* tutorial = dynamic_cast<CHotelTutorial*>(Level()->GetTutorial());
                    const ref_ptr<CHotelBaseHint> current = tutorial->GetCurrentStep();
                    if (const auto* talk = Engine::DynamicCast<CHotelUnitTalk>(current.Get()))
                        for (const int32_t speaker : {talk->speakerA, talk->speakerB})
                            if (Engine::DynamicCast<HotelObjects::CHotelActorObject>(
                                    Level()->Objects().GetObjectById(speaker).Get()))
                                m_actorsTalked.insert(speaker);
                }
                Click(512, 600);
                RunFor(0.6);
            }
            ASSERT_FALSE(talking()) << "line " << step.line << ": the conversation does not end";
            ASSERT_TRUE(PlayUntil([&] { return Level()->inputEnabled; }, 30.0))
                << "line " << step.line << ": the pointer stays locked" << State();
            return;
        }
        case EPathVerb::Read: {
            // The folder opened by its button, the paper clicked: its message plays again as a
            // replay and is clicked through, back to the folder, which is closed by its button.
            const int32_t paperId = step.Number(0);
            ASSERT_TRUE(PlayUntil([&] { return Game()->GetMode() == HotelGameScreen::kModePlay && !Parts().IsInTransition(); },
                                  30.0))
                << "line " << step.line << State();
            // The goals list, when it shows, may cover the dashboard's buttons: the player closes
            // it first.
            if (Game()->GetMenu()->IsGoalsDlgShowing()) {
                Game()->GetMenu()->HideGoalsDlg();
                RunFor(1.0);
            }
            ClickControl(Controls(), kFolderButton, 1.0);
            CHotelPapersDlg* papers = Game()->GetMenu()->Dialogs().GetPapersDlg();
            ASSERT_TRUE(papers);
            ASSERT_EQ(Game()->GetMode(), HotelGameScreen::kModePapers) << "line " << step.line << ": no folder";
            Engine::Controls::CBaseControl* paper = nullptr;
            for (int32_t id = kFirstPaperButton; id <= kLastPaperButton && !paper; ++id) {
                auto* button = Engine::DynamicCast<CMenuCombineIconButton>(papers->FindChildByID(id));
                if (button && button->IsVisible(true) && button->itemId == paperId)
                    paper = button;
            }
            ASSERT_TRUE(paper) << "line " << step.line << ": the folder does not show paper " << paperId;
            const Engine::Controls::SControlRect rect = paper->GetScreenRect();
            Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            ASSERT_TRUE(PlayUntil([&] { return Game()->GetMode() == HotelGameScreen::kModeVideo; }, 10.0))
                << "line " << step.line << ": the paper's message does not play again" << State();
            if (Level()->VideoMessages().IsReplay() && Level()->VideoMessages().GetRequestedId() == paperId)
                m_papersReadAgain.insert(paperId);
            for (int i = 0; i < 100 && Game()->GetMode() == HotelGameScreen::kModeVideo; ++i) {
                Click(512, 600);
                RunFor(0.6);
            }
            ASSERT_TRUE(PlayUntil([&] { return Game()->GetMode() == HotelGameScreen::kModePapers; }, 10.0))
                << "line " << step.line << ": not back in the folder" << State();
            RunFor(1.0);
            ClickControl(papers, kPapersCloseButton, 1.0);
            ASSERT_TRUE(PlayUntil([&] { return Game()->GetMode() == HotelGameScreen::kModePlay; }, 10.0))
                << "line " << step.line << ": the folder stays open" << State();
            return;
        }
        case EPathVerb::Click:
            ClickItem(step);
            return;
        case EPathVerb::AwaitQuest:
            ASSERT_TRUE(PlayUntil([&] { return Quests()->IsQuestSolved(step.Number(0)); }, kLineSeconds))
                << "line " << step.line << ": quest " << step.words[0] << " stays open\n"
                << m_work->LogText();
            return;
        case EPathVerb::Restart: {
            // The game saved at the stage's end is continued after a new start of the program.
            ASSERT_TRUE(PlayUntil([&] { return Game()->GetMode() == HotelGameScreen::kModePlay &&
                                               !Level()->StageFlow().stageCompletePending; },
                                  30.0));
            const int32_t stage = Quests()->GetCurrentStageIndex();
            NoteCompletedKeys();
            StopGame();
            PlayFromMenu(false);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_FALSE(Game()->IsNewGame()) << m_work->LogText();
            ASSERT_EQ(Quests()->GetCurrentStageIndex(), stage) << "the continued game stands where it was saved";
            m_continuedStage = stage;
            Level()->inputEnabled = true;
            return;
        }
        case EPathVerb::End:
            ASSERT_TRUE(PlayUntil([&] { return Level() && Level()->finalCutRunning; }, 60.0))
                << "the last stage arms the final cut\n"
                << m_work->LogText();
            {
                // The final cut's two video messages are shown on the way (each clicked through).
                std::set<int32_t> videosShown;
                for (int i = 0; i < 6000 && (Game() || !Menu() || Parts().IsInTransition()); ++i) {
                    Step();
                    if (Game() && Level() && Game()->GetMode() == HotelGameScreen::kModeVideo)
                        videosShown.insert(Level()->VideoMessages().GetRequestedId());
                    if (i % 50 == 49)
                        Click(512, 384);
                }
                ASSERT_FALSE(Game()) << "the credits end in the main menu\n" << m_work->LogText();
                ASSERT_TRUE(Menu());
                EXPECT_EQ(videosShown, (std::set<int32_t>{DemoGame::kFinalCutVideoId1, DemoGame::kFinalCutVideoId2}))
                    << m_work->LogText();
                m_videosShown.insert(videosShown.begin(), videosShown.end());
            }
            return;
        case EPathVerb::Stand: {
            // The character is sent onto the floor button; the line is done once it stands on
            // it (or the quest of the buttons completes as it steps on), and the path goes on
            // while it holds the button down.
            const ref_ptr<IGameObject> object = Named(step, step.words[0]);
            auto* button = Engine::DynamicCast<HotelObjects::CHotelFloorButton>(object.Get());
            ASSERT_TRUE(button) << "line " << step.line << ": " << step.words[0] << " is no floor button";
            const ref_ptr<HotelObjects::CHotelUnit> unit = Level()->Units().GetSelectedUnit();
            ASSERT_TRUE(unit);
            const int32_t index = unit->GetId() - HotelObjects::kFirstCharacterId;
            const int64_t completions = NoteCompletedKeys();
            Level()->StageFlow().pendingObjectUse = object->id;
            ASSERT_TRUE(PlayUntil([&] { return button->pressingUnit == index || NoteCompletedKeys() > completions; },
                                  kLineSeconds))
                << "line " << step.line << ": character " << unit->GetId() << " never stands on " << object->id
                << State() << "\n"
                << m_work->LogText();
            return;
        }
        case EPathVerb::Walk:
            FAIL() << "line " << step.line << ": walking is not replayed";
            return;
        }
    }
};

TEST_F(StoryPath, TheStoryIsPlayedFromANewGameStageByStage)
{
    const std::vector<SPathStep> steps = ReadSolutionPath(ORV_SOLUTION_PATH);
    ASSERT_FALSE(steps.empty());
    const char* keptSaves = std::getenv("ORV_STORY_SAVES");
    const char* fromStage = std::getenv("ORV_STORY_FROM");
    m_keptSaves = keptSaves && *keptSaves ? std::filesystem::path(keptSaves) : std::filesystem::path();
    const int32_t firstStage = fromStage && *fromStage && !m_keptSaves.empty() ? std::atoi(fromStage) : 1;
    ASSERT_GE(firstStage, 1);
    if (firstStage > 1) {
        // The game kept when that stage had begun, continued.
        const std::filesystem::path kept = m_keptSaves / ("stage-" + std::to_string(firstStage));
        ASSERT_TRUE(std::filesystem::is_directory(kept)) << kept;
        CopyUserFolder(kept, m_work->Root());
        ReadKeptCompletedKeys(firstStage);
        ASSERT_FALSE(HasFatalFailure());
        PlayFromMenu(false);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(Game()->IsNewGame()) << m_work->LogText();
        m_continuedStage = firstStage;
        m_presentedStage = firstStage;
    } else {
        StartNewGame();
    }
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Quests()) << "the story gives the level its quests";
    ASSERT_EQ(Quests()->GetCurrentStageIndex(), firstStage);
    // Input is let in at once, as the tutorial's step would let it in.
    Level()->inputEnabled = true;
    int32_t lastStage = firstStage - 1;
    bool reached = firstStage == 1;
    bool ended = false;
    for (const SPathStep& step : steps) {
        reached = reached || (step.verb == EPathVerb::Stage && step.Number(0) == firstStage);
        if (!reached)
            continue;
        if (step.verb == EPathVerb::End) {
            ExpectMilestonesSolved();
            ExpectEveryQuestCompleted();
            if (firstStage == 1) {
                ExpectEveryCollectibleKindMet();
                ExpectTheCardKeptAndTheDynamiteUsedUp();
                ExpectTheHotelWingOpened();
            }
        }
        Perform(step);
        ASSERT_FALSE(HasFatalFailure()) << "stopped at line " << step.line << " (" << VerbName(step.verb) << ")";
        ended = ended || step.verb == EPathVerb::End;
        if (step.verb == EPathVerb::Stage) {
            EXPECT_EQ(step.Number(0), lastStage + 1) << "every stage in turn";
            lastStage = step.Number(0);
        }
        EXPECT_FALSE(Logged("ERROR")) << "line " << step.line << "\n" << m_work->LogText();
    }
    // Every puzzle game and every video message of the demo was met on the way.
    if (firstStage == 1 && ended) {
        std::set<int32_t> games;
        for (int32_t game = HotelQuests::kFirstMiniGame; game <= HotelQuests::kLastMiniGame; ++game)
            games.insert(game);
        EXPECT_EQ(m_puzzleGamesSolved, games) << "the puzzle games solved on the way";
        EXPECT_EQ(m_videosShown, (std::set<int32_t>{DemoGame::kRecorderVideoId, DemoGame::kSecurityCardFoundVideoId,
                                                    DemoGame::kSecurityCardVideoId, DemoGame::kFinalCutVideoId1,
                                                    DemoGame::kFinalCutVideoId2}));
        // The behaviour patterns that the path's lines give the characters and the dog: picking
        // up, following, the stations, waking up, the idle walks to the points of
        // interest, the terminal, applying an item, the floor button, the dynamite, the statue
        // and the sword holder.
        std::ostringstream met;
        for (int32_t kind : m_patternKindsMet)
            met << ' ' << kind;
        std::cout << "behaviour patterns met:" << met.str() << std::endl;
        for (int32_t kind : {HotelPatterns::kPickupPatternKind, HotelPatterns::kFollowPatternKind,
                             HotelPatterns::kChargeAtStationKind,
                             HotelPatterns::kWakeUpPatternKind, HotelPatterns::kMoveToPOIKind,
                             HotelPatterns::kTerminalPatternKind, HotelPatterns::kTeleportPatternKind,
                             HotelPatterns::kTryOpenPatternKind, HotelPatterns::kFloorButtonPatternKind,
                             HotelPatterns::kDynamitPatternKind, HotelPatterns::kStatueButtonPatternKind,
                             HotelPatterns::kSwordButtonPatternKind})
            EXPECT_TRUE(m_patternKindsMet.count(kind)) << "no character followed pattern " << kind << "; met:" << met.str();
    }
    // The whole path is played: its last stage was the story's last, and the credits have ended
    // in the main menu (the game and its quests are gone).
    ASSERT_TRUE(ended) << "the path ends with its end line";
    int32_t lastPathStage = 0;
    for (const SPathStep& step : steps)
        if (step.verb == EPathVerb::Stage)
            lastPathStage = std::max(lastPathStage, step.Number(0));
    EXPECT_EQ(lastStage, lastPathStage);
    EXPECT_FALSE(Game());
    EXPECT_TRUE(Menu());
}

} // namespace StoryPathTest
