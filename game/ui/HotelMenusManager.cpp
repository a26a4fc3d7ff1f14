/*
 * Builds game dialogs from place file layers, keeps one active dialog over a stack of replaced
 * ones, and draws and lays them out. MakeActive is the step shared by the normal and the overlay
 * activation; the stack it fills is what TakeDialogResult searches when the active dialog lets
 * results through from below. The drawing methods turn a dialog's pop and fade into the device's
 * 2D transform and global alpha, and set both back so that the next control does not inherit them.
 * Alignment and layout start from the place objects and end in window rectangles.
 */
#include "game/ui/HotelMenusManager.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/DashboardController.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuStatic.h"

using Engine::ref_ptr;
using Engine::Controls::CBaseControl;
using Engine::Controls::STYLE_FADING;
using Engine::Controls::STYLE_VISIBLE;
using Engine::Graphics::CGraphics;

namespace {

// The size GetReferenceSize falls back on when the default place file gives none.
constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;

// A dialog whose reference count is no longer positive is treated like a null one throughout the
// manager.
bool IsLive(const CMenuDialog* dialog) { return dialog && dialog->GetRefCount() > 0; }

Engine::Controls::CControlsManager* GetControls()
{
    Engine::CApplication* application = Engine::GetApplication();
    return application ? application->GetControlsManager() : nullptr;
}

void SetTransform(CGraphics& device, const Engine::Geometry::CMatrix23& matrix)
{
    Engine::Graphics::PlaceFile::SetTransform2D(device, matrix);
}

// The dialog's pop about its centre, as the fade transform.
Engine::Geometry::CMatrix23 FadeTransform(CMenuDialog& dialog)
{
    Engine::Geometry::CMatrix23 matrix;
    dialog.ApplyTransform(matrix);
    return matrix;
}

// The clamp keeps an alpha outside 0 to 1 from reaching the device's global alpha.
float FadeAlpha(CMenuDialog& dialog) { return std::clamp(dialog.GetAlpha(), 0.0f, 1.0f); }

// The anchor of one axis of a rectangle: the near edge, the midpoint or the far edge.
int32_t Anchor(int32_t nearEdge, int32_t farEdge, int32_t align)
{
    // The midpoint drops a half: edges 100 and 301 give 200. Any other align value gives 0, which
    // GetAlignedOffset turns into no shift on that axis.
    switch (align) {
    case -1: return nearEdge;
    case 0: return (nearEdge + farEdge) / 2;
    case 1: return farEdge;
    default: return 0;
    }
}

} // namespace

CHotelMenusManager::CHotelMenusManager(CHotelPart* part, CHotelPartManager* partManager)
    : m_partManager(partManager), m_ownerPart(part)
{
}

CHotelMenusManager::~CHotelMenusManager()
{
    // Clear leaves the active dialog alone, so it has to be let go of separately here.
    Clear();
    m_activeDialog.Reset();
    m_defaultPlaceFile.Reset();
}

// CreateDialogFromPlace hands the address of this one flag to each dialog it makes, so clearing it
// here clears it for all of them.
void CHotelMenusManager::Update(double /*dt*/, double /*t*/) { m_frameFlag = false; }

void CHotelMenusManager::Clear()
{
    m_defaultPlaceFile.Reset();
    // Drawing still works afterwards: without the part manager the darkness below a dialog is
    // taken as 0 instead of being read from the settings.
    m_partManager = nullptr;
    m_stack.clear();
}

Engine::Graphics::PlaceFile::CPlaceFileLocalManager* CHotelMenusManager::GetPlaceFileManager() const
{
    if (!m_ownerPart || !m_ownerPart->GetResourceSet())
        return nullptr;
    return m_ownerPart->GetResourceSet()->GetPlaceFileManager().Get();
}

CGraphics* CHotelMenusManager::GetDevice() const
{
    Engine::CApplication* application = Engine::GetApplication();
    return application ? application->GetGraphics() : nullptr;
}

