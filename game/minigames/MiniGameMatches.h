#pragma once
// The matches puzzle's screen (mini-game 7, codes 0x700 to 0x7FF; the variant changes nothing):
// a grid of picture tiles from "place/MiniGameMatches.place" that the player rearranges by
// swapping two tiles at a time until no row or column (nor a diagonal with a bar of its own)
// shows a picture twice. Pulsing bars mark the lines that still repeat one. The rules are
// CMatchesBoard's (MiniGameMatchesBoard.h); this screen feeds them the frame's time and
// pointer, plays the click, sets the dialog's cursor and draws the board under the dialogs.
//
// The puzzle is locked until the story's quest that brings its last tile is solved: the board
// then shows a hole, takes no input, offers no skip and its help text says what is missing.
#include <cstdint>

#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameMatchesBoard.h"

class CHotelMiniGameMatchesMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameMatchesMenu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;

    Engine::CString GetExtraPlaceFile() const override { return Engine::CString(); }
    void CreateGameControls() override {}
};

class CHotelMiniGameMatches : public CHotelMiniGamePart
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameMatches, CHotelMiniGamePart)

public:
    // The story's quest whose solving unlocks the puzzle.
    static constexpr int32_t kUnlockQuest = 12201;

    explicit CHotelMiniGameMatches(CHotelPartManager* partManager);
    ~CHotelMiniGameMatches() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    // The unlocking quest is solved (false without a level or a quest manager).
    bool IsSkipOffered() const override;
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    // "MINIGAME_MATCHES_HELP_2" once unlocked, else "MINIGAME_MATCHES_HELP_1".
    Engine::CString GetHelpText() const override;

    const CMatchesBoard& GetBoard() const { return m_board; }

private:
    SMatchesPointer ReadPointer() const;
    void DrawBoard(float x, float y);

    CMatchesBoard m_board;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
};

namespace HotelMiniGames {
// Enters the screen's maker with the part manager's mini-game factory for game 7.
void RegisterMiniGameMatches();
} // namespace HotelMiniGames
