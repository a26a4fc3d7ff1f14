// The in-game dialog manager on the demo data set in the real game screen: every dialog built
// from its layer under the game controls, the talk and video balloons' items and links, the
// intro balloons and their range, the screen layout at the design size and at 1920 x 1080 (with
// pixels read back where the layout puts the controls and dialogs), the achievements panel and
// the order in which the dialogs go.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/text/Utf8.h"
#include "engine/placefile/PlaceFileObject.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/gamescreen/HotelAchieveDlg.h"
#include "game/ui/DashboardController.h"
#include "game/ui/MenuBaloon.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace GameScreenTest {
namespace {

using Engine::Controls::CBaseControl;
using Engine::Controls::SControlRect;

int MenuRed(uint32_t p) { return int((p >> 16) & 0xFF); }
int MenuBlue(uint32_t p) { return int(p & 0xFF); }

std::string MenuLayerOf(CBaseControl* control)
{
    PlaceSDK::CPlaceObject* object = control ? control->GetPlaceObject() : nullptr;
    return object && object->GetLayer() ? std::string(object->GetLayer()->GetName().c_str()) : std::string();
}

SControlRect MenuPlaceRect(CBaseControl* control)
{
    const CHotelMenusManager::SPlaceRect r = CHotelMenusManager::GetControlRect(*control->GetPlaceObject());
    return SControlRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

std::vector<int32_t> MenuItemIds(CMenuBaloon* balloon)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < balloon->GetItemCount(); ++i)
        ids.push_back(balloon->GetItemControl(i)->GetID());
    return ids;
}

// The device's current mode as a change of video mode leaves it, without a window of that size
// (the test display is smaller than 1920 x 1080): the protected setter reached through a
// derived class's using-declaration.
struct SModeSetter : Engine::Graphics::CGraphics
{
    using Engine::Graphics::CGraphics::SetCurrentMode;
};

void SetDeviceMode(Engine::Graphics::CGraphics& device, const Engine::Graphics::CVideoMode& mode)
{
    constexpr void (Engine::Graphics::CGraphics::*setter)(const Engine::Graphics::CVideoMode&) =
        &SModeSetter::SetCurrentMode;
    (device.*setter)(mode);
}

class GameMenuTest : public CGameScreenFixture
{
protected:
    CHotelGameMenu* MenuOf() { return Game() ? Game()->GetMenu() : nullptr; }

    // The window rectangle of a child of the game controls.
    SControlRect ControlRect(int32_t id) { return Controls()->GetChildByID(id)->GetWindowRect(); }

    uint32_t PixelOf(int32_t x, int32_t y)
    {
        uint32_t pixel = 0;
        Frame([&] { pixel = BackBufferPixel(x, y); });
        return pixel;
    }
};

