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

struct CVulkParticle
{
    float position[3];
    float relativePosition[3]; // to the emitter at birth
    float origin[3];           // the emitter's position at birth
    float direction[3];
    float noisePhase;
    float imageAngle; // radians
    float velocity, width, height, spin, meshSpin;
    float zoom;
    float motionRandomness, forceInfluence, orbitSpeed, attraction, visibility;
    float baseVisibility;
    float birthTime; // time units
    float baseVelocity, baseSpin, baseMeshSpin, baseMotionRandomness, baseWidth, baseHeight, baseWeight,
        baseForceInfluence, baseOrbitSpeed, baseAttraction;
    float spare;
    float life; // time units
    SVulkColor curveColor;
    SVulkColor emitterColor;
    float colorMix;
    const SVulkMeshReference* mesh;
    float meshAxis[3];
    float meshAngle;
    float meshScale;
    uint8_t alive;
    uint8_t colorSampled;
    int32_t frame;
    int32_t startFrame;
    // Attached child emitters with their spawn times (seconds).
    std::vector<std::pair<float, CVulkParticleEmitter*>>* children;
    CVulkParticle* previous;
    CVulkParticle* next;
    // The cosine and sine of the angle whose bits are drawnAngleBits, kept by the drawing (when
    // drawnValid): most particles do not spin, and a cosine and a sine cost about as much as
    // the rest of a quad. Computed again whenever the angle's bits differ.
    mutable uint32_t drawnAngleBits;
    mutable uint8_t drawnValid;
    mutable float drawnCos, drawnSin;
};

// Asks the processor to fetch a record the walk visits next. A layer's list runs in the order
// of birth, not of memory (records are reused as particles die), so the processor's own
// prefetching cannot guess the next record, and each walk would wait on every record's first
// read; fetched while the current particle is worked on, that wait overlaps the work.
inline void PrefetchParticle(const CVulkParticle* particle)
{
    if (!particle)
        return;
    const char* bytes = reinterpret_cast<const char*>(particle);
    for (size_t offset = 0; offset < sizeof(CVulkParticle); offset += 64)
        __builtin_prefetch(bytes + offset);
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
