#pragma once
// One live particle of a layer, the process-wide pool its records come from, and the kit's own
// random generator. The pool and the generator are unguarded process-wide state: every emitter
// is used from one thread.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/base/Random.h"
#include "particles/VulkCurve.h"

namespace VulkParticles {

class CVulkParticleEmitter;
struct SVulkMeshReference;

// The fields are grouped by the walks that read them, a group to a cache line of 64 bytes: the
// motion reads the first two lines, the life the second alone (unless a particle dies, or its
// layer has curves other than the visibility's that vary with age), the drawing the first two
// (the third too for a colour mixed with the emitter's or an angle it has not drawn yet). The
// second line holds what the life writes (visibility, direction) beside what the drawing reads
// of it (visibility, frame, colour, alive): both walks bring in the same line, and a walk brings
// in two lines of a record rather than all five.
struct alignas(64) CVulkParticle
{
    // Motion (and the size, which the drawing reads with the position).
    float position[3];
    float velocity, forceInfluence, zoom, motionRandomness, noisePhase, orbitSpeed, attraction;
    float imageAngle; // radians
    float spin, meshSpin;
    float width, height;
    float meshAngle;

    // What the life reads and sets (the weight bends the direction in every update), and the
    // drawing's frame and colour.
    float direction[3];
    float birthTime; // time units
    float life;      // time units
    float visibility, baseVisibility, baseWeight;
    int32_t frame;
    float colorMix;
    SVulkColor curveColor;
    // Read by the life only when a particle dies or first takes its colour, by the drawing always.
    uint8_t alive;
    uint8_t colorSampled;

    // Links, the emitter's colour (read when the colour mix is not 0), the drawing's angle.
    CVulkParticle* next;
    CVulkParticle* previous;
    // Attached child emitters with their spawn times (seconds).
    std::vector<std::pair<float, CVulkParticleEmitter*>>* children;
    SVulkColor emitterColor;
    // The cosine and sine of the angle whose bits are drawnAngleBits, kept by the drawing (when
    // drawnValid): most particles do not spin, and a cosine and a sine cost about as much as
    // the rest of a quad. Computed again whenever the angle's bits differ.
    mutable uint32_t drawnAngleBits;
    mutable float drawnCos, drawnSin;
    mutable uint8_t drawnValid;
    int32_t startFrame;

    // Birth values of the other curves, and the rest.
    float relativePosition[3]; // to the emitter at birth
    float origin[3];           // the emitter's position at birth
    float baseVelocity, baseSpin, baseMeshSpin, baseMotionRandomness, baseWidth, baseHeight, baseForceInfluence,
        baseOrbitSpeed, baseAttraction;
    float spare;
    const SVulkMeshReference* mesh;
    float meshAxis[3];
    float meshScale;
};

// The cache lines each walk reads, counted from the record's start.
constexpr size_t kParticleLineBytes = 64;
static_assert(offsetof(CVulkParticle, direction) == kParticleLineBytes, "the motion's fields fill the first line");
static_assert(offsetof(CVulkParticle, next) == 2 * kParticleLineBytes,
              "the life's fields and the drawing's frame and colour fill the second line");
static_assert(offsetof(CVulkParticle, relativePosition) <= 3 * kParticleLineBytes,
              "the links, the emitter's colour and the drawn angle fit the third line");

// Asks the processor to fetch one cache line of a record a walk visits soon. A layer's list runs
// in the order of birth, not of memory (records are reused as particles die), so the processor's
// own prefetching cannot guess the next record, and each walk would wait on every record's first
// read; fetched while earlier particles are worked on, that wait overlaps the work. Each walk
// fetches only the lines it reads: fetching others only spends bandwidth.
inline void PrefetchParticleLine(const CVulkParticle* particle, size_t line)
{
    __builtin_prefetch(reinterpret_cast<const char*>(particle) + line * kParticleLineBytes);
}
// The lines the motion reads (0 and 1) and the drawing reads (0 and 1; the third when a
// particle's colour is mixed with the emitter's or its angle has changed: rarely both for most).
inline void PrefetchForMotion(const CVulkParticle* particle)
{
    PrefetchParticleLine(particle, 0);
    PrefetchParticleLine(particle, 1);
}
inline void PrefetchForDrawing(const CVulkParticle* particle)
{
    PrefetchParticleLine(particle, 0);
    PrefetchParticleLine(particle, 1);
    PrefetchParticleLine(particle, 2);
}

// Records come in blocks of 64 threaded onto a free list; they go back to the heap only at exit
// (ReleaseBlockPool).
class CVulkParticlePool
{
public:
    static constexpr int kBlockSize = 64;

    static CVulkParticle* Take();
    static void Give(CVulkParticle* particle);
    // Frees every block and clears the free list; only when no particle is alive.
    static void ReleaseBlockPool();
    static int32_t GetBlockCount();
    // Records taken and not given back.
    static int32_t GetLiveCount();
};

// The most particles alive at once in the process: a damaged file (bursts nested in child
// emitters) could otherwise ask for more than memory holds in one update.
constexpr int32_t kVulkMaxLiveParticles = 262144;

// The kit's own generator, seeded from the process clock at its first use; tests reseed it.
Engine::CRandom& KitRandom();
// u in [0, 1] and g in [-1, 1] of a generator.
inline float Uniform(Engine::CRandom& random)
{
    return float(double(random.Next()) / 4294967295.0);
}
inline float Symmetric(Engine::CRandom& random)
{
    return 2.0f * Uniform(random) - 1.0f;
}

} // namespace VulkParticles
