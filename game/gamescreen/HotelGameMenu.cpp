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
constexpr int32_t kDashboardButtonCount = 5;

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
// A goal label: visible, child, and the text flags of its style word: top, word wrap, and
// "left" beside "middle" (0x35), which sets the lines flush left. "middle" alone (0x31) would
// justify every wrapped line, and a goal of a few long words across the list's narrow width
// showed gaps wider than its words.
constexpr uint32_t kGoalLabelStyle = 0x60000035u;
constexpr int32_t kGoalsButton = 4003;
constexpr int32_t kObjectiveButton = 16060;
constexpr int32_t kObjectiveClosing = 16065;
constexpr float kObjectiveTitleRotation = -0.3f;

// The in-game dialogs' layers of "place/GameView.place" and "place/Controls.place".
constexpr const char kSkipIntroLayer[] = "SkipIntroDlg";
constexpr const char kHintReminderLayer[] = "HintReminderDlg";
constexpr const char kAskLayer[] = "AskDlg";
constexpr const char kExitConfirmLayer[] = "GameExitConfirmDlg";
constexpr const char kPauseLayer[] = "GamePause";
constexpr const char kHelpLayer[] = "HelpDlg";
constexpr const char kOptionsLayer[] = "OptionsDlg";
constexpr const char kModalMessageBoxLayer[] = "ModalMessageBox";
constexpr const char kModelessMessageBoxLayer[] = "ModelessMessageBox";
constexpr const char kCombineLayer[] = "Combine";
constexpr const char kPapersLayer[] = "Papers";
constexpr const char kLoveLayer[] = "Love";
constexpr const char kAchieveLayer[] = "Achieve";
constexpr const char kAchieveItemsLayer[] = "AchieveItems";
constexpr const char kSkipIntroSprite[] = "skip-intro";
// Controls of the game controls.
constexpr int32_t kCombineButton = 4000;
constexpr int32_t kFolderButton = 4002;
constexpr int32_t kAchieveButton = 4004;
constexpr int32_t kHintIndicator = 4005;
constexpr int32_t kEmblem = 4006;
constexpr int32_t kUnitRail = 4007;
constexpr int32_t kMapFrame = 4008;
constexpr int32_t kInventoryOrnament = 5042;
constexpr int32_t kShowHelpButton = 6004;
constexpr int32_t kPausePlate = 50009;
constexpr int32_t kPauseButton = 50010;
constexpr int32_t kDogHintButton = 50017;
// Controls of the other dialogs.
constexpr int32_t kSkipIntroButton = 9101;
constexpr int32_t kTalkPicture = 7001;
constexpr int32_t kTalkSinglePicture = 7002;
constexpr int32_t kTalkBalloon = 7100;
constexpr int32_t kTalkLines = 5;
constexpr int32_t kTalkSingleText = 7106;
constexpr int32_t kTalkSingleBalloon = 7107;
constexpr int32_t kTalkFirstCompanions = 7110;
constexpr int32_t kTalkSecondCompanions = 7120;
constexpr int32_t kTalkSideStep = 200;
constexpr int32_t kFirstVideoText = 7440;
constexpr int32_t kLastVideoText = 7444;
constexpr int32_t kIntroText = 14001;
constexpr int32_t kHintReminderText = 14501;
constexpr int32_t kHintReminderButton = 14502;
constexpr int32_t kPauseResume = 50012;
constexpr int32_t kPauseLeave = 50013;
constexpr int32_t kPauseWindow = 50014;
constexpr int32_t kPauseOptions = 50015;
constexpr int32_t kPauseHelp = 50016;
constexpr int32_t kMessageBoxButton = 5030;
constexpr int32_t kMessageBoxText = 5031;
constexpr int32_t kCombineClose = 10001;
constexpr int32_t kPapersClose = 10101;
constexpr int32_t kPapersRow = 10110;
constexpr int32_t kLoveClose = 11101;
constexpr int32_t kAchieveClose = 15001;
constexpr int32_t kAchievePanel = 15002;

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

