#pragma once
// CMenuDashboardController: the controller of one dashboard panel, an invisible game static in
// the same dialog layer as its buttons. The buttons are its siblings (children of the same
// dialog) with consecutive ids from `firstId` to `lastId`; they are dashboard buttons
// (DashboardButton.h) or controls of other classes, which the controller places but does not
// scale. The dialog that owns the panel builds it from the layer, calls Setup once and then
// Update once per step, after the control tree's update (in which each button moved its scale
// towards GetButtonScale) and before the frame is drawn.
//
// Once per step the controller
//   - tracks the button under the pointer (`hoveredIndex`), copies every button's pointer offset
//     and collects the hovered button's help text (`hoverText`);
//   - lays the buttons out (DashboardLayout.cpp): in a row around the anchor (mode 0) or on a
//     ring around it (mode 1), raising the hovered (or active) button above its siblings and
//     sizing its own background to the row or the ring;
//   - lets the subclass move its highlight, forgets the active button of the step;
//   - in ring mode, moves the ring's radius and angle step towards their targets and lets the
//     gap left by a button that has just left the ring close.
// It answers each button's magnification (GetButtonScale): the active scale for the active
// button, else a dock-like magnification that falls off with the distance in buttons from the
// pointer (measured from the pointer's place inside the hovered button when `followPointer`),
// eased out between the hover and the normal scale.
//
// The controller's style gets the disabled bit in every Update, so pointer input always reaches
// the buttons below it. The mixin's group-controller flag is set: the menus manager's dialog
// layout leaves the controller's buttons out of its own arrangement (GetButton over the range)
// and places the controller itself by its preferred size, the bounds of its laid-out buttons.
//
// A controller with a model (the running level) raises the level's pointer-over-dashboard flag
// in every step in which one of its buttons is under the pointer.
//
// An id of the range that names no sibling stays an empty entry of the button list: it is never
// placed, scaled or counted. Main thread only; Layout must not be entered again while it runs.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/text/String.h"
#include "game/ui/MenuStatic.h"

class CHotelLevel;
class CMenuDashboardButton;

// The word puzzle as its letter ring asks it (CHotelMiniGameLetters answers): the index of the
// pool letter the player has just picked, -1 for none.
class IHotelLettersOwner
{
public:
    virtual int32_t GetSelectedLetter() const = 0;

protected:
    ~IHotelLettersOwner() = default;
};

namespace RefPtrRange {

// The first entry of [first, last) whose live object is the live object of `reference`; `last`
// when there is none. A dead or empty reference has no live object and finds nothing (it does
// not match the dead or empty entries).
template <class It, class T>
It FindLive(It first, It last, const Engine::ref_ptr<T>& reference)
{
    if (!reference.IsAlive())
        return last;
    for (; first != last; ++first)
        if (first->IsAlive() && first->Get() == reference.Get())
            return first;
    return last;
}

} // namespace RefPtrRange

class CMenuDashboardController : public CMenuStatic
{
    ORV_CLASS_DESC_BASE(CMenuDashboardController, CMenuStatic)

public:
    using CControl = Engine::Controls::CBaseControl;
    using SControlRect = Engine::Controls::SControlRect;

    // Row, ring.
    enum EMode : int32_t
    {
        MODE_ROW = 0,
        MODE_RING = 1,
    };
    // Placement bits of the row (`alignment`); 0x02 and 0x08 have no effect on the placement.
    enum EAlignment : int32_t
    {
        ALIGN_START_AT_ANCHOR = 0x01,
        ALIGN_END_AT_ANCHOR = 0x04,
        ALIGN_VCENTER = 0x10,
        ALIGN_ABOVE = 0x20,
    };

    // The static, the fields below, the group-controller flag.
    CMenuDashboardController();
    // The button list, the offsets, the layout rects and the hover text go, then the static.
    ~CMenuDashboardController() override;

    // Binds the controller to the siblings firstId .. lastId and takes the rectangle of its own
    // place sprite.
    void Setup(CHotelLevel* model, IHotelLettersOwner* owner, int32_t firstId, int32_t lastId, int32_t overlap,
               int32_t alignment, float activeScale, float hoverScale, float normalScale, float falloff,
               bool followPointer, bool ownBackground, int32_t backgroundExtraWidth);