// Builds the controls of the layer called `name` and gives the resulting dialog its fonts, its
// manager and its particles. A null or dead parent is replaced by the desktop, and a null or dead
// place file by the default one. Throws when there is nothing to build from or when the layer's
// root is not a CMenuDialog.
ref_ptr<CMenuDialog> CHotelMenusManager::CreateDialogFromPlace(const char* name, CBaseControl* parent,
                                                             Engine::Graphics::PlaceFile::CPlaceFile* place,
                                                             bool setButtonFonts)
{
    Engine::CApplication* application = Engine::GetApplication();
    if (!parent || parent->GetRefCount() <= 0)
        parent = GetControls() ? GetControls()->GetDesktopPtr() : nullptr;
    if (!place || place->GetRefCount() <= 0)
        place = m_defaultPlaceFile.Get();
    if (!place || !application || !application->GetControlsBuilder())
        throw Engine::CException("CHotelMenusManager::CreateDialogFromPlace(...) : FAILED : No place file or controls "
                                 "builder for the dialog '%s'",
                                 name);
    Engine::Graphics::PlaceFile::CPlaceFileLayer* layer = place->GetLayer(name);
    ref_ptr<Engine::Controls::CDialog> built =
        application->GetControlsBuilder()->CreateControlsFromLayer(parent, *layer->GetLayer(), nullptr);
    ref_ptr<CMenuDialog> dialog(Engine::DynamicCast<CMenuDialog>(built.Get()));
    if (!dialog) {
        // The controls exist by now, so they are destroyed before the throw; a failed call would
        // otherwise leave them behind.
        if (built)
            built->Destroy();
        throw Engine::CException("CHotelMenusManager::CreateDialogFromPlace(...) : FAILED : The layer '%s' is no game "
                                 "dialog",
                                 name);
    }
    dialog->SetFont(HotelData::FindRegisteredFont(HotelShell::kSmallFont), false);
    if (setButtonFonts) {
        ref_ptr<Engine::Graphics::CFont> buttons = HotelData::FindRegisteredFont(HotelShell::kNewButtonsFont);
        // Only direct children that are menu buttons get the button font; buttons nested deeper
        // are not visited.
        for (size_t i = 0; i < dialog->GetChildCount(); ++i)
            if (Engine::DynamicCast<CMenuButton>(dialog->GetChild(i).Get()))
                dialog->GetChild(i)->SetFont(buttons, false);
    }
    dialog->SetManager(this, &m_frameFlag);
    // The screen's control effects give the dialog's controls their particles.
    if (m_ownerPart && m_ownerPart->GetResourceSet())
        dialog->particleLibrary = m_ownerPart->GetResourceSet()->GetControlEffects();
    return dialog;
}

CMenuDialog* CHotelMenusManager::GetActiveDialog() const
{
    // A dead dialog may still be held in the field, so callers go through this method rather than
    // reading the field.
    return IsLive(m_activeDialog.Get()) ? m_activeDialog.Get() : nullptr;
}

// Ignores null and dead dialogs but does not look for duplicates; the comparison with the top
// entry is made in MakeActive.
void CHotelMenusManager::PushDialog(CMenuDialog* dialog)
{
    if (IsLive(dialog))
        m_stack.emplace_back(dialog);
}

CMenuDialog* CHotelMenusManager::GetStackDialog(int32_t index) const
{
    if (m_stack.empty())
        return nullptr;
    // A negative index means the top of the stack; others count from the bottom, and one past the
    // end gives null.
    if (index < 0)
        return m_stack.back().Get();
    return size_t(index) < m_stack.size() ? m_stack[size_t(index)].Get() : nullptr;
}

// Returns true when the caller has a new dialog to set up. The dialog already active gives false
// and changes nothing; null gives false too, but still stacks the old dialog and leaves none
// active. Starting with A active and an empty stack, activating B leaves [A], and activating A
// again leaves [A, B].
bool CHotelMenusManager::MakeActive(CMenuDialog* dialog)
{
    CMenuDialog* active = GetActiveDialog();
    if (active && active == dialog)
        return false;
    // An active dialog that is already on top of the stack is not pushed a second time.
    if (active && (m_stack.empty() || m_stack.back().Get() != active))
        PushDialog(active);
    m_activeDialog = dialog;
    return dialog != nullptr;
}

// Sets the styles, flags and delay a fade needs and puts it at its start; callers make sure the
// dialog is not null. At a fade of exactly 0 Render passes over the dialog, so it does not appear
// there until the fade has advanced.
void CHotelMenusManager::StartFadeIn(CMenuDialog* dialog, double fadeDelay)
{
    dialog->SetStyle(dialog->GetStyle() | STYLE_VISIBLE | STYLE_FADING);
    dialog->fadeDelay = fadeDelay;
    dialog->fading = true;
    dialog->fadingIn = true;
    dialog->fade = 0.0f;
}

