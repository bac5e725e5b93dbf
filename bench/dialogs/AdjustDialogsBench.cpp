// One preview step of every adjustment dialog on a 6000 x 4000 image: what
// the user waits for after each slider move with "Direct preview" on. The
// step restores the image from the dialog's undo step, applies the
// operation to the whole image (and, for "Histogram", counts its histogram
// again).
#include "DialogBench.h"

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

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {

PREVIEW_BENCH(Luminosity, ukArea, TFrmLuminosity, {
    d->Slider(0)->SetPosition(0, 20);
    d->Slider(1)->SetPosition(0, -10);
});
PREVIEW_BENCH(Contrast, ukArea, TFrmContrast, {
    d->Slider(0)->SetPosition(0, 30);
    d->Slider(3)->SetPosition(0, 10);
});
PREVIEW_BENCH(Gamma, ukArea, TFrmGamma, {
    d->Slider(0)->SetPosition(0, 30);
    d->Slider(1)->SetPosition(0, -20);
});
PREVIEW_BENCH(SCurve, ukArea, TFrmSCurve, {
    d->Slider(0)->SetPosition(0, 25);
    d->Slider(2)->SetPosition(0, 10);
});
PREVIEW_BENCH(Levels, ukArea, TFrmLevels, {
    d->ShadowIntensity()->SetPosition(0, 50);
    d->HighlightIntensity()->SetPosition(0, -30);
    d->HighlightThreshold()->SetPosition(0, 180);
});
PREVIEW_BENCH(LevelsCurve, ukArea, TFrmLevelsCurve, {
    d->ShadowIntensity()->SetPosition(0, 50);
    d->HighlightIntensity()->SetPosition(0, -30);
    d->HighlightThreshold()->SetPosition(0, 180);
});
PREVIEW_BENCH(Saturation, ukArea, TFrmSaturation, {
    d->Slider(0)->SetPosition(0, 40);
    d->Slider(1)->SetPosition(0, 10);
});
PREVIEW_BENCH(Hue, ukArea, TFrmHue, { d->Slider(0)->SetPosition(0, 90); });
PREVIEW_BENCH(Grayscale, ukArea, TFrmGrayscale, { d->Button(4)->setChecked(true); });
PREVIEW_BENCH(ColoredLayer, ukArea, TFrmColoredLayer, { d->Opacity()->SetPosition(0, 40); });
PREVIEW_BENCH(Histogram, ukArea, TFrmHistogram, {
    const int s = d->Span();
    d->InputSlider()->SetPosition(TInputLevelsSlider::WhiteCursor, s * 4 / 5);
    d->InputSlider()->SetPosition(TInputLevelsSlider::BlackCursor, s / 10);
});
PREVIEW_BENCH(ToneMap, ukToneMapping, TFrmToneMap, { d->CurveList()->setCurrentIndex(tmJimAndRichard); });
PREVIEW_BENCH(ToneMapBilateral, ukToneMapping, TFrmToneMap, {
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
    RunPreview<TFrmFade>(state, ukFade, [](TFrmFade *d) { d->Amount()->SetPosition(0, 50); });
    UndoCommand(b.Host);
    b.Doc.UndoList.Clear();
}
BENCHMARK(BM_PreviewFade)->Apply(DialogBenchSettings);

} // namespace
