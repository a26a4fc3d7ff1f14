#pragma once
// The oven puzzle's screen (mini-game 3, codes 0x300 to 0x3FF; the variant is kept by the data
// set and changes nothing): an oven with seven baking places on a ring and a rotary pointer
// from "place/MiniGame-34-Variant-1.place", two switch buttons (3000 moves the pointer 3 places,
// 3001 moves it 4) and the skip's sign 3002 from the menu's "place/MiniGame34Menu.place". The
// rules are COvenPuzzle's (MiniGameOvenPuzzle.h); this screen runs them every update, plays
// their sounds through the mini-game's sound set, and draws the oven: the background, the
// grille (clipped to the background's first object, sliding away while the game closes), the
// flames, cookies and locks of the places with their particles, the oven's top, the pointer and
// the particles on top, under the base's dialogs. The skip is always offered.
#include <cstdint>

#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/HotelMiniGamePart.h"
#include "game/minigames/MiniGameOvenPuzzle.h"
#include "game/ui/MenuButton.h"

class CHotelMiniGameOvenMenu : public CHotelMiniGameMenu
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameOvenMenu, CHotelMiniGameMenu)

public:
    using CHotelMiniGameMenu::CHotelMiniGameMenu;

    Engine::CString GetExtraPlaceFile() const override;
    void CreateGameControls() override {}
    // Shows or hides control 3002.
    void SetSkipControlVisible(bool visible);
    // The control of that id in the second dialog or the mini-game dialog; throws naming the id
    // when neither holds it.
    Engine::Controls::CBaseControl* GetGameControl(int32_t id) const;
};

// The switch button of the oven: no face of its own (the oven's art shows the switches); it
// shows its picture only while it is held down under the pointer, and clicks with the oven's
// own switch sound.
class CHotelMiniGameOvenButton : public CMenuButton
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameOvenButton, CMenuButton)

public:
    // "34_puzzle_button_click" instead of "click"; nothing while disabled or fading.
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    // The button's own place object, only while hovered and pressed.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
};

class CHotelMiniGameOven : public CHotelMiniGamePart, private IOvenSounds
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameOven, CHotelMiniGamePart)

public:
    static constexpr int32_t kStep3Control = 3000;
    static constexpr int32_t kStep4Control = 3001;
    static constexpr int32_t kSkipSignControl = 3002;

    explicit CHotelMiniGameOven(CHotelPartManager* partManager);
    ~CHotelMiniGameOven() override;

    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    Engine::ref_ptr<CHotelMiniGameMenu> CreateMenu() override;
    Engine::ref_ptr<HotelData::CHotelMiniGameData> CreateData(CHotelGameApplication* application) override;
    Engine::CString GetHelpText() const override;

    // The click handlers of 3000 and 3001.
    bool OnStep3(const Engine::ref_ptr<Engine::Controls::CButton>& sender);
    bool OnStep4(const Engine::ref_ptr<Engine::Controls::CButton>& sender);
    // The rotation of the pointer stop "switch%d" of place k modulo 7 (looked up in the whole
    // file; it must be a sprite object).
    float GetSwitchAngle(int32_t k) const;

    const COvenPuzzle& GetPuzzle() const { return m_puzzle; }

private:
    void PlayDuff() override;
    // The emitting flag of the place's particle object.
    void SetPlaceEmitting(int32_t place, bool emitting);
    void DrawGrille(float x, float y);
    void DrawPlaces(float x, float y);
    void DrawPointer(float x, float y);

    COvenPuzzle m_puzzle{*this};
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_placeFile;
};

namespace HotelMiniGames {
// Enters the screen's maker with the part manager's mini-game factory for game 3, and the
// switch button's class with the reflection (once).
void RegisterMiniGameOven();
} // namespace HotelMiniGames
