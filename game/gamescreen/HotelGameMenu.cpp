/*
 * Makes the in-game dialogs at Build, places them for the current video mode and carries out the
 * level's requests on them. Build takes the level from the game part, has m_dialogs make the
 * dialogs, activates the game controls and runs LayoutScreen, whose size and offsets the level
 * then works with. Most requests from the level only write texts, sprites, styles and rectangles
 * into a dialog that already exists; showing, filling and laying out are separate calls. A request
 * whose dialog is absent does nothing, and the ones that report it do so through RefuseOnce, which
 * remembers the reported kinds in m_refused.
 */
#include "game/gamescreen/HotelGameMenu.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/app/Application.h"
#include "engine/controls/ControlsManager.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/core/text/Utf8.h"
#include "engine/reflection/Reflection.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelControlsHost.h"
#include "game/ui/HotelLocale.h"

using namespace HotelGameScreen;
using Engine::ref_ptr;

namespace {

// Single bits, so that m_refused can hold several at once: after 4 and then 8 it is 12. A bit
// stands for a kind and not for a method; the goals and the objective requests share 8, so the
// first one reported silences the others.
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
constexpr int32_t kFirstCombineSlot = 10011;
// Last id included: fourteen controls, offsets 0 to 13, where even offsets take items and odd ones
// separators, so at most seven items fit.
constexpr int32_t kLastCombineSlot = 10024;
constexpr int32_t kFirstPaperSlot = 10111;
// Last id included: thirty slots. Papers beyond the thirtieth are not put on the panel.
constexpr int32_t kLastPaperSlot = 10140;
constexpr int32_t kPapersNotice = 5051;
// The dashboard buttons 4000 .. 4004; 4001 (the love dialog) is not switched by the level.
constexpr int32_t kFirstDashboardButton = 4000;
// Skipped only when buttons are enabled and disabled; LayoutScreen still places it with its
// neighbours.
constexpr int32_t kLoveDashboardButton = 4001;
constexpr int32_t kDashboardButtonCount = 5;

// The goals and objective dialogs.
constexpr int32_t kGoalsButton = 4003;
constexpr int32_t kObjectiveClosing = 16065;

// Controls of the game controls.
constexpr int32_t kFolderButton = 4002;
constexpr int32_t kEmblem = 4006;
constexpr int32_t kUnitRail = 4007;
constexpr int32_t kMapFrame = 4008;
constexpr int32_t kInventoryOrnament = 5042;
constexpr int32_t kPausePlate = 50009;
// Not in the anchor table of LayoutScreen, unlike its plate 50009: its rectangle is worked out
// there from the distances to the screen's edges.
constexpr int32_t kPauseButton = 50010;
constexpr int32_t kDogHintButton = 50017;

// Changes the visible bit alone and keeps the other style bits, such as the disabled one. It
// serves whole dialogs and captions as well as item slots; the control must not be null.
void SetItemSlotVisible(Engine::Controls::CBaseControl* control, bool visible)
{
    const uint32_t style = control->GetStyle();
    control->SetStyle(visible ? (style | Engine::Controls::STYLE_VISIBLE) : (style & ~Engine::Controls::STYLE_VISIBLE));
}

} // namespace

// Keeps the part only. The level and the dialogs are fetched in Build, so until then requests meet
// null dialogs.
CHotelGameMenu::CHotelGameMenu(CHotelGamePart* part, CHotelPartManager* partManager)
    : CHotelMenusManager(part, partManager), m_gamePart(part)
{
}

// The explicit call matters for the order: the body runs before any field is destroyed, so the
// dialogs go while the help corner, the tips and the video and talk drivers, which are declared
// after m_dialogs, still exist.
CHotelGameMenu::~CHotelGameMenu() { m_dialogs.Destroy(); }

