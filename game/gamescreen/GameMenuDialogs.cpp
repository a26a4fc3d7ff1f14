// The in-game dialogs made from the screen's layers (see GameMenuDialogs.h).
#include "game/gamescreen/GameMenuDialogs.h"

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
#include "game/gamescreen/HotelGameMenu.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelData.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelControlsHost.h"
#include "game/ui/HotelLocale.h"


namespace {

// The combine dialog's row.
constexpr int32_t kDialogsCombineRow = 10010;

// The goals, objective, talk and video dialogs.
constexpr const char kDialogsGoalsLayer[] = "Goals";
constexpr const char kDialogsObjectiveLayer[] = "Objective";
constexpr const char kDialogsTalkLayer[] = "TalkDlg";
constexpr const char kDialogsVideoLayer[] = "VideoDlg";
constexpr const char kDialogsGoalStarSprite[] = "goals-star";
constexpr const char kDialogsStageDialogsSprFile[] = "spr/controls.spr";
constexpr const char kDialogsGoalsTextWidth[] = "GOALS_TEXT_WIDTH";
constexpr const char kDialogsObjectiveTextWidth[] = "OBJECTIVE_TEXT_WIDTH";
constexpr const char kDialogsObjectiveTitleKey1[] = "OBJECTIVE_COMPLETE_1";
constexpr const char kDialogsObjectiveTitleKey2[] = "OBJECTIVE_COMPLETE_2";
constexpr const char kDialogsNextObjectivesKey[] = "NEXT_OBJECTIVES";
// A goal label: visible, child, and the text flags of its style word: top, word wrap, and
// "left" beside "middle" (0x35), which sets the lines flush left. "middle" alone (0x31) would
// justify every wrapped line, and a goal of a few long words across the list's narrow width
// showed gaps wider than its words.
constexpr uint32_t kDialogsGoalLabelStyle = 0x60000035u;
// Kept apart from the other dashboard ids below, yet BuildGameControls treats it together with
// 4000, 4002 and 4004: the four share one hint sprite and take their help texts from the locale.
constexpr int32_t kDialogsGoalsButton = 4003;
constexpr int32_t kDialogsObjectiveButton = 16060;
constexpr int32_t kDialogsObjectiveClosing = 16065;
constexpr float kDialogsObjectiveTitleRotation = -0.3f;

// The in-game dialogs' layers of "place/GameView.place" and "place/Controls.place".
constexpr const char kDialogsSkipIntroLayer[] = "SkipIntroDlg";
constexpr const char kDialogsHintReminderLayer[] = "HintReminderDlg";
constexpr const char kDialogsAskLayer[] = "AskDlg";
constexpr const char kDialogsExitConfirmLayer[] = "GameExitConfirmDlg";
constexpr const char kDialogsPauseLayer[] = "GamePause";
constexpr const char kDialogsHelpLayer[] = "HelpDlg";
constexpr const char kDialogsOptionsLayer[] = "OptionsDlg";
constexpr const char kDialogsModalMessageBoxLayer[] = "ModalMessageBox";
constexpr const char kDialogsModelessMessageBoxLayer[] = "ModelessMessageBox";
constexpr const char kDialogsCombineLayer[] = "Combine";
constexpr const char kDialogsPapersLayer[] = "Papers";
constexpr const char kDialogsLoveLayer[] = "Love";
constexpr const char kDialogsAchieveLayer[] = "Achieve";
constexpr const char kDialogsAchieveItemsLayer[] = "AchieveItems";
constexpr const char kDialogsSkipIntroSprite[] = "skip-intro";
// Controls of the game controls.
constexpr int32_t kDialogsCombineButton = 4000;
constexpr int32_t kDialogsFolderButton = 4002;
constexpr int32_t kDialogsAchieveButton = 4004;
constexpr int32_t kDialogsHintIndicator = 4005;
constexpr int32_t kDialogsShowHelpButton = 6004;
constexpr int32_t kDialogsDogHintButton = 50017;
// Controls of the other dialogs.
constexpr int32_t kDialogsSkipIntroButton = 9101;
constexpr int32_t kDialogsTalkPicture = 7001;
constexpr int32_t kDialogsTalkSinglePicture = 7002;
constexpr int32_t kDialogsTalkBalloon = 7100;
constexpr int32_t kDialogsTalkLines = 5;
constexpr int32_t kDialogsTalkSingleText = 7106;
constexpr int32_t kDialogsTalkSingleBalloon = 7107;
constexpr int32_t kDialogsTalkFirstCompanions = 7110;
constexpr int32_t kDialogsTalkSecondCompanions = 7120;
constexpr int32_t kDialogsTalkSideStep = 200;
// The video texts run from 7440 to 7444 without a gap. BuildTalkAndVideo derives the ids of their
// balloons and pictures from these by subtraction, so renumbering one of the three groups breaks
// the pairing.
constexpr int32_t kDialogsFirstVideoText = 7440;
constexpr int32_t kDialogsLastVideoText = 7444;
constexpr int32_t kDialogsIntroText = 14001;
constexpr int32_t kDialogsHintReminderText = 14501;
constexpr int32_t kDialogsHintReminderButton = 14502;
constexpr int32_t kDialogsPauseResume = 50012;
constexpr int32_t kDialogsPauseLeave = 50013;
constexpr int32_t kDialogsPauseWindow = 50014;
constexpr int32_t kDialogsPauseOptions = 50015;
constexpr int32_t kDialogsPauseHelp = 50016;
constexpr int32_t kDialogsMessageBoxButton = 5030;
constexpr int32_t kDialogsMessageBoxText = 5031;
constexpr int32_t kDialogsCombineClose = 10001;
constexpr int32_t kDialogsPapersClose = 10101;
constexpr int32_t kDialogsPapersRow = 10110;
constexpr int32_t kDialogsLoveClose = 11101;
constexpr int32_t kDialogsAchieveClose = 15001;
constexpr int32_t kDialogsAchievePanel = 15002;

// A text of the running locale (empty without one; a missing key throws the locale's error).
Engine::CWideString DialogsLocaleText(const char* key)
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    return locale ? locale->FindStringText(key) : Engine::CWideString();
}