TEST_F(GameMenuTest, EveryDialogIsBuiltFromItsLayerUnderTheGameControls)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelGameMenu* menu = MenuOf();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->GetActiveDialog(), Controls());
    const struct
    {
        CMenuDialog* dialog;
        const char* layer;
    } dialogs[] = {
        {menu->Dialogs().GetIntroBalloon(0), "IntroDlg0"},
        {menu->Dialogs().GetIntroBalloon(1), "IntroDlg1"},
        {menu->Dialogs().GetHintReminderDlg(), "HintReminderDlg"},
        {menu->Dialogs().GetCombineDlg(), "Combine"},
        {menu->Dialogs().GetPapersDlg(), "Papers"},
        {menu->Dialogs().GetLoveDlg(), "Love"},
        {menu->Dialogs().GetGoalsDlg(), "Goals"},
        {menu->Dialogs().GetAchieveDlg(), "Achieve"},
        {menu->Dialogs().GetOptionsDlg(), "OptionsDlg"},
        {menu->Dialogs().GetHelpDlg(), "HelpDlg"},
        {menu->Dialogs().GetGamePauseDlg(), "GamePause"},
        {menu->Dialogs().GetExitConfirmDlg(), "GameExitConfirmDlg"},
        {menu->Dialogs().GetSkipIntroDlg(), "SkipIntroDlg"},
        {menu->Dialogs().GetTalkDlg(), "TalkDlg"},
        {menu->Dialogs().GetVideoDlg(), "VideoDlg"},
        {menu->Dialogs().GetAskDlg(), "AskDlg"},
        {menu->Dialogs().GetModalMessageBox(), "ModalMessageBox"},
        {menu->Dialogs().GetModelessMessageBox(), "ModelessMessageBox"},
        {menu->Dialogs().GetObjectiveDlg(), "Objective"},
    };
    for (const auto& row : dialogs) {
        SCOPED_TRACE(row.layer);
        ASSERT_TRUE(row.dialog);
        EXPECT_EQ(MenuLayerOf(row.dialog), row.layer);
        EXPECT_EQ(row.dialog->GetParentPtr(), Controls()) << "every in-game dialog hangs under the game controls";
    }
    EXPECT_TRUE(Engine::DynamicCast<CMenuIntroDialog>(menu->Dialogs().GetIntroBalloon(1)));
    EXPECT_TRUE(Engine::DynamicCast<CMenuHintReminderDialog>(menu->Dialogs().GetHintReminderDlg()));

    // Hidden after the build: the help controls but its balloon's companion's open button, the
    // indicator, the intro balloons, the reminder and the objective.
    for (int32_t id : {6000, 6001, 6002, 6004, 4005})
        EXPECT_FALSE(Controls()->GetChildByID(id)->HasStyle(Engine::Controls::STYLE_VISIBLE)) << id;
    for (CMenuDialog* dialog : {menu->Dialogs().GetIntroBalloon(0), menu->Dialogs().GetIntroBalloon(1), menu->Dialogs().GetHintReminderDlg(),
                                static_cast<CMenuDialog*>(menu->Dialogs().GetObjectiveDlg())})
        EXPECT_FALSE(dialog->HasStyle(Engine::Controls::STYLE_VISIBLE)) << MenuLayerOf(dialog);

    // The help balloon carries the text and the two buttons, linked to the dog.
    EXPECT_EQ(MenuItemIds(menu->HelpCorner().GetHelpBalloon()), (std::vector<int32_t>{6000, 6003, 6004}));
    EXPECT_EQ(menu->HelpCorner().GetHelpBalloon()->linked, GetMixin(menu->HelpCorner().GetHelperPicture()));
    EXPECT_EQ(menu->HelpCorner().GetHelpText()->textWidth, Level()->Resources().GetIntSetting("TUTORIAL_TEXT_WIDTH"));
    // The dashboard buttons' tips and the dog's caption from the locale, the pointer bar.
    EXPECT_STREQ(Controls()->GetChildByIDAs<CMenuButton>(4002)->helpText.c_str(), "Your papers");
    EXPECT_TRUE(Controls()->GetChildByIDAs<CMenuButton>(4004)->hintSprite);
    EXPECT_EQ(Engine::WideToUTF8(menu->Dialogs().GetDogHintButton()->caption), Engine::CString("Dog hints"));
    // Box values and the tips' sizes from the named values.
    EXPECT_EQ(menu->Dialogs().GetGamePauseDlg()->minWidth, Level()->Resources().GetIntSetting("GAME_PAUSE_BOX_MIN_WIDTH"));
    EXPECT_EQ(menu->Dialogs().GetAchieveDlg()->marginTop, Level()->Resources().GetIntSetting("ACHIEV_BOX_MARGIN_TOP"));
    EXPECT_EQ(menu->Tips().GetTipMinHeight(), Level()->Resources().GetIntSetting("MIN_HINT_HEIGHT"));
    EXPECT_EQ(menu->Tips().GetTipExtraWidth(), Level()->Resources().GetIntSetting("ADDITIONAL_HINT_WIDTH"));
    EXPECT_EQ(menu->Dialogs().GetHelpDlg()->shrinkPop, 1);
    EXPECT_EQ(menu->Dialogs().GetOptionsDlg()->shrinkPop, 1);
    EXPECT_EQ(menu->Dialogs().GetExitConfirmDlg()->shrinkPop, 1);
    // The layer's image without a style of its own is a visible child.
    EXPECT_EQ(Controls()->GetChildByID(4006)->GetStyle() & 0x60000000u, 0x60000000u);
    // The reminder's button closes it.
    CMenuDialog* reminder = menu->Dialogs().GetHintReminderDlg();
    reminder->SetVisible(true);
    reminder->fade = 1.0f;
    EXPECT_TRUE(menu->Dialogs().GetHintReminderButton()->GetClickEvent().Fire(menu->Dialogs().GetHintReminderButton(),
                                                                     Engine::Controls::CEventControlParams()));
    EXPECT_TRUE(reminder->fading);
}