// Const, with m_refused mutable, so that const queries can report too. The bit is set with the
// first line written, which keeps a request repeated in every step from filling the log.
void CHotelGameMenu::RefuseOnce(uint32_t bit, const char* operation, const char* what) const
{
    if (m_refused & bit)
        return;
    m_refused |= bit;
    CLog::Get().WriteLine("CHotelGameMenu::%s(...) : REFUSED : %s", operation, what);
}

// The order counts: the dialogs must exist before one can be made active, and the level must be
// known before LayoutScreen, which hands it the talk offset.
void CHotelGameMenu::Build()
{
    // Kept for later calls. Without a part the level is null, which LayoutScreen checks before
    // each use.
    m_level = m_gamePart ? m_gamePart->GetLevel() : nullptr;
    m_dialogs.Build(m_gamePart ? m_gamePart->GetControlsPlace() : nullptr);
    SetActiveDialog(m_dialogs.GetGameControlsDlg(), false, 0.0);
    m_tips.ReadTipSizes();
    LayoutScreen();
    // These shrink into place instead of popping.
    m_dialogs.GetHelpDlg()->shrinkPop = 1;
    m_dialogs.GetOptionsDlg()->shrinkPop = 1;
    m_dialogs.GetExitConfirmDlg()->shrinkPop = 1;
}

