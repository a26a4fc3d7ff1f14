#pragma once
// The cupboards puzzle's screen (mini-game 4, codes 0x400 to 0x4FF; the variant changes
// nothing): six cups on the nine places of a bookcase from "place/MiniGameCupboards.place".
// The player selects a cup and then an empty place it can reach through empty places; the cup
// slides there along the route, one place per second. The first and the last row must hold
// the cups in the target order with the middle row empty. The board takes input only once the
// story's quest 8203 (the shelves' paper) is solved: until then clicks only sound, the skip is
// not offered and the menu's control 8203 (the paper's note of the order) stays hidden. The
// rules are CCupboardsPuzzle's (MiniGameCupboardsPuzzle.h); this screen feeds them the frame's
// time and pointer, plays their sounds, sets the dialog's cursor and draws the board.
//
// The scene's layers: "Back" (drawn whole), "Cups" ("cup0" .. "cup5" and the hover frame
// "Highlight"), "Highlights" (each cup's own highlight, same names), "Signs" ("sign0" ..
// "sign5": the sign a selected cup previews on the places it can reach; signs 0-2 stand on
// the middle row). A missing layer or object is refused at Start with an error naming it.
#include <cstdint>

#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameCupboardsPuzzle.h"

class CHotelMiniGameCupboardsMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameCupboardsMenu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;

    // The second dialog holds control 8203.
    Engine::CString GetExtraPlaceFile() const override;
    void CreateGameControls() override {}
    // Shows or hides control 8203 (nothing when the dialogs lack it).
    void SetSkipControlVisible(bool visible);
};

class CHotelMiniGameCupboards : public CHotelMiniGamePart, private ICupboardsSounds
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameCupboards, CHotelMiniGamePart)

public:
    // The quest whose solution unlocks the board.
    static constexpr int32_t kUnlockQuest = 8203;

    explicit CHotelMiniGameCupboards(CHotelPartManager* partManager);
    ~CHotelMiniGameCupboards() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    // The quest 8203 is solved in the running game.
    bool IsSkipOffered() const override;
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    // "MINIGAME_CUPBOARDS_HELP_2" once the board is unlocked, else "..._HELP_1".
    Engine::CString GetHelpText() const override;

    const CCupboardsPuzzle& GetPuzzle() const { return m_puzzle; }

private:
    void PlayMove() override;
    void PlayClick() override;
    SCupboardsPointer ReadPointer() const;
    void DrawBoard(float x, float y);

    CCupboardsPuzzle m_puzzle{*this};
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
};

namespace HotelMiniGames {
// Enters the screen's maker with the part manager's mini-game factory for game 4.
void RegisterMiniGameCupboards();
} // namespace HotelMiniGames
