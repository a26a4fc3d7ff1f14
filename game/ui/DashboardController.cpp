/*
 * Binds a range of sibling controls into one panel, finds the one under the pointer and derives
 * from it each button's magnification, the help text and the ring's motion. Setup fills `buttons`
 * and `pointerOffsets` in step, so one index (id - firstId) serves both. Update refreshes
 * `hoveredIndex` and the offsets before it lays out, and GetButtonScale answers from these values
 * when the buttons ask during their own updates. The ring's radius and angle step ease over many
 * steps, with `ringBusy` telling whether they are still moving.
 */
#include "game/ui/DashboardController.h"

#include <cmath>
#include <numbers>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/controls/SpriteShortcuts.h"
#include "engine/place/PlaceObject.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "game/level/HotelLevel.h"
#include "game/ui/DashboardButton.h"

using Engine::ref_ptr;
using Engine::Controls::CControlsDrawContext;
using Engine::Controls::SControlRect;
using Engine::Controls::STYLE_DISABLED;
using Engine::Controls::STYLE_VISIBLE;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// The ring's radius and angle step move towards their targets at this rate per second.
constexpr float kRingRate = 10.0f;
// Below these the ring counts as settled.
constexpr float kRingSettled = 0.01f;

// value += rate x dt x (target - value) while they differ by more than 0.0001; no clamping,
// so a rate x dt of 1 or more reaches or passes the target in one step.
void Approach(float& value, float target, double dt, float rate)
{
    // At rate 10 and dt 0.016, a value of 100 with target 128 moves by 0.16 * 28 to 104.48.
    if (std::fabs(value - target) > 0.0001f)
        value += rate * float(dt) * (target - value);
}

// The kind is checked before the sprite is asked for, so a null object or one of another kind
// gives null.
CAnimSpriteInstance* SpriteOf(PlaceSDK::CPlaceObject* object)
{
    return object && object->GetKind() == PlaceSDK::kPlaceSprite ? Engine::Controls::GetPlaceSpriteInstance(*object)
                                                                  : nullptr;
}

} // namespace

CMenuDashboardController::CMenuDashboardController() { groupController = true; }

// A button that has since been given to another controller keeps that one; just the pointers to
// this panel are cleared.
CMenuDashboardController::~CMenuDashboardController()
{
    // The buttons may outlive the panel (they are the dialog's children): they must not ask a
    // gone controller for their scale.
    for (const ref_ptr<CControl>& button : buttons)
        if (auto* dashboard = Engine::DynamicCast<CMenuDashboardButton>(button.Get()); dashboard && dashboard->controller == this)
            dashboard->controller = nullptr;
    buttons.clear();
    pointerOffsets.clear();
    layoutRects.clear();
    hoverText = Engine::CString();
}

CMenuDashboardController::CControl* CMenuDashboardController::FindSibling(int32_t id) const
{
    // A parent whose reference count has run out is treated as no parent. The result is a plain
    // pointer, so a caller that keeps it has to wrap it in a reference.
    const CControl* parent = GetParentPtr();
    if (!parent || parent->GetRefCount() <= 0)
        return nullptr;
    return parent->FindChildByID(id);
}

void CMenuDashboardController::Setup(CHotelLevel* newModel, IHotelLettersOwner* newOwner, int32_t first,
                                     int32_t last, int32_t newOverlap, int32_t newAlignment, float active, float hover,
                                     float normal, float newFalloff, bool follow, bool background, int32_t extraWidth)
{
    model = newModel;
    owner = newOwner;
    firstId = first;
    lastId = last;
    overlap = newOverlap;
    alignment = newAlignment;
    activeScale = active;
    hoverScale = hover;
    normalScale = normal;
    falloff = newFalloff;
    followPointer = follow;
    ownBackground = background;
    backgroundExtraWidth = extraWidth;
    // Both lists grow by one entry per id and are not emptied first, which is why the index rule
    // holds for a single Setup. A `last` below `first` binds nothing.
    for (int32_t id = first; id <= last; ++id) {
        pointerOffsets.push_back(0.0f);
        CControl* sibling = FindSibling(id);
        if (auto* button = Engine::DynamicCast<CMenuDashboardButton>(sibling))
            button->controller = this;
        // An id without a sibling keeps its place as an empty entry, so that index = id - first.
        buttons.emplace_back(sibling);
    }
    // The pivot is the fraction of the scaled size that lies before the position: position 200,
    // size 100, scale 1.5 and pivot 0.5 give 125 to 275. Without a place object the rectangle
    // keeps its earlier values.
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject()) {
        const PlaceSDK::CPlaceTransform& t = object->Transform();
        spriteRectLeft = t.position.x - t.size.x * t.scale.x * t.pivot.x;
        spriteRectTop = t.position.y - t.size.y * t.scale.y * t.pivot.y;
        spriteRectRight = spriteRectLeft + t.size.x * t.scale.x;
        spriteRectBottom = spriteRectTop + t.size.y * t.scale.y;
    }
}