// Works from the current video mode and the place objects, not from the previous rectangles of the
// buttons it places, so running it again after a change of mode does not add up shifts. Without
// live game controls it does nothing.
void CHotelGameMenu::LayoutScreen()
{
    CHotelGameLevelDlg* controls = m_dialogs.GetGameControlsDlg();
    if (!IsLiveDialog(controls))
        return;
    if (m_level)
        m_level->ScreenSteps().ResetScreenLayout();
    Engine::Graphics::CGraphics* device = GetDevice();
    // Without a graphics device the screen counts as 0 by 0.
    const int32_t width = device ? device->GetCurrentMode().width : 0;
    const int32_t height = device ? device->GetCurrentMode().height : 0;
    controls->SetRect(0, 0, width, height);
    // Anchors: -1 left / top, 0 centre / middle, 1 right / bottom.
    static constexpr struct
    {
        int32_t id;
        int32_t alignX;
        int32_t alignY;
    } kAnchored[] = {{kDogHintButton, -1, 1}, {kPausePlate, 1, 1},     {kInventoryOrnament, 0, 1},
                     {kMapDashboard, 1, -1},  {kUnitDashboard, 0, -1}, {kEmblem, -1, -1},
                     {kMapFrame, 1, -1},      {kUnitRail, 0, -1},      {kInventoryDashboard, 0, 1}};
    for (const auto& anchored : kAnchored)
        PlaceControlAligned(controls->GetChildByID(anchored.id), anchored.alignX, anchored.alignY);
    if (m_dialogs.GetAskDlg())
        PlaceControlAligned(m_dialogs.GetAskDlg(), 0, 0);
    if (m_dialogs.GetVideoDlg())
        PlaceControlAligned(m_dialogs.GetVideoDlg(), 0, 0);
    // The skip button's corner too, so that it stays there after a change of video mode.
    m_dialogs.PlaceSkipIntro();

    // The pause button keeps its distances to the right and bottom edges of the screen.
    Engine::Controls::CBaseControl* pause = controls->GetChildByID(kPauseButton);
    // The canvas is the reference size that the place objects' rectangles are measured against;
    // the differences between it and the screen drive the placing below.
    int32_t canvasWidth = 0, canvasHeight = 0;
    GetReferenceSize(canvasWidth, canvasHeight);
    const SPlaceRect pauseSprite = GetControlRect(*pause->GetPlaceObject());
    // With a canvas 1024 wide, a sprite at x 960 and 50 wide ends 14 short of the right edge. On a
    // screen 1280 wide the right edge becomes 1280 - 14 = 1266 and the left one 1216.
    const int32_t pauseRight = width - (canvasWidth - (pauseSprite.x + pauseSprite.width));
    const int32_t pauseBottom = height - (canvasHeight - (pauseSprite.y + pauseSprite.height));
    pause->SetRect(pauseRight - pauseSprite.width, pauseBottom - pauseSprite.height, pauseRight, pauseBottom);

    // The dashboard's round buttons keep their distances to the left edge and to the nearer of
    // the top and bottom edges, as the pause button does in its corner: spread by the screen's
    // share they would stand half-way up the side of a taller screen, and apart from each other
    // on a wider one; one placed in the upper half (beside the emblem) stays up there.
    for (int32_t k = 0; k < kDashboardButtonCount; ++k) {
        // A button that is missing, or has no place object to measure from, is passed over and the
        // others are still placed.
        Engine::Controls::CBaseControl* button = controls->FindChildByID(kFirstDashboardButton + k);
        const PlaceSDK::CPlaceObject* object = button ? button->GetPlaceObject() : nullptr;
        if (!object)
            continue;
        const SPlaceRect placed = GetControlRect(*object);
        // Compares the sprite's middle with the canvas's middle, doubled to avoid a division. On a
        // canvas 768 high, a sprite at y 600 and 80 high gives 1280, so it belongs to the lower
        // half; on a screen 1024 high its top becomes 600 + 1024 - 768 = 856, still 88 above the
        // bottom edge.
        const bool upper = 2 * placed.y + placed.height < canvasHeight;
        const int32_t top = upper ? placed.y : placed.y + height - canvasHeight;
        button->SetRect(placed.x, top, placed.x + placed.width, top + placed.height);
    }

    // The rail is centred over the unit dashboard's anchor: the anchor lies at the fraction
    // p / w of the dashboard, p being the place object's position within its sprite and w the
    // sprite's scaled width.
    Engine::Controls::CBaseControl* units = controls->GetChildByID(kUnitDashboard);
    Engine::Controls::CBaseControl* rail = controls->GetChildByID(kUnitRail);
    // Without a place object on the unit dashboard the rail stays where the anchor table put it.
    if (PlaceSDK::CPlaceObject* object = units->GetPlaceObject()) {
        const PlaceSDK::CPlaceTransform& t = object->Transform();
        const float w = t.size.x * t.scale.x;
        const float p = t.position.x - PlaceSDK::CPlaceSpriteObject::GetRect(t).left;
        const Engine::Controls::SControlRect u = units->GetWindowRect();
        const Engine::Controls::SControlRect r = rail->GetWindowRect();
        // A dashboard 600 wide on screen with p = 150 and w = 300 gives a share of 300. With its
        // left edge at 340 and a rail 101 wide, the rail starts at 340 + 300 - 50 = 590. A zero w
        // would divide by zero, so the share is then 0 and the rail is centred on the dashboard's
        // left edge.
        const float share = w != 0.0f ? float(u.Width()) * p / w : 0.0f;
        const int32_t left = int32_t(float(u.left) + share - float(r.Width() / 2));
        // Only the horizontal place changes; width, top and bottom are those the rail already had.
        rail->SetRect(left, r.top, left + r.Width(), r.bottom);
    }

    // The talk dialog covers the screen; the level places the talk lines with the offset of its
    // bottom-left anchor.
    if (CHotelGameTalkDlg* talk = m_dialogs.GetTalkDlg()) {
        talk->SetRect(0, 0, width, height);
        // Asked for after SetRect, when the talk dialog already has the new screen's size.
        const Engine::Geometry::CPoint offset = GetAlignedOffset(talk, -1, 1);
        if (m_level)
            m_level->ScreenSteps().SetTalkOffset(offset.x, offset.y);
    }
}

void CHotelGameMenu::Draw()
{
    m_frameFlag = false;
    m_helpCorner.PrepareHelpDraw();
}

