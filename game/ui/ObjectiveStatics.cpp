/*
 * Lights particles on the letters of a text static and runs the goal lines of a dialog. The
 * particle static lets its base print, then compares the glyph records left behind with its own
 * per-letter lists and makes an emitter for a letter newly in view; Update steps those emitters
 * and the next Draw renders them. A press on a goal label ends in OnObjectiveClick, which folds
 * its siblings through ResetGoalLines before opening its own row. These calls only set flags: the
 * row's Update turns `shown` into progress, from which Draw and GetPreferredSize take their sizes.
 */
#include "game/ui/ObjectiveStatics.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/io/Log.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/graphics/Graphics.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/MenuDialog.h"
#include "particles/VulkParticles.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::CControlsDrawContext;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

// The stars of a goal label.
constexpr int32_t kStarDone = 1;
constexpr int32_t kStarOpen = 2;
constexpr int32_t kStarCurrent = 3;

// The star a label falls back to when its row folds; the done star does not depend on the row.
int32_t ClosedStar(const CMenuObjectiveStatic& label) { return label.completed ? kStarDone : kStarOpen; }

} // namespace

// --- CMenuVulkStatic ----------------------------------------------------------------------------

namespace {
// A letter lights once it is at least half visible.
constexpr uint32_t kLetterLitAlpha = 128;
} // namespace

// The base's printing stores its glyph records through this pointer, which gives Draw the place
// and colour of each letter.
CMenuVulkStatic::CMenuVulkStatic() { m_printedGlyphs = &m_letters; }

CMenuVulkStatic::~CMenuVulkStatic()
{
    // m_letters is destroyed before the base part of the object, so the base must not keep a
    // pointer to it.
    m_printedGlyphs = nullptr;
    ResetEmitters();
}

void CMenuVulkStatic::ApplyStyleAttributes()
{
    CMenuStatic::ApplyStyleAttributes();
    if (PlaceSDK::CPlaceObject* object = GetPlaceObject())
        Engine::Controls::ReadStringProperty(*object, "emitter_name", emitterName);
}

// The three lists are indexed by letter and must be emptied together. Clearing m_sized makes the
// next Draw size them again for the text it prints then.
void CMenuVulkStatic::ResetEmitters()
{
    letterStarted.clear();
    emitters.clear();
    letterPoints.clear();
    m_sized = false;
}

Engine::ref_ptr<Particles::CVulkEmitterInstance> CMenuVulkStatic::MakeEmitter(float x, float y)
{
    if (emitterName.IsEmpty())
        return nullptr;
    Particles::CVulkFileLocalManager* library = nullptr;
    // The climb passes over dialogs that have no library and stops at the first that has one.
    for (CBaseControl* up = GetParentPtr(); up && !library; up = up->GetParentPtr())
        if (auto* dialog = Engine::DynamicCast<CMenuDialog>(up))
            library = dialog->GetParticleLibrary();
    if (!library)
        return nullptr;
    const Engine::ref_ptr<Particles::CVulkFile> file =
        library->FindVulkFile(Engine::CString(HotelShell::kControlsEmittersVulk));
    if (!file)
        return nullptr;
    Engine::ref_ptr<Particles::CVulkEmitterInstance> emitter;
    try {
        // The emitter is born at m_clock, the same clock Update passes to it, so its age starts
        // from the moment its letter lit.
        emitter = file->CreateEmitterInstance(emitterName.c_str(), float(m_clock));
    } catch (const VulkParticles::CVulkException& error) {
        // The letter goes without particles.
        const char* message = error.GetExceptionMessage();
        CLog::Get().WriteLine("CMenuVulkStatic::MakeEmitter(...) : FAILED : %s", message ? message : "");
        return nullptr;
    }
    if (!emitter)
        return nullptr;
    // The static steps and draws its emitters itself: the file's list lets it go.
    file->ReleaseInstance(emitter.Get());
    emitter->SetPosition(x, y, 0.0f);
    return emitter;
}

void CMenuVulkStatic::Update(double time, double dt)
{
    CMenuStatic::Update(time, dt);
    // The clock also runs while the static is hidden, so it doesn't start over when the emitters
    // do.
    m_clock += dt;
    if (!IsVisible(true)) {
        ResetEmitters();
        return;
    }
    for (const Engine::ref_ptr<Particles::CVulkEmitterInstance>& emitter : emitters)
        if (emitter.IsAlive()) {
            emitter->Simulate(float(m_clock), float(dt));
            emitter->Update(float(m_clock), float(dt));
        }
}