TEST_F(GameMenuTest, TalkAndVideoBalloonsCarryTheirLinesAndFollowTheirPictures)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelGameTalkDlg* talk = MenuOf()->Dialogs().GetTalkDlg();
    CHotelGameVideoDlg* video = MenuOf()->Dialogs().GetVideoDlg();
    const struct
    {
        int32_t balloon;
        std::vector<int32_t> items;
        int32_t linked;
    } talkRows[] = {
        {7100, {7101, 7111, 7102, 7112, 7103, 7113, 7104, 7114, 7105, 7115}, 7001},
        {7300, {7301, 7121, 7302, 7122, 7303, 7123, 7304, 7124, 7305, 7125}, 7201},
        {7107, {7106}, 7002},
        {7307, {7306}, 7202},
    };
    const int32_t talkWidth = Level()->Resources().GetIntSetting("TALK_TEXT_WIDTH");
    for (const auto& row : talkRows) {
        SCOPED_TRACE(row.balloon);
        auto* balloon = talk->GetChildByIDAs<CMenuBaloon>(row.balloon);
        EXPECT_EQ(MenuItemIds(balloon), row.items);
        EXPECT_EQ(balloon->linked, GetMixin(talk->GetChildByID(row.linked)));
        EXPECT_EQ(balloon->linkOffsetX, float(Level()->Resources().GetIntSetting("BALOON_DELTA_TO_PARENT_X")));
        EXPECT_EQ(balloon->minWidth, Level()->Resources().GetIntSetting("BALOON_MIN_WIDTH"));
        // The lines (even items) take the talk width and margins; the companions are as the
        // layer made them.
        for (size_t i = 0; i < row.items.size(); ++i) {
            CHotelBaseControl* item = GetMixin(talk->GetChildByID(row.items[i]));
            EXPECT_EQ(item->textWidth, i % 2 == 0 ? talkWidth : 0) << row.items[i];
            EXPECT_EQ(item->marginTop, i % 2 == 0 ? Level()->Resources().GetIntSetting("TALK_TEXT_MARGIN_TOP") : 0);
        }
    }
    for (int32_t k = 0; k < 5; ++k) {
        auto* balloon = video->GetChildByIDAs<CMenuBaloon>(7401 + k);
        EXPECT_EQ(MenuItemIds(balloon), std::vector<int32_t>{7440 + k});
        EXPECT_EQ(balloon->linked, GetMixin(video->GetChildByID(7430 + k)));
        EXPECT_TRUE(balloon->keepLinkedAlpha);
        EXPECT_EQ(GetMixin(video->GetChildByID(7440 + k))->textWidth, 0) << "the video texts keep their width";
    }
    EXPECT_TRUE(talk->alphaFollowsFade);
    EXPECT_TRUE(video->alphaFollowsFade);
}

TEST_F(GameMenuTest, TheIntroBalloonsAreTwoAndAnyOtherIndexHasNone)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelGameMenu* menu = MenuOf();
    for (int32_t i = 0; i < 2; ++i) {
        CMenuDialog* balloon = menu->Dialogs().GetIntroBalloon(i);
        ASSERT_TRUE(balloon);
        const std::string prefix = "INTRO_BALOON" + std::to_string(i) + "_";
        EXPECT_EQ(balloon->marginLeft, Level()->Resources().GetIntSetting((prefix + "MARGIN_LEFT").c_str()));
        EXPECT_EQ(balloon->minHeight, Level()->Resources().GetIntSetting((prefix + "MIN_HEIGHT").c_str()));
        EXPECT_EQ(GetMixin(balloon->GetChildByID(14001))->textWidth,
                  balloon->GetWindowRect().Width() - balloon->marginLeft - balloon->marginRight);
    }
    EXPECT_NE(menu->Dialogs().GetIntroBalloon(0), menu->Dialogs().GetIntroBalloon(1));
    for (int32_t index : {-1, 2, 3, INT_MAX, INT_MIN})
        EXPECT_EQ(menu->Dialogs().GetIntroBalloon(index), nullptr) << index;
}

