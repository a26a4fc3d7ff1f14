#pragma once
// The icon buttons of the game screen's dashboard that draw themselves: CMenuInventoryIconButton
// (one carried item, ids 6111 .. 6140), CMenuLoveIconButton (a picture and a two-way gauge of the
// love panel, ids 11111 .. 11114) and CMenuMapIconButton (the level map with the camera view and
// the characters, id 9001; a click moves the camera there). All are dashboard buttons whose panel
// eases their scale. The letter tiles of the word puzzle are in MiniGameLettersButton.h.
//
// A click on an inventory button chooses its item for the selected unit, or makes the character
// that carries it let go of it. The map draws the unexplored map, then the part of the drawn
// map that the level's explored rectangle covers over it. The love dialog gives the love
// buttons their gauge sprite; nothing in the game sets their values, which keep their defaults.
//
// Main thread only.
#include <cstdint>

#include "game/gamescreen/GameScreenConstants.h"
#include "game/level/KeptSprite.h"
#include "game/ui/DashboardButton.h"

class CHotelLevel;

namespace Engine::Graphics {
class CDrawQueue;
}

class CMenuInventoryIconButton : public CMenuDashboardButton
{
    ORV_CLASS_DESC_BASE(CMenuInventoryIconButton, CMenuDashboardButton)

public:
    // Always handled; nothing happens while the inventory is empty or the level takes no input.
    // The item carried by a character is let go (and the character's order ends); otherwise
    // the selected unit takes the item of `slot` (CHotelInventory::UseItemAt), ending an order
    // to use another item.
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    // The scale at rate 8, then the time.
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // Whether a character has the item of `slot` as its target; false for an empty inventory.
    bool IsItemInUse() const;
    // The progress a picture in progress mode shows, 0 .. 1: the selected unit's need
    // `progressId` (1 without a level, or without a selected unit).
    float GetProgress() const;
    // The item picture split at trunc((1 - progress) x height of frame 1): the top rows of frame 2
    // (the last frame when there are only two), the rest of frame 1 below them, the two centred
    // on (cx, cy) as one picture scaled by fit. Nothing for a sprite of fewer than two frames.
    static void DrawProgressPicture(Engine::Graphics::CDrawQueue& queue,
                                    Engine::Graphics::SprFile::CAnimSpriteInstance& sprite, float cx, float cy,
                                    float fit, float progress);
    // The level of the button's dashboard (null without one).
    CHotelLevel* GetLevel() const;

    // --- Members, in the order of the data model ---
    Engine::Graphics::SprFile::CAnimSpriteInstance* itemSprite = nullptr;
    Engine::Graphics::SprFile::CAnimSpriteInstance* heldSprite = nullptr;
    bool progressMode = false;
    int32_t progressId = 0;
    int32_t count = 0;
    float time = 0.0f;
    int32_t slot = -1;
    // The item's alpha as the game level dialog hands it over.
    float itemScale = 1.0f;
};

class CMenuLoveIconButton : public CMenuDashboardButton
{
    ORV_CLASS_DESC_BASE(CMenuLoveIconButton, CMenuDashboardButton)

public:
    // The scale at rate 10.
    void Update(double time, double dt) override;
    // The place sprite's `pictureFrame` at (0, 0), or at (0, 60) below the gauge while
    // `loveValue` is not 0; the gauge at (10, 0), filled from the bottom by the value (-2 and 3
    // are full). Nothing while hidden.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // How far the gauge is filled, 0 .. 1: |value| / 2 below 0, value / 3 above.
    static float GaugeFill(int32_t value);

    int32_t pictureFrame = 0;
    int32_t loveValue = 0;
    // Frames 0 and 1 the filled and empty parts of a negative value, 2 and 3 of a positive one.
    // Not counted: the love panel keeps the sprite alive while it is set.
    Engine::Graphics::SprFile::CAnimSpriteInstance* gaugeSprite = nullptr;
};

class CMenuMapIconButton : public CMenuDashboardButton
{
    ORV_CLASS_DESC_BASE(CMenuMapIconButton, CMenuDashboardButton)

public:
    // The dashboard button, then the three colours of the named values (kept, not drawn).
    CMenuMapIconButton();
    // Always handled: with a map and a level, the camera jumps to the clicked world point.
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    // The scale at rate 10.
    void Update(double time, double dt) override;
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
    // The frame of the map sprite to draw for the control's width.
    int32_t FrameForWidth() const;
    // The level of the button's panel (null without a panel or a level).
    CHotelLevel* GetLevel() const;

    Engine::Graphics::SprFile::CAnimSpriteInstance* mapPicture = nullptr;
    Engine::Graphics::SprFile::CAnimSpriteInstance* viewSprite = nullptr;
    uint32_t womenColor = 0xFFFFFFFFu;
    uint32_t dogColor = 0xFFFFFFFFu;
    uint32_t manColor = 0xFFFFFFFFu;

private:
    // A sprite of "spr/controls.spr".
    Engine::Graphics::SprFile::CAnimSpriteInstance* ControlsSprite(CKeptSprite& kept, const char* name) const;
    mutable CKeptSprite m_unexplored{HotelGameScreen::kMapUnexploredSprite};
    mutable CKeptSprite m_avatars{HotelGameScreen::kMapAvatarsSprite};
};
