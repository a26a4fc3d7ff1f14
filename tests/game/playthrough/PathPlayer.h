#pragma once
// The player of a solution path: the real game on the demo data set in an SDL window (the
// Direct3D 8 driver's OpenGL backend), every step of the path performed as a player performs
// it, with the pointer's SDL events pushed into the game's window through the window layer.
// Objects, items, characters and rooms named by the path are found through the level's own
// queries; their screen positions come from the level's camera (the view brought to them by the
// level's glide, as the view follows a player's choice) and the pointer's own hover test.
//
// Time is the fixture's fixed step (a tenth of a second); a frame is drawn every fourth step, as
// the program draws between its steps (the typing texts and the result boxes need frames),
// every eighth step in a mini-game and every 32nd while a character carries out an order or the
// view glides (see m_framesApart).
// Every wait has a bound in game time; a step that does not come about fails with the path's
// line, its verb and the tail of the game's log.
//
// What the player does without a line of the path, as anyone playing does: the conversations
// are clicked through and the stage-complete presentation is closed by its button before the
// next action that needs the pointer.
//
// Stage numbers of the path are the quest manager's (stage 0 is its pool, 1 the first of the
// story); when stage n begins, the manager logs the end of the one before as "SURVEY: STAGE_m"
// with m = n - 2.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/geometry/Geometry.h"
#include "game/level/GameObject.h"
#include "game/level/HotelUnit.h"
#include "tests/game/minigames/PuzzleScreenFixture.h"
#include "tests/game/playthrough/SolutionPath.h"
#include "tests/game/playthrough/TextFits.h"

class CHotelMiniGameArrows;
class CHotelMiniGameCircles;
class CHotelMiniGameCircles2;
class CHotelMiniGameCupboards;
class CHotelMiniGameMatches;
class CHotelMiniGameMelody;
class CHotelMiniGameOven;
class CHotelMiniGamePaper;
class CHotelMiniGamePictures;
class CHotelMiniGameDetails;
class CHotelMiniGameLetters;
class CHotelMiniGamePart;
class CHotelRoom;
class CMenuInventoryIconButton;

namespace Playthrough {

class CPathPlayer : public MiniGameTest::CStoryGameFixture
{
protected:

    // The program's first start on an empty user folder: the splash clicked away, a profile of
    // that name made in the profiles dialog (typed), Play, the two looks chosen, the intro
    // skipped by its button; play stands in the story's first stage.
    void StartWithNewProfile(const char* name);
    // Every step of the path in order; the first that fails ends the play with a fatal failure.
    void Play(const std::vector<SPathStep>& steps);

    // ---- A start from a kept save (for work on the late stages) ----
    // The user folder kept by the story's replay when a stage had begun (its profile and saved
    // game) copied into this program's user folder before the program starts; Play in the main
    // menu then continues that game, as a player continues it. Play stands in the kept stage.
    void ContinueKeptGame(const std::filesystem::path& kept);

    // What the play saw, for the test's own checks.
    struct SStageSeen
    {
        int32_t stage = -1;
        // Distinct colours among the sampled pixels of the frame read back when the stage
        // began.
        size_t colours = 0;
    };
    std::vector<SStageSeen> m_stagesSeen;
    bool m_endSeen = false;
    // Every control's text that did not fit its rectangle, looked at on each drawn frame.
    TextFits::CTextFitWatch m_textFits;

    // The quest manager's current stage; -1 without a level.
    int32_t StageIndex();
    // Distinct colours among a grid of pixels of a frame drawn now.
    size_t FrameColours();
    // The tutorial's step and its kind, for the messages.
    std::string TutorialState();
    // The log's last lines.
    std::string LogTail(size_t lines = 40);
    // The log's lines that hold the text.
    std::string LogLinesWith(const char* text);

private:
    void Perform(const SPathStep& step);
    void DoStage(const SPathStep& step);
    void DoSelect(const SPathStep& step);
    void DoUse(const SPathStep& step);
    void DoGive(const SPathStep& step);
    void DoCombine(const SPathStep& step);
    void DoWalk(const SPathStep& step);
    void DoStand(const SPathStep& step);
    void DoSolve(const SPathStep& step);
    void DoAnswer(const SPathStep& step);
    void DoContinue(const SPathStep& step);
    void DoRead(const SPathStep& step);
    void DoClick(const SPathStep& step);
    void DoAwaitQuest(const SPathStep& step);
    void DoRestart(const SPathStep& step);
    void DoEnd(const SPathStep& step);

