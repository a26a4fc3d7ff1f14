#pragma once
// CHotelMenusManager: the dialog manager of one screen. It builds the screen's dialogs from the
// layers of a place file through the controls builder, keeps the active dialog and the dialogs
// that were active before it (the stack, oldest first, never trimmed while the screen runs),
// hands the active dialog's result to the screen once, places dialogs against the screen size
// (the dialog files are laid out for 1024 x 768), and draws dialogs with their fade (alpha and
// pop) while a dialog that dims darkens everything drawn before it by the named value
// "DIALOG_BELOW_BLACK_ALPHA" in proportion to its fade.
//
// CHotelMainMenuManager, the main menu's manager, takes "place/controls.place" of its screen's
// resource set as its default place file.
//
// References that have dropped to zero count as none everywhere: a dead active dialog gives no
// result, dead stack entries are skipped and never stacked. A missing layer throws from the
// place file ("Can't find layer '%s' in place file '%s'") and nothing is kept.
//
// LayoutDialog arranges the visible items of a game dialog (its children; a balloon's items) in
// one column by their margins and preferred sizes and sizes the dialog around them; a dashboard
// controller among them takes its place by its preferred size while its buttons are left where
// it puts them. Render draws a screen's dialogs with a pinned group of five controls that swing
// in by a fold value (the in-game and mini-game managers pass theirs).
//
// Not built here: the mini-game menu's control lookup (CHotelMiniGameMenu::GetControlById): it
// searches the two dialogs that the mini-game menu holds, and that menu comes with the mini-games.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/placefile/PlaceFile.h"
#include "game/shell/HotelPartManager.h"
#include "game/ui/MenuDialog.h"

namespace Engine::Graphics {
class CGraphics;
}

class CHotelMenusManager : public IHotelMenusManager
{
    ORV_CLASS_DESC_BASE(CHotelMenusManager, IHotelMenusManager)

public:
    CHotelMenusManager(CHotelPart* part, CHotelPartManager* partManager);
    // Clear, then the active dialog and the default place file go.
    ~CHotelMenusManager() override;

    // --- Screen hooks ---
    void Update(double dt, double t) override;
    void Build() override {}
    void Clear() override;
    // The screen became the current one again; the base has nothing to do.
    virtual void Activate() {}

    // --- Building ---
    // The layer's dialog under the parent (the desktop for none) from the place file (the
    // default one for none), in "small_font"; with setButtonFonts its direct CMenuButton
    // children in "new_buttons_font". The dialog keeps this manager.
    Engine::ref_ptr<CMenuDialog> CreateDialogFromPlace(const char* name, Engine::Controls::CBaseControl* parent,
                                                       Engine::Graphics::PlaceFile::CPlaceFile* place,
                                                       bool setButtonFonts);

    // --- The active dialog and the stack ---
    void SetActiveDialog(CMenuDialog* dialog, bool fadeIn, double fadeDelay);
    void SetActiveOverlayDialog(CMenuDialog* dialog, bool fadeIn);
    void PopupDialog(CMenuDialog* dialog);
    void ReplaceActiveDialog(CMenuDialog* dialog) { m_activeDialog = dialog; }
    void PushDialog(CMenuDialog* dialog);
    // The entry at the index, the last one for a negative index, none for an empty stack.
    CMenuDialog* GetStackDialog(int32_t index) const;
    size_t GetStackSize() const { return m_stack.size(); }
    // The live active dialog or null.
    CMenuDialog* GetActiveDialog() const;
    // The active dialog's result once (-1 for none); an overlay lets the results of the
    // dialogs below it through, down to the first dialog that is no overlay.
    int32_t TakeDialogResult();

    // --- Drawing ---
    // The visible children of the container in child order, each game dialog with its fade;
    // `skip` (when given) is left out, for a caller that draws it its own way. With `ownOnly`,
    // a game dialog that another menus manager built is left out too: its own screen draws it.
    void RenderDialogs(Engine::Controls::CBaseControl* container, Engine::Controls::CBaseControl* skip = nullptr,
                       bool ownOnly = false);
    // The visible children of the root with their fades, under the device's present transform
    // and alpha. c1 .. c5 (any may be null) are a pinned group drawn when the walk meets c1: c3
    // as it is, c5 fading out as u grows, then c1, c2 and c4 at alpha u swung in about c3's place
    // sprite position plus the offset; nothing of the group for a negative u or while c1 and c3
    // both have fade 0.
    void Render(Engine::Controls::CBaseControl* root, Engine::Controls::CBaseControl* c1,
                Engine::Controls::CBaseControl* c2, Engine::Controls::CBaseControl* c3,
                Engine::Controls::CBaseControl* c4, Engine::Controls::CBaseControl* c5, float u, float offsetX,
                float offsetY);
    // The swing of the pinned group at the fold u about the pivot (px, py): axes rotated by
    // 0.1 (1 - u) and 0.2 (1 - u) more, scaled by u, the pivot kept in place.
    static Engine::Geometry::CMatrix23 PinnedSwing(float u, float px, float py);
    void DrawDialogDimmed(CMenuDialog* dialog, float belowAlpha, int32_t screenWidth, int32_t screenHeight);
    static bool IsDimming(const CMenuDialog& dialog);
    // The alpha byte of the black rectangle a dimming dialog draws.
    static uint32_t DimAlphaByte(const CMenuDialog& dialog, float belowAlpha);

