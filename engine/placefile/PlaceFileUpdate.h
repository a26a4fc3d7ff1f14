#pragma once
// The per-step work of a loaded place file, which never moves by itself: the screen showing it
// calls, once a step, the updates it needs: sprite animations from the time, mesh modifiers
// (skipping meshes off screen when culling applies, so that they resume where they stopped),
// particle emitters with their effect records. The file evaluates its scene itself
// (CPlaceFile::EvaluateScene, CPlaceFile::EvaluateSubScene).
#include "engine/placefile/PlaceFile.h"

namespace Engine::Graphics::PlaceFile {

// The frame of every animated sprite at that time.
void UpdateSpriteAnimations(CPlaceFile& file, double time);
// The modifiers of every modified mesh with (time - the mesh's skipped time, step). Unless
// forced, a mesh set to cull off screen whose rectangle (moved by x, y) is off screen while
// culling applies only adds step to its skipped time.
void UpdateModifiers(CPlaceFile& file, bool force, float x, float y, double time, double step);
// The most effect records an emitter with multiple instances keeps, whatever maximum its file
// gives (ten times the default of 100).
constexpr int kMaxEffectRecords = 1000;

// Every emitter object (the first call stamps the start time into the file's particle-kit
// instances); then the file's particle-file manager drops its expired instances.
void UpdateEmitters(CPlaceFile& file, float x, float y, double time, double step);
// Restarts the kit instance of every effect record (a screen showing an object again).
void RestartEmitterInstance(CPlaceFileEmitterInstance& instance);

} // namespace Engine::Graphics::PlaceFile
