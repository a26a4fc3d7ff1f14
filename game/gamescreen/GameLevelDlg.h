#pragma once
// CHotelGameLevelDlg: the dialog over the whole game view (layer "GameControlsDlg" of
// "place/GameView.place"). It binds the three dashboard panels of the game screen once (the two
// character icons, the inventory row, the map button), steps them every step, fills the
// character icons in every drawn frame from the player profile, the locale and the level (the
// needs every frame; the face and names when the look, the language or the level changed),
// shows one inventory button per carried item, and, lying over the game view, passes the
// pointer's buttons and the cursor question on to the level.
//
// A missing child, sprite file, sprite or locale key throws the engine's own errors. Main
// thread only.
#include <cstdint>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "game/level/LevelServices.h"
#include "game/ui/DashboardController.h"
#include "game/ui/MenuDialog.h"

class CHotelLevel;

class CHotelGameLevelDlg : public CMenuDialog
{
    ORV_CLASS_DESC_BASE(CHotelGameLevelDlg, CMenuDialog)

public:
    CHotelGameLevelDlg();
    ~CHotelGameLevelDlg() override;

    // Once, after the level is set: the icon slots, the three panels with their pictures.
    void SetupPanels();
    // The inventory buttons, then each panel's step; a panel's hover text goes to the level.
    // Named apart from the control's own per-step operation: the control tree steps the dialog
    // before its buttons, and the panels must be stepped after the buttons have eased their
    // scale, so the in-game dialog manager calls this once per step after the tree's update.
    void UpdatePanels(double time, double dt);
    // The inventory buttons from the level's inventory: one shown button per carried item
    // (papers take none) from 6111 on, at most thirty; the rest hidden.
    void UpdateInventoryIcons();
    // The level's rebuild of the strip: pictures, tips and need modes of the slots; after a
    // removal at removedIndex the followers take the places of the buttons before them and the
    // strip is laid out again.
    void FillInventoryStrip(const std::vector<SHotelItemSlot>& slots, int32_t removedIndex);
    // From the level's draw: per character (rows 50001, 50002) the need states (0 below the low
    // limit, 1 between, 2 above the high limit) and the need values, and the three need-active
    // flags.
    void SetupUnitIcons(const int32_t states[2][3], const bool active[3], const float values[2][3]);

    // --- Pointer and cursor, for the level ---
    bool OnSetCursor() override;
    bool OnMouseDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    // Whether the screen point lies on a shown dashboard button that is switched off.
    bool IsOnSwitchedOffButton(int32_t x, int32_t y) const;
    bool OnRButtonDown(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;
    bool OnRButtonUp(int32_t x, int32_t y, int32_t modifiers, int32_t hitCode) override;

    const std::vector<Engine::ref_ptr<CMenuDashboardController>>& GetPanels() const { return panels; }

    // --- Fields ---
    CHotelLevel* level = nullptr;
    std::vector<Engine::ref_ptr<CMenuDashboardController>> panels;

private:
    // What each character icon's face and names were filled from: they are looked up by name
    // (sprite, locale keys) only when the look, the language or the level changed, not in every
    // frame.
    struct SIconLook
    {
        int32_t look = -1;
        const void* locale = nullptr;
    };
    SIconLook m_iconLooks[2];
    // The inventory row's room: the stretch of its band that the dialog's other buttons and
    // plates leave free beside its middle.
    void SetInventoryRoom(CMenuDashboardController& strip) const;
    // Holds the faces' sprite file, found for m_iconToolsLevel, while the icons show one of its
    // sprites.
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> m_iconTools;
    const CHotelLevel* m_iconToolsLevel = nullptr;
};