// Activates a dialog that shuts off the ones below: it becomes modal, and TakeDialogResult stops
// at it. Calling this for the dialog already active does nothing, so a running fade is not
// restarted.
void CHotelMenusManager::SetActiveDialog(CMenuDialog* dialog, bool fadeIn, double fadeDelay)
{
    if (!MakeActive(dialog))
        return;
    if (fadeIn) {
        StartFadeIn(dialog, fadeDelay);
    } else {
        // A dialog shown earlier may still hold a fade of 0, which would keep Render from drawing
        // it.
        dialog->fade = 1.0f;
        dialog->SetStyle(dialog->GetStyle() | STYLE_VISIBLE);
    }
    dialog->resultsFromBelow = false;
    if (Engine::Controls::CControlsManager* controls = GetControls()) {
        controls->SetFocus(dialog);
        controls->SetModalControl(dialog);
    }
}

// Activates a dialog on top of others that stay in use: it takes the focus but is not made modal,
// and results of the dialogs below still come through. Without a fade-in the fade value is left as
// it stands, unlike in SetActiveDialog.
void CHotelMenusManager::SetActiveOverlayDialog(CMenuDialog* dialog, bool fadeIn)
{
    if (!MakeActive(dialog))
        return;
    if (fadeIn)
        StartFadeIn(dialog, 0.0);
    else
        dialog->SetStyle(dialog->GetStyle() | STYLE_VISIBLE);
    dialog->resultsFromBelow = true;
    if (Engine::Controls::CControlsManager* controls = GetControls())
        controls->SetFocus(dialog);
}

// Does not go through MakeActive, so the fade starts anew even when the dialog is already the
// active one.
void CHotelMenusManager::PopupDialog(CMenuDialog* dialog)
{
    if (!IsLive(dialog))
        return;
    StartFadeIn(dialog, 0.0);
    if (Engine::Controls::CControlsManager* controls = GetControls()) {
        controls->SetModalControl(dialog);
        controls->SetFocus(dialog);
    }
    ReplaceActiveDialog(dialog);
}

// Gives the first result at or above 0, looking at the active dialog and then down the stack as
// far as resultsFromBelow allows; -1 means none. Say the active overlay has none, the dialog under
// it has none but lets results through, and the next one holds 5: the answer is 5. If the middle
// dialog did not let results through, it would be -1.
int32_t CHotelMenusManager::TakeDialogResult()
{
    CMenuDialog* active = GetActiveDialog();
    if (!active)
        return -1;
    int32_t result = active->result;
    // Reading a result clears it, here and in the loop below, so that one choice is reported once.
    active->result = -1;
    if (!active->resultsFromBelow || result >= 0)
        return result;
    for (auto entry = m_stack.rbegin(); entry != m_stack.rend(); ++entry) {
        CMenuDialog* below = entry->Get();
        // Dead entries are stepped over and do not end the search, whatever their resultsFromBelow
        // says.
        if (!IsLive(below))
            continue;
        result = below->result;
        below->result = -1;
        if (result >= 0)
            return result;
        if (!below->resultsFromBelow)
            break;
    }
    return -1;
}

// Below this small fade the dialog takes the plain drawing path, which saves a screen-wide
// rectangle that would be all but invisible.
bool CHotelMenusManager::IsDimming(const CMenuDialog& dialog) { return dialog.dimsBelow && dialog.fade > 0.001f; }

// The darkness grows with the dialog's fade and is cut to a whole byte: a fade of 0.5 with
// belowAlpha 0.6 gives 0.3 x 255 = 76.5, so 76.
uint32_t CHotelMenusManager::DimAlphaByte(const CMenuDialog& dialog, float belowAlpha)
{
    const float alpha = std::clamp(dialog.fade * belowAlpha, 0.0f, 1.0f);
    return uint32_t(alpha * 255.0f);
}

void CHotelMenusManager::DrawDialogDimmed(CMenuDialog* dialog, float belowAlpha, int32_t screenWidth,
                                          int32_t screenHeight)
{
    DrawDialogDimmedUnder(dialog, belowAlpha, screenWidth, screenHeight, Engine::Geometry::CMatrix23(), 1.0f);
}

