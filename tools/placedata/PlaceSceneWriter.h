#pragma once
// The writer of place files with a scene: the scene is stored through scene animation (the
// "SCEN" chunk of CScene::SerializeScene), its wrappers naming their objects by the identities
// that the place writer gives them; and the animated sample, a small room whose scene moves,
// fades, steps and emits.
//
// The reflected types must be registered first (Engine::RunEngineRegistration, which the program's list runs).
#include <cstdint>
#include <vector>

#include "engine/scene/Scene.h"
#include "tools/placedata/PlaceSamples.h"

namespace Tools {

// The scene chunk of a new, empty scene ("Default Scene", no sub-scenes): what a file gets
// when it is written without a scene of its own.
std::vector<uint8_t> EmptySceneBytes();

// The whole file with the scene as its scene chunk: the body is written first, so that every
// object has its identity when the wrappers store theirs.
std::vector<uint8_t> WritePlaceWithScene(CPlaceDocument& document, Engine::Scene::CScene& scene);

// Keys the wrapper's property at scene time t (the property gets its default controller
// first when it has none).
void KeyProperty(Engine::Scene::CAnimatable& wrapper, const char* property, double t,
                 const Engine::Reflection::CValue& value);

// The animated room on 64 x 48, sprites of "spr/Sprites.spr" (the sprite tests' library:
// "red" one red frame, "walk" a red and a blue frame), one emitter of "vulk/effects.vulk":
//   "mover"   "red", 16 x 16, Position keyed (8, 8) at scene time 0 and (56, 8) at 10;
//   "walker"  "walk", 32 x 32 at (16, 32), Frame keyed 0 % at 0 and 50 % (frame 1) at 10;
//   "fader"   "red", 32 x 32 at (48, 32), Opacity keyed 100 at 0 and 0 at 10;
//   "smoke"   emitter "Blue" over the fader at (48, 32), IsEmitting keyed true at 0
//             and false at 10, Time keyed 0 at 0, 2 at 5 and 0 again at 10 (set back, the
//             effect starts again).
// One sub-scene "Room" holds the four wrappers; the scene is named "Animated". Returns the
// whole file.
std::vector<uint8_t> MakeAnimatedPlace();

} // namespace Tools
