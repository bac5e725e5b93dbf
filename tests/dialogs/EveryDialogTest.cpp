// Rules every parameter dialog keeps, checked on each of them driven as a
// user does: Cancel after a preview gives the image back bit for bit and
// leaves no undo step; and what a dialog shows when opened again after Ok
// survives the end of the program (the settings file holds each dialog's
// stream under its name and gives it back at the next start).
#include "AdjustFixture.h"
#include "DialogFixture.h"
#include "ShownValues.h"

#include "TempDir.h"
#include "app/Settings.h"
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
#include "dialogs/filters/FrmBlur.h"
#include "dialogs/filters/FrmDenoise.h"
#include "dialogs/filters/FrmFineDenoise.h"
#include "dialogs/filters/FrmGaussBlur.h"
#include "dialogs/filters/FrmMicroDetails.h"
#include "dialogs/filters/FrmPDesaturate.h"
#include "dialogs/filters/FrmSoften.h"
#include "dialogs/filters/FrmUnsharpMask.h"
#include "dialogs/geometry/FrmCanvasSize.h"
#include "dialogs/geometry/FrmNewImage.h"
#include "dialogs/geometry/FrmResize.h"
#include "dialogs/geometry/FrmRotate.h"
#include "image/HdrOps.h"
#include "io/IniFile.h"

