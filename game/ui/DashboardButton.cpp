/*
 * Turns the magnification answered by a panel's controller into a button's size, runs its fade,
 * and draws the item buttons and handles their clicks. OnMouseMove stores the pointer's place, the
 * controller reads it back, and its GetButtonScale then steers UpdateScale, so the two classes
 * form a loop through `pointerX` and `scale`. A paper click leaves through one action pointer
 * shared by all item buttons.
 */
#include "game/ui/DashboardButton.h"

#include <cmath>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/Log.h"
#include "engine/place/PlaceObject.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "game/ui/DashboardController.h"
#include "game/ui/UiConstants.h"

using Engine::Controls::CControlsDrawContext;
using Engine::Controls::STYLE_VISIBLE;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

// A difference of scales at or below this ends the approach (the scale does not snap).
constexpr float kScaleEpsilon = 0.0001f;
// Appear and disappear run at 3 per second: 1/3 s each.
constexpr float kAppearRate = 3.0f;
// The combine and papers rows' item buttons approach their magnification at this rate.
constexpr float kCombineScaleSpeed = 10.0f;

} // namespace

// --- CMenuDashboardButton -----------------------------------------------------------------------

bool CMenuDashboardButton::OnMouseMove(int32_t x, int32_t /*y*/, int32_t /*modifiers*/, int32_t /*hitCode*/)
{
    // With x counted from the left edge, a button 80 wide and x = 60 give (60 - 40) / 40 * 0.5 =
    // 0.25.
    const float half = float(GetWindowRect().Width()) / 2.0f;
    // A button of no width has no "across": the pointer counts as on its centre.
    pointerX = half > 0.0f ? (float(x) - half) / half * 0.5f : 0.0f;
    return true;
}

void CMenuDashboardButton::UpdateScale(double dt, float speed)
{
    if (!controller)
        return;
    const float target = controller->GetButtonScale(GetID());
    // Each step covers the share speed * dt of what is left: at speed 10 and dt 0.016, a scale of
    // 1.0 heading for 1.5 becomes 1.08.
    if (!fixedScale && std::fabs(scale - target) > kScaleEpsilon) {
        const float rate = speed * float(dt);
        if (scale > target)
            scale -= rate * (scale - target);
        else
            scale += rate * (target - scale);
    }
    // Runs for a fixed scale too. A sprite rectangle from 200 to 300 at scale 1.5 becomes 175 to
    // 325; the casts drop fractions.
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject()) {
        Engine::Geometry::CRectF rect = PlaceSDK::CPlaceSpriteObject::GetRect(object->Transform());
        Engine::Geometry::ScaleRectAroundCenter(rect, scale, scale);
        SetRect(int32_t(rect.left), int32_t(rect.top), int32_t(rect.right), int32_t(rect.bottom));
    }
    // A hidden button's fade stands still, so the visible style has to be set before an appear can
    // advance.
    if (HasStyle(STYLE_VISIBLE) && appearing) {
        const float step = kAppearRate * float(dt);
        if (appearIn) {
            appear += step;
            if (appear > 1.0f) {
                appear = 1.0f;
                appearing = false;
            }
        } else {
            appear -= step;
            if (appear < 0.0f) {
                appear = 0.0f;
                appearing = false;
                SetStyle(GetStyle() & ~STYLE_VISIBLE);
            }
        }
    }
}

// --- CMenuCombineIconButton ---------------------------------------------------------------------

namespace {

HotelUi::PaperAction g_paperAction = nullptr;

} // namespace

void HotelUi::SetPaperAction(PaperAction action) { g_paperAction = action; }

void CMenuCombineIconButton::Update(double /*time*/, double dt) { UpdateScale(dt, kCombineScaleSpeed); }

bool CMenuCombineIconButton::OnMouseDown(int32_t, int32_t, int32_t, int32_t)
{
    const int32_t id = GetID();
    // An `itemId` of 0 means no item; such a click still counts as handled.
    if (itemId == 0 || id < HotelUi::kPapersFirstButton || id > HotelUi::kPapersLastButton)
        return true;
    if (g_paperAction && controller && controller->model)
        g_paperAction(controller->model, itemId);
    else
        CLog::Get().WriteLine("CMenuCombineIconButton::OnMouseDown(...) : paper %d of button %d: the running level "
                              "offers no action for a clicked paper",
                              itemId, id);
    return true;
}

void CMenuCombineIconButton::Draw(CControlsDrawContext& context)
{
    if (!HasStyle(STYLE_VISIBLE))
        return;
    Engine::Graphics::CDrawQueue* queue = context.GetQueue();
    if (!queue)
        return;
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (CAnimSpriteInstance* back = object ? Engine::Controls::GetPlaceSpriteInstance(*object) : nullptr) {
        back->GetPrototype().frame = 0;
        // The clamp keeps the product within 0 .. 255, so the shift fills just the top byte: 0.5
        // gives 127 and the colour 0x7FFFFFFF. NaN or infinity ends up fully transparent.
        const float alpha = std::isfinite(iconAlpha) ? std::fmin(std::fmax(iconAlpha, 0.0f), 1.0f) : 0.0f;
        const uint32_t color = 0x00FFFFFFu | (uint32_t(alpha * 255.0f) << 24);
        Engine::Graphics::DrawImageAt(*queue, *back, 0, 0, color, 0);
        queue->FlushIfPending();
    }
    if (itemSprite) {
        // The item is drawn at full opacity, so `iconAlpha` fades just the back picture.
        itemSprite->GetPrototype().frame = itemSprite->GetFrameCount() >= 2 ? 1 : 0;
        Engine::Graphics::DrawCenteredAt(*queue, *itemSprite, GetWindowRect().Width() / 2,
                                         GetWindowRect().Height() / 2, 0xFFFFFFFFu, 0);
        queue->FlushIfPending();
    }
}
