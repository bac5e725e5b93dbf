// Painting on a 6000 x 4000 image: one benchmark iteration is one
// mouse-move step of a stroke (the undo record saving the tiles the step
// touches, then the stamps), which must stay under a 60 Hz frame (16 ms).
// Strokes are 2,000 pixels long, cross the image diagonally and restart
// with a fresh undo record when they reach its end; a step covers 10
// pixels of travel (a brisk mouse) or 1 pixel (a slow one).
//
// "R-Touch" runs on the same image at radius 300 with each filter.
#include "filters/RadialRetouch.h"
#include "paint/PaintStroke.h"
#include "undo/HdrUndo.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Width = 6000, Height = 4000;
constexpr int StrokeLength = 2000;

THdrImage &Picture()
{
    static std::unique_ptr<THdrImage> img = [] {
        auto p = std::make_unique<THdrImage>(Width, Height);
        for (int y = 0; y < Height; ++y) {
            TPixelHdr *row = p->Row(y);
            for (int x = 0; x < Width; ++x)
                row[x] = {float(x % 256) / 255.0f, float(y % 256) / 255.0f, 0.5f, 1};
        }
        return p;
    }();
    return *img;
}

// Runs the stroke step by step, a tile record taking each step's tiles
// first as the main window does.
struct TUndoListener : TStrokeListener {
    TUndoDrawItem *Record = nullptr;
    TPaintStroke *Stroke = nullptr;
    bool SegmentStarting() override { return Record->Touch(IntersectRects(Stroke->StepRect(), Stroke->ClipRect())); }
};

void RunStroke(benchmark::State &state, TPaintStroke &stroke, int step)
{
    THdrImage &img = Picture();
    stroke.SetToolSize(100);
    stroke.SetClip(img.BoundsRect(), nullptr);
    TUndoListener listener;
    listener.Stroke = &stroke;
    stroke.Listener = &listener;
    std::unique_ptr<TUndoDrawItem> record;
    int travelled = StrokeLength;
    for (auto _ : state) {
        if (travelled >= StrokeLength) {
            state.PauseTiming();
            stroke.End(false);
            record = std::make_unique<TUndoDrawItem>(img, img.BoundsRect());
            listener.Record = record.get();
            stroke.Begin(img, {500, 500}, sbLeft);
            travelled = 0;
            state.ResumeTiming();
        }
        travelled += step;
        stroke.MoveTo({500 + travelled, 500 + travelled * 3 / 4});
    }
    stroke.End(false);
    state.counters["tiles"] = record ? record->TileCount() : 0;
}

void BM_BrushStrokeStep(benchmark::State &state)
{
    TBrushStroke brush;
    brush.Color = BrushColor(0x204080, 4);
    RunStroke(state, brush, int(state.range(0)));
}
BENCHMARK(BM_BrushStrokeStep)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CloneStrokeStep(benchmark::State &state)
{
    TCloneStroke clone;
    clone.SetMode(cmRestore);
    clone.Opacity = 0.7f;
    clone.SetSource({300, 2500}, Picture().BoundsRect());
    RunStroke(state, clone, int(state.range(0)));
}
BENCHMARK(BM_CloneStrokeStep)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RadialRetouch(benchmark::State &state)
{
    THdrImage &img = Picture();
    TRadialRetouchParams p;
    p.X = 3000;
    p.Y = 2000;
    p.Radius = 300;
    p.Filter = int(state.range(0));
    p.Luminosity = 30;
    p.Contrast = 20;
    p.Saturation = -10;
    p.Gamma = 15;
    for (auto _ : state)
        Apply(img, WholeRect, p);
    state.SetLabel(RetouchFilterNames[p.Filter]);
}
BENCHMARK(BM_RadialRetouch)->DenseRange(rfNone, rfMicroDetails)->Unit(benchmark::kMillisecond);

} // namespace