namespace {

// A dialog as its command opens it, and what a user changes in it.
struct TDialogCase {
    // Must equal the dialog's DialogName(); the restart test checks this and reads the key back
    // from the file.
    const char *Name; // the dialog's name: the key in section "Dialogs"
    std::function<TFrmCustomDlg *()> Open;
    // Must move what the dialog shows away from what it showed at opening; the restart test
    // expects the values to differ.
    std::function<void(TFrmCustomDlg *)> Change;
    // What must be there before the command (the operation "Fade" fades).
    std::function<void()> Prepare = [] {};
};

template <class T> T *As(TFrmCustomDlg *d)
{
    // Unchecked: each case pairs its Open with the dialog type its Change casts to.
    return static_cast<T *>(d);
}

class EveryDialogTest : public AdjustDialogTest {
protected:
    void SetUp() override
    {
        AdjustDialogTest::SetUp();
        // The dialogs open on a document with alpha enabled.
        Doc.AlphaEnabled = true;
    }
    void TearDown() override
    {
        // Runs even after an assertion ended a test early, so no test keeps the settings file
        // another one set.
        ClearSettingsFile();
        AdjustDialogTest::TearDown();
    }
    // Every step undone and forgotten: the original image again.
    void BackToTheOriginal()
    {
        // Undoes while a step is current, then clears the list so the undone steps are gone too;
        // every case starts from an empty history and the original pixels.
        while (Doc.UndoList.Current() >= 0)
            UndoCommand(Host);
        Doc.UndoList.Clear();
        ASSERT_TRUE(SameImage(Doc.Image, Original));
    }
    std::vector<TDialogCase> Cases();
};

std::vector<TDialogCase> EveryDialogTest::Cases()
{
    // Luminosity, Contrast, Gamma and SCurve share balance; Levels and LevelsCurve share levels;
    // Soften, GaussBlur and UnsharpMask share soften.
    const auto balance = [](TFrmCustomDlg *d) { MoveCursorTo(As<TFrmLuminosity>(d)->Slider(0), 0, 25); };
    const auto levels = [](TFrmCustomDlg *d) { MoveCursorTo(As<TFrmLevels>(d)->ShadowIntensity(), 0, 30); };
    const auto soften = [](TFrmCustomDlg *d) {
        DragSliderTo(As<TFrmSoften>(d)->RadiusSlider(), 45);
        ClickOn(As<TFrmSoften>(d)->Variant().Full);
    };
    return {
        {"Luminosity", [this] { return Open<TFrmLuminosity>("Brightness / Color balance"); }, balance},
        {"Contrast", [this] { return Open<TFrmContrast>("Contrast linear"); }, balance},
        {"Gamma", [this] { return Open<TFrmGamma>("Gamma correct"); }, balance},
        {"SCurve", [this] { return Open<TFrmSCurve>("Contrast exponential (S curve)"); }, balance},
        {"Levels", [this] { return Open<TFrmLevels>("Levels linear"); }, levels},
        {"LevelsCurve", [this] { return Open<TFrmLevelsCurve>("Levels exponential"); }, levels},
        {"Saturation", [this] { return Open<TFrmSaturation>("Saturation"); },
         [](TFrmCustomDlg *d) { MoveCursorTo(As<TFrmSaturation>(d)->Slider(0), 0, -40); }},
        {"Hue", [this] { return Open<TFrmHue>("Hue"); },
         [](TFrmCustomDlg *d) { MoveCursorTo(As<TFrmHue>(d)->Slider(0), 0, 45); }},
        {"Grayscale", [this] { return Open<TFrmGrayscale>("Grayscale"); },
         [](TFrmCustomDlg *d) { ClickOn(As<TFrmGrayscale>(d)->Button(5)); }},
        {"ColoredLayer", [this] { return Open<TFrmColoredLayer>("Colored layer"); },
         [](TFrmCustomDlg *d) {
             // Four changes: a colour through the hooked colour dialog, the opacity, mode 3 of the
             // list and the draw-on-alpha box.
             auto *layer = As<TFrmColoredLayer>(d);
             ChooseColour(layer->ColorBox(), RGBColor(20, 200, 90));
             MoveCursorTo(layer->Opacity(), 0, 70);
             ChooseItem(layer->ModeBox(), 3);
             ClickOn(layer->DrawOnAlpha());
         }},
        {"Histogram", [this] { return Open<TFrmHistogram>("Histogram"); },
         [](TFrmCustomDlg *d) {
             auto *h = As<TFrmHistogram>(d);
             // The white cursor goes to three quarters of the span.
             MoveCursorTo(h->InputSlider(), TInputLevelsSlider::WhiteCursor, h->Span() * 3 / 4);
         }},
        {"ToneMap", [this] { return Open<TFrmToneMap>("Tone mapping", ukToneMapping); },
         [](TFrmCustomDlg *d) {
             auto *t = As<TFrmToneMap>(d);
             // Curve 3, one keyboard step up on the exposure field, both buttons clicked, then
             // radius 9.
             ChooseItem(t->CurveList(), 3);
             t->Exposure()->setFocus();
             QTest::keyClick(t->Exposure(), Qt::Key_Up);
             ClickOn(t->Luminosity());
             ClickOn(t->Bilateral());
             MoveCursorTo(t->Radius(), 0, 9);
         }},
        {"Fade", [this] { return Open<TFrmFade>(QString::fromStdString(FadeCaption(Doc.UndoList)), ukFade); },
         [](TFrmCustomDlg *d) { MoveCursorTo(As<TFrmFade>(d)->Amount(), 0, 40); },
         [this] {
             // Runs before every opening of Fade, because BackToTheOriginal undoes and forgets
             // this step each time.
             ASSERT_TRUE(SaveUndo(Host, ukArea, "Negative"));
             Negative(Doc.Image, WholeRect);
         }},
        {"Soften", [this] { return Open<TFrmSoften>("Soften"); }, soften},
        {"Blur", [this] { return Open<TFrmBlur>("Blur"); },
         [](TFrmCustomDlg *d) { DragSliderTo(As<TFrmBlur>(d)->RadiusSlider(), 12); }},
        {"GaussBlur", [this] { return Open<TFrmGaussBlur>("Gaussian blur"); }, soften},
        {"UnsharpMask", [this] { return Open<TFrmUnsharpMask>("Unsharp mask"); }, soften},
        {"MicroDetails", [this] { return Open<TFrmMicroDetails>("Micro details"); },
         [](TFrmCustomDlg *d) {
             DragSliderTo(As<TFrmMicroDetails>(d)->AmountSlider(), 80);
             ClickOn(As<TFrmMicroDetails>(d)->LogarithmicButton());
         }},
        {"Denoise", [this] { return Open<TFrmDenoise>("Denoise"); },
         [](TFrmCustomDlg *d) {
             ChooseItem(As<TFrmDenoise>(d)->NoiseSizeBox(), 3);
             ClickOn(As<TFrmDenoise>(d)->HighDensityBox());
         }},
        {"FineDenoise", [this] { return Open<TFrmFineDenoise>("Fine denoise"); },
         [](TFrmCustomDlg *d) {
             DragSliderTo(As<TFrmFineDenoise>(d)->DetailsSlider(), 8);
             ClickOn(As<TFrmFineDenoise>(d)->PrefilteringBox());
         }},
        {"PDesaturate", [this] { return Open<TFrmPDesaturate>("Partial desaturate"); },
         [](TFrmCustomDlg *d) {
             ChooseColour(As<TFrmPDesaturate>(d)->ColorBox(), RGBColor(200, 40, 40));
             // The intensity goes below zero, to -120.
             DragSliderTo(As<TFrmPDesaturate>(d)->IntensitySlider(), -120);
         }},
        {"NewImage", [this] { return Open<TFrmNewImage>("New", std::nullopt); },
         [](TFrmCustomDlg *d) {
             // Opened with std::nullopt as the kind.
             TypeInto(As<TFrmNewImage>(d)->Size().Width, "1024");
             ChooseItem(As<TFrmNewImage>(d)->Size().ResolutionUnit, 1);
             ClickOn(As<TFrmNewImage>(d)->AlphaBox());
         }},
        {"CanvasSize", [this] { return Open<TFrmCanvasSize>("Canvas size", ukWholeImage); },
         [](TFrmCustomDlg *d) {
             auto *c = As<TFrmCanvasSize>(d);
             // Index 1 of the unit list is "%", so the width of 150 is a percentage.
             ChooseItem(c->Size().Unit, 1); // "%"
             TypeInto(c->Size().Width, "150");
             // Clicks the centre of anchor cell 2.
             QTest::mouseClick(c->AnchorControl(), Qt::LeftButton, {}, c->AnchorControl()->CellRect(2).center());
             ChooseColour(c->BackgroundBox(), RGBColor(0, 0, 255));
         }},
        {"Resize", [this] { return Open<TFrmResize>("Image size", ukWholeImage); },
         [](TFrmCustomDlg *d) {
             auto *r = As<TFrmResize>(d);
             // The ratio box is clicked before the width is typed.
             ClickOn(r->PreserveRatioBox());
             TypeInto(r->Size().Width, "20");
             ChooseItem(r->InterpolationBox(), 6);
         }},
        {"Rotate", [this] { return Open<TFrmRotate>("Rotate free", ukWholeImage); },
         [](TFrmCustomDlg *d) {
             auto *r = As<TFrmRotate>(d);
             TypeInto(r->AngleField(), "30");
             ClickOn(r->AdjustSizeBox());
             ChooseItem(r->InterpolationBox(), 1);
         }},
    };
}

} // namespace