CHotelGameMenu::~CHotelGameMenu() { DestroyDialogs(); }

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
    BuildGameControls();
    BuildHelpControls();
    BuildSkipIntro();
    BuildTalkAndVideo();
    BuildBalloonDialogs();
    BuildMenus();
    BuildItemDialogs();
    BuildAchievements();
    BuildGoalsDialog();
    BuildObjectiveDialog();
    // The love dialog shares the combine dialog's box values.
    m_love = BuildTyped<CHotelLoveDlg>(kLoveLayer, "CHotelLoveDlg");
    m_love->alphaFollowsFade = true;
    m_love->level = m_level;
    m_love->SetupPanel();
    m_love->UpdatePanels(0.0, 0.0);
    SetBoxMargins(m_love.Get(), "COMBINE_BOX_");
    for (int32_t id : {11110, 11120, 11130})
        if (CHotelBaseControl* row = GetMixin(m_love->GetChildByID(id))) {
            row->marginLeft = m_defaultMargins[0];
            row->marginRight = m_defaultMargins[2];
            row->marginTop = row->marginBottom = 0;
        }
    if (CHotelBaseControl* close = GetMixin(m_love->GetChildByID(kLoveClose))) {
        close->marginLeft = m_defaultMargins[0];
        close->marginTop = m_defaultMargins[1];
        close->marginRight = m_defaultMargins[2];
        close->marginBottom = 0;
    }
    // The reminder's button closes it; the message box's text and button take the default
    // margins.
    GetHintReminderButton()->GetClickEvent().AddHandler(this, &CHotelGameMenu::OnCloseHintReminder);
    SetDefaultMargins(GetMixin(m_modalMessageBox->GetChildByID(kMessageBoxText)));
    SetDefaultMargins(GetMixin(m_modalMessageBox->GetChildByID(kMessageBoxButton)));
    m_modelessMessageBox = BuildTyped<CMenuDialog>(kModelessMessageBoxLayer, "game dialog");

    SetActiveDialog(m_gameControls.Get(), false, 0.0);
    m_tips.ReadTipSizes();
    LayoutScreen();
    // These shrink into place instead of popping.
    m_help->shrinkPop = 1;
    m_options->shrinkPop = 1;
    m_exitConfirm->shrinkPop = 1;
}

int32_t CHotelGameMenu::IntValue(const char* name) const { return m_level ? m_level->Resources().GetIntSetting(name) : 0; }

float CHotelGameMenu::FloatValue(const char* name) const { return m_level ? m_level->Resources().GetFloatSetting(name) : 0.0f; }

void CHotelGameMenu::SetBoxMargins(CHotelBaseControl* control, const char* prefix) const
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

void CHotelGameMenu::SetDefaultMargins(CHotelBaseControl* control) const
{
    if (!control)
        return;
    control->marginLeft = m_defaultMargins[0];
    control->marginTop = m_defaultMargins[1];
    control->marginRight = m_defaultMargins[2];
    control->marginBottom = m_defaultMargins[3];
    control->minWidth = control->minHeight = 0;
}

Engine::Graphics::SprFile::CAnimSpriteInstance* CHotelGameMenu::FindControlsSprite(const char* name) const
{
    // The screens' common set first, then the level's own set.
    Engine::ref_ptr<Engine::Graphics::SprFile::CSprFile> file;
    if (CHotelPartManager* parts = GetPartManager(); parts && parts->GetCommonData())
        file = parts->GetCommonData()->GetSprFileManager()->FindSprFile(Engine::CString(kStageDialogsSprFile));
    if (!file && m_level && m_level->Resources().GetResourceSet())
        file = m_level->Resources().GetResourceSet()->GetSprFileManager()->FindSprFile(Engine::CString(kStageDialogsSprFile));
    if (!file)
        throw Engine::CException("Couldn't find spr file '%s'", kStageDialogsSprFile);
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = file->GetAnimSpriteInstance(name);
    if (!sprite)
        throw Engine::CException("Can't find anim sprite '%s'", name);
    return sprite;
}