void CMenuVulkStatic::Draw(CControlsDrawContext& context)
{
    // Emitters are rendered ahead of the text. One made at the end of this pass is therefore
    // rendered for the first time in the next pass.
    if (emittersEnabled)
        for (size_t i = 0; i < emitters.size(); ++i)
            if (emitters[i].IsAlive()) {
                emitters[i]->SetPosition(letterPoints[i].x, letterPoints[i].y, 0.0f);
                emitters[i]->Render();
            }
    // Emptied before printing so that the count below covers this pass alone.
    m_letters.clear();
    CMenuStatic::Draw(context);
    if (!emittersEnabled)
        return;
    const size_t count = m_letters.size();
    // Sized once after a reset and not on each pass, otherwise the marks of letters already lit
    // would be lost.
    if (!m_sized) {
        letterStarted.assign(count, false);
        emitters.assign(count, Engine::ref_ptr<Particles::CVulkEmitterInstance>());
        letterPoints.assign(count, Engine::Geometry::CVector2{});
        m_sized = true;
    }
    const Engine::Controls::SControlRect origin = GetScreenClientRect();
    // The lists keep the size of the first pass after a reset, so the second bound protects them
    // when the text grows: with 5 slots and 7 letters, the last two get no emitter.
    for (size_t i = 0; i < count && i < letterStarted.size(); ++i) {
        // The alpha is the top byte of the colour: 0x80FFFFFF gives 128 and lights, 0x7FFFFFFF
        // gives 127 and waits for a later pass.
        if (letterStarted[i] || (m_letters[i].color >> 24) < kLetterLitAlpha)
            continue;
        // Marked before the attempt, so a letter whose emitter can't be made is not tried, or
        // logged, again on each pass.
        letterStarted[i] = true;
        // Glyph records are relative to the control and emitters need screen points: a letter at x
        // 12 in a control whose left is 300 lights at 312.
        letterPoints[i] = Engine::Geometry::CVector2{m_letters[i].x + float(origin.left), m_letters[i].y + float(origin.top)};
        emitters[i] = MakeEmitter(letterPoints[i].x, letterPoints[i].y);
    }
}

// --- CMenuObjectiveStatic -----------------------------------------------------------------------

bool CMenuObjectiveStatic::OnSetCursor()
{
    if (Engine::Controls::CControlsManager* manager = GetManager())
        manager->SetCursor(completed ? Engine::Controls::CControlsManager::CURSOR_ARROW
                                     : Engine::Controls::CControlsManager::CURSOR_HAND);
    return true;
}

// --- CMenuObjectiveItemsStatic ------------------------------------------------------------------

CMenuObjectiveItemsStatic::SItem CMenuObjectiveItemsStatic::MakeItem(CAnimSpriteInstance* sprite, int32_t itemId,
                                                                     int32_t flags, int32_t frame)
{
    SItem item;
    item.sprite = sprite;
    item.itemId = itemId;
    item.flags = flags;
    item.frame = frame;
    item.spriteFile = sprite ? sprite->GetSpriteFile() : nullptr;
    return item;
}

CMenuObjectiveItemsStatic::~CMenuObjectiveItemsStatic() { items.clear(); }

void CMenuObjectiveItemsStatic::ItemSize(const SItem& item, int32_t& width, int32_t& height)
{
    // An item without a sprite measures 0 by 0, yet the gap beside it still counts in the row.
    width = height = 0;
    if (item.sprite)
        item.sprite->GetFrameSize(item.frame, width, height);
}

void CMenuObjectiveItemsStatic::Update(double time, double dt)
{
    CMenuStatic::Update(time, dt);
    const float step = float(dt);
    // A change of direction goes on from the current progress: at 0.4, a step of 0.25 while
    // folding leaves 0.15. The clamp absorbs a long step.
    unfold = std::clamp(shown ? unfold + step : unfold - step, 0.0f, 1.0f);
}

int32_t CMenuObjectiveItemsStatic::RowHeight() const
{
    if (items.empty())
        return 0;
    int32_t tallest = 0;
    for (const SItem& item : items) {
        int32_t w = 0, h = 0;
        ItemSize(item, w, h);
        tallest = std::max(tallest, h);
    }
    return tallest > 0 ? tallest + 2 : tallest;
}

SControlSize CMenuObjectiveItemsStatic::GetPreferredSize(bool withMargins)
{
    SControlSize size;
    for (size_t i = 0; i < items.size(); ++i) {
        int32_t w = 0, h = 0;
        ItemSize(items[i], w, h);
        // The gap goes before each picture but the first: widths 40, 50 and 60 with a gap of 10
        // make 170. The width ignores the progress; only the height grows.
        size.width += w + (i > 0 ? gap : 0);
    }
    // Adding 0.5 before the cut rounds to the nearest pixel: an eased 0.5 of a row 54 high gives
    // 27.5, cut to 27.
    size.height = int32_t(std::trunc(Engine::EaseInOutQuad(unfold) * float(RowHeight()) + 0.5f));
    if (withMargins) {
        size.width += marginLeft + marginRight;
        size.height += marginTop + marginBottom;
    }
    return size;
}

