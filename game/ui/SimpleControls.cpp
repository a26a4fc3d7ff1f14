/*
 * Adapts an engine slider and progress bar to the game's look. The slider takes both its picture
 * and its geometry from the first two frames of its sprite, so the drawn thumb and the engine's
 * travel agree.
 */
#include "game/ui/SimpleControls.h"

#include <algorithm>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/place/PlaceObject.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "game/ui/SpritePieces.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

} // namespace

bool CMenuSlider::OnCreate()
{
    const bool handled = CSlider::OnCreate();
    // Set after the engine's creation, so that no arrow size from it stays in force.
    SetArrowSize(0, 0);
    return handled;
}

void CMenuSlider::Draw(Engine::Controls::CControlsDrawContext& context)
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object)
        return;
    HotelUi::CSpritePieces pieces(context, *object);
    if (!pieces)
        return;
    const Engine::Controls::SControlRect& client = GetClientRect();
    const uint32_t color = MultiplyAlpha(kWhite, fade);
    pieces.Whole(0, client.left, client.top, 1.0f, 1.0f, color);
    // The offset comes from the engine slider, which is why the two lengths below must match the
    // frames drawn here.
    pieces.Whole(1, client.left + GetThumbOffset(), client.top, 1.0f, 1.0f, color);
    pieces.Flush();
}

int32_t CMenuSlider::GetTrackLength() const
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    const auto* sprite = object && object->GetKind() == PlaceSDK::kPlaceSprite
                             ? Engine::Controls::GetPlaceSpriteInstance(*object)
                             : nullptr;
    // Both frames are needed to measure the travel; otherwise the engine's own length applies, as
    // in GetThumbLength.
    if (!sprite || sprite->GetFrameCount() < 2)
        return CSlider::GetTrackLength();
    // A track 200 wide with a thumb of 30 leaves 170 pixels of travel.
    return std::max(sprite->GetFrameWidth(0) - sprite->GetFrameWidth(1), 0);
}

int32_t CMenuSlider::GetThumbLength() const
{
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    const auto* sprite = object && object->GetKind() == PlaceSDK::kPlaceSprite
                             ? Engine::Controls::GetPlaceSpriteInstance(*object)
                             : nullptr;
    if (!sprite || sprite->GetFrameCount() < 2)
        return CSlider::GetThumbLength();
    return sprite->GetFrameWidth(1);
}

void CMenuProgressBar::Draw(Engine::Controls::CControlsDrawContext& context)
{
    // The check includes the parents, so a bar in a hidden dialog draws nothing.
    if (!IsVisible(true))
        return;
    CProgressBar::Draw(context);
}