void CHotelGameMenu::BuildGameControls()
{
    // The game controls: the dashboard over the game view, with the screen's level; the root of
    // every other in-game dialog.
    ref_ptr<CMenuDialog> dialog = CreateDialogFromPlace(kGameControlsLayer, nullptr, nullptr, true);
    m_gameControls = Engine::DynamicCast<CHotelGameLevelDlg>(dialog.Get());
    if (!m_gameControls) {
        dialog->Destroy();
        throw Engine::CException("CHotelGameMenu::Build() : FAILED : the layer '%s' is no game level dialog",
                                 kGameControlsLayer);
    }
    m_gameControls->GetChildByIDAs<CMenuDashboardController>(kUnitDashboard)->raiseHovered = false;
    m_gameControls->GetChildByIDAs<CMenuDashboardController>(kMapDashboard)->raiseHovered = true;
    m_buttonsFont = HotelData::FindRegisteredFont(HotelShell::kNewButtonsFont);
    SetItemSlotVisible(m_gameControls->GetChildByID(kShowHelpButton), false);
    m_gameControls->level = m_level;
    m_gameControls->SetupPanels();
    m_gameControls->UpdatePanels(0.0, 0.0);
    SetItemSlotVisible(m_gameControls->GetChildByID(kHintIndicator), false);
    Engine::Graphics::SprFile::CAnimSpriteInstance* hintUp = FindControlsSprite(kHintUpSprite);
    for (int32_t id : {kCombineButton, kFolderButton, kGoalsButton, kAchieveButton})
        m_gameControls->GetChildByIDAs<CMenuButton>(id)->hintSprite = hintUp;
    for (const auto& [id, key] : {std::pair{kCombineButton, "BUTTON_COMBINE"}, std::pair{kFolderButton, "BUTTON_FOLDER"},
                                  std::pair{kGoalsButton, "BUTTON_GOALS"}, std::pair{kAchieveButton, "BUTTON_ACHIEVE"}})
        m_gameControls->GetChildByIDAs<CMenuButton>(id)->helpText = Engine::WideToUTF8(LocaleText(key));

    // The margins every dialog shares, the balloons' and the help balloon's.
    m_defaultMargins[0] = IntValue("DEFAULT_MARGIN_LEFT");
    m_defaultMargins[1] = IntValue("DEFAULT_MARGIN_TOP");
    m_defaultMargins[2] = IntValue("DEFAULT_MARGIN_RIGHT");
    m_defaultMargins[3] = IntValue("DEFAULT_MARGIN_BOTTOM");
    m_balloonDeltaY = float(IntValue("BALOON_DELTA_TO_PARENT_Y"));
    m_balloonDeltaX = float(IntValue("BALOON_DELTA_TO_PARENT_X"));

    // The dog's hints button: its caption and font.
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    const Engine::CWideString boneHint =
        locale && locale->HasString("BONE_HINT") ? locale->FindStringText("BONE_HINT") : Engine::CWideString();
    // The button buys the hints of this screen's level.
    if (CMenuDogHintButton* dogHint = GetDogHintButton())
        dogHint->level = m_level;
    if (!boneHint.IsEmpty()) {
        CMenuDogHintButton* dogHint = GetDogHintButton();
        dogHint->SetCaption(Engine::WideToUTF8(boneHint).c_str());
        dogHint->SetFont(m_buttonsFont, false);
    }
}

void CHotelGameMenu::BuildHelpControls()
{
    CMenuStatic* text = m_helpCorner.GetHelpText();
    text->textWidth = IntValue("TUTORIAL_TEXT_WIDTH");
    const float letterTime = FloatValue("TUTORIAL_ONE_LETTER_APPEAR_TIME");
    text->printingEffect.duration = letterTime;
    text->printingEffect.delay = letterTime * 0.125f;
    CMenuBaloon* balloon = m_helpCorner.GetHelpBalloon();
    balloon->AddItem(text);
    balloon->AddItem(m_helpCorner.GetHideHelpButton());
    balloon->AddItem(m_helpCorner.GetShowHelpButton());
    SetBoxMargins(balloon, "TUTORIAL_BALOON_");
    balloon->linked = GetMixin(m_helpCorner.GetHelperPicture());
    balloon->linkOffsetX = m_balloonDeltaX;
    balloon->linkOffsetY = m_balloonDeltaY;
    balloon->SetAlpha(0.0f);
    m_helpCorner.SetHelpVisibility(false, false);
    m_helpCorner.BindHandlers();
}

void CHotelGameMenu::BuildSkipIntro()
{
    m_skipIntro = BuildTyped<CMenuDialog>(kSkipIntroLayer, "game dialog", nullptr, false);
    auto* button = m_skipIntro->GetChildByIDAs<CMenuButton>(kSkipIntroButton);
    button->icon = FindControlsSprite(kSkipIntroSprite);
    button->iconPadLeft = 20;
    button->iconPadTop = 0;
    button->iconGap = -10;
    button->iconPadBottom = 0;
    button->useTextSize = true;
    const SPlaceRect buttonSprite = GetControlRect(*button->GetPlaceObject());
    // Its text and 30 pixels, and never narrower than its plate: a narrower button cut the
    // plate's right end off.
    const int32_t width = std::max(button->GetPreferredSize(false).width + 30, buttonSprite.width);
    button->SetRect(0, 0, width, buttonSprite.height);
    PlaceSkipIntro();
}