void CMenuDashboardController::TrackHover()
{
    hoveredIndex = -1;
    Engine::Controls::CControlsManager* manager = GetManager();
    CControl* hover = manager ? manager->GetHoverControl() : nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
        CControl* button = buttons[i].IsAlive() ? buttons[i].Get() : nullptr;
        auto* dashboard = Engine::DynamicCast<CMenuDashboardButton>(button);
        // A control that is no dashboard button counts as pointed at in its centre, so
        // GetButtonScale can use the entry without asking for its class.
        if (i < pointerOffsets.size())
            pointerOffsets[i] = dashboard ? dashboard->pointerX : 0.0f;
        if (!button || button != hover)
            continue;
        hoveredIndex = int32_t(i);
        // The flag is only raised here, never lowered.
        if (model)
            model->Interaction().SetPointerOverDashboard(true);
        if (auto* game = Engine::DynamicCast<CMenuButton>(button); game && !game->helpText.IsEmpty())
            hoverText = game->helpText;
    }
}

void CMenuDashboardController::Update(double /*time*/, double dt, bool relayout)
{
    // Cleared before TrackHover, which writes it only for a hovered button with help text;
    // otherwise the last button's text would stay.
    hoverText = Engine::CString();
    // The controller never takes pointer input: it reaches the buttons below.
    SetStyle(GetStyle() | STYLE_DISABLED);
    TrackHover();
    if (relayout)
        Layout();
    UpdateHighlight();
    // Forgotten only after Layout and UpdateHighlight, so both can still use the id stored while
    // the buttons asked for their scale. The next step has to store it anew.
    activeId = -1;
    if (mode == MODE_RING)
        AnimateRing(dt);
}

void CMenuDashboardController::AnimateRing(double dt)
{
    // An empty ring counts as one button, which keeps the division below defined.
    int32_t n = CountRingButtons();
    if (n == 0)
        n = 1;
    spin = spin * 0.9f * float(dt);
    const float targetStep = kTwoPi / float(n);
    Approach(angleStep, targetStep, dt, kRingRate);
    // The ring's size follows its first button's picture; without one the target stays.
    CControl* first = FindSibling(firstId);
    if (CAnimSpriteInstance* sprite = SpriteOf(first ? first->GetPlaceObject() : nullptr)) {
        int32_t w = 0, h = 0;
        sprite->GetFrameSize(-1, w, h);
        // Eight buttons with a first picture of 64 x 48 give 8 * 64 * 0.25 = 128. The larger side
        // is used, so the radius grows with both the count and the picture.
        ringRadiusTarget = float(n) * float(std::max(w, h)) * 0.25f;
    }
    Approach(ringRadius, ringRadiusTarget, dt, kRingRate);
    ringBusy = !(std::fabs(ringRadius - ringRadiusTarget) < kRingSettled &&
                 std::fabs(angleStep - targetStep) < kRingSettled && spin < kRingSettled);
}

float CMenuDashboardController::GetButtonScale(int32_t id)
{
    // Asked first, so the active button keeps its scale wherever the pointer is. This call is also
    // where an override stores `activeId`.
    if (IsActiveButton(id))
        return activeScale;
    const int32_t h = hoveredIndex;
    if (h == -1)
        return normalScale;
    const int32_t i = id - firstId;
    const float e = followPointer && size_t(h) < pointerOffsets.size() ? pointerOffsets[size_t(h)] : 0.0f;
    // The distance is counted in buttons from the pointer. With button 3 hovered and an offset of
    // 0.25, button 4 is 0.75 away and button 2 is 1.25 away, so the neighbour on the pointer's
    // side grows more.
    const float d = std::fabs(e - float(i - h));
    float v = hoverScale - falloff * d;
    if (v < normalScale)
        v = normalScale;
    // Equal scales would make the division below 0 / 0.
    if (hoverScale == normalScale)
        return normalScale;
    const float g = (v - normalScale) / (hoverScale - normalScale);
    // The curve g * (2 - g) keeps 0 and 1 in place and lifts what lies between. With hover 1.5,
    // normal 1.0, falloff 0.25 and a distance of 0.75, v is 1.3125, g is 0.625 and the result is
    // about 1.43.
    return normalScale + (hoverScale - normalScale) * g * (2.0f - g);
}

ref_ptr<CMenuDashboardController::CControl> CMenuDashboardController::GetButton(int32_t index) const
{
    // Looks the id up among the siblings, not in `buttons`, and does not check it against
    // `lastId`; an index past the range can return a control outside the panel.
    return ref_ptr<CControl>(FindSibling(firstId + index));
}

ref_ptr<CMenuDashboardController::CControl> CMenuDashboardController::FindHoveredButton() const
{
    // Asks the manager directly, so the answer does not depend on the last TrackHover. A hovered
    // control outside the panel gives null.
    Engine::Controls::CControlsManager* manager = GetManager();
    CControl* hover = manager ? manager->GetHoverControl() : nullptr;
    if (!hover)
        return nullptr;
    for (const ref_ptr<CControl>& button : buttons)
        if (button.IsAlive() && button.Get() == hover)
            return button;
    return nullptr;
}

