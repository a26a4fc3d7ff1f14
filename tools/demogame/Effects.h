#pragma once
// The particle effects of the data set: soft round pictures (a snow glint, a warm spark, a
// puff of breath) and the emitters the screens start by name. An effect that is started and
// let go (a click's glitter, the combine's flash, a firework) is a burst that ends by itself:
// its particles fade out over their life and its instance is swept once the last one has gone.
// Effects that run until their owner stops them (a hint's sparkle, a guest's breath) emit
// steadily, each particle still fading out as it dies.
#include "tools/vulkgen/VulkGen.h"

namespace DemoGame {

// The shape ids of the pictures below; 3 is the level's twinkle star (Level.cpp).
inline constexpr int32_t kGlintShapeId = 1;
inline constexpr int32_t kSparkShapeId = 2;
inline constexpr int32_t kPuffShapeId = 4;

// The three soft pictures, each transparent at its rim.
std::vector<VulkGen::Shape> EffectShapes();

// The main menu's click: a handful of glints bursting from the pointer and fading within a
// second.
VulkGen::Emitter ClickGlitter();
// One firework: sparks bursting round from a point, falling slowly as they fade, with glitter
// trailing them; gold, or (second) rose and blue.
VulkGen::Emitter Firework(bool second);
// A short flash of sparks (a combination made, a puzzle's sparkle).
VulkGen::Emitter SparkFlash();
// A steady, gentle sparkle about a point (the hints of the dashboard and the inventory, the
// oven's crumbs), for as long as its owner runs it.
VulkGen::Emitter SteadySparkle();
// Puffs of breath rising and growing as they fade, while their owner runs them.
VulkGen::Emitter BreathPuffs();

// A file of the effect shapes (and, as the level's files add it, the twinkle) with the emitters.
VulkGen::File EffectsFile(std::vector<VulkGen::Emitter> emitters);

} // namespace DemoGame
