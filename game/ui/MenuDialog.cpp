/*
 * Runs the fade, pop scaling, result and background drawing of the game's dialogs. FadeIn and
 * FadeOut only set up the state; Update then moves `fade` step by step, and GetFadeFactor turns
 * that position into an alpha or a scale. ApplyTransform applies the scale about the point
 * GetScreenCenter gives, which the point-centred dialogs override. A fade needs the visible style
 * bit, since Update returns early without it. The framed dialogs draw their background first and
 * their children over it.
 */
#include "game/ui/MenuDialog.h"

#include <cmath>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/place/PlaceObject.h"
#include "engine/place/PlacePropertyTypes.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::CControlsDrawContext;
using Engine::Controls::STYLE_FADING;
using Engine::Controls::STYLE_VISIBLE;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The point property of the place object, each coordinate rounded to the nearest integer; false
// when the object has no such point.
bool ReadRoundedPoint(const PlaceSDK::CPlaceObject* object, const char* name, int32_t& x, int32_t& y)
{
    // A null object is accepted, so callers can pass GetPlaceObject() unchecked. On false, x and y
    // keep the values they had.
    if (!object)
        return false;
    const auto* point =
        Engine::DynamicCast<PlaceSDK::CPlaceControlPointValue>(object->Values().FindSetting(Engine::CString(name)));
    if (!point)
        return false;
    // Adding a half before floor sends halves upward on both sides of zero: 2.5 gives 3 and -2.5
    // gives -2. A plain cast would cut toward zero instead.
    x = int32_t(std::floor(point->GetValue().x + 0.5f));
    y = int32_t(std::floor(point->GetValue().y + 0.5f));
    return true;
}

} // namespace

// --- CMenuDialog --------------------------------------------------------------------------------

CMenuDialog::CMenuDialog() : CHotelBaseControl(true) {}

CMenuDialog::~CMenuDialog() { manager.Reset(); }

void CMenuDialog::ApplyStyleAttributes()
{
    CBaseControl::ApplyStyleAttributes();
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return;
    Engine::Controls::ReadBoolProperty(*object, "position_center", centerHorizontally);
    Engine::Controls::ReadBoolProperty(*object, "position_vcenter", centerVertically);
}

bool CMenuDialog::SetResult(int32_t value)
{
    result = value;
    return true;
}

// SetResult is virtual, so a subclass that overrides it also sees the commands of its child
// controls.
bool CMenuDialog::OnCommand(int32_t id, int32_t /*code*/) { return SetResult(id); }

// The flag is a plain pointer that the dialog writes through while it holds the owner, so it must
// stay valid for that long. A null owner drops the flag too.
void CMenuDialog::SetManager(Engine::CReferenced* owner, bool* fadingFlag)
{
    manager = owner;
    m_managerFading = owner ? fadingFlag : nullptr;
}

void CMenuDialog::FadeIn(double delay)
{
    // Update needs the visible bit to run the fade; with the fading bit alone the position would
    // stay at 0.
    SetStyle(GetStyle() | STYLE_VISIBLE | STYLE_FADING);
    fadeDelay = delay;
    fading = true;
    fadingIn = true;
    fade = 0.0f;
}

void CMenuDialog::FadeOut(bool hideAfter)
{
    // Only the fading bit is added, so the fade-out runs on a dialog that is already shown.
    SetStyle(GetStyle() | STYLE_FADING);
    fade = 1.0f;
    fading = true;
    fadingIn = false;
    hideAfterFadeOut = hideAfter;
}

void CMenuDialog::Update(double /*time*/, double dt)
{
    // A hidden dialog keeps its fade position and remaining delay untouched until it is visible
    // again.
    if (!HasStyle(STYLE_VISIBLE)) {
        if (alphaFollowsFade)
            alpha = 0.0f;
        return;
    }
    if (!fading) {
        alpha = 1.0f;
        return;
    }
    // Set before the delay is tested, so a dialog still waiting to fade counts as fading. The flag
    // is only raised here; clearing it is left to its owner.
    if (m_managerFading && manager.IsAlive())
        *m_managerFading = true;
    // A delay from the data that is not a number counts as none.
    if (std::isfinite(fadeDelay) && fadeDelay > 0.0) {
        // The step that uses up the delay does not move the fade, and its excess is dropped: with
        // a delay of 0.05 and dt 0.03, two steps wait and the third starts the fade.
        fadeDelay -= dt;
        return;
    }
    // A speed that is not a positive finite number (a fade time of 0 in the data) completes the
    // fade in this step instead of turning the position into NaN.
    const bool atOnce = !(std::isfinite(fadeSpeed) && fadeSpeed > 0.0f);
    // A step of 2 exceeds the whole range 0 to 1, so it passes the strict end tests below from
    // either end. Otherwise a speed of 4 with dt 0.016 gives 0.064, and a fade-in ends in the 16th
    // step.
    const float step = atOnce ? 2.0f : float(double(fadeSpeed) * dt);
    if (fadingIn) {
        fade += step;
        if (alphaFollowsFade)
            alpha = fade;
        // The position may pass 1 within the step and is pulled back here. Landing on exactly 1
        // does not end the fade; the next step does.
        if (fade > 1.0f) {
            fade = 1.0f;
            fading = false;
            SetStyle(GetStyle() & ~STYLE_FADING);
            if (alphaFollowsFade)
                alpha = 1.0f;
        }
    } else {
        fade -= step;
        if (alphaFollowsFade)
            alpha = fade;
        if (fade < 0.0f) {
            fade = 0.0f;
            fading = false;
            if (alphaFollowsFade)
                alpha = 0.0f;
            // Both bits are worked out first and set in one SetStyle call.
            uint32_t style = GetStyle() & ~STYLE_FADING;
            if (hideAfterFadeOut)
                style &= ~STYLE_VISIBLE;
            SetStyle(style);
        }
    }
}

