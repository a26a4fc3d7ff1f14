#include "game/gamescreen/HotelGameMenu.h"

#include "engine/app/Application.h"
#include "engine/controls/ControlsManager.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/DashboardController.h"

using namespace HotelGameScreen;
using Engine::ref_ptr;

namespace {

enum ERefused : uint32_t
{
    kRefusedDialogs = 1,
    kRefusedTutorial = 2,
    kRefusedDashboardButtons = 4,
    kRefusedObjective = 8,
    kRefusedMode = 16,
    kRefusedResult = 32,
    kRefusedItemDialogs = 64,
};

// Ids of the item dialogs' controls.
constexpr int32_t kCombineRow = 10010;
constexpr int32_t kFirstCombineSlot = 10011;
constexpr int32_t kLastCombineSlot = 10024;
constexpr int32_t kFirstPaperSlot = 10111;
constexpr int32_t kLastPaperSlot = 10140;
constexpr int32_t kPapersNotice = 5051;
// The dashboard buttons 4000 .. 4004; 4001 (the love dialog) is not switched by the level.
constexpr int32_t kFirstDashboardButton = 4000;
constexpr int32_t kLoveDashboardButton = 4001;

void SetItemSlotVisible(Engine::Controls::CBaseControl* control, bool visible)
{
    const uint32_t style = control->GetStyle();
    control->SetStyle(visible ? (style | Engine::Controls::STYLE_VISIBLE) : (style & ~Engine::Controls::STYLE_VISIBLE));
}

} // namespace

CHotelGameMenu::CHotelGameMenu(CHotelGamePart* part, CHotelPartManager* partManager)
    : CHotelMenusManager(part, partManager), m_gamePart(part)
{
}

CHotelGameMenu::~CHotelGameMenu() = default;

void CHotelGameMenu::RefuseOnce(uint32_t bit, const char* operation, const char* what) const
{
    if (m_refused & bit)
        return;
    m_refused |= bit;
    CLog::Get().WriteLine("CHotelGameMenu::%s(...) : REFUSED : %s", operation, what);
}

void CHotelGameMenu::Build()
{
    m_level = m_gamePart ? m_gamePart->GetLevel() : nullptr;

    // The game controls: the dashboard over the game view, with the screen's level.
    ref_ptr<CMenuDialog> dialog = CreateDialogFromPlace(kGameControlsLayer, nullptr, nullptr, true);
    m_gameControls = Engine::DynamicCast<CHotelGameLevelDlg>(dialog.Get());
    if (!m_gameControls)
        throw Engine::CException("CHotelGameMenu::Build() : FAILED : the layer '%s' is no game level dialog",
                                 kGameControlsLayer);
    m_gameControls->GetChildByIDAs<CMenuDashboardController>(kUnitDashboard)->raiseHovered = false;
    m_gameControls->GetChildByIDAs<CMenuDashboardController>(kMapDashboard)->raiseHovered = true;
    m_gameControls->level = m_level;
    m_gameControls->SetupPanels();
    m_gameControls->UpdatePanels(0.0, 0.0);
    RefuseOnce(kRefusedDialogs, "Build",
               "only the game controls are part of this build; the other in-game dialogs are not built");

    SetActiveDialog(m_gameControls.Get(), false, 0.0);
    LayoutScreen();
}

void CHotelGameMenu::LayoutScreen()
{
    if (!m_gameControls)
        return;
    Engine::Graphics::CGraphics* device = GetDevice();
    const int32_t width = device ? device->GetCurrentMode().width : 0;
    const int32_t height = device ? device->GetCurrentMode().height : 0;
    m_gameControls->SetRect(0, 0, width, height);
    PlaceControlAligned(m_gameControls->GetChildByID(kMapDashboard), 1, -1);
    PlaceControlAligned(m_gameControls->GetChildByID(kUnitDashboard), 0, -1);
    PlaceControlAligned(m_gameControls->GetChildByID(kInventoryDashboard), 0, 1);
}