// Changes the visible bit alone and hands the other style bits back as they were. The control is
// read without a check, so pass a child that GetChildByID has found, not null.
void DialogsSetVisible(Engine::Controls::CBaseControl* control, bool visible)
{
    const uint32_t style = control->GetStyle();
    control->SetStyle(visible ? (style | Engine::Controls::STYLE_VISIBLE) : (style & ~Engine::Controls::STYLE_VISIBLE));
}

} // namespace

// Null and an object whose reference count has fallen to zero both count as not live. The count is
// read from the object itself, so the pointer must still refer to existing memory.
bool IsLiveDialog(const Engine::Controls::CBaseControl* dialog) { return dialog && dialog->GetRefCount() > 0; }

// Keeps a reference to the menu, not a copy, so the menu has to outlive this object. No dialog
// exists until Build runs.
CGameMenuDialogs::CGameMenuDialogs(CHotelGameMenu& menu) : m_menu(menu) {}

// Order matters here. BuildGameControls comes first because the other dialogs are made as children
// of m_gameControls and because it reads the default margins, the balloon offsets and the buttons'
// font that later steps use. The lines at the end rely on the hint reminder from
// BuildBalloonDialogs and on the modal message box from BuildMenus. An exception in one step
// leaves the later ones unbuilt.
void CGameMenuDialogs::Build(Engine::Graphics::PlaceFile::CPlaceFile* controlsFile)
{
    BuildGameControls();
    BuildHelpControls();
    BuildSkipIntro();
    BuildTalkAndVideo();
    BuildBalloonDialogs();
    BuildMenus(controlsFile);
    BuildItemDialogs();
    BuildAchievements();
    BuildGoalsDialog();
    BuildObjectiveDialog();
    // The love dialog shares the combine dialog's box values.
    m_love = BuildTyped<CHotelLoveDlg>(kDialogsLoveLayer, "CHotelLoveDlg");
    m_love->alphaFollowsFade = true;
    // The level has to be set before SetupPanel, as for the combine and papers dialogs; the
    // zero-length UpdatePanels then runs one step without letting time pass.
    m_love->level = m_menu.GetLevel();
    m_love->SetupPanel();
    m_love->UpdatePanels(0.0, 0.0);
    SetBoxMargins(m_love.Get(), "COMBINE_BOX_");
    for (int32_t id : {11110, 11120, 11130})
        if (CHotelBaseControl* row = GetMixin(m_love->GetChildByID(id))) {
            // The three rows keep the default room at their sides but none above or below, so they
            // add no vertical gaps of their own to the box.
            row->marginLeft = m_defaultMargins[0];
            row->marginRight = m_defaultMargins[2];
            row->marginTop = row->marginBottom = 0;
        }
    if (CHotelBaseControl* close = GetMixin(m_love->GetChildByID(kDialogsLoveClose))) {
        close->marginLeft = m_defaultMargins[0];
        close->marginTop = m_defaultMargins[1];
        close->marginRight = m_defaultMargins[2];
        close->marginBottom = 0;
    }
    // The reminder's button closes it; the message box's text and button take the default
    // margins.
    GetHintReminderButton()->GetClickEvent().AddHandler(&m_menu, &CHotelGameMenu::OnCloseHintReminder);
    SetDefaultMargins(GetMixin(m_modalMessageBox->GetChildByID(kDialogsMessageBoxText)));
    SetDefaultMargins(GetMixin(m_modalMessageBox->GetChildByID(kDialogsMessageBoxButton)));
    m_modelessMessageBox = BuildTyped<CMenuDialog>(kDialogsModelessMessageBoxLayer, "game dialog");
}

// Without a level the answer is 0, so margins and text widths read through here become 0 instead
// of failing.
int32_t CGameMenuDialogs::IntValue(const char* name) const { return m_menu.GetLevel() ? m_menu.GetLevel()->Resources().GetIntSetting(name) : 0; }

float CGameMenuDialogs::FloatValue(const char* name) const { return m_menu.GetLevel() ? m_menu.GetLevel()->Resources().GetFloatSetting(name) : 0.0f; }

// Reads six settings whose names are the prefix plus a fixed ending: "COMBINE_BOX_" gives
// "COMBINE_BOX_MIN_HEIGHT", "COMBINE_BOX_MARGIN_LEFT" and so on. The prefix must therefore end
// with its underscore. A null control is skipped; with no level the six values are set to 0,
// overwriting what the layer had.
void CGameMenuDialogs::SetBoxMargins(CHotelBaseControl* control, const char* prefix) const
{
    if (!control)
        return;
    const std::string p(prefix);
    control->minHeight = IntValue((p + "MIN_HEIGHT").c_str());
    control->minWidth = IntValue((p + "MIN_WIDTH").c_str());
    control->marginBottom = IntValue((p + "MARGIN_BOTTOM").c_str());
    control->marginRight = IntValue((p + "MARGIN_RIGHT").c_str());
    control->marginTop = IntValue((p + "MARGIN_TOP").c_str());
    control->marginLeft = IntValue((p + "MARGIN_LEFT").c_str());
}

// The array is ordered left, top, right, bottom and is filled in BuildGameControls, so a call
// before that would hand out unread values. It also clears both minimum sizes, which drops a
// minimum set earlier on the same control. A null control is skipped, so the result of GetMixin
// can be passed directly.
void CGameMenuDialogs::SetDefaultMargins(CHotelBaseControl* control) const
{
    if (!control)
        return;
    control->marginLeft = m_defaultMargins[0];
    control->marginTop = m_defaultMargins[1];
    control->marginRight = m_defaultMargins[2];
    control->marginBottom = m_defaultMargins[3];
    control->minWidth = control->minHeight = 0;
}