void CHotelGameMenu::PlaceSkipIntro()
{
    // The dialog keeps its distances to the right and bottom edges of the screen.
    if (!m_skipIntro.IsAlive())
        return;
    const SPlaceRect sprite = GetControlRect(*m_skipIntro->GetPlaceObject());
    int32_t canvasWidth = 0, canvasHeight = 0;
    GetReferenceSize(canvasWidth, canvasHeight);
    Engine::Graphics::CGraphics* device = GetDevice();
    const int32_t width = device ? device->GetCurrentMode().width : canvasWidth;
    const int32_t height = device ? device->GetCurrentMode().height : canvasHeight;
    const int32_t right = width - (canvasWidth - (sprite.x + sprite.width));
    const int32_t bottom = height - (canvasHeight - (sprite.y + sprite.height));
    m_skipIntro->SetRect(right - sprite.width, bottom - sprite.height, right, bottom);
}

void CHotelGameMenu::BuildTalkAndVideo()
{
    const int32_t margins[4] = {IntValue("TALK_TEXT_MARGIN_LEFT"), IntValue("TALK_TEXT_MARGIN_TOP"),
                                IntValue("TALK_TEXT_MARGIN_RIGHT"), IntValue("TALK_TEXT_MARGIN_BOTTOM")};
    const int32_t talkWidth = IntValue("TALK_TEXT_WIDTH");
    auto talkText = [&](CHotelBaseControl* text, bool withWidth) {
        if (withWidth)
            text->textWidth = talkWidth;
        text->marginLeft = margins[0];
        text->marginTop = margins[1];
        text->marginRight = margins[2];
        text->marginBottom = margins[3];
        text->minWidth = text->minHeight = 0;
    };
    auto balloonOf = [this](CMenuBaloon* balloon, int32_t linkedId, Engine::Controls::CBaseControl* dialog) {
        SetBoxMargins(balloon, "BALOON_");
        balloon->linked = GetMixin(dialog->GetChildByID(linkedId));
        balloon->linkOffsetX = m_balloonDeltaX;
        balloon->linkOffsetY = m_balloonDeltaY;
    };

    // Talk: on each side a balloon of five lines, each followed by its companion, and a balloon
    // of a single line; each balloon linked to its guest's picture.
    m_talk = BuildTyped<CHotelGameTalkDlg>(kTalkLayer, "CHotelGameTalkDlg");
    m_talk->alphaFollowsFade = true;
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t base = side * kTalkSideStep;
        auto* balloon = m_talk->GetChildByIDAs<CMenuBaloon>(kTalkBalloon + base);
        for (int32_t j = 1; j <= kTalkLines; ++j) {
            Engine::Controls::CBaseControl* line = m_talk->GetChildByID(kTalkBalloon + base + j);
            talkText(GetMixin(line), true);
            balloon->AddItem(line);
            balloon->AddItem(m_talk->GetChildByID((side == 0 ? kTalkFirstCompanions : kTalkSecondCompanions) + j));
        }
        balloonOf(balloon, kTalkPicture + base, m_talk.Get());
    }
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t base = side * kTalkSideStep;
        auto* balloon = m_talk->GetChildByIDAs<CMenuBaloon>(kTalkSingleBalloon + base);
        Engine::Controls::CBaseControl* text = m_talk->GetChildByID(kTalkSingleText + base);
        talkText(GetMixin(text), true);
        balloon->AddItem(text);
        balloonOf(balloon, kTalkSinglePicture + base, m_talk.Get());
    }

    // Video: five balloons of one text each, linked to their pictures, which keep their own
    // alpha.
    m_video = BuildTyped<CHotelGameVideoDlg>(kVideoLayer, "CHotelGameVideoDlg");
    m_video->alphaFollowsFade = true;
    for (int32_t t = kFirstVideoText; t <= kLastVideoText; ++t) {
        Engine::Controls::CBaseControl* text = m_video->GetChildByID(t);
        talkText(GetMixin(text), false);
        auto* balloon = m_video->GetChildByIDAs<CMenuBaloon>(t - 39);
        balloon->AddItem(text);
        balloon->linked = GetMixin(m_video->GetChildByID(t - 10));
        balloon->keepLinkedAlpha = true;
    }
}