// Darkens the whole screen and then draws the dialog over it. `base` and `baseAlpha` act on the
// dialog alone; the dark rectangle ignores them.
void CHotelMenusManager::DrawDialogDimmedUnder(CMenuDialog* dialog, float belowAlpha, int32_t screenWidth,
                                               int32_t screenHeight, const Engine::Geometry::CMatrix23& base,
                                               float baseAlpha)
{
    CGraphics* device = GetDevice();
    Engine::Controls::CControlsManager* controls = GetControls();
    if (!device || !controls)
        return;
    device->GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    device->GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    // The rectangle is given in screen pixels, so a transform or alpha left on the device would
    // shift it or thin it out.
    SetTransform(*device, Engine::Geometry::CMatrix23());
    device->m_globalAlpha = 1.0f;
    {
        Engine::Graphics::CDrawQueue queue(device);
        Engine::Graphics::CAnimSpriteInstance& solid =
            Engine::Graphics::CDrawQueueStorage::Get(device, "CHotelMenusManager::DrawDialogDimmed").GetSolidImage();
        // The byte goes into the top eight bits and the colour bits stay 0, which makes black: 76
        // becomes 0x4C000000.
        Engine::Graphics::FillRect(queue, solid, screenWidth, screenHeight, DimAlphaByte(*dialog, belowAlpha) << 24);
        // The rectangle has to be drawn before the dialog's transform is set below, and before the
        // dialog itself so that it lies underneath.
        queue.FlushIfPending();
    }
    // ApplyTransform changes a matrix in place, so the pop is put onto a copy of the base.
    Engine::Geometry::CMatrix23 transform = base;
    dialog->ApplyTransform(transform);
    SetTransform(*device, transform);
    device->m_globalAlpha = baseAlpha * FadeAlpha(*dialog);
    controls->DrawControls(dialog, nullptr);
    // Leaves default values, not `base`; Render therefore calls its own restore after this method.
    SetTransform(*device, Engine::Geometry::CMatrix23());
    device->m_globalAlpha = 1.0f;
}

// Draws the container's visible children in list order, so later ones cover earlier ones, and a
// dimming dialog darkens whatever was drawn before it. `skip` is left out.
void CHotelMenusManager::RenderDialogs(CBaseControl* container, CBaseControl* skip, bool ownOnly)
{
    CGraphics* device = GetDevice();
    Engine::Controls::CControlsManager* controls = GetControls();
    if (!device || !controls || !container || container->GetRefCount() <= 0)
        return;
    const float below = m_partManager ? m_partManager->GetFloatSetting(HotelShell::kDialogBelowBlackAlpha) : 0.0f;
    const int32_t width = device->GetCurrentMode().width;
    const int32_t height = device->GetCurrentMode().height;
    for (size_t i = 0; i < container->GetChildCount(); ++i) {
        ref_ptr<CBaseControl> child = container->GetChild(i);
        if (!child->HasStyle(STYLE_VISIBLE) || child.Get() == skip)
            continue;
        auto* dialog = Engine::DynamicCast<CMenuDialog>(child.Get());
        // Controls that are no game dialog are not animated: drawn as they are.
        if (!dialog) {
            controls->DrawControls(child.Get(), nullptr);
            continue;
        }
        // With ownOnly, dialogs of another manager are left to it, while those with no manager at
        // all are still drawn here.
        if (ownOnly && dialog->GetManager() && dialog->GetManager() != this)
            continue;
        if (IsDimming(*dialog)) {
            DrawDialogDimmed(dialog, below, width, height);
        } else {
            SetTransform(*device, FadeTransform(*dialog));
            device->m_globalAlpha = FadeAlpha(*dialog);
            controls->DrawControls(dialog, nullptr);
            SetTransform(*device, Engine::Geometry::CMatrix23());
        }
        device->m_globalAlpha = 1.0f;
    }
    SetTransform(*device, Engine::Geometry::CMatrix23());
}

// A scaling by u with a slight turn and skew that die out as u reaches 1, keeping the point (px,
// py) fixed. At u = 1 the angles are 0 and a right angle, which leaves the picture unchanged; at u
// = 0 everything shrinks into the pin. At u = 0.5 the scale is a half, the x axis is turned by
// 0.05 and the y axis by 0.15 radians.
Engine::Geometry::CMatrix23 CHotelMenusManager::PinnedSwing(float u, float px, float py)
{
    const float a = 0.1f * (1.0f - u);
    const float b = a + 1.5707964f + 0.2f * (1.0f - u);
    Engine::Geometry::CMatrix23 swing;
    swing.m[0][0] = std::cos(a) * u;
    swing.m[1][0] = std::sin(a) * u;
    swing.m[0][1] = std::cos(b) * u;
    swing.m[1][1] = std::sin(b) * u;
    // The translation is what the pin lacks after the linear part, so the pin maps onto itself for
    // every u.
    swing.m[0][2] = px - (swing.m[0][0] * px + swing.m[0][1] * py);
    swing.m[1][2] = py - (swing.m[1][0] * px + swing.m[1][1] * py);
    return swing;
}

