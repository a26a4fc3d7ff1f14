// The software driver's rectangle routines against memcpy of the same bytes in the same run: a
// 1024 x 768 frame (3 MB) filled, copied one to one and stretched, in each blend type. The rate
// is bytes of the frame per second, so that its ratio is the routine's bandwidth as a share of
// memcpy's (target: fills at least 0.5x).
// - Fill/<form>/<type>: FillRectSFTW over the whole frame with a half-transparent colour;
// - Blit/<form>/<type>: BlitSFTW of a 1024 x 768 image onto the frame, unmodulated, and
//   BlitModulated the same with a modulating colour;
// - Stretch/<form>/<type>: StretchBlitSFTW of a 512 x 384 image to the whole frame;
// <form> is MMX (the processor's form: SSE2 in 64-bit words per pixel) or plain (the tables).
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
constexpr size_t kBytes = size_t(kWidth) * kHeight * 4;

struct SBuffers
{
    SBuffers() : frame(size_t(kWidth) * kHeight, 0xFF102030u), image(size_t(kWidth) * kHeight)
    {
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint32_t(i * 2654435761u) | 0x40000000u;
    }
    std::vector<uint32_t> frame;
    std::vector<uint32_t> image;
};

SBuffers& Buffers()
{
    static SBuffers buffers;
    return buffers;
}

void Finish(benchmark::State& state)
{
    benchmark::ClobberMemory();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void Reference(benchmark::State& state)
{
    SBuffers& b = Buffers();
    for (auto _ : state)
    {
        std::memcpy(b.frame.data(), b.image.data(), kBytes);
        benchmark::DoNotOptimize(b.frame.data());
    }
    Finish(state);
}

// Runs a drawing of the frame in the form and the blend type of the benchmark's argument.
template <class TDraw>
void Measure(benchmark::State& state, bool mmx, TDraw draw)
{
    SetMmxForm(mmx);
    SBuffers& b = Buffers();
    const int32_t type = int32_t(state.range(0));
    for (auto _ : state)
    {
        draw(b, type);
        benchmark::DoNotOptimize(b.frame.data());
    }
    Finish(state);
}

void Fill(benchmark::State& state, bool mmx)
{
    Measure(state, mmx, [](SBuffers& b, int32_t type) {
        FillRectSFTW(b.frame.data(), kWidth, kHeight, kWidth * 4, 0.0f, 0.0f, float(kWidth), float(kHeight), type,
                     0x80C08040u);
    });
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
    const char* cases[] = {"Fill", "Blit", "BlitModulated", "Stretch", "FillPlain", "BlitPlain"};
    for (const char* name : cases)
        add(std::string(name) + "/reference", &Reference);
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