// Does not return null: a missing file and a missing sprite both throw. The second place is tried
// when the file is absent from the first, not when the sprite is: if the common set has the file
// without the sprite, the level's file is not asked.
Engine::Graphics::SprFile::CAnimSpriteInstance* CGameMenuDialogs::FindControlsSprite(const char* name) const
{
    // The screens' common set first, then the level's own set.
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> file;
    if (CHotelPartManager* parts = m_menu.GetPartManager(); parts && parts->GetCommonData())
        file = parts->GetCommonData()->GetSprFileManager()->FindSprFile(Engine::CString(kDialogsStageDialogsSprFile));
    if (!file && m_menu.GetLevel() && m_menu.GetLevel()->Resources().GetResourceSet())
        file = m_menu.GetLevel()->Resources().GetResourceSet()->GetSprFileManager()->FindSprFile(Engine::CString(kDialogsStageDialogsSprFile));
    if (!file)
        throw Engine::CException("Couldn't find spr file '%s'", kDialogsStageDialogsSprFile);
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = file->GetAnimSpriteInstance(name);
    if (!sprite)
        throw Engine::CException("Can't find anim sprite '%s'", name);
    return sprite;
}

void CGameMenuDialogs::BuildGameControls()
{
    // The game controls: the dashboard over the game view, with the screen's level; the root of
    // every other in-game dialog.
    Engine::ref_ptr<CMenuDialog> dialog = m_menu.CreateDialogFromPlace(HotelGameScreen::kGameControlsLayer, nullptr, nullptr, true);
    m_gameControls = Engine::DynamicCast<CHotelGameLevelDlg>(dialog.Get());
    // The dialog has already been created when the cast fails, so it is destroyed before the
    // throw; dropping the local reference alone would not take it down as a control.
    if (!m_gameControls) {
        dialog->Destroy();
        throw Engine::CException("CHotelGameMenu::Build() : FAILED : the layer '%s' is no game level dialog",
                                 HotelGameScreen::kGameControlsLayer);
    }
    m_gameControls->GetChildByIDAs<CMenuDashboardController>(HotelGameScreen::kUnitDashboard)->raiseHovered = false;
    m_gameControls->GetChildByIDAs<CMenuDashboardController>(HotelGameScreen::kMapDashboard)->raiseHovered = true;
    m_buttonsFont = HotelData::FindRegisteredFont(HotelShell::kNewButtonsFont);
    DialogsSetVisible(m_gameControls->GetChildByID(kDialogsShowHelpButton), false);
    // SetupPanels passes this level on to the three panels and reads the sprite files and the
    // inventory's vertical shift through it, so the assignment cannot move below that call.
    m_gameControls->level = m_menu.GetLevel();
    m_gameControls->SetupPanels();
    // A step of zero length brings the panels into a first valid state: the inventory buttons
    // without an item are hidden, and each panel is updated once before the first real step.
    m_gameControls->UpdatePanels(0.0, 0.0);
    DialogsSetVisible(m_gameControls->GetChildByID(kDialogsHintIndicator), false);
    Engine::Graphics::SprFile::CAnimSpriteInstance* hintUp = FindControlsSprite(HotelGameScreen::kHintUpSprite);
    for (int32_t id : {kDialogsCombineButton, kDialogsFolderButton, kDialogsGoalsButton, kDialogsAchieveButton})
        m_gameControls->GetChildByIDAs<CMenuButton>(id)->hintSprite = hintUp;
    for (const auto& [id, key] : {std::pair{kDialogsCombineButton, "BUTTON_COMBINE"}, std::pair{kDialogsFolderButton, "BUTTON_FOLDER"},
                                  std::pair{kDialogsGoalsButton, "BUTTON_GOALS"}, std::pair{kDialogsAchieveButton, "BUTTON_ACHIEVE"}})
        m_gameControls->GetChildByIDAs<CMenuButton>(id)->helpText = Engine::WideToUTF8(DialogsLocaleText(key));

    // The margins every dialog shares, the balloons' and the help balloon's.
    m_defaultMargins[0] = IntValue("DEFAULT_MARGIN_LEFT");
    m_defaultMargins[1] = IntValue("DEFAULT_MARGIN_TOP");
    m_defaultMargins[2] = IntValue("DEFAULT_MARGIN_RIGHT");
    m_defaultMargins[3] = IntValue("DEFAULT_MARGIN_BOTTOM");
    m_balloonDeltaY = float(IntValue("BALOON_DELTA_TO_PARENT_Y"));
    m_balloonDeltaX = float(IntValue("BALOON_DELTA_TO_PARENT_X"));

    // The dog's hints button: its caption and font.
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    // HasString is asked first because a missing key would make FindStringText throw. A locale
    // without this text, or no locale at all, gives an empty caption, and the button then keeps
    // the caption and font it already has.
    const Engine::CWideString boneHint =
        locale && locale->HasString("BONE_HINT") ? locale->FindStringText("BONE_HINT") : Engine::CWideString();
    // The button buys the hints of this screen's level.
    if (CMenuDogHintButton* dogHint = GetDogHintButton())
        dogHint->level = m_menu.GetLevel();
    if (!boneHint.IsEmpty()) {
        CMenuDogHintButton* dogHint = GetDogHintButton();
        // The pointer needs no check here: m_gameControls was verified at the top of this method,
        // and a missing child throws rather than giving null.
        dogHint->SetCaption(Engine::WideToUTF8(boneHint).c_str());
        dogHint->SetFont(m_buttonsFont, false);
    }
}

