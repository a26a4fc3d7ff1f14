/*
 * Runs the main menu screen: Start builds its dialogs from the layers of the place file, Update
 * drives them each frame, Render draws them over the animated picture and Stop takes them apart.
 * Work that must wait goes through one deferred slot: Next stores a command there, and
 * RunDeferredCommand hands it to OnCommand once the active dialog has stopped fading. OnCommand
 * then opens, hides or switches dialogs, saves, or asks the part manager for a game state. The
 * dialogs exist only between Start and Stop, and most methods use them without a test, so Start
 * has to come first.
 */
#include "game/mainmenu/HotelMainMenuPart.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/app/Application.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Edit.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "game/mainmenu/MainMenuConstants.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/ui/HotelControlsHost.h"
#include "game/ui/PartManagerHost.h"
#include "game/ui/HotelOptionsDlg.h"

using namespace HotelMainMenu;
using Engine::CString;
using Engine::ref_ptr;
using Engine::Controls::CBaseControl;
using Engine::Controls::STYLE_FADING;
using Engine::Controls::STYLE_VISIBLE;

namespace {

// Null while there is no application, so callers test the result before they set a focus or a
// colour.
Engine::Controls::CControlsManager* Controls()
{
    Engine::CApplication* application = Engine::GetApplication();
    return application ? application->GetControlsManager() : nullptr;
}

// A null control is skipped, which lets callers pass the result of a lookup by id straight in.
void SetFont(CBaseControl* control, const char* font)
{
    if (control)
        control->SetFont(HotelData::FindRegisteredFont(font), false);
}

// The flag is part of the maker's signature only; the menu is built the same way for both values.
ref_ptr<CHotelPart> MakeMainMenu(CHotelPartManager& partManager, bool /*newGame*/)
{
    return ref_ptr<CHotelPart>(new CHotelMainMenuPart(&partManager));
}

} // namespace

namespace HotelMainMenu {

// Only hands over the two maker functions; no menu is built until one of them is called.
void RegisterMainMenu()
{
    RegisterPartMaker(HotelShell::kPartMainMenu, &MakeMainMenu);
    RegisterMenusManagerMaker(&HotelUi::MakeCommonMenusManager);
}

// Puts the name in place of the first "%s" by plain text replacement: "Hello, %s!" with "Ann"
// gives "Hello, Ann!". The text is not run as a format, so a percent sign in a player's name stays
// a percent sign. A text without "%s" comes back unchanged.
CString FormatWelcome(const CString& text, const CString& name)
{
    std::string out(text.c_str());
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, name.c_str());
    return CString(out.c_str());
}

} // namespace HotelMainMenu

CHotelMainMenuPart::CHotelMainMenuPart(CHotelPartManager* partManager) : CHotelPart(partManager) {}

CHotelMainMenuPart::~CHotelMainMenuPart() = default;

// Throws instead of returning null, so callers use the list without a test.
Engine::CStdGamePlayerProfiles* CHotelMainMenuPart::Profiles() const
{
    Engine::CStdGamePlayerProfiles* profiles = m_partManager->GetApplication()->m_profiles;
    if (!profiles)
        throw Engine::CException("CHotelMainMenuPart : FAILED : No profile list");
    return profiles;
}

// Null when no profile is current, and also when the current one is not a CHotelProfile. Each
// caller has to handle that case.
CHotelProfile* CHotelMainMenuPart::CurrentProfile() const
{
    return dynamic_cast<CHotelProfile*>(Profiles()->GetCurrentProfile());
}

// Throws when the application has no locale, naming the key that was asked for.
CString CHotelMainMenuPart::Text(const char* key) const
{
    Engine::CLocaleManager* locale = m_partManager->GetApplication()->GetLocale();
    if (!locale)
        throw Engine::CException("CHotelMainMenuPart : FAILED : No locale for '%s'", key);
    return locale->FindString(key);
}

