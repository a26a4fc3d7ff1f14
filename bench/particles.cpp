// Particles simulated and drawn per second by the particle kit, each beside a reference measured
// in the same run:
// - Particles.simulate: one Move and one Update of an emitter holding about 10,000 live
//   particles (the demo's drifting snow, with its noise, at a rate that keeps the count
//   steady); the reference integrates the same number of plain particles with the same noise
//   (two integrals of the engine's noise, a velocity, an age), the least any simulation does.
//   Each plain particle draws its noise phase at random from the kit's range, as every particle
//   of the kit does: with phases in the order of the particles, neighbours read the same cells
//   of the noise's tables and take the same branches, which made the plain loop some 5 to 10 %
//   faster than the same loop over particles born at random phases.
// - Particles.draw: Render of those particles into a device whose buffer lends its memory, as
//   the game's buffers do through their lock (the kit writes its quads there); the reference
//   writes the same number of rotated, coloured quads of the same layout into memory.
// Items are particles. Each case prints the kit's rate as a ratio of the reference's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

#include "bench/RatioReporter.h"
#include "engine/core/base/Random.h"
#include "engine/core/geometry/Noise.h"
#include "particles/VulkParticle.h"
#include "particles/VulkParticles.h"
#include "tools/vulkgen/VulkGen.h"

namespace {

using namespace VulkParticles;
using namespace VulkParticles::VulkGraphics;

constexpr int kParticles = 10000;
constexpr float kStep = 0.02f;

class CMemoryStream : public IVulkStream
{
public:
    explicit CMemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        const int32_t n = std::min(count, int32_t(m_bytes.size()) - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, size_t(std::max(n, 0)));
        m_position += std::max(n, 0);
        return std::max(n, 0);
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int32_t Seek(int32_t offset, int32_t origin) override
    {
        m_position = (origin == 0 ? 0 : origin == 1 ? m_position : int32_t(m_bytes.size())) + offset;
        return 0;
    }
    int32_t Tell() override { return m_position; }

private:
    std::vector<uint8_t> m_bytes;
    int32_t m_position = 0;
};

// Lends its memory as the game's buffers do (their lock hands out memory the kit fills).
class CBuffer : public IVulkLendingVertexBuffer
{
public:
    explicit CBuffer(int32_t bytes) : m_bytes(size_t(bytes)) {}
    int32_t CopyData(const void* source, int32_t offset, int32_t count, int32_t) override
    {
        std::memcpy(m_bytes.data() + offset, source, size_t(count));
        return 0;
    }
    uint8_t* Lock(int32_t offset, int32_t, int32_t) override { return m_bytes.data() + offset; }
    int32_t Unlock() override { return 0; }

private:
    std::vector<uint8_t> m_bytes;
};

class CDevice : public CVulkGraphicsDeviceBase
{
public:
    int32_t SetRenderState(int32_t, int32_t) override { return 0; }
    int32_t SetBlendMode(int32_t, int32_t) override { return 0; }
    int32_t CreateVertexBuffer(IVulkVertexBuffer** out, int32_t count, int32_t stride, uint32_t, uint32_t) override
    {
        *out = new CBuffer(count * stride);
        return 0;
    }
    int32_t CreateIndexBuffer(void**, int32_t, int32_t, uint32_t) override { return 0; }
    int32_t CreateTexture(IVulkTexture** out, IVulkBitmap*, int32_t) override
    {
        *out = new IVulkTexture;
        return 0;
    }
    int32_t CreateBitmap(IVulkBitmap** out, const uint8_t*, int32_t, int32_t, int32_t) override
    {
        *out = new IVulkBitmap;
        return 0;
    }
    int32_t SetTransform(const float*) override { return 0; }
    int32_t SetTexture(int32_t, IVulkTexture*) override { return 0; }
    int32_t DrawQuads(IVulkVertexBuffer*, int32_t, int32_t count, int32_t) override
    {
        quads += count;
        return 0;
    }
    uint8_t IsColorRgba() override { return 1; }
    int64_t quads = 0;
};

// The demo's snow at a rate that keeps about kParticles alive (life 8 s).
struct CSnow
{
    CSnow()
    {
        // The kit's generators start from the clock: seeded here, every run simulates and draws
        // the same particles, as the plain loops do theirs.
        KitRandom().Seed(7);
        Engine::CRandom::Global().Seed(7);
        library = CreateParticleLibrary(kVulkVersion, 3);
        library->CreateParticlesVertexBuffer(&device);
        VulkGen::File data = VulkGen::DemoEffects();
        data.emitters[0].layers[0].rate = VulkGen::Curve::Constant(kParticles / 8.0f);
        CMemoryStream stream(VulkGen::Write(data));
        file.reset(library->LoadFromStream(&stream));
        file->CreateTextures();
        emitter.reset(file->CreateEmitter("Snow"));
        while (emitter->GetNumParticles() < kParticles)
            Step();
    }
    ~CSnow()
    {
        emitter.reset();
        file.reset();
        library->DestroyParticlesVertexBuffer();
        DestroyParticleLibrary(library);
    }
    void Step()
    {
        emitter->Move(time, kStep);
        emitter->Update(time, kStep, 400.0f, 0.0f, 0.0f, true);
        time += kStep;
    }