// The help text, its two buttons and the helper picture belong to the menu's help corner; this
// method ties them into one balloon. It needs the balloon offsets from BuildGameControls. The
// balloon starts fully transparent, and the handlers are bound last, when its items, margins and
// link are in place.
void CGameMenuDialogs::BuildHelpControls()
{
    CMenuStatic* text = m_menu.HelpCorner().GetHelpText();
    text->textWidth = IntValue("TUTORIAL_TEXT_WIDTH");
    const float letterTime = FloatValue("TUTORIAL_ONE_LETTER_APPEAR_TIME");
    text->printingEffect.duration = letterTime;
    // The delay is an eighth of the duration, so one setting tunes both: a value of 0.4 gives a
    // duration of 0.4 and a delay of 0.05. A value of 0, as without a level, makes both 0.
    text->printingEffect.delay = letterTime * 0.125f;
    CMenuBaloon* balloon = m_menu.HelpCorner().GetHelpBalloon();
    balloon->AddItem(text);
    balloon->AddItem(m_menu.HelpCorner().GetHideHelpButton());
    balloon->AddItem(m_menu.HelpCorner().GetShowHelpButton());
    SetBoxMargins(balloon, "TUTORIAL_BALOON_");
    balloon->linked = GetMixin(m_menu.HelpCorner().GetHelperPicture());
    balloon->linkOffsetX = m_balloonDeltaX;
    balloon->linkOffsetY = m_balloonDeltaY;
    balloon->SetAlpha(0.0f);
    m_menu.HelpCorner().SetHelpVisibility(false, false);
    m_menu.HelpCorner().BindHandlers();
}

void CGameMenuDialogs::BuildSkipIntro()
{
    // The last argument turns the standard button fonts off for this dialog; the other dialogs
    // made through BuildTyped leave that argument at its default.
    m_skipIntro = BuildTyped<CMenuDialog>(kDialogsSkipIntroLayer, "game dialog", nullptr, false);
    auto* button = m_skipIntro->GetChildByIDAs<CMenuButton>(kDialogsSkipIntroButton);
    // The icon, its paddings and useTextSize are set before GetPreferredSize is called below, so
    // that the measured width can take them into account.
    button->icon = FindControlsSprite(kDialogsSkipIntroSprite);
    button->iconPadLeft = 20;
    button->iconPadTop = 0;
    button->iconGap = -10;
    button->iconPadBottom = 0;
    button->useTextSize = true;
    const CHotelMenusManager::SPlaceRect buttonSprite = CHotelMenusManager::GetControlRect(*button->GetPlaceObject());
    // Its text and 30 pixels, and never narrower than its plate: a narrower button cut the
    // plate's right end off.
    const int32_t width = std::max(button->GetPreferredSize(false).width + 30, buttonSprite.width);
    // A text measuring 150 on a plate 200 wide gives max(180, 200) = 200; a text measuring 190
    // gives max(220, 200) = 220. The height is the plate's in both cases.
    button->SetRect(0, 0, width, buttonSprite.height);
    PlaceSkipIntro();
}

// Works from the rectangle in the scene file, not from the dialog's present one, so repeated calls
// do not add up and it can be run again after a change of screen mode. Does nothing while the
// dialog is not alive.
void CGameMenuDialogs::PlaceSkipIntro()
{
    // The dialog keeps its distances to the right and bottom edges of the screen.
    if (!m_skipIntro.IsAlive())
        return;
    const CHotelMenusManager::SPlaceRect sprite = CHotelMenusManager::GetControlRect(*m_skipIntro->GetPlaceObject());
    int32_t canvasWidth = 0, canvasHeight = 0;
    m_menu.GetReferenceSize(canvasWidth, canvasHeight);
    Engine::CApplication* application = Engine::GetApplication();
    Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr;
    const int32_t width = device ? device->GetCurrentMode().width : canvasWidth;
    const int32_t height = device ? device->GetCurrentMode().height : canvasHeight;
    // The gap to the canvas edge is carried over unscaled. On a canvas 1024 wide, a sprite at x
    // 800 and 200 wide leaves 24; on a screen 1280 wide, right becomes 1280 - 24 = 1256 and the
    // left edge 1056. Without a graphics device the screen size falls back to the canvas size, and
    // the dialog lands exactly where the scene file has it.
    const int32_t right = width - (canvasWidth - (sprite.x + sprite.width));
    const int32_t bottom = height - (canvasHeight - (sprite.y + sprite.height));
    m_skipIntro->SetRect(right - sprite.width, bottom - sprite.height, right, bottom);
}

