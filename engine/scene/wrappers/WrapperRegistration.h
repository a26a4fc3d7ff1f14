#pragma once
// Registration of the wrapper classes with the reflection registry, under their bare class
// names, so that scene data creates wrappers by class name, ResetSubAnims finds their
// properties (those of the bases first) and controllers reach their accessors by property.
//
// RegisterWrapperTypes, in the order of the catalogue:
//   "CAniMeshBaseModifier" base Engine::Scene::CAnimatable; no constructor, no property
//   "CAniMeshWrapModifier" ("Points"), "CAniMeshMorphModifierTarget" ("Weight"),
//   "CAniMeshSplineNoiseModifier", "CAniMeshMorphModifier", "CAniMeshEditableMeshModifier",
//   "CAniMeshHotelFlagModifier"
//                          base CAniMeshBaseModifier, pTarget constructor; each is also entered
//                          as the wrapper class that the links of its modifier (or morph
//                          target) make
//   "CAniMeshModifierList" base Engine::Scene::CAnimatable; no constructor, no property
//   "CAniPlaceBaseObject"  base Engine::Scene::CAnimatable (CAniObject is not registered);
//                          no constructor; "Angle", "Position", "Position3D", "Rotation3D",
//                          "Zoom", "Zoom3D", "Size", "Color", "Hide" (const getters)
//   "CAniPlaceObject", "CAniGroupObject", "CAniSplineObject", "CAniPointObject"
//                          pTarget constructor, base CAniPlaceBaseObject, nothing more
//   "CAniMeshObject"       the same and "Opacity"
//   "CAniCameraObject"     the same and "FOV" (const getter)
//   "CAniMeshSplineHighlightModifier" ("Length", "Offset"), "CAniMeshSplineRayModifier"
//                          ("Length", "Offset", "Width"), as the modifier wrappers above
//   "CAniSpriteObject"     the same and "Frame", "SpriteOffset", "SpriteTile", "Opacity",
//                          "FlipX", "FlipY"
//   "CAniVulkObject"       the same and "Time", "IsEmitting", "TintColor", "Opacity",
//                          "EmitterShapeOffset", "NumMultipleEmitters"
// Each property N adds the setter "SetN" (parameter "value"), the getter "GetN" and the
// property N; the getters of the modifier and mesh wrappers are non-const. The constructors take "pTarget", a PlaceSDK::CPlaceBaseObject pointer: the
// thing whose link the new wrapper targets (null for none).
//
// Called once from the ordered start-up list.
namespace Engine::Scene {

void RegisterWrapperTypes();

} // namespace Engine::Scene
