#include "game/gamescreen/HotelGameMenu.h"

#include <algorithm>
#include <utility>

#include "engine/app/Application.h"
#include "engine/controls/ControlsManager.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelLocale.h"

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

// The goals, objective, talk and video dialogs.
constexpr const char kGoalsLayer[] = "Goals";
constexpr const char kObjectiveLayer[] = "Objective";
constexpr const char kTalkLayer[] = "TalkDlg";
constexpr const char kVideoLayer[] = "VideoDlg";
constexpr const char kGoalStarSprite[] = "goals-star";
constexpr const char kStageDialogsSprFile[] = "spr/controls.spr";
constexpr const char kGoalsTextWidth[] = "GOALS_TEXT_WIDTH";
constexpr const char kObjectiveTextWidth[] = "OBJECTIVE_TEXT_WIDTH";
constexpr const char kObjectiveTitleKey1[] = "OBJECTIVE_COMPLETE_1";
constexpr const char kObjectiveTitleKey2[] = "OBJECTIVE_COMPLETE_2";
constexpr const char kNextObjectivesKey[] = "NEXT_OBJECTIVES";
// A goal label: visible, child, and the text flags 0x31 of its style word.
constexpr uint32_t kGoalLabelStyle = 0x60000031u;
constexpr int32_t kGoalsButton = 4003;
constexpr int32_t kObjectiveButton = 16060;
constexpr int32_t kObjectiveClosing = 16065;
constexpr float kObjectiveTitleRotation = -0.3f;

// A text of the running locale (empty without one; a missing key throws the locale's error).
Engine::CWideString LocaleText(const char* key)
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    return locale ? locale->FindStringText(key) : Engine::CWideString();
}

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
    BuildGoalsDialog();
    RefuseOnce(kRefusedDialogs, "Build",
               "the game controls, goals, objective, talk and video dialogs are built; the other in-game dialogs "
               "are not part of this build");

    SetActiveDialog(m_gameControls.Get(), false, 0.0);
    LayoutScreen();
}

template <class T>
ref_ptr<T> CHotelGameMenu::BuildTyped(const char* layer, const char* className,
                                      Engine::Graphics::PlaceFile::CPlaceFile* file, bool buttonFonts)
{
    ref_ptr<CMenuDialog> dialog = CreateDialogFromPlace(layer, nullptr, file, buttonFonts);
    ref_ptr<T> typed(Engine::DynamicCast<T>(dialog.Get()));
    if (!typed) {
        dialog->Destroy();
        throw Engine::CException("CHotelGameMenu::Build() : FAILED : the layer '%s' is no %s", layer, className);
    }
    typed->SetVisible(false);
    return typed;
}

