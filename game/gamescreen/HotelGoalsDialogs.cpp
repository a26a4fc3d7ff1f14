#include "game/gamescreen/HotelGoalsDialogs.h"

#include <algorithm>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/base/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceObject.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/ui/HotelMenusManager.h"

using Engine::Controls::CControlsDrawContext;
using Engine::Controls::STYLE_VISIBLE;

namespace {

constexpr const char kDoneGoalAlpha[] = "HELP_DONE_GOAL_ALPHA";
constexpr const char kFireworksFile[] = "vulk/controls-emitters-top.vulk";
constexpr const char kFireworksOdd[] = "fireworks";
constexpr const char kFireworksEven[] = "fireworks_2";
// How far below the screen's bottom edge a firework may start.
constexpr float kFireworksBelow = 100.0f;
// The tail overlaps the dialog's top edge by this many pixels.
constexpr int32_t kTailOverlap = 3;

void SetVisibleBit(Engine::Controls::CBaseControl& control, bool visible)
{
    const uint32_t style = control.GetStyle();
    control.SetStyle(visible ? (style | STYLE_VISIBLE) : (style & ~STYLE_VISIBLE));
}

} // namespace

// --- CHotelAnchoredDialog -----------------------------------------------------------------------

void CHotelAnchoredDialog::GetScreenCenter(int32_t& x, int32_t& y)
{
    x = anchorX;
    y = anchorY;
}

// --- CHotelGoalsDlg -----------------------------------------------------------------------------

// The tail is drawn above the dialog's rectangle.
CHotelGoalsDlg::CHotelGoalsDlg() { SetNoClip(true); }

CMenuObjectiveStatic* CHotelGoalsDlg::GetLabel(int32_t index) const
{
    return GetChildByIDAs<CMenuObjectiveStatic>(HotelUi::kFirstGoalLabel + index);
}

CMenuObjectiveItemsStatic* CHotelGoalsDlg::GetItems(int32_t index) const
{
    return GetChildByIDAs<CMenuObjectiveItemsStatic>(HotelUi::kFirstGoalItems + index);
}

void CHotelGoalsDlg::SetGoalLine(int32_t index, const Engine::CString& text, bool done,
                                 const std::vector<CMenuObjectiveItemsStatic::SItem>& items)
{
    CMenuObjectiveStatic* label = GetLabel(index);
    const bool used = !text.IsEmpty();
    SetVisibleBit(*label, used);
    label->SetText(text);
    // The dimming is a named value the game may tune while it runs: read on every call.
    const float doneAlpha = level ? level->Resources().GetFloatSetting(kDoneGoalAlpha) : 1.0f;
    label->fade = done ? doneAlpha : 1.0f;
    const bool wasDone = label->completed;
    label->completed = done;
    label->frame = done ? 1 : (label->opened ? 3 : 2);

    CMenuObjectiveItemsStatic* row = GetItems(index);
    SetVisibleBit(*row, used);
    if (!used)
        return;
    if (done && !wasDone) {
        CHotelGamePart::ResetDialogLineFlags(this);
        CHotelGamePart::ActivateNextDialogLine(this);
    }
    row->enabled = !done;
    row->items = items;
}

bool CHotelGoalsDlg::IsGoalItemsAnimating() const
{
    for (int32_t i = 0; i < HotelUi::kGoalLineCount; ++i) {
        const float p = GetItems(i)->unfold;
        if (p > 0.0f && p < 1.0f)
            return true;
    }
    return false;
}

void CHotelGoalsDlg::PlaceCornerButton()
{
    Engine::Controls::CBaseControl* corner = GetChildByID(kCornerButton);
    CHotelMenusManager::PlaceAtTopRight(*this, *corner);
    // The layout sizes the sheet around its lines alone: a line as wide as the sheet ran on under
    // the close button's cross. The sheet grows to the right until its lines end short of the button.
    constexpr int32_t kGap = 4;
    const Engine::Controls::SControlRect button = corner->GetScreenRect();
    int32_t reach = 0;
    for (size_t i = 0; i < GetChildCount(); ++i) {
        Engine::Controls::CBaseControl* child = GetChild(i).Get();
        if (child == corner || !child->IsVisible(false))
            continue;
        const Engine::Controls::SControlRect r = child->GetScreenRect();
        if (r.top < button.bottom && button.top < r.bottom && r.right > button.left - kGap)
            reach = std::max(reach, r.right + kGap - button.left);
    }
    if (reach <= 0)
        return;
    const Engine::Controls::SControlRect w = GetWindowRect();
    SetRect(w.left, w.top, w.right + reach, w.bottom);
    CHotelMenusManager::PlaceAtTopRight(*this, *corner);
}

