#pragma once
// The three dialogs of the game screen that carry item panels (layers "Combine", "Papers" and
// "Love" of "place/GameView.place"):
//
//   CHotelCombineDlg  one row of up to fourteen icons (10010: 10011 .. 10024), the items put
//                     together to combine them and the separators between them;
//   CHotelPapersDlg   one row of up to thirty papers (10110: 10111 .. 10140), set out in as many
//                     columns as the level asks for;
//   CHotelLoveDlg     three rows of four relation icons (11110, 11120, 11130).
//
// The dialog manager builds a dialog from its layer, stores the level in it and calls
// SetupPanel once, which binds the dialog's dashboard controllers; then UpdatePanels places the
// buttons, once right away and again in every step while the dialog is the open one. The
// level's item panels fill the buttons through the manager (HotelGameMenu.h).
//
// A missing controller or button throws the engine's "Can't find child by id"; a missing sprite
// file or sprite throws the sprite file manager's errors. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "game/ui/DashboardController.h"
#include "game/ui/MenuDialog.h"

class CHotelLevel;

// What the three dialogs share: the level and the bound panels. It has no class descriptor of
// its own: each of the three names CMenuResizebleDialog as its base, as they are registered.
class CHotelItemPanelsDlg : public CMenuResizebleDialog
{
public:
    ~CHotelItemPanelsDlg() override;
    // Every bound panel in the order SetupPanel bound them: Update(time, dt, relayout).
    // Nothing before SetupPanel.
    virtual void UpdatePanels(double time, double dt);
    const std::vector<Engine::ref_ptr<CMenuDashboardController>>& GetPanels() const { return panels; }
    // Puts the close button (`closeId`, set by SetupPanel) back into the dialog's top right
    // corner, at the distances from the right and top edges that it has in the scene file, as
    // the goals list keeps its cross. The one-column layout of the dialog manager leaves it at
    // the column's left edge; the manager calls this after each layout. Nothing when the
    // dialog, the button or their scene objects are missing.
    void PlaceCloseInCorner();

    CHotelLevel* level = nullptr;
    std::vector<Engine::ref_ptr<CMenuDashboardController>> panels;
    int32_t closeId = 0;

protected:
    // Binds the controller of that id to its buttons with the row settings of the item dialogs
    // (overlap, alignment 0x12, scales 1.0, falloff 0.1, background extra width 40), anchored
    // at its own centre, and appends it to the panels.
    CMenuDashboardController* BindRow(int32_t controllerId, int32_t firstId, int32_t lastId, int32_t overlap);
    // The cached instance of the sprite of "spr/controls.spr".
    Engine::Graphics::SprFile::CAnimSpriteInstance* ControlsSprite(const char* name) const;
};

class CHotelCombineDlg : public CHotelItemPanelsDlg
{
    ORV_CLASS_DESC_BASE(CHotelCombineDlg, CMenuResizebleDialog)

public:
    void SetupPanel();
};

class CHotelPapersDlg : public CHotelItemPanelsDlg
{
    ORV_CLASS_DESC_BASE(CHotelPapersDlg, CMenuResizebleDialog)

public:
    void SetupPanel();
    // The row's step, then the shown papers set out in `columns` columns (rows of that many,
    // centred on the row's anchor, the row's own gaps between them).
    void UpdatePanels(double time, double dt) override;

    // 0: one row as the panel lays it out.
    int32_t columns = 0;
};

class CHotelLoveDlg : public CHotelItemPanelsDlg
{
    ORV_CLASS_DESC_BASE(CHotelLoveDlg, CMenuResizebleDialog)

public:
    void SetupPanel();
};
