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
//                                      letter the player has just picked (the owner's
//                                      selected letter; none without an owner)
//   CMenuMapDashboardController, CMenuCombineDashboardController, CMenuPapersDashboardController,
//   CMenuLoveDashboardController, CMenuMiniGameLettersBottomDashboardController: no overrides.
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
};

class CMenuMiniGameLettersBottomDashboardController : public CMenuDashboardController
{
    ORV_CLASS_DESC_BASE(CMenuMiniGameLettersBottomDashboardController, CMenuDashboardController)
};
