// The hover tips of the game screen (see GameMenuTips.h).
#include <algorithm>
#include <vector>

#include "engine/app/Application.h"
#include "engine/controls/ControlsManager.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/core/text/String.h"
#include "game/gamescreen/GameMenuTips.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelPartManager.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/ObjectiveStatics.h"

using Engine::Controls::CBaseControl;
using Engine::Controls::SControlRect;
using Engine::Graphics::SprFile::CAnimSpriteInstance;

namespace {

constexpr int32_t kTipsDashboardTip = 5040;
// Pixels kept between a tip and the pointer's cursor.
constexpr int32_t kTipCursorGap = 2;
constexpr int32_t kTipsPlaceTip = 5041;
constexpr int32_t kTipsLoveTip = 5050;
constexpr int32_t kTipsPapersTip = 5051;
constexpr int32_t kTipsFirstTipButton = 4000;
constexpr int32_t kTipsLastTipButton = 4004;
constexpr int32_t kTipsInventoryRow = 6110;
constexpr int32_t kTipsPapersRow = 10110;
constexpr int32_t kTipsLoveRows[3] = {11110, 11120, 11130};
// A goal item's tip reaches this far up into its picture.
constexpr int32_t kTipsGoalTipRise = 4;

constexpr const char kTipsHintUpSprite[] = "hint-up";
constexpr const char kTipsHintDownSprite[] = "hint-down";
constexpr const char kTipsActivePlaceSound[] = "active_place";
constexpr const char kTipsGoalItemKeyFormat[] = "ITEM_%i";
constexpr const char kTipsMinHintWidth[] = "MIN_HINT_WIDTH";
constexpr const char kTipsMinHintHeight[] = "MIN_HINT_HEIGHT";
constexpr const char kTipsAdditionalHintWidth[] = "ADDITIONAL_HINT_WIDTH";


bool TipsIsLiveControl(const CBaseControl* control) { return control && control->GetRefCount() > 0; }

void TipsClearVisible(CBaseControl* control)
{
    if (control)
        control->SetStyle(control->GetStyle() & ~Engine::Controls::STYLE_VISIBLE);
}

// The control brought to the top of its parent's children while the parent lives.
void TipsBringToTopOfParent(CBaseControl* control)
{
    if (!control)
        return;
    CBaseControl* parent = control->GetParentPtr();
    if (TipsIsLiveControl(parent))
        parent->BringChildToTop(control);
}

} // namespace

CGameMenuTips::CGameMenuTips(CHotelGameMenu& menu) : m_menu(menu) {}

CMenuStatic* CGameMenuTips::GetPapersControl() const
{
    CHotelPapersDlg* papers = m_menu.Dialogs().GetPapersDlg();
    return papers ? papers->GetChildByIDAs<CMenuStatic>(kTipsPapersTip) : nullptr;
}

CMenuStatic* CGameMenuTips::GetLoveTip() const
{
    CHotelLoveDlg* love = m_menu.Dialogs().GetLoveDlg();
    return love ? love->GetChildByIDAs<CMenuStatic>(kTipsLoveTip) : nullptr;
}

CMenuStatic* CGameMenuTips::GetPlaceTip() const
{
    CHotelGameLevelDlg* controls = m_menu.Dialogs().GetGameControlsDlg();
    return controls ? controls->GetChildByIDAs<CMenuStatic>(kTipsPlaceTip) : nullptr;
}

void CGameMenuTips::ReadTipSizes()
{
    CHotelLevel* level = m_menu.GetLevel();
    if (!level)
        return;
    m_minHeight = level->Resources().GetIntSetting(kTipsMinHintHeight);
    m_minWidth = level->Resources().GetIntSetting(kTipsMinHintWidth);
    m_extraWidth = level->Resources().GetIntSetting(kTipsAdditionalHintWidth);
}

