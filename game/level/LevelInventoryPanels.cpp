// The level's item panels: the inventory strip, the papers and the combine dialogs, the
// dashboard buttons, the combining of items and the use of need items and papers.
//
// The level works out what each panel shows and hands it to the in-game interface of its game
// screen (LevelServices.h), which owns the dialogs. Both rows have a fixed number of controls:
// the strip and the papers row thirty slots, the combine row fourteen (seven items with the
// separators between them). What does not fit is left out (the strip, the papers) or refused
// (an eighth item for the combine row), never handed on to controls that do not exist.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/placefile/PlaceFileObject.h"
#include "game/level/HotelLevel.h"
#include "game/level/LevelInventoryPanels.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"

using namespace HotelLevel;
using Engine::Graphics::SprFile::CAnimSpriteInstance;
using HotelObjects::CHotelUnit;
using HotelObjects::IGameObject;

namespace {

// Inventory types: papers from 100 on (100 opens a mini-game, 101 is read); 5 a need item.
constexpr int32_t kPanelFirstPaperType = 100;
constexpr int32_t kPanelMiniGamePaper = 100;
constexpr int32_t kPanelReadablePaper = 101;
constexpr int32_t kPanelNeedItemType = 5;
// The object flag word's bit that an item has landed (an item still flying in has it clear).
constexpr int32_t kPanelLandedFlag = 0x4;
// Slots of the rows.
constexpr size_t kPanelStripSlots = 30;
constexpr size_t kPanelPaperSlots = 30;
// Dashboard flags: combine (4000), papers (4002).
constexpr int32_t kPanelCombineButton = 0;
constexpr int32_t kPanelPapersButton = 2;
// A need counts as full from here on.
constexpr float kPanelFullNeed = 0.999f;
constexpr const char* kPanelNeedSounds[kNeedCount] = {"chips_use", "cofee_use", "psp_use"};
constexpr const char kPanelItemTextFormat[] = "ITEM_%i";
constexpr const char kPanelNeedFailFormat[] = "FAIL_CHIPS_NEED_%i";

std::string FormatPanelKey(const char* format, int32_t value)
{
    char key[48];
    std::snprintf(key, sizeof key, format, value);
    return key;
}

// The locale text of the item, or the fallback when the locale lacks the key (or there is none).
Engine::CString PanelItemText(int32_t id, bool keyAsFallback)
{
    const std::string key = FormatPanelKey(kPanelItemTextFormat, id);
    Engine::CLocaleManager* locale = GetHotelLocale();
    if (locale && locale->HasString(key.c_str()))
        return locale->FindString(key.c_str());
    return keyAsFallback ? Engine::CString(key.c_str()) : Engine::CString();
}

bool IsPanelPaper(const IGameObject& item) { return item.inventoryType >= kPanelFirstPaperType; }
bool HasItemLanded(const IGameObject& item) { return (item.flagWord & kPanelLandedFlag) != 0; }

} // namespace

CAnimSpriteInstance* CLevelInventoryPanels::GetItemSprite(const IGameObject& item)
{
    const auto* place = Engine::DynamicCast<HotelObjects::CGamePlaceObject>(&item);
    Engine::Graphics::PlaceFile::CPlaceFileObject* object = place ? place->GetMainLink().GetObject() : nullptr;
    if (!object || object->GetKind() != PlaceSDK::kPlaceSprite)
        return nullptr;
    return static_cast<Engine::Graphics::PlaceFile::CPlaceFileSpriteObject*>(object)->instance;
}

// ---- The inventory strip ----

void CLevelInventoryPanels::RefreshInventoryPanel(int32_t removedIndex)
{
    CHotelInventory* inventory = m_level.GetInventory();
    if (!inventory)
        return;
    const std::vector<Engine::ref_ptr<IGameObject>>& items = inventory->GetItems();
    // 1. The combine button comes on once an open combine quest can be served (never off here).
    if (IHotelQuestManager* quests = m_level.GetQuestManager()) {
        std::vector<int32_t> ids;
        ids.reserve(items.size());
        for (const Engine::ref_ptr<IGameObject>& item : items)
            ids.push_back(item->id);
        if (quests->IsCombineReady(ids))
            m_dashboardEnabled[kPanelCombineButton] = true;
    }
    // 3. The slots in inventory order; papers take none but enable their button. The strip
    //    has thirty slots: later items wait until earlier ones leave.
    std::vector<SHotelItemSlot> slots;
    for (size_t index = 0; index < items.size(); ++index) {
        const IGameObject& item = *items[index];
        if (IsPanelPaper(item)) {
            m_dashboardEnabled[kPanelPapersButton] = true;
            continue;
        }
        if (slots.size() == kPanelStripSlots)
            continue;
        SHotelItemSlot slot;
        slot.itemId = item.id;
        slot.itemIndex = int32_t(index);
        if (!HasItemLanded(item)) {
            slot.keep = true;
        } else {
            slot.sprite = GetItemSprite(item);
            slot.secondMode = item.inventoryType == kPanelNeedItemType;
            slot.number = item.need;
            slot.text = PanelItemText(item.id, false);
        }
        slots.push_back(slot);
    }
    // 2, 4, 5. The slide after a removal, the free slots and the layout are the strip's.
    if (IHotelGameInterface* gameInterface = m_level.GetGameInterface())
        gameInterface->FillInventoryStrip(slots, removedIndex);
}

