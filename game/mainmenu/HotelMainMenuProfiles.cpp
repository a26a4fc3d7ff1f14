// The main menu's profiles flow: the dialogs' results turned into actions and next commands,
// the profile list and the profiles dialog's buttons, and the checks of the names.
#include "engine/controls/ControlsManager.h"
#include "engine/controls/List.h"
#include "engine/core/io/Log.h"
#include "game/mainmenu/HotelMainMenuPart.h"
#include "game/mainmenu/MainMenuConstants.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelGameApplication.h"
#include "game/ui/HotelOptionsDlg.h"

using namespace HotelMainMenu;
using Engine::CString;
using Engine::Controls::CBaseControl;
using Engine::Controls::STYLE_DISABLED;

namespace {

// Only the STYLE_DISABLED bit changes; every other style bit of the control is kept, so the call
// can be repeated with the same value.
void SetDisabled(CBaseControl* control, bool disabled)
{
    control->SetStyle(disabled ? (control->GetStyle() | STYLE_DISABLED) : (control->GetStyle() & ~STYLE_DISABLED));
}

} // namespace

// The old message is cleared first, so a refusal from an earlier try doesn't outlive a corrected
// name. The out parameter receives the trimmed text even when the name is refused, so callers use
// it only after true. A rename needs a current profile, because the uniqueness test is made
// relative to it.
bool CHotelMainMenuPart::CheckName(CMenuDialog* dialog, int32_t editId, int32_t messageId, bool newProfile,
                                   CString& name)
{
    CBaseControl* message = dialog->GetChildByID(messageId);
    message->SetText(CString());
    name = dialog->GetChildByID(editId)->GetText().Trimmed();
    const char* refusal = nullptr;
    // The test follows the trimming, so an entry of three blanks counts as empty and gets the
    // kNameShort text.
    if (name.IsEmpty())
        refusal = kNameShort;
    else if (newProfile ? Profiles()->HasProfile(name) : !Profiles()->IsNameUnique(CurrentProfile(), name))
        refusal = kNameExists;
    if (!refusal)
        return true;
    message->SetText(Text(refusal));
    if (Engine::CApplication* application = Engine::GetApplication())
        if (application->GetControlsManager())
            application->GetControlsManager()->SetFocus(dialog->GetChildByID(editId));
    return false;
}