void CHotelGameMenu::SetHelpBalloonAlpha(float alpha, bool keepLinkedAlpha)
{
    m_helpCorner.SetBalloonAlpha(alpha, keepLinkedAlpha);
}

bool CHotelGameMenu::IsTutorialTextAppearing() const { return m_helpCorner.IsTextAppearing(); }

// Answers with the rectangle LayoutScreen gave the game controls, or 0 by 0 while there is no such
// dialog.
void CHotelGameMenu::GetMainDialogSize(int32_t& width, int32_t& height)
{
    const CHotelGameLevelDlg* controls = m_dialogs.GetGameControlsDlg();
    width = controls ? controls->GetWindowRect().Width() : 0;
    height = controls ? controls->GetWindowRect().Height() : 0;
}

bool CHotelGameMenu::IsTalkFadingOut() const
{
    const CMenuDialog* talk = m_dialogs.GetTalkDlg();
    // The fading mark is set in both directions, so fadingIn must be clear as well; a talk that is
    // still appearing answers false.
    return talk && talk->HasStyle(Engine::Controls::STYLE_VISIBLE) && talk->fading && !talk->fadingIn;
}

int32_t CHotelGameMenu::GetScreenMode() const
{
    return m_gamePart ? m_gamePart->GetMode() : HotelGameScreen::kModePlay;
}

bool CHotelGameMenu::IsDialogOpen() const
{
    // Only the game controls exist, and they are no open dialog.
    CMenuDialog* active = GetActiveDialog();
    return active && active != m_dialogs.GetGameControlsDlg();
}

// The index is the id less 4000: enabled[3] switches button 4003. The value in enabled[1] is
// ignored, as 4001 is skipped.
void CHotelGameMenu::RefreshDashboardButtons(const bool enabled[5])
{
    if (!IsLiveDialog(m_dialogs.GetGameControlsDlg()))
        return;
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t id = kFirstDashboardButton + k;
        if (id == kLoveDashboardButton)
            continue;
        Engine::Controls::CBaseControl* button = m_dialogs.GetGameControlsDlg()->FindChildByID(id);
        if (!button) {
            // Reported once however many buttons are missing, and the loop goes on so that the
            // ones present are still switched.
            RefuseOnce(kRefusedDashboardButtons, "RefreshDashboardButtons",
                       "the game controls have no dashboard buttons 4000 .. 4004");
            continue;
        }
        const uint32_t style = button->GetStyle();
        button->SetStyle(enabled[k] ? (style & ~Engine::Controls::STYLE_DISABLED)
                                    : (style | Engine::Controls::STYLE_DISABLED));
    }
}

// Sets the alpha field and leaves the visible style alone; SetObjectiveVisible does the reverse,
// so a caller that wants the banner seen needs both to be right.
void CHotelGameMenu::SetObjectiveAlpha(float alpha)
{
    if (!m_dialogs.GetObjectiveDlg()) {
        RefuseOnce(kRefusedObjective, "SetObjectiveAlpha", "there is no objective dialog");
        return;
    }
    m_dialogs.GetObjectiveDlg()->alpha = alpha;
}

void CHotelGameMenu::SetObjectiveVisible(bool visible)
{
    if (!m_dialogs.GetObjectiveDlg()) {
        RefuseOnce(kRefusedObjective, "SetObjectiveVisible", "there is no objective dialog");
        return;
    }
    SetItemSlotVisible(m_dialogs.GetObjectiveDlg(), visible);
}

namespace {

// A caption's appear clock and delay from the start.
void ResetCaption(CMenuStaticCaptionDescText& caption, float appearDelay)
{
    // The wait and the effect are rewound together, so that neither carries time over from the
    // banner shown before.
    caption.delayTimer = 0.0;
    caption.effect.time = 0.0;
    caption.effect.finished = 0;
    caption.extraDelay = double(appearDelay);
}

} // namespace

