/*
 * Carries out the level's commands on a dialog of the game screen: its fade, matrix and result,
 * and the place, look and letter printing of its child controls. The dialog comes from a stored
 * lookup function, so the same code can serve another dialog. Nearly every call resolves the
 * dialog, then the child by id, then the mixin or class that has the wanted field; when that last
 * step fails, setters do nothing and queries give a default. Balloon margins and sizes are only
 * stored until a separate layout call.
 */
#include "game/gamescreen/VideoDialogDriver.h"

#include <memory>

#include "engine/controls/BaseControl.h"
#include "engine/core/base/Exception.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/ui/HotelBaseControl.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuStatic.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::STYLE_FADING;
using Engine::Controls::STYLE_VISIBLE;

// The lookup captures the menu by reference and asks it again at each use, so the menu must
// outlive the driver.
CVideoDialogDriver::CVideoDialogDriver(CHotelGameMenu& menu)
    : m_menu(menu), m_dialog([&menu]() -> CHotelMatrixDialog* { return menu.Dialogs().GetVideoDlg(); }), m_name("video")
{
}

// Throws for a null dialog and also for one whose reference count has dropped to zero; callers can
// use the reference at once, but should not keep it between calls.
CHotelMatrixDialog& CVideoDialogDriver::Dialog() const
{
    CHotelMatrixDialog* dialog = m_dialog();
    if (!dialog || dialog->GetRefCount() <= 0)
        throw Engine::CException("CVideoDialogDriver : FAILED : The game screen has no %s dialog", m_name);
    return *dialog;
}

CBaseControl* CVideoDialogDriver::Child(int32_t id) const { return Dialog().GetChildByID(id); }

void CVideoDialogDriver::SetTransition(bool on)
{
    CHotelMatrixDialog& dialog = Dialog();
    // Changes the fading bit alone and keeps the other styles.
    dialog.SetStyle(on ? dialog.GetStyle() | STYLE_FADING : dialog.GetStyle() & ~STYLE_FADING);
}

void CVideoDialogDriver::SetDialogAlpha(float alpha)
{
    // The dialog is drawn at its fade: the level's value replaces what its own fade-in reached.
    CHotelMatrixDialog& dialog = Dialog();
    dialog.fade = alpha;
    dialog.alpha = alpha;
}

// Copies six floats; the array parameter is really a pointer, so the caller must supply all six.
void CVideoDialogDriver::SetDialogTransform(const float matrix[6])
{
    CHotelMatrixDialog& dialog = Dialog();
    for (int i = 0; i < 6; ++i)
        dialog.matrix[i] = matrix[i];
}

// Reads and clears in one step, so a result is delivered once; -1 means there is none.
int32_t CVideoDialogDriver::TakeResult()
{
    CHotelMatrixDialog& dialog = Dialog();
    const int32_t result = dialog.result;
    dialog.result = -1;
    return result;
}

// Acts on the menu's active dialog, which need not be the one this driver looks up; does nothing
// when none is active.
void CVideoDialogDriver::FadeOutActive()
{
    if (CMenuDialog* active = m_menu.GetActiveDialog())
        active->FadeOut(true);
}

Engine::Geometry::CRect CVideoDialogDriver::GetChildRect(int32_t id)
{
    const Engine::Controls::SControlRect& rect = Child(id)->GetWindowRect();
    return {rect.left, rect.top, rect.right, rect.bottom};
}