TEST_F(GameMenuTest, AtTheDesignSizeEveryControlStaysWhereTheSceneHasIt)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelGameMenu* menu = MenuOf();
    EXPECT_EQ(Controls()->GetWindowRect(), (SControlRect{0, 0, 1024, 768}));
    for (int32_t id : {50017, 50009, 5042, 4006, 4008, 4007, 50010, 4000, 4001, 4002, 4003, 4004})
        EXPECT_EQ(ControlRect(id), MenuPlaceRect(Controls()->GetChildByID(id))) << id;
    // The dashboards size themselves to their buttons: their anchors are their objects'
    // positions.
    for (int32_t id : {9000, 5000, 6110}) {
        auto* panel = Controls()->GetChildByIDAs<CMenuDashboardController>(id);
        EXPECT_EQ(panel->anchorX, panel->GetPlaceObject()->Transform().position.x) << id;
        EXPECT_EQ(panel->anchorY, panel->GetPlaceObject()->Transform().position.y) << id;
    }
    for (CMenuDialog* dialog : {menu->Dialogs().GetAskDlg(), static_cast<CMenuDialog*>(menu->Dialogs().GetVideoDlg()), menu->Dialogs().GetSkipIntroDlg()})
        EXPECT_EQ(dialog->GetWindowRect(), MenuPlaceRect(dialog)) << MenuLayerOf(dialog);
    EXPECT_EQ(Level()->ScreenSteps().GetTalkOffsetX(), 0);
    EXPECT_EQ(Level()->ScreenSteps().GetTalkOffsetY(), 0);
    // The skip button: its text and 30 pixels but never narrower than its plate (a narrower one
    // cut the plate's right end off), as high as its picture, in the dialog's corner.
    auto* skip = menu->Dialogs().GetSkipIntroDlg()->GetChildByIDAs<CMenuButton>(9101);
    EXPECT_EQ(skip->GetWindowRect().left, 0);
    EXPECT_EQ(skip->GetWindowRect().top, 0);
    EXPECT_EQ(skip->GetWindowRect().Width(), std::max(skip->GetPreferredSize(false).width + 30,
                                                      MenuPlaceRect(skip).right - MenuPlaceRect(skip).left));
    EXPECT_GE(skip->GetWindowRect().Width(), MenuPlaceRect(skip).right - MenuPlaceRect(skip).left);
    EXPECT_EQ(skip->GetWindowRect().Height(), MenuPlaceRect(skip).bottom - MenuPlaceRect(skip).top);
    EXPECT_GT(skip->GetPreferredSize(false).width, 0);

    // Read back: the snowy pause button on its wooden plate at the bottom right.
    Frame([&] {
        const uint32_t button = BackBufferPixel(982, 726);
        EXPECT_GT(MenuRed(button), 200);
        EXPECT_GT(MenuBlue(button), 220);
        const uint32_t plate = BackBufferPixel(954, 726);
        EXPECT_LT(MenuRed(plate), 140);
        EXPECT_GT(MenuRed(plate), MenuBlue(plate));
    });
}

