#pragma once
// CHotelHelpDlg: the help dialog, a small picture book. The pages are the locale strings
// HELP_1, HELP_2, ... up to the first missing number, counted once when the dialog is set up;
// page n shows frame n - 1 of the picture (child 1804, the sprite of its own place object) and
// the text of HELP_n (child 1803), with a counter " n/N" (child 1805) and buttons for the
// previous (1801) and the next page (1802), each disabled where it would leave the book. Both
// the main menu and the game screen build one from their layer "HelpDlg"; the dialog sets
// itself up when the controls builder has made its children, and its buttons drive it.
//
// A locale without HELP_1 gives a book of no pages: both page buttons disabled, no text, the
// counter " 0/0", and a log line (the dialog is still built, so the screen that shows it is).
#include <cstdint>

#include "engine/controls/Button.h"
#include "game/ui/MenuDialog.h"

class CHotelHelpDlg : public CMenuResizebleDialog
{
    ORV_CLASS_DESC_BASE(CHotelHelpDlg, CMenuResizebleDialog)

public:
    void OnInitDialog() override;
    void ShowPage();
    // The button handlers; both handled.
    bool OnPrevPage(const Engine::ref_ptr<Engine::Controls::CButton>& sender);
    bool OnNextPage(const Engine::ref_ptr<Engine::Controls::CButton>& sender);
    // "HELP_<index + 1>".
    static Engine::CString GetPageKey(int32_t index);

    int32_t pageCount = 0;
    int32_t currentPage = 0;
};
