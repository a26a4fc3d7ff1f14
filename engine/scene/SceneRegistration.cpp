#include "engine/scene/SceneRegistration.h"

#include "engine/core/geometry/Geometry.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/ControllerInterfaces.h"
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

} // namespace

void RegisterSceneCoreTypes()
{
    CClassRegistration<IReflectionAnimObject>::DefineType(CString("Engine::Scene::IReflectionAnimObject"));
    AddBases<IReflectionAnimObject, CReferenceTarget>();

    CClassRegistration<CStdController>::DefineType(CString("Engine::Scene::CStdController"));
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

    CClassRegistration<CAnimatable>::DefineType(CString("Engine::Scene::CAnimatable"));
    AddBases<CAnimatable, IReflectionAnimObject>();

    CClassRegistration<CController>::DefineType(CString("Engine::Scene::CController"));
    AddBases<CController, CAnimatable>();
}

} // namespace Engine::Scene