// Draws root's visible children in order, relative to the transform and alpha found on the device.
// The controls c1 to c5 are drawn together as one group at the place of c1 in that order, and the
// other four are passed over where they occur themselves. If c1 is not a visible child of root,
// the group is not drawn.
void CHotelMenusManager::Render(CBaseControl* root, CBaseControl* c1, CBaseControl* c2, CBaseControl* c3,
                                CBaseControl* c4, CBaseControl* c5, float u, float offsetX, float offsetY)
{
    CGraphics* device = GetDevice();
    Engine::Controls::CControlsManager* controls = GetControls();
    if (!device || !controls || !root || root->GetRefCount() <= 0)
        return;
    // Kept because every child below changes them; `restore` brings them back so that each child
    // starts from the caller's state.
    const Engine::Geometry::CMatrix23 remembered = device->m_transform2D;
    const float rememberedAlpha = device->m_globalAlpha;
    const float below = m_partManager ? m_partManager->GetFloatSetting(HotelShell::kDialogBelowBlackAlpha) : 0.0f;
    const int32_t width = device->GetCurrentMode().width;
    const int32_t height = device->GetCurrentMode().height;
    auto live = [](CBaseControl* control) { return control && control->GetRefCount() > 0 ? control : nullptr; };
    auto fadeOf = [](CBaseControl* control) {
        CHotelBaseControl* mixin = GetMixin(control);
        // A control without a mixin counts as fully faded out.
        return mixin ? mixin->fade : 0.0f;
    };
    // Leaves its transform and alpha on the device, so a call or a run of calls must be followed
    // by restore.
    auto drawWith = [&](CBaseControl* control, const Engine::Geometry::CMatrix23& transform, float alpha) {
        if (!live(control))
            return;
        SetTransform(*device, transform);
        device->m_globalAlpha = alpha;
        controls->DrawControls(control, nullptr);
    };
    auto restore = [&] {
        SetTransform(*device, remembered);
        device->m_globalAlpha = rememberedAlpha;
    };
    auto drawGroup = [&] {
        // A negative u switches the group off, as does a fade of 0 on both c1 and c3.
        if (u < 0.0f || (fadeOf(live(c1)) == 0.0f && fadeOf(live(c3)) == 0.0f))
            return;
        drawWith(c3, remembered, rememberedAlpha);
        // c5 goes as the swinging controls come: at u = 0.25 it has three quarters of the
        // remembered alpha, while they are at a quarter of their size.
        drawWith(c5, remembered, rememberedAlpha * (1.0f - u));
        // The pin is the given offset, counted from the position of c3's place object when c3 is
        // live and has one.
        float px = offsetX, py = offsetY;
        if (const PlaceSDK::CPlaceObject* object = live(c3) ? c3->GetPlaceObject() : nullptr) {
            px += object->Transform().position.x;
            py += object->Transform().position.y;
        }
        Engine::Geometry::CMatrix23 swung;
        Engine::Geometry::CMatrix23::Multiply(swung, PinnedSwing(u, px, py), remembered);
        for (CBaseControl* control : {c1, c2, c4})
            drawWith(control, swung, u);
        restore();
    };

    for (size_t i = 0; i < root->GetChildCount(); ++i) {
        ref_ptr<CBaseControl> child = root->GetChild(i);
        if (!child->HasStyle(STYLE_VISIBLE))
            continue;
        CBaseControl* control = child.Get();
        if (control == c2 || control == c3 || control == c4 || control == c5)
            continue;
        // Comes before the fade test below, since the group has its own test, in which c3 alone
        // can keep it drawn.
        if (control == c1) {
            drawGroup();
            continue;
        }
        CHotelBaseControl* mixin = GetMixin(control);
        if (mixin && mixin->fade == 0.0f)
            continue;
        auto* dialog = Engine::DynamicCast<CMenuDialog>(control);
        if (!dialog) {
            controls->DrawControls(control, nullptr);
            continue;
        }
        if (IsDimming(*dialog)) {
            DrawDialogDimmedUnder(dialog, below, width, height, remembered, rememberedAlpha);
        } else {
            Engine::Geometry::CMatrix23 transform = remembered;
            dialog->ApplyTransform(transform);
            drawWith(dialog, transform, rememberedAlpha * FadeAlpha(*dialog));
        }
        restore();
    }
}

