/*
 * Enters the interface's control classes into the reflection registry, each with a name, bases and
 * a constructor. RegisterGameUiTypes is a flat list of RegisterClass calls, and the template does
 * the same steps for each class. Bases travel as class descriptors and become registry types only
 * inside the template. A new control needs its own call here, with its bases in the intended
 * order.
 */
#include "game/ui/UiRegistration.h"

#include <cstddef>
#include <initializer_list>

#include "engine/controls/ControlsRegistration.h"
#include "engine/core/base/Exception.h"
#include "engine/reflection/Reflection.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelHelpDlg.h"
#include "game/ui/HotelOptionsDlg.h"
#include "game/ui/MainMenuDialogs.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuDialog.h"
#include "game/ui/MenuStatic.h"
#include "game/ui/ObjectiveStatics.h"
#include "game/ui/SimpleControls.h"

namespace HotelUi {

namespace {

using Engine::CClassDesc;
using Engine::GetClassDesc;
using Engine::Controls::CBaseControl;
using Engine::Reflection::CClassRegistration;
using Engine::Reflection::CReflectionRegistry;

// One class: its name, its declared bases in order, its default style when given, and its
// parameterless constructor.
template <class T>
void RegisterClass(const char* name, std::initializer_list<const CClassDesc*> bases, const uint32_t* style = nullptr)
{
    // Runs before anything is defined, so a class that fails the check throws without leaving a
    // partial type behind. A class that mixes in CHotelBaseControl but whose descriptors do not
    // reach it yields -1, which can't equal a cast's offset, so it fails too.
    CheckControlLayout<T>(name);
    using R = CClassRegistration<T>;
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    // The type is defined under the given name before bases, style and constructor are added to
    // it.
    R::DefineType(Engine::CString(name));
    // Bases are added in list order. Some classes are registered ahead of their base, so FindType
    // has to cope with a base whose own RegisterClass call has not run yet.
    for (const CClassDesc* base : bases)
        R::AddBase(registry->FindType(base));
    // A null style adds no attribute, leaving the class without a default style of its own.
    if (style)
        R::GetType()->AddAttribute(registry->NewRecord<Engine::Controls::CDefaultStyleAttribute>(*style));
    R::AddDefaultConstructor();
}

} // namespace

// Fills the registry in one pass. The name strings are what layer data refers to by "class", so
// their spelling, "Resizeble" and "Baloon" included, must stay in step with that data.
void RegisterGameUiTypes()
{
    using Engine::Controls::CBaseControl;
    using Engine::Controls::CDialog;
    const CClassDesc* dialog = GetClassDesc<CDialog>();
    // Shared by the dialogs below that list this class first and CDialog second.
    const CClassDesc* resizeble = GetClassDesc<CMenuResizebleDialog>();

    // With the game-screen buttons and dialogs.
    RegisterClass<CMenuCombineIconButton>("CMenuCombineIconButton", {GetClassDesc<CMenuDashboardButton>()});
    RegisterClass<CMenuMiniGameSkipButton>("CMenuMiniGameSkipButton", {GetClassDesc<CMenuButton>()});
    // Its base CMenuButton is registered further down, and CMenuCombineIconButton, which derives
    // from this class, is registered above.
    RegisterClass<CMenuDashboardButton>("CMenuDashboardButton", {GetClassDesc<CMenuButton>()});
    RegisterClass<CHotelHelpDlg>("CHotelHelpDlg", {resizeble, dialog});

    // The controller of the dashboard panels.
    RegisterClass<CMenuDashboardController>("CMenuDashboardController", {GetClassDesc<CMenuStatic>()});

    // The two texts of the completion screens, named by dialog layers like the others.
    RegisterClass<CMenuStaticPuzzleCompleteText>("CMenuStaticPuzzleCompleteText", {GetClassDesc<CMenuStatic>()});
    RegisterClass<CMenuStaticCaptionDescText>("CMenuStaticCaptionDescText", {GetClassDesc<CMenuStatic>()});

    // The option and profile dialogs.
    RegisterClass<CHotelOptionsDlg>("CHotelOptionsDlg", {resizeble, dialog});
    RegisterClass<CHotelProfileNameDlg>("CHotelProfileNameDlg", {resizeble, dialog});
    RegisterClass<CHotelProfileDlg>("CHotelProfileDlg", {resizeble, dialog});
    RegisterClass<CHotelUnitSelectDlg>("CHotelUnitSelectDlg", {resizeble, dialog});

    // The menu controls and dialogs.
    static const uint32_t kImageStyle = Engine::Controls::STYLE_VISIBLE | Engine::Controls::STYLE_CHILD;
    RegisterClass<CMenuButton>("CMenuButton", {GetClassDesc<Engine::Controls::CButton>()});
    RegisterClass<CMenuResizebleButton>("CMenuResizebleButton", {GetClassDesc<CMenuButton>()});
    RegisterClass<CMenuResizebleButton2>("CMenuResizebleButton2", {GetClassDesc<CMenuResizebleButton>()});
    // Unlike CMenuResizebleDialog, this one lists CMenuDialog alone and so reaches CDialog only
    // through it; the two dialogs that follow inherit that chain.
    RegisterClass<CMenuHeightResizebleDialog>("CMenuHeightResizebleDialog", {GetClassDesc<CMenuDialog>()});
    RegisterClass<CMenuIntroDialog>("CMenuIntroDialog", {GetClassDesc<CMenuHeightResizebleDialog>()});
    RegisterClass<CMenuHintReminderDialog>("CMenuHintReminderDialog", {GetClassDesc<CMenuHeightResizebleDialog>()});
    RegisterClass<CMenuTextButton>("CMenuTextButton", {GetClassDesc<CMenuButton>()});
    RegisterClass<CMenuCheckButton>("CMenuCheckButton", {GetClassDesc<CMenuButton>()});
    RegisterClass<CMenuDialog>("CMenuDialog", {dialog});
    // Lists CDialog directly although CMenuDialog already leads there, the same pattern as the
    // dialogs built on this class.
    RegisterClass<CMenuResizebleDialog>("CMenuResizebleDialog", {GetClassDesc<CMenuDialog>(), dialog});
    RegisterClass<CMenuEdit>("CMenuEdit", {GetClassDesc<Engine::Controls::CEdit>()});
    RegisterClass<CMenuStatic>("CMenuStatic", {GetClassDesc<Engine::Controls::CStatic>()});
    RegisterClass<CMenuStaticCompleteText>("CMenuStaticCompleteText", {GetClassDesc<CMenuStatic>()});
    RegisterClass<CMenuStaticCompleteDescText>("CMenuStaticCompleteDescText", {GetClassDesc<CMenuStatic>()});
    RegisterClass<CMenuStaticWithZoom>("CMenuStaticWithZoom", {GetClassDesc<CMenuStatic>()});
    RegisterClass<CMenuHintStatic>("CMenuHintStatic", {GetClassDesc<CMenuStatic>()});
    RegisterClass<CMenuStaticResizable>("CMenuStaticResizable", {GetClassDesc<CMenuStatic>()});
    RegisterClass<CMenuBaloon>("CMenuBaloon", {GetClassDesc<CMenuStatic>()});
    // The particle static and the goal lines of the goals dialog (these made in code by the game
    // screen's dialog manager).
    RegisterClass<CMenuVulkStatic>("CMenuVulkStatic", {GetClassDesc<CMenuStatic>()});
    RegisterClass<CMenuObjectiveStatic>("CMenuObjectiveStatic", {GetClassDesc<CMenuStatic>()});
    RegisterClass<CMenuObjectiveItemsStatic>("CMenuObjectiveItemsStatic", {GetClassDesc<CMenuStatic>()});
    RegisterClass<CMenuProgressBar>("CMenuProgressBar", {GetClassDesc<Engine::Controls::CProgressBar>()});
    RegisterClass<CMenuSlider>("CMenuSlider", {GetClassDesc<Engine::Controls::CSlider>()});
    RegisterClass<CMenuList>("CMenuList", {GetClassDesc<Engine::Controls::CList>()});
    // The style goes by pointer so that null can mean none; RegisterClass reads the value during
    // the call. This is the one class here that passes a style.
    RegisterClass<CMenuImage>("CMenuImage", {GetClassDesc<CBaseControl>()}, &kImageStyle);
}

} // namespace HotelUi
