#pragma once
// The circles puzzle's screen (mini-game 5, codes 0x500 to 0x5FF; the variant changes nothing):
// turnable circles with pictures on their rims from "place/MiniGameCircles.place", the pictures
// from "spr/minigame-circles.spr" ("sign%d" by kind, frame 0 normal, 1 glowing). A click (left
// or right button) on a circle turns it a quarter turn clockwise; the puzzle is solved when
// every target's place holds a picture of the target's kind. The rules are CCirclesPuzzle's
// (MiniGameCirclesPuzzle.h); this screen feeds them the frame's time and pointer, plays their
// click through the mini-game's sound set, sets the dialog's cursor and draws the board under
// the base's dialogs: the background, the circles' glows and the circles, the glows of the
// places and targets pulsing with the screen's clock, the targets and the pictures.
#include "engine/render2d/sprites/SprFile.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameCirclesPuzzle.h"

class CHotelMiniGameCirclesMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameCirclesMenu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;

    // No second dialog and no controls of its own.
    Engine::CString GetExtraPlaceFile() const override { return Engine::CString(); }
    void CreateGameControls() override {}
};

class CHotelMiniGameCircles : public CHotelMiniGamePart
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameCircles, CHotelMiniGamePart)

public:
    explicit CHotelMiniGameCircles(CHotelPartManager* partManager);
    ~CHotelMiniGameCircles() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    Engine::CString GetHelpText() const override;

    const CCirclesPuzzle& GetPuzzle() const { return m_puzzle; }

private:
    SCirclesPointer ReadPointer() const;
    // The anim sprite of a picture kind in the given frame.
    Engine::Graphics::CAnimSpriteInstance& SignSprite(int32_t kind, int32_t frame);

    CCirclesPuzzle m_puzzle{[this](const char* name) { PlaySound(name); }};
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> m_spriteFile;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
};

namespace HotelMiniGames {
// Enters the screen's maker with the part manager's mini-game factory for game 5.
void RegisterMiniGameCircles();
} // namespace HotelMiniGames
