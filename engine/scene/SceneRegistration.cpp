/*
 * Fills the reflection registry with the classes, bases, constructors and attributes that scene
 * loading later looks up by name. Helper templates cover the two repeated shapes, value interfaces
 * and compound controllers, while the remaining classes are spelled out one by one. A controller's
 * value type sits on its interface and its default mark on the controller class, and
 * CSceneArchiveContext combines the two. This has to run before the first
 * CSceneArchiveContext::GetInstance, which builds its default-controller table from the classes
 * registered by then.
 */
#include "engine/scene/SceneRegistration.h"

#include "engine/core/geometry/Geometry.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SubScene.h"
#include "engine/scene/controllers/CurveList.h"
#include "engine/scene/controllers/StdController.h"

namespace Engine::Scene {

using Reflection::CClassRegistration;
using Reflection::TypeOf;
using namespace Registration;

namespace {

// An interface that names the value type of its controllers.
template <class I, class V>
void RegisterValueInterface(const char* fullName)
{
    CClassRegistration<I>::DefineType(CString(fullName));
    AddAttribute<I, CValueTypeAttribute>(TypeOf<V>());
}

// The components of the compound controllers, in registration order.
struct CComponent
{
    // The accessors are CCompoundController members, so one table serves compound controllers of
    // every size.
    const char* name;
    float (CCompoundController::*get)();
    void (CCompoundController::*set)(float);
};
// Order matters because a controller takes the first componentCount entries: 2 gives X and Y, 3
// adds Z, and only 4 reaches W. The count is not checked against the table, so it must not exceed
// 4.
constexpr CComponent kComponents[] = {
    {"X", &CCompoundController::GetX, &CCompoundController::SetX},
    {"Y", &CCompoundController::GetY, &CCompoundController::SetY},
    {"Z", &CCompoundController::GetZ, &CCompoundController::SetZ},
    {"W", &CCompoundController::GetW, &CCompoundController::SetW},
};

// A compound controller whose value type its interface I names: the constructor, then the
// bases, then per component the method "Set" + N, the method "Get" + N and the property N.
template <class C, class I>
void RegisterCompoundController(const char* fullName, bool isDefault, int componentCount)
{
    using R = CClassRegistration<C>;
    R::DefineType(CString(fullName));
    if (isDefault)
        AddAttribute<C, CDefaultControllerAttribute>();
    // CreateAnimatable passes exactly one place-object pointer, so without this constructor the
    // registry could not create the class from scene data.
    AddTargetConstructor<C>();
    AddBases<C, CController, I>();
    for (int i = 0; i < componentCount; ++i)
        R::AddAccessorProperty(CString(kComponents[i].name), kComponents[i].get, kComponents[i].set);
}

} // namespace

// These names are stored as strings in scene data, so renaming one makes existing data that uses
// it unreadable.
void RegisterSceneCoreTypes()
{
    CClassRegistration<IReflectionAnimObject>::DefineType(CString("Engine::Scene::IReflectionAnimObject"));
    AddBases<IReflectionAnimObject, CReferenceTarget>();

    CClassRegistration<CStdController>::DefineType(CString("Engine::Scene::CStdController"));
    // Scene data naming this class makes CreateAnimatable throw.
    CClassRegistration<CStdController>::GetType()->SetAbstract(true);
    AddBases<CStdController, CController>();

    CClassRegistration<CEaseCurveList>::DefineType(CString("Engine::Scene::CEaseCurveList"));
    AddTargetConstructor<CEaseCurveList>();
    AddBases<CEaseCurveList, CAnimatable>();

    CClassRegistration<CTimeValue>::DefineType(CString("Engine::Scene::CTimeValue"));

    CClassRegistration<CMultCurveList>::DefineType(CString("Engine::Scene::CMultCurveList"));
    AddTargetConstructor<CMultCurveList>();
    AddBases<CMultCurveList, CAnimatable>();

    RegisterValueInterface<IFloatController, float>("Engine::Scene::IFloatController");
    RegisterValueInterface<IBoolController, bool>("Engine::Scene::IBoolController");
    RegisterValueInterface<IVector2Controller, Geometry::CVector2>("Engine::Scene::IVector2Controller");
    RegisterValueInterface<IVector3Controller, Geometry::CVector3>("Engine::Scene::IVector3Controller");
    RegisterValueInterface<IVector4Controller, Geometry::CVector4>("Engine::Scene::IVector4Controller");
    RegisterValueInterface<IAXYZController, Geometry::CAXYZ>("Engine::Scene::IAXYZController");
    CClassRegistration<ISupportGetORTControllerValue>::DefineType(
        CString("Engine::Scene::ISupportGetORTControllerValue"));

    CClassRegistration<CReferenceTarget>::DefineType(CString("Engine::Scene::CReferenceTarget"));

    // Completes the reflected chain CController, CAnimatable, IReflectionAnimObject,
    // CReferenceTarget. CreateAnimatable accepts only CAnimatable and classes below it.
    CClassRegistration<CAnimatable>::DefineType(CString("Engine::Scene::CAnimatable"));
    AddBases<CAnimatable, IReflectionAnimObject>();

    CClassRegistration<CController>::DefineType(CString("Engine::Scene::CController"));
    AddBases<CController, CAnimatable>();

    CClassRegistration<CSubScene>::DefineType(CString("Engine::Scene::CSubScene"));
    AddBases<CSubScene, CAnimatable>();
    AddTargetConstructor<CSubScene>();

    RegisterCompoundController<CVector2Controller, IVector2Controller>("Engine::Scene::CVector2Controller", true, 2);
    RegisterCompoundController<CVector3Controller, IVector3Controller>("Engine::Scene::CVector3Controller", true, 3);
    RegisterCompoundController<CEuler3Controller, IAXYZController>("Engine::Scene::CEuler3Controller", true, 3);
    // Not a default, because CRGBAController below claims CVector4 and a second claim makes
    // BuildDefaultControllerTable throw.
    RegisterCompoundController<CVector4Controller, IVector4Controller>("Engine::Scene::CVector4Controller", false, 4);

    CClassRegistration<CRGBAController>::DefineType(CString("Engine::Scene::CRGBAController"));
    AddAttribute<CRGBAController, CDefaultControllerAttribute>();
    AddTargetConstructor<CRGBAController>();
    // IVector4Controller, and with it the value type, is reached only through this base.
    AddBases<CRGBAController, CVector4Controller>();
}

} // namespace Engine::Scene
