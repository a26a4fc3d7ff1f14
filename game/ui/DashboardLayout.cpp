// The placement of a dashboard's buttons (CMenuDashboardController::Layout): in one row around
// the controller's anchor (mode 0) or on a circle around it (mode 1). The buttons have already
// taken their size for the step from their scale; the layout only moves them, keeping each
// button's width and height, sizes the controller's own rectangle to the background it draws
// behind them, and raises the hovered (in a ring, else the active) button above its siblings.
//
// All positions are in the parent's coordinates; trunc drops the fraction towards zero, and the
// halves of integer sizes are integer divisions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/place/PlaceObject.h"
#include "engine/render2d/DrawCommand.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/DashboardController.h"

using Engine::ref_ptr;
using Engine::Controls::CBaseControl;
using Engine::Controls::SControlRect;

namespace {

// The buttons of the controller being laid out, shared by all controllers: its storage is kept
// from one call to the next so that a layout allocates nothing once it has run, and it is
// emptied at the end of every call, so that it never keeps a button (and with it its dialog)
// alive past the layout.
std::vector<ref_ptr<CBaseControl>>& ScratchList()
{
    static std::vector<ref_ptr<CBaseControl>> list;
    return list;
}

bool IsShown(const ref_ptr<CBaseControl>& button) { return button.IsAlive() && button->IsVisible(false); }

// A shown button that is not disappearing: it takes a place on the ring.
bool IsRingButton(const ref_ptr<CBaseControl>& button)
{
    if (!IsShown(button))
        return false;
    const auto* dashboard = Engine::DynamicCast<const CMenuDashboardButton>(button.Get());
    return !dashboard || !dashboard->appearing || dashboard->appearIn;
}

// The parent's child with the id drawn last.
void RaiseChild(CBaseControl* parent, int32_t id)
{
    if (!parent || parent->GetRefCount() <= 0)
        return;
    if (CBaseControl* child = parent->FindChildByID(id))
        BringControlToTop(parent, ref_ptr<CBaseControl>(child));
}

Engine::Graphics::SprFile::CAnimSpriteInstance* SpriteOf(PlaceSDK::CPlaceObject* object)
{
    return object && object->GetKind() == PlaceSDK::kPlaceSprite ? Engine::Controls::GetPlaceSpriteInstance(*object)
                                                                  : nullptr;
}

} // namespace

void CMenuDashboardController::GetLayoutAnchor(float& ax, float& ay) const
{
    if (anchorAtOwnCentre) {
        const SControlRect screen = GetScreenRect();
        ax = float((screen.left + screen.right) / 2);
        ay = float((screen.top + screen.bottom) / 2);
    } else {
        ax = anchorX;
        ay = anchorY;
    }
    // The anchor is in screen pixels, the layout in the parent's: the parent's place on the
    // screen, not within its own parent (a puzzle's board dialog lies in the centred one).
    if (const CBaseControl* parent = GetParentPtr(); parent && parent->GetRefCount() > 0) {
        const SControlRect parentScreen = parent->GetScreenRect();
        ax -= float(parentScreen.left);
        ay -= float(parentScreen.top);
    }
}

void CMenuDashboardController::Layout()
{
    const float f = float(overlap) + (collapsed ? collapseSlide : 0.0f);
    float ax = 0.0f, ay = 0.0f;
    GetLayoutAnchor(ax, ay);
    layoutRects.clear();
    ScratchList().clear();
    if (mode == MODE_ROW)
        LayoutRow(f, ax, ay);
    else if (mode == MODE_RING)
        LayoutRing(ax, ay);
    ScratchList().clear();
}