int32_t CMenuDialog::HitTestFrame(int32_t x, int32_t y) { return CBaseControl::HitTestFrame(x, y); }

float CMenuDialog::GetFadeFactor(bool alphaWanted)
{
    const float t = fade;
    if (alphaWanted)
        return t * (2.0f - t);
    if (shrinkPop == 0) {
        // An ease-out curve that runs past its end, then squared. At t = 0, b is 0 and the scale
        // 0.7; at t = 0.5, b is about 1.088 and the scale about 1.055; at t = 1, b is 1 and the
        // scale 1.
        const float u = t - 1.0f;
        const float b = 1.0f + u * u * (2.70158f * u + 1.70158f);
        return 0.7f + 0.3f * b * b;
    }
    // The alpha curve turned into a shrink with no overshoot: 1.3 at t = 0, 1.075 at 0.5 and 1 at
    // 1.
    return 1.3f - 0.3f * t * (2.0f - t);
}

void CMenuDialog::GetScreenCenter(int32_t& x, int32_t& y)
{
    const Engine::Controls::SControlRect rect = GetScreenRect();
    x = (rect.left + rect.right) / 2;
    y = (rect.top + rect.bottom) / 2;
}

void CMenuDialog::ApplyTransform(Engine::Geometry::CMatrix23& matrix)
{
    const float s = GetFadeFactor(false);
    int32_t centerX = 0, centerY = 0;
    GetScreenCenter(centerX, centerY);
    const float cx = float(centerX), cy = float(centerY);
    float(&m)[2][3] = matrix.m;
    // The translation is worked out before the scaling below because it needs the unscaled
    // entries. From an identity matrix with cx = 400 and s = 0.7 it becomes 120, so x = 400 stays
    // at 400 and x = 300 moves to 330.
    m[0][2] = cx + s * (m[0][2] - (m[0][0] * cx + m[0][1] * cy));
    m[1][2] = cy + s * (m[1][2] - (m[1][0] * cx + m[1][1] * cy));
    m[0][0] *= s;
    m[0][1] *= s;
    m[1][0] *= s;
    m[1][1] *= s;
}

int32_t CMenuDialog::GetItemCount() { return int32_t(GetChildCount()); }

CBaseControl* CMenuDialog::GetItemControl(int32_t index)
{
    if (index < 0 || size_t(index) >= GetChildCount())
        return nullptr;
    // The counted reference ends with this call, so the returned pointer is good only while the
    // dialog keeps the child.
    Engine::ref_ptr<CBaseControl> child = GetChild(size_t(index));
    return child.IsAlive() ? child.Get() : nullptr;
}

CHotelBaseControl* CMenuDialog::GetItemMixin(int32_t index) { return GetMixin(GetItemControl(index)); }

// --- Framed dialogs -----------------------------------------------------------------------------

void CMenuResizebleDialog::Draw(CControlsDrawContext& context)
{
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject(); object && object->GetKind() == PlaceSDK::kPlaceSprite)
        DrawFrame9(context, GetClientRect(), *object);
    DrawChildren(context);
}

void CMenuHeightResizebleDialog::Draw(CControlsDrawContext& context)
{
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject(); object && object->GetKind() == PlaceSDK::kPlaceSprite)
        DrawFrame3V(context, GetClientRect(), *object, kWhite);
    DrawChildren(context);
}

void CMenuPointCenteredDialog::OnInitDialog()
{
    // Without the point both coordinates keep their values, 0 by default, and the pop is then
    // centred on the offset alone.
    ReadRoundedPoint(GetPlaceObject(), "matrix_center", centerX, centerY);
}

void CMenuPointCenteredDialog::GetScreenCenter(int32_t& x, int32_t& y)
{
    // ApplyTransform gets its centre through this override, so changing the offset moves the pop's
    // centre but not the dialog.
    x = centerX + offsetX;
    y = centerY + offsetY;
}

// --- CMenuImage ---------------------------------------------------------------------------------

CMenuImage::CMenuImage() : CHotelBaseControl(false) {}

CMenuImage::~CMenuImage() = default;

void CMenuImage::Draw(CControlsDrawContext& context)
{
    // The lookup is repeated in each drawing until the place object yields a sprite.
    if (!m_sprite) {
        if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
            m_sprite = Engine::Controls::GetPlaceSpriteInstance(*object);
        return;
    }
    Engine::Graphics::CDrawQueue* queue = context.GetQueue();
    int32_t w = 0, h = 0;
    m_sprite->GetFrameSize(-1, w, h);
    // A frame without a size cannot be stretched to the rectangle.
    if (!queue || w <= 0 || h <= 0)
        return;
    const Engine::Controls::SControlRect& client = GetClientRect();
    // Taken only after the checks above, so a command that is allocated is also committed.
    Engine::Graphics::CDrawCommand* command = queue->AllocCommand();
    command->Assign(m_sprite->GetPrototype());
    command->centred = 1;
    command->x = float((client.left + client.right) / 2);
    command->y = float((client.top + client.bottom) / 2);
    // Each axis has its own factor, so proportions are not kept: a 100 by 100 frame in a 300 by 50
    // client rectangle gets 3 and 0.5.
    command->scaleX = float(client.Width()) / float(w);
    command->scaleY = float(client.Height()) / float(h);
    queue->CommitCommand();
    queue->FlushIfPending();
}