// Turns one dialog result into its immediate effects plus, usually, a next command armed through
// Next(). A case that breaks before Next() arms nothing, so the dialog in front stays as it is.
// Results outside the handled values and the look range are ignored.
void CHotelMainMenuPart::DispatchResult(int32_t result)
{
    switch (result) {
    case kPlay: {
        CHotelProfile* profile = CurrentProfile();
        if (!profile) {
            CLog::Get().WriteLine("CHotelMainMenuPart : No current profile to play with; choose one first");
            break;
        }
        if (profile->HasSavedGame()) {
            Next(kContinueGame);
            break;
        }
        // The first character selection is opened here directly, so the armed command is
        // kSelectionWaits and not one that opens a dialog.
        m_menus->CenterControl(m_femaleSelectDlg.Get());
        m_menus->SetActiveDialog(m_femaleSelectDlg.Get(), true, 0.0);
        Next(kSelectionWaits);
        break;
    }
    case kHelp: Next(kOpenHelp); break;
    case kQuit: m_partManager->GetApplication()->GetGraphics()->m_quit = 1; break;
    case kProfiles:
    case kWelcomeLine:
        // The list and the buttons are brought up to date before the dialog opens, since profiles
        // may have been created or changed since it was last shown.
        RefreshProfileList();
        UpdateProfileButtons();
        Next(kOpenProfiles);
        break;
    case kOptions:
        // The dialog reads the options again before each opening.
        if (auto* options = Engine::DynamicCast<CHotelOptionsDlg>(m_optionsDlg.Get()))
            options->ReadOptions();
        Next(kOpenOptions);
        break;
    case kProfileNew:
        // The edit and the message keep their texts between openings, so both are emptied here.
        m_newNameDlg->GetChildByID(kNameEdit)->SetText(CString());
        m_newNameDlg->GetChildByID(kNameMessage)->SetText(CString());
        Next(kPopupNewName);
        break;
    case kProfileRename: {
        // The selected row becomes the current profile first, because the later confirmation
        // checks and renames CurrentProfile(), not the list's row. Without a selected row the
        // current profile becomes null and the popup isn't opened.
        SelectProfileFromList();
        CHotelProfile* profile = CurrentProfile();
        if (!profile) {
            CLog::Get().WriteLine("CHotelMainMenuPart : No profile chosen in the list to rename");
            break;
        }
        m_renameDlg->GetChildByID(kNameEdit)->SetText(profile->GetName());
        m_renameDlg->GetChildByID(kNameMessage)->SetText(CString());
        Next(kPopupRename);
        break;
    }
    case kProfileDelete: SelectProfileFromList(); Next(kPopupDelete); break;
    case kProfileChoose:
        SelectProfileFromList();
        SaveProfilesAndOptions();
        FadeOutActive();
        Next(kProfilesToMainMenu);
        break;
    case kNameConfirm: {
        CString name;
        // Both name dialogs deliver the same result; m_currentCommand tells which one is up. Any
        // command other than kPopupNewName is taken as a rename.
        if (m_currentCommand == kPopupNewName) {
            if (Profiles()->GetCount() >= kMaxProfiles) {
                CLog::Get().WriteLine("CHotelMainMenuPart : Already %d profiles, no further one", kMaxProfiles);
                break;
            }
            if (!CheckName(m_newNameDlg.Get(), kNameEdit, kNameMessage, true, name))
                break;
            m_partManager->CreateProfile(name);
            // A new profile leads straight to the main menu, so the profiles dialog has to fade as
            // well; the active dialog is faded by the shared steps below.
            m_profilesDlg->FadeOut(true);
            Next(kNewProfileToMainMenu);
        } else {
            // Tested before CheckName() and SetName(), which both work on the current profile.
            if (!CurrentProfile()) {
                CLog::Get().WriteLine("CHotelMainMenuPart : No current profile to rename");
                FadeOutActive();
                Next(kBackToProfilesFromRename);
                break;
            }
            if (!CheckName(m_renameDlg.Get(), kNameEdit, kNameMessage, false, name))
                break;
            CurrentProfile()->SetName(name);
            Next(kBackToProfilesFromRename);
        }
        // Reached by both branches only after an accepted name. The rows hold copies of the order
        // and names at the last refresh, so the list is rebuilt after the change.
        SaveProfilesAndOptions();
        RefreshProfileList();
        UpdateProfileButtons();
        FadeOutActive();
        break;
    }
    case kNameCancel:
        FadeOutActive();
        Next(m_currentCommand == kPopupNewName ? kBackToProfilesFromNewName : kBackToProfilesFromRename);
        break;
    case kDeleteConfirm: {
        // The fade and the next command come before the checks, so the popup closes and leads back
        // to the profiles even when nothing is deleted.
        if (CMenuDialog* active = m_menus->GetActiveDialog()) {
            active->FadeOut(true);
        }
        Next(kBackToProfilesFromDelete);
        auto* list = m_profilesDlg->GetChildByIDAs<Engine::Controls::CList>(kProfileList);
        Engine::Controls::CListRow* row = list->GetSelectedRow();
        // The row's value is the profile index that RefreshProfileList() gave it; -1 stands for no
        // selection. With two profiles, 0 and 1 pass the check below; with one profile, even index
        // 0 is refused.
        const int32_t index = row ? row->GetValue() : -1;
        if (index < 0 || index >= Profiles()->GetCount() || Profiles()->GetCount() <= 1) {
            CLog::Get().WriteLine("CHotelMainMenuPart : No profile chosen in the list to delete (or the last one), "
                                  "nothing deleted");
            break;
        }
        EraseProfileAt(index);
        // Erasing the current profile leaves none current, so the first remaining one takes over.
        // Deleting index 1 of three leaves two, with index 0 current.
        if (Profiles()->GetCount() > 0)
            m_partManager->SetCurrentProfile(Profiles()->GetProfile(0));
        SaveProfilesAndOptions();
        UpdateProfileButtons();
        // Later indices shift down after an erase, so the old row values no longer match until the
        // list is rebuilt.
        RefreshProfileList();
        break;
    }
    case kDeleteKeep: FadeOutActive(); Next(kBackToProfilesFromDelete); break;
    case kOptionsApply: FadeOutActive(); Next(kOptionsApplied); break;
    case kOptionsLeave: FadeOutActive(); Next(kOptionsDiscarded); break;
    case kNewGame: Next(kOpenFemaleSelect); break;
    case kNewGameCancel: FadeOutActive(); Next(kNewGameConfirmToMainMenu); break;
    case kNewGameContinue: Next(kContinueGame); break;
    case kFirstConfirm: {
        CBaseControl* message = m_firstProfileDlg->GetChildByID(kFirstMessage);
        message->SetText(CString());
        const CString name = m_firstProfileDlg->GetChildByID(kFirstEdit)->GetText().Trimmed();
        if (name.IsEmpty()) {
            message->SetText(Text(kNameShort));
            if (Engine::CApplication* application = Engine::GetApplication())
                application->GetControlsManager()->SetFocus(m_firstProfileDlg->GetChildByID(kFirstEdit));
            break;
        }
        m_partManager->CreateProfile(name);
        SaveProfilesAndOptions();
        FadeOutActive();
        Next(kFirstProfileToMainMenu);
        break;
    }
    case kHelpClose: FadeOutActive(); Next(kHelpToMainMenu); break;
    case kMessageOk: FadeOutActive(); Next(kMessageToMainMenu); break;
    case kFemaleBack:
    case kMaleBack: FadeOutActive(); Next(kSelectionToMainMenu); break;
    default:
        // One range covers both selections: results up to kFirstLookC come from the first and lead
        // to the second, the rest start the new game. Both values are offsets from kFirstLookA, so
        // those of the second selection continue after those of the first.
        if (result >= kFirstLookA && result <= kSecondLookC) {
            FadeOutActive();
            CHotelProfile* profile = CurrentProfile();
            if (!profile) {
                CLog::Get().WriteLine("CHotelMainMenuPart : No current profile for the look %d", result);
                Next(kSelectionToMainMenu);
                break;
            }
            if (result <= kFirstLookC) {
                profile->SetSecondLook(result - kFirstLookA);
                Next(kOpenMaleSelect);
            } else {
                profile->SetFirstLook(result - kFirstLookA);
                Next(kStartNewGame);
            }
            SaveProfilesAndOptions();
        }
        break;
    }
}

