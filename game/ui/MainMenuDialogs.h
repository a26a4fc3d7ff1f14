#pragma once
// Dialog classes of the main menu without behaviour of their own: a scene file names them as
// the class of the layers "ProfilesDlg", "ProfileNameDlg" and "FemaleSelectDlg" /
// "MaleSelectDlg"; the main menu screen drives them through their children and results. Each
// behaves exactly as a CMenuResizebleDialog.
#include "game/ui/MenuDialog.h"

class CHotelProfileDlg : public CMenuResizebleDialog
{
    ORV_CLASS_DESC_BASE(CHotelProfileDlg, CMenuResizebleDialog)
};

class CHotelProfileNameDlg : public CMenuResizebleDialog
{
    ORV_CLASS_DESC_BASE(CHotelProfileNameDlg, CMenuResizebleDialog)
};

class CHotelUnitSelectDlg : public CMenuResizebleDialog
{
    ORV_CLASS_DESC_BASE(CHotelUnitSelectDlg, CMenuResizebleDialog)
};