void CGameMenuTips::ShowTip(CBaseControl* anchor, const Engine::CString& text, CAnimSpriteInstance* sprite,
                             CMenuHintStatic* tip, int32_t placement, int32_t x, int32_t y)
{
    if (!tip)
        return;
    tip->SetStyle(tip->GetStyle() | Engine::Controls::STYLE_VISIBLE);
    const bool anchored = TipsIsLiveControl(anchor);
    auto* button = anchored ? Engine::DynamicCast<CMenuButton>(anchor) : nullptr;
    // An anchor's own text and arrow win over the given ones.
    tip->SetText(button ? button->helpText : text);
    const SControlSize preferred = tip->GetPreferredSize(false);
    const int32_t w = std::max(preferred.width, m_minWidth) + m_extraWidth;
    const int32_t h = std::max(preferred.height, m_minHeight);
    SControlRect a{x, y, x, y};
    CAnimSpriteInstance* arrow = sprite;
    if (anchored) {
        a = anchor->GetWindowRect();
        arrow = button ? button->hintSprite : nullptr;
    }
    int32_t top = placement == 0 ? a.top - h : a.bottom;
    // A tip that would leave the screen on its side of the anchor (the dashboard's buttons at
    // the bottom of the demo's screen hang their tips below) goes to the other side, its arrow
    // turned to point at the anchor from there.
    // (The tip's rectangle is in its parent's coordinates; the screen's edges are tested in
    // the screen's.)
    Engine::CApplication* application = Engine::GetApplication();
    Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr;
    const int32_t screenHeight = device ? device->GetCurrentMode().height : 0;
    const CBaseControl* parent = tip->GetParentPtr();
    const int32_t originY = parent ? parent->GetScreenClientRect().top : 0;
    auto fits = [&](int32_t y) { return originY + y >= 0 && originY + y + h <= screenHeight; };
    if (screenHeight > 0 && !fits(top)) {
        const int32_t other = placement == 0 ? a.bottom : a.top - h;
        if (fits(other)) {
            top = other;
            if (arrow) {
                CAnimSpriteInstance* up = m_menu.Dialogs().FindControlsSprite(HotelGameScreen::kHintUpSprite);
                CAnimSpriteInstance* down = m_menu.Dialogs().FindControlsSprite(HotelGameScreen::kHintDownSprite);
                arrow = arrow == up ? down : arrow == down ? up : arrow;
            }
        }
    }
    // A tip is read whole: the tip of a thing at the screen's side, or of one the view has moved
    // away from, stays on the screen (its arrow then points from nearer the middle).
    if (screenHeight > 0 && !fits(top))
        top = std::clamp(top, -originY, std::max(-originY, screenHeight - originY - h));
    int32_t left = (a.left + a.right) / 2 - w / 2;
    const int32_t screenWidth = device ? device->GetCurrentMode().width : 0;
    const int32_t originX = parent ? parent->GetScreenClientRect().left : 0;
    if (screenWidth > 0)
        left = std::clamp(left, -originX, std::max(-originX, screenWidth - originX - w));
    // A tip standing over a point of the level lies clear of the pointer's cursor (the hand over
    // an object covered the middle of the tip it raised): above the cursor, or below it where
    // there is no room above. Tips of controls keep their places at their anchors.
    // The other place such a tip may take: below the cursor (below its point without one).
    int32_t below = a.bottom;
    if (const CHotelPartManager* parts = !anchored && placement == 0 ? m_menu.GetPartManager() : nullptr) {
        Engine::Geometry::CRect cursor;
        if (parts->GetCursorBox(cursor)) {
            const int32_t px = parts->GetPointerX() - originX, py = parts->GetPointerY() - originY;
            const int32_t cl = px + cursor.left, ct = py + cursor.top, cr = px + cursor.right, cb = py + cursor.bottom;
            below = cb + kTipCursorGap;
            if (left < cr + kTipCursorGap && cl < left + w + kTipCursorGap && top < cb + kTipCursorGap &&
                ct < top + h + kTipCursorGap) {
                const int32_t above = ct - kTipCursorGap - h;
                top = screenHeight <= 0 || fits(above) ? above : cb + kTipCursorGap;
            }
        }
    }
    // Nor does it cover what stands over the level: the open goals list and the dashboard's
    // controls (an object's name was drawn over the list's lines and over the dog's button).
    // It goes to the cursor's other side, or, with no room there either, is not shown.
    if (!anchored && placement == 0) {
        std::vector<Engine::Geometry::CRect> keepOff;
        m_menu.GetDashboardScreenRects(keepOff);
        if (const CHotelGoalsDlg* goals = m_menu.Dialogs().GetGoalsDlg();
            goals && goals->IsVisible(false) && goals->fade > 0.0f) {
            const SControlRect list = goals->GetScreenRect();
            keepOff.push_back(Engine::Geometry::CRect{list.left, list.top, list.right, list.bottom});
        }
        const auto clear = [&](int32_t y) {
            const int32_t l = originX + left, t = originY + y, r = l + w, b = t + h;
            return std::none_of(keepOff.begin(), keepOff.end(), [&](const Engine::Geometry::CRect& o) {
                return l < o.right && o.left < r && t < o.bottom && o.top < b;
            });
        };
        if (!clear(top)) {
            if (!fits(below) || !clear(below)) {
                TipsClearVisible(tip);
                return;
            }
            top = below;
        }
    }
    tip->SetRect(left, top, left + w, top + h);
    tip->barSprite = arrow;
}


