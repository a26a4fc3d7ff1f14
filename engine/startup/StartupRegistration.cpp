#include "engine/startup/StartupRegistration.h"

#include "engine/controls/ControlsRegistration.h"
#include "engine/core/base/Color.h"
#include "engine/core/geometry/GeometryReflection.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/registration/BuiltinTypes.h"
#include "engine/core/registration/CoreTypes.h"
#include "engine/modifiers/ModifierRegistration.h"
#include "engine/place/PlaceRegistration.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/ControllerRegistration.h"
#include "engine/scene/wrappers/PlaceAnimation.h"
#include "engine/scene/wrappers/WrapperRegistration.h"
#include "game/ui/UiRegistration.h"
#include "game/units/SceneObjectRegistration.h"

namespace Engine {

void RunStartupRegistration()
{
    // Places of subsystems that are not built yet, in the order their calls
    // take when they arrive:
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
    // CMenuImage); the order numbers the class descriptors and nothing else.
    HotelUi::RegisterGameUiTypes();

    // The world objects that the level makes by class name (HotelObjects::IGameObject ...
    // HotelObjects::CHotelPickupSlaveObject), the place of the world objects' texts
    // (CMenuStaticPuzzleCompleteText, CMenuStaticCaptionDescText, which the in-game interface
    // registers), then the further world objects (HotelObjects::CHotelSlideDoor ...
    // HotelObjects::CHotelSwordButton).
    HotelObjects::RegisterSceneObjectTypes();
    HotelObjects::RegisterFurtherSceneObjectTypes();

    Geometry::RegisterGeometryTypes();

    // The UI controls' classes (Engine::Controls::CControlsDrawing::CFrameControlDrawingFlags ...
    // Engine::Controls::CDesktop).
    Controls::RegisterControlsTypes();

    InitKeyMaps();

    Reflection::RegisterReferencedType();

    Reflection::RegisterColorType(CString("Engine::CColor"));
    CColor::InitModulateTable();

    Reflection::RegisterBuiltinTypes();

    // The scene animation's controllers with the point-list value and key
    // (Engine::Scene::CVector2PointWithControlsKey::CVector2PointWithControlsValue ...
    // Engine::Scene::CNoiseFloatControl).
    Scene::RegisterControllerTypes();

    // The scene animation's animated-object wrappers (CAniMeshBaseModifier ... CAniVulkObject).
    // Place objects make their wrappers, and place files read and play their scenes, through
    // scene animation from here on.
    Scene::RegisterWrapperTypes();
    Scene::InstallPlaceAnimation();

    //   the 2D layer's nineteen pixel-format descriptions;
    //   the exit release of the particle kit's block pool;

    // (with the sub-scene and the compound controllers, Engine::Scene::CSubScene ...
    // Engine::Scene::CRGBAController, which follow the core classes directly)
    Scene::RegisterSceneCoreTypes();

    //   the place files' empty map of place-object property types;

    // The place files' property value types, the mesh object and the modifier base classes.
    PlaceSDK::RegisterPlaceTypes();

    // The mesh modifiers (PlaceSDK::CPlaceMeshHotelFlagModifier ... PlaceSDK::CPlaceMeshWrapModifier).
    PlaceSDK::RegisterMeshModifierTypes();
}

} // namespace Engine
