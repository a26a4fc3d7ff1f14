#include "app/startup/StartupRegistration.h"

#include "engine/startup/EngineRegistration.h"
#include "game/ui/UiRegistration.h"
#include "game/level/SceneObjectRegistration.h"

namespace App {

void RunStartupRegistration()
{
    // The list keeps the order the program has always had: the game's classes come first and
    // name engine bases that the engine's list registers after them (a type named before its own
    // registration is made empty and completed in place). The order numbers the class
    // descriptors and nothing else.
    //
    // Places of game subsystems in the order their calls take:
    //   the game shell's ordered map;
    //   the in-game interface's dashboard buttons and dialogs (CMenuUnitIconButton ... CHotelHelpDlg);
    //   (the world objects, HotelObjects::IGameObject ... HotelObjects::CHotelSwordButton, below);
    //   the mini-game dialogs and buttons (CHotelMiniGameDlg ... CHotelMiniGamePaperScrollButton);
    //   the in-game interface's option and profile dialogs (CHotelOptionsDlg ... CHotelUnitSelectDlg);
    //   the exit release of the world objects' two block pools;
    //   the in-game interface's dashboard controllers (CMenuDashboardController ...);
    //   the in-game interface's controls and dialogs (CMenuButton ... CMenuImage);
    //   the place files' eight scene-generated classes (listed with the place files, not with the registry).
    // The in-game interface's library registers its classes of those groups in one call, in the
    // groups' order (CMenuMiniGameSkipButton, CHotelHelpDlg; CMenuStaticPuzzleCompleteText,
    // CMenuStaticCaptionDescText; CHotelOptionsDlg ... CHotelUnitSelectDlg; CMenuButton ...
    // CMenuImage).
    HotelUi::RegisterGameUiTypes();

    // The world objects that the level makes by class name (HotelObjects::IGameObject ...
    // HotelObjects::CHotelPickupSlaveObject), the place of the world objects' texts
    // (CMenuStaticPuzzleCompleteText, CMenuStaticCaptionDescText, which the in-game interface
    // registers), then the further world objects (HotelObjects::CHotelSlideDoor ...
    // HotelObjects::CHotelSwordButton).
    HotelObjects::RegisterSceneObjectTypes();
    HotelObjects::RegisterFurtherSceneObjectTypes();

    // The engine's classes and value types, the key maps and the colour table.
    Engine::RunEngineRegistration();
}

} // namespace App