void CGameMenuTips::ShowHintArrowDown(CMenuHintStatic* tip, int32_t placement, bool hideIfNone)
{
    Engine::CString text;
    Engine::Geometry::CPoint point;
    CHotelLevel* level = m_menu.GetLevel();
    if (level && IsLevelUnderPointer() && level->Help().GetActivePlaceHint(text, point) && !text.IsEmpty()) {
        if (!m_placeTipShown)
            level->Sounds().PlaySound(kTipsActivePlaceSound);
        CAnimSpriteInstance* arrow = m_menu.Dialogs().FindControlsSprite(kTipsHintDownSprite);
        ShowTip(nullptr, text, arrow, tip, placement, point.x, point.y);
        m_placeTipShown = true;
        return;
    }
    if (hideIfNone)
        TipsClearVisible(tip);
    m_placeTipShown = false;
}

bool CGameMenuTips::IsLevelUnderPointer() const
{
    // The level's active object is what the pointer last pointed at while the level read it:
    // a dialog over the level (the pause menu, a stage's banner, the folder, a message) stops
    // that reading, and the goals list covers the part of the level it lies on.
    if (m_menu.GetScreenMode() != HotelGameScreen::kModePlay || m_menu.IsDialogOpen())
        return false;
    // A puzzle's screen over the game takes the pointer wholly, though the level runs on under it.
    const CHotelPartManager* parts = m_menu.GetPartManager();
    if (parts && parts->IsMiniGameOnScreen())
        return false;
    // Nor does the level read it while a talk is said over the world (its clicks go to the
    // talk) or while it takes no pointer input at all: the object last pointed at is stale.
    if (CHotelLevel* level = m_menu.GetLevel();
        level && (!level->inputEnabled || !level->inputAllowed || level->Talk().IsAnyoneTalking()))
        return false;
    const CHotelGoalsDlg* goals = m_menu.Dialogs().GetGoalsDlg();
    if (!goals || !goals->IsVisible(false) || goals->fade <= 0.0f)
        return true;
    return !parts || !goals->GetScreenRect().Contains(parts->GetPointerX(), parts->GetPointerY());
}

void CGameMenuTips::ShowDashboardTip(CBaseControl* dashboard, CMenuHintStatic* tip, int32_t placement,
                                      bool hideIfNone)
{
    auto* panel = TipsIsLiveControl(dashboard) ? Engine::DynamicCast<CMenuDashboardController>(dashboard) : nullptr;
    if (!panel)
        return;
    Engine::ref_ptr<CBaseControl> hovered = panel->FindHoveredButton();
    auto* button = Engine::DynamicCast<CMenuButton>(hovered.Get());
    if (button && !button->helpText.IsEmpty()) {
        ShowTip(button, Engine::CString(), nullptr, tip, placement, 0, 0);
        return;
    }
    if (hideIfNone)
        TipsClearVisible(tip);
}

void CGameMenuTips::ShowButtonTips(CMenuHintStatic* tip, int32_t placement, bool hideIfNone)
{
    CHotelGameLevelDlg* gameControls = m_menu.Dialogs().GetGameControlsDlg();
    if (!gameControls)
        return;
    Engine::Controls::CControlsManager* controls = gameControls->Engine::Controls::CBaseControl::GetManager();
    CBaseControl* hover = controls ? controls->GetHoverControl() : nullptr;
    bool shown = false;
    for (int32_t id = kTipsFirstTipButton; id <= kTipsLastTipButton; ++id) {
        auto* button = Engine::DynamicCast<CMenuButton>(gameControls->FindChildByID(id));
        if (!TipsIsLiveControl(button) || button->helpText.IsEmpty() || button != hover)
            continue;
        ShowTip(button, Engine::CString(), nullptr, tip, placement, 0, 0);
        BringControlToTop(gameControls, Engine::ref_ptr<CBaseControl>(tip));
        shown = true;
    }
    if (!shown && hideIfNone)
        TipsClearVisible(tip);
}