void CGameMenuDialogs::BuildTalkAndVideo()
{
    const int32_t margins[4] = {IntValue("TALK_TEXT_MARGIN_LEFT"), IntValue("TALK_TEXT_MARGIN_TOP"),
                                IntValue("TALK_TEXT_MARGIN_RIGHT"), IntValue("TALK_TEXT_MARGIN_BOTTOM")};
    const int32_t talkWidth = IntValue("TALK_TEXT_WIDTH");
    // Gives a text the shared talk margins and clears its minimum size. The talk lines also take
    // the talk width; the video texts pass false and keep the width they have. The text is used
    // without a null check.
    auto talkText = [&](CHotelBaseControl* text, bool withWidth) {
        if (withWidth)
            text->textWidth = talkWidth;
        text->marginLeft = margins[0];
        text->marginTop = margins[1];
        text->marginRight = margins[2];
        text->marginBottom = margins[3];
        text->minWidth = text->minHeight = 0;
    };
    // Attaches a balloon to a picture of the same dialog, looked up by id, at the offsets that
    // BuildGameControls has read. Its box values come from the "BALOON_" settings for both kinds
    // of talk balloon.
    auto balloonOf = [this](CMenuBaloon* balloon, int32_t linkedId, Engine::Controls::CBaseControl* dialog) {
        SetBoxMargins(balloon, "BALOON_");
        balloon->linked = GetMixin(dialog->GetChildByID(linkedId));
        balloon->linkOffsetX = m_balloonDeltaX;
        balloon->linkOffsetY = m_balloonDeltaY;
    };

    // Talk: on each side a balloon of five lines, each followed by its companion, and a balloon
    // of a single line; each balloon linked to its guest's picture.
    m_talk = BuildTyped<CHotelGameTalkDlg>(kDialogsTalkLayer, "CHotelGameTalkDlg");
    m_talk->alphaFollowsFade = true;
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t base = side * kDialogsTalkSideStep;
        auto* balloon = m_talk->GetChildByIDAs<CMenuBaloon>(kDialogsTalkBalloon + base);
        for (int32_t j = 1; j <= kDialogsTalkLines; ++j) {
            Engine::Controls::CBaseControl* line = m_talk->GetChildByID(kDialogsTalkBalloon + base + j);
            talkText(GetMixin(line), true);
            balloon->AddItem(line);
            balloon->AddItem(m_talk->GetChildByID((side == 0 ? kDialogsTalkFirstCompanions : kDialogsTalkSecondCompanions) + j));
        }
        balloonOf(balloon, kDialogsTalkPicture + base, m_talk.Get());
    }
    for (int32_t side = 0; side < 2; ++side) {
        // The single-line pairs follow the same step of 200: text 7106 in balloon 7107 beside
        // picture 7002, then text 7306 in balloon 7307 beside picture 7202.
        const int32_t base = side * kDialogsTalkSideStep;
        auto* balloon = m_talk->GetChildByIDAs<CMenuBaloon>(kDialogsTalkSingleBalloon + base);
        Engine::Controls::CBaseControl* text = m_talk->GetChildByID(kDialogsTalkSingleText + base);
        talkText(GetMixin(text), true);
        balloon->AddItem(text);
        balloonOf(balloon, kDialogsTalkSinglePicture + base, m_talk.Get());
    }

    // Video: five balloons of one text each, linked to their pictures, which keep their own
    // alpha.
    m_video = BuildTyped<CHotelGameVideoDlg>(kDialogsVideoLayer, "CHotelGameVideoDlg");
    m_video->alphaFollowsFade = true;
    for (int32_t t = kDialogsFirstVideoText; t <= kDialogsLastVideoText; ++t) {
        Engine::Controls::CBaseControl* text = m_video->GetChildByID(t);
        talkText(GetMixin(text), false);
        // Text 7440 goes into balloon 7401 and is linked to picture 7430; the last one, 7444, uses
        // 7405 and 7434. Unlike the talk balloons, these get no box values or link offsets here
        // and keep their own.
        auto* balloon = m_video->GetChildByIDAs<CMenuBaloon>(t - 39);
        balloon->AddItem(text);
        balloon->linked = GetMixin(m_video->GetChildByID(t - 10));
        balloon->keepLinkedAlpha = true;
    }
}

void CGameMenuDialogs::BuildBalloonDialogs()
{
    // A note of the intro or the reminder: its box values, hidden, its text as wide as the note
    // leaves room for.
    auto note = [this](const char* layer, const char* prefix, int32_t textId) {
        Engine::ref_ptr<CMenuDialog> dialog = BuildTyped<CMenuDialog>(layer, "game dialog");
        SetBoxMargins(dialog.Get(), prefix);
        dialog->SetVisible(false);
        // The margins read here were set by SetBoxMargins just above, so that call must come
        // first. A note 300 wide with margins of 20 and 30 leaves its text 250.
        GetMixin(dialog->GetChildByID(textId))->textWidth =
            dialog->GetWindowRect().Width() - dialog->marginLeft - dialog->marginRight;
        return dialog;
    };
    for (int32_t i = 0; i < 2; ++i) {
        // For i = 0 the settings start with "INTRO_BALOON0_" and the layer is "IntroDlg0". Both
        // names are copied into strings because the lambda takes plain character pointers, which
        // must not refer to a formatted temporary that is already gone.
        const std::string prefix = Engine::FormatString("INTRO_BALOON%d_", i).c_str();
        const std::string layer = Engine::FormatString("IntroDlg%d", i).c_str();
        m_introBalloons[i] = note(layer.c_str(), prefix.c_str(), kDialogsIntroText);
    }
    m_hintReminder = note(kDialogsHintReminderLayer, "HINT_REMINDER_BALOON_", kDialogsHintReminderText);
}

void CGameMenuDialogs::BuildMenus(Engine::Graphics::PlaceFile::CPlaceFile* controlsFile)
{
    m_ask = BuildTyped<CMenuDialog>(kDialogsAskLayer, "game dialog");
    m_ask->alphaFollowsFade = true;
    // The question's text and the two answers must be there (a missing one fails here).
    for (int32_t id : {HotelGameScreen::kAskQuestionText, HotelGameScreen::kAskYesButton, HotelGameScreen::kAskNoButton})
        m_ask->GetChildByID(id);
    m_exitConfirm = BuildTyped<CMenuDialog>(kDialogsExitConfirmLayer, "game dialog");
    m_exitConfirm->alphaFollowsFade = true;
    m_pause = BuildTyped<CMenuDialog>(kDialogsPauseLayer, "game dialog");
    SetBoxMargins(m_pause.Get(), "GAME_PAUSE_BOX_");
    m_pause->alphaFollowsFade = true;
    // Every button of the column takes the default margins, the full-screen switch as well:
    // without them it would stand a margin left of the others.
    for (int32_t id : {kDialogsPauseResume, kDialogsPauseLeave, kDialogsPauseHelp, kDialogsPauseOptions, kDialogsPauseWindow})
        SetDefaultMargins(GetMixin(m_pause->GetChildByID(id)));
    // Help and options are built from the file handed to Build, not from the one the other dialogs
    // use. The check stands where that file is first needed, so the question, exit and pause
    // dialogs already exist when a null file throws.
    if (!controlsFile)
        throw Engine::CException("Couldn't find place file '%s'", HotelShell::kGameControlsPlace);
    m_help = BuildTyped<CHotelHelpDlg>(kDialogsHelpLayer, "CHotelHelpDlg", controlsFile);
    m_help->alphaFollowsFade = true;
    m_options = BuildTyped<CHotelOptionsDlg>(kDialogsOptionsLayer, "CHotelOptionsDlg", controlsFile);
    m_options->alphaFollowsFade = true;
    m_options->owner = HotelUi::GetControlsHost();
    m_options->shrinkPop = 1;
    m_modalMessageBox = BuildTyped<CMenuDialog>(kDialogsModalMessageBoxLayer, "game dialog");
    m_modalMessageBox->alphaFollowsFade = true;
    SetBoxMargins(m_modalMessageBox.Get(), "GAME_MSG_BOX_");
    // GetMessageBoxText looks the text up through m_modalMessageBox, which therefore has to be
    // assigned before this line.
    GetMessageBoxText()->textWidth = IntValue("GAME_MSG_BOX_TEXT_WIDTH");
}

