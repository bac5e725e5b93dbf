// "Stroke and fill" on a 6000 x 4000 image: the whole-image frame, and an
// ellipse selection of most of the image filled at half opacity and
// outlined with a 9-pixel pen; the selection fill that erases through an
// ellipse's mask.
#include "filters/StrokeFill.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int W = 6000, H = 4000;

THdrImage &Picture()
{
    static THdrImage image = [] {
        THdrImage p(W, H);
        p.FillRect(WholeRect, TPixelHdr{0.2f, 0.4f, 0.6f, 1}); // touched before timing
        return p;
    }();
    return image;
}

TSelectionOutline Ellipse()
{
    TSelectionOutline sel;
    sel.Shown = true;
    sel.Shape.Kind = skEllipse;
    sel.Box = {300, 200, W - 300, H - 200};
    return sel;
}

void BM_StrokeFill(benchmark::State &state)
{
    TStrokeFillParams p;
    p.Width = 9;
    p.Alpha = 50;
    const bool selected = state.range(0) != 0;
    const TSelectionOutline sel = selected ? Ellipse() : TSelectionOutline{};
    THdrImage &image = Picture();
    for (auto _ : state)
        Apply(image, WholeRect, p, sel);
    state.SetLabel(selected ? "ellipse selection" : "whole image");
}
BENCHMARK(BM_StrokeFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FillSelectionEraseEllipse(benchmark::State &state)
{
    const TSelectionOutline sel = Ellipse();
    THdrImage &image = Picture();
    for (auto _ : state)
        FillSelection(image, sel, false, 0);
}
BENCHMARK(BM_FillSelectionEraseEllipse)->Unit(benchmark::kMillisecond);

} // namespace
