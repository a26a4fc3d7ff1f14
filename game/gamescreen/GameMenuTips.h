#pragma once
// CGameMenuTips: the hover tips of the game screen. A tip is a CMenuHintStatic of the scene
// file: the part shows it, gives it its text, its rectangle (centred on its anchor, standing
// on the anchor's top edge or hanging from its bottom edge, kept on the screen) and its arrow
// sprite. The tips 5040 and 5041 of the game controls follow the pointer over the dashboard
// buttons 4000 .. 4004, the goal items, the inventory row and the level's active places; 5051
// and 5050 over the papers and love rows. The tips are shown and hidden anew in every step;
// the only thing remembered is whether an active place's tip is on screen, so that its sound
// plays once per visit. The tips are the menu's dialogs' controls, found by their ids.
//
// Main thread only.
#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/core/text/String.h"
#include "game/ui/MenuStatic.h"

namespace Engine::Graphics::SprFile {
class CAnimSpriteInstance;
}
class CHotelGameMenu;

class CGameMenuTips
{
public:
    explicit CGameMenuTips(CHotelGameMenu& menu);
    CGameMenuTips(const CGameMenuTips&) = delete;
    CGameMenuTips& operator=(const CGameMenuTips&) = delete;

    // The tips' controls (the lookup fails as GetChildByID does when the id is missing; null
    // when the dialog is not built).
    CMenuStatic* GetPapersControl() const;      // 5051 of the papers dialog (its tip)
    CMenuStatic* GetLoveTip() const;            // 5050 of the love dialog
    CMenuStatic* GetPlaceTip() const;           // 5041 of the game controls

    // The tip sizes "MIN_HINT_WIDTH", "MIN_HINT_HEIGHT" and "ADDITIONAL_HINT_WIDTH" of the
    // level's settings (the end of the menu's Build; nothing without a level).
    void ReadTipSizes();
    int32_t GetTipMinWidth() const { return m_minWidth; }
    int32_t GetTipMinHeight() const { return m_minHeight; }
    int32_t GetTipExtraWidth() const { return m_extraWidth; }

    // The tip's text is the anchor's help text and its arrow the anchor's hint sprite when the
    // anchor is alive, else the given ones at (x, y); placement 0 above the anchor, 1 below.
    void ShowTip(Engine::Controls::CBaseControl* anchor, const Engine::CString& text,
                 Engine::Graphics::SprFile::CAnimSpriteInstance* sprite, CMenuHintStatic* tip, int32_t placement,
                 int32_t x, int32_t y);
    // The level's active place under the pointer: its hint with the down arrow (its sound once
    // per visit). Only while the pointer is the level's: no dialog covers the level there.
    void ShowHintArrowDown(CMenuHintStatic* tip, int32_t placement, bool hideIfNone);
    // The hovered button of a dashboard panel with a help text.
    void ShowDashboardTip(Engine::Controls::CBaseControl* dashboard, CMenuHintStatic* tip, int32_t placement,
                          bool hideIfNone);
    // The hovered one of the dashboard buttons 4000 .. 4004 with a help text.
    void ShowButtonTips(CMenuHintStatic* tip, int32_t placement, bool hideIfNone);
    // The goal item under the pointer in the open goals dialog, with the up arrow.
    void ShowHintArrowUp(CMenuHintStatic* tip, bool hideIfNone);
    // The step's tips of the game controls, of the papers dialog and of the love dialog.
    void UpdateTips();
    void UpdatePapersTip();
    void UpdateLoveTip();
    bool IsPlaceTipShown() const { return m_placeTipShown; }
    // The pointer stands over the level in plain play: no dialog of the game is open and the
    // goals list does not lie under it.
    bool IsLevelUnderPointer() const;

private:
    CHotelGameMenu& m_menu;
    int32_t m_minWidth = 0;
    int32_t m_minHeight = 0;
    int32_t m_extraWidth = 0;
    bool m_placeTipShown = false;
};