// Prepares the first part of the banner: the stage text restarted and the objective lines emptied.
// It does not make the dialog visible; ShowObjectiveLines fills in the next objectives.
void CHotelGameMenu::ShowStageCompleteBanner(const Engine::CString& text, float appearDelay)
{
    if (!m_dialogs.GetObjectiveDlg()) {
        RefuseOnce(kRefusedObjective, "ShowStageCompleteBanner", "there is no objective dialog");
        return;
    }
    auto* stageText = m_dialogs.GetObjectiveDlg()->GetChildByIDAs<CMenuStaticCompleteDescText>(kObjectiveStageText);
    stageText->SetText(text);
    stageText->Restart();
    stageText->extraDelay = double(appearDelay);
    for (int32_t i = 0; i < kObjectiveLineCount; ++i) {
        // Each line has two texts, chosen by the flag. Both are cleared here, because
        // ShowObjectiveLines later writes only the one for true and the other would keep an old
        // stage's text.
        m_dialogs.GetObjectiveDlg()->SetObjectiveLine(i, Engine::CString(), true);
        m_dialogs.GetObjectiveDlg()->SetObjectiveLine(i, Engine::CString(), false);
    }
    // Rewound although it is hidden at once, so that it starts from the beginning with this
    // banner's delay when it is made visible.
    auto* closing = m_dialogs.GetObjectiveDlg()->GetChildByIDAs<CMenuStaticCaptionDescText>(kObjectiveClosing);
    ResetCaption(*closing, appearDelay);
    SetItemSlotVisible(closing, false);
}

// Fills the objective lines, centres the dialog's anchor on the screen, restarts the title and
// subtitle, and only then shifts them. The shift moves the rectangles that the last layout left,
// so it has to stay after both LayoutDialog calls.
void CHotelGameMenu::ShowObjectiveLines(const std::vector<Engine::CString>& lines, float appearDelay,
                                        const SHotelBannerShift& shift)
{
    if (!m_dialogs.GetObjectiveDlg()) {
        RefuseOnce(kRefusedObjective, "ShowObjectiveLines", "there is no objective dialog");
        return;
    }
    for (int32_t i = 0; i < kObjectiveLineCount; ++i)
        m_dialogs.GetObjectiveDlg()->SetObjectiveLine(i, size_t(i) < lines.size() ? lines[size_t(i)] : Engine::CString(), true);
    auto* next = m_dialogs.GetObjectiveDlg()->GetChildByIDAs<CMenuStaticCaptionDescText>(kObjectiveNextHeading);
    // The heading shows only when at least one objective follows it.
    SetItemSlotVisible(next, !lines.empty());
    auto* title = m_dialogs.GetObjectiveDlg()->GetChildByIDAs<CMenuStatic>(kObjectiveTitle);
    auto* subtitle = m_dialogs.GetObjectiveDlg()->GetChildByIDAs<CMenuStatic>(kObjectiveSubtitle);
    Engine::Graphics::CGraphics* device = GetDevice();
    m_dialogs.GetObjectiveDlg()->anchorX = device ? device->GetCurrentMode().width / 2 : 0;
    m_dialogs.GetObjectiveDlg()->anchorY = device ? device->GetCurrentMode().height / 2 : 0;
    LayoutDialog(m_dialogs.GetObjectiveDlg());
    CHotelObjectiveDlg::RestartAppear(*title);
    CHotelObjectiveDlg::RestartAppear(*subtitle);
    LayoutDialog(m_dialogs.GetObjectiveDlg());
    if (shift.apply) {
        const Engine::Controls::SControlRect a = title->GetWindowRect();
        // Both edges move by the same amount, so the width stays: a first shift of 40 takes a left
        // edge from 200 to 160.
        title->SetRect(a.left - shift.first, a.top, a.right - shift.first, a.bottom);
        const Engine::Controls::SControlRect b = subtitle->GetWindowRect();
        // An absolute shift is used as it is. Otherwise it is counted from the dialog's right
        // edge: with a client width of 800, a right edge at 500 and a second shift of 20, dx is
        // 320 and the subtitle's right edge lands at 820.
        const int32_t dx =
            shift.secondAbsolute ? shift.second : shift.second + m_dialogs.GetObjectiveDlg()->GetClientRect().Width() - b.right;
        subtitle->SetRect(b.left + dx, b.top, b.right + dx, b.bottom);
    }
    ResetCaption(*next, appearDelay);
}