    CDevice device;
    IVulkParticleLibrary* library = nullptr;
    std::unique_ptr<IVulkFile> file;
    std::unique_ptr<IVulkParticleEmitter> emitter;
    float time = 0.0f;
};

struct SPlain
{
    float x, y, vx, vy, phase, age, life;
};

// The plain loop Particles.simulate compares against: the same noise, the least any
// simulation does with it.
class CPlainSimulation
{
public:
    CPlainSimulation() : m_particles(kParticles)
    {
        Engine::CRandom random(7);
        for (int i = 0; i < kParticles; ++i)
            m_particles[size_t(i)] =
                SPlain{float(i % 800), 0.0f, 0.0f, 60.0f, float(random.Next() & 0x7FFF) * 0.1432f, 0.0f, 8.0f};
    }
    // One step of every particle; the number of particles.
    int64_t Step()
    {
        for (SPlain& p : m_particles)
        {
            const float g = p.phase + 2.5f * m_time;
            const float s = 2.5f * kStep;
            const float nx = 3.0f * Engine::Geometry::IntegrateNoise1(g, g + s);
            const float ny = 3.0f * Engine::Geometry::IntegrateNoise1(g + 450.0f, g + 450.0f + s);
            p.x += (kStep + nx) * p.vx;
            p.y += (kStep + ny) * p.vy;
            p.age += kStep;
            if (p.age >= p.life)
                p.age = 0.0f;
        }
        m_time += kStep;
        benchmark::DoNotOptimize(m_particles.data());
        return kParticles;
    }

private:
    std::vector<SPlain> m_particles;
    float m_time = 0.0f;
};

// The plain loop Particles.draw compares against: as many rotated, coloured quads of the kit's
// vertex layout written into memory.
class CPlainQuads
{
public:
    CPlainQuads() : m_particles(kParticles), m_vertices(size_t(kParticles) * 4)
    {
        for (int i = 0; i < kParticles; ++i)
            m_particles[size_t(i)] =
                SPlain{float(i % 800), float(i % 600), 0.0f, 0.0f, float(i) * 0.01f, 0.0f, 8.0f};
    }
    // Writes every particle's quad; the number of particles.
    int64_t Draw()
    {
        SVertex* out = m_vertices.data();
        for (const SPlain& p : m_particles)
        {
            const float c = std::cos(p.phase) * 3.2f, s = std::sin(p.phase) * 3.2f;
            const uint32_t color = 0xFF000000u | uint32_t(p.age * 255.0f / p.life);
            out[0] = SVertex{p.x - c + s, p.y - s - c, 0.0f, color, 0.0f, 0.0f};
            out[1] = SVertex{p.x + c + s, p.y + s - c, 0.0f, color, 1.0f, 0.0f};
            out[2] = SVertex{p.x + c - s, p.y + s + c, 0.0f, color, 1.0f, 1.0f};
            out[3] = SVertex{p.x - c - s, p.y - s + c, 0.0f, color, 0.0f, 1.0f};
            out += 4;
        }
        benchmark::DoNotOptimize(m_vertices.data());
        return kParticles;
    }

private:
    struct SVertex
    {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    std::vector<SPlain> m_particles;
    std::vector<SVertex> m_vertices;
};

int64_t KitStep(CSnow& snow)
{
    snow.Step();
    return snow.emitter->GetNumParticles();
}

int64_t KitDraw(CSnow& snow)
{
    return snow.emitter->Render();
}

int64_t PlainStep(CPlainSimulation& plain)
{
    return plain.Step();
}

int64_t PlainDraw(CPlainQuads& plain)
{
    return plain.Draw();
}

// Each side alone, as a benchmark of its own.
template <class Work, class Pass>
void Alone(benchmark::State& state, Pass pass)
{
    Work work;
    int64_t particles = 0;
    for (auto _ : state)
        particles += pass(work);
    state.SetItemsProcessed(particles);
}

// The CPU time of the calling thread, in seconds: time the thread spent waiting for the
// processor while others ran is not counted.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Both sides in one process, taking turns of a few passes each (the side that starts a turn
// alternates), every pass timed on its own. A pass's rate is its particles over its CPU time;
// each side's figure is the median of its passes' rates, and the ratio is the kit's over the
// reference's. On a shared machine the load changes from second to second: taken apart, as the
// separate benchmarks are, the two sides meet different loads and a single run's ratio ranged
// from 0.5 to 1.3; taking turns some milliseconds long, both sides meet the same load. The
// first pass of a turn is not timed: the other side's data has just pushed this side's out of
// the caches, which separate runs never see.
template <class Kit, class KitPass, class Reference, class ReferencePass>
void Paired(benchmark::State& state, KitPass kitPass, ReferencePass referencePass)
{
    constexpr int kTimedPasses = 4;
    Kit kit;
    Reference reference;
    std::vector<double> kitRates, referenceRates;
    auto turn = [](auto& work, auto& pass, std::vector<double>& rates) {
        pass(work);
        for (int i = 0; i < kTimedPasses; ++i)
        {
            const double start = ThreadSeconds();
            const int64_t particles = pass(work);
            const double seconds = ThreadSeconds() - start;
            if (seconds > 0.0)
                rates.push_back(double(particles) / seconds);
        }
    };
    bool kitFirst = true;
    for (auto _ : state)
    {
        if (kitFirst)
        {
            turn(kit, kitPass, kitRates);
            turn(reference, referencePass, referenceRates);
        }
        else
        {
            turn(reference, referencePass, referenceRates);
            turn(kit, kitPass, kitRates);
        }
        kitFirst = !kitFirst;
    }
    const double kitRate = Median(kitRates), referenceRate = Median(referenceRates);
    state.counters["kit"] = kitRate;
    state.counters["reference"] = referenceRate;
    state.counters["ratio"] = referenceRate > 0.0 ? kitRate / referenceRate : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    using KitPass = int64_t (*)(CSnow&);
    using SimulationPass = int64_t (*)(CPlainSimulation&);
    using QuadsPass = int64_t (*)(CPlainQuads&);
    const auto unit = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("Particles.simulate/kit", &Alone<CSnow, KitPass>, &KitStep)->Unit(unit);
    benchmark::RegisterBenchmark("Particles.simulate/reference", &Alone<CPlainSimulation, SimulationPass>, &PlainStep)
        ->Unit(unit);
    benchmark::RegisterBenchmark("Particles.draw/kit", &Alone<CSnow, KitPass>, &KitDraw)->Unit(unit);
    benchmark::RegisterBenchmark("Particles.draw/reference", &Alone<CPlainQuads, QuadsPass>, &PlainDraw)->Unit(unit);
    // Both sides taking turns in one run: their ratio is in the run's counters, and the name
    // keeps them apart from the "<case>/<side>" rows that tables pair with "<case>/reference".
    benchmark::RegisterBenchmark("Particles.paired/simulate",
                                 &Paired<CSnow, KitPass, CPlainSimulation, SimulationPass>, &KitStep, &PlainStep)
        ->Unit(unit);
    benchmark::RegisterBenchmark("Particles.paired/draw", &Paired<CSnow, KitPass, CPlainQuads, QuadsPass>, &KitDraw,
                                 &PlainDraw)
        ->Unit(unit);
    Bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"Particles.simulate", "Particles.draw"})
        reporter.PrintRatio(name, "kit", "particles");
    for (const char* name : {"simulate", "draw"})
        reporter.PrintPaired(std::string("Particles.paired/") + name, "particles");
    benchmark::Shutdown();
    return 0;
}