void CHotelMainMenuPart::Start(double dt, double t)
{
    m_partManager->CreateCommonPart();
    CHotelPart::Start(dt, t);
    CHotelGameApplication* application = m_partManager->GetApplication();
    ref_ptr<HotelData::CHotelData> set(new HotelData::CHotelMainMenuData(application));
    m_resourceSet = set;
    set->Load();

    // The controls read the game's named values (their text colours) when they are built.
    HotelUi::InstallPartManagerHost(m_partManager);

    m_menus = new CHotelMainMenuManager(this, m_partManager);
    m_menus->Build();

    // Built first because every other dialog takes it as its parent.
    m_mainMenuDlg = m_menus->CreateDialogFromPlace(kMainMenuLayer, nullptr, nullptr, true);
    CMenuDialog* main = m_mainMenuDlg.Get();
    m_profilesDlg = m_menus->CreateDialogFromPlace(kProfilesLayer, main, nullptr, true);
    // The name layer is built twice, here and for renaming. Both dialogs therefore hold an edit
    // with the id kNameEdit, and it must be looked up through the dialog that is meant.
    m_newNameDlg = m_menus->CreateDialogFromPlace(kProfileNameLayer, main, nullptr, true);
    m_renameDlg = m_menus->CreateDialogFromPlace(kProfileNameLayer, main, nullptr, true);
    m_profileDeleteDlg = m_menus->CreateDialogFromPlace(kProfileDeleteLayer, main, nullptr, true);
    m_optionsDlg = m_menus->CreateDialogFromPlace(kOptionsLayer, main, nullptr, true);
    // Remembered before UpdateWelcomeLine moves the line for the first time. Read later, it would
    // already contain the shift, and the shift would be added again.
    m_welcomeDesignTop = main->GetChildByID(kWelcomeLine)->GetWindowRect().top;
    // On a screen taller than the design the line keeps its place at the top while the dialog
    // lies at the bottom (UpdateWelcomeLine): drawn and clicked outside its dialog's rectangle.
    main->GetChildByID(kWelcomeLine)->SetNoClip(true);
    main->SetStyle(main->GetStyle() | Engine::Controls::STYLE_HIT_CHILDREN_OUTSIDE);
    m_newGameConfirmDlg = m_menus->CreateDialogFromPlace(kNewGameConfirmLayer, main, nullptr, true);
    m_firstProfileDlg = m_menus->CreateDialogFromPlace(kFirstProfileLayer, main, nullptr, true);
    m_helpDlg = m_menus->CreateDialogFromPlace(kHelpLayer, main, nullptr, true);
    m_maleSelectDlg = m_menus->CreateDialogFromPlace(kMaleSelectLayer, main, nullptr, true);
    m_femaleSelectDlg = m_menus->CreateDialogFromPlace(kFemaleSelectLayer, main, nullptr, true);
    m_messageDlg = m_menus->CreateDialogFromPlace(kMessageLayer, main, nullptr, true);

    // The volume sliders act through the options dialog's own change handlers (the same
    // rules: the factor at once, a click at most every 0.2 s, none for the first change).
    for (CMenuDialog* dialog : {m_profilesDlg.Get(), m_newNameDlg.Get(), m_renameDlg.Get(), m_profileDeleteDlg.Get(),
                                m_optionsDlg.Get(), m_newGameConfirmDlg.Get(), m_firstProfileDlg.Get(), m_helpDlg.Get(),
                                m_maleSelectDlg.Get(), m_femaleSelectDlg.Get(), m_messageDlg.Get()}) {
        dialog->dimsBelow = true;
        // Built shown as laid out; a dialog appears only when a command opens it.
        Hide(dialog);
    }
    for (CMenuDialog* dialog : {m_newNameDlg.Get(), m_renameDlg.Get(), m_profileDeleteDlg.Get(),
                                m_newGameConfirmDlg.Get(), m_firstProfileDlg.Get(), m_messageDlg.Get()})
        dialog->shrinkPop = 1;
    // The limit is set on the edits themselves, so it holds for a name typed in any of the three
    // dialogs.
    for (auto [dialog, id] : {std::pair{m_newNameDlg.Get(), kNameEdit}, std::pair{m_renameDlg.Get(), kNameEdit},
                              std::pair{m_firstProfileDlg.Get(), kFirstEdit}})
        dialog->GetChildByIDAs<Engine::Controls::CEdit>(id)->SetMaxLength(kMaxNameLength);

    // If the dialog built from the layer is of another type, it gets no owner and reads no
    // options; kOptionsApplied and kOptionsDiscarded make the same cast and then skip
    // ApplyOptions.
    if (auto* options = Engine::DynamicCast<CHotelOptionsDlg>(m_optionsDlg.Get())) {
        options->owner = HotelUi::GetControlsHost();
        options->ReadOptions();
    }

    LayoutMainMenu();
    m_menus->SetActiveDialog(main, false, 0.0);

    // The dialog's own font is set before those of its buttons, so the choice made for a button is
    // the last one.
    SetFont(main, HotelShell::kSmallFont);
    SetFont(main->GetChildByID(kPlay), HotelShell::kMenuStartFont);
    // Relies on the ids from kHelp to kOptions being consecutive. An id added between them gets
    // this font too.
    for (int32_t id = kHelp; id <= kOptions; ++id)
        SetFont(main->GetChildByID(id), HotelShell::kMenuButtonsFont);

    Engine::CStdGamePlayerProfiles* profiles = Profiles();
    // When there are profiles but none is current, the first in the list is chosen. This comes
    // before UpdateWelcomeLine below, which greets the current profile by name.
    if (!profiles->GetCurrentProfile() && profiles->GetCount() > 0)
        m_partManager->SetCurrentProfile(profiles->GetProfile(0));

    SetFont(m_profilesDlg->GetChildByID(kProfilesCaption), HotelShell::kNewButtonsFont);
    SetFont(m_femaleSelectDlg->GetChildByID(kFemaleCaption), HotelShell::kGameUnitSelectFont);
    SetFont(m_maleSelectDlg->GetChildByID(kMaleCaption), HotelShell::kGameUnitSelectFont);

    AddScene(2, HotelShell::kMainMenuAnimPlace, kMainSubScene, true, 0.0, 0.0);

    if (Engine::Controls::CControlsManager* controls = Controls()) {
        controls->SetSystemColor(Engine::Controls::SYSCOLOR_HIGHLIGHT, kMenuHighlightColor);
        controls->SetSystemColor(Engine::Controls::SYSCOLOR_WINDOW, kMenuWindowColor);
    }

    // With an empty list a player with the locale's default name is created and saved at once. If
    // that save fails, a notice may be left for ShowWaitingNotice.
    if (profiles->GetCount() == 0) {
        m_partManager->CreateProfile(Text(kPlayer));
        SaveProfilesAndOptions();
    }
    UpdateWelcomeLine();

    if (const auto& common = m_partManager->GetCommonData())
        if (common->GetSoundPart())
            common->GetSoundPart()->PlayMusic(0, kIntroMusic, -1.0);
}