// Looks at the style alone, so a list that is fading out still counts; IsGoalsDialogOpen is the
// stricter test.
bool CHotelGameMenu::IsGoalsDialogVisible() const
{
    const CHotelGoalsDlg* goals = m_dialogs.GetGoalsDlg();
    return goals && goals->HasStyle(Engine::Controls::STYLE_VISIBLE);
}

bool CHotelGameMenu::IsGoalsDialogOpen() const
{
    const CHotelGoalsDlg* goals = m_dialogs.GetGoalsDlg();
    // At a fade of 0.4 the list counts as open while it fades in and as closed while it fades out.
    return goals && goals->HasStyle(Engine::Controls::STYLE_VISIBLE) && goals->fade != 0.0f &&
           !(goals->fading && !goals->fadingIn);
}

// Writes the rows only. The dialog's size follows its lines when RefreshGoalsDialog lays it out,
// so that call belongs after this one.
void CHotelGameMenu::FillGoalsDialog(const std::vector<SHotelGoalLine>& lines)
{
    if (!m_dialogs.GetGoalsDlg()) {
        RefuseOnce(kRefusedObjective, "FillGoalsDialog", "there is no goals dialog");
        return;
    }
    for (int32_t i = 0; i < HotelUi::kGoalLineCount; ++i) {
        // Stands in for the rows without a goal, which clears what they showed before. As both
        // sides of the choice below are const objects of one type, the reference binds directly
        // and no goal line is copied.
        const SHotelGoalLine empty;
        const SHotelGoalLine& line = size_t(i) < lines.size() ? lines[size_t(i)] : empty;
        std::vector<CMenuObjectiveItemsStatic::SItem> items;
        // A picture without a sprite is left out and leaves no gap. A sprite of 8 frames is given
        // frame 7; the lower bound of 0 keeps a sprite without frames from asking for frame -1.
        for (const SHotelGoalPicture& picture : line.pictures) {
            if (!picture.sprite)
                continue;
            // The pictures are the world's own sprites: drawn at their last frame, which the row
            // sets only while it draws.
            items.push_back(CMenuObjectiveItemsStatic::MakeItem(picture.sprite, 0, picture.collected ? 1 : 0,
                                                                std::max(picture.sprite->GetFrameCount() - 1, 0)));
        }
        m_dialogs.GetGoalsDlg()->SetGoalLine(i, line.text, line.solved, items);
    }
}

void CHotelGameMenu::RefreshGoalsDialog()
{
    if (!m_dialogs.GetGoalsDlg()) {
        RefuseOnce(kRefusedObjective, "RefreshGoalsDialog", "there is no goals dialog");
        return;
    }
    Engine::Controls::CBaseControl* corner = m_dialogs.GetGoalsDlg()->GetChildByID(CHotelGoalsDlg::kCornerButton);
    // The layout sizes the dialog around its lines but neither opens nor closes it: the goals
    // show only when the player (button 4003) or the end of a stage asks for them, and go only by
    // their fade. A layout that finds no line shown (no goals, or none yet) would hide the list;
    // hidden in the middle of its fade, the list would no longer step that fade and would stay
    // fading for good, so that neither button could open or close it again.
    const bool shown = m_dialogs.GetGoalsDlg()->HasStyle(Engine::Controls::STYLE_VISIBLE);
    // Hidden only while the layout runs, so that it takes no part in it, and placed afterwards,
    // when the dialog has its new size.
    SetItemSlotVisible(corner, false);
    LayoutDialog(m_dialogs.GetGoalsDlg());
    SetItemSlotVisible(corner, true);
    SetItemSlotVisible(m_dialogs.GetGoalsDlg(), shown);
    m_dialogs.GetGoalsDlg()->PlaceCornerButton();
    if (m_dialogs.GetGameControlsDlg())
        if (Engine::Controls::CBaseControl* button = m_dialogs.GetGameControlsDlg()->FindChildByID(kGoalsButton)) {
            const Engine::Controls::SControlRect rect = button->GetScreenRect();
            // The anchor is the middle of the goals button on the screen: edges at 20 and 80 give
            // 50. Without that button the previous anchor stays.
            m_dialogs.GetGoalsDlg()->anchorX = (rect.left + rect.right) / 2;
            m_dialogs.GetGoalsDlg()->anchorY = (rect.top + rect.bottom) / 2;
        }
}

