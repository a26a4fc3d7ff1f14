#pragma once
// CMenuDashboardButton: the button of the dashboard panels at the bottom of the game screen (the
// unit icons, the inventory, the map, the combine and papers rows, the love rows, the letter
// panels). A game button whose size follows the magnification its panel's controller
// (DashboardController.h) gives it: every step it moves its scale towards that magnification and
// takes the rectangle of its place sprite scaled about its centre; the controller's layout then
// moves it to its place in the row or on the ring. It can appear and disappear with a short fade
// (1/3 s) and records where the pointer is across it (-0.5 left edge .. 0.5 right edge), which the
// controller reads to magnify the neighbours of the pointer.
//
// The icon buttons of the panels derive from it and call UpdateScale from their update; the plain
// dashboard button keeps the game button's update. CMenuCombineIconButton, the item button of the
// combine and papers rows, starts at scale 0, does nothing in its update but UpdateScale (speed
// 10), draws its back picture at `iconAlpha` with the item's picture centred on it, and swallows
// clicks; a click on a paper of the papers row (ids 10111 .. 10140) goes to the paper action the
// game screen installs (SetPaperAction) with the row's level; without one it is logged.
//
// Main thread only.
#include <cstdint>

#include "game/ui/MenuButton.h"

class CMenuDashboardController;
class CHotelLevel;

namespace HotelUi {

// What a click on a paper of the papers row does with the running level (the panel's model)
// and the paper's id. The game screen, which knows the level, installs it; null uninstalls.
using PaperAction = void (*)(CHotelLevel* level, int32_t itemId);
void SetPaperAction(PaperAction action);

} // namespace HotelUi

class CMenuDashboardButton : public CMenuButton
{
    ORV_CLASS_DESC_BASE(CMenuDashboardButton, CMenuButton)

public:
    // The pointer's place across the button into `pointerX`; always handled. The engine button's
    // own pointer-move handling does not run.
    bool OnMouseMove(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;

    // One step of the size and of the appear fade (dt in seconds, speed per second): the scale
    // approaches the controller's magnification of the button's id (unless fixed), the rectangle
    // becomes the place sprite's scaled about its centre, the appear fade advances. Nothing
    // without a controller.
    // A disappearing button (appearing set, appearIn clear) hides itself at the end.
    void UpdateScale(double dt, float speed);

    // --- Fields ---
    float scale = 1.0f;
    float pointerX = 0.0f;
    float appear = 1.0f;
    bool appearing = false;
    bool appearIn = false;
    float iconAlpha = 1.0f;
    bool fixedScale = false;
    // The back picture the panel hands its buttons (the inventory's "inventory-back"); not
    // counted: the screen's sprite file keeps it alive.
    Engine::Graphics::SprFile::CAnimSpriteInstance* backSprite = nullptr;
    CMenuDashboardController* controller = nullptr;
};

class CMenuCombineIconButton : public CMenuDashboardButton
{
    ORV_CLASS_DESC_BASE(CMenuCombineIconButton, CMenuDashboardButton)

public:
    // The item buttons start at no size: they grow in as their row lays them out.
    CMenuCombineIconButton() { scale = 0.0f; }

    // Only UpdateScale at speed 10: no glow, pulse, emitter or eased move.
    void Update(double time, double dt) override;
    // Always handled, without sound or press.
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    // The back picture (frame 0 of the place sprite) at `iconAlpha`, then the item's picture
    // centred; nothing while hidden.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    // Not counted: the row's owner keeps the sprite alive while it is set.
    Engine::Graphics::SprFile::CAnimSpriteInstance* itemSprite = nullptr;
    int32_t itemId = 0;
};