    // --- Screen placement ---
    void CenterControl(Engine::Controls::CBaseControl* control);
    // The offset that keeps the anchor (-1 near edge, 0 centre, 1 far edge) of the control's
    // place object at its relative place when the design is scaled to the screen.
    Engine::Geometry::CPoint GetAlignedOffset(Engine::Controls::CBaseControl* control, int32_t alignX, int32_t alignY);
    // The control's rectangle becomes its place sprite's moved by that offset; a dashboard
    // controller's anchor becomes its place sprite's position plus the offset.
    void PlaceControlAligned(Engine::Controls::CBaseControl* control, int32_t alignX, int32_t alignY);
    // A place object's sprite on the screen: its top-left corner and size, each rounded with
    // floor(v + 0.5).
    struct SPlaceRect
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    static SPlaceRect GetControlRect(const PlaceSDK::CPlaceObject& object);
    // Puts a child button of a dialog at the distances from the dialog's right and top edges
    // that it has in the scene file, whatever size the dialog has been given since (a close
    // cross stays in the corner). Nothing when either has no place object.
    static void PlaceAtTopRight(Engine::Controls::CBaseControl& dialog, Engine::Controls::CBaseControl& button);
    // Arranges the visible items of a game dialog (or balloon) in one column and sizes it around
    // them; a dialog without visible items is hidden.
    void LayoutDialog(Engine::Controls::CBaseControl* dialog);
    // The design width and height of the default place file (1024 x 768 when it has none).
    void GetReferenceSize(int32_t& width, int32_t& height) const;

    // --- State ---
    CHotelPartManager* GetPartManager() const { return m_partManager; }
    CHotelPart* GetOwnerPart() const { return m_ownerPart; }
    const Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile>& GetDefaultPlaceFile() const
    {
        return m_defaultPlaceFile;
    }
    bool IsFading() const { return m_frameFlag; }

protected:
    Engine::Graphics::PlaceFile::CPlaceFileLocalManager* GetPlaceFileManager() const;
    Engine::Graphics::CGraphics* GetDevice() const;
    // Makes the dialog the active one, the one before it going on the stack (once); false when
    // there is nothing more to do (the dialog was active already, or none).
    bool MakeActive(CMenuDialog* dialog);
    // The dimmed drawing under a transform and alpha that the dialog's fade is composed with
    // (the black rectangle always covers the screen untransformed).
    void DrawDialogDimmedUnder(CMenuDialog* dialog, float belowAlpha, int32_t screenWidth, int32_t screenHeight,
                               const Engine::Geometry::CMatrix23& base, float baseAlpha);
    // Shows the dialog and starts its fade-in after the delay.
    static void StartFadeIn(CMenuDialog* dialog, double fadeDelay);

    CHotelPartManager* m_partManager;
    CHotelPart* m_ownerPart;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_defaultPlaceFile;
    Engine::ref_ptr<CMenuDialog> m_activeDialog;
    std::vector<Engine::ref_ptr<CMenuDialog>> m_stack;
    int32_t m_index = -1;
    // Set by the dialogs in every step of a running fade, cleared by Update.
    bool m_frameFlag = false;
};

class CHotelMainMenuManager : public CHotelMenusManager
{
    ORV_CLASS_DESC_BASE(CHotelMainMenuManager, CHotelMenusManager)

public:
    using CHotelMenusManager::CHotelMenusManager;
    // The default place file becomes "place/controls.place" of the screen's resource set.
    void Build() override;
};

namespace HotelUi {
// The maker the program registers with the part manager for the common part's manager.
Engine::ref_ptr<IHotelMenusManager> MakeCommonMenusManager(CHotelPart* part, CHotelPartManager* partManager);
} // namespace HotelUi
