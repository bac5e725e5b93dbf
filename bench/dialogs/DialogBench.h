// What the dialog benchmarks share: the application, one 6000 x 4000
// document made once (smooth gradients with fine noise in the 256 levels per
// channel of an 8-bit photo), the shell that hands it to the dialogs, and
// the timing of one preview step.
#pragma once

#include "dialogs/DlgDocument.h"
#include "io/ImageDocument.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

constexpr int W = 6000, H = 4000;

inline QApplication &App()
{
    static int argc = 1;
    static char name[] = "bench_dialogs";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

class TBenchShell : public TDialogShell {
public:
    TDialogDocument *ActiveDocument() override { return Document; }
    TDialogDocument *Document = nullptr;
};

struct TBenchDocument {
    TBenchDocument()
    {
        Doc.Image.SetSize(W, H);
        std::mt19937 gen(1);
        std::uniform_real_distribution<float> noise(-0.04f, 0.04f);
        const auto level = [](float v) { return ByteToFloat(FloatToByte(v)); };
        for (int y = 0; y < H; ++y) {
            TPixelHdr *row = Doc.Image.Row(y);
            for (int x = 0; x < W; ++x) {
                const float u = float(x) / W, v = float(y) / H;
                row[x] = {level(0.5f + 0.4f * std::sin(6 * u + 2 * v) + noise(gen)),
                          level(0.5f + 0.4f * std::sin(4 * v - 3 * u) + noise(gen)),
                          level(0.5f + 0.4f * std::cos(5 * u * v + u) + noise(gen)), 1};
            }
        }
        Shell.Document = &Dialog;
    }
    TImageDocument Doc;
    TDocumentUndoHost Host{Doc};
    TUndoDialogDocument Dialog{Host};
    TBenchShell Shell;
};

inline TBenchDocument &Bench()
{
    static TBenchDocument b;
    return b;
}

// Opens the dialog as its command does, sets its controls, then times its
// preview; Cancel afterwards leaves the document as it was.
template <class T> void RunPreview(benchmark::State &state, TUndoKind undoKind, const std::function<void(T *)> &set)
{
    App();
    TBenchDocument &b = Bench();
    SetDialogShell(&b.Shell);
    b.Dialog.SaveUndo(undoKind, QStringLiteral("Preview"));
    std::unique_ptr<T> d(NewDialog<T>());
    d->Execute();
    d->SetDirectPreview(false);
    set(d.get());
    for (auto _ : state)
        d->Preview();
    d->CloseForm(false);
    SetDialogShell(nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

// Milliseconds of the wall clock, and the processor time of every thread
// (the operations run in parallel; on a loaded machine the two differ).
inline void DialogBenchSettings(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

// BM_Preview<name>: one preview step of a dialog of class type, opened
// with an undo step of the kind, after body has set its controls (d).
#define PREVIEW_BENCH(name, kind, type, body)                                                                          \
    void BM_Preview##name(benchmark::State &state)                                                                     \
    {                                                                                                                  \
        RunPreview<type>(state, kind, [](type * d) body);                                                              \
    }                                                                                                                  \
    BENCHMARK(BM_Preview##name)->Apply(DialogBenchSettings)