TEST_F(EveryDialogTest, CancelAfterAPreviewGivesTheImageBackBitForBit)
{
    for (const TDialogCase &c : Cases()) {
        SCOPED_TRACE(c.Name);
        c.Prepare();
        // The image and step count are taken after Prepare, so the Negative of Fade belongs to
        // what Cancel must give back.
        const std::unique_ptr<THdrImage> before = CopyOf(Doc.Image);
        const int steps = Doc.UndoList.Count();
        TFrmCustomDlg *d = c.Open();
        c.Change(d);
        if (auto *filter = qobject_cast<TFrmCustomFilter *>(d)) {
            // For filter dialogs the preview is clicked when none is shown or when Dirty reports
            // the shown one as out of date; the image then carries the changed parameters and must
            // differ.
            if (!filter->PreviewShown() || filter->Dirty())
                Click(filter->PreviewButton());
            EXPECT_FALSE(SameImage(Doc.Image, *before));
        }
        Cancel(d);
        EXPECT_TRUE(SameImage(Doc.Image, *before));
        // Open saved a step, so an equal count means Cancel removed it.
        EXPECT_EQ(Doc.UndoList.Count(), steps);
        // Also removes the step Prepare added, so the next case starts clean.
        BackToTheOriginal();
    }
}

TEST_F(EveryDialogTest, WhatADialogShowsAfterOkSurvivesARestart)
{
    const std::vector<TDialogCase> cases = Cases();
    TTempDir dir;
    // The settings file lives in the temporary directory, which is used again below as the next
    // start.
    SetSettingsFile(QString(), QString::fromStdString(dir.Path()));
    // What each dialog shows when opened again after Ok.
    std::vector<std::vector<double>> shown;
    for (const TDialogCase &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Prepare();
        TFrmCustomDlg *d = c.Open();
        ASSERT_EQ(d->DialogName(), c.Name);
        // The values at the first opening, to prove that Change had an effect.
        const std::vector<double> first = ShownValues(d);
        if (auto *filter = qobject_cast<TFrmCustomFilter *>(d))
            Click(filter->DirectPreviewBox());
        c.Change(d);
        Ok(d);
        EXPECT_TRUE(d->Accepted());
        // The image and history go back to the original before reopening, so what the dialog shows
        // comes from what it remembered at Ok.
        BackToTheOriginal();
        c.Prepare();
        d = c.Open();
        shown.push_back(ShownValues(d));
        // A Change that left the values as they were would let the restart check pass on defaults
        // alone.
        EXPECT_NE(shown.back(), first);
        Cancel(d);
        BackToTheOriginal();
    }

    // The program ends: every dialog leaves its stream in the file.
    DestroyDialogs();
    // The dialogs are destroyed first so each leaves its stream, and the settings file is let go
    // before it is read back from disk.
    ClearSettingsFile();
    TIniFile ini;
    // The file is named lumini.ini inside the directory.
    ASSERT_TRUE(ini.Load(dir.Path() + "/lumini.ini"));
    for (const TDialogCase &c : cases)
        EXPECT_NE(ini.ReadString("Dialogs", c.Name, ""), "") << c.Name;

    // The next start.
    SetSettingsFile(QString(), QString::fromStdString(dir.Path()));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        cases[i].Prepare();
        TFrmCustomDlg *d = cases[i].Open();
        // Index i matches because the same cases vector fills shown and drives this loop.
        EXPECT_EQ(ShownValues(d), shown[i]);
        Cancel(d);
        BackToTheOriginal();
    }
}