// Like the other short forwards below, it passes over a missing dialog silently, without a line in
// the log.
void CHotelGameMenu::ResetGoalLineFlags()
{
    if (m_dialogs.GetGoalsDlg())
        CHotelGamePart::ResetDialogLineFlags(m_dialogs.GetGoalsDlg());
}

void CHotelGameMenu::ActivateNextGoalLine()
{
    if (m_dialogs.GetGoalsDlg())
        CHotelGamePart::ActivateNextDialogLine(m_dialogs.GetGoalsDlg());
}

void CHotelGameMenu::SetupUnitIcons(const int32_t states[2][3], const bool active[3], const float values[2][3])
{
    if (m_dialogs.GetGameControlsDlg())
        m_dialogs.GetGameControlsDlg()->SetupUnitIcons(states, active, values);
}

void CHotelGameMenu::FillInventoryStrip(const std::vector<SHotelItemSlot>& slots, int32_t removedIndex)
{
    if (m_dialogs.GetGameControlsDlg())
        m_dialogs.GetGameControlsDlg()->FillInventoryStrip(slots, removedIndex);
}

// Goes over every slot of the panel, so a shorter list than the last one also clears the slots it
// no longer fills. The new columns are only stored here; ShowPapersDialog updates the panels
// afterwards.
void CHotelGameMenu::FillPapersPanel(const std::vector<SHotelItemSlot>& slots, int32_t columns)
{
    if (!m_dialogs.GetPapersDlg()) {
        RefuseOnce(kRefusedItemDialogs, "FillPapersPanel", "there are no item dialogs");
        return;
    }
    for (int32_t id = kFirstPaperSlot; id <= kLastPaperSlot; ++id) {
        auto* button = Engine::DynamicCast<CMenuCombineIconButton>(m_dialogs.GetPapersDlg()->FindChildByID(id));
        if (!button)
            continue;
        // Id 10113 gives k = 2, so that slot is taken only when at least three papers are given.
        const size_t k = size_t(id - kFirstPaperSlot);
        const bool taken = k < slots.size();
        SetItemSlotVisible(button, taken);
        // Sprite, id and text are reset together with the visibility, so a free slot keeps no
        // pointer to a paper that may be gone.
        button->itemSprite = taken ? slots[k].sprite : nullptr;
        button->itemId = taken ? slots[k].itemId : 0;
        button->helpText = taken ? slots[k].text : Engine::CString();
    }
    m_dialogs.GetPapersDlg()->columns = columns;
}

void CHotelGameMenu::ShowPapersDialog()
{
    if (!m_dialogs.GetPapersDlg()) {
        RefuseOnce(kRefusedItemDialogs, "ShowPapersDialog", "there are no item dialogs");
        return;
    }
    if (Engine::Controls::CBaseControl* notice = m_dialogs.GetPapersDlg()->FindChildByID(kPapersNotice))
        SetItemSlotVisible(notice, false);
    // Zero times: the panels are updated for the new contents without a step of time.
    m_dialogs.GetPapersDlg()->UpdatePanels(0.0, 0.0);
}