TEST_F(GameMenuTest, AtFullHdTheControlsKeepTheirCornersAndTheDialogsTheirPlaces)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelGameMenu* menu = MenuOf();
    // The video mode changes (as the options do) and the screen is laid out again.
    Engine::Graphics::CGraphics* device = m_application->GetGraphics();
    const Engine::Graphics::CVideoMode design = device->GetCurrentMode();
    Engine::Graphics::CVideoMode wide = design;
    wide.width = 1920;
    wide.height = 1080;
    SetDeviceMode(*device, wide);
    menu->LayoutScreen();
    ASSERT_EQ(Controls()->GetWindowRect(), (SControlRect{0, 0, 1920, 1080}));
    // Each anchor point keeps its share of the screen: x' = 1920 x / 1024, y' = 1080 y / 768,
    // whole pixels; the control moves by the anchor's change.
    const struct
    {
        int32_t id;
        SControlRect rect;
    } rows[] = {
        {50017, {15, 891, 179, 987}},      // left, bottom: (8, 606) - (172, 702)
        {50009, {1837, 1000, 1905, 1068}}, // right, bottom: (948, 692) - (1016, 760)
        {5042, {948, 1059, 972, 1077}},    // centre, bottom: (500, 748) - (524, 766)
        {9000, {1914, 5, 1916, 7}},        // right, top: (1020, 4) - (1022, 6)
        {5000, {960, 5, 962, 7}},          // centre, top: (512, 4) - (514, 6)
        {4006, {15, 8, 79, 72}},           // left, top: (8, 6) - (72, 70)
        {4008, {1754, 0, 1916, 120}},      // right, top: (860, 0) - (1022, 120)
        {6110, {928, 1007, 992, 1063}},    // centre, bottom: (480, 700) - (544, 756)
        // Not stretched: 18 pixels from the right and bottom edges, as on the design screen.
        {50010, {1854, 1014, 1902, 1062}},
        // The dashboard's round buttons likewise 12 pixels from the left and bottom edges, 50
        // apart, below the dog's plate (they stood half-way up the side, at their design rows).
        {4000, {12, 1024, 56, 1068}},
        {4002, {112, 1024, 156, 1068}},
        {4004, {162, 1024, 206, 1068}},
        // The goals button beside the emblem keeps its distances to the left and top edges (it
        // stood half-way down the left side, away from the emblem and the list's tail).
        {4003, {84, 50, 128, 94}},
        // Centred over the unit dashboard's anchor (its left edge), the top as the top anchor moved it.
        {4007, {750, 115, 1170, 125}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ControlRect(row.id), row.rect) << row.id;
    auto* inventory = Controls()->GetChildByIDAs<CMenuDashboardController>(6110);
    EXPECT_EQ(inventory->anchorX, 928.0f);
    EXPECT_EQ(inventory->anchorY, 1007.0f);
    // The question and the video centred; the skip button 8 pixels from the corner; the talk
    // dialog over the screen and its offset that of its bottom-left corner.
    EXPECT_EQ(menu->Dialogs().GetAskDlg()->GetWindowRect(), (SControlRect{750, 392, 1170, 592}));
    EXPECT_EQ(menu->Dialogs().GetVideoDlg()->GetWindowRect(), (SControlRect{560, 240, 1360, 840}));
    EXPECT_EQ(menu->Dialogs().GetSkipIntroDlg()->GetWindowRect(), (SControlRect{1760, 1020, 1912, 1072}));
    EXPECT_EQ(menu->Dialogs().GetTalkDlg()->GetWindowRect(), (SControlRect{0, 0, 1920, 1080}));
    EXPECT_EQ(Level()->ScreenSteps().GetTalkOffsetX(), 0);
    EXPECT_EQ(Level()->ScreenSteps().GetTalkOffsetY(), 312);

    // Read back from the renderer: the window keeps its 1024 x 768 buffer, into which the
    // device fits the 1920 x 1080 screen (x 1024 / 1920, y 768 / 1080). The question dialog
    // shown, its night-blue panel appears where the layout put it (screen (800, 500), buffer
    // (426, 355)) and nothing changes at its design place (screen (375, 469), buffer (200, 250)).
    CMenuDialog* ask = menu->Dialogs().GetAskDlg();
    const uint32_t before = PixelOf(426, 355);
    const uint32_t designBefore = PixelOf(200, 250);
    ask->SetVisible(true);
    ask->fade = 1.0f;
    const uint32_t shown = PixelOf(426, 355);
    EXPECT_LT(MenuRed(shown), 60) << std::hex << shown;
    EXPECT_GT(MenuBlue(shown), MenuRed(shown) + 30) << std::hex << shown;
    EXPECT_NE(before, shown);
    EXPECT_EQ(PixelOf(200, 250), designBefore);
    ask->SetVisible(false);

    // Back to the design size: everything where the scene has it again.
    SetDeviceMode(*device, design);
    menu->LayoutScreen();
    EXPECT_EQ(ControlRect(50010), MenuPlaceRect(Controls()->GetChildByID(50010)));
    EXPECT_EQ(ControlRect(4004), MenuPlaceRect(Controls()->GetChildByID(4004)));
    EXPECT_EQ(menu->Dialogs().GetSkipIntroDlg()->GetWindowRect(), MenuPlaceRect(menu->Dialogs().GetSkipIntroDlg()));
    EXPECT_EQ(Level()->ScreenSteps().GetTalkOffsetY(), 0);
}