void CGameMenuTips::ShowHintArrowUp(CMenuHintStatic* tip, bool hideIfNone)
{
    CHotelGoalsDlg* goals = m_menu.Dialogs().GetGoalsDlg();
    if (!goals || !goals->IsVisible(false))
        return;
    CHotelPartManager* parts = m_menu.GetPartManager();
    const int32_t x = parts ? parts->GetPointerX() : 0;
    const int32_t y = parts ? parts->GetPointerY() : 0;
    if (goals->GetScreenRect().Contains(x, y)) {
        Engine::Controls::CControlsManager* controls = goals->Engine::Controls::CBaseControl::GetManager();
        Engine::ref_ptr<CBaseControl> under = controls ? controls->ControlFromPoint(x, y) : nullptr;
        auto* strip = Engine::DynamicCast<CMenuObjectiveItemsStatic>(under.Get());
        if (strip && strip->GetID() >= HotelUi::kFirstGoalItems &&
            strip->GetID() < HotelUi::kFirstGoalItems + HotelUi::kGoalLineCount) {
            const SControlRect screen = strip->GetScreenRect();
            int32_t ix = 0;
            int32_t iy = 0;
            const int32_t item = strip->ItemAt(x - screen.left, y - screen.top, ix, iy);
            if (item >= 0) {
                const Engine::CString key = Engine::FormatString(kTipsGoalItemKeyFormat, item);
                const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
                const Engine::CString text =
                    locale && locale->HasString(key.c_str()) ? locale->FindString(key.c_str()) : key;
                CAnimSpriteInstance* arrow = m_menu.Dialogs().FindControlsSprite(kTipsHintUpSprite);
                ShowTip(nullptr, text, arrow, tip, 1, screen.left + ix, screen.top + iy - kTipsGoalTipRise);
                return;
            }
        }
    }
    if (hideIfNone)
        TipsClearVisible(tip);
}

void CGameMenuTips::UpdateTips()
{
    CHotelGameLevelDlg* gameControls = m_menu.Dialogs().GetGameControlsDlg();
    if (!gameControls)
        return;
    auto* placeTip = gameControls->GetChildByIDAs<CMenuHintStatic>(kTipsPlaceTip);
    auto* dashboardTip = gameControls->GetChildByIDAs<CMenuHintStatic>(kTipsDashboardTip);
    ShowHintArrowDown(placeTip, 0, true);
    // An inventory button under the pointer takes the place tip over, above the button.
    ShowDashboardTip(gameControls->FindChildByID(kTipsInventoryRow), placeTip, 0, false);
    ShowButtonTips(dashboardTip, 1, true);
    ShowHintArrowUp(dashboardTip, false);
    TipsBringToTopOfParent(dashboardTip);
}

void CGameMenuTips::UpdatePapersTip()
{
    CHotelPapersDlg* papers = m_menu.Dialogs().GetPapersDlg();
    if (!papers)
        return;
    auto* tip = papers->GetChildByIDAs<CMenuHintStatic>(kTipsPapersTip);
    ShowDashboardTip(papers->FindChildByID(kTipsPapersRow), tip, 0, true);
    BringControlToTop(papers, Engine::ref_ptr<CBaseControl>(tip));
}

void CGameMenuTips::UpdateLoveTip()
{
    CHotelLoveDlg* love = m_menu.Dialogs().GetLoveDlg();
    if (!love)
        return;
    auto* tip = love->GetChildByIDAs<CMenuHintStatic>(kTipsLoveTip);
    // The first row hides the tip when none of its buttons is hovered; the others may show it.
    ShowDashboardTip(love->FindChildByID(kTipsLoveRows[0]), tip, 0, true);
    ShowDashboardTip(love->FindChildByID(kTipsLoveRows[1]), tip, 0, false);
    ShowDashboardTip(love->FindChildByID(kTipsLoveRows[2]), tip, 0, false);
    BringControlToTop(love, Engine::ref_ptr<CBaseControl>(tip));
}


