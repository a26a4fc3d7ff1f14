#pragma once
// The second circles puzzle's screen (mini-game 11, codes 0xB00 to 0xBFF; the variant changes
// nothing): concentric rings from "place/MiniGameCircles2.place", each turned to a random
// angle at the start. The player drags the rings about their centre with the left button until
// every ring is aligned with the one outside it and locked. The rules are CCircles2Puzzle's
// (MiniGameCircles2Puzzle.h); this screen feeds them the pointer, plays their sounds through
// the mini-game's sound set, sets the dialog's cursor and draws the background and the rings,
// outermost first and clipped to the first background object, under the base's dialogs.
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameCircles2Puzzle.h"

class CHotelMiniGameCircles2Menu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameCircles2Menu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;

    // No second dialog and no controls of its own.
    Engine::CString GetExtraPlaceFile() const override { return Engine::CString(); }
    void CreateGameControls() override {}
};

class CHotelMiniGameCircles2 : public CHotelMiniGamePart
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameCircles2, CHotelMiniGamePart)

public:
    explicit CHotelMiniGameCircles2(CHotelPartManager* partManager);
    ~CHotelMiniGameCircles2() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    Engine::CString GetHelpText() const override;

    const CCircles2Puzzle& GetPuzzle() const { return m_puzzle; }

private:
    SCircles2Pointer ReadPointer() const;

    CCircles2Puzzle m_puzzle{[this](const char* name) { PlaySound(name); }};
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
};

namespace HotelMiniGames {
// Enters the screen's maker with the part manager's mini-game factory for game 11.
void RegisterMiniGameCircles2();
} // namespace HotelMiniGames
