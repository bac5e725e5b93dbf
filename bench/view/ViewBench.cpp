// The view on a 6000 x 4000 image: converting the visible part into the
// back buffer of a 1920 x 1080 view, and a scroll step at full speed.
#include "view/HdrImgBox.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int W = 6000, H = 4000;
constexpr int ViewW = 1920, ViewH = 1080;

// Values across 0..1 and beyond, alpha 1 or (transparent) varying.
const THdrImage &Picture(bool transparent)
{
    static THdrImage opaque, clear;
    THdrImage &image = transparent ? clear : opaque;
    if (image.IsEmpty()) {
        image = THdrImage(W, H);
        for (int y = 0; y < H; ++y) {
            TPixelHdr *row = image.Row(y);
            for (int x = 0; x < W; ++x)
                row[x] = {float(x % 512) / 400.0f, float(y % 256) / 255.0f, float((x + y) % 300) / 299.0f,
                          transparent ? float((x / 7 + y / 5) % 101) / 100.0f : 1.0f};
        }
    }
    return image;
}

QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_view";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// Converting the visible part at a zoom (state.range(0) in thousandths):
// the part of the zoomed image that a 1920 x 1080 buffer shows, from the
// middle of the image.
void BM_RenderVisiblePart(benchmark::State &state, bool transparent)
{
    const float zoom = float(state.range(0)) / 1000.0f;
    const THdrImage &image = Picture(transparent);
    QImage buffer(ViewW, ViewH, QImage::Format_RGB32);
    const TDisplaySurface surface{buffer.bits(), ViewW, ViewH, buffer.bytesPerLine(), Bgra32Format(false)};
    const TPoint zoomed = ZoomedSize(W, H, zoom);
    const int left = -(zoomed.X - ViewW) / 2, top = -(zoomed.Y - ViewH) / 2;
    const TRect area{left, top, left + zoomed.X, top + zoomed.Y};
    THdrLayers layers;
    layers.Image = &image;
    layers.AlphaEnabled = transparent;
    for (auto _ : state) {
        layers.Render(surface, area, surface.Bounds());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(ViewW) * ViewH * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_RenderVisiblePart, Opaque, false)->Arg(1000)->Arg(500)->Arg(333)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderVisiblePart, Transparent, true)
    ->Arg(1000)
    ->Arg(500)
    ->Arg(333)
    ->Unit(benchmark::kMillisecond);

// A 1920 x 1080 view at 100 %.
struct TViewFixture {
    TViewFixture()
    {
        Image = THdrImage(W, H);
        Image.Assign(&Picture(false));
        View.resize(ViewW, ViewH);
        View.SetImage(&Image);
        View.show();
        View.UpdateLayout();
        View.CentreOn({W / 2.0f, H / 2.0f});
        View.UpdateBackBuffer();
    }
    QApplication &Application = App(); // before any widget
    THdrImage Image;
    THdrImageBox View;
};

// A full repaint of the view: the whole visible part converted again.
void BM_ViewFullRepaint(benchmark::State &state)
{
    TViewFixture f;
    for (auto _ : state) {
        f.View.RepaintAll();
        f.View.UpdateBackBuffer();
    }
}
BENCHMARK(BM_ViewFullRepaint)->Unit(benchmark::kMillisecond);

// One step of a continuous scroll (64 pixels, as a dragged scroll bar or a
// held arrow key with Shift moves many times a second): the scroll and
// the repaint it asks for.
void BM_ViewScrollStep(benchmark::State &state)
{
    TViewFixture f;
    int direction = 64;
    for (auto _ : state) {
        const TPoint before = f.View.ScrollPos();
        f.View.ScrollBy(direction, direction / 2);
        if (f.View.ScrollPos() == before)
            direction = -direction;
        f.View.UpdateBackBuffer();
    }
}
BENCHMARK(BM_ViewScrollStep)->Unit(benchmark::kMillisecond);

// The whole paint event: conversion, background, border and the copy of
// the buffer into a window-sized target.
void BM_ViewPaintEvent(benchmark::State &state)
{
    TViewFixture f;
    QImage target(ViewW, ViewH, QImage::Format_RGB32);
    for (auto _ : state) {
        f.View.RepaintAll();
        f.View.render(&target);
    }
}
BENCHMARK(BM_ViewPaintEvent)->Unit(benchmark::kMillisecond);

} // namespace