// Goes back to the design size before aligning, so repeated calls start from the same rectangle.
// It runs again after the options dialog closes if ApplyOptions returns true.
void CHotelMainMenuPart::LayoutMainMenu()
{
    m_mainMenuDlg->SetRect(0, 0, kDesignWidth, kDesignHeight);
    m_menus->PlaceControlAligned(m_mainMenuDlg.Get(), 0, 1);
}

// Empty before Start and after Stop, when there is no dialog to ask.
CString CHotelMainMenuPart::GetWelcomeText() const
{
    return m_mainMenuDlg ? m_mainMenuDlg->GetChildByID(kWelcomeLine)->GetText() : CString();
}

// Called every frame from Update, so a change of profile or screen height shows without further
// calls. The text and the rectangle are set only when they differ from what the line has.
void CHotelMainMenuPart::UpdateWelcomeLine()
{
    CHotelProfile* profile = CurrentProfile();
    const CString text = profile ? FormatWelcome(Text(kWelcomeName), profile->GetName()) : Text(kWelcome);
    CBaseControl* line = m_mainMenuDlg->GetChildByID(kWelcomeLine);
    if (line->GetText() != text)
        line->SetText(text);
    const Engine::Graphics::CGraphics* device = m_partManager->GetApplication()->GetGraphics();
    // Without a graphics device the design height is used, which makes the shift below zero.
    const int32_t screenHeight = device ? device->GetCurrentMode().height : kDesignHeight;
    const Engine::Controls::SControlRect rect = line->GetWindowRect();
    // The row is counted from the dialog's top, and the dialog lies at the bottom of the screen.
    // With a line designed at row 30 and a screen 200 rows taller than the design, top is 30 - 200
    // = -170; the dialog starts at screen row 200, so the line shows at row 30.
    const int32_t top = m_welcomeDesignTop + kDesignHeight - screenHeight;
    if (rect.top != top)
        line->SetRect(rect.left, top, rect.right, top + (rect.bottom - rect.top));
}

