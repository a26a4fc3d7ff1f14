// The game screen's maker and the reflection classes its dialog layer names: the game level
// dialog, the eight dashboard panels and the icon and letter buttons, each under its own name
// (no namespace) with its declared base and one parameterless constructor, checked for the
// control layout the controls builder relies on.
#include <initializer_list>

#include "engine/reflection/Reflection.h"
#include "game/gamescreen/DashboardIconButtons.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/gamescreen/HotelAchieveDlg.h"
#include "game/gamescreen/DashboardPanels.h"
#include "game/gamescreen/GameLevelDlg.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/gamescreen/MiniGameLettersButton.h"
#include "game/gamescreen/UnitIconButton.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/UiRegistration.h"

namespace {

using Engine::CClassDesc;
using Engine::GetClassDesc;
using Engine::Reflection::CClassRegistration;
using Engine::Reflection::CReflectionRegistry;

template <class T>
void RegisterClass(const char* name, const CClassDesc* base)
{
    HotelUi::CheckControlLayout<T>(name);
    using R = CClassRegistration<T>;
    R::DefineType(Engine::CString(name));
    R::AddBase(CReflectionRegistry::GetInstance()->FindType(base));
    R::AddDefaultConstructor();
}

// A class with two declared bases (a resizable dialog lists the engine dialog after its game
// base).
template <class T>
void RegisterClass(const char* name, const CClassDesc* base, const CClassDesc* second)
{
    HotelUi::CheckControlLayout<T>(name);
    using R = CClassRegistration<T>;
    R::DefineType(Engine::CString(name));
    R::AddBase(CReflectionRegistry::GetInstance()->FindType(base));
    R::AddBase(CReflectionRegistry::GetInstance()->FindType(second));
    R::AddDefaultConstructor();
}

// A paper of the papers row was clicked: the running level opens it.
void OpenPaperOfLevel(CHotelLevel* level, int32_t itemId)
{
    if (level)
        level->Panels().OpenPaper(itemId);
}

Engine::ref_ptr<CHotelPart> MakeGamePart(CHotelPartManager& partManager, bool newGame)
{
    return Engine::ref_ptr<CHotelPart>(new CHotelGamePart(&partManager, newGame));
}

} // namespace

namespace HotelGameScreen {

void RegisterGameScreenTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const CClassDesc* controller = GetClassDesc<CMenuDashboardController>();
    RegisterClass<CMenuUnitDashboardController>("CMenuUnitDashboardController", controller);
    RegisterClass<CMenuInventoryDashboardController>("CMenuInventoryDashboardController", controller);
    RegisterClass<CMenuCombineDashboardController>("CMenuCombineDashboardController", controller);
    RegisterClass<CMenuPapersDashboardController>("CMenuPapersDashboardController", controller);
    RegisterClass<CMenuLoveDashboardController>("CMenuLoveDashboardController", controller);
    RegisterClass<CMenuMapDashboardController>("CMenuMapDashboardController", controller);
    RegisterClass<CMenuMiniGameLettersDashboardController>("CMenuMiniGameLettersDashboardController", controller);
    RegisterClass<CMenuMiniGameLettersBottomDashboardController>("CMenuMiniGameLettersBottomDashboardController",
                                                                  controller);
    const CClassDesc* button = GetClassDesc<CMenuDashboardButton>();
    RegisterClass<CMenuUnitIconButton>("CMenuUnitIconButton", button);
    RegisterClass<CMenuInventoryIconButton>("CMenuInventoryIconButton", button);
    RegisterClass<CMenuMapIconButton>("CMenuMapIconButton", button);
    RegisterClass<CMenuLoveIconButton>("CMenuLoveIconButton", button);
    RegisterClass<CMenuMiniGameLettersButton>("CMenuMiniGameLettersButton", button);
    RegisterClass<CHotelGameLevelDlg>("CHotelGameLevelDlg", GetClassDesc<CMenuDialog>());
    // The resizable dialogs list the engine dialog again after their game base.
    const CClassDesc* dialog = GetClassDesc<CMenuResizebleDialog>();
    const CClassDesc* engineDialog = GetClassDesc<Engine::Controls::CDialog>();
    RegisterClass<CHotelCombineDlg>("CHotelCombineDlg", dialog, engineDialog);
    RegisterClass<CHotelPapersDlg>("CHotelPapersDlg", dialog, engineDialog);
    RegisterClass<CHotelLoveDlg>("CHotelLoveDlg", dialog, engineDialog);
    RegisterClass<CHotelGoalsDlg>("CHotelGoalsDlg", dialog, engineDialog);
    RegisterClass<CHotelObjectiveDlg>("CHotelObjectiveDlg", dialog, engineDialog);
    RegisterClass<CHotelGameTalkDlg>("CHotelGameTalkDlg", GetClassDesc<CMenuDialog>());
    RegisterClass<CHotelGameVideoDlg>("CHotelGameVideoDlg", GetClassDesc<CMenuDialog>());
    // The achievements panel and dialog, and the dog-hint button.
    RegisterClass<CHotelAchieveDlgInnerRect>("CHotelAchieveDlgInnerRect",
                                             GetClassDesc<Engine::Controls::CBaseControl>());
    RegisterClass<CHotelAchieveDlg>("CHotelAchieveDlg", dialog, engineDialog);
    RegisterClass<CMenuDogHintButton>("CMenuDogHintButton", GetClassDesc<CMenuButton>());
    HotelUi::SetPaperAction(&OpenPaperOfLevel);
}

void RegisterGameScreen()
{
    RegisterGameScreenTypes();
    RegisterPartMaker(HotelShell::kPartGame, &MakeGamePart);
}

} // namespace HotelGameScreen