    // --- Virtual operations appended to the static's ---
    // Moves the panel's highlight; nothing here.
    virtual void UpdateHighlight() {}
    // Whether the button of the id is the active one; an override that answers true also stores
    // the id as `activeId`. False here.
    virtual bool IsActiveButton(int32_t /*id*/) { return false; }
    // The step of the panel (dt in seconds; time is not read): hover, layout when asked,
    // highlight, the ring's animation.
    virtual void Update(double time, double dt, bool relayout);
    // The control tree's step of the static.
    using CMenuStatic::Update;

    // --- Engine control operations ---
    // The background stretched to the row or the ring when the controller has one, else the
    // static's drawing.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

    // --- Mixin operations ---
    // Lays the buttons out, then the bounds of the visible ones ((0, 0) when none is); no margins.
    SControlSize GetPreferredSize(bool withMargins) override;

    // --- Plain operations ---
    // Places the buttons (DashboardLayout.cpp).
    void Layout();
    // The magnification the button of the id should move to.
    float GetButtonScale(int32_t id);
    // The sibling with the id firstId + index, or null.
    Engine::ref_ptr<CControl> GetButton(int32_t index) const;
    // The first button in id order that is under the pointer, or null.
    Engine::ref_ptr<CControl> FindHoveredButton() const;
    // The rectangle the last row layout gave the button (parent coordinates); a zero rectangle
    // for a button of another panel, a hidden one, or after a ring layout.
    SControlRect GetButtonLayoutRect(Engine::ref_ptr<CControl> button) const;
    // The buttons that take a place on the ring: visible and not disappearing.
    int32_t CountRingButtons() const;
    // Opens the ring's gap where the button of the id stood (-1: no gap button) and sets the
    // angle step for the buttons left; the spin starts at 1.
    void OpenRingGap(int32_t id);
    // Every game button's hint arrow.
    void SetButtonsHintSprite(Engine::Graphics::SprFile::CAnimSpriteInstance* sprite);
    // Every dashboard button's back picture.
    void SetButtonsBackSprite(Engine::Graphics::SprFile::CAnimSpriteInstance* sprite);
    // Every dashboard button's `iconAlpha`.
    void SetButtonsOpacity(float value);
    // The collapse of the row: the buttons fade by `amount` and their overlap grows by `amount`
    // of the first button's step; off restores the buttons' alpha.
    void SetCollapse(bool on, float amount);

    const std::vector<Engine::ref_ptr<CControl>>& GetButtons() const { return buttons; }
    const std::vector<SControlRect>& GetLayoutRects() const { return layoutRects; }

    // --- Fields, in the order of the data model ---
    bool ringBusy = false;
    CHotelLevel* model = nullptr;
    IHotelLettersOwner* owner = nullptr;
    int32_t firstId = 0;
    int32_t lastId = 0;
    std::vector<SControlRect> layoutRects;
    std::vector<Engine::ref_ptr<CControl>> buttons;
    int32_t overlap = 0;
    bool collapsed = false;
    float collapseSlide = 0.0f;
    int32_t alignment = 0;
    float activeScale = 0.0f;
    float hoverScale = 0.0f;
    float normalScale = 0.0f;
    float falloff = 0.0f;
    bool followPointer = false;
    int32_t activeId = -1;
    int32_t mode = MODE_ROW;
    float ringRadius = 0.0f;
    float ringRadiusTarget = 0.0f;
    int32_t gapId = -1;
    float angleStep = 0.0f;
    float spin = 0.0f;
    SControlRect gapRect;
    bool ownBackground = false;
    bool anchorAtOwnCentre = false;
    Engine::CString hoverText;
    int32_t backgroundExtraWidth = 0;
    int32_t verticalShift = 0;
    bool raiseHovered = true;
    int32_t hoveredIndex = -1;
    std::vector<float> pointerOffsets;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float spriteRectLeft = 0.0f;
    float spriteRectTop = 0.0f;
    float spriteRectRight = 0.0f;
    float spriteRectBottom = 0.0f;
    // The stretch of the parent a row keeps to, left and right edge in the parent's coordinates
    // (none while right is not past left): a row wider than it draws its buttons closer, each
    // overlapping the next by as much more as it takes to fit, and a row that would reach past
    // an edge moves inside, its background with it. The owner sets it from what lies beside the
    // row (the inventory of many items ran under the buttons at its sides).
    int32_t roomLeft = 0;
    int32_t roomRight = 0;

private:
    // The anchor in the parent's coordinates.
    void GetLayoutAnchor(float& ax, float& ay) const;
    void LayoutRow(float f, float ax, float ay);
    void LayoutRing(float ax, float ay);
    void TrackHover();
    void AnimateRing(double dt);
    // The sibling with the id, or null.
    CControl* FindSibling(int32_t id) const;

};
