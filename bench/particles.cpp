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

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "engine/core/base/Random.h"
#include "engine/core/geometry/Noise.h"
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

void SimulateKit(benchmark::State& state)
{
    CSnow snow;
    int64_t particles = 0;
    for (auto _ : state)
    {
        snow.Step();
        particles += snow.emitter->GetNumParticles();
    }
    state.SetItemsProcessed(particles);
}

struct SPlain
{
    float x, y, vx, vy, phase, age, life;
};

void SimulateReference(benchmark::State& state)
{
    std::vector<SPlain> particles(kParticles);
    Engine::CRandom random(7);
    for (int i = 0; i < kParticles; ++i)
        particles[size_t(i)] =
            SPlain{float(i % 800), 0.0f, 0.0f, 60.0f, float(random.Next() & 0x7FFF) * 0.1432f, 0.0f, 8.0f};
    float time = 0.0f;
    int64_t count = 0;
    for (auto _ : state)
    {
        for (SPlain& p : particles)
        {
            const float g = p.phase + 2.5f * time;
            const float s = 2.5f * kStep;
            const float nx = 3.0f * Engine::Geometry::IntegrateNoise1(g, g + s);
            const float ny = 3.0f * Engine::Geometry::IntegrateNoise1(g + 450.0f, g + 450.0f + s);
            p.x += (kStep + nx) * p.vx;
            p.y += (kStep + ny) * p.vy;
            p.age += kStep;
            if (p.age >= p.life)
                p.age = 0.0f;
        }
        time += kStep;
        count += kParticles;
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(count);
}

void DrawKit(benchmark::State& state)
{
    CSnow snow;
    int64_t particles = 0;
    for (auto _ : state)
        particles += snow.emitter->Render();
    state.SetItemsProcessed(particles);
}

void DrawReference(benchmark::State& state)
{
    struct SVertex
    {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    std::vector<SPlain> particles(kParticles);
    for (int i = 0; i < kParticles; ++i)
        particles[size_t(i)] = SPlain{float(i % 800), float(i % 600), 0.0f, 0.0f, float(i) * 0.01f, 0.0f, 8.0f};
    std::vector<SVertex> vertices(size_t(kParticles) * 4);
    int64_t count = 0;
    for (auto _ : state)
    {
        SVertex* out = vertices.data();
        for (const SPlain& p : particles)
        {
            const float c = std::cos(p.phase) * 3.2f, s = std::sin(p.phase) * 3.2f;
            const uint32_t color = 0xFF000000u | uint32_t(p.age * 255.0f / p.life);
            out[0] = SVertex{p.x - c + s, p.y - s - c, 0.0f, color, 0.0f, 0.0f};
            out[1] = SVertex{p.x + c + s, p.y + s - c, 0.0f, color, 1.0f, 0.0f};
            out[2] = SVertex{p.x + c - s, p.y + s + c, 0.0f, color, 1.0f, 1.0f};
            out[3] = SVertex{p.x - c - s, p.y - s + c, 0.0f, color, 0.0f, 1.0f};
            out += 4;
        }
        count += kParticles;
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(count);
}


} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("Particles.simulate/kit", &SimulateKit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Particles.simulate/reference", &SimulateReference)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Particles.draw/kit", &DrawKit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Particles.draw/reference", &DrawReference)->Unit(benchmark::kMillisecond);
    Bench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"Particles.simulate", "Particles.draw"})
        reporter.PrintRatio(name, "kit", "particles");
    benchmark::Shutdown();
    return 0;
}
