#pragma once
// Registration of the controller classes with the reflection registry, so that scene data
// creates them by class name and float and bool properties get their default controllers.
//
// RegisterControllerTypes, in this order:
//   "Engine::Scene::CVector2PointWithControlsKey::CVector2PointWithControlsValue"
//                                           the point-list value type: equality of lists,
//                                           addition and subtraction (over the points both
//                                           lists have), a constructor of the empty list
//   "Engine::Scene::CVector2PointWithControlsKey"
//                                           the point-list key: a name only, no constructor
//   "Engine::Scene::CVector2PointWithControlsListCtrl"
//                                           value type the point list; base CController
//   "Engine::Scene::CStepFloatCtrl"         bases CController, IFloatController,
//                                           ISupportGetORTControllerValue
//   "Engine::Scene::CStepBoolCtrl"          default controller of bool; bases CController,
//                                           IBoolController, ISupportGetORTControllerValue
//   "Engine::Scene::CConstFloatController"  bases CController, IFloatController
//   "Engine::Scene::CLinearFloatCtrl"       default controller of float; bases CController,
//                                           IFloatController, ISupportGetORTControllerValue
//   "Engine::Scene::CBezierFloatCtrl"       CControllerTagAttribute; bases CController,
//                                           IFloatController, ISupportGetORTControllerValue
//   "Engine::Scene::CNoiseFloatControl"     bases CController, IFloatController; methods
//                                           "SetStrenght" and "GetStrenght", property
//                                           "Strenght" (float)
// Every controller has one constructor, parameter "pTarget", a place-object pointer the
// controller does not keep. The reflected bases are the registry's view: every one names
// CController first, although the classes are built on the standard controller and the
// key table.
//
// It runs before RegisterSceneCoreTypes in the start-up list; the bases and interfaces it
// names get empty records that the later registration completes in place.
namespace Engine::Scene {

void RegisterControllerTypes();

} // namespace Engine::Scene
