// The software driver's rectangle routines against memcpy of the same bytes in the same run: a
// 1024 x 768 frame (3 MB) filled, copied one to one and stretched, in each blend type. The rate
// is bytes of the frame per second, so that its ratio is the routine's bandwidth as a share of
// memcpy's (target: fills at least 0.5x).
// - Fill/<form>/<type>: FillRectSFTW over the whole frame with a half-transparent colour;
// - Blit/<form>/<type>: BlitSFTW of a 1024 x 768 image onto the frame, unmodulated, and
//   BlitModulated the same with a modulating colour;
// - Stretch/<form>/<type>: StretchBlitSFTW of a 512 x 384 image to the whole frame;
// - Fill.64MB/<form>/<type>: the fill on a 4096 x 4096 frame (64 MB), beside memcpy of 64 MB:
//   3 MB stay in the processor's caches, 64 MB do not;
// <form> is MMX (the processor's form: SSE2 in 64-bit words per pixel) or plain (the tables).
// The reference of a case is registered once, without the blend type: every type of the case
// is set beside it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/software/Blend_SFTW.h"

namespace {

using namespace Engine::Graphics;

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kLargeSide = 4096;

struct SBuffers
{
    SBuffers(int32_t frameWidth, int32_t frameHeight)
        : width(frameWidth), height(frameHeight), frame(Pixels(), 0xFF102030u), image(Pixels())
    {
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint32_t(i * 2654435761u) | 0x40000000u;
    }
    size_t Pixels() const { return size_t(width) * size_t(height); }
    size_t Bytes() const { return Pixels() * 4; }

    int32_t width;
    int32_t height;
    std::vector<uint32_t> frame;
    std::vector<uint32_t> image;
};

// The 1024 x 768 frame, or the 4096 x 4096 one; made at their first use.
SBuffers& Buffers(bool large = false)
{
    if (large)
    {
        static SBuffers buffers(kLargeSide, kLargeSide);
        return buffers;
    }
    static SBuffers buffers(kWidth, kHeight);
    return buffers;
}

void Finish(benchmark::State& state, const SBuffers& b)
{
    benchmark::ClobberMemory();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.Bytes()));
}

void Reference(benchmark::State& state, bool large)
{
    SBuffers& b = Buffers(large);
    for (auto _ : state)
    {
        std::memcpy(b.frame.data(), b.image.data(), b.Bytes());
        benchmark::DoNotOptimize(b.frame.data());
    }
    Finish(state, b);
}

// Runs a drawing of the frame in the form and the blend type of the benchmark's argument.
template <class TDraw>
void Measure(benchmark::State& state, bool mmx, TDraw draw, bool large = false)
{
    SetMmxForm(mmx);
    SBuffers& b = Buffers(large);
    const int32_t type = int32_t(state.range(0));
    for (auto _ : state)
    {
        draw(b, type);
        benchmark::DoNotOptimize(b.frame.data());
    }
    Finish(state, b);
}

void Fill(benchmark::State& state, bool mmx, bool large = false)
{
    Measure(
        state, mmx,
        [](SBuffers& b, int32_t type) {
            FillRectSFTW(b.frame.data(), b.width, b.height, b.width * 4, 0.0f, 0.0f, float(b.width),
                         float(b.height), type, 0x80C08040u);
        },
        large);
}

void Blit(benchmark::State& state, bool mmx, uint32_t color)
{
    Measure(state, mmx, [color](SBuffers& b, int32_t type) {
        BlitSFTW(b.frame.data(), kWidth, kHeight, kWidth * 4, b.image.data(), kWidth, kHeight, 0.0f, 0.0f,
                 float(kWidth), float(kHeight), 0, 0, type, color);
    });
}

void Stretch(benchmark::State& state, bool mmx)
{
    Measure(state, mmx, [](SBuffers& b, int32_t type) {
        StretchBlitSFTW(b.frame.data(), kWidth, kHeight, kWidth * 4, b.image.data(), kWidth / 2, kHeight / 2, 0.0f,
                        0.0f, float(kWidth), float(kHeight), 0, 0, (kWidth / 2) << 16, (kHeight / 2) << 16, type,
                        kSoftwareNoModulation);
    });
}

void Register()
{
    auto add = [](const std::string& name, auto run) {
        benchmark::RegisterBenchmark(name.c_str(), run)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    auto reference = [](const std::string& name, bool large) {
        benchmark::RegisterBenchmark(name.c_str(), &Reference, large)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    const char* cases[] = {"Fill", "Blit", "BlitModulated", "Stretch", "FillPlain", "BlitPlain"};
    for (const char* name : cases)
        reference(std::string(name) + "/reference", false);
    reference("Fill.64MB/reference", true);
    add("Fill.64MB/MMX", [](benchmark::State& state) { Fill(state, true, true); });
    add("Fill/MMX", [](benchmark::State& state) { Fill(state, true); });
    add("FillPlain/plain", [](benchmark::State& state) { Fill(state, false); });
    add("Blit/MMX", [](benchmark::State& state) { Blit(state, true, kSoftwareNoModulation); });
    add("BlitPlain/plain", [](benchmark::State& state) { Blit(state, false, kSoftwareNoModulation); });
    add("BlitModulated/MMX", [](benchmark::State& state) { Blit(state, true, 0xC0FFC080u); });
    add("Stretch/MMX", [](benchmark::State& state) { Stretch(state, true); });
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FillSoftwareTables(true);
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
