#pragma once
// The arrows puzzle's screen (mini-game 6, codes 0x600 to 0x6FF; the variant changes nothing):
// a grid of arrow tiles from "place/MiniGameArrows.place" (layer "Back" drawn whole, layer
// "Field" one sprite object per tile) with the highlight, frame and link pictures of
// "spr/minigame-arrows.spr" ("select", "rect", "connector", "select_inner"). The rules are
// CArrowsPuzzle's (MiniGameArrowsPuzzle.h); this screen feeds them the frame's time and
// pointer, plays "arrow_puzzle_click" on a click, sets the dialog's cursor and draws the
// board under the base's dialogs: the links between reached tiles, the highlights (a fill
// that runs along a reached tile, then the highlight frame), the tiles turned by their arrow
// (and by the running turn), then every tile's frame. Reached tiles and their fills scroll
// 40 pixels per second of the engine clock along the arrow.
//
// A missing file, layer or picture, a bad tile or sprite name, and an empty "Field" (the walk
// would start on a cell that does not exist) are refused at Start with an error naming them.
#include <cstdint>

#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameArrowsPuzzle.h"

class CHotelMiniGameArrowsMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameArrowsMenu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;

    // No second dialog and no controls of its own.
    Engine::CString GetExtraPlaceFile() const override { return Engine::CString(); }
    void CreateGameControls() override {}
};

class CHotelMiniGameArrows : public CHotelMiniGamePart
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameArrows, CHotelMiniGamePart)

public:
    using CArrowCell = CArrowsPuzzle::CArrowCell;

    explicit CHotelMiniGameArrows(CHotelPartManager* partManager);
    ~CHotelMiniGameArrows() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    Engine::CString GetHelpText() const override;

    // The group number of a tile sprite's name ("sign<n>"); the circles puzzles name their
    // pictures the same way.
    static int32_t ParseSignSpriteName(const char* name) { return CArrowsPuzzle::ParseSignSpriteName(name); }

    const CArrowsPuzzle& GetPuzzle() const { return m_puzzle; }

private:
    // The pointer of this step in board pixels.
    SArrowsPointer ReadPointer() const;
    // The angle a tile is drawn at: its arrow, plus the running turn for the turning group.
    float DrawAngle(const CArrowCell& cell) const;
    void DrawConnectors(float x, float y);
    void DrawHighlights(float x, float y, float phase);
    void DrawTiles(float x, float y, float phase);
    void DrawFrames(float x, float y);

    CArrowsPuzzle m_puzzle;
    Engine::Graphics::CAnimSpriteInstance* m_selectSprite = nullptr;
    Engine::Graphics::CAnimSpriteInstance* m_rectSprite = nullptr;
    Engine::Graphics::CAnimSpriteInstance* m_connectorSprite = nullptr;
    Engine::Graphics::CAnimSpriteInstance* m_selectInnerSprite = nullptr;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
};

namespace HotelMiniGames {
// Enters the screen's maker with the part manager's mini-game factory for game 6.
void RegisterMiniGameArrows();
} // namespace HotelMiniGames