    // One step of the game, a frame drawn every other one.
    void Tick();
    // The player's click as a hurried player on a slow machine makes it: the move, the press and
    // the release all reach the window between two steps of the game (the program at 14 frames
    // a second takes a quick click within one frame); then the steps that bring them through.
    // Every click of the play is made so; the menus before the play use the plain click.
    void Click(int x, int y);
    // The condition is asked once before each step and once at the end: a condition may act
    // when it holds (a click), and asked again it would see the game after its own act.
    template <class TCondition>
    bool TickUntil(TCondition condition, double seconds)
    {
        for (int i = 0; i < int(seconds * 10.0); ++i) {
            if (condition())
                return true;
            Tick();
        }
        return condition();
    }
    // Until the game takes the pointer in play: the screen's transitions over, the
    // conversations clicked through, the stage-complete presentation closed.
    void Settle(const SPathStep& step);
    // Whether the game shows something that waits for the player's click (a conversation,
    // the stage-complete presentation, a message); the click it takes is made.
    bool ClickWhatWaits();
    // After an order: until the unit has carried it out, or the game has left plain play
    // (a question, a conversation, a mini-game, the stage's end).
    void AwaitOrder(const SPathStep& step, HotelObjects::CHotelUnit& unit);
    // The selected character's room, order and question wait, for the messages of a failed line.
    std::string UnitState();
    bool InPlainPlay();
    // The running mini-game screen; null when none runs.
    CHotelMiniGamePart* MiniGame();
    // The solving clicks of each puzzle, computed from its own board.
    void SolveCircles(const SPathStep& step, CHotelMiniGameCircles& screen);
    void SolveArrows(const SPathStep& step, CHotelMiniGameArrows& screen);
    void SolvePaper(const SPathStep& step, CHotelMiniGamePaper& screen);
    void SolveCupboards(const SPathStep& step, CHotelMiniGameCupboards& screen);
    void SolvePictures(const SPathStep& step, CHotelMiniGamePictures& screen);
    void SolveMelody(const SPathStep& step, CHotelMiniGameMelody& screen);
    void SolveMatches(const SPathStep& step, CHotelMiniGameMatches& screen);
    void SolveRings(const SPathStep& step, CHotelMiniGameCircles2& screen);
    void SolveOven(const SPathStep& step, CHotelMiniGameOven& screen);
    // The final cut's video messages, each clicked through, until the credits roll.
    void WatchFinalCutMessages(const SPathStep& step);
    void SolveLetters(const SPathStep& step, CHotelMiniGameLetters& screen);
    void SolveDetails(const SPathStep& step, CHotelMiniGameDetails& screen);

    Engine::ref_ptr<HotelObjects::CHotelUnit> Selected(const SPathStep& step);
    Engine::ref_ptr<HotelObjects::IGameObject> ObjectNamed(const std::string& name);
    CHotelRoom* RoomNamed(const std::string& name);
    // The inventory's button that shows the item (visible, on the screen); null when none.
    CMenuInventoryIconButton* ItemButton(int32_t itemId);
    // Until the item has landed in the inventory.
    void AwaitItem(const SPathStep& step, int32_t itemId);
    void ClickItem(const SPathStep& step, int32_t itemId);
    // The view brought to the world point by the level's glide; the point on the screen.
    Engine::Geometry::CVector2 Look(const Engine::Geometry::CVector2& world);
    // A point of the screen where the pointer finds the object; false when there is none.
    bool PointAt(HotelObjects::IGameObject& object, int& x, int& y);
    void ClickObject(const SPathStep& step, HotelObjects::IGameObject& object);

    // ---- What lies over the level ----
    // Whether a press at the screen point reaches the level: it lands in the level's dialog and
    // not on the goals list, which keeps the presses on it (the game leaves the list open after
    // a stage and opens it again in a game continued from then).
    bool LevelTakesPress(int x, int y);
    // The goals list closed by its corner button, as a player closes it when it covers what
    // is to be clicked; false when it is not open.
    bool CloseGoalsList(const SPathStep& step);
    // The controls a press at the point goes through, for the messages.
    std::string PressPath(int x, int y);

    // ---- How far apart the frames are ----
    // A frame is drawn every m_framesApart steps. The frames of the software renderer under the
    // sanitizers cost about 35 times a step and were five sixths of the play's processor
    // time, while only the frames read at each stage's beginning are looked at; the others run
    // the game's drawing and what waits for it (the typing texts and the result boxes learn
    // from a drawn frame that their text is out). So frames are as far apart as the program's
    // own loop lets them be on a slow machine: it runs at most a hundred of its steps of a
    // thirtieth of a second (3.3 s) between two frames, and every spacing here stays below
    // that. A step of the game is the same whatever the spacing; what waits for a frame waits
    // at most the spacing longer. In play (conversations, questions, the inventory) a frame
    // every fourth step; in a mini-game (its pieces moving, its result box) every eighth;
    // while a character carries out an order (the walks, most of the play's game time) or the
    // view glides to what is clicked next, which wait for no frame, every 32nd.
    static constexpr int kFramesApartInPlay = 4;
    static constexpr int kFramesApartInPuzzles = 8;
    static constexpr int kFramesApartInWalks = 32;
    int m_framesApart = kFramesApartInPlay;

    int m_ticks = 0;
    std::string m_profileName;
};

} // namespace Playthrough