// Rebuilds all rows, giving each its profile's index as value; selection and deletion rely on
// that, so this must run after any change to the number or order of profiles. The current
// profile's row is selected, or null is passed when there is none.
void CHotelMainMenuPart::RefreshProfileList()
{
    auto* list = m_profilesDlg->GetChildByIDAs<Engine::Controls::CList>(kProfileList);
    list->DeleteAllRows();
    Engine::CStdGamePlayerProfiles* profiles = Profiles();
    Engine::Controls::CListRow* current = nullptr;
    for (int32_t i = 0; i < profiles->GetCount(); ++i) {
        Engine::Controls::CListRow* row = list->AddRow(profiles->GetProfile(i)->GetName(), i, 0);
        if (profiles->GetProfile(i) == profiles->GetCurrentProfile())
            current = row;
    }
    list->SetSelectedRow(current);
}

// Makes the selected row's profile current. No selection, or an index outside the profiles, clears
// the current profile instead of keeping the previous one, so callers must expect CurrentProfile()
// to be null afterwards.
void CHotelMainMenuPart::SelectProfileFromList()
{
    auto* list = m_profilesDlg->GetChildByIDAs<Engine::Controls::CList>(kProfileList);
    Engine::Controls::CListRow* row = list->GetSelectedRow();
    if (!row) {
        m_partManager->SetCurrentProfile(nullptr);
        return;
    }
    const int32_t index = row->GetValue();
    if (index < 0 || index >= Profiles()->GetCount()) {
        CLog::Get().WriteLine("CHotelMainMenuPart::SelectProfileFromList() : The list names profile %d of %d, none "
                              "is chosen",
                              index, Profiles()->GetCount());
        m_partManager->SetCurrentProfile(nullptr);
        return;
    }
    m_partManager->SetCurrentProfile(Profiles()->GetProfile(index));
}

// An index out of range does nothing. The current profile is unset before it is erased, so the
// profiles object isn't left pointing at a removed entry. Choosing a successor, saving and
// refreshing the list are left to the caller.
void CHotelMainMenuPart::EraseProfileAt(int32_t index)
{
    Engine::CStdGamePlayerProfiles* profiles = Profiles();
    if (index < 0 || index >= profiles->GetCount())
        return;
    if (profiles->GetProfile(index) == profiles->GetCurrentProfile())
        profiles->SetCurrentProfile(nullptr);
    profiles->EraseProfile(index);
}

// Depends only on the profile count, so it must run after each creation or deletion. With 0
// profiles only the new button is enabled; with 1 everything but delete; at kMaxProfiles the new
// button is disabled.
void CHotelMainMenuPart::UpdateProfileButtons()
{
    const int32_t count = Profiles()->GetCount();
    SetDisabled(m_profilesDlg->GetChildByID(kProfileNew), count >= kMaxProfiles);
    SetDisabled(m_profilesDlg->GetChildByID(kProfileRename), count == 0);
    SetDisabled(m_profilesDlg->GetChildByID(kProfileChoose), count == 0);
    SetDisabled(m_profilesDlg->GetChildByID(kProfileDelete), count <= 1);
}