// The pause menu, a message ("No, that will not do.") and the combine, papers, relations and
// achievements dialogs stand in the middle of the screen at every size (each stood at its place on the
// 1024 x 768 design screen: the pause menu left of the middle of a larger one, the others over
// the goals list at the top left; the relations dialog, laid out smaller than its frame, stood
// off the middle even at 1024 x 768).
TEST_F(GameMenuTest, ThePauseMenuAMessageAndTheItemDialogsStandInTheMiddleOfTheScreenAtEverySize)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelGameMenu* menu = MenuOf();
    Engine::Graphics::CGraphics* device = m_application->GetGraphics();
    const Engine::Graphics::CVideoMode design = device->GetCurrentMode();
    const struct
    {
        int32_t width, height;
    } sizes[] = {{1920, 1080}, {1280, 1024}, {1024, 768}};
    const struct
    {
        const char* name;
        int32_t mode;
        CMenuDialog* dialog;
        int32_t buttonId;
        bool buttonInTheMiddle; // else a close cross in a corner
    } dialogs[] = {{"pause menu", HotelGameScreen::kModePause, menu->Dialogs().GetGamePauseDlg(), 50012, true},
                   {"message", HotelGameScreen::kModeMessage, menu->Dialogs().GetModalMessageBox(), 5030, true},
                   {"combine", HotelGameScreen::kModeCombine, menu->Dialogs().GetCombineDlg(), 10001, false},
                   {"papers", HotelGameScreen::kModePapers, menu->Dialogs().GetPapersDlg(), 10101, false},
                   {"relations", HotelGameScreen::kModeLove, menu->Dialogs().GetLoveDlg(), 11101, false},
                   {"achievements", 272, menu->Dialogs().GetAchieveDlg(), 15001, true}};
    for (const auto& size : sizes)
        for (const auto& d : dialogs) {
            SCOPED_TRACE(std::to_string(size.width) + " " + d.name);
            Engine::Graphics::CVideoMode mode = design;
            mode.width = size.width;
            mode.height = size.height;
            SetDeviceMode(*device, mode);
            menu->LayoutScreen();
            if (d.mode == HotelGameScreen::kModeMessage)
                menu->ShowMessageWindow(Engine::CString("No, that will not do."));
            if (d.mode == HotelGameScreen::kModeCombine)
                menu->EnterCombineMode(nullptr, nullptr);
            else
                Game()->SetMode(d.mode);
            RunFor(1.0);
            ASSERT_EQ(Game()->GetMode(), d.mode);
            ASSERT_TRUE(d.dialog->HasStyle(Engine::Controls::STYLE_VISIBLE));
            const SControlRect r = d.dialog->GetScreenRect();
            EXPECT_NEAR((r.left + r.right) / 2, size.width / 2, 1);
            EXPECT_NEAR((r.top + r.bottom) / 2, size.height / 2, 1);
            // Its buttons go with it.
            const SControlRect button = d.dialog->GetChildByID(d.buttonId)->GetScreenRect();
            EXPECT_TRUE(button.left >= r.left && button.right <= r.right && button.top >= r.top &&
                        button.bottom <= r.bottom);
            if (d.buttonInTheMiddle)
                EXPECT_NEAR((button.left + button.right) / 2, (r.left + r.right) / 2, 2);
            Game()->SetMode(HotelGameScreen::kModePlay);
            RunFor(1.0);
        }
}

