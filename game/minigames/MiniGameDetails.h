#pragma once
// The details puzzle's screen (mini-game 9, codes 0x900 to 0x9FF; the variant changes
// nothing): a memory game over a workbench picture from "place/MiniGameDetails.place" with the
// glow of "spr/minigame-details.spr". The rules are CDetailsPuzzle's
// (MiniGameDetailsPuzzle.h); this screen feeds them the time and the pointer on the last
// update step of a frame, plays the click, sets the dialog's cursor and draws the covers, the
// glows, the raised covers and the frames, clipped to the picture's "back" rectangle.
//
// A broken board (a bad cell name, a missing layer or object, an empty "Field", a hole in the
// grid, a detail without a partner) is refused at Start with an error naming it.
#include <cstdint>

#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameDetailsPuzzle.h"

class CHotelMiniGameDetailsMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameDetailsMenu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;

    // No second dialog and no controls of its own.
    Engine::CString GetExtraPlaceFile() const override { return Engine::CString(); }
    void CreateGameControls() override {}
};

class CHotelMiniGameDetails : public CHotelMiniGamePart, private IDetailsSounds
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameDetails, CHotelMiniGamePart)

public:
    explicit CHotelMiniGameDetails(CHotelPartManager* partManager);
    ~CHotelMiniGameDetails() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    Engine::CString GetHelpText() const override;

    const CDetailsPuzzle& GetPuzzle() const { return m_puzzle; }

private:
    void PlayCellClick() override;
    SDetailsPointer ReadPointer() const;
    void DrawBoard(float x, float y);

    CDetailsPuzzle m_puzzle{*this};
    Engine::Graphics::CAnimSpriteInstance* m_glowSprite = nullptr;
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> m_sprFile;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
    // Logged once when the click sound is missing from the sound bank.
    bool m_missingSoundLogged = false;
};

namespace HotelMiniGames {
// Enters the screen's maker with the part manager's mini-game factory for game 9.
void RegisterMiniGameDetails();
} // namespace HotelMiniGames
