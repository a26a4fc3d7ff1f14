#pragma once
// CMenuDialog: the base of every game dialog (the in-game menus, message boxes, the goals,
// combine, papers, love, objective, achievement, help, options and profile dialogs, the main
// menu's and the mini-game screens' dialogs). An engine dialog with the game control mixin:
// it fades in and out (the mixin's fade, 0 hidden .. 1 shown, at the mixin's fade speed) after
// an optional delay, which the menus manager that draws it shows as its alpha and as a "pop"
// scaling about its centre (GetAlpha, ApplyTransform); it keeps the id of the control that ended
// it as its result for the manager; and it reads "position_center" and "position_vcenter".
//
// Subclasses draw a background stretched to the dialog from the sprite of its place object:
// CMenuResizebleDialog (nine-patch), CMenuHeightResizebleDialog (three parts stacked), and the
// latter's CMenuIntroDialog and CMenuHintReminderDialog, which pop about a point of their
// place object ("matrix_center") plus an offset the level sets. CMenuImage, a plain control,
// draws the sprite of its place object stretched to its rectangle.
//
// The menus manager that builds a dialog gives it a counted reference to itself and the flag
// that the dialog sets in every step of a running fade (SetManager); a dialog without a manager
// fades all the same and sets no flag.
#include <cstdint>

#include "engine/controls/Dialog.h"
#include "game/ui/HotelBaseControl.h"
#include "particles/VulkFileManager.h"

namespace Engine::Graphics::SprFile {
class CAnimSpriteInstance;
}

class CMenuDialog : public Engine::Controls::CDialog, public CHotelBaseControl
{
    ORV_CLASS_DESC_BASES(CMenuDialog, Engine::Controls::CDialog, CHotelBaseControl)

public:
    CMenuDialog();
    // Releases the manager.
    ~CMenuDialog() override;

    // --- Engine control operations ---
    // The plain control's words, then "position_center" and "position_vcenter" when present.
    void ApplyStyleAttributes() override;
    // A command of a child (a button's click) is the dialog's result: SetResult(id).
    bool OnCommand(int32_t id, int32_t code) override;
    // One step of the fade (time and dt in seconds).
    void Update(double time, double dt) override;
    // The plain control's frame hit test, not the dialog's.
    int32_t HitTestFrame(int32_t x, int32_t y) override;

    // --- Own operations ---
    // Stores the result; handled (true).
    virtual bool SetResult(int32_t value);
    // The fade position t as a factor: with alphaWanted the alpha t (2 - t); otherwise the
    // pop scale, from 0.7 with an overshoot to 1 (shrinkPop 0) or from 1.3 down to 1.
    virtual float GetFadeFactor(bool alphaWanted);
    // The centre of the dialog's screen rectangle (integer halves).
    virtual void GetScreenCenter(int32_t& x, int32_t& y);

    // Shows the dialog and fades it in from 0 after `delay` seconds (alpha is left alone).
    void FadeIn(double delay);
    // Fades it out from 1; the visible bit stays, and is cleared at the end when hideAfter.
    void FadeOut(bool hideAfter);
    // The manager that built the dialog (held counted) and its fading flag (null for none).
    void SetManager(Engine::CReferenced* manager, bool* fadingFlag);
    Engine::CReferenced* GetManager() const { return manager.Get(); }
    // The particle files its controls make their emitters from (the screen's control effects,
    // set by the menus manager that builds the dialog); null for none.
    Particles::CVulkFileLocalManager* GetParticleLibrary() const { return particleLibrary.Get(); }

    // --- Mixin operations ---
    int32_t GetItemCount() override;
    CControl* GetItemControl(int32_t index) override;
    CHotelBaseControl* GetItemMixin(int32_t index) override;
    float GetAlpha() override { return GetFadeFactor(true); }
    // Scales the matrix by the pop factor about the screen centre.
    void ApplyTransform(Engine::Geometry::CMatrix23& matrix) override;

    // --- Fields ---
    int32_t shrinkPop = 0;
    // An overlay: while it is the active dialog, the results of the dialogs below it come through
    // (the menus manager's overlay).
    bool resultsFromBelow = false;
    // Darkens what is drawn before it while it is shown, in proportion to its fade.
    bool dimsBelow = false;
    bool hideAfterFadeOut = true;
    int32_t result = -1;
    double fadeDelay = 0.0;
    Engine::ref_ptr<Engine::CReferenced> manager;
    Engine::ref_ptr<Particles::CVulkFileLocalManager> particleLibrary;

private:
    bool* m_managerFading = nullptr;
};

class CMenuResizebleDialog : public CMenuDialog
{
    ORV_CLASS_DESC_BASE(CMenuResizebleDialog, CMenuDialog)

public:
    // The nine-patch of the place object's sprite over the client rectangle, then the children.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
};

class CMenuHeightResizebleDialog : public CMenuDialog
{
    ORV_CLASS_DESC_BASE(CMenuHeightResizebleDialog, CMenuDialog)

public:
    // The three stacked parts of the place object's sprite in white, then the children.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
};

// The intro's balloons and the hint reminder: they pop about the point "matrix_center" of their
// place object (read when the dialog is set up, rounded to whole pixels) plus an offset the level
// sets. The shared part has no class descriptor of its own: each of the two classes names
// CMenuHeightResizebleDialog as its base, as they are registered.
class CMenuPointCenteredDialog : public CMenuHeightResizebleDialog
{
public:
    void OnInitDialog() override;
    // The point plus the offset.
    void GetScreenCenter(int32_t& x, int32_t& y) override;

    int32_t centerX = 0;
    int32_t centerY = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

class CMenuIntroDialog : public CMenuPointCenteredDialog
{
    ORV_CLASS_DESC_BASE(CMenuIntroDialog, CMenuHeightResizebleDialog)
};

class CMenuHintReminderDialog : public CMenuPointCenteredDialog
{
    ORV_CLASS_DESC_BASE(CMenuHintReminderDialog, CMenuHeightResizebleDialog)
};

class CMenuImage : public Engine::Controls::CBaseControl, public CHotelBaseControl
{
    ORV_CLASS_DESC_BASES(CMenuImage, Engine::Controls::CBaseControl, CHotelBaseControl)

public:
    CMenuImage();
    ~CMenuImage() override;
    // Nothing in the first drawing (the sprite is taken then); afterwards the sprite's
    // current frame centred on the client rectangle and stretched to it.
    void Draw(Engine::Controls::CControlsDrawContext& context) override;

private:
    Engine::Graphics::SprFile::CAnimSpriteInstance* m_sprite = nullptr;
};