// The combine, papers and relations dialogs close by the goals list's round cross, and each has
// it where the goals list has it: in the top right corner of the laid-out dialog (the combine
// and relations dialogs had it at the top left, where their one-column layout put it).
TEST_F(GameMenuTest, EveryItemDialogHasItsCloseCrossInTheTopRightCornerAsTheGoalsList)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelGameMenu* menu = MenuOf();
    const struct
    {
        const char* name;
        CMenuDialog* dialog;
        int32_t close;
        int32_t mode; // 0: the goals list, shown by its button's operation
    } rows[] = {
        {"goals", menu->Dialogs().GetGoalsDlg(), CHotelGoalsDlg::kCornerButton, 0},
        {"combine", menu->Dialogs().GetCombineDlg(), 10001, HotelGameScreen::kModeCombine},
        {"papers", menu->Dialogs().GetPapersDlg(), 10101, HotelGameScreen::kModePapers},
        {"relations", menu->Dialogs().GetLoveDlg(), 11101, HotelGameScreen::kModeLove},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.mode == 0)
            ASSERT_TRUE(menu->ShowGoalsDlg());
        else if (row.mode == HotelGameScreen::kModeCombine)
            menu->EnterCombineMode(nullptr, nullptr);
        else
            Game()->SetMode(row.mode);
        RunFor(1.0);
        ASSERT_TRUE(row.dialog->HasStyle(Engine::Controls::STYLE_VISIBLE));
        CBaseControl* close = row.dialog->GetChildByID(row.close);
        ASSERT_TRUE(close->HasStyle(Engine::Controls::STYLE_VISIBLE));
        const SControlRect dialog = row.dialog->GetScreenRect();
        const SControlRect cross = close->GetScreenRect();
        // Inside the dialog, on its right half, and within 24 pixels of its top and right edges.
        EXPECT_GE(cross.left, (dialog.left + dialog.right) / 2)
            << cross.left << " in " << dialog.left << ".." << dialog.right;
        EXPECT_LE(cross.right, dialog.right);
        EXPECT_LE(dialog.right - cross.right, 24);
        EXPECT_GE(cross.top, dialog.top);
        EXPECT_LE(cross.top - dialog.top, 24);
        // Drawn there: the cream cross at its middle on the round wooden tab above it.
        const int32_t x = (cross.left + cross.right) / 2, y = (cross.top + cross.bottom) / 2;
        const uint32_t middle = PixelOf(x, y), tab = PixelOf(x, y - 7);
        EXPECT_GT(MenuRed(middle), 230) << std::hex << middle;
        EXPECT_GT(MenuBlue(middle), 180) << std::hex << middle;
        EXPECT_LT(MenuRed(tab), 210) << std::hex << tab;
        EXPECT_GT(MenuRed(tab), MenuBlue(tab) + 30) << std::hex << tab;
        if (row.mode == 0)
            menu->HideGoalsDlg();
        else
            Game()->SetMode(HotelGameScreen::kModePlay);
        RunFor(1.0);
    }
}

// Each row of the relations dialog says which pair it is for: a caption naming the pair stands
// right above the row's icons, inside the dialog, and no two rows name the same pair.
TEST_F(GameMenuTest, EachRelationsRowIsCaptionedWithItsPair)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelGameMenu* menu = MenuOf();
    Game()->SetMode(HotelGameScreen::kModeLove);
    RunFor(1.0);
    CMenuDialog* love = menu->Dialogs().GetLoveDlg();
    ASSERT_TRUE(love->HasStyle(Engine::Controls::STYLE_VISIBLE));
    const SControlRect dialog = love->GetScreenRect();
    std::set<std::string> pairs;
    int32_t above = dialog.top;
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        CBaseControl* caption = love->GetChildByID(11102 + row);
        ASSERT_TRUE(caption->HasStyle(Engine::Controls::STYLE_VISIBLE));
        const std::string text = caption->GetText().c_str();
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("LOVE_"), std::string::npos) << text;
        EXPECT_TRUE(pairs.insert(text).second) << text;
        // The row's icons: the top of the highest and the bottom of the lowest.
        int32_t iconsTop = INT_MAX, iconsBottom = INT_MIN;
        for (int32_t k = 1; k <= 4; ++k) {
            const SControlRect icon = love->GetChildByID(11110 + row * 10 + k)->GetScreenRect();
            iconsTop = std::min(iconsTop, icon.top);
            iconsBottom = std::max(iconsBottom, icon.bottom);
        }
        const SControlRect rect = caption->GetScreenRect();
        EXPECT_GE(rect.top, above) << "below the row before it";
        EXPECT_LE(rect.bottom, iconsTop) << "above its own row";
        EXPECT_LE(iconsTop - rect.bottom, 24) << "right above its own row";
        EXPECT_GE(rect.left, dialog.left);
        EXPECT_LE(rect.right, dialog.right);
        above = iconsBottom;
    }
    EXPECT_LE(above, dialog.bottom);
}

