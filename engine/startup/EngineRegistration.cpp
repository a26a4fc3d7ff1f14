#include "engine/startup/EngineRegistration.h"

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

namespace Engine {

void RunEngineRegistration()
{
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