// Keeps the control's size. A 300 pixel wide control in a 1024 wide mode gets left = 362; one
// larger than the screen gets a negative edge and hangs over on both sides.
void CHotelMenusManager::CenterControl(CBaseControl* control)
{
    CGraphics* device = GetDevice();
    if (!device || !control)
        return;
    const Engine::Controls::SControlRect rect = control->GetWindowRect();
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    const int32_t left = (device->GetCurrentMode().width - width) / 2;
    const int32_t top = (device->GetCurrentMode().height - height) / 2;
    control->SetRect(left, top, left + width, top + height);
}

void CHotelMenusManager::GetReferenceSize(int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
    if (m_defaultPlaceFile)
        HotelData::GetPlaceDesignSize(*m_defaultPlaceFile, width, height);
    // If either side is not positive both are replaced, so the size is always positive and
    // GetAlignedOffset can divide by it.
    if (width <= 0 || height <= 0) {
        width = kDesignWidth;
        height = kDesignHeight;
    }
}

// The shift that keeps the chosen anchor of the control at the same fraction of the screen as in
// the design, without scaling the control. With a design width of 1024, a mode width of 1280 and a
// right edge at 1000, align 1 gives 1280 x 1000 / 1024 = 1250, a shift of 250. Without a device or
// place object the shift is (0, 0).
Engine::Geometry::CPoint CHotelMenusManager::GetAlignedOffset(CBaseControl* control, int32_t alignX, int32_t alignY)
{
    Engine::Geometry::CPoint offset;
    CGraphics* device = GetDevice();
    PlaceSDK::CPlaceObject* object = control ? control->GetPlaceObject() : nullptr;
    if (!device || !object)
        return offset;
    const Engine::Geometry::CRectF rect = PlaceSDK::CPlaceSpriteObject::GetRect(object->Transform());
    int32_t referenceWidth = 0;
    int32_t referenceHeight = 0;
    GetReferenceSize(referenceWidth, referenceHeight);
    const int32_t ax = Anchor(int32_t(rect.left), int32_t(rect.right), alignX);
    const int32_t ay = Anchor(int32_t(rect.top), int32_t(rect.bottom), alignY);
    // Multiplying in 64 bits before dividing keeps the precision and avoids overflow of the
    // product.
    offset.x = int32_t(int64_t(device->GetCurrentMode().width) * ax / referenceWidth) - ax;
    offset.y = int32_t(int64_t(device->GetCurrentMode().height) * ay / referenceHeight) - ay;
    return offset;
}

// Starts from the place object's rectangle and not from the present window rectangle, so repeated
// calls, as after a change of mode, do not add up.
void CHotelMenusManager::PlaceControlAligned(CBaseControl* control, int32_t alignX, int32_t alignY)
{
    PlaceSDK::CPlaceObject* object = control ? control->GetPlaceObject() : nullptr;
    if (!object)
        return;
    const Engine::Geometry::CPoint offset = GetAlignedOffset(control, alignX, alignY);
    const Engine::Geometry::CRectF rect = PlaceSDK::CPlaceSpriteObject::GetRect(object->Transform());
    control->SetRect(int32_t(rect.left) + offset.x, int32_t(rect.top) + offset.y, int32_t(rect.right) + offset.x,
                     int32_t(rect.bottom) + offset.y);
    // A panel holds an anchor point of its own, which has to move by the same offset to stay with
    // its rectangle.
    if (auto* panel = Engine::DynamicCast<CMenuDashboardController>(control)) {
        panel->anchorX = object->Transform().position.x + float(offset.x);
        panel->anchorY = object->Transform().position.y + float(offset.y);
    }
}

CHotelMenusManager::SPlaceRect CHotelMenusManager::GetControlRect(const PlaceSDK::CPlaceObject& object)
{
    SPlaceRect rect;
    Engine::Controls::GetPlaceObjectRect(object, rect.x, rect.y, rect.width, rect.height);
    return rect;
}

