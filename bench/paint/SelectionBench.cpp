// Selection masks on a 6000 x 4000 image, and "Negative" kept to a
// selection against the same operation on the whole image.
#include "adjust/ColorAdjust.h"
#include "paint/Selection.h"
#include "undo/HdrUndo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int W = 6000, H = 4000;
constexpr TRect Whole{0, 0, W, H};

TShapeData ShapeOf(int kind, TPointFArray points = {})
{
    TShapeData s;
    s.Kind = kind;
    s.Points = std::move(points);
    return s;
}

// A star of 1,000 vertices, as wide and high as the image.
TPointFArray Lasso()
{
    TPointFArray points;
    for (int i = 0; i < 1000; ++i) {
        const double a = 2 * std::numbers::pi * i / 1000, r = i % 2 ? 1.0 : 0.8;
        points.push_back({float(std::round((W - 1) / 2.0 * (1 + r * std::cos(a)))),
                          float(std::round((H - 1) / 2.0 * (1 + r * std::sin(a))))});
    }
    return points;
}

THdrImage Picture()
{
    THdrImage image(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            image.Pixel(x, y) = {float(x % 256) / 255, float(y % 256) / 255, 0.5f, 1};
    return image;
}

void BM_SelectionMaskEllipse(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ShapeMask(ShapeOf(skEllipse), Whole, false, {W, H}, false, WholeRect));
}
BENCHMARK(BM_SelectionMaskEllipse)->Unit(benchmark::kMillisecond);

void BM_SelectionMaskLasso1000(benchmark::State &state)
{
    const TShapeData lasso = ShapeOf(skPolygon, Lasso());
    for (auto _ : state)
        benchmark::DoNotOptimize(ShapeMask(lasso, Whole, false, {W, H}, false, WholeRect));
}
BENCHMARK(BM_SelectionMaskLasso1000)->Unit(benchmark::kMillisecond);

// What the command does without a selection: record the image, negate it.
void BM_NegativeUnmasked(benchmark::State &state)
{
    THdrImage image = Picture();
    for (auto _ : state) {
        TUndoHdrItem record(image, Whole); // copies the rectangle
        Negative(image, Whole);
    }
}
BENCHMARK(BM_NegativeUnmasked)->Unit(benchmark::kMillisecond);

// With an ellipse over the whole image: the same, then the mask outside
// the ellipse and the saved pixels mixed back through it.
void BM_NegativeMaskedEllipse(benchmark::State &state)
{
    THdrImage image = Picture();
    for (auto _ : state) {
        TUndoHdrItem record(image, Whole); // copies the rectangle
        Negative(image, Whole);
        const TPlacedMask outside = ShapeMask(ShapeOf(skEllipse), Whole, false, {W, H}, true, Whole);
        record.ApplyMask(outside.Origin.X, outside.Origin.Y, outside.Mask);
    }
}
BENCHMARK(BM_NegativeMaskedEllipse)->Unit(benchmark::kMillisecond);

} // namespace