void CGameMenuDialogs::BuildItemDialogs()
{
    m_combine = BuildTyped<CHotelCombineDlg>(kDialogsCombineLayer, "CHotelCombineDlg");
    m_combine->level = m_menu.GetLevel();
    // SetupPanel and the zero-length step run before the margins are set and after the level is,
    // the same sequence the papers and love dialogs follow.
    m_combine->SetupPanel();
    m_combine->UpdatePanels(0.0, 0.0);
    SetBoxMargins(m_combine.Get(), "COMBINE_BOX_");
    SetDefaultMargins(GetMixin(m_combine->GetChildByID(kDialogsCombineRow)));
    if (CHotelBaseControl* close = GetMixin(m_combine->GetChildByID(kDialogsCombineClose))) {
        // The close button gets fixed margins in place of the defaults: 10 above and 20 below,
        // none at the sides. The papers dialog does the same with its own numbers.
        close->marginLeft = 0;
        close->marginTop = 10;
        close->marginBottom = 20;
        close->marginRight = 0;
        close->minWidth = close->minHeight = 0;
    }
    m_combine->alphaFollowsFade = true;

    m_papers = BuildTyped<CHotelPapersDlg>(kDialogsPapersLayer, "CHotelPapersDlg");
    m_papers->alphaFollowsFade = true;
    m_papers->level = m_menu.GetLevel();
    m_papers->SetupPanel();
    m_papers->UpdatePanels(0.0, 0.0);
    SetBoxMargins(m_papers.Get(), "PAPERS_BOX_");
    SetDefaultMargins(GetMixin(m_papers->GetChildByID(kDialogsPapersRow)));
    if (CHotelBaseControl* close = GetMixin(m_papers->GetChildByID(kDialogsPapersClose))) {
        close->marginLeft = 0;
        close->marginTop = 7;
        close->marginBottom = 30;
        close->marginRight = 0;
    }
}

void CGameMenuDialogs::BuildAchievements()
{
    m_achieve = BuildTyped<CHotelAchieveDlg>(kDialogsAchieveLayer, "CHotelAchieveDlg");
    m_achieve->alphaFollowsFade = true;
    m_achieve->level = m_menu.GetLevel();
    SetBoxMargins(m_achieve.Get(), "ACHIEV_BOX_");
    if (CHotelBaseControl* close = GetMixin(m_achieve->GetChildByID(kDialogsAchieveClose))) {
        close->marginLeft = 0;
        close->marginTop = 3;
        close->marginBottom = 0;
        close->marginRight = 0;
    }
    // The "AchieveItems" layer is not turned into a dialog; the inner panel just receives a
    // pointer to it. That layer belongs to the default place file, which has to stay loaded as
    // long as the panel uses it.
    m_achieve->GetChildByIDAs<CHotelAchieveDlgInnerRect>(kDialogsAchievePanel)->layer =
        m_menu.GetDefaultPlaceFile()->GetLayer(kDialogsAchieveItemsLayer);
}

// Makes a hidden dialog from a layer as a child of the game controls and checks its class. The
// template's body stands after its first uses, which works because they are in this same source
// file; a call from another one would not find it at link time. className serves the error text
// alone, so it has to be kept in step with T by hand.
template <class T>
Engine::ref_ptr<T> CGameMenuDialogs::BuildTyped(const char* layer, const char* className,
                                      Engine::Graphics::PlaceFile::CPlaceFile* file, bool buttonFonts)
{
    Engine::ref_ptr<CMenuDialog> dialog = m_menu.CreateDialogFromPlace(layer, m_gameControls.Get(), file, buttonFonts);
    Engine::ref_ptr<T> typed(Engine::DynamicCast<T>(dialog.Get()));
    // A layer of another class still produced a dialog, which is now a child of the game controls.
    // It is destroyed here so that it does not stay in the control tree after the throw.
    if (!typed) {
        dialog->Destroy();
        throw Engine::CException("CHotelGameMenu::Build() : FAILED : the layer '%s' is no %s", layer, className);
    }
    typed->SetVisible(false);
    return typed;
}

