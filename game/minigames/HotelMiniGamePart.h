#pragma once
// CHotelMiniGamePart: the screen base of the puzzle games. The part manager creates a game
// through the maker registered for its kind (RegisterMiniGameScreens), keeps the game screen
// alive underneath, updates and draws the mini-game every frame and removes it when the screen
// goes back to the game. The base supplies what every game shares: the data set and the dialog
// manager (CHotelMiniGameMenu), the spin-and-zoom transition about the screen centre, the
// mini-game music, whether a skip is offered, the help text, the result box when the puzzle is
// solved or skipped, the hand-over back to the game with the solved and skipped flags that the
// level learns from, the fade of the help balloon, the play-time clock and the statistics lines.
//
// A game derives from it and supplies CreateMenu, CreateData and GetHelpText. Its Start calls
// the base Start first; its Update calls the base Update first and returns false at once when
// that does, runs its own step, and when its puzzle is solved or `skipped` is set calls
// ShowMiniGameResult(this) and returns OnMiniGameSolved(this); its Render draws the board and
// then calls the base Render, so the dialogs, the effects and the prompt lie on top.
//
// Board data: a game reads its layers through FindBoardLayer / FirstBoardObject / CheckBoardIndex
// at Start. Data that would index outside what exists (a missing or empty layer, a count or an
// index out of range) throws a CException naming the layer; the part manager then logs it and
// returns to the game, leaving the mini-game unsolved.
//
// The statistics lines ("SURVEY: MINIGAME_%i_VARIANT_%i ...") go to the log when a finished part
// stops (play time and the quest manager's clock) and when the player confirms a skip.
// Main thread only.
#include <cstdint>

#include "engine/core/base/Random.h"
#include "engine/core/text/String.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceFileObject.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPart.h"

class CHotelMiniGameMenu;
class CHotelGameApplication;
class CHotelGamePart;
class CHotelLevel;

class CHotelMiniGamePart : public CHotelMiniGamePartBase
{
    ORV_CLASS_DESC_BASE(CHotelMiniGamePart, CHotelMiniGamePartBase)

public:
    explicit CHotelMiniGamePart(CHotelPartManager* partManager);
    // Stop first, then the menu, the data set and the curve go.
    ~CHotelMiniGamePart() override;
    CHotelMiniGamePart(const CHotelMiniGamePart&) = delete;
    CHotelMiniGamePart& operator=(const CHotelMiniGamePart&) = delete;

    // ---- Part operations ----
    // The clock, the data set (LoadData), the menu and its dialogs, the skip offer and the skip
    // charge time.
    void Start(double dt, double t) override;
    // False once a return to the game is pending.
    bool Update(double dt, double t) override;
    // The dialogs, then (untransformed and unfaded) the effects and the game screen's prompt.
    void Render() override;
    // The data set goes; a finished part writes its two statistics lines; the dialogs go.
    void Stop() override;
    // A turn by 5 (1 - factor) radians (negated while closing) and a scale by factor about the
    // screen centre.
    void GetTransitionTransform(Engine::Geometry::CMatrix23& transform, float factor, bool appearing) override;
    bool WantsMiniGameMusic() const override { return HasMusic(); }

    // ---- What a game may override ----
    virtual bool HasMusic() const { return true; }
    virtual bool IsSkipOffered() const { return true; }
    virtual Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() = 0;
    virtual Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) = 0;
    // The help text itself (a locale text), empty for none.
    virtual Engine::CString GetHelpText() const = 0;
    virtual bool HasCompleteSound() const { return true; }
    virtual bool HandlesOwnExit() const { return false; }
    // The letter's skip: run by the menu when the player confirms a skip of game 1, before the
    // skipped flag is set.
    virtual void OnSkipConfirmed() {}

    // ---- What the games call ----
    const Engine::ref_ptr<CHotelMiniGameMenu>& GetMenu() const { return menu; }
    // Plays an effect of the data set's sound part ("minigame").
    void PlaySound(const char* name);
    // Marks the puzzle done and shows the result box; acts once per part.
    static void ShowMiniGameResult(CHotelMiniGamePart* part);
    // The per-frame exit test once the puzzle is done: true while the screen stays, false once
    // it has asked to go back to the game.
    static bool OnMiniGameSolved(CHotelMiniGamePart* part);
    // The result box is in its second stage and both its lines have finished their effect.
    bool IsResultBoxShown() const;
    // Code AND 0xFFFF00 (0x100 for game 1 .. 0xB00 for game 11).
    int32_t GetCodeWord() const { return GetKind(); }
    // The data set as its mini-game class (null before Start).
    HotelData::CHotelMiniGameData* GetData() const;
    // The game screen kept under the mini-game, and its level (null when there is none).
    CHotelGamePart* GetGamePart() const;
    CHotelLevel* GetLevel() const;
    // The game screen's click-anywhere prompt on or off (nothing without a game screen).
    void SetClickPrompt(bool on);
    // The quest manager's running clock, the one its own statistics lines print (0 without).
    float GetQuestClock() const;

    // ---- Board data checks (a game's Start) ----
    // The layer of the place file; throws naming the layer and the file when it is missing.
    static Engine::Graphics::PlaceFile::CPlaceFileLayer* FindBoardLayer(Engine::Graphics::PlaceFile::CPlaceFile& place,
                                                                      const char* layer);
    // The first object of the layer; throws naming the layer when it has none.
    static PlaceSDK::CPlaceObject* FirstBoardObject(const Engine::Graphics::PlaceFile::CPlaceFileLayer& layer);
    // Throws naming the layer and the value when value is outside [0, limit).
    static void CheckBoardIndex(int32_t value, int32_t limit, const char* what, const char* layer);

    // ---- Fields (the games read them) ----
    bool finished = false;
    bool solvedHandled = false;
    bool resultShown = false;
    bool completePhase = false;
    float completeTimer = 0.0f;
    bool skipped = false;
    bool extraDialogUnder = true;
    bool balloonFadeRequested = false;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> balloonFade;
    // Drawn from the engine's generator (which the program seeds from the clock), as the
    // level's own is: a run that seeds that generator plays the same puzzles.
    Engine::CRandom random;
    float playTime = 0.0f;
    Engine::ref_ptr<CHotelMiniGameMenu> menu;
    bool firstUpdate = true;
    bool promptFlag = false;
    bool launchedAfterQuest = false;
    bool launchedFromInventory = false;

protected:
    void LoadData();

private:
    // The result box's second stage: its zoom effect runs backwards once more.
    void ShowCompleteBox();
    void UpdateUnderGame(double dt, double t);
    void UpdateBalloonFade(double t);
};
