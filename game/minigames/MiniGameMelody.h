#pragma once
// The melody puzzle's screen (mini-game 8, codes 0x800 to 0x8FF; the variant changes nothing):
// a row of note buttons and a signal lamp from "place/MiniGameMelody.place". The tune is
// demonstrated after a one-second pause, each note lighting its button while it sounds; the
// player plays it back by clicking the buttons; a wrong note flashes the lamp, sounds the
// buzzer and restarts the demonstration from the first note; the first complete repetition
// solves the puzzle. The rules are CMelodyPuzzle's (MiniGameMelodyPuzzle.h); this screen feeds
// them the frame's time and pointer, plays their sounds through the mini-game's sound set,
// sets the dialog's cursor and draws the board under the base's dialogs. No music plays.
//
// The scene's layers: "Back" (the background, drawn whole), "Buttons" (one sprite object per
// button, in note order; frames 0 idle, 1 lit, 2 glow), "ButtonsActiveRgn" with the sprite
// object "ActiveRgn" (the clickable region of the first button; every button gets the same
// region at the same offset), "Indicator" with "indicator" (frame 0 quiet, 1 wrong). A
// missing layer or object, or an empty "Buttons", is refused at Start with an error naming it.
#include <cstdint>

#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameMelodyPuzzle.h"

class CHotelMiniGameMelodyMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameMelodyMenu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;

    // No second dialog and no controls of its own.
    Engine::CString GetExtraPlaceFile() const override { return Engine::CString(); }
    void CreateGameControls() override {}
};

class CHotelMiniGameMelody : public CHotelMiniGamePart, private IMelodySounds
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameMelody, CHotelMiniGamePart)

public:
    explicit CHotelMiniGameMelody(CHotelPartManager* partManager);
    ~CHotelMiniGameMelody() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    bool HasMusic() const override { return false; }
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    Engine::CString GetHelpText() const override;

    const CMelodyPuzzle& GetPuzzle() const { return m_puzzle; }

private:
    // "melody_note%d" of the button through the mini-game's sound set.
    void PlayNote(int32_t button) override;
    void PlayWrong() override;
    // The pointer of this step in field pixels.
    SMelodyPointer ReadPointer() const;
    void DrawLamp(float x, float y);
    void DrawButtons(float x, float y);

    CMelodyPuzzle m_puzzle{*this};
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
};

namespace HotelMiniGames {
// Enters the screen's maker with the part manager's mini-game factory for game 8.
void RegisterMiniGameMelody();
} // namespace HotelMiniGames
