// Every adjustment on a 6000 x 4000 image, and every row of the operation
// table with its sample record. Each iteration starts from the same
// untouched picture (restored outside the timing), so operations that
// would become neutral after a first run keep doing their full work.
#include "adjust/ColorAdjust.h"
#include "adjust/HdrHistog.h"
#include "adjust/HdrLayers.h"
#include "adjust/ToneCurves.h"
#include "adjust/ToneMap.h"
#include "app/headless/Operations.h"
#include "image/RowEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int W = 6000, H = 4000;

// A photo-like picture: smooth gradients with fine noise, as continuous
// floats, as the 256 levels of an 8-bit file, and spread over 1/16..16 on a
// logarithmic scale (continuous, or rounded to half-float precision as an
// OpenEXR file holds it).
enum TSourceKind { skFloat, skBytes, skHdr, skHdrHalf };

float ToHalfPrecision(float v)
{
    int e;
    const float m = std::frexp(v, &e);
    return std::ldexp(std::nearbyint(m * 2048) / 2048, e);
}

std::unique_ptr<THdrImage> MakeSource(TSourceKind kind)
{
    const bool hdr = kind == skHdr || kind == skHdrHalf;
    auto image = std::make_unique<THdrImage>(W, H);
    // The HDR sources use a different seed from the 0..1 sources, so their noise differs. Each
    // pixel draws three noise values in blue, green, red order, so the picture is the same on
    // every run.
    std::mt19937 gen(hdr ? 2 : 1);
    std::uniform_real_distribution<float> noise(-0.04f, 0.04f);
    for (int y = 0; y < H; ++y) {
        TPixelHdr *row = image->Row(y);
        for (int x = 0; x < W; ++x) {
            const float u = float(x) / W, v = float(y) / H;
            // Each channel is a slow sine or cosine wave plus noise. With an amplitude of 0.4 and
            // noise of ±0.04, values stay within 0.06..0.94.
            float b = 0.5f + 0.4f * std::sin(6 * u + 2 * v) + noise(gen);
            float g = 0.5f + 0.4f * std::sin(4 * v - 3 * u) + noise(gen);
            float r = 0.5f + 0.4f * std::cos(5 * u * v + u) + noise(gen);
            if (hdr) {
                // Maps 0..1 to 2^-4..2^4 on a logarithmic scale: 0.5 becomes 1, 0 would become
                // 1/16 and 1 would become 16.
                b = std::exp2(8 * b - 4), g = std::exp2(8 * g - 4), r = std::exp2(8 * r - 4);
                if (kind == skHdrHalf)
                    b = ToHalfPrecision(b), g = ToHalfPrecision(g), r = ToHalfPrecision(r);
            } else {
                // With the amplitudes above the clamp does not change these values; rounding to a
                // byte and back then leaves only 256 levels for skBytes.
                b = std::clamp(b, 0.0f, 1.0f), g = std::clamp(g, 0.0f, 1.0f), r = std::clamp(r, 0.0f, 1.0f);
                if (kind == skBytes)
                    b = ByteToFloat(FloatToByte(b)), g = ByteToFloat(FloatToByte(g)), r = ByteToFloat(FloatToByte(r));
            }
            row[x] = {b, g, r, 1};
        }
    }
    return image;
}

// Builds each kind of picture once, on first request, and keeps it for the rest of the process.
// Run asks for it before its timed loop, so building it is never timed. The enum values 0..3 index
// the four slots directly.
const THdrImage &Source(TSourceKind kind)
{
    static std::unique_ptr<THdrImage> sources[4];
    if (!sources[kind])
        sources[kind] = MakeSource(kind);
    return *sources[kind];
}