void CHotelGameMenu::Update(double dt, double t)
{
    CHotelMenusManager::Update(dt, t);
    if (m_gameControls)
        m_gameControls->UpdatePanels(t, dt);
    // The item dialog of the screen's mode places its rows after the tree's step, as the game
    // controls do.
    const int32_t mode = m_gamePart ? m_gamePart->GetMode() : kModePlay;
    if (mode == kModeCombine && m_combine)
        m_combine->UpdatePanels(t, dt);
    else if (mode == kModePapers && m_papers)
        m_papers->UpdatePanels(t, dt);
    else if (mode == kModeLove && m_love)
        m_love->UpdatePanels(t, dt);
    if (CMenuDialog* active = GetActiveDialog(); active && active->fading)
        return;
    const int32_t result = TakeDialogResult();
    if (result >= 0)
        HandleResult(result, m_gamePart ? m_gamePart->GetMode() : kModePlay);
}

void CHotelGameMenu::HandleResult(int32_t result, int32_t mode)
{
    if (result >= kFirstUnitIcon && result <= kLastHiddenUnitSlot) {
        // A character's icon: that character becomes the selected one, the camera on it.
        if (!m_level || !m_level->inputEnabled || mode == kModeCombine)
            return;
        if (m_level->SelectUnitById(result))
            RefuseOnce(kRefusedResult, "HandleResult", "the talk state and the units' targets are not built; they "
                                                       "are left as they are when the selection changes");
        if (ref_ptr<HotelObjects::CHotelUnit> unit = m_level->FindUnit(result))
            m_level->CenterCameraOnObject(unit.Get());
        return;
    }
    CLog::Get().WriteLine("CHotelGameMenu::HandleResult(%d) : REFUSED : the control's dialog action is not "
                                  "part of this build",
                                  result);
}

void CHotelGameMenu::ApplyMode(int32_t mode)
{
    if (mode == kModePlay) {
        if (m_gameControls)
            SetActiveDialog(m_gameControls.Get(), false, 0.0);
        return;
    }
    CLog::Get().WriteLine("CHotelGameMenu::ApplyMode(%d) : REFUSED : the dialog of that mode is not part of "
                                  "this build",
                                  mode);
}

void CHotelGameMenu::Draw()
{
    if (m_gameControls && m_gameControls->GetParentPtr())
        RenderDialogs(m_gameControls->GetParentPtr());
}

void CHotelGameMenu::ReleaseDialogs()
{
    for (CHotelItemPanelsDlg* dialog :
         {static_cast<CHotelItemPanelsDlg*>(m_combine.Get()), static_cast<CHotelItemPanelsDlg*>(m_papers.Get()),
          static_cast<CHotelItemPanelsDlg*>(m_love.Get())})
        if (dialog) {
            dialog->level = nullptr;
            dialog->SetManager(nullptr, nullptr);
            dialog->Destroy();
        }
    m_combine.Reset();
    m_papers.Reset();
    m_love.Reset();
    if (!m_gameControls)
        return;
    m_gameControls->level = nullptr;
    m_gameControls->SetManager(nullptr, nullptr);
    m_gameControls->Destroy();
    m_gameControls.Reset();
    ReplaceActiveDialog(nullptr);
}

void CHotelGameMenu::GetMainDialogSize(int32_t& width, int32_t& height)
{
    width = m_gameControls ? m_gameControls->GetWindowRect().Width() : 0;
    height = m_gameControls ? m_gameControls->GetWindowRect().Height() : 0;
}

bool CHotelGameMenu::IsDialogOpen() const
{
    // Only the game controls exist, and they are no open dialog.
    CMenuDialog* active = GetActiveDialog();
    return active && active != m_gameControls.Get();
}

void CHotelGameMenu::ShowTutorialBalloon(const char* /*key*/)
{
    RefuseOnce(kRefusedTutorial, "ShowTutorialBalloon",
               "the help balloon is not part of this build");
}

void CHotelGameMenu::RefreshDashboardButtons(const bool enabled[5])
{
    if (!m_gameControls.IsAlive())
        return;
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t id = kFirstDashboardButton + k;
        if (id == kLoveDashboardButton)
            continue;
        Engine::Controls::CBaseControl* button = m_gameControls->FindChildByID(id);
        if (!button) {
            RefuseOnce(kRefusedDashboardButtons, "RefreshDashboardButtons",
                       "the game controls have no dashboard buttons 4000 .. 4004");
            continue;
        }
        const uint32_t style = button->GetStyle();
        button->SetStyle(enabled[k] ? (style & ~Engine::Controls::STYLE_DISABLED)
                                    : (style | Engine::Controls::STYLE_DISABLED));
    }
}

