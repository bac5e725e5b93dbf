// The filter and geometry dialogs on a 6000 x 4000 image. A filter dialog's
// preview step (the image restored from the undo step, the filter applied
// to the whole image) is what the user waits for after "Preview" or, with
// "Direct preview", after every change; the filters run with the values a
// dialog opens with the first time ("Fast"). The geometry dialogs change
// the document only on Ok, which is timed with the dialog's own copy of
// the image; "Rotate free" also rebuilds its thumbnail of the whole image
// whenever the angle changes.
#include "DialogBench.h"

#include "dialogs/filters/FrmBlur.h"
#include "dialogs/filters/FrmDenoise.h"
#include "dialogs/filters/FrmFineDenoise.h"
#include "dialogs/filters/FrmGaussBlur.h"
#include "dialogs/filters/FrmMicroDetails.h"
#include "dialogs/filters/FrmPDesaturate.h"
#include "dialogs/filters/FrmSoften.h"
#include "dialogs/filters/FrmUnsharpMask.h"
#include "dialogs/geometry/FrmCanvasSize.h"
#include "dialogs/geometry/FrmResize.h"
#include "dialogs/geometry/FrmRotate.h"
#include "undo/HdrUndo.h"

#include <QDoubleSpinBox>
#include <QPushButton>

namespace {

PREVIEW_BENCH(Soften, ukArea, TFrmSoften, { (void)d; });
PREVIEW_BENCH(Blur, ukArea, TFrmBlur, { (void)d; });
PREVIEW_BENCH(GaussBlur, ukArea, TFrmGaussBlur, { (void)d; });
PREVIEW_BENCH(UnsharpMask, ukArea, TFrmUnsharpMask, { (void)d; });
PREVIEW_BENCH(MicroDetails, ukArea, TFrmMicroDetails, { (void)d; });
PREVIEW_BENCH(Denoise, ukArea, TFrmDenoise, { (void)d; });
PREVIEW_BENCH(FineDenoise, ukArea, TFrmFineDenoise, { (void)d; });
// It opens at intensity 0, which changes nothing.
PREVIEW_BENCH(PDesaturate, ukArea, TFrmPDesaturate, { d->IntensitySlider()->SetPosition(0, -100); });

// Ok of a geometry dialog whose controls `set` has filled; the undo step
// that brings the image back is made and undone outside the timing.
template <class T> void RunOk(benchmark::State &state, const std::function<void(T *)> &set)
{
    App();
    TBenchDocument &b = Bench();
    SetDialogShell(&b.Shell);
    std::unique_ptr<T> d(NewDialog<T>());
    for (auto _ : state) {
        state.PauseTiming();
        b.Dialog.SaveUndo(ukWholeImage, QStringLiteral("Ok"));
        d->Execute();
        set(d.get());
        state.ResumeTiming();
        d->OkButton()->click();
        state.PauseTiming();
        UndoCommand(b.Host);
        b.Doc.UndoList.Clear();
        state.ResumeTiming();
    }
    SetDialogShell(nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}

void BM_OkCanvasSize(benchmark::State &state)
{
    RunOk<TFrmCanvasSize>(state, [](TFrmCanvasSize *d) { d->Size().Width->setValue(W + 600); });
}
BENCHMARK(BM_OkCanvasSize)->Apply(DialogBenchSettings);

void BM_OkResize(benchmark::State &state)
{
    RunOk<TFrmResize>(state, [](TFrmResize *d) { d->Size().Width->setValue(W / 2); });
}
BENCHMARK(BM_OkResize)->Apply(DialogBenchSettings);

void BM_OkRotate(benchmark::State &state)
{
    RunOk<TFrmRotate>(state, [](TFrmRotate *d) { d->AngleField()->setValue(10); });
}
BENCHMARK(BM_OkRotate)->Apply(DialogBenchSettings);

// A new angle in "Rotate free": the thumbnail is made again from the image.
void BM_PreviewRotateThumbnail(benchmark::State &state)
{
    App();
    TBenchDocument &b = Bench();
    SetDialogShell(&b.Shell);
    b.Dialog.SaveUndo(ukWholeImage, QStringLiteral("Rotate free"));
    std::unique_ptr<TFrmRotate> d(NewDialog<TFrmRotate>());
    d->Execute();
    double angle = 10;
    for (auto _ : state) {
        angle = angle == 10 ? 20 : 10;
        d->AngleField()->setValue(angle);
    }
    d->CloseForm(false);
    SetDialogShell(nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()) * W * H);
}
BENCHMARK(BM_PreviewRotateThumbnail)->Apply(DialogBenchSettings);

} // namespace
