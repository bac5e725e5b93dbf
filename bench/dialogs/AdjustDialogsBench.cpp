// One preview step of every adjustment dialog on a 6000 x 4000 image: what
// the user waits for after each slider move with "Direct preview" on. The
// step restores the image from the dialog's undo step, applies the
// operation to the whole image (and, for "Histogram", counts its histogram
// again). The picture holds the 256 levels per channel of an 8-bit photo.
#include "dialogs/DlgDocument.h"
#include "dialogs/LevelsSliders.h"
#include "dialogs/adjust/FrmColoredLayer.h"
#include "dialogs/adjust/FrmContrast.h"
#include "dialogs/adjust/FrmFade.h"
#include "dialogs/adjust/FrmGrayscale.h"
#include "dialogs/adjust/FrmHistogram.h"
#include "dialogs/adjust/FrmHue.h"
#include "dialogs/adjust/FrmLevelsCurve.h"
#include "dialogs/adjust/FrmSCurve.h"
#include "dialogs/adjust/FrmSaturation.h"
#include "dialogs/adjust/FrmToneMap.h"
#include "io/ImageDocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

namespace {

constexpr int W = 6000, H = 4000;

QApplication &App()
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

// One document, made once: smooth gradients with fine noise in 8-bit levels.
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

TBenchDocument &Bench()
{
    static TBenchDocument b;
    return b;
}

// Opens the dialog as its command does, sets its controls, then times its
// preview; Cancel afterwards leaves the document as it was.
template <class T> void RunPreview(benchmark::State &state, int undoKind, const std::function<void(T *)> &set)
{
    App();
    TBenchDocument &b = Bench();
    SetDialogShell(&b.Shell);
    b.Dialog.SaveUndo(TUndoKind(undoKind), QStringLiteral("Preview"));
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

#define PREVIEW_BENCH(name, kind, type, body)                                                                          \
    void BM_Preview##name(benchmark::State &state)                                                                     \
    {                                                                                                                  \
        RunPreview<type>(state, kind, [](type * d) body);                                                              \
    }                                                                                                                  \
    BENCHMARK(BM_Preview##name)->Unit(benchmark::kMillisecond)->UseRealTime()

PREVIEW_BENCH(Luminosity, 4, TFrmLuminosity, {
    d->Slider(0)->SetPosition(0, 20);
    d->Slider(1)->SetPosition(0, -10);
});
PREVIEW_BENCH(Contrast, 4, TFrmContrast, {
    d->Slider(0)->SetPosition(0, 30);
    d->Slider(3)->SetPosition(0, 10);
});
PREVIEW_BENCH(Gamma, 4, TFrmGamma, {
    d->Slider(0)->SetPosition(0, 30);
    d->Slider(1)->SetPosition(0, -20);
});
PREVIEW_BENCH(SCurve, 4, TFrmSCurve, {
    d->Slider(0)->SetPosition(0, 25);
    d->Slider(2)->SetPosition(0, 10);
});
PREVIEW_BENCH(Levels, 4, TFrmLevels, {
    d->ShadowIntensity()->SetPosition(0, 50);
    d->HighlightIntensity()->SetPosition(0, -30);
    d->HighlightThreshold()->SetPosition(0, 180);
});
PREVIEW_BENCH(LevelsCurve, 4, TFrmLevelsCurve, {
    d->ShadowIntensity()->SetPosition(0, 50);
    d->HighlightIntensity()->SetPosition(0, -30);
    d->HighlightThreshold()->SetPosition(0, 180);
});
PREVIEW_BENCH(Saturation, 4, TFrmSaturation, {
    d->Slider(0)->SetPosition(0, 40);
    d->Slider(1)->SetPosition(0, 10);
});
PREVIEW_BENCH(Hue, 4, TFrmHue, { d->Slider(0)->SetPosition(0, 90); });
PREVIEW_BENCH(Grayscale, 4, TFrmGrayscale, { d->Button(4)->setChecked(true); });
PREVIEW_BENCH(ColoredLayer, 4, TFrmColoredLayer, { d->Opacity()->SetPosition(0, 40); });
PREVIEW_BENCH(Histogram, 4, TFrmHistogram, {
    const int s = d->Span();
    d->InputSlider()->SetPosition(TInputLevelsSlider::WhiteCursor, s * 4 / 5);
    d->InputSlider()->SetPosition(TInputLevelsSlider::BlackCursor, s / 10);
});
PREVIEW_BENCH(ToneMap, 1, TFrmToneMap, { d->CurveList()->setCurrentIndex(tmJimAndRichard); });
PREVIEW_BENCH(ToneMapBilateral, 1, TFrmToneMap, {
    d->CurveList()->setCurrentIndex(tmJimAndRichard);
    d->Bilateral()->setChecked(true);
});

// "Fade" needs an operation to fade: a negative of the whole image.
void BM_PreviewFade(benchmark::State &state)
{
    App();
    TBenchDocument &b = Bench();
    SaveUndo(b.Host, ukArea, "Negative");
    Negative(b.Doc.Image, WholeRect);
    RunPreview<TFrmFade>(state, 5, [](TFrmFade *d) { d->Amount()->SetPosition(0, 50); });
    UndoCommand(b.Host);
    b.Doc.UndoList.Clear();
}
BENCHMARK(BM_PreviewFade)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