void CHotelGameMenu::BuildBalloonDialogs()
{
    // A note of the intro or the reminder: its box values, hidden, its text as wide as the note
    // leaves room for.
    auto note = [this](const char* layer, const char* prefix, int32_t textId) {
        ref_ptr<CMenuDialog> dialog = BuildTyped<CMenuDialog>(layer, "game dialog");
        SetBoxMargins(dialog.Get(), prefix);
        dialog->SetVisible(false);
        GetMixin(dialog->GetChildByID(textId))->textWidth =
            dialog->GetWindowRect().Width() - dialog->marginLeft - dialog->marginRight;
        return dialog;
    };
    for (int32_t i = 0; i < 2; ++i) {
        const std::string prefix = Engine::FormatString("INTRO_BALOON%d_", i).c_str();
        const std::string layer = Engine::FormatString("IntroDlg%d", i).c_str();
        m_introBalloons[i] = note(layer.c_str(), prefix.c_str(), kIntroText);
    }
    m_hintReminder = note(kHintReminderLayer, "HINT_REMINDER_BALOON_", kHintReminderText);
}

void CHotelGameMenu::BuildMenus()
{
    m_ask = BuildTyped<CMenuDialog>(kAskLayer, "game dialog");
    m_ask->alphaFollowsFade = true;
    // The question's text and the two answers must be there (a missing one fails here).
    for (int32_t id : {kAskQuestionText, kAskYesButton, kAskNoButton})
        m_ask->GetChildByID(id);
    m_exitConfirm = BuildTyped<CMenuDialog>(kExitConfirmLayer, "game dialog");
    m_exitConfirm->alphaFollowsFade = true;
    m_pause = BuildTyped<CMenuDialog>(kPauseLayer, "game dialog");
    SetBoxMargins(m_pause.Get(), "GAME_PAUSE_BOX_");
    m_pause->alphaFollowsFade = true;
    // Every button of the column takes the default margins, the full-screen switch as well:
    // without them it would stand a margin left of the others.
    for (int32_t id : {kPauseResume, kPauseLeave, kPauseHelp, kPauseOptions, kPauseWindow})
        SetDefaultMargins(GetMixin(m_pause->GetChildByID(id)));
    Engine::Graphics::PlaceFile::CPlaceFile* controlsFile = m_gamePart ? m_gamePart->GetControlsPlace() : nullptr;
    if (!controlsFile)
        throw Engine::CException("Couldn't find place file '%s'", HotelShell::kGameControlsPlace);
    m_help = BuildTyped<CHotelHelpDlg>(kHelpLayer, "CHotelHelpDlg", controlsFile);
    m_help->alphaFollowsFade = true;
    m_options = BuildTyped<CHotelOptionsDlg>(kOptionsLayer, "CHotelOptionsDlg", controlsFile);
    m_options->alphaFollowsFade = true;
    m_options->owner = HotelUi::GetControlsHost();
    m_options->shrinkPop = 1;
    m_modalMessageBox = BuildTyped<CMenuDialog>(kModalMessageBoxLayer, "game dialog");
    m_modalMessageBox->alphaFollowsFade = true;
    SetBoxMargins(m_modalMessageBox.Get(), "GAME_MSG_BOX_");
    GetMessageBoxText()->textWidth = IntValue("GAME_MSG_BOX_TEXT_WIDTH");
}

void CHotelGameMenu::BuildItemDialogs()
{
    m_combine = BuildTyped<CHotelCombineDlg>(kCombineLayer, "CHotelCombineDlg");
    m_combine->level = m_level;
    m_combine->SetupPanel();
    m_combine->UpdatePanels(0.0, 0.0);
    SetBoxMargins(m_combine.Get(), "COMBINE_BOX_");
    SetDefaultMargins(GetMixin(m_combine->GetChildByID(kCombineRow)));
    if (CHotelBaseControl* close = GetMixin(m_combine->GetChildByID(kCombineClose))) {
        close->marginLeft = 0;
        close->marginTop = 10;
        close->marginBottom = 20;
        close->marginRight = 0;
        close->minWidth = close->minHeight = 0;
    }
    m_combine->alphaFollowsFade = true;

    m_papers = BuildTyped<CHotelPapersDlg>(kPapersLayer, "CHotelPapersDlg");
    m_papers->alphaFollowsFade = true;
    m_papers->level = m_level;
    m_papers->SetupPanel();
    m_papers->UpdatePanels(0.0, 0.0);
    SetBoxMargins(m_papers.Get(), "PAPERS_BOX_");
    SetDefaultMargins(GetMixin(m_papers->GetChildByID(kPapersRow)));
    if (CHotelBaseControl* close = GetMixin(m_papers->GetChildByID(kPapersClose))) {
        close->marginLeft = 0;
        close->marginTop = 7;
        close->marginBottom = 30;
        close->marginRight = 0;
    }
}

