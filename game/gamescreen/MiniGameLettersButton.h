#pragma once
// CMenuMiniGameLettersButton: one letter tile of the word puzzle's panels (ids 3001 .. 3020 and
// 4001 .. 4020), a dashboard button whose puzzle sets its letter and marks. The tile's picture is
// a frame of its place sprite chosen by the marks (3 flagged, 2 filled and hovered, 1 filled,
// 0 empty) stretched over the button, with the letter printed centred on it; DrawTile draws such
// a tile anywhere, so that the puzzle's list of earlier attempts shows its letters the same way.
//
// A click plays the puzzle's own click sound in place of the button's, clears the highlight and
// presses the button; it is refused while the button is disabled or fading.
//
// Main thread only.
#include <cstdint>

#include "engine/core/text/WideString.h"
#include "game/ui/DashboardButton.h"

namespace Engine::Graphics {
class CFont;
}

class CMenuMiniGameLettersButton : public CMenuDashboardButton
{
    ORV_CLASS_DESC_BASE(CMenuMiniGameLettersButton, CMenuDashboardButton)

public:
    ~CMenuMiniGameLettersButton() override;

    // Not handled while disabled or fading; otherwise "words_puzzle_click", the highlight
    // cleared and the engine button's press.
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    // The scale at rate 10.
    void Update(double time, double dt) override;
    // The tile over the button's rectangle at the alpha of its appear fade, while the button is visible
    // or not yet faded out.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    // The tile's frame for its marks: 3 flagged, else 2 filled and hovered, 1 filled, 0; beyond
    // the sprite's frames the last one.
    static int32_t TileFrame(int32_t frameCount, bool hovered, bool filled, bool flagged);
    // The tile's frame stretched over the rectangle (in the context's coordinates) in white at
    // the alpha, and the letter, when there is one and a font, centred on it in white at the
    // same alpha, scaled as the frame's width is. Nothing without a sprite.
    static void DrawTile(Engine::Controls::CControlsDrawContext& context,
                         Engine::Graphics::SprFile::CAnimSpriteInstance* sprite,
                         const Engine::Controls::SControlRect& rect, bool hovered, bool filled, bool flagged,
                         const Engine::CWideString& letter, const Engine::ref_ptr<Engine::Graphics::CFont>& font,
                         float alpha);

    // --- Members, in the order of the data model ---
    Engine::CWideString letter;
    bool filled = false;
    bool flagged = false;
};
