// Every neighbourhood filter on 6000 x 4000, at a small and a large radius.
// Convolution filters run in place again and again on one image; the
// denoisers restore their input (outside the timing) because their cost
// depends on the picture. The RSS counter is the process's peak resident
// size: run one family alone to read the memory a filter needs on top of
// its image.
#include "filters/BlurFilters.h"
#include "filters/DetailFilters.h"
#include "filters/HdrConv.h"
#include "filters/NoiseFilters.h"

#include "BenchPicture.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <memory>

namespace {

constexpr int Width = 6000, Height = 4000;

THdrImage &Work()
{
    static std::unique_ptr<THdrImage> img = [] {
        auto p = std::make_unique<THdrImage>(Width, Height);
        FillPicture(*p);
        return p;
    }();
    return *img;
}

// The unfiltered picture, for the denoisers' copy and for restoring.
const THdrImage &Source()
{
    static std::unique_ptr<THdrImage> img = [] {
        auto p = std::make_unique<THdrImage>(Width, Height);
        FillPicture(*p);
        return p;
    }();
    return *img;
}

void Restore(THdrImage &dst, const THdrImage &src)
{
    for (int y = 0; y < src.Height(); ++y)
        std::memcpy(dst.Row(y), src.Row(y), size_t(src.Width()) * sizeof(TPixelHdr));
}

void ReportMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["RSS_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["MPix/s"] =
        benchmark::Counter(double(Width) * Height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

template <class F> void InPlace(benchmark::State &state, F &&filter)
{
    THdrImage &img = Work();
    for (auto _ : state)
        filter(img);
    ReportMemory(state);
}

template <class F> void FromSource(benchmark::State &state, F &&filter)
{
    THdrImage &img = Work();
    const THdrImage &src = Source();
    for (auto _ : state) {
        state.PauseTiming();
        Restore(img, src);
        state.ResumeTiming();
        filter(img, src);
    }
    ReportMemory(state);
}

// state.range(0): radius; state.range(1): 1 for the full variant.
void BM_Soften(benchmark::State &state)
{
    const float r = float(state.range(0));
    InPlace(state, [&](THdrImage &img) {
        state.range(1) ? SoftenFull(img, r, r, 0.5f, WholeRect) : Soften(img, r, 0.5f, WholeRect);
    });
}

void BM_Blur(benchmark::State &state)
{
    const float r = float(state.range(0));
    InPlace(state, [&](THdrImage &img) { state.range(1) ? BlurFull(img, r, r, WholeRect) : Blur(img, r, WholeRect); });
}

void BM_GaussianBlur(benchmark::State &state)
{
    const float r = float(state.range(0));
    InPlace(state, [&](THdrImage &img) {
        state.range(1) ? GaussianBlurFull(img, r, r, 0.5f, WholeRect) : GaussianBlur(img, r, 0.5f, WholeRect);
    });
}

void BM_UnsharpMask(benchmark::State &state)
{
    const float r = float(state.range(0));
    InPlace(state, [&](THdrImage &img) {
        state.range(1) ? UnsharpMaskFull(img, r, r, 0.5f, WholeRect) : UnsharpMask(img, r, 0.5f, WholeRect);
    });
}

// The two passes of the fast variants on their own.
void BM_ConvolveRows(benchmark::State &state)
{
    const TFilterMatrix k = GaussKernel(float(state.range(0)), 0, KernelExponent, 1);
    InPlace(state, [&](THdrImage &img) { ConvolveRows(img, k, WholeRect); });
}

void BM_ConvolveColumns(benchmark::State &state)
{
    const TFilterMatrix k = GaussKernel(float(state.range(0)), 0, KernelExponent, 1);
    InPlace(state, [&](THdrImage &img) { ConvolveColumns(img, k, WholeRect); });
}

// state.range(1): 1 for the logarithmic form.
void BM_MicroDetails(benchmark::State &state)
{
    const float r = float(state.range(0));
    FromSource(state,
               [&](THdrImage &img, const THdrImage &) { MicroDetails(img, state.range(1) != 0, r, 0.5f, WholeRect); });
}

// state.range(0): noise size 1..4; state.range(1): progressive;
// state.range(2): full.
void BM_Denoise(benchmark::State &state)
{
    const int n = int(state.range(0));
    const bool progressive = state.range(1) != 0;
    FromSource(state, [&](THdrImage &img, const THdrImage &src) {
        if (state.range(2))
            DenoiseFull(src, img, n, 5, 0.7f, 0.3f, false, progressive, WholeRect);
        else
            Denoise(img, n, 5, 0.7f, 0.3f, false, progressive, WholeRect);
    });
}

// state.range(0): progressive (half window 10, else 7); state.range(1):
// full; state.range(2): prefiltering.
void BM_FineDenoise(benchmark::State &state)
{
    FromSource(state, [&](THdrImage &img, const THdrImage &src) {
        FineDenoise(src, img, 0.7f, 0.3f, 5, state.range(2) != 0, state.range(0) != 0, state.range(1) != 0, WholeRect);
    });
}

void BM_PartialDesaturate(benchmark::State &state)
{
    FromSource(state, [&](THdrImage &img, const THdrImage &) {
        PartialDesaturate(img, {0.3f, 0.5f, 0.7f, 1}, -1, 3, false, WholeRect);
    });
}

void RadiusArgs(benchmark::internal::Benchmark *b, int large)
{
    b->ArgNames({"r", "full"})->Unit(benchmark::kMillisecond);
    for (int full : {0, 1})
        for (int r : {2, large})
            b->Args({r, full});
}

} // namespace

BENCHMARK(BM_ConvolveRows)->ArgName("r")->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvolveColumns)->ArgName("r")->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Soften)->Apply([](auto *b) { RadiusArgs(b, 12); });
BENCHMARK(BM_Blur)->Apply([](auto *b) { RadiusArgs(b, 20); });
BENCHMARK(BM_GaussianBlur)->Apply([](auto *b) { RadiusArgs(b, 20); });
BENCHMARK(BM_UnsharpMask)->Apply([](auto *b) { RadiusArgs(b, 20); });
BENCHMARK(BM_MicroDetails)
    ->ArgNames({"r", "log"})
    ->Args({2, 0})
    ->Args({20, 0})
    ->Args({2, 1})
    ->Args({20, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Denoise)
    ->ArgNames({"n", "progressive", "full"})
    ->Args({1, 0, 0})
    ->Args({2, 0, 0})
    ->Args({4, 1, 0})
    ->Args({1, 0, 1})
    ->Args({4, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FineDenoise)
    ->ArgNames({"progressive", "full", "prefilter"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialDesaturate)->Unit(benchmark::kMillisecond);