namespace {

// One item of a dialog's column and where it goes, relative to the dialog's window rectangle.
struct SColumnEntry
{
    CBaseControl* control;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// The preferred size of an item: its game control's, or the rectangle of a plain control.
SControlSize PreferredSize(CBaseControl* control, bool withMargins)
{
    // Only game controls have margins; a plain control gives the same size whether or not they are
    // asked for.
    if (CHotelBaseControl* mixin = GetMixin(control))
        return mixin->GetPreferredSize(withMargins);
    return SControlSize{control->GetWindowRect().Width(), control->GetWindowRect().Height()};
}

// Whether the control is one of the buttons of a panel other than itself.
bool IsPanelMember(CBaseControl* control, const std::vector<CMenuDashboardController*>& panels)
{
    for (CMenuDashboardController* panel : panels) {
        if (panel == control)
            continue;
        // The id range includes both ends, so ids 10 to 12 ask for buttons 0, 1 and 2.
        for (int32_t j = 0; j <= panel->lastId - panel->firstId; ++j)
            if (panel->GetButton(j).Get() == control)
                return true;
    }
    return false;
}

} // namespace

// Stacks the visible items of the dialog into one column, sizes the dialog around it and moves
// both into place. Item positions are held relative to the dialog until the end, because centring
// or a link can still move it. Nothing happens for a null or dead dialog or one without a mixin.
void CHotelMenusManager::LayoutDialog(CBaseControl* dialog)
{
    CHotelBaseControl* layout = dialog && dialog->GetRefCount() > 0 ? GetMixin(dialog) : nullptr;
    if (!layout)
        return;
    // The visible items, and among them the panels whose buttons keep the places their panel
    // gives them.
    std::vector<CBaseControl*> visible;
    std::vector<CMenuDashboardController*> panels;
    for (int32_t i = 0; i < layout->GetItemCount(); ++i) {
        CBaseControl* item = layout->GetItemControl(i);
        if (!item || item->GetRefCount() <= 0 || !item->IsVisible(false))
            continue;
        visible.push_back(item);
        if (auto* panel = Engine::DynamicCast<CMenuDashboardController>(item))
            panels.push_back(panel);
    }
    // This needs a second pass: a panel may come later in the item list than its buttons, so all
    // panels must be known first.
    std::vector<CBaseControl*> elements;
    for (CBaseControl* item : visible)
        if (!IsPanelMember(item, panels))
            elements.push_back(item);
    // With nothing to show the dialog hides itself and keeps its rectangle; a later layout that
    // finds a visible item shows it again.
    if (elements.empty()) {
        dialog->SetStyle(dialog->GetStyle() & ~STYLE_VISIBLE);
        return;
    }
    dialog->SetStyle(dialog->GetStyle() | STYLE_VISIBLE);

    // The column's width and height, with the items' margins.
    int32_t width = 0, height = 0;
    // The widest item sets the width, while the heights add up.
    for (CBaseControl* element : elements) {
        const SControlSize size = PreferredSize(element, true);
        width = std::max(width, size.width);
        height += size.height;
    }
    int32_t x = dialog->GetWindowRect().left, y = dialog->GetWindowRect().top;
    // Starting from the place object, where there is one, makes a repeated layout begin at the
    // same spot instead of where the last one left the dialog.
    if (const PlaceSDK::CPlaceObject* object = dialog->GetPlaceObject()) {
        const SPlaceRect placed = GetControlRect(*object);
        x = placed.x;
        y = placed.y;
        // In its parent's coordinates, as the controls builder placed it.
        const CBaseControl* parent = dialog->GetParentPtr();
        if (const PlaceSDK::CPlaceObject* parentObject = parent ? parent->GetPlaceObject() : nullptr) {
            const SPlaceRect parentPlaced = GetControlRect(*parentObject);
            x -= parentPlaced.x;
            y -= parentPlaced.y;
        }
    }
    int32_t spare = 0;
    const int32_t minContentHeight = layout->minHeight - layout->marginTop - layout->marginBottom;
    // A column shorter than the minimum is centred in it. With minHeight 200, margins of 10 and 10
    // and items of 120, the content must be 180, so 30 pixels go above the first item and 30
    // remain below the last.
    if (height < minContentHeight) {
        spare = (minContentHeight - height) / 2;
        height = minContentHeight;
    }
    width = std::max(width, layout->minWidth - layout->marginRight - layout->marginLeft);
    int32_t left = x, top = y;
    const int32_t dialogWidth = layout->marginLeft + width + layout->marginRight;
    const int32_t dialogHeight = layout->marginTop + height + layout->marginBottom;

    // The column from the top, each item centred across it when it asks for that; positions
    // relative to the dialog's window rectangle.
    std::vector<SColumnEntry> column;
    int32_t running = layout->marginTop + spare;
    for (CBaseControl* element : elements) {
        // Asked without margins this time, as they are added one by one below; the sums above took
        // them in already.
        const SControlSize size = PreferredSize(element, false);
        CHotelBaseControl* own = GetMixin(element);
        const int32_t ml = own ? own->marginLeft : 0, mr = own ? own->marginRight : 0;
        const int32_t mt = own ? own->marginTop : 0, mb = own ? own->marginBottom : 0;
        // The item is centred together with its margins: in a width of 300, an item of 100 with
        // margins of 10 on each side moves by (300 - 120) / 2 = 90.
        const int32_t offset = own && own->centerHorizontally ? (width - (ml + size.width + mr)) / 2 : 0;
        column.push_back(SColumnEntry{element, layout->marginLeft + ml + offset, running + mt, size.width, size.height});
        running += mt + size.height + mb;
    }

    // On the screen: centred, or beside the control it is anchored to.
    if (CGraphics* device = GetDevice()) {
        if (layout->centerHorizontally)
            left = device->GetCurrentMode().width / 2 - dialogWidth / 2;
        if (layout->centerVertically)
            top = device->GetCurrentMode().height / 2 - dialogHeight / 2;
    }
    // Comes after the centring and so overrides it on both axes.
    if (layout->linked) {
        float px = 0.0f, py = 0.0f;
        layout->linked->GetAnchorPoint(px, py);
        left = int32_t(std::floor(px + layout->linkOffsetX + 0.5f));
        // The dialog's lower edge ends up linkOffsetY above the anchor point: with the anchor at
        // 400, a height of 150 and an offset of 20, the top is 230.
        top = int32_t(std::floor(py - float(dialogHeight) - layout->linkOffsetY + 0.5f));
        // A mirrored balloon reaches to the left of the point instead of to the right.
        if (const auto* balloon = Engine::DynamicCast<CMenuStatic>(dialog); balloon && balloon->mirror)
            left -= dialogWidth;
    }
    // The dialog has to move first, since the items are placed from its new screen rectangle.
    dialog->SetRect(left, top, left + dialogWidth, top + dialogHeight);

    // The items follow the dialog wherever it went: children of the dialog as well as items that
    // are its siblings (a balloon's texts and answers).
    const Engine::Controls::SControlRect dialogScreen = dialog->GetScreenRect();
    for (const SColumnEntry& entry : column) {
        const Engine::Controls::SControlRect screen = entry.control->GetScreenRect();
        const Engine::Controls::SControlRect& window = entry.control->GetWindowRect();
        // Where the item's parent puts its coordinate origin on the screen.
        const int32_t originX = screen.left - window.left, originY = screen.top - window.top;
        // Turns the screen position back into the coordinates of the item's own parent. With the
        // dialog at screen x 200 and an entry at 15, a child of the dialog, whose origin is 200,
        // gets 15, while a sibling under a parent at 0 gets 215.
        const int32_t itemLeft = dialogScreen.left + entry.left - originX;
        const int32_t itemTop = dialogScreen.top + entry.top - originY;
        entry.control->SetRect(itemLeft, itemTop, itemLeft + entry.width, itemTop + entry.height);
    }
}

// Finds the place file that CreateDialogFromPlace falls back on and GetReferenceSize measures.
// Throws when the screen has no resource set or the set lacks the file, so that the failure shows
// here and not at the first dialog.
void CHotelMainMenuManager::Build()
{
    Engine::Graphics::PlaceFile::CPlaceFileLocalManager* places = GetPlaceFileManager();
    if (!places)
        throw Engine::CException("CHotelMainMenuManager::Build() : FAILED : The screen has no resource set");
    m_defaultPlaceFile = places->FindPlaceFile(HotelShell::kControlsPlace);
    if (!m_defaultPlaceFile)
        throw Engine::CException("CHotelMainMenuManager::Build() : FAILED : Couldn't find place file '%s'",
                                 HotelShell::kControlsPlace);
}

namespace HotelUi {

ref_ptr<IHotelMenusManager> MakeCommonMenusManager(CHotelPart* part, CHotelPartManager* partManager)
{
    return ref_ptr<IHotelMenusManager>(new CHotelMenusManager(part, partManager));
}

} // namespace HotelUi
