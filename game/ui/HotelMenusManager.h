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
// Not built here: the pinned-group drawing of the in-game and mini-game managers and the
// one-column auto-layout of resizable game dialogs; they come with those managers.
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
    // The visible children of the container in child order, each game dialog with its fade.
    void RenderDialogs(Engine::Controls::CBaseControl* container);
    void DrawDialogDimmed(CMenuDialog* dialog, float belowAlpha, int32_t screenWidth, int32_t screenHeight);
    static bool IsDimming(const CMenuDialog& dialog);
    // The alpha byte of the black rectangle a dimming dialog draws.
    static uint32_t DimAlphaByte(const CMenuDialog& dialog, float belowAlpha);

    // --- Screen placement ---
    void CenterControl(Engine::Controls::CBaseControl* control);
    // The offset that keeps the anchor (-1 near edge, 0 centre, 1 far edge) of the control's
    // place object at its relative place when the design is scaled to the screen.
    Engine::Geometry::CPoint GetAlignedOffset(Engine::Controls::CBaseControl* control, int32_t alignX, int32_t alignY);
    void PlaceControlAligned(Engine::Controls::CBaseControl* control, int32_t alignX, int32_t alignY);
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
