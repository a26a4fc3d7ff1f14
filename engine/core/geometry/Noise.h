#pragma once
// Smooth pseudo-random functions of one and three variables (lattice gradient
// noise with a lattice of 512 and an offset of 10000). The tables come from a fixed
// private generator, so every run and every platform gives the same noise.

namespace Engine {
namespace Geometry {

// 0 at every integer x; repeats every 512 units.
float Noise1(float x);
// 0 at every lattice point.
float Noise3(float x, float y, float z);
// The integral of Noise1 from min(a, b) to max(a, b).
float IntegrateNoise1(float a, float b);

} // namespace Geometry
} // namespace Engine
