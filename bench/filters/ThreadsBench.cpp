// The neighbourhood filters at 1 and 2 threads on 6000 x 4000: the radius-2
// and radius-20 convolutions, free rotation and resampling measured against
// OpenCV's figures, and every menu filter at its dialog's defaults. Each
// iteration starts from the same picture (restored outside the timing);
// times are wall-clock. The last argument is the thread count.
#include "adjust/ToneMap.h"
#include "filters/BlurFilters.h"
#include "filters/DetailFilters.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"
#include "filters/NoiseFilters.h"
#include "image/RowEngine.h"

#include "BenchPicture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Width and Height size both pictures and set the resize target, which at twice each side is 12000
// x 4000... 12000 x 8000, four times the pixels of the source.
constexpr int Width = 6000, Height = 4000;

// Allocates the image at full size and lets FillPicture write its content, so whoever calls this
// gets a finished picture to filter.
std::unique_ptr<THdrImage> MakePicture()
{
    auto img = std::make_unique<THdrImage>(Width, Height);
    FillPicture(*img);
    return img;
}

// The function-local static builds the source picture on first call, outside any timing, and keeps
// it for every later benchmark; rotation and resampling read it directly and nothing here writes
// to it.
const THdrImage &Picture()
{
    static const std::unique_ptr<THdrImage> img = MakePicture();
    return *img;
}

// A second image built by the same MakePicture, so it starts equal to Picture(); the in-place
// filters write to this one and Restore returns it to the source content.
THdrImage &Work()
{
    static const std::unique_ptr<THdrImage> img = MakePicture();
    return *img;
}

// Copies each row with memcpy, Width() pixels of TPixelHdr at a time; dst must be at least as
// large as src, which holds because both come from MakePicture.
void Restore(THdrImage &dst, const THdrImage &src)
{
    for (int y = 0; y < src.Height(); ++y)
        std::memcpy(dst.Row(y), src.Row(y), size_t(src.Width()) * sizeof(TPixelHdr));
}

// In place on a fresh copy of the picture each time.
void InPlace(benchmark::State &state, const std::function<void(THdrImage &)> &filter)
{
    // The benchmark argument (1 or 2) sets the thread count for the whole run, and 0 is passed
    // once the loop ends.
    SetThreadCount(int(state.range(0)));
    THdrImage &img = Work();
    for (auto _ : state) {
        // The restore is paused out of the timing; without it each iteration would filter the
        // previous iteration's result instead of the same picture.
        state.PauseTiming();
        Restore(img, Picture());
        state.ResumeTiming();
        filter(img);
    }
    SetThreadCount(0);
}

// Into a destination that already has its size and pages.
void IntoImage(benchmark::State &state, const std::function<void(THdrImage &)> &operation)
{
    SetThreadCount(int(state.range(0)));
    THdrImage destination;
    // This first call, outside the timed loop, gives the empty destination its size and pages, so
    // the timed calls measure the operation alone.
    operation(destination);
    for (auto _ : state)
        operation(destination);
    SetThreadCount(0);
}

void BM_GaussianBlurR2Fast(benchmark::State &s)
{
    InPlace(s, [](THdrImage &i) { GaussianBlur(i, 2, 0.5f, WholeRect); });
}
void BM_UnsharpMaskR2Fast(benchmark::State &s)
{
    InPlace(s, [](THdrImage &i) { UnsharpMask(i, 2, 0.5f, WholeRect); });
}
void BM_GaussianBlurR2Full(benchmark::State &s)
{
    InPlace(s, [](THdrImage &i) { GaussianBlurFull(i, 2, 2, 0.5f, WholeRect); });
}
void BM_GaussianBlurR20Full(benchmark::State &s)
{
    InPlace(s, [](THdrImage &i) { GaussianBlurFull(i, 20, 20, 0.5f, WholeRect); });
}
void BM_GaussianBlurR20Fast(benchmark::State &s)
{
    InPlace(s, [](THdrImage &i) { GaussianBlur(i, 20, 0.5f, WholeRect); });
}
void BM_UnsharpMaskR20Fast(benchmark::State &s)
{
    InPlace(s, [](THdrImage &i) { UnsharpMask(i, 20, 0.5f, WholeRect); });
}
void BM_Rotate17Bicubic(benchmark::State &s)
{
    IntoImage(s, [](THdrImage &d) { RotateTo(Picture(), d, 17, true, WhitePixel, ipBicubic); });
}
void BM_Resize200Bicubic(benchmark::State &s)
{
    IntoImage(s, [](THdrImage &d) { ResizeTo(Picture(), d, 2 * Width, 2 * Height, ipBicubic, 0); });
}

// The menu filters through their Apply, with the dialogs' default records.
template <class R> void BM_MenuDefault(benchmark::State &s)
{
    // R{} value-initialises the parameter record, giving the defaults the menu filter is measured
    // at.
    InPlace(s, [](THdrImage &i) { Apply(i, WholeRect, R{}); });
}
void BM_LocalToneMappingR3(benchmark::State &s)
{
    TToneMapParams p;
    p.Bilateral = true;
    p.Radius = 3;
    // The record is captured by value, so the std::function handed to InPlace carries its own copy
    // for every call.
    InPlace(s, [p](THdrImage &i) { Apply(i, WholeRect, p); });
}

void Threads(benchmark::internal::Benchmark *b)
{
    // Each benchmark runs once per argument, labelled threads:1 and threads:2; real time is
    // reported because with two threads the main thread's CPU time alone would leave out the other
    // thread's share.
    b->ArgName("threads")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_GaussianBlurR2Fast)->Apply(Threads);
BENCHMARK(BM_UnsharpMaskR2Fast)->Apply(Threads);
BENCHMARK(BM_GaussianBlurR2Full)->Apply(Threads);
BENCHMARK(BM_GaussianBlurR20Full)->Apply(Threads);
BENCHMARK(BM_GaussianBlurR20Fast)->Apply(Threads);
BENCHMARK(BM_UnsharpMaskR20Fast)->Apply(Threads);
BENCHMARK(BM_Rotate17Bicubic)->Apply(Threads);
BENCHMARK(BM_Resize200Bicubic)->Apply(Threads);
// Name replaces the template-derived name with a short one per parameter record.
BENCHMARK_TEMPLATE(BM_MenuDefault, TSoftenParams)->Name("BM_MenuSoften")->Apply(Threads);
BENCHMARK_TEMPLATE(BM_MenuDefault, TBlurParams)->Name("BM_MenuBlur")->Apply(Threads);
BENCHMARK_TEMPLATE(BM_MenuDefault, TGaussBlurParams)->Name("BM_MenuGaussianBlur")->Apply(Threads);
BENCHMARK_TEMPLATE(BM_MenuDefault, TUnsharpMaskParams)->Name("BM_MenuUnsharpMask")->Apply(Threads);
BENCHMARK_TEMPLATE(BM_MenuDefault, TMicroDetailsParams)->Name("BM_MenuMicroDetails")->Apply(Threads);
BENCHMARK_TEMPLATE(BM_MenuDefault, TDenoiseParams)->Name("BM_MenuDenoise")->Apply(Threads);
BENCHMARK_TEMPLATE(BM_MenuDefault, TFineDenoiseParams)->Name("BM_MenuFineDenoise")->Apply(Threads);
BENCHMARK(BM_LocalToneMappingR3)->Apply(Threads);
