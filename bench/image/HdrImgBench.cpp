// The raster's memory: allocating, filling and copying a 6000 x 4000 image
// against the same with one allocation per row.
#include "image/HdrImg.h"
#include "image/RowEngine.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int W = 6000, H = 4000;
// Every byte counter below uses 16 bytes per pixel: 6000 x 4000 x 16 = 384,000,000 bytes per
// image.
constexpr TPixelHdr Grey{0.5f, 0.5f, 0.5f, 1};

// The plain alternative: every row its own zero-filled array.
struct TRowImage {
    std::vector<std::unique_ptr<TPixelHdr[]>> Rows;
    TRowImage()
    {
        Rows.reserve(H);
        for (int y = 0; y < H; ++y)
            Rows.emplace_back(new TPixelHdr[W]());
    }
};

void BM_AllocateAndFill(benchmark::State &state)
{
    // The image is built and destroyed inside each iteration, so allocation, fill and release are
    // all timed; DoNotOptimize on the last row keeps the work from being removed.
    for (auto _ : state) {
        THdrImage img(W, H);
        img.FillRect(WholeRect, Grey);
        benchmark::DoNotOptimize(img.Row(H - 1));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(W) * H * 16);
}

void BM_AllocateAndFillPerRow(benchmark::State &state)
{
    for (auto _ : state) {
        TRowImage img;
        for (auto &row : img.Rows)
            std::fill(row.get(), row.get() + W, Grey);
        benchmark::DoNotOptimize(img.Rows.back().get());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(W) * H * 16);
}

void BM_CopyIntoNewImage(benchmark::State &state)
{
    THdrImage source(W, H);
    source.FillRect(WholeRect, Grey);
    for (auto _ : state) {
        // Copy starts empty, so Assign has to allocate as well as copy, unlike
        // BM_CopyIntoExistingImage.
        THdrImage copy;
        copy.Assign(&source);
        benchmark::DoNotOptimize(copy.Row(H - 1));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(W) * H * 16);
}

// Assign into an image of the same size: the copy alone, at 1 and 2
// threads (the argument).
void BM_CopyIntoExistingImage(benchmark::State &state)
{
    SetThreadCount(int(state.range(0)));
    THdrImage source(W, H), copy(W, H);
    source.FillRect(WholeRect, Grey);
    for (auto _ : state) {
        copy.Assign(&source);
        benchmark::DoNotOptimize(copy.Row(H - 1));
    }
    state.SetBytesProcessed(state.iterations() * int64_t(W) * H * 16);
    SetThreadCount(0);
}

// What the copy is measured against: one memcpy of the whole block, cut in
// as many contiguous parts as threads (the argument).
void BM_Memcpy(benchmark::State &state)
{
    // With 2 parts each copy moves 384,000,000 / 2 = 192,000,000 bytes; part i starts at i * bytes
    // / parts.
    const size_t bytes = size_t(W) * H * 16, parts = size_t(state.range(0));
    // Filling both buffers with different bytes commits their pages before the timed loop.
    std::vector<char> source(bytes, 1), target(bytes, 2);
    for (auto _ : state) {
        std::vector<std::thread> threads;
        // Threads are started and joined inside the timed loop, so their start-up cost is counted,
        // while the main thread copies part 0 alongside them.
        for (size_t i = 1; i < parts; ++i)
            threads.emplace_back([&, i] {
                std::memcpy(target.data() + i * bytes / parts, source.data() + i * bytes / parts, bytes / parts);
            });
        std::memcpy(target.data(), source.data(), bytes / parts);
        for (std::thread &t : threads)
            t.join();
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

void BM_CopyIntoNewImagePerRow(benchmark::State &state)
{
    TRowImage source;
    for (auto &row : source.Rows)
        std::fill(row.get(), row.get() + W, Grey);
    for (auto _ : state) {
        // A fresh per-row image each iteration, matching BM_CopyIntoNewImage, where allocation is
        // timed too.
        TRowImage copy;
        for (int y = 0; y < H; ++y)
            std::copy(source.Rows[size_t(y)].get(), source.Rows[size_t(y)].get() + W, copy.Rows[size_t(y)].get());
        benchmark::DoNotOptimize(copy.Rows.back().get());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(W) * H * 16);
}

void BM_Exchange(benchmark::State &state)
{
    THdrImage a(W, H), b(W, H);
    for (auto _ : state) {
        // Both images stay the same size, so each call swaps between two equal images; this one is
        // reported in the default time unit, not milliseconds.
        a.Exchange(&b);
        benchmark::DoNotOptimize(a.Row(0));
    }
}

void BM_GetMinMax(benchmark::State &state)
{
    THdrImage img(W, H);
    img.FillRect(WholeRect, Grey);
    for (auto _ : state) {
        float mn = 0, mx = 0;
        img.GetMinMax(WholeRect, mn, mx);
        benchmark::DoNotOptimize(mn);
    }
}

void BM_SampleBicubic(benchmark::State &state)
{
    THdrImage img(W, H);
    img.FillRect(WholeRect, Grey);
    THdrManager m(img, WholeRect);
    m.SetFilter(5);
    // One million samples per iteration at fractional positions i % W + 0.3 and i % H + 0.6; for i
    // = 6005 that is (5.3, 2005.6). Summing the red channel keeps the calls from being removed.
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < 1000000; ++i)
            sum += m.Sample(float(i % W) + 0.3f, float(i % H) + 0.6f).Red;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}

} // namespace

BENCHMARK(BM_AllocateAndFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllocateAndFillPerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIntoNewImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIntoNewImagePerRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyIntoExistingImage)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memcpy)->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Exchange);
BENCHMARK(BM_GetMinMax)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleBicubic)->Unit(benchmark::kMillisecond);