void CGameMenuDialogs::BuildGoalsDialog()
{
    // The star of the goal lines first: without it nothing of the goals is built.
    Engine::Graphics::SprFile::CAnimSpriteInstance* star = FindControlsSprite(kDialogsGoalStarSprite);
    const int32_t goalsTextWidth = m_menu.GetLevel() ? m_menu.GetLevel()->Resources().GetIntSetting(kDialogsGoalsTextWidth) : 0;

    // Goals: the layer's paper and corner button, the twenty lines made here.
    m_goals = BuildTyped<CHotelGoalsDlg>(kDialogsGoalsLayer, "CHotelGoalsDlg");
    m_goals->level = m_menu.GetLevel();
    m_goals->SetFont(HotelData::FindRegisteredFont(HotelShell::kGameGoalsFont), false);
    m_goals->PlaceCornerButton();
    SetBoxMargins(m_goals.Get(), "GOALS_BOX_");
    // Fetched back from the dialog after SetFont, so the labels and rows made below share the font
    // the dialog ended up with.
    const Engine::ref_ptr<Engine::Graphics::CFont> goalsFont = m_goals->GetFont();
    // The qualified name selects the base control's manager, the type that Create expects.
    Engine::Controls::CControlsManager* controls = m_goals->Engine::Controls::CBaseControl::GetManager();
    // Line i is a pair: a label with id kFirstGoalLabel + i and an items row with id
    // kFirstGoalItems + i. They are created with no size and no text. The local references end
    // with each pass, and the controls live on as children of the goals dialog.
    for (int32_t i = 0; i < HotelUi::kGoalLineCount; ++i) {
        Engine::ref_ptr<CMenuObjectiveStatic> label(new CMenuObjectiveStatic);
        label->Create(controls, m_goals.Get(), 0, 0, 0, 0, Engine::CString(), kDialogsGoalLabelStyle,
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
        Engine::ref_ptr<CMenuObjectiveItemsStatic> row(new CMenuObjectiveItemsStatic);
        row->Create(controls, m_goals.Get(), 0, 0, 0, 0, Engine::CString(), kDialogsGoalLabelStyle,
                    HotelUi::kFirstGoalItems + i);
        row->SetFont(goalsFont, false);
        row->marginLeft = 25;
        row->marginRight = 15;
        row->isDialog = true;
        // Links the two halves of a line: a left press on the label calls OnObjectiveClick of the
        // row with the same index, so the row has to exist before the handler is added.
        label->GetMouseEvent(Engine::Controls::CBaseControl::EVENT_LBUTTON_DOWN)
            .AddHandler(row.Get(), &CMenuObjectiveItemsStatic::OnObjectiveClick);
    }

}

void CGameMenuDialogs::BuildObjectiveDialog()
{
    Engine::Graphics::SprFile::CAnimSpriteInstance* star = FindControlsSprite(kDialogsGoalStarSprite);
    const int32_t goalsTextWidth = IntValue(kDialogsGoalsTextWidth);
    // Objective: the captions' texts and fonts, the lines' star and width.
    m_objective = BuildTyped<CHotelObjectiveDlg>(kDialogsObjectiveLayer, "CHotelObjectiveDlg");
    m_objective->level = m_menu.GetLevel();
    m_objective->SetFont(HotelData::FindRegisteredFont(HotelShell::kSmallFont), false);
    m_objective->alphaFollowsFade = true;
    SetBoxMargins(m_objective.Get(), "OBJECTIVE_");
    const Engine::ref_ptr<Engine::Graphics::CFont> completeFont =
        HotelData::FindRegisteredFont(HotelShell::kGameStageCompleteFont);
    const Engine::ref_ptr<Engine::Graphics::CFont> infoFont =
        HotelData::FindRegisteredFont(HotelShell::kGameStageCompleteInfoFont);
    // Both captions are treated alike apart from their texts. With no locale the texts are empty;
    // a locale that lacks one of the keys throws, and the objective dialog stays unfinished.
    for (const auto& [id, key] : {std::pair{HotelGameScreen::kObjectiveTitle, kDialogsObjectiveTitleKey1},
                                  std::pair{HotelGameScreen::kObjectiveSubtitle, kDialogsObjectiveTitleKey2}}) {
        auto* caption = m_objective->GetChildByIDAs<CMenuStatic>(id);
        caption->SetTextW(DialogsLocaleText(key));
        caption->SetFont(completeFont, false);
        caption->printingEffect.angleFactor = kDialogsObjectiveTitleRotation;
    }
    auto* stageText = m_objective->GetChildByIDAs<CMenuStatic>(HotelGameScreen::kObjectiveStageText);
    stageText->textWidth = m_menu.GetLevel() ? m_menu.GetLevel()->Resources().GetIntSetting(kDialogsObjectiveTextWidth) : 0;
    stageText->marginTop = 15;
    stageText->marginBottom = 5;
    auto* next = m_objective->GetChildByIDAs<CMenuStatic>(HotelGameScreen::kObjectiveNextHeading);
    next->SetTextW(DialogsLocaleText(kDialogsNextObjectivesKey));
    next->SetFont(infoFont, false);
    next->marginTop = 5;
    next->marginBottom = 10;
    auto* closing = m_objective->GetChildByIDAs<CMenuStatic>(kDialogsObjectiveClosing);
    closing->SetFont(infoFont, false);
    closing->marginTop = closing->marginBottom = 0;
    auto* button = GetMixin(m_objective->GetChildByID(kDialogsObjectiveButton));
    if (button) {
        button->marginTop = 15;
        button->marginBottom = 10;
    }
    for (int32_t i = 0; i < HotelGameScreen::kObjectiveLineCount; ++i)
        for (int32_t first : {CHotelObjectiveDlg::kFirstLine, CHotelObjectiveDlg::kFirstSecondSetLine}) {
            // The dialog has two sets of lines with separate first ids; each pass prepares line i
            // of both, so that either set can show the star and wrap at the same width as the
            // goals dialog's labels.
            auto* line = m_objective->GetChildByIDAs<CMenuStatic>(first + i);
            line->SetIcon(star);
            line->frame = 0;
            line->textWidth = goalsTextWidth;
            line->marginLeft = 15;
            line->marginTop = line->marginBottom = 0;
        }

    // Has to come after the fixed margins above, since it replaces some of them: the button's top
    // margin of 15 gives way to the locale's value where there is one.
    ApplyObjectiveMargins();
    m_objective->SetVisible(false);
}

void CGameMenuDialogs::ApplyObjectiveMargins()
{
    // Locale-dependent room around the completion captions and the button: the big captions
    // above and below, the gap under the second caption before the lines, the button's top.
    // A text that is missing keeps the layer's value; one that is no int fails in the parser.
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    // Returns false and leaves value untouched when there is no locale or no such key. The three
    // uses below share one variable, so each must look at the result; otherwise it would apply the
    // number read for the previous key.
    auto parsed = [locale](const char* key, int32_t& value) {
        if (!locale || !locale->HasString(key))
            return false;
        Engine::Reflection::CType* type =
            Engine::Reflection::CReflectionRegistry::GetInstance()->FindType(Engine::GetClassDesc<int32_t>());
        value = Engine::Reflection::CValue::Parse(type, Engine::WideToUTF8(locale->FindStringText(key))).ToInt();
        return true;
    };
    int32_t value = 0;
    if (parsed("OBJECTIVE_COMPLETE_MARGIN_BIG", value))
        for (int32_t id : {HotelGameScreen::kObjectiveTitle, HotelGameScreen::kObjectiveSubtitle}) {
            CHotelBaseControl* caption = GetMixin(m_objective->GetChildByID(id));
            caption->marginTop = caption->marginBottom = value;
        }
    // Runs after the loop on purpose, because it overrides half of what that set on the second
    // caption. With 20 for the big margin and 5 for this one, the title has 20 above and below,
    // the second caption 20 above and 5 below.
    if (parsed("OBJECTIVE_COMPLETE_MARGIN_BIG_LINES", value))
        GetMixin(m_objective->GetChildByID(HotelGameScreen::kObjectiveSubtitle))->marginBottom = value;
    if (parsed("OBJECTIVE_COMPLETE_MARGIN", value))
        GetMixin(m_objective->GetChildByID(kDialogsObjectiveButton))->marginTop = value;
}

void CGameMenuDialogs::Destroy()
{
    // The level pointers go first: a dialog torn down with its parent no longer reaches it.
    if (m_gameControls.IsAlive())
        m_gameControls->level = nullptr;
    // The three item dialogs are reached through their common base, which holds the level. Each
    // may be null, either because Build did not get that far or because SetItemDialogs was given
    // none.
    for (CHotelItemPanelsDlg* dialog : {static_cast<CHotelItemPanelsDlg*>(m_combine.Get()),
                                        static_cast<CHotelItemPanelsDlg*>(m_papers.Get()),
                                        static_cast<CHotelItemPanelsDlg*>(m_love.Get())})
        if (dialog)
            dialog->level = nullptr;
    if (m_goals)
        m_goals->level = nullptr;
    if (m_achieve)
        m_achieve->level = nullptr;
    if (m_objective)
        m_objective->level = nullptr;
    // Detaches a living dialog from its managers, destroys it and then clears the member. One that
    // already went down with its parent skips straight to the reset. The parameter is a reference,
    // as a copy would leave the member itself set.
    auto destroy = [](auto& dialog) {
        if (dialog.IsAlive()) {
            dialog->SetManager(nullptr, nullptr);
            dialog->Destroy();
        }
        dialog.Reset();
    };
    // The parent of the other dialogs goes first, so the calls that follow may find their dialogs
    // already torn down and then merely release the references.
    destroy(m_gameControls);
    destroy(m_combine);
    destroy(m_papers);
    destroy(m_love);
    destroy(m_goals);
    destroy(m_achieve);
    destroy(m_pause);
    destroy(m_talk);
    destroy(m_video);
    destroy(m_ask);
    destroy(m_modalMessageBox);
    destroy(m_modelessMessageBox);
    destroy(m_options);
    destroy(m_help);
    destroy(m_objective);
    destroy(m_introBalloons[0]);
    destroy(m_introBalloons[1]);
    // The rest went with the game controls, their parent; no reference outlives the stop.
    destroy(m_hintReminder);
    destroy(m_exitConfirm);
    destroy(m_skipIntro);
    // Clears the menu's active dialog last, so that it does not go on naming one of the dialogs
    // destroyed above.
    m_menu.ReplaceActiveDialog(nullptr);
}

// Replaces the references and nothing more: the former dialogs are released without Destroy, and
// the new ones get no level, panels or margins here, so the caller has to hand them over ready.
// Null is accepted, and Destroy copes with it.
void CGameMenuDialogs::SetItemDialogs(CHotelCombineDlg* combine, CHotelPapersDlg* papers, CHotelLoveDlg* love)
{
    m_combine = combine;
    m_papers = papers;
    m_love = love;
}

CMenuDialog* CGameMenuDialogs::GetIntroBalloon(int32_t index) const
{
    // Only the two balloons of the intro exist; any other index has none.
    if (index < 0 || index > 1)
        return nullptr;
    return m_introBalloons[index].Get();
}

// Null until BuildMenus has made the modal message box and again after Destroy. Once the box
// exists, a missing text child throws instead.
CMenuStatic* CGameMenuDialogs::GetMessageBoxText() const
{
    return m_modalMessageBox ? m_modalMessageBox->GetChildByIDAs<CMenuStatic>(kDialogsMessageBoxText) : nullptr;
}

// Null before the reminder is built and after Destroy. Build uses the result unchecked because
// BuildBalloonDialogs has run by then.
CMenuButton* CGameMenuDialogs::GetHintReminderButton() const
{
    return m_hintReminder ? m_hintReminder->GetChildByIDAs<CMenuButton>(kDialogsHintReminderButton) : nullptr;
}

// Null means that there are no game controls; a scene file without the button shows up as an
// exception from the child lookup, not as null.
CMenuDogHintButton* CGameMenuDialogs::GetDogHintButton() const
{
    return m_gameControls ? m_gameControls->GetChildByIDAs<CMenuDogHintButton>(kDialogsDogHintButton) : nullptr;
}