void CMenuObjectiveItemsStatic::Draw(CControlsDrawContext& context)
{
    if (unfold <= 0.0f || items.empty())
        return;
    Engine::Graphics::CDrawQueue* queue = context.GetQueue();
    if (!queue)
        return;
    if (Engine::Graphics::CGraphics* device = context.GetDevice())
        device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    const float e = Engine::EaseInOutQuad(unfold);
    const uint32_t color = MultiplyAlpha(0xFFFFFFFFu, unfold);
    const int32_t rowHeight = RowHeight();
    int32_t x = 0;
    for (const SItem& item : items) {
        int32_t w = 0, h = 0;
        ItemSize(item, w, h);
        if (item.sprite && w > 0 && h > 0) {
            // The frame belongs to the sprite, not to the item. Without putting it back, a later
            // item with frame -1 on the same sprite would show this item's frame.
            const int32_t previous = item.sprite->GetPrototype().frame;
            if (item.frame >= 0)
                item.sprite->GetPrototype().frame = item.frame;
            // Keeps the picture's centre still while it grows: with x 100, width 40 and e 0.5, it
            // starts at 110 and is 20 wide, centred on 120.
            const float px = float(x + w / 2) - float(w / 2) * e;
            // The vertical offset shrinks with the row, so the picture stays centred in the height
            // reached so far.
            const float py = e * float((rowHeight - h) / 2);
            Engine::Graphics::DrawImageFlags(*queue, *item.sprite, px, py, e, e, color, Engine::Graphics::DRAW_LINEAR);
            item.sprite->GetPrototype().frame = previous;
        }
        x += w + gap;
    }
    context.Flush();
}

int32_t CMenuObjectiveItemsStatic::ItemAt(int32_t px, int32_t py, int32_t& anchorX, int32_t& anchorY) const
{
    const int32_t rowHeight = RowHeight();
    int32_t x = 0;
    for (const SItem& item : items) {
        int32_t w = 0, h = 0;
        ItemSize(item, w, h);
        // Hit testing uses the fully unfolded layout whatever the progress is.
        const int32_t top = (rowHeight - h) / 2;
        // Right and bottom edges are excluded: a picture 40 wide at 0 takes 0 to 39, and a point
        // in the gap belongs to no item.
        if (x <= px && px < x + w && top <= py && py < top + h) {
            anchorX = x + w / 2;
            anchorY = top + h;
            return item.itemId;
        }
        x += w + gap;
    }
    // The anchor arguments are left as the caller set them.
    return -1;
}

bool CMenuObjectiveItemsStatic::OnObjectiveClick(const Engine::ref_ptr<CMenuObjectiveStatic>& label)
{
    if (!enabled)
        return true;
    if (!shown) {
        // Must come before `shown` is set, because this row is itself a child of that dialog and
        // would be folded again.
        HotelUi::ResetGoalLines(GetParentPtr());
        shown = true;
    }
    if (label) {
        label->opened = shown;
        // A done goal keeps its done star even with its row open.
        label->frame = label->completed ? kStarDone : (label->opened ? kStarCurrent : kStarOpen);
    }
    return true;
}

// --- Line operations ----------------------------------------------------------------------------

namespace HotelUi {

void ResetGoalLines(CBaseControl* dialog)
{
    if (!dialog)
        return;
    for (size_t i = 0; i < dialog->GetChildCount(); ++i) {
        Engine::ref_ptr<CBaseControl> child = dialog->GetChild(i);
        if (!child.IsAlive())
            continue;
        if (auto* row = Engine::DynamicCast<CMenuObjectiveItemsStatic>(child.Get())) {
            // Only the flag changes here; the row folds over its following updates.
            row->shown = false;
        } else if (auto* label = Engine::DynamicCast<CMenuObjectiveStatic>(child.Get())) {
            label->opened = false;
            label->frame = ClosedStar(*label);
        }
    }
}

void ActivateNextGoalLine(CBaseControl* dialog)
{
    if (!dialog)
        return;
    for (int32_t id = kFirstGoalItems; id < kFirstGoalItems + kGoalLineCount; ++id) {
        // Row 12041 pairs with label 12011, and the last row, 12060, with label 12030. Both are
        // looked up before the test below, so even a line that would be skipped needs both.
        auto* label = dialog->GetChildByIDAs<CMenuObjectiveStatic>(id - kGoalItemsOffset);
        auto* row = dialog->GetChildByIDAs<CMenuObjectiveItemsStatic>(id);
        if (!label->HasStyle(Engine::Controls::STYLE_VISIBLE) || label->completed)
            continue;
        // Other open lines are not folded here; a caller that wants a single open line calls
        // ResetGoalLines first.
        label->opened = true;
        label->frame = kStarCurrent;
        row->shown = true;
        return;
    }
}

} // namespace HotelUi
