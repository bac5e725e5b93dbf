// History costs on a 6000 x 4000 image. Undo and redo of a whole-image
// record exchange rasters; compare with BM_ImageCopy, the cost of copying
// the image once.
#include "undo/HdrUndo.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int W = 6000, H = 4000;

struct TBenchDoc {
    THdrImage Image{W, H};
    TUndoList List{24};
    bool Alpha = false;
    float Resolution = 96;
    uint8_t HdrState = 0;
    TUndoFields Host{Image, List, Alpha, Resolution, HdrState};
    TBenchDoc() { Image.FillRect(WholeRect, TPixelHdr{0.2f, 0.4f, 0.6f, 1}); }
};

void BM_ImageCopy(benchmark::State &state)
{
    THdrImage source(W, H), target(W, H);
    source.FillRect(WholeRect, TPixelHdr{0.2f, 0.4f, 0.6f, 1});
    target.FillRect(WholeRect, BlackPixel); // no first-touch page faults in the timing
    for (auto _ : state) {
        target.Assign(&source);
        benchmark::DoNotOptimize(target.Row(0));
    }
}
BENCHMARK(BM_ImageCopy)->Unit(benchmark::kMillisecond);

void BM_UndoRedoWholeImage(benchmark::State &state)
{
    TBenchDoc doc;
    SaveUndo(doc.Host, ukWholeImage, "Rotate");
    for (auto _ : state) {
        UndoCommand(doc.Host);
        RedoCommand(doc.Host);
        benchmark::DoNotOptimize(doc.Image.Row(0));
    }
}
BENCHMARK(BM_UndoRedoWholeImage)->Unit(benchmark::kMicrosecond);

void BM_SaveUndoWholeImage(benchmark::State &state)
{
    TBenchDoc doc;
    for (auto _ : state) {
        SaveUndo(doc.Host, ukWholeImage, "Rotate");
        state.PauseTiming();
        doc.List.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveUndoWholeImage)->Unit(benchmark::kMillisecond);

// A selection rectangle covering all but a border: pixels are swapped.
void BM_UndoRedoRectangle(benchmark::State &state)
{
    TBenchDoc doc;
    SaveUndo(doc.Host, ukArea, "Blur", TRect{1, 1, W - 1, H - 1});
    for (auto _ : state) {
        UndoCommand(doc.Host);
        RedoCommand(doc.Host);
    }
}
BENCHMARK(BM_UndoRedoRectangle)->Unit(benchmark::kMillisecond);

void BM_ApplyMaskWholeImage(benchmark::State &state)
{
    TBenchDoc doc;
    SaveUndo(doc.Host, ukArea, "Blur");
    THdrAlpha mask(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            mask.Value(x, y) = float((x + y) % 256) / 255.0f;
    for (auto _ : state)
        RestrictToSelection(doc.Host, mask, 0, 0);
}
BENCHMARK(BM_ApplyMaskWholeImage)->Unit(benchmark::kMillisecond);

void BM_FadeWholeImage(benchmark::State &state)
{
    TBenchDoc doc;
    SaveUndo(doc.Host, ukArea, "Blur");
    auto *record = dynamic_cast<TUndoHdrItem *>(doc.List.CurrentItem());
    for (auto _ : state)
        record->Fade(0.3f);
}
BENCHMARK(BM_FadeWholeImage)->Unit(benchmark::kMillisecond);

void BM_RestoreWholeImage(benchmark::State &state)
{
    TBenchDoc doc;
    SaveUndo(doc.Host, ukArea, "Blur");
    auto *record = dynamic_cast<TUndoHdrItem *>(doc.List.CurrentItem());
    for (auto _ : state)
        record->Restore();
}
BENCHMARK(BM_RestoreWholeImage)->Unit(benchmark::kMillisecond);

// A brush stroke 60 pixels wide across the image, one segment per 4 pixels:
// the tiles are saved as the stroke reaches them.
void BM_PaintingStrokeTiles(benchmark::State &state)
{
    TBenchDoc doc;
    for (auto _ : state) {
        SaveUndo(doc.Host, ukPainting, "Brush tool");
        for (int x = 0; x + 60 < W; x += 4) {
            const int y = x * (H - 61) / W;
            TouchPainting(doc.Host, TRect{x, y, x + 64, y + 60});
        }
        state.PauseTiming();
        doc.List.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaintingStrokeTiles)->Unit(benchmark::kMillisecond);

} // namespace
