#pragma once
// The eight dashboard panels of the game: each panel's controller object names one of these
// classes in its layer, and the controls builder makes it by that name. Three decide which of
// their buttons is active (magnified to the panel's active scale) or highlighted; the other
// five add nothing to the dashboard controller and exist so that each panel keeps its own
// class name.
//
//   CMenuUnitDashboardController       the two character icons; active: the selected unit's icon
//   CMenuInventoryDashboardController  the carried items; active: the item the selected unit is
//                                      to use; the highlight follows the selected item
//   CMenuMiniGameLettersDashboardController  the letter ring of the word puzzle; active: the
//                                      puzzle's current letter
//   CMenuMapDashboardController, CMenuCombineDashboardController, CMenuPapersDashboardController,
//   CMenuLoveDashboardController, CMenuMiniGameLettersBottomDashboardController: no overrides.
//
// The level's inventory keeps no items yet, and the word puzzle is not part of this build: the
// inventory panel and the letter ring say so once per panel in the log and report no active
// button (an empty inventory and an absent puzzle have none).
//
// Main thread only.
#include <cstdint>

#include "game/ui/DashboardController.h"

class CMenuUnitDashboardController : public CMenuDashboardController
{
    ORV_CLASS_DESC_BASE(CMenuUnitDashboardController, CMenuDashboardController)

public:
    // True when the model's selected unit lives and has this id.
    bool IsActiveButton(int32_t id) override;
};

class CMenuInventoryDashboardController : public CMenuDashboardController
{
    ORV_CLASS_DESC_BASE(CMenuInventoryDashboardController, CMenuDashboardController)

public:
    bool IsActiveButton(int32_t id) override;
    void UpdateHighlight() override;
    // The shelf behind the items; nothing while the inventory shows no item (alone, the shelf
    // looked like a button that did nothing).
    void Draw(Engine::Controls::CControlsDrawContext& context) override;
};

class CMenuMapDashboardController : public CMenuDashboardController
{
    ORV_CLASS_DESC_BASE(CMenuMapDashboardController, CMenuDashboardController)
};

class CMenuCombineDashboardController : public CMenuDashboardController
{
    ORV_CLASS_DESC_BASE(CMenuCombineDashboardController, CMenuDashboardController)
};

class CMenuPapersDashboardController : public CMenuDashboardController
{
    ORV_CLASS_DESC_BASE(CMenuPapersDashboardController, CMenuDashboardController)
};

class CMenuLoveDashboardController : public CMenuDashboardController
{
    ORV_CLASS_DESC_BASE(CMenuLoveDashboardController, CMenuDashboardController)
};

class CMenuMiniGameLettersDashboardController : public CMenuDashboardController
{
    ORV_CLASS_DESC_BASE(CMenuMiniGameLettersDashboardController, CMenuDashboardController)

public:
    bool IsActiveButton(int32_t id) override;

private:
    bool m_refused = false;
};

class CMenuMiniGameLettersBottomDashboardController : public CMenuDashboardController
{
    ORV_CLASS_DESC_BASE(CMenuMiniGameLettersBottomDashboardController, CMenuDashboardController)
};