// The dialog result is dispatched before the deferred slot is looked at, so a command armed while
// dispatching can run in the same frame. Notices come last and see the state those two steps left.
bool CHotelMainMenuPart::Update(double /*dt*/, double /*t*/)
{
    UpdateWelcomeLine();
    const int32_t result = m_menus->TakeDialogResult();
    if (m_partManager->IsLeftPressed())
        CreateTopEmitter(HotelShell::kMainMenuVulk, kClickEmitter,
                         Engine::Geometry::CVector2{float(m_partManager->GetPointerX()),
                                                    float(m_partManager->GetPointerY())});
    DispatchResult(result);
    RunDeferredCommand();
    ShowWaitingNotice();
    return true;
}

// Opens the message dialog for one waiting notice, and only when the main menu is the active
// dialog, is not fading, no command is armed and no transition runs. Once the message is open it
// is the active dialog itself, so a further notice waits until the player is back at the main
// menu.
void CHotelMainMenuPart::ShowWaitingNotice()
{
    CPlayerNotices& notices = m_partManager->GetNotices();
    if (!notices.HasNotice() || m_deferredArmed || m_partManager->IsInTransition() ||
        m_menus->GetActiveDialog() != m_mainMenuDlg.Get() || m_mainMenuDlg->fading)
        return;
    // Taken only after all the checks above, so a notice that has to wait stays in the list.
    const CString text = CPlayerNotices::Format(m_partManager->GetApplication()->GetLocale(), notices.Take());
    m_messageDlg->GetChildByID(kMessageText)->SetText(text);
    Open(m_messageDlg.Get());
    CLog::Get().WriteLine("CHotelMainMenuPart : The player is shown: %s", text.c_str());
}

CString CHotelMainMenuPart::GetMessageText() const
{
    return m_messageDlg ? m_messageDlg->GetChildByID(kMessageText)->GetText() : CString();
}

// Holds the command back while the active dialog fades, and tries again on the next Update. With
// no active dialog the command runs at once.
void CHotelMainMenuPart::RunDeferredCommand()
{
    if (!m_deferredArmed)
        return;
    CMenuDialog* active = m_menus->GetActiveDialog();
    if (active && active->fading)
        return;
    if (active)
        active->SetStyle(active->GetStyle() & ~STYLE_FADING);
    // Disarmed before OnCommand, because OnCommand can call Next itself, as kOpenFemaleSelect
    // does. Clearing the flag afterwards would drop that new command.
    m_deferredArmed = false;
    m_currentCommand = m_nextCommand;
    OnCommand();
}

// There is a single slot: a second call before the first command has run replaces it.
void CHotelMainMenuPart::Next(int32_t command)
{
    m_nextCommand = command;
    m_deferredArmed = true;
}

// A command armed with Next waits for this fade, since RunDeferredCommand does nothing while the
// active dialog is fading.
void CHotelMainMenuPart::FadeOutActive()
{
    if (CMenuDialog* active = m_menus->GetActiveDialog())
        active->FadeOut(true);
}

