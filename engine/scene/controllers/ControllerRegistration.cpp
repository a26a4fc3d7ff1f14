#include "engine/scene/controllers/ControllerRegistration.h"

#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SceneRegistration.h"
#include "engine/scene/controllers/FloatControllers.h"

namespace Engine::Scene {

using Reflection::CClassRegistration;
using namespace Registration;

void RegisterControllerTypes()
{
    CClassRegistration<CStepFloatCtrl>::DefineType(CString("Engine::Scene::CStepFloatCtrl"));
    AddTargetConstructor<CStepFloatCtrl>();
    AddBases<CStepFloatCtrl, CController, IFloatController, ISupportGetORTControllerValue>();

    CClassRegistration<CStepBoolCtrl>::DefineType(CString("Engine::Scene::CStepBoolCtrl"));
    AddAttribute<CStepBoolCtrl, CDefaultControllerAttribute>();
    AddTargetConstructor<CStepBoolCtrl>();
    AddBases<CStepBoolCtrl, CController, IBoolController, ISupportGetORTControllerValue>();

    CClassRegistration<CConstFloatController>::DefineType(CString("Engine::Scene::CConstFloatController"));
    AddTargetConstructor<CConstFloatController>();
    AddBases<CConstFloatController, CController, IFloatController>();

    CClassRegistration<CLinearFloatCtrl>::DefineType(CString("Engine::Scene::CLinearFloatCtrl"));
    AddAttribute<CLinearFloatCtrl, CDefaultControllerAttribute>();
    AddTargetConstructor<CLinearFloatCtrl>();
    AddBases<CLinearFloatCtrl, CController, IFloatController, ISupportGetORTControllerValue>();
}

} // namespace Engine::Scene
