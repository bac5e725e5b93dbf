// Flips, turns, crop, canvas size, resampling and free rotation on a
// 6000 x 4000 image. The exact operations are measured against a plain copy
// of the image; "bytes_per_second" counts the bytes read plus written.
// Each case runs once before timing, so that the destination already has
// its size and its pages (fresh pages cost more than the work here); the
// "IntoNewImage" cases include that cost.
#include "filters/ConvKernels.h"
#include "filters/HdrGeometry.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int W = 6000, H = 4000;
// The byte counts take 16 bytes per pixel: 6000 * 4000 * 16 = 384,000,000 bytes per image.
constexpr int64_t ImageBytes = int64_t(W) * H * 16;

const THdrImage &Source()
{
    static THdrImage image(W, H);
    // The static bool makes the fill run only once, on the first call. The pattern wraps every 256
    // steps; for example, at x = 1, y = 2 blue is (7 + 2) % 256 / 255 = 9/255.
    static const bool filled = [] {
        for (int y = 0; y < H; ++y) {
            TPixelHdr *row = image.Row(y);
            for (int x = 0; x < W; ++x)
                row[x] = {float((x * 7 + y) % 256) / 255.0f, float((x + y * 3) % 256) / 255.0f,
                          float((x ^ y) % 256) / 255.0f, 1};
        }
        return true;
    }();
    (void)filled;
    return image;
}

THdrImage &Work()
{
    static THdrImage image;
    // Reassigns the shared image from Source on every call, so each benchmark that calls Work
    // starts from the same content. Inside its loop the in-place operation then keeps working on
    // its own output.
    image.Assign(&Source());
    return image;
}

void CopyPixels(const THdrImage &source, THdrImage &destination)
{
    for (int y = 0; y < source.Height(); ++y)
        std::memcpy(destination.Row(y), source.Row(y), size_t(source.Width()) * sizeof(TPixelHdr));
}