void CHotelMainMenuPart::Open(CMenuDialog* dialog)
{
    m_menus->CenterControl(dialog);
    m_menus->SetActiveDialog(dialog, true, 0.0);
}

// Used for the new name, rename and delete dialogs, which lead back to the profiles dialog through
// BackToProfiles.
void CHotelMainMenuPart::Popup(CMenuDialog* dialog)
{
    m_menus->CenterControl(dialog);
    m_menus->PopupDialog(dialog);
}

// Clears the fading style together with the visible one, so a dialog hidden in the middle of a
// fade does not keep it for its next opening. Null is allowed.
void CHotelMainMenuPart::Hide(CMenuDialog* dialog)
{
    if (dialog && dialog->GetRefCount() > 0)
        dialog->SetStyle(dialog->GetStyle() & ~(STYLE_VISIBLE | STYLE_FADING));
}

// Arms kCommandNone at the end, which replaces any command still waiting in the slot.
void CHotelMainMenuPart::BackToMainMenu(std::initializer_list<CMenuDialog*> hide)
{
    for (CMenuDialog* dialog : hide)
        Hide(dialog);
    m_menus->SetActiveDialog(m_mainMenuDlg.Get(), false, 0.0);
    Next(kCommandNone);
}

// The profiles dialog is made active here already, so the kOpenProfiles armed at the end finds it
// active in OnCommand and does not open it a second time.
void CHotelMainMenuPart::BackToProfiles()
{
    Hide(m_renameDlg.Get());
    Hide(m_profileDeleteDlg.Get());
    Hide(m_newNameDlg.Get());
    m_menus->SetActiveDialog(m_profilesDlg.Get(), false, 0.0);
    Next(kOpenProfiles);
}

// Does not look at the profile: the continue and new game commands check it before they call.
void CHotelMainMenuPart::RequestGameState(int32_t state)
{
    CLog::Get().WriteLine("%s", kSurveyStartSession);
    m_partManager->RequestState(state, false, true, false, false);
}

