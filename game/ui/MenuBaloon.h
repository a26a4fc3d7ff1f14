#pragma once
// CMenuBaloon: the speech and hint balloon of the game screens (the units' talk balloons, the
// tutorial, help and reminder balloons, the mini-game balloons). A game static whose drawing is
// a balloon frame stretched to its client rectangle (mirrored with the static's mirror flag, so
// that the tail points the other way), in white at its alpha (the mixin's fade). The texts and
// answer buttons inside it are separate controls registered as its items; a companion (the
// portrait beside a talk balloon) is the mixin's linked control. The balloon moves and fades
// its items and its companion with itself and can copy the presentation of another balloon.
// Items and companion are not owned: they are children of the same dialog.
#include <cstdint>

#include "game/ui/MenuStatic.h"

class CMenuBaloon : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuBaloon, CMenuStatic)

public:
    // Answered with the arrow only when the engine's query is answered, the balloon is visible
    // and its alpha is at least 0.001.
    bool OnSetCursor() override;
    // The balloon frame of the place object's sprite (which must be a sprite object) over the
    // client rectangle; nothing at alpha 0. No text and no children of its own.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    int32_t GetItemCount() override { return int32_t(items.size()); }
    CControl* GetItemControl(int32_t index) override;
    CHotelBaseControl* GetItemMixin(int32_t index) override;
    // The move on the balloon, on every item and on the companion.
    void AnimateMoveBy(int32_t dx, int32_t dy, float start, float length) override;

    // The alpha of the balloon and of every item, and of the companion unless keepLinkedAlpha;
    // returns the companion.
    CHotelBaseControl* SetAlpha(float value);
    // Makes the target present what the source presents (for the talk dialogs): alpha,
    // companion picture, item texts, visibility, alphas and colours, with the rectangles when
    // withRects. A companion or items that only one of the two has are skipped.
    static void CopyFrom(CMenuBaloon& source, CMenuBaloon& target, bool withRects);
    // Items with an even index get colourSelected when index / 2 is `selected`, else
    // colourOther; those that are game buttons get the hover font. Odd items are left alone.
    void SetItemStates(int32_t selected, uint32_t colourSelected, uint32_t colourOther,
                       const Engine::ref_ptr<Engine::Graphics::CFont>& font);

    bool keepLinkedAlpha = false;
};