void CHotelGameMenu::ClosePapersDialog()
{
    if (m_dialogs.GetPapersDlg())
        m_dialogs.GetPapersDlg()->FadeOut(true);
}

// The number of shown slots counts separators too: three items need five slots, in the order item,
// separator, item, separator, item. Visibility follows that number and not the items, so a shown
// slot may be without a sprite.
void CHotelGameMenu::FillCombinePanel(const std::vector<Engine::Graphics::SprFile::CAnimSpriteInstance*>& items,
                                      int32_t shownSlots)
{
    if (!m_dialogs.GetCombineDlg()) {
        RefuseOnce(kRefusedItemDialogs, "FillCombinePanel", "there are no item dialogs");
        return;
    }
    for (int32_t id = kFirstCombineSlot; id <= kLastCombineSlot; ++id) {
        auto* button = Engine::DynamicCast<CMenuCombineIconButton>(m_dialogs.GetCombineDlg()->FindChildByID(id));
        if (!button)
            continue;
        const int32_t offset = id - kFirstCombineSlot;
        SetItemSlotVisible(button, offset < shownSlots);
        // Items at the even offsets, separators between them.
        const size_t k = size_t(offset / 2);
        // Offset 2 takes item 1 and offset 4 item 2. Odd offsets, and even ones past the last
        // item, get a null sprite, which also drops what an earlier filling left there.
        button->itemSprite = offset % 2 == 0 && k < items.size() ? items[k] : nullptr;
    }
    m_dialogs.GetCombineDlg()->UpdatePanels(0.0, 0.0);
}

void CHotelGameMenu::HidePapersControl()
{
    if (Engine::Controls::CBaseControl* notice = m_dialogs.GetPapersDlg() ? m_dialogs.GetPapersDlg()->FindChildByID(kPapersNotice) : nullptr)
        SetItemSlotVisible(notice, false);
}

// The close button goes to its corner after the layout, because the corner depends on the size the
// layout gives the dialog.
void CHotelGameMenu::LayoutCombineDialog()
{
    if (CHotelCombineDlg* combine = m_dialogs.GetCombineDlg()) {
        LayoutDialog(combine);
        combine->PlaceCloseInCorner();
    }
}

void CHotelGameMenu::SetCombineProgress(float progress) { SetCombinePanelCollapse(progress); }

void CHotelGameMenu::FinishCombineDialog()
{
    if (!m_dialogs.GetCombineDlg())
        return;
    // Undoes the collapse made by SetCombineProgress before the fade starts, so the row is not
    // left collapsed for the next combining.
    ResetCombinePanel();
    m_dialogs.GetCombineDlg()->FadeOut(true);
}

void CHotelGameMenu::Activate()
{
    // Tests for a live dialog first, so a call before Build or after the dialogs are destroyed
    // changes nothing.
    if (IsLiveDialog(m_dialogs.GetGameControlsDlg()))
        SetActiveDialog(m_dialogs.GetGameControlsDlg(), false, 0.0);
}

// ---- Accessors ----


bool CHotelGameMenu::GetFolderButtonCentre(float& x, float& y) const
{
    // Written before the button is looked up, so the caller gets defined values even when the
    // answer is false.
    x = y = 0.0f;
    const Engine::Controls::CBaseControl* folder = m_dialogs.GetGameControlsDlg() ? m_dialogs.GetGameControlsDlg()->FindChildByID(kFolderButton) : nullptr;
    if (!folder)
        return false;
    const Engine::Controls::SControlRect rect = folder->GetScreenRect();
    // The halving is done on integers and converted afterwards: edges at 101 and 150 give 125, not
    // 125.5.
    x = float((rect.left + rect.right) / 2);
    y = float((rect.top + rect.bottom) / 2);
    return true;
}