// Carries out m_currentCommand, which RunDeferredCommand has just copied from the slot. A command
// without a case of its own does nothing.
void CHotelMainMenuPart::OnCommand()
{
    switch (m_currentCommand) {
    case kOpenProfiles:
        if (m_menus->GetActiveDialog() != m_profilesDlg.Get()) {
            m_profilesDlg->SetStyle(m_profilesDlg->GetStyle() & ~STYLE_FADING);
            Open(m_profilesDlg.Get());
        }
        break;
    case kPopupNewName:
        Popup(m_newNameDlg.Get());
        if (Engine::Controls::CControlsManager* controls = Controls())
            controls->SetFocus(m_newNameDlg->GetChildByID(kNameEdit));
        break;
    case kPopupRename:
        Popup(m_renameDlg.Get());
        if (Engine::Controls::CControlsManager* controls = Controls())
            controls->SetFocus(m_renameDlg->GetChildByID(kNameEdit));
        break;
    case kBackToProfilesFromNewName:
    case kBackToProfilesFromRename:
    case kBackToProfilesFromDelete: BackToProfiles(); break;
    case kProfilesToMainMenu: BackToMainMenu({m_profilesDlg.Get()}); break;
    case kPopupDelete: Popup(m_profileDeleteDlg.Get()); break;
    case kNewProfileToMainMenu: BackToMainMenu({m_profilesDlg.Get(), m_newNameDlg.Get()}); break;
    case kOpenOptions: Open(m_optionsDlg.Get()); break;
    case kOptionsDiscarded:
    case kOptionsApplied: {
        // This calls Next, which writes only m_nextCommand. m_currentCommand therefore still tells
        // applied from discarded in the ApplyOptions call below.
        BackToMainMenu({m_optionsDlg.Get()});
        if (auto* options = Engine::DynamicCast<CHotelOptionsDlg>(m_optionsDlg.Get()))
            if (options->ApplyOptions(m_currentCommand == kOptionsApplied))
                LayoutMainMenu();
        // Saved for both outcomes, also when the options were discarded.
        SaveProfilesAndOptions();
        break;
    }
    case kOpenNewGameConfirm:
        if (m_menus->GetActiveDialog() != m_newGameConfirmDlg.Get())
            Open(m_newGameConfirmDlg.Get());
        break;
    case kNewGameConfirmToMainMenu: BackToMainMenu({m_newGameConfirmDlg.Get()}); break;
    case kOpenFemaleSelect:
        Open(m_femaleSelectDlg.Get());
        // No case handles kSelectionWaits, so when its turn comes it only takes the place of the
        // current command while the dialog stays open.
        Next(kSelectionWaits);
        break;
    case kContinueGame: {
        CHotelProfile* profile = CurrentProfile();
        // Without a saved game nothing is requested; the player returns to the main menu and the
        // reason goes to the log.
        if (!profile || !profile->HasSavedGame()) {
            CLog::Get().WriteLine("CHotelMainMenuPart::OnCommand() : No current profile with a saved game, nothing "
                                  "to continue");
            BackToMainMenu({m_newGameConfirmDlg.Get()});
            break;
        }
        RequestGameState(HotelShell::kStateContinue);
        break;
    }
    case kOpenFirstProfile:
        Open(m_firstProfileDlg.Get());
        if (Engine::Controls::CControlsManager* controls = Controls())
            controls->SetFocus(m_firstProfileDlg->GetChildByID(kFirstEdit));
        // Emptied at each opening, so a name typed earlier does not appear again.
        m_firstProfileDlg->GetChildByID(kFirstEdit)->SetText(CString());
        break;
    case kFirstProfileToMainMenu: BackToMainMenu({m_firstProfileDlg.Get()}); break;
    case kOpenHelp: Open(m_helpDlg.Get()); break;
    case kHelpToMainMenu: BackToMainMenu({m_helpDlg.Get()}); break;
    case kOpenMaleSelect:
        Hide(m_femaleSelectDlg.Get());
        Open(m_maleSelectDlg.Get());
        break;
    case kSelectionToMainMenu: BackToMainMenu({m_femaleSelectDlg.Get(), m_maleSelectDlg.Get()}); break;
    case kMessageToMainMenu: BackToMainMenu({m_messageDlg.Get()}); break;
    case kStartNewGame:
        // A new game is requested only for a current profile; otherwise both selection dialogs are
        // hidden and the main menu returns.
        if (!CurrentProfile()) {
            CLog::Get().WriteLine("CHotelMainMenuPart::OnCommand() : No current profile, no new game");
            BackToMainMenu({m_femaleSelectDlg.Get(), m_maleSelectDlg.Get()});
            break;
        }
        RequestGameState(HotelShell::kStateNewGame);
        break;
    default: break;
    }
}

// A failed save is always logged, but the player gets a notice only when SaveConfigNow also gives
// a problem text. The notice is not shown here: it waits until ShowWaitingNotice finds the main
// menu free.
void CHotelMainMenuPart::SaveProfilesAndOptions()
{
    CHotelGameApplication* application = m_partManager->GetApplication();
    CString problem;
    if (application->SaveConfigNow(problem))
        return;
    CLog::Get().WriteLine("CHotelMainMenuPart : The profiles and options are kept in memory only; the file "
                          "keeps what it had");
    // Told at once (a run that must not save at all told the player so at its start).
    if (!problem.IsEmpty())
        m_partManager->GetNotices().Tell({HotelShell::kNoticePlayersNotSaved, {problem}});
}

// Draws from back to front: background, characters, dialogs, then the effects, so the sparks of a
// click lie over the dialogs.
void CHotelMainMenuPart::Render()
{
    Engine::Graphics::CGraphics& device = *m_partManager->GetApplication()->GetGraphics();
    device.m_clearColor = Engine::Graphics::SColor4{1.0f, 1.0f, 1.0f, 1.0f};
    device.gClear(Engine::Graphics::CLEAR_COLOR);
    DrawAnimLayer(kBackgroundLayer, 0.0f);
    DrawAnimLayer(kCharactersLayer, kCharactersPivotY);
    m_menus->RenderDialogs(m_mainMenuDlg.Get());
    if (m_resourceSet)
        if (ref_ptr<Particles::CVulkFileLocalManager> effects = m_resourceSet->GetTopEffects()) {
            effects->SetOffsetAll(0.0f, 0.0f, 0.0f);
            effects->RenderAll();
        }
}