void CHotelGameMenu::BuildAchievements()
{
    m_achieve = BuildTyped<CHotelAchieveDlg>(kAchieveLayer, "CHotelAchieveDlg");
    m_achieve->alphaFollowsFade = true;
    m_achieve->level = m_level;
    SetBoxMargins(m_achieve.Get(), "ACHIEV_BOX_");
    if (CHotelBaseControl* close = GetMixin(m_achieve->GetChildByID(kAchieveClose))) {
        close->marginLeft = 0;
        close->marginTop = 3;
        close->marginBottom = 0;
        close->marginRight = 0;
    }
    m_achieve->GetChildByIDAs<CHotelAchieveDlgInnerRect>(kAchievePanel)->layer =
        m_defaultPlaceFile->GetLayer(kAchieveItemsLayer);
}

template <class T>
ref_ptr<T> CHotelGameMenu::BuildTyped(const char* layer, const char* className,
                                      Engine::Graphics::PlaceFile::CPlaceFile* file, bool buttonFonts)
{
    ref_ptr<CMenuDialog> dialog = CreateDialogFromPlace(layer, m_gameControls.Get(), file, buttonFonts);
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
    Engine::Graphics::SprFile::CAnimSpriteInstance* star = FindControlsSprite(kGoalStarSprite);
    const int32_t goalsTextWidth = m_level ? m_level->Resources().GetIntSetting(kGoalsTextWidth) : 0;

    // Goals: the layer's paper and corner button, the twenty lines made here.
    m_goals = BuildTyped<CHotelGoalsDlg>(kGoalsLayer, "CHotelGoalsDlg");
    m_goals->level = m_level;
    m_goals->SetFont(HotelData::FindRegisteredFont(HotelShell::kGameGoalsFont), false);
    m_goals->PlaceCornerButton();
    SetBoxMargins(m_goals.Get(), "GOALS_BOX_");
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

}

void CHotelGameMenu::BuildObjectiveDialog()
{
    Engine::Graphics::SprFile::CAnimSpriteInstance* star = FindControlsSprite(kGoalStarSprite);
    const int32_t goalsTextWidth = IntValue(kGoalsTextWidth);
    // Objective: the captions' texts and fonts, the lines' star and width.
    m_objective = BuildTyped<CHotelObjectiveDlg>(kObjectiveLayer, "CHotelObjectiveDlg");
    m_objective->level = m_level;
    m_objective->SetFont(HotelData::FindRegisteredFont(HotelShell::kSmallFont), false);
    m_objective->alphaFollowsFade = true;
    SetBoxMargins(m_objective.Get(), "OBJECTIVE_");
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
    stageText->textWidth = m_level ? m_level->Resources().GetIntSetting(kObjectiveTextWidth) : 0;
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

    ApplyObjectiveMargins();
    m_objective->SetVisible(false);
}

void CHotelGameMenu::ApplyObjectiveMargins()
{
    // Locale-dependent room around the completion captions and the button: the big captions
    // above and below, the gap under the second caption before the lines, the button's top.
    // A text that is missing keeps the layer's value; one that is no int fails in the parser.
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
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
        for (int32_t id : {kObjectiveTitle, kObjectiveSubtitle}) {
            CHotelBaseControl* caption = GetMixin(m_objective->GetChildByID(id));
            caption->marginTop = caption->marginBottom = value;
        }
    if (parsed("OBJECTIVE_COMPLETE_MARGIN_BIG_LINES", value))
        GetMixin(m_objective->GetChildByID(kObjectiveSubtitle))->marginBottom = value;
    if (parsed("OBJECTIVE_COMPLETE_MARGIN", value))
        GetMixin(m_objective->GetChildByID(kObjectiveButton))->marginTop = value;
}