TEST_F(GameMenuTest, TheAchievementsPanelShowsTheFirstEarnedMedalsOfEachKind)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelAchieveDlg* achieve = MenuOf()->Dialogs().GetAchieveDlg();
    auto* panel = achieve->GetChildByIDAs<CHotelAchieveDlgInnerRect>(15002);
    ASSERT_TRUE(panel->layer);
    EXPECT_EQ(std::string(panel->layer->GetName().c_str()), "AchieveItems");
    EXPECT_EQ(achieve->level, Level());
    // The frame (object 0) gives the size.
    EXPECT_EQ(panel->GetPreferredSize(false), (SControlSize{440, 240}));
    panel->marginLeft = 3;
    panel->marginBottom = 4;
    EXPECT_EQ(panel->GetPreferredSize(true), (SControlSize{443, 244}));

    const std::vector<PlaceSDK::CPlaceObject*>& objects = panel->layer->GetLayer()->GetObjects();
    auto frames = [&](int32_t kind) {
        std::vector<int32_t> result;
        for (size_t i = 1; i < objects.size(); ++i) {
            int32_t type = 0;
            Engine::Controls::ReadIntProperty(*objects[i], "type", type);
            if (type == kind)
                result.push_back(Engine::Controls::GetPlaceSpriteInstance(*objects[i])->GetPrototype().frame);
        }
        return result;
    };
    // Three medals of kind 2 and two earned: the first two in layer order show earned. Kind 3
    // is not in the counts: its medals show not earned and the counts gain it with 0.
    std::map<int32_t, int32_t> counts{{1, 9}, {2, 2}};
    CHotelAchieveDlgInnerRect::UpdateAchievementIcons(panel, counts);
    EXPECT_EQ(frames(2), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(frames(1), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(frames(3), (std::vector<int32_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(counts, (std::map<int32_t, int32_t>{{1, 9}, {2, 2}, {3, 0}}));

    // Drawn in the dialog: the first medal earned (a blue disc), read back below its centre; a
    // layer with only its frame draws nothing there and changes no counts.
    achieve->SetVisible(true);
    achieve->fade = 1.0f;
    // The first medal's centre: the panel's place in the dialog, the medal's in the panel.
    const SControlRect dialog = achieve->GetWindowRect();
    const SControlRect inDialog = panel->GetWindowRect();
    const int32_t x = dialog.left + inDialog.left + 22 + 28, y = dialog.top + inDialog.top + 40 + 44;
    const uint32_t earned = PixelOf(x, y);
    EXPECT_GT(MenuBlue(earned), MenuRed(earned) + 40) << std::hex << earned;
    Engine::Graphics::PlaceFile::CPlaceFileLayer* itemsLayer = panel->layer;
    panel->layer = nullptr;
    const uint32_t without = PixelOf(x, y);
    EXPECT_NE(without, earned);
    panel->layer = Game()->GetGameViewFile()->GetLayer("ClickAnywhere");
    std::map<int32_t, int32_t> untouched{{1, 1}};
    CHotelAchieveDlgInnerRect::UpdateAchievementIcons(panel, untouched);
    EXPECT_EQ(untouched, (std::map<int32_t, int32_t>{{1, 1}}));
    EXPECT_EQ(PixelOf(x, y), without);
    panel->layer = itemsLayer;
    achieve->SetVisible(false);
}

TEST_F(GameMenuTest, DestroyingTheDialogsLetsGoOfEveryOne)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    CHotelGameMenu* menu = MenuOf();
    Engine::ref_ptr<CMenuDialog> pause(menu->Dialogs().GetGamePauseDlg());
    Engine::ref_ptr<CMenuDialog> reminder(menu->Dialogs().GetHintReminderDlg());
    menu->Dialogs().Destroy();
    EXPECT_FALSE(menu->Dialogs().GetGameControlsDlg());
    EXPECT_FALSE(menu->Dialogs().GetGamePauseDlg());
    EXPECT_FALSE(menu->Dialogs().GetHintReminderDlg());
    EXPECT_FALSE(menu->Dialogs().GetSkipIntroDlg());
    EXPECT_FALSE(menu->Dialogs().GetIntroBalloon(0));
    EXPECT_FALSE(menu->GetActiveDialog());
    // Torn down with the game controls: out of the tree, no style left.
    EXPECT_FALSE(pause->GetParentPtr());
    EXPECT_EQ(pause->GetStyle(), 0u);
    EXPECT_EQ(reminder->GetStyle(), 0u);
    EXPECT_EQ(menu->Tips().GetLoveTip(), nullptr);
    menu->Dialogs().Destroy(); // a second time finds nothing to do
}

} // namespace
} // namespace GameScreenTest