// Draws one layer of the animated picture scaled to cover the whole screen; without the place file
// it draws nothing.
void CHotelMainMenuPart::DrawAnimLayer(const char* layer, float pivotY)
{
    Engine::Graphics::CGraphics& device = *m_partManager->GetApplication()->GetGraphics();
    ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> place =
        m_resourceSet->GetPlaceFileManager()->FindPlaceFile(HotelShell::kMainMenuAnimPlace);
    if (!place)
        return;
    Engine::Graphics::PlaceFile::CPlaceFileLayer* found = place->GetLayer(layer);
    const float width = float(device.GetCurrentMode().width);
    const float height = float(device.GetCurrentMode().height);
    // The picture fills the screen's height; on a screen wider than its shape it fills the
    // width instead (no bars at the sides), centred across, its bottom on the screen's bottom
    // so that the guests in the snow stay whole and the sky gives way above.
    const float s = std::max(height / kAnimHeight, width / kAnimWidth);
    Engine::Geometry::CMatrix23 transform;
    transform.m[0][0] = s;
    // Centres the scaled picture across. For a picture 1000 wide and 500 high on a 1200 by 500
    // screen the scale is max(1, 1.2) = 1.2, and the shift is 600 - 600 = 0.
    transform.m[0][2] = width / 2.0f - s * kAnimWidth / 2.0f;
    transform.m[1][1] = s;
    // The first two terms keep the row pivotY in place under scaling, the last puts the picture's
    // bottom on the screen's bottom. In the same example with pivotY 0 the shift is 500 - 600 =
    // -100, so the top 100 rows are cut off. When the height decides the scale, the last term is
    // zero.
    transform.m[1][2] = pivotY - s * pivotY + (height - s * kAnimHeight);
    Engine::Graphics::PlaceFile::SetTransform2D(device, transform);
    Engine::Graphics::PlaceFile::DrawLayer(*found, 0.0f, 0.0f, 1.0f);
    // The transform stays set on the device, so it is put back here; otherwise the dialogs drawn
    // next would be scaled and shifted as well.
    Engine::Graphics::PlaceFile::SetTransform2D(device, Engine::Geometry::CMatrix23());
}

void CHotelMainMenuPart::Stop()
{
    CHotelPart::Stop();
    // The dialogs inside the main menu's dialog go before it.
    // The dialogs and the manager hold each other (the active dialog, the stack; each dialog's
    // owner): both sides let go here, or neither would ever be freed.
    if (m_menus) {
        m_menus->Clear();
        m_menus->ReplaceActiveDialog(nullptr);
        m_menus.Reset();
    }
    // The main menu's dialog stands last in the list because it is the parent of the others.
    for (ref_ptr<CMenuDialog>* dialog :
         {&m_newNameDlg, &m_renameDlg, &m_profileDeleteDlg, &m_profilesDlg, &m_optionsDlg, &m_newGameConfirmDlg,
          &m_firstProfileDlg, &m_helpDlg, &m_maleSelectDlg, &m_femaleSelectDlg, &m_messageDlg, &m_mainMenuDlg}) {
        if (dialog->IsAlive()) {
            (*dialog)->SetManager(nullptr, nullptr);
            (*dialog)->Destroy();
        }
        // Reset even when the dialog is no longer alive, so that GetWelcomeText and GetMessageText
        // find null and return empty strings after Stop.
        dialog->Reset();
    }
    // Removed only after the dialogs are gone, the reverse of Start, which installs the host
    // before it builds them.
    HotelUi::RemovePartManagerHost();
}