void CHotelGameMenu::LayoutScreen()
{
    if (!m_gameControls.IsAlive())
        return;
    if (m_level)
        m_level->ScreenSteps().ResetScreenLayout();
    Engine::Graphics::CGraphics* device = GetDevice();
    const int32_t width = device ? device->GetCurrentMode().width : 0;
    const int32_t height = device ? device->GetCurrentMode().height : 0;
    m_gameControls->SetRect(0, 0, width, height);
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
        PlaceControlAligned(m_gameControls->GetChildByID(anchored.id), anchored.alignX, anchored.alignY);
    if (m_ask)
        PlaceControlAligned(m_ask.Get(), 0, 0);
    if (m_video)
        PlaceControlAligned(m_video.Get(), 0, 0);
    // The skip button's corner too, so that it stays there after a change of video mode.
    PlaceSkipIntro();

    // The pause button keeps its distances to the right and bottom edges of the screen.
    Engine::Controls::CBaseControl* pause = m_gameControls->GetChildByID(kPauseButton);
    int32_t canvasWidth = 0, canvasHeight = 0;
    GetReferenceSize(canvasWidth, canvasHeight);
    const SPlaceRect pauseSprite = GetControlRect(*pause->GetPlaceObject());
    const int32_t pauseRight = width - (canvasWidth - (pauseSprite.x + pauseSprite.width));
    const int32_t pauseBottom = height - (canvasHeight - (pauseSprite.y + pauseSprite.height));
    pause->SetRect(pauseRight - pauseSprite.width, pauseBottom - pauseSprite.height, pauseRight, pauseBottom);

    // The dashboard's round buttons keep their distances to the left and bottom edges, as the
    // pause button does in its corner: spread by the screen's share they would stand half-way
    // up the side of a taller screen, and apart from each other on a wider one.
    for (int32_t k = 0; k < kDashboardButtonCount; ++k) {
        Engine::Controls::CBaseControl* button = m_gameControls->FindChildByID(kFirstDashboardButton + k);
        const PlaceSDK::CPlaceObject* object = button ? button->GetPlaceObject() : nullptr;
        if (!object)
            continue;
        const SPlaceRect placed = GetControlRect(*object);
        const int32_t top = placed.y + height - canvasHeight;
        button->SetRect(placed.x, top, placed.x + placed.width, top + placed.height);
    }

    // The rail is centred over the unit dashboard's anchor: the anchor lies at the fraction
    // p / w of the dashboard, p being the place object's position within its sprite and w the
    // sprite's scaled width.
    Engine::Controls::CBaseControl* units = m_gameControls->GetChildByID(kUnitDashboard);
    Engine::Controls::CBaseControl* rail = m_gameControls->GetChildByID(kUnitRail);
    if (PlaceSDK::CPlaceObject* object = units->GetPlaceObject()) {
        const PlaceSDK::CPlaceTransform& t = object->Transform();
        const float w = t.size.x * t.scale.x;
        const float p = t.position.x - PlaceSDK::CPlaceSpriteObject::GetRect(t).left;
        const Engine::Controls::SControlRect u = units->GetWindowRect();
        const Engine::Controls::SControlRect r = rail->GetWindowRect();
        const float share = w != 0.0f ? float(u.Width()) * p / w : 0.0f;
        const int32_t left = int32_t(float(u.left) + share - float(r.Width() / 2));
        rail->SetRect(left, r.top, left + r.Width(), r.bottom);
    }

    // The talk dialog covers the screen; the level places the talk lines with the offset of its
    // bottom-left anchor.
    if (m_talk) {
        m_talk->SetRect(0, 0, width, height);
        const Engine::Geometry::CPoint offset = GetAlignedOffset(m_talk.Get(), -1, 1);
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

void CHotelGameMenu::DestroyDialogs()
{
    // The level pointers go first: a dialog torn down with its parent no longer reaches it.
    if (m_gameControls.IsAlive())
        m_gameControls->level = nullptr;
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
    auto destroy = [](auto& dialog) {
        if (dialog.IsAlive()) {
            dialog->SetManager(nullptr, nullptr);
            dialog->Destroy();
        }
        dialog.Reset();
    };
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
    ReplaceActiveDialog(nullptr);
}

void CHotelGameMenu::GetMainDialogSize(int32_t& width, int32_t& height)
{
    width = m_gameControls ? m_gameControls->GetWindowRect().Width() : 0;
    height = m_gameControls ? m_gameControls->GetWindowRect().Height() : 0;
}

bool CHotelGameMenu::IsTalkFadingOut() const
{
    const CMenuDialog* talk = m_talk.Get();
    return talk && talk->HasStyle(Engine::Controls::STYLE_VISIBLE) && talk->fading && !talk->fadingIn;
}

bool CHotelGameMenu::IsDialogOpen() const
{
    // Only the game controls exist, and they are no open dialog.
    CMenuDialog* active = GetActiveDialog();
    return active && active != m_gameControls.Get();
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
        RefuseOnce(kRefusedObjective, "SetObjectiveAlpha", "there is no objective dialog");
        return;
    }
    m_objective->alpha = alpha;
}

void CHotelGameMenu::SetObjectiveVisible(bool visible)
{
    if (!m_objective) {
        RefuseOnce(kRefusedObjective, "SetObjectiveVisible", "there is no objective dialog");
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
        RefuseOnce(kRefusedObjective, "ShowStageCompleteBanner", "there is no objective dialog");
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
        RefuseOnce(kRefusedObjective, "ShowObjectiveLines", "there is no objective dialog");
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

bool CHotelGameMenu::IsGoalsDialogOpen() const
{
    return m_goals && m_goals->HasStyle(Engine::Controls::STYLE_VISIBLE) && m_goals->fade != 0.0f &&
           !(m_goals->fading && !m_goals->fadingIn);
}

void CHotelGameMenu::FillGoalsDialog(const std::vector<SHotelGoalLine>& lines)
{
    if (!m_goals) {
        RefuseOnce(kRefusedObjective, "FillGoalsDialog", "there is no goals dialog");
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
        RefuseOnce(kRefusedObjective, "RefreshGoalsDialog", "there is no goals dialog");
        return;
    }
    Engine::Controls::CBaseControl* corner = m_goals->GetChildByID(CHotelGoalsDlg::kCornerButton);
    // The layout sizes the dialog around its lines but neither opens nor closes it: the goals
    // show only when the player (button 4003) or the end of a stage asks for them, and go only by
    // their fade. A layout that finds no line shown (no goals, or none yet) would hide the list;
    // hidden in the middle of its fade, the list would no longer step that fade and would stay
    // fading for good, so that neither button could open or close it again.
    const bool shown = m_goals->HasStyle(Engine::Controls::STYLE_VISIBLE);
    SetItemSlotVisible(corner, false);
    LayoutDialog(m_goals.Get());
    SetItemSlotVisible(corner, true);
    SetItemSlotVisible(m_goals.Get(), shown);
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
        RefuseOnce(kRefusedItemDialogs, "FillPapersPanel", "there are no item dialogs");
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
        RefuseOnce(kRefusedItemDialogs, "ShowPapersDialog", "there are no item dialogs");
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
        RefuseOnce(kRefusedItemDialogs, "FillCombinePanel", "there are no item dialogs");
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

void CHotelGameMenu::HidePapersControl()
{
    if (Engine::Controls::CBaseControl* notice = m_papers ? m_papers->FindChildByID(kPapersNotice) : nullptr)
        SetItemSlotVisible(notice, false);
}

void CHotelGameMenu::LayoutCombineDialog()
{
    if (m_combine)
        LayoutDialog(m_combine.Get());
}

void CHotelGameMenu::SetCombineProgress(float progress) { SetCombinePanelCollapse(progress); }

void CHotelGameMenu::FinishCombineDialog()
{
    if (!m_combine)
        return;
    ResetCombinePanel();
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

// ---- Accessors ----

CMenuStatic* CHotelGameMenu::GetMessageBoxText() const
{
    return m_modalMessageBox ? m_modalMessageBox->GetChildByIDAs<CMenuStatic>(kMessageBoxText) : nullptr;
}


CMenuButton* CHotelGameMenu::GetHintReminderButton() const
{
    return m_hintReminder ? m_hintReminder->GetChildByIDAs<CMenuButton>(kHintReminderButton) : nullptr;
}

CMenuDogHintButton* CHotelGameMenu::GetDogHintButton() const
{
    return m_gameControls ? m_gameControls->GetChildByIDAs<CMenuDogHintButton>(kDogHintButton) : nullptr;
}

bool CHotelGameMenu::GetFolderButtonCentre(float& x, float& y) const
{
    x = y = 0.0f;
    const Engine::Controls::CBaseControl* folder = m_gameControls ? m_gameControls->FindChildByID(kFolderButton) : nullptr;
    if (!folder)
        return false;
    const Engine::Controls::SControlRect rect = folder->GetScreenRect();
    x = float((rect.left + rect.right) / 2);
    y = float((rect.top + rect.bottom) / 2);
    return true;
}