void CHotelGameMenu::BuildGoalsDialog()
{
    // The star of the goal lines first: without it nothing of the goals is built.
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> file;
    if (CHotelPartManager* parts = GetPartManager(); parts && parts->GetCommonData())
        file = parts->GetCommonData()->GetSprFileManager()->FindSprFile(Engine::CString(kStageDialogsSprFile));
    if (!file && m_level && m_level->GetResourceSet())
        file = m_level->GetResourceSet()->GetSprFileManager()->FindSprFile(Engine::CString(kStageDialogsSprFile));
    if (!file)
        throw Engine::CException("Couldn't find spr file '%s'", kStageDialogsSprFile);
    Engine::Graphics::SprFile::CAnimSpriteInstance* star = file->GetAnimSpriteInstance(kGoalStarSprite);
    if (!star)
        throw Engine::CException("Can't find anim sprite '%s'", kGoalStarSprite);
    const int32_t goalsTextWidth = m_level ? m_level->GetIntSetting(kGoalsTextWidth) : 0;

    // Goals: the layer's paper and corner button, the twenty lines made here.
    m_goals = BuildTyped<CHotelGoalsDlg>(kGoalsLayer, "CHotelGoalsDlg");
    m_goals->level = m_level;
    m_goals->SetFont(HotelData::FindRegisteredFont(HotelShell::kGameGoalsFont), false);
    m_goals->PlaceCornerButton();
    const ref_ptr<Engine::Graphics::CFont> goalsFont = m_goals->GetFont();
    Engine::Controls::CControlsManager* controls = m_goals->Engine::Controls::CBaseControl::GetManager();
    for (int32_t i = 0; i < HotelUi::kGoalLineCount; ++i) {
        ref_ptr<CMenuObjectiveStatic> label(new CMenuObjectiveStatic);
        label->Create(controls, m_goals.Get(), 0, 0, 0, 0, Engine::CString(), kGoalLabelStyle,
                      HotelUi::kFirstGoalLabel + i);
        label->SetFont(goalsFont, false);
        label->SetIcon(star);
        label->frame = 0;
        label->completed = false;
        label->opened = true;
        label->marginTop = 1;
        label->marginBottom = 1;
        label->textWidth = goalsTextWidth;
        label->isDialog = true;
        ref_ptr<CMenuObjectiveItemsStatic> row(new CMenuObjectiveItemsStatic);
        row->Create(controls, m_goals.Get(), 0, 0, 0, 0, Engine::CString(), kGoalLabelStyle,
                    HotelUi::kFirstGoalItems + i);
        row->SetFont(goalsFont, false);
        row->marginLeft = 25;
        row->marginRight = 15;
        row->isDialog = true;
        label->GetMouseEvent(Engine::Controls::CBaseControl::EVENT_LBUTTON_DOWN)
            .AddHandler(row.Get(), &CMenuObjectiveItemsStatic::OnObjectiveClick);
    }

    // Objective: the captions' texts and fonts, the lines' star and width.
    m_objective = BuildTyped<CHotelObjectiveDlg>(kObjectiveLayer, "CHotelObjectiveDlg");
    m_objective->level = m_level;
    m_objective->alphaFollowsFade = true;
    const ref_ptr<Engine::Graphics::CFont> completeFont =
        HotelData::FindRegisteredFont(HotelShell::kGameStageCompleteFont);
    const ref_ptr<Engine::Graphics::CFont> infoFont =
        HotelData::FindRegisteredFont(HotelShell::kGameStageCompleteInfoFont);
    for (const auto& [id, key] : {std::pair{kObjectiveTitle, kObjectiveTitleKey1},
                                  std::pair{kObjectiveSubtitle, kObjectiveTitleKey2}}) {
        auto* caption = m_objective->GetChildByIDAs<CMenuStatic>(id);
        caption->SetTextW(LocaleText(key));
        caption->SetFont(completeFont, false);
        caption->printingEffect.angleFactor = kObjectiveTitleRotation;
    }
    auto* stageText = m_objective->GetChildByIDAs<CMenuStatic>(kObjectiveStageText);
    stageText->textWidth = m_level ? m_level->GetIntSetting(kObjectiveTextWidth) : 0;
    stageText->marginTop = 15;
    stageText->marginBottom = 5;
    auto* next = m_objective->GetChildByIDAs<CMenuStatic>(kObjectiveNextHeading);
    next->SetTextW(LocaleText(kNextObjectivesKey));
    next->SetFont(infoFont, false);
    next->marginTop = 5;
    next->marginBottom = 10;
    auto* closing = m_objective->GetChildByIDAs<CMenuStatic>(kObjectiveClosing);
    closing->SetFont(infoFont, false);
    closing->marginTop = closing->marginBottom = 0;
    auto* button = GetMixin(m_objective->GetChildByID(kObjectiveButton));
    if (button) {
        button->marginTop = 15;
        button->marginBottom = 10;
    }
    for (int32_t i = 0; i < kObjectiveLineCount; ++i)
        for (int32_t first : {CHotelObjectiveDlg::kFirstLine, CHotelObjectiveDlg::kFirstSecondSetLine}) {
            auto* line = m_objective->GetChildByIDAs<CMenuStatic>(first + i);
            line->SetIcon(star);
            line->frame = 0;
            line->textWidth = goalsTextWidth;
            line->marginLeft = 15;
            line->marginTop = line->marginBottom = 0;
        }

    // Talk and video: built as the layers give them; the level fills and animates them.
    m_talk = BuildTyped<CHotelGameTalkDlg>(kTalkLayer, "CHotelGameTalkDlg");
    m_talk->alphaFollowsFade = true;
    m_video = BuildTyped<CHotelGameVideoDlg>(kVideoLayer, "CHotelGameVideoDlg");
    m_video->alphaFollowsFade = true;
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

void CHotelGameMenu::Draw()
{
    if (m_gameControls && m_gameControls->GetParentPtr())
        RenderDialogs(m_gameControls->GetParentPtr());
}

void CHotelGameMenu::DestroyDialogs()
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
    if (m_goals)
        m_goals->level = nullptr;
    if (m_objective)
        m_objective->level = nullptr;
    for (CMenuDialog* dialog : {static_cast<CMenuDialog*>(m_goals.Get()), static_cast<CMenuDialog*>(m_objective.Get()),
                                static_cast<CMenuDialog*>(m_talk.Get()), static_cast<CMenuDialog*>(m_video.Get())})
        if (dialog) {
            dialog->SetManager(nullptr, nullptr);
            dialog->Destroy();
        }
    m_goals.Reset();
    m_objective.Reset();
    m_talk.Reset();
    m_video.Reset();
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

void CHotelGameMenu::SetObjectiveAlpha(float alpha)
{
    if (!m_objective) {
        RefuseOnce(kRefusedObjective, "SetObjectiveAlpha", "the objective dialog is not built");
        return;
    }
    m_objective->alpha = alpha;
}

void CHotelGameMenu::SetObjectiveVisible(bool visible)
{
    if (!m_objective) {
        RefuseOnce(kRefusedObjective, "SetObjectiveVisible", "the objective dialog is not built");
        return;
    }
    SetItemSlotVisible(m_objective.Get(), visible);
}

namespace {

// A caption's appear clock and delay from the start.
void ResetCaption(CMenuStaticCaptionDescText& caption, float appearDelay)
{
    caption.delayTimer = 0.0;
    caption.effect.time = 0.0;
    caption.effect.finished = 0;
    caption.extraDelay = double(appearDelay);
}

} // namespace

void CHotelGameMenu::ShowStageCompleteBanner(const Engine::CString& text, float appearDelay)
{
    if (!m_objective) {
        RefuseOnce(kRefusedObjective, "ShowStageCompleteBanner", "the objective dialog is not built");
        return;
    }
    auto* stageText = m_objective->GetChildByIDAs<CMenuStaticCompleteDescText>(kObjectiveStageText);
    stageText->SetText(text);
    stageText->Restart();
    stageText->extraDelay = double(appearDelay);
    for (int32_t i = 0; i < kObjectiveLineCount; ++i) {
        m_objective->SetObjectiveLine(i, Engine::CString(), true);
        m_objective->SetObjectiveLine(i, Engine::CString(), false);
    }
    auto* closing = m_objective->GetChildByIDAs<CMenuStaticCaptionDescText>(kObjectiveClosing);
    ResetCaption(*closing, appearDelay);
    SetItemSlotVisible(closing, false);
}

void CHotelGameMenu::ShowObjectiveLines(const std::vector<Engine::CString>& lines, float appearDelay,
                                        const SHotelBannerShift& shift)
{
    if (!m_objective) {
        RefuseOnce(kRefusedObjective, "ShowObjectiveLines", "the objective dialog is not built");
        return;
    }
    for (int32_t i = 0; i < kObjectiveLineCount; ++i)
        m_objective->SetObjectiveLine(i, size_t(i) < lines.size() ? lines[size_t(i)] : Engine::CString(), true);
    auto* next = m_objective->GetChildByIDAs<CMenuStaticCaptionDescText>(kObjectiveNextHeading);
    SetItemSlotVisible(next, !lines.empty());
    auto* title = m_objective->GetChildByIDAs<CMenuStatic>(kObjectiveTitle);
    auto* subtitle = m_objective->GetChildByIDAs<CMenuStatic>(kObjectiveSubtitle);
    Engine::Graphics::CGraphics* device = GetDevice();
    m_objective->anchorX = device ? device->GetCurrentMode().width / 2 : 0;
    m_objective->anchorY = device ? device->GetCurrentMode().height / 2 : 0;
    LayoutDialog(m_objective.Get());
    CHotelObjectiveDlg::RestartAppear(*title);
    CHotelObjectiveDlg::RestartAppear(*subtitle);
    LayoutDialog(m_objective.Get());
    if (shift.apply) {
        const Engine::Controls::SControlRect a = title->GetWindowRect();
        title->SetRect(a.left - shift.first, a.top, a.right - shift.first, a.bottom);
        const Engine::Controls::SControlRect b = subtitle->GetWindowRect();
        const int32_t dx =
            shift.secondAbsolute ? shift.second : shift.second + m_objective->GetClientRect().Width() - b.right;
        subtitle->SetRect(b.left + dx, b.top, b.right + dx, b.bottom);
    }
    ResetCaption(*next, appearDelay);
}

bool CHotelGameMenu::IsGoalsDialogVisible() const
{
    return m_goals && m_goals->HasStyle(Engine::Controls::STYLE_VISIBLE);
}

void CHotelGameMenu::FillGoalsDialog(const std::vector<SHotelGoalLine>& lines)
{
    if (!m_goals) {
        RefuseOnce(kRefusedObjective, "FillGoalsDialog", "the goals dialog is not built");
        return;
    }
    for (int32_t i = 0; i < HotelUi::kGoalLineCount; ++i) {
        const SHotelGoalLine empty;
        const SHotelGoalLine& line = size_t(i) < lines.size() ? lines[size_t(i)] : empty;
        std::vector<CMenuObjectiveItemsStatic::SItem> items;
        for (const SHotelGoalPicture& picture : line.pictures) {
            if (!picture.sprite)
                continue;
            // The pictures are the world's own sprites: drawn at their last frame, which the row
            // sets only while it draws.
            items.push_back(CMenuObjectiveItemsStatic::MakeItem(picture.sprite, 0, picture.collected ? 1 : 0,
                                                                std::max(picture.sprite->GetFrameCount() - 1, 0)));
        }
        m_goals->SetGoalLine(i, line.text, line.solved, items);
    }
}

void CHotelGameMenu::RefreshGoalsDialog()
{
    if (!m_goals) {
        RefuseOnce(kRefusedObjective, "RefreshGoalsDialog", "the goals dialog is not built");
        return;
    }
    Engine::Controls::CBaseControl* corner = m_goals->GetChildByID(CHotelGoalsDlg::kCornerButton);
    // The layout sizes the dialog around its lines but does not open it: the goals show only when
    // the player (button 4003) or the end of a stage asks for them.
    const bool shown = m_goals->HasStyle(Engine::Controls::STYLE_VISIBLE);
    SetItemSlotVisible(corner, false);
    LayoutDialog(m_goals.Get());
    SetItemSlotVisible(corner, true);
    if (!shown)
        SetItemSlotVisible(m_goals.Get(), false);
    m_goals->PlaceCornerButton();
    if (m_gameControls)
        if (Engine::Controls::CBaseControl* button = m_gameControls->FindChildByID(kGoalsButton)) {
            const Engine::Controls::SControlRect rect = button->GetScreenRect();
            m_goals->anchorX = (rect.left + rect.right) / 2;
            m_goals->anchorY = (rect.top + rect.bottom) / 2;
        }
}

void CHotelGameMenu::ResetGoalLineFlags()
{
    if (m_goals)
        CHotelGamePart::ResetDialogLineFlags(m_goals.Get());
}

void CHotelGameMenu::ActivateNextGoalLine()
{
    if (m_goals)
        CHotelGamePart::ActivateNextDialogLine(m_goals.Get());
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

void CHotelGameMenu::Activate()
{
    if (m_gameControls.IsAlive())
        SetActiveDialog(m_gameControls.Get(), false, 0.0);
}

CMenuDialog* CHotelGameMenu::GetIntroBalloon(int32_t index) const
{
    // Only the two balloons of the intro exist; any other index has none.
    if (index < 0 || index > 1)
        return nullptr;
    return m_introBalloons[index].Get();
}

// ---- The help controls' handlers and visibility ----
// Minimal bodies: the help balloon's own behaviour replaces them.

bool CHotelGameMenu::OnHideHelp(const Engine::ref_ptr<CMenuButton>& /*button*/)
{
    RefuseOnce(kRefusedTutorial, "OnHideHelp", "the help balloon is not part of this build");
    return true;
}

bool CHotelGameMenu::OnShowHelp(const Engine::ref_ptr<CMenuButton>& /*button*/)
{
    RefuseOnce(kRefusedTutorial, "OnShowHelp", "the help balloon is not part of this build");
    return true;
}

bool CHotelGameMenu::OnHelperPicture(const Engine::ref_ptr<CMenuButton>& /*button*/)
{
    RefuseOnce(kRefusedTutorial, "OnHelperPicture", "the help balloon is not part of this build");
    return true;
}

bool CHotelGameMenu::OnHelpTextClick(const Engine::ref_ptr<CMenuStatic>& /*text*/)
{
    RefuseOnce(kRefusedTutorial, "OnHelpTextClick", "the help balloon is not part of this build");
    return false;
}

bool CHotelGameMenu::OnCloseHintReminder(const Engine::ref_ptr<CMenuButton>& /*button*/)
{
    if (m_hintReminder.IsAlive())
        m_hintReminder->FadeOut(true);
    return true;
}

void CHotelGameMenu::SetHelpVisibility(bool visible, bool /*animate*/)
{
    // Without the help balloon's animation: the controls are shown or hidden at once.
    if (!m_gameControls.IsAlive())
        return;
    for (int32_t id : {6000, 6001, 6002, 6003})
        if (Engine::Controls::CBaseControl* control = m_gameControls->FindChildByID(id))
            SetItemSlotVisible(control, visible);
    if (Engine::Controls::CBaseControl* show = m_gameControls->FindChildByID(6004))
        SetItemSlotVisible(show, !visible);
}