Engine::Geometry::CRect CVideoDialogDriver::GetChildScreenRect(int32_t id)
{
    const Engine::Controls::SControlRect rect = Child(id)->GetScreenRect();
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void CVideoDialogDriver::SetChildRect(int32_t id, const Engine::Geometry::CRect& rect)
{
    // Takes edges, not a size: the third and fourth values are right and bottom.
    Child(id)->SetRect(rect.left, rect.top, rect.right, rect.bottom);
}

void CVideoDialogDriver::SetChildVisible(int32_t id, bool visible)
{
    CBaseControl* child = Child(id);
    child->SetStyle(visible ? child->GetStyle() | STYLE_VISIBLE : child->GetStyle() & ~STYLE_VISIBLE);
}

// Writes the mixin's fade directly, even for a balloon; SetChildBalloonAlpha goes through the
// balloon's own setter.
void CVideoDialogDriver::SetChildAlpha(int32_t id, float alpha)
{
    if (CHotelBaseControl* mixin = GetMixin(Child(id)))
        mixin->fade = alpha;
}

void CVideoDialogDriver::SetChildBalloonAlpha(int32_t id, float alpha)
{
    CBaseControl* child = Child(id);
    // The balloon test comes first, since a balloon must get the value through SetAlpha; other
    // controls fall back to the fade.
    if (auto* balloon = Engine::DynamicCast<CMenuBaloon>(child))
        balloon->SetAlpha(alpha);
    else if (CHotelBaseControl* mixin = GetMixin(child))
        mixin->fade = alpha;
}

void CVideoDialogDriver::SetChildPicture(int32_t id, Engine::Graphics::SprFile::CAnimSpriteInstance* sprite,
                                         int32_t frame, bool mirror)
{
    if (auto* image = Engine::DynamicCast<CMenuStatic>(Child(id))) {
        image->SetSprite(sprite);
        // The frame is stored as given, with no check against the sprite's frame count.
        image->frame = frame;
        image->mirror = mirror;
    }
}

void CVideoDialogDriver::SetChildText(int32_t id, const Engine::CString& text) { Child(id)->SetText(text); }

void CVideoDialogDriver::SetChildTextWidth(int32_t id, int32_t width)
{
    if (CHotelBaseControl* mixin = GetMixin(Child(id)))
        mixin->textWidth = width;
}

// Only stores the values; call LayoutBalloon afterwards to lay the control out with them.
void CVideoDialogDriver::SetBalloonLayout(int32_t id, const SBalloonLayout& layout)
{
    CBaseControl* child = Child(id);
    CHotelBaseControl* mixin = GetMixin(child);
    if (!mixin)
        return;
    mixin->marginLeft = layout.marginLeft;
    mixin->marginTop = layout.marginTop;
    mixin->marginRight = layout.marginRight;
    mixin->marginBottom = layout.marginBottom;
    mixin->minWidth = layout.minWidth;
    mixin->minHeight = layout.minHeight;
    mixin->linkOffsetX = layout.offsetX;
    mixin->linkOffsetY = layout.offsetY;
    // The mirror flag belongs to the static class, not to the mixin, and so needs its own cast.
    if (auto* balloon = Engine::DynamicCast<CMenuStatic>(child))
        balloon->mirror = layout.mirrored;
}

void CVideoDialogDriver::LayoutBalloon(int32_t id) { m_menu.LayoutDialog(Child(id)); }

void CVideoDialogDriver::StartPrinting(int32_t id)
{
    if (CHotelBaseControl* mixin = GetMixin(Child(id))) {
        mixin->printing = true;
        // Rewinds the effect, so a text that was already printed starts again from its beginning.
        mixin->printingEffect.time = 0.0;
        mixin->printingEffect.finished = 0;
    }
}

bool CVideoDialogDriver::IsPrinting(int32_t id)
{
    CHotelBaseControl* mixin = GetMixin(Child(id));
    return mixin && mixin->printing;
}

bool CVideoDialogDriver::IsPrintingFinished(int32_t id)
{
    CHotelBaseControl* mixin = GetMixin(Child(id));
    // A control without a mixin counts as finished, so a caller waiting for the text does not wait
    // forever.
    return !mixin || mixin->IsPrintingFinished();
}

// Clears only the flag; the effect's time and finished mark stay until StartPrinting resets them.
void CVideoDialogDriver::StopPrinting(int32_t id)
{
    if (CHotelBaseControl* mixin = GetMixin(Child(id)))
        mixin->printing = false;
}

IHotelVideoDialog* CHotelGameMenu::GetVideoDialog()
{
    // Checked at each request, so an existing driver is not handed out once its dialog is gone.
    if (!IsLiveDialog(m_dialogs.GetVideoDlg()))
        return nullptr;
    if (!m_videoDriver)
        m_videoDriver = std::make_unique<CVideoDialogDriver>(*this);
    // The menu keeps ownership; the caller must not delete the pointer.
    return m_videoDriver.get();
}