// ---- Papers ----

void CLevelInventoryPanels::RefreshPapersPanel()
{
    std::vector<SHotelItemSlot> slots;
    if (CHotelInventory* inventory = m_level.GetInventory()) {
        const std::vector<Engine::ref_ptr<IGameObject>>& items = inventory->GetItems();
        for (size_t index = 0; index < items.size() && slots.size() < kPanelPaperSlots; ++index) {
            const IGameObject& item = *items[index];
            if (!IsPanelPaper(item))
                continue;
            SHotelItemSlot slot;
            slot.itemIndex = int32_t(index);
            if (HasItemLanded(item)) {
                slot.sprite = GetItemSprite(item);
                slot.itemId = item.id;
                slot.text = PanelItemText(item.id, true);
            }
            slots.push_back(slot);
        }
    }
    const size_t shown = slots.size();
    const int32_t columns = shown <= 4 ? 2 : shown <= 9 ? 3 : shown <= 16 ? 4 : 5;
    if (IHotelGameInterface* gameInterface = m_level.GetGameInterface())
        gameInterface->FillPapersPanel(slots, columns);
}

void CLevelInventoryPanels::ShowPapers()
{
    RefreshPapersPanel();
    if (IHotelGameInterface* gameInterface = m_level.GetGameInterface())
        gameInterface->ShowPapersDialog();
}

void CLevelInventoryPanels::OpenPaper(int32_t id)
{
    const Engine::ref_ptr<IGameObject> paper = m_level.Objects().GetObjectById(id);
    IHotelGameInterface* gameInterface = m_level.GetGameInterface();
    if (!paper)
        return;
    if (paper->inventoryType == kPanelReadablePaper) {
        // The message is played again; the game screen returns to the papers afterwards.
        if (gameInterface)
            gameInterface->ClosePapersDialog();
        m_level.VideoMessages().Request(id);
        m_level.VideoMessages().SetReplay(true);
        return;
    }
    if (paper->inventoryType != kPanelMiniGamePaper)
        return;
    IHotelQuestManager* quests = m_level.GetQuestManager();
    const int32_t code = quests ? quests->FindPaperMiniGame(id, paper->trigger) : -1;
    if (code < 0) {
        // No quest names a mini-game for this paper: there is nothing to start.
        CLog::Get().WriteLine("CHotelLevel::OpenPaper(%d) : REFUSED : no quest names a mini-game for this paper", id);
        return;
    }
    // A code without a screen of its kind never leaves the level.
    if (!HasMiniGameMaker(code)) {
        CLog::Get().WriteLine("CHotelLevel::OpenPaper(%d) : no mini-game screen is registered for code %d, the game "
                              "stays in the level",
                              id, code);
        return;
    }
    CHotelPartManager* partManager = m_level.GetPartManager();
    if (!partManager || partManager->IsChangePending())
        return;
    m_level.MiniGames().MarkFromPaper();
    partManager->miniGameCode = code;
    // The game part stays alive beside the list, as for every mini-game.
    partManager->RequestState(HotelShell::kStateMiniGame, true, false, true, true);
}

// ---- Need items ----

float CLevelInventoryPanels::GetSelectedUnitNeed(int32_t index) const
{
    const Engine::ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    if (!unit || index < 0 || index >= kNeedCount)
        return 1.0f;
    return unit->Needs().GetNeed(index);
}

void CLevelInventoryPanels::UseNeedItem(IGameObject* item)
{
    const Engine::ref_ptr<CHotelUnit> unit = m_level.Units().GetSelectedUnit();
    if (!unit || !item)
        return;
    const int32_t need = item->need;
    if (need < 0 || need >= kNeedCount) {
        CLog::Get().WriteLine("CHotelLevel::UseNeedItem(%d) : REFUSED : the item names no need (%d)", item->id, need);
        return;
    }
    if (unit->Needs().GetNeed(need) >= kPanelFullNeed) {
        m_level.Sounds().PlaySound(kPanelNeedSounds[need]);
        if (const Engine::ref_ptr<IGameObject> target = m_level.Objects().GetObjectById(item->parentId))
            target->UseByUnit(unit);
        return;
    }
    Engine::CLocaleManager* locale = GetHotelLocale();
    const std::string key = FormatPanelKey(kPanelNeedFailFormat, need);
    m_level.ShowMessageWindow(locale ? locale->FindString(key.c_str()) : Engine::CString(key.c_str()));
}

// ---- Dashboard ----

void CLevelInventoryPanels::RefreshDashboardButtons()
{
    if (IHotelGameInterface* gameInterface = m_level.GetGameInterface())
        gameInterface->RefreshDashboardButtons(m_dashboardEnabled);
}

bool CLevelInventoryPanels::IsDashboardEnabled(int32_t index) const
{
    return index >= 0 && index < kDashboardButtonCount && m_dashboardEnabled[index];
}

void CLevelInventoryPanels::SetDashboardEnabled(int32_t index, bool enabled)
{
    if (index >= 0 && index < kDashboardButtonCount)
        m_dashboardEnabled[index] = enabled;
}
