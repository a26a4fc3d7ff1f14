#pragma once
// CLevelInventoryPanels: the level's item panels, the inventory strip, the papers dialog and the
// dashboard buttons, and the use of need items and papers from them. It works out what each
// panel shows and hands it to the in-game interface of its game screen (LevelServices.h), which
// owns the dialogs. It keeps the dashboard buttons' enabled flags (saved with the level).
#include <cstdint>

#include "game/level/GameObject.h"
#include "game/level/LevelUpdateConstants.h"

class CHotelLevel;

namespace Engine::Graphics::SprFile {
class CAnimSpriteInstance;
}

class CLevelInventoryPanels
{
public:
    using IGameObject = HotelObjects::IGameObject;

    explicit CLevelInventoryPanels(CHotelLevel& level) : m_level(level) {}
    CLevelInventoryPanels(const CLevelInventoryPanels&) = delete;
    CLevelInventoryPanels& operator=(const CLevelInventoryPanels&) = delete;

    // Rebuilds the inventory strip; removedIndex is the index of an item just taken out
    // (-1 for none), whose followers then slide into its place.
    void RefreshInventoryPanel(int32_t removedIndex);
    // The inventory strip's use of a need item (inventory type 5).
    void UseNeedItem(IGameObject* item);
    // The papers dialog's slots and its container's columns from the inventory's papers.
    void RefreshPapersPanel();
    // The papers dialog opens (screen mode 263).
    void ShowPapers();
    // A paper icon of the papers dialog was clicked.
    void OpenPaper(int32_t id);
    // The selected unit's need value of that index; 1.0 without a selected unit.
    float GetSelectedUnitNeed(int32_t index) const;
    // The in-game menu's dashboard buttons (4000 .. 4004) from the enabled flags.
    void RefreshDashboardButtons();
    // The enabled flag of dashboard button 4000 + index (index 0 .. 4; false outside).
    bool IsDashboardEnabled(int32_t index) const;
    // Sets the flag of button 4000 + index (an index outside 0 .. 4 changes nothing); the
    // buttons follow at the next RefreshDashboardButtons.
    void SetDashboardEnabled(int32_t index, bool enabled);
    // The item's picture for the panels: its place object's sprite, null when that is no sprite.
    static Engine::Graphics::SprFile::CAnimSpriteInstance* GetItemSprite(const IGameObject& item);

private:
    CHotelLevel& m_level;
    bool m_dashboardEnabled[HotelLevel::kDashboardButtonCount] = {};
};