CMenuDashboardController::SControlRect CMenuDashboardController::GetButtonLayoutRect(ref_ptr<CControl> button) const
{
    const auto found = RefPtrRange::FindLive(buttons.begin(), buttons.end(), button);
    button.Reset();
    if (found == buttons.end())
        return SControlRect{};
    const size_t index = size_t(found - buttons.begin());
    // `layoutRects` can be shorter than `buttons`, so the index is checked against it separately.
    return index < layoutRects.size() ? layoutRects[index] : SControlRect{};
}

int32_t CMenuDashboardController::CountRingButtons() const
{
    int32_t count = 0;
    for (const ref_ptr<CControl>& button : buttons) {
        if (!button.IsAlive() || !button->IsVisible(false))
            continue;
        const auto* dashboard = Engine::DynamicCast<const CMenuDashboardButton>(button.Get());
        // A button fading out gives up its place at once, though it is still visible, so the
        // others can close up while it fades. One fading in already counts, as does a visible
        // control of another class.
        if (!dashboard || !dashboard->appearing || dashboard->appearIn)
            ++count;
    }
    return count;
}

void CMenuDashboardController::OpenRingGap(int32_t id)
{
    gapId = id;
    // With -1, `gapRect` keeps its old value, so `gapId` tells whether there is a gap button.
    if (id != -1) {
        const CControl* sibling = FindSibling(id);
        gapRect = sibling ? sibling->GetWindowRect() : SControlRect{};
    }
    const int32_t n = CountRingButtons();
    // Set outright instead of eased: seven remaining buttons give about 0.898 radians. A leaving
    // button must already be marked as disappearing or hidden, or it is still counted.
    angleStep = kTwoPi / float(n == 0 ? 1 : n);
    spin = 1.0f;
}

void CMenuDashboardController::SetButtonsHintSprite(CAnimSpriteInstance* sprite)
{
    // Reaches every game button, not just dashboard buttons; entries that fail the cast are
    // skipped.
    for (const ref_ptr<CControl>& button : buttons)
        if (auto* game = Engine::DynamicCast<CMenuButton>(button.Get()))
            game->hintSprite = sprite;
}

void CMenuDashboardController::SetButtonsBackSprite(CAnimSpriteInstance* sprite)
{
    for (const ref_ptr<CControl>& button : buttons)
        if (auto* dashboard = Engine::DynamicCast<CMenuDashboardButton>(button.Get()))
            dashboard->backSprite = sprite;
}

void CMenuDashboardController::SetButtonsOpacity(float value)
{
    for (const ref_ptr<CControl>& button : buttons)
        if (auto* dashboard = Engine::DynamicCast<CMenuDashboardButton>(button.Get()))
            dashboard->iconAlpha = value;
}

void CMenuDashboardController::SetCollapse(bool on, float amount)
{
    collapsed = on;
    if (!on) {
        SetButtonsOpacity(1.0f);
        return;
    }
    SetButtonsOpacity(1.0f - amount);
    // The width is the first button's current one, magnification included; an empty or dead first
    // entry counts as 0. With overlap 10, width 60 and amount 0.5 the slide is 35. Switching off
    // leaves the last slide in place.
    const CControl* first = !buttons.empty() && buttons.front().IsAlive() ? buttons.front().Get() : nullptr;
    const int32_t width = first ? first->GetWindowRect().Width() : 0;
    collapseSlide = amount * float(overlap + width);
}

void CMenuDashboardController::Draw(CControlsDrawContext& context)
{
    if (!ownBackground) {
        CMenuStatic::Draw(context);
        return;
    }
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    CAnimSpriteInstance* sprite = SpriteOf(object);
    if (!sprite)
        return;
    if (mode == MODE_RING) {
        Engine::Graphics::CDrawQueue* queue = context.GetQueue();
        int32_t w = 0, h = 0;
        sprite->GetFrameSize(-1, w, h);
        // The frame size is divided by below, so an empty frame draws nothing.
        if (!queue || !HasStyle(STYLE_VISIBLE) || w <= 0 || h <= 0)
            return;
        const SControlRect screen = GetScreenRect();
        Engine::Controls::DrawSpriteScaled(*queue, *sprite, 0, 0, float(screen.Width()) / float(w),
                                           float(screen.Height()) / float(h));
        queue->FlushIfPending();
        return;
    }
    // A sprite was found, so `object` cannot be null here.
    DrawFrame3H(context, GetClientRect(), *object, 0xFFFFFFFFu, 0);
}

SControlSize CMenuDashboardController::GetPreferredSize(bool /*withMargins*/)
{
    // The bounds are read from the window rectangles, so the buttons have to be placed first;
    // asking for the size therefore moves them.
    Layout();
    int32_t left = 100000, top = 100000, right = -100000, bottom = -100000;
    bool any = false;
    for (const ref_ptr<CControl>& button : buttons) {
        if (!button.IsAlive() || !button->IsVisible(false))
            continue;
        any = true;
        const SControlRect& r = button->GetWindowRect();
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    // Without this check the starting limits would give a size of -200000. Buttons spanning 10 to
    // 70 and 60 to 130 give a width of 120, their overlap counted once.
    if (!any)
        return SControlSize{};
    return SControlSize{right - left, bottom - top};
}
