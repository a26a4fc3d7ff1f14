#pragma once
// How far from an emitter what it draws can reach: the bounding radius that bounds culling
// puts around an emitter object's position. The particle kit keeps no bounds of its emitters,
// so the radius is worked out from what its emitter records say: the emission shape, the
// lives of the particles and how far they can travel meanwhile (velocity, weight, force,
// motion randomness, attraction), the size of the quads drawn around them, and the child
// emitters that ride on them. Every curve counts with its largest key value (the kit
// interpolates between keys, linearly or by smoothstep, never beyond them) and every varied
// value with its widest variation, so the radius is an upper bound, not a fit.
//
// What the bound assumes:
//   - update steps of at most kEmitterStepAllowance seconds (a particle moves for about two
//     steps beyond its life before the kit removes it; attraction pulls a particle towards
//     where it was born only while step x attraction stays below 2);
//   - the emitter stands where it is: particles that a moving emitter left behind in world
//     space are not counted;
//   - nothing changes the emitter's force after loading (nothing in the engine does), and no
//     deflector is added (none is);
//   - 3D emitters are bounded by the 3D distance, before their perspective projection.
// Particles that live for ever and move, a child emitter that never stops emitting on a
// moving particle, or attraction that pushes particles away for ever give an unbounded
// radius (infinity): such an emitter is never culled.
#include "particles/VulkParticleEmitter.h"

namespace Engine::Graphics::PlaceFile {

// The longest update step the bound allows for, in seconds.
constexpr float kEmitterStepAllowance = 0.1f;

// The bounding radius of the emitter (a prototype of a loaded particle file, or an instance):
// around the emitter's position, in the units its particles move in; infinity when unbounded.
float GetEmitterBoundingRadius(const VulkParticles::CVulkParticleEmitter& emitter);

} // namespace Engine::Graphics::PlaceFile
