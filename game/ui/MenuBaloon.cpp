/*
 * Draws a balloon's frame and keeps the balloon, its items and an optional linked control in step.
 * Moves and fades given to the balloon are passed on to the items through their mixins and to the
 * linked control, since each holds its own fade. CopyFrom makes one balloon show what another
 * shows, and SetItemStates colours the items as a list of choices. Missing items and items without
 * a mixin are skipped throughout.
 */
#include "game/ui/MenuBaloon.h"

#include <algorithm>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/core/base/Exception.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "game/ui/MenuButton.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::STYLE_VISIBLE;

namespace {

// Opaque white as the base colour, so that the fade alone decides the alpha the frame is drawn
// with.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kShownFade = 0.001f;

} // namespace

// Returns true when the balloon claims the cursor. The limit differs from the one in Draw: at a
// fade of 0.0005 the frame is still drawn, but the balloon no longer takes the cursor.
bool CMenuBaloon::OnSetCursor()
{
    if (!CMenuStatic::OnSetCursor())
        return false;
    if (!HasStyle(STYLE_VISIBLE) || fade < kShownFade)
        return false;
    if (Engine::Controls::CControlsManager* manager = GetManager())
        manager->SetCursor(Engine::Controls::CControlsManager::CURSOR_ARROW);
    return true;
}

void CMenuBaloon::Draw(Engine::Controls::CControlsDrawContext& context)
{
    if (fade == 0.0f)
        return;
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return;
    // The frame comes from the sprite region of the place object: any other kind of object is
    // an error of the data.
    if (auto* companion = Engine::Graphics::PlaceFile::CPlaceFileObject::Of(object))
        Engine::Graphics::PlaceFile::GetSpriteRegion(*companion);
    DrawBalloonFrame(context, GetClientRect(), *object, MultiplyAlpha(kWhite, fade), mirror);
}

// Accepts any index: a negative one or one past the end gives null, which the callers test for.
CBaseControl* CMenuBaloon::GetItemControl(int32_t index)
{
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : nullptr;
}

CHotelBaseControl* CMenuBaloon::GetItemMixin(int32_t index) { return GetMixin(GetItemControl(index)); }

// The same offset, start and length go to all parts, so the items and the linked control stay in
// place relative to the frame during the move.
void CMenuBaloon::AnimateMoveBy(int32_t dx, int32_t dy, float start, float length)
{
    CMenuStatic::AnimateMoveBy(dx, dy, start, length);
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (CHotelBaseControl* item = GetItemMixin(i))
            item->AnimateMoveBy(dx, dy, start, length);
    if (linked)
        linked->AnimateMoveBy(dx, dy, start, length);
}

// Sets the fades at once, without animation. The linked control is returned even when
// keepLinkedAlpha left its fade alone, and null when there is none.
CHotelBaseControl* CMenuBaloon::SetAlpha(float value)
{
    fade = value;
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (CHotelBaseControl* item = GetItemMixin(i))
            item->fade = value;
    if (linked && !keepLinkedAlpha)
        linked->fade = value;
    return linked;
}

void CMenuBaloon::CopyFrom(CMenuBaloon& source, CMenuBaloon& target, bool withRects)
{
    // The two balloons may be made from layers that differ: what one of them lacks (the
    // companion, items past the shorter list) is skipped, never read through.
    auto copyRect = [](const CBaseControl* from, CBaseControl* to) {
        if (!from || !to)
            return;
        const Engine::Controls::SControlRect& r = from->GetWindowRect();
        to->SetRect(r.left, r.top, r.right, r.bottom);
    };
    if (withRects)
        copyRect(&source, &target);
    // Has to come before the copies below, because it gives the target's items the balloon's own
    // fade. An item at 0.5 in a source at 1 is first set to 1 and then to 0.5 by the loop; target
    // items beyond the source's count stay at 1.
    target.SetAlpha(source.fade);
    if (source.linked && target.linked) {
        // Written directly, so the linked fade is copied even if the target has keepLinkedAlpha
        // set.
        target.linked->fade = source.linked->fade;
        auto* from = Engine::DynamicCast<CMenuStatic>(source.linked->GetControl());
        auto* to = Engine::DynamicCast<CMenuStatic>(target.linked->GetControl());
        if (from && to) {
            to->SetSprite(from->GetSprite());
            to->frame = from->frame;
        }
        if (withRects)
            copyRect(source.linked->GetControl(), target.linked->GetControl());
    }
    const int32_t items = std::min(source.GetItemCount(), target.GetItemCount());
    for (int32_t i = 0; i < items; ++i) {
        CBaseControl* from = source.GetItemControl(i);
        CBaseControl* to = target.GetItemControl(i);
        if (!from || !to)
            continue;
        to->SetText(from->GetText());
        to->SetVisible(from->HasStyle(STYLE_VISIBLE));
        CHotelBaseControl* fromMixin = GetMixin(from);
        CHotelBaseControl* toMixin = GetMixin(to);
        if (fromMixin && toMixin) {
            toMixin->fade = fromMixin->fade;
            toMixin->textColor = fromMixin->textColor;
            // Cleared rather than copied, so the target does not take over a printing state from
            // the source.
            toMixin->printing = false;
        }
        if (withRects)
            copyRect(from, to);
    }
}

void CMenuBaloon::SetItemStates(int32_t selected, uint32_t colourSelected, uint32_t colourOther,
                                const Engine::ref_ptr<Engine::Graphics::CFont>& font)
{
    // Works on the even indices, and selected counts these steps: with selected 1, item 2 gets the
    // selected colour, items 0 and 4 the other, and items 1, 3 and 5 are untouched. A selected of
    // -1 matches no item, so all the even ones get the other colour.
    for (int32_t i = 0; i < GetItemCount(); i += 2) {
        CHotelBaseControl* item = GetItemMixin(i);
        if (!item)
            continue;
        item->textColor = i / 2 == selected ? colourSelected : colourOther;
        // The hover font goes to each even item that is a button, selected or not.
        if (auto* button = Engine::DynamicCast<CMenuButton>(GetItemControl(i)))
            button->SetHoverFont(font);
    }
}