void CHotelGameMenu::SetObjectiveAlpha(float /*alpha*/)
{
    RefuseOnce(kRefusedObjective, "SetObjectiveAlpha", "the objective dialog is not part of this build");
}

void CHotelGameMenu::SetObjectiveVisible(bool /*visible*/)
{
    RefuseOnce(kRefusedObjective, "SetObjectiveVisible", "the objective dialog is not part of this build");
}

void CHotelGameMenu::SetupUnitIcons(const int32_t states[2][3], const bool active[3], const float values[2][3])
{
    if (m_gameControls)
        m_gameControls->SetupUnitIcons(states, active, values);
}

void CHotelGameMenu::SetItemDialogs(CHotelCombineDlg* combine, CHotelPapersDlg* papers, CHotelLoveDlg* love)
{
    m_combine = combine;
    m_papers = papers;
    m_love = love;
}

void CHotelGameMenu::FillInventoryStrip(const std::vector<SHotelItemSlot>& slots, int32_t removedIndex)
{
    if (m_gameControls)
        m_gameControls->FillInventoryStrip(slots, removedIndex);
}

void CHotelGameMenu::FillPapersPanel(const std::vector<SHotelItemSlot>& slots, int32_t columns)
{
    if (!m_papers) {
        RefuseOnce(kRefusedItemDialogs, "FillPapersPanel", "the item dialogs are not built");
        return;
    }
    for (int32_t id = kFirstPaperSlot; id <= kLastPaperSlot; ++id) {
        auto* button = Engine::DynamicCast<CMenuCombineIconButton>(m_papers->FindChildByID(id));
        if (!button)
            continue;
        const size_t k = size_t(id - kFirstPaperSlot);
        const bool taken = k < slots.size();
        SetItemSlotVisible(button, taken);
        button->itemSprite = taken ? slots[k].sprite : nullptr;
        button->itemId = taken ? slots[k].itemId : 0;
        button->helpText = taken ? slots[k].text : Engine::CString();
    }
    m_papers->columns = columns;
}

void CHotelGameMenu::ShowPapersDialog()
{
    if (!m_papers) {
        RefuseOnce(kRefusedItemDialogs, "ShowPapersDialog", "the item dialogs are not built");
        return;
    }
    if (Engine::Controls::CBaseControl* notice = m_papers->FindChildByID(kPapersNotice))
        SetItemSlotVisible(notice, false);
    m_papers->UpdatePanels(0.0, 0.0);
}

void CHotelGameMenu::ClosePapersDialog()
{
    if (m_papers)
        m_papers->FadeOut(true);
}

void CHotelGameMenu::FillCombinePanel(const std::vector<Engine::Graphics::SprFile::CAnimSpriteInstance*>& items,
                                      int32_t shownSlots)
{
    if (!m_combine) {
        RefuseOnce(kRefusedItemDialogs, "FillCombinePanel", "the item dialogs are not built");
        return;
    }
    for (int32_t id = kFirstCombineSlot; id <= kLastCombineSlot; ++id) {
        auto* button = Engine::DynamicCast<CMenuCombineIconButton>(m_combine->FindChildByID(id));
        if (!button)
            continue;
        const int32_t offset = id - kFirstCombineSlot;
        SetItemSlotVisible(button, offset < shownSlots);
        // Items at the even offsets, separators between them.
        const size_t k = size_t(offset / 2);
        button->itemSprite = offset % 2 == 0 && k < items.size() ? items[k] : nullptr;
    }
    m_combine->UpdatePanels(0.0, 0.0);
}

void CHotelGameMenu::SetCombineProgress(float progress)
{
    if (!m_combine)
        return;
    if (auto* row = Engine::DynamicCast<CMenuDashboardController>(m_combine->FindChildByID(kCombineRow)))
        row->SetCollapse(true, progress);
}

void CHotelGameMenu::FinishCombineDialog()
{
    if (!m_combine)
        return;
    if (auto* row = Engine::DynamicCast<CMenuDashboardController>(m_combine->FindChildByID(kCombineRow)))
        row->SetCollapse(false, 0.0f);
    m_combine->FadeOut(true);
}
