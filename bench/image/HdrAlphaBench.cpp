// Masks and the smooth polygon filler on 6000 x 4000 targets.
#include "filters/DrawEngine.h"
#include "image/HdrAlpha.h"
#include "image/PolyDraw.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int W = 6000, H = 4000;

// Each value is (x + y) % 256 / 255, a diagonal ramp from 0 to 1 that repeats every 256 pixels; at
// x = 300, y = 10 it is 310 % 256 = 54, so 54 / 255 ≈ 0.21, giving the mask paths every partial
// level rather than only 0 and 1.
THdrAlpha Gradient()
{
    THdrAlpha mask(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            mask.Value(x, y) = float((x + y) % 256) / 255.0f;
    return mask;
}

void BM_FillSmoothEllipseMask(benchmark::State &state)
{
    THdrAlpha mask(W, H);
    // Writing every pixel once commits the mask's memory, so the first timed fill does not pay for
    // it.
    mask.FillRect(0, WholeRect); // touched before timing
    // The outline is built once outside the loop so only filling is timed; its size is reported as
    // the vertices counter.
    const TPointFArray ellipse = ShapePoints(skEllipse, TRectF{0, 0, W - 1, H - 1});
    for (auto _ : state) {
        // Each iteration opens a draw session on the target, fills, and closes it, in that order.
        BeginDraw(mask, WholeRect);
        FillPolygonSmooth(ellipse, frEvenOdd, ColorFromLevel(1));
        EndDraw();
    }
    state.counters["vertices"] = double(ellipse.size());
}
BENCHMARK(BM_FillSmoothEllipseMask)->Unit(benchmark::kMillisecond);

void BM_FillSmoothEllipseImage(benchmark::State &state)
{
    THdrImage image(W, H);
    image.FillRect(WholeRect, BlackPixel); // touched before timing
    const TPointFArray ellipse = ShapePoints(skEllipse, TRectF{0, 0, W - 1, H - 1});
    for (auto _ : state) {
        BeginDraw(image, WholeRect);
        FillPolygonSmooth(ellipse, frEvenOdd, 0x80336699u);
        EndDraw();
    }
}
BENCHMARK(BM_FillSmoothEllipseImage)->Unit(benchmark::kMillisecond);

void BM_PaintThroughMask(benchmark::State &state)
{
    THdrImage image(W, H);
    image.FillRect(WholeRect, BlackPixel);
    const THdrAlpha mask = Gradient();
    for (auto _ : state)
        PaintThroughMask(mask, image, 0, 0, 0xFF336699u);
}
BENCHMARK(BM_PaintThroughMask)->Unit(benchmark::kMillisecond);

void BM_EraseThroughMask(benchmark::State &state)
{
    THdrImage image(W, H);
    image.FillRect(WholeRect, WhitePixel);
    const THdrAlpha mask = Gradient();
    for (auto _ : state)
        EraseThroughMask(mask, image, 0, 0);
}
BENCHMARK(BM_EraseThroughMask)->Unit(benchmark::kMillisecond);

} // namespace
