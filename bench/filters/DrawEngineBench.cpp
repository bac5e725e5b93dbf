// The drawing engine on a 6000 x 4000 image.
#include "filters/DrawEngine.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int W = 6000, H = 4000;

// The polygon for the ellipse is computed once, outside the loop, so only the fill is timed. The
// image is never restored, so each pass blends the translucent colour over the previous pass's
// result.
void BM_FillPolygonPlainEllipse(benchmark::State &state)
{
    THdrImage image(W, H);
    image.FillRect(WholeRect, BlackPixel); // touched before timing
    const TPointFArray ellipse = ShapePoints(skEllipse, TRectF{0, 0, W - 1, H - 1});
    for (auto _ : state) {
        BeginDraw(image, WholeRect);
        FillPolygonPlain(ellipse, 0x80336699u);
        EndDraw();
    }
}
BENCHMARK(BM_FillPolygonPlainEllipse)->Unit(benchmark::kMillisecond);

void BM_FillRectFWhole(benchmark::State &state)
{
    THdrImage image(W, H);
    image.FillRect(WholeRect, BlackPixel); // touched before timing
    for (auto _ : state) {
        BeginDraw(image, WholeRect);
        // The edges lie on fractional coordinates half a pixel inside the image.
        FillRectF(TRectF{0.5f, 0.5f, W - 0.5f, H - 0.5f}, 0x80336699u);
        EndDraw();
    }
}
BENCHMARK(BM_FillRectFWhole)->Unit(benchmark::kMillisecond);

// Stroke and fill of an ellipse over the whole image with a round pen 9
// pixels wide.
void BM_DrawShapeEllipseRoundPen(benchmark::State &state)
{
    THdrImage image(W, H);
    image.FillRect(WholeRect, BlackPixel); // touched before timing
    TShapeData shape;
    shape.Kind = skEllipse;
    shape.StrokeColor = 0xFF0000FFu;
    shape.FillColor = 0x80336699u;
    shape.Smooth = 1;
    for (auto _ : state) {
        BeginDraw(image, WholeRect);
        // Pen width and plot mode are set after each BeginDraw, inside the timed part, before the
        // shape is drawn.
        SetPenWidth(9);
        SetPlotMode(6);
        // The bounding rectangle is inset by 10 pixels on every side.
        DrawShape(shape, TRectF{10, 10, W - 10, H - 10});
        EndDraw();
    }
}
BENCHMARK(BM_DrawShapeEllipseRoundPen)->Unit(benchmark::kMillisecond);

void BM_DrawThickLineDiagonal(benchmark::State &state)
{
    THdrImage image(W, H);
    image.FillRect(WholeRect, BlackPixel); // touched before timing
    TShapeData band;
    band.FillColor = 0xFF336699u;
    band.StrokeColor = 0xFF000000u;
    band.Smooth = 1;
    for (auto _ : state) {
        BeginDraw(image, WholeRect);
        // A band 200 wide from corner to corner, ending 100 pixels short of each corner.
        DrawThickLine(band, TPointF{100, 100}, TPointF{W - 100, H - 100}, 200);
        EndDraw();
    }
}
BENCHMARK(BM_DrawThickLineDiagonal)->Unit(benchmark::kMillisecond);

void BM_DashedLinesBitmap(benchmark::State &state)
{
    // An 8-bit bitmap instead of a float image: 4 bytes per pixel, so each row is W * 4 bytes
    // long.
    std::vector<uint32_t> pixels(size_t(W) * H, 0xFF000000u);
    const TBitmapView view{reinterpret_cast<uint8_t *>(pixels.data()), W, H, ptrdiff_t(W) * 4};
    for (auto _ : state) {
        BeginDraw(view, WholeRect);
        SetPlotMode(4);
        SetLineStyle(psDash);
        // A step of 40 draws 100 lines. Each crosses the full width and drops 20 pixels; the last
        // runs from y = 3960 to y = 3980.
        for (int y = 0; y < H; y += 40)
            DrawLine(0, float(y), W - 1, float(y) + 20, OverlayOutlineColor);
        EndDraw();
    }
}
BENCHMARK(BM_DashedLinesBitmap)->Unit(benchmark::kMillisecond);

} // namespace
