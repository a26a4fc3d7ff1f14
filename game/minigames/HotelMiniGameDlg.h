#pragma once
// The dialog classes the mini-game place files name.
//
// CHotelMiniGameDlg: the mini-game dialog (layer "MiniGameDlg" of "place/MiniGameMenu.place").
// The menu records in it whether the skip is offered; the games write the cursor kind every
// frame (12 hand over something clickable, 1 arrow otherwise, 11 while busy), which the dialog
// reports while the pointer is over it; a negative kind reports none (the cursor query is not
// handled and nothing else runs). Presses of the left and the right button and right releases
// over its background are swallowed without firing the dialog's own handlers, so a click on
// the board never reaches what lies under the screen; the left release keeps the dialog's
// handling.
//
// CHotelMiniGameDlg2: a plain dialog that the pointer passes through: its default style has
// STYLE_NO_HIT_SELF, so presses on its background land on the control beneath while its
// children take the pointer as usual.
#include <cstdint>

#include "game/ui/MenuDialog.h"

class CHotelMiniGameDlg : public CMenuDialog
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameDlg, CMenuDialog)

public:
    bool OnSetCursor() override;
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    bool OnRButtonDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    bool OnRButtonUp(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;

    int32_t cursorKind = -1;
    bool skipOffered = true;
};

class CHotelMiniGameDlg2 : public CMenuDialog
{
    ORV_CLASS_DESC_BASE(CHotelMiniGameDlg2, CMenuDialog)
};

namespace HotelMiniGames {
// Enters the two dialog classes into the reflection registry (CHotelMiniGameDlg2 with its
// default style attribute), once; the program's start-up and the tests call it.
void RegisterMiniGameTypes();
} // namespace HotelMiniGames