void CHotelGoalsDlg::Draw(CControlsDrawContext& context)
{
    CMenuResizebleDialog::Draw(context);
    PlaceSDK::CPlaceObject* object = GetPlaceObject();
    if (!object || object->GetKind() != PlaceSDK::kPlaceSprite)
        return;
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = Engine::Controls::GetPlaceSpriteInstance(*object);
    // A background without the tail frame draws no tail (the frame index would wrap onto a
    // piece of the frame).
    if (!sprite || sprite->GetFrameCount() <= kTailFrame)
        return;
    Engine::Graphics::CDrawQueue* queue = context.GetQueue();
    if (!queue)
        return;
    const int32_t previous = sprite->GetPrototype().frame;
    sprite->SetFrame(kTailFrame);
    int32_t w = 0, h = 0;
    sprite->GetFrameSize(kTailFrame, w, h);
    if (Engine::Graphics::CGraphics* device = context.GetDevice())
        device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    const Engine::Controls::SControlRect& client = GetClientRect();
    const int32_t x = anchorX - GetScreenRect().left - w / 2;
    const int32_t y = kTailOverlap - h;
    Engine::Graphics::CDrawCommand* command = queue->AllocCommand();
    command->Assign(sprite->GetPrototype());
    command->flags = Engine::Graphics::DRAW_LINEAR;
    command->x = float(client.left + x);
    command->y = float(client.top + y);
    queue->CommitCommand();
    queue->FlushIfPending();
    sprite->GetPrototype().frame = previous;
}

bool CHotelGoalsDlg::OnMouseDown(int32_t /*x*/, int32_t /*y*/, int32_t /*modifiers*/, int32_t /*hitCode*/)
{
    return true;
}

// --- CHotelObjectiveDlg -------------------------------------------------------------------------

void CHotelObjectiveDlg::SetObjectiveLine(int32_t index, const Engine::CString& text, bool firstSet)
{
    auto* line = GetChildByIDAs<CMenuStatic>((firstSet ? kFirstLine : kFirstSecondSetLine) + index);
    SetVisibleBit(*line, !text.IsEmpty());
    line->SetText(text);
    line->frame = 0;
}

void CHotelObjectiveDlg::LaunchFireworks()
{
    if (!level)
        return;
    int32_t width = 0, height = 0;
    level->Resources().GetScreenSize(width, height);
    Engine::CRandom& random = level->GetRandom();
    const uint32_t h = uint32_t(height), w = uint32_t(width);
    const uint32_t y = h != 0 ? random.Next() % (h + 1) : 0;
    const uint32_t x = w != 0 ? random.Next() % (w + 1) : 0;
    const uint32_t pick = random.Next();
    const Engine::Geometry::CVector2 point{float(x), float(y) + kFireworksBelow};
    // The fireworks file is held by the screen's top effects (drawn over the dialogs), so the
    // emitter is made in that set. It runs on its own; the handle is not kept.
    const Engine::ref_ptr<Particles::CVulkFileLocalManager> top =
        level->Resources().GetResourceSet() ? level->Resources().GetResourceSet()->GetTopEffects() : nullptr;
    if (top)
        level->Emitters().AddControlEmitter(kFireworksFile, point, (pick & 1u) ? kFireworksOdd : kFireworksEven, *top);
}

bool CHotelObjectiveDlg::IsOpenAndShown() const
{
    return HasStyle(STYLE_VISIBLE) && !fading && fade >= 1.0f;
}

void CHotelObjectiveDlg::RestartAppear(CMenuStatic& caption)
{
    caption.printing = true;
    caption.printingEffect.time = 0.0;
    caption.printingEffect.finished = 0;
}

// --- Talk and video dialogs ---------------------------------------------------------------------

void CHotelMatrixDialog::ApplyTransform(Engine::Geometry::CMatrix23& transform)
{
    transform.m[0][0] = matrix[0];
    transform.m[0][1] = matrix[1];
    transform.m[0][2] = matrix[2];
    transform.m[1][0] = matrix[3];
    transform.m[1][1] = matrix[4];
    transform.m[1][2] = matrix[5];
}
