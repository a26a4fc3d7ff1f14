#pragma once
// Registration of the controller classes with the reflection registry, so that scene data
// creates them by class name and float and bool properties get their default controllers.
//
// RegisterControllerTypes, in this order (each with one constructor, parameter "pTarget",
// a place-object pointer the controller does not keep):
//   "Engine::Scene::CStepFloatCtrl"         bases CController, IFloatController,
//                                           ISupportGetORTControllerValue
//   "Engine::Scene::CStepBoolCtrl"          default controller of bool; bases CController,
//                                           IBoolController, ISupportGetORTControllerValue
//   "Engine::Scene::CConstFloatController"  bases CController, IFloatController
//   "Engine::Scene::CLinearFloatCtrl"       default controller of float; bases CController,
//                                           IFloatController, ISupportGetORTControllerValue
// The reflected bases are the registry's view: every one names CController first, although
// the classes are built on the standard controller and the key table.
//
// It runs before RegisterSceneCoreTypes in the start-up list; the bases and interfaces it
// names get empty records that the later registration completes in place.
namespace Engine::Scene {

void RegisterControllerTypes();

} // namespace Engine::Scene
