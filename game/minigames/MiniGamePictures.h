#pragma once
// The pictures puzzle's screen (mini-game 10, codes 0xA00 to 0xAFF; the variant changes
// nothing): a square grid of pictures from "place/MiniGamePictures.place" with the highlight
// and rope sprites of "spr/minigame-pictures.spr". The rules are CPicturesBoard's
// (MiniGamePicturesBoard.h); this screen feeds it the frame's time and pointer on the last step
// of a frame, plays its sounds through the mini-game's sound set, sets the dialog's cursor and
// draws the board under the base's dialogs.
//
// The board is unlocked once the story's canvas quest is solved: only then does the missing
// picture count, do the bars show, and is the skip offered (the help text tells which).
#include <cstdint>

#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGamePicturesBoard.h"

class CHotelMiniGamePicturesMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGamePicturesMenu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;

    // No second dialog and no controls of its own.
    Engine::CString GetExtraPlaceFile() const override { return Engine::CString(); }
    void CreateGameControls() override {}
};

class CHotelMiniGamePictures : public CHotelMiniGamePart, private IPicturesSounds
{
    ORV_CLASS_DESC_BASE(CHotelMiniGamePictures, CHotelMiniGamePart)

public:
    // The quest whose solution brings the missing picture.
    static constexpr int32_t kCanvasQuest = 16206;

    explicit CHotelMiniGamePictures(CHotelPartManager* partManager);
    ~CHotelMiniGamePictures() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    // The canvas quest is solved in the running level.
    bool IsSkipOffered() const override;
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    Engine::CString GetHelpText() const override;

    const CPicturesBoard& GetBoard() const { return m_board; }

private:
    void PlaySelect() override;
    void PlayMove() override;
    SPicturesPointer ReadPointer() const;
    void DrawBoard(float x, float y);

    CPicturesBoard m_board{*this};
    Engine::Graphics::CAnimSpriteInstance* m_glowSprite = nullptr;
    Engine::Graphics::CAnimSpriteInstance* m_ropeSprite = nullptr;
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> m_sprFile;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
};

namespace HotelMiniGames {
// Enters the screen's maker with the part manager's mini-game factory for game 10.
void RegisterMiniGamePictures();
} // namespace HotelMiniGames
