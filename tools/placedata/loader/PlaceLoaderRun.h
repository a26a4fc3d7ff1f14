#pragma once
// A loaded place file used as a screen uses it, for the engine-loader fuzz target and the
// tests of the loader's samples: steps of its updates (sprite animations, mesh modifiers,
// emitters, the scene), then one frame that draws it whole, layer by layer and through its
// active camera, then the queries game code makes of it.
//
// The device must have its draw queue (SetUpDrawQueue) and be able to begin a scene.
#include "engine/placefile/PlaceFile.h"

namespace Tools {

// `steps` updates of `step` seconds each from time 0, then the frame (view size 640 x 480) and
// the queries. Throws what the engine throws.
void RunLoadedPlace(Engine::Graphics::PlaceFile::CPlaceFile& file, int steps, double step);

} // namespace Tools