void Run(benchmark::State &state, TSourceKind kind, const std::function<void(THdrImage &)> &op)
{
    const THdrImage &src = Source(kind);
    // Allocated once per benchmark. Every iteration overwrites it from src while timing is paused,
    // so only op is measured and each op sees the untouched picture.
    THdrImage work(W, H);
    for (auto _ : state) {
        state.PauseTiming();
        // Operations from the table, such as resize or canvas size, can change the dimensions.
        // Without this reset, the row copies below would write outside the rows that work then
        // has.
        if (work.Width() != W || work.Height() != H) // a geometry operation sized it
            work.SetSize(W, H);
        for (int y = 0; y < H; ++y)
            std::memcpy(work.Row(y), src.Row(y), sizeof(TPixelHdr) * W);
        state.ResumeTiming();
        op(work);
        // Makes the compiler treat op's writes as visible, so they cannot be dropped as unused.
        benchmark::ClobberMemory();
    }
    // Counts pixels, so the report shows pixels per second for the full 6000 x 4000 picture,
    // whatever the operation did to its size.
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

// The same at 1 and 2 threads (the argument), for the main pixel maps.
#define ADJUST_BENCH_THREADS(name, kind, body)                                                                         \
    void BM_##name(benchmark::State &state)                                                                            \
    {                                                                                                                  \
        SetThreadCount(int(state.range(0)));                                                                           \
        Run(state, kind, [](THdrImage & i) body);                                                                      \
        SetThreadCount(0);                                                                                             \
    }                                                                                                                  \
    BENCHMARK(BM_##name)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()

// Unlike ADJUST_BENCH_THREADS, this form leaves the thread count as it is. That macro sets 1 or 2
// from the argument and passes 0 to SetThreadCount when it finishes.
#define ADJUST_BENCH(name, kind, body)                                                                                 \
    void BM_##name(benchmark::State &state)                                                                            \
    {                                                                                                                  \
        Run(state, kind, [](THdrImage & i) body);                                                                      \
    }                                                                                                                  \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->UseRealTime()

const TRect All = WholeRect;

ADJUST_BENCH(ToneMapLinear, skHdr, { ToneMapImage(i, tmNone, false, 0, All); });
ADJUST_BENCH_THREADS(ToneMapGamma, skHdr, { ToneMapImage(i, tmGamma, false, 0, All); });
ADJUST_BENCH(ToneMapReinhard, skHdr, { ToneMapImage(i, tmReinhard, false, 0, All); });
ADJUST_BENCH(ToneMapJimAndRichard, skHdr, { ToneMapImage(i, tmJimAndRichard, false, 0, All); });
// The same gamma map as ToneMapGamma, on values rounded as a half-float file stores them.
ADJUST_BENCH(ToneMapGammaHalf, skHdrHalf, { ToneMapImage(i, tmGamma, false, 0, All); });
ADJUST_BENCH(ToneMapReinhardHalf, skHdrHalf, { ToneMapImage(i, tmReinhard, false, 0, All); });
ADJUST_BENCH(ToneMapGammaLuminosity, skHdr, { ToneMapImage(i, tmGamma, true, 0, All); });
ADJUST_BENCH(LocalToneMapR3, skHdr, { LocalToneMapImage(i, tmJimAndRichard, false, 3, 0, All); });
ADJUST_BENCH(LocalToneMapR3Luminosity, skHdr, { LocalToneMapImage(i, tmJimAndRichard, true, 3, 0, All); });
// A radius of 30 runs exactly one iteration instead of the count the library would choose.
ADJUST_BENCH(LocalToneMapR30, skHdr, { LocalToneMapImage(i, tmJimAndRichard, false, 30, 0, All); })->Iterations(1);
ADJUST_BENCH(LocalToneMapR3Gamma, skHdr, { LocalToneMapImage(i, tmGamma, false, 3, 0, All); });
ADJUST_BENCH(OffsetImage, skFloat, { OffsetImage(i, 0.1f, All); });

void BM_HistogramSampled(benchmark::State &state)
{
    // The histogram object is reused across iterations. The source is only read, so no restore is
    // needed between runs.
    THistogramHdr h;
    h.SetChannels(0x17); // blue, green, red, luminosity
    h.SetBinCount(256);
    const THdrImage &source = Source(skFloat); // made before the timing
    for (auto _ : state)
        h.ComputeSampled(source, All);
}
BENCHMARK(BM_HistogramSampled)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistogramFull(benchmark::State &state)
{
    SetThreadCount(int(state.range(0)));
    THistogramHdr h;
    h.SetChannels(0x17);
    // 512 bins here against 256 in the sampled form; the thread count comes from the benchmark
    // argument as in the adjustment macros.
    h.SetBinCount(512);
    const THdrImage &source = Source(skFloat); // made before the timing
    for (auto _ : state)
        h.Compute(source, All, 1, 1);
    SetThreadCount(0);
}
BENCHMARK(BM_HistogramFull)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

ADJUST_BENCH(LevelsLinearRange, skFloat, { ApplyLevels(i, 1, 0.1f, 0.9f, 0, 1, All); });
ADJUST_BENCH(LevelsGamma, skFloat, { ApplyLevels(i, 1.8f, 0.1f, 0.9f, 0, 1, All); });
// The same levels as LevelsGamma, but on a source that has only 256 distinct values per channel.
ADJUST_BENCH(LevelsGamma8Bit, skBytes, { ApplyLevels(i, 1.8f, 0.1f, 0.9f, 0, 1, All); });
ADJUST_BENCH_THREADS(ColorBalance, skFloat, { ColorBalance(i, 0.2f, -0.1f, 0.3f, All); });
ADJUST_BENCH(Contrast, skFloat, { Contrast(i, 0.3f, All); });
ADJUST_BENCH_THREADS(Gamma, skFloat, { Gamma(i, 2.2f, All); });
ADJUST_BENCH_THREADS(Gamma8Bit, skBytes, { Gamma(i, 2.2f, All); });
ADJUST_BENCH(SCurve, skFloat, { SCurve(i, 2, All); });
ADJUST_BENCH(SCurve8Bit, skBytes, { SCurve(i, 2, All); });
// The two level benchmarks pass the same four numbers. Apply picks its overload from the parameter
// struct's type, so only the struct type differs.
ADJUST_BENCH(LevelsLinear, skFloat, { Apply(i, All, TLevelsParams{50, 100, -30, 180}); });
ADJUST_BENCH(LevelsExponential, skFloat, { Apply(i, All, TLevelsCurveParams{50, 100, -30, 180}); });
ADJUST_BENCH_THREADS(Saturation, skFloat, { Saturation(i, 0.4f, All); });
ADJUST_BENCH_THREADS(Hue, skFloat, { Hue(i, 0.25f, All); });
ADJUST_BENCH(Grayscale, skFloat, { Grayscale(i, gmLuminosity, All); });
ADJUST_BENCH_THREADS(Negative, skFloat, { Negative(i, All); });
ADJUST_BENCH(AutoEqualize, skFloat, { AutoEqualize(i, All, 0.2f); });
ADJUST_BENCH(AutoWhiteBalance, skFloat, { AutoWhiteBalance(i, All, 0.2f); });
// All ColoredLayer cases use the same colour and opacity 0.5 and differ only in blend mode and the
// last flag.
ADJUST_BENCH(ColoredLayerNormal, skFloat, { ColoredLayer({0.2f, 0.5f, 0.8f, 1}, i, All, 0.5f, bmNormal, false); });
ADJUST_BENCH(ColoredLayerOverlay, skFloat, { ColoredLayer({0.2f, 0.5f, 0.8f, 1}, i, All, 0.5f, bmOverlay, false); });
ADJUST_BENCH(ColoredLayerGammaLight, skFloat, {
    ColoredLayer({0.2f, 0.5f, 0.8f, 1}, i, All, 0.5f, bmGammaLight, false);
});
ADJUST_BENCH(ColoredLayerGammaLight8Bit, skBytes, {
    ColoredLayer({0.2f, 0.5f, 0.8f, 1}, i, All, 0.5f, bmGammaLight, false);
});
ADJUST_BENCH(ColoredLayerColor, skFloat, { ColoredLayer({0.2f, 0.5f, 0.8f, 1}, i, All, 0.5f, bmColor, true); });

// BM_Table/<id>: the row's operation with its sample record, in its one
// form (the sample records are made for small test pictures: the sizes of
// "resize" and "canvassize" are tiny here).
[[maybe_unused]] const bool TableRegistered = [] {
    // Runs during static initialisation, before the benchmark main starts, and registers one
    // benchmark per table entry. The lambdas capture op by reference, so each entry must stay
    // alive until the benchmarks have run. The returned bool exists only to force this lambda to
    // run once.
    for (const TOperation &op : Operations())
        benchmark::RegisterBenchmark((std::string("BM_Table/") + op.Id).c_str(),
                                     [&op](benchmark::State &state) {
                                         // Uses the shared restore loop, so every row starts from
                                         // the same float picture and gets its own sample
                                         // parameters.
                                         Run(state, skFloat,
                                             [&op](THdrImage &i) { RunOperation(op, i, All, op.Sample); });
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

} // namespace