void CMenuDashboardController::LayoutRow(float f, float ax, float ay)
{
    std::vector<ref_ptr<CBaseControl>>& scratch = ScratchList();
    Engine::Controls::CControlsManager* manager = GetManager();
    const CBaseControl* hover = manager ? manager->GetHoverControl() : nullptr;

    // Measuring: the row is as wide as the steps from one button to the next, plus one overlap.
    int32_t hoveredId = -1;
    int32_t shown = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ref_ptr<CBaseControl>& button = buttons[i];
        scratch.push_back(button);
        if (IsShown(button)) {
            layoutRects.push_back(button->GetWindowRect());
            ++shown;
        } else {
            layoutRects.push_back(SControlRect{});
        }
        if (button.IsAlive() && button.Get() == hover)
            hoveredId = firstId + int32_t(i);
    }
    const auto rowWidth = [&](float step) {
        int32_t sum = 0;
        for (size_t i = 0; i < scratch.size(); ++i)
            if (IsShown(scratch[i]))
                sum += int32_t(float(layoutRects[i].Width()) - step);
        return shown > 0 ? int32_t(float(sum) + step) : 0;
    };
    int32_t width = rowWidth(f);
    // Too wide for its room: the buttons overlap more, evenly, until the row fits.
    const int32_t room = roomRight - roomLeft;
    if (room > 0 && shown > 1 && width > room) {
        f += float(width - room + shown) / float(shown - 1);
        width = rowWidth(f);
    }
    if (hoveredId != -1 && raiseHovered)
        RaiseChild(GetParentPtr(), hoveredId);

    // Placing.
    const int32_t anchorXi = int32_t(ax), anchorYi = int32_t(ay);
    int32_t x = anchorXi - width / 2;
    if (alignment & ALIGN_START_AT_ANCHOR)
        x = anchorXi + 1;
    else if (alignment & ALIGN_END_AT_ANCHOR)
        x = anchorXi - width - 2;
    // Inside its room, as far as it fits there.
    int32_t inside = 0;
    if (room > 0) {
        if (x + width > roomRight)
            inside = roomRight - (x + width);
        if (x + inside < roomLeft)
            inside = roomLeft - x;
        x += inside;
    }
    const int32_t x0 = x;
    for (size_t i = 0; i < scratch.size(); ++i) {
        if (!IsShown(scratch[i]))
            continue;
        const int32_t w = layoutRects[i].Width(), h = layoutRects[i].Height();
        int32_t y = anchorYi + 1;
        if (alignment & ALIGN_VCENTER)
            y = anchorYi - h / 2;
        else if (alignment & ALIGN_ABOVE)
            y = anchorYi - h - 1;
        y += verticalShift;
        layoutRects[i] = SControlRect{x, y, x + w, y + h};
        scratch[i]->SetRect(x, y, x + w, y + h);
        x = int32_t(float(x + w) - f);
    }

    if (!ownBackground)
        return;
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = SpriteOf(GetPlaceObject());
    if (!sprite)
        return;
    int32_t imageWidth = 0, imageHeight = 0;
    sprite->GetFrameSize(-1, imageWidth, imageHeight);
    const float background = float(std::max(x - x0, 2 * imageWidth) + backgroundExtraWidth);
    const float height = float(imageHeight);
    const float middle = ax + float(inside);
    SetRect(int32_t(middle - background / 2.0f), int32_t(ay - height / 2.0f), int32_t(middle + background / 2.0f),
            int32_t(ay + height / 2.0f));
}

void CMenuDashboardController::LayoutRing(float ax, float ay)
{
    std::vector<ref_ptr<CBaseControl>>& scratch = ScratchList();
    // The ring's picture: the controller's place sprite scaled about its centre so that its width
    // is twice the current radius.
    SControlRect parentScreen;
    if (const CBaseControl* parent = GetParentPtr(); parent && parent->GetRefCount() > 0)
        parentScreen = parent->GetScreenRect();
    Engine::Geometry::CRectF ring{spriteRectLeft - float(parentScreen.left), spriteRectTop - float(parentScreen.top),
                                  spriteRectRight - float(parentScreen.left),
                                  spriteRectBottom - float(parentScreen.top)};
    const float halfWidth = (ring.right - ring.left) / 2.0f;
    const float k = halfWidth != 0.0f ? ringRadius / halfWidth : 0.0f;
    Engine::Geometry::ScaleRectAroundCenter(ring, k, k);
    SetRect(int32_t(ring.left), int32_t(ring.top), int32_t(ring.right), int32_t(ring.bottom));

    float phi = 0.0f;
    int32_t hoveredId = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ref_ptr<CBaseControl>& button = buttons[i];
        scratch.push_back(button);
        const int32_t id = firstId + int32_t(i);
        if (IsRingButton(button)) {
            if (button->IsHovered())
                hoveredId = id;
            const int32_t w = button->GetWindowRect().Width(), h = button->GetWindowRect().Height();
            const int32_t cx = int32_t(ringRadius * std::cos(phi) + ax);
            const int32_t cy = int32_t(ringRadius * std::sin(phi) + ay);
            const int32_t left = cx - w / 2, top = cy - h / 2;
            button->SetRect(left, top, left + w, top + h);
            phi += angleStep;
        } else if (id == gapId) {
            // The gap keeps the ring open where the button has just left, `spin` steps wide.
            phi += spin * angleStep;
            if (button.IsAlive())
                button->SetRect(gapRect.left, gapRect.top, gapRect.right, gapRect.bottom);
        }
    }
    const int32_t raise = hoveredId != -1 ? hoveredId : activeId;
    if (raise != -1)
        RaiseChild(GetParentPtr(), raise);
}