void ReadWrite(benchmark::State &state, int64_t bytes)
{
    // Multiplies the per-iteration byte count by the iteration count; for a whole-image read plus
    // write that is 768,000,000 bytes per iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_PlainCopy(benchmark::State &state)
{
    THdrImage destination(W, H);
    // The warm-up copy faults in the destination's pages before timing.
    CopyPixels(Source(), destination);
    for (auto _ : state)
        CopyPixels(Source(), destination);
    ReadWrite(state, 2 * ImageBytes);
}

void BM_PlainCopyIntoNewImage(benchmark::State &state)
{
    for (auto _ : state) {
        // Constructed inside the loop, so allocation and first touch are timed; DoNotOptimize
        // keeps the assignment from being discarded.
        THdrImage destination;
        destination.Assign(&Source());
        benchmark::DoNotOptimize(destination.Row(0));
    }
    ReadWrite(state, 2 * ImageBytes);
}

void BM_FlipHorizontal(benchmark::State &state)
{
    THdrImage &image = Work();
    for (auto _ : state)
        FlipHorizontal(image, WholeRect);
    ReadWrite(state, 2 * ImageBytes);
}

void BM_FlipVertical(benchmark::State &state)
{
    THdrImage &image = Work();
    for (auto _ : state)
        FlipVertical(image, WholeRect);
    ReadWrite(state, 2 * ImageBytes);
}

// A rectangle short of the full width swaps pixels instead of row addresses.
void BM_FlipVerticalInnerRect(benchmark::State &state)
{
    THdrImage &image = Work();
    for (auto _ : state)
        FlipVertical(image, {1, 0, W, H});
    ReadWrite(state, 2 * ImageBytes);
}

void BM_Rotate180(benchmark::State &state)
{
    THdrImage &image = Work();
    for (auto _ : state)
        Rotate180(image, WholeRect);
    ReadWrite(state, 2 * ImageBytes);
}

template <bool Clockwise> void BM_Rotate90(benchmark::State &state)
{
    // The turned image is 4000 wide and 6000 high. Both directions give that size, so the
    // clockwise warm-up serves the counter-clockwise case too.
    THdrImage destination(H, W);
    Rotate90Cw(Source(), destination);
    for (auto _ : state)
        Clockwise ? Rotate90Cw(Source(), destination) : Rotate90Ccw(Source(), destination);
    ReadWrite(state, 2 * ImageBytes);
}

// As the command runs it: the document image still has the old size, so
// the turned image is allocated anew.
void BM_Rotate90CwIntoNewImage(benchmark::State &state)
{
    for (auto _ : state) {
        THdrImage destination(W, H);
        Rotate90Cw(Source(), destination);
        benchmark::DoNotOptimize(destination.Row(0));
    }
    ReadWrite(state, 2 * ImageBytes);
}

void BM_CropTo(benchmark::State &state)
{
    THdrImage destination;
    // Insetting 500 pixels on each side leaves 5000 x 3000, so 2 * 5000 * 3000 * 16 = 480,000,000
    // bytes per iteration.
    CropTo(Source(), destination, {500, 500, W - 500, H - 500});
    for (auto _ : state)
        CropTo(Source(), destination, {500, 500, W - 500, H - 500});
    ReadWrite(state, 2 * int64_t(W - 1000) * (H - 1000) * 16);
}

void BM_CanvasSize(benchmark::State &state)
{
    THdrImage destination;
    CanvasSize(Source(), destination, W + 1000, H + 1000, WhitePixel, 4);
    for (auto _ : state)
        CanvasSize(Source(), destination, W + 1000, H + 1000, WhitePixel, 4);
    // Reads the 384,000,000-byte source and writes a 7000 x 5000 image of 560,000,000 bytes.
    ReadWrite(state, ImageBytes + int64_t(W + 1000) * (H + 1000) * 16);
}

void BM_Resize(benchmark::State &state)
{
    const int filter = int(state.range(0));
    const int percent = int(state.range(1));
    THdrImage destination;
    // Percent 50 gives 3000 x 2000, and 200 gives 12000 x 8000. The warm-up call gives the
    // destination that size before timing.
    ResizeTo(Source(), destination, W * percent / 100, H * percent / 100, TInterpolation(filter), 0);
    for (auto _ : state)
        ResizeTo(Source(), destination, W * percent / 100, H * percent / 100, TInterpolation(filter), 0);
    // Any filter other than ipLanczos is labelled bicubic; the registration below passes 4 for
    // that case.
    state.SetLabel((filter == ipLanczos ? "Lanczos " : "bicubic ") + std::to_string(percent) + " %");
}

// The 200 % bicubic resize on each instruction set (0 SSE2, 1 AVX2,
// 2 AVX-512): the row pass gathers its taps pixel by pixel into vectors, the
// column pass weighs whole rows.
void BM_ResizeVectorSet(benchmark::State &state)
{
    LimitVectorSet(TVectorSet(state.range(0)));
    THdrImage destination;
    ResizeTo(Source(), destination, 2 * W, 2 * H, ipBicubic, 0);
    for (auto _ : state)
        ResizeTo(Source(), destination, 2 * W, 2 * H, ipBicubic, 0);
    // Sets the limit back to AVX-512 after the timed loop, so benchmarks that run later are not
    // held to the set chosen here.
    LimitVectorSet(TVectorSet::Avx512);
    state.SetLabel(state.range(0) == 0 ? "SSE2" : state.range(0) == 1 ? "AVX2" : "AVX-512");
}

// A new image every time: the first touch of its pages included.
void BM_ResizeIntoNewImage(benchmark::State &state)
{
    for (auto _ : state) {
        THdrImage destination;
        ResizeTo(Source(), destination, 2 * W, 2 * H, ipBicubic, 0);
        state.PauseTiming();
        // Freeing is kept out of the timing; allocation and the first touch inside ResizeTo remain
        // in it.
        destination.Clear();
        state.ResumeTiming();
    }
    state.SetLabel("bicubic 200 %");
}

void BM_Stretch(benchmark::State &state)
{
    const int mode = int(state.range(0));
    THdrImage destination;
    StretchTo(Source(), destination, W / 2, H / 2, mode);
    for (auto _ : state)
        StretchTo(Source(), destination, W / 2, H / 2, mode);
    state.SetLabel(mode == 0 ? "nearest 50 %" : "bicubic 50 %");
}

void BM_Rotate17(benchmark::State &state)
{
    const int mode = int(state.range(0));
    THdrImage destination;
    // The argument is one above the interpolation value, so registrations 5, 1 and 9 pass 4, 0 and
    // 8.
    RotateTo(Source(), destination, 17, true, WhitePixel, TInterpolation(mode - 1));
    for (auto _ : state)
        RotateTo(Source(), destination, 17, true, WhitePixel, TInterpolation(mode - 1));
    state.SetLabel(mode == 5 ? "bicubic" : mode == 1 ? "nearest" : "Lanczos");
}

} // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopyIntoNewImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlipHorizontal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlipVertical)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlipVerticalInnerRect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rotate180)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Rotate90, true)->Name("BM_Rotate90Cw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Rotate90, false)->Name("BM_Rotate90Ccw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rotate90CwIntoNewImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CropTo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CanvasSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Resize)
    ->Args({ipLanczos, 50})
    ->Args({ipLanczos, 200})
    ->Args({4, 50})
    ->Args({4, 200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Arguments 0, 1 and 2 are cast to TVectorSet and labelled SSE2, AVX2 and AVX-512 in that order.
BENCHMARK(BM_ResizeVectorSet)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResizeIntoNewImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stretch)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// The labels follow the code: 5 is bicubic, 1 is nearest and any other value is Lanczos.
BENCHMARK(BM_Rotate17)->Arg(5)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();
