// The eight dialogs of the Filter menu, driven through their controls over
// a real document: each applies its core operation with the values its
// controls stand for, Cancel gives the image back bit for bit, and the
// accepted values come back in the next use and the next session.
#include "DialogFixture.h"
#include "ShownValues.h"

#include "dialogs/filters/FrmBlur.h"
#include "dialogs/filters/FrmDenoise.h"
#include "dialogs/filters/FrmFineDenoise.h"
#include "dialogs/filters/FrmGaussBlur.h"
#include "dialogs/filters/FrmMicroDetails.h"
#include "dialogs/filters/FrmPDesaturate.h"
#include "dialogs/filters/FrmSoften.h"
#include "dialogs/filters/FrmUnsharpMask.h"
#include "image/HdrOps.h"

#include <functional>

namespace {

// The pixels of a rectangle as an image of their own.
std::unique_ptr<THdrImage> CopyOfRect(const THdrImage &image, const TRect &rect)
{
    // Right and Bottom are exclusive in the loops; pixel (Left, Top) of the image becomes (0, 0)
    // of the copy.
    auto copy = std::make_unique<THdrImage>(rect.Width(), rect.Height());
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x)
            copy->Pixel(x - rect.Left, y - rect.Top) = image.Pixel(x, y);
    return copy;
}

// A rectangle inside the photo, used as the selection in some cases so the work area is smaller
// than the whole image.
const TRect Part{5, 4, 41, 30};

template <class T> T *As(TFrmCustomFilter *d)
{
    // Unchecked cast: each case pairs its Drive with the Maker of the dialog it expects.
    return static_cast<T *>(d);
}

struct TFilterCase {
    // Name labels the case in traces and is the key other tests use to pick cases.
    const char *Name;
    QString Caption;
    std::function<TFrmCustomFilter *()> Make;
    // The direct-preview state the dialog is expected to show with on each opening.
    bool DirectPreviewAtShow;
    // Set as the document's selection before the dialog opens.
    TRect Area;
    // Sets the controls as a user does.
    std::function<void(TFrmCustomFilter *)> Drive;
    // The core operation with the values the controls stand for; `saved`
    // is the unfiltered work rectangle.
    std::function<void(THdrImage &image, const THdrImage &saved)> Expected;
};

template <class T> std::function<TFrmCustomFilter *()> Maker()
{
    return [] { return NewDialog<T>(); };
}

// Built fresh on each call. Slider positions map to operation values as the cases show: soften
// radius 45 gives 4.5 and sensitivity 3 gives 0.3, gaussian radius 450 gives 45.0, micro-details
// amount 35 gives 0.35, denoise luminance 55 gives 0.55.
std::vector<TFilterCase> FilterCases()
{
    return {
        {"soften fast", "Soften", Maker<TFrmSoften>(), false, WholeRect,
         [](TFrmCustomFilter *d) {
             DragSliderTo(As<TFrmSoften>(d)->RadiusSlider(), 45);
             DragSliderTo(As<TFrmSoften>(d)->SensitivitySlider(), 3);
         },
         [](THdrImage &img, const THdrImage &) { Soften(img, 4.5f, 0.3f, WholeRect); }},
        {"soften full on a part", "Soften", Maker<TFrmSoften>(), false, Part,
         [](TFrmCustomFilter *d) {
             DragSliderTo(As<TFrmSoften>(d)->RadiusSlider(), 21);
             DragSliderTo(As<TFrmSoften>(d)->SensitivitySlider(), 10);
             ClickOn(As<TFrmSoften>(d)->Variant().Full);
         },
         [](THdrImage &img, const THdrImage &) { SoftenFull(img, 2.1f, 2.1f, 1.0f, Part); }},
        {"blur fast", "Blur", Maker<TFrmBlur>(), false, WholeRect,
         [](TFrmCustomFilter *d) { DragSliderTo(As<TFrmBlur>(d)->RadiusSlider(), 17); },
         [](THdrImage &img, const THdrImage &) { Blur(img, 1.7f, WholeRect); }},
        {"blur full", "Blur", Maker<TFrmBlur>(), false, Part,
         [](TFrmCustomFilter *d) {
             DragSliderTo(As<TFrmBlur>(d)->RadiusSlider(), 25);
             ClickOn(As<TFrmBlur>(d)->Variant().Full);
         },
         [](THdrImage &img, const THdrImage &) { BlurFull(img, 2.5f, 2.5f, Part); }},
        // Radii beyond the soften slider's 12.0.
        {"gaussian blur fast", "Gaussian blur", Maker<TFrmGaussBlur>(), false, WholeRect,
         [](TFrmCustomFilter *d) {
             DragSliderTo(As<TFrmSoften>(d)->RadiusSlider(), 450);
             DragSliderTo(As<TFrmSoften>(d)->SensitivitySlider(), 0);
         },
         [](THdrImage &img, const THdrImage &) { GaussianBlur(img, 45.0f, 0.0f, WholeRect); }},
        {"gaussian blur full", "Gaussian blur", Maker<TFrmGaussBlur>(), false, WholeRect,
         [](TFrmCustomFilter *d) {
             DragSliderTo(As<TFrmSoften>(d)->RadiusSlider(), 33);
             DragSliderTo(As<TFrmSoften>(d)->SensitivitySlider(), 7);
             ClickOn(As<TFrmSoften>(d)->Variant().Full);
         },
         [](THdrImage &img, const THdrImage &) { GaussianBlurFull(img, 3.3f, 3.3f, 0.7f, WholeRect); }},
        {"unsharp mask fast", "Unsharp mask", Maker<TFrmUnsharpMask>(), false, Part,
         [](TFrmCustomFilter *d) { DragSliderTo(As<TFrmSoften>(d)->RadiusSlider(), 250); },
         [](THdrImage &img, const THdrImage &) { UnsharpMask(img, 25.0f, 0.5f, Part); }},
        {"unsharp mask full", "Unsharp mask", Maker<TFrmUnsharpMask>(), false, WholeRect,
         [](TFrmCustomFilter *d) {
             DragSliderTo(As<TFrmSoften>(d)->RadiusSlider(), 12);
             DragSliderTo(As<TFrmSoften>(d)->SensitivitySlider(), 2);
             ClickOn(As<TFrmSoften>(d)->Variant().Full);
         },
         [](THdrImage &img, const THdrImage &) { UnsharpMaskFull(img, 1.2f, 1.2f, 0.2f, WholeRect); }},
        {"micro details logarithmic", "Micro details", Maker<TFrmMicroDetails>(), false, WholeRect,
         [](TFrmCustomFilter *d) {
             DragSliderTo(As<TFrmMicroDetails>(d)->RadiusSlider(), 80);
             DragSliderTo(As<TFrmMicroDetails>(d)->AmountSlider(), 35);
             ClickOn(As<TFrmMicroDetails>(d)->LogarithmicButton());
         },
         [](THdrImage &img, const THdrImage &) { MicroDetails(img, true, 8.0f, 0.35f, WholeRect); }},
        {"micro details at its start values", "Micro details", Maker<TFrmMicroDetails>(), false, Part,
         [](TFrmCustomFilter *) {},
         [](THdrImage &img, const THdrImage &) { MicroDetails(img, false, 3.0f, 0.5f, Part); }},
        {"denoise fast", "Denoise", Maker<TFrmDenoise>(), false, WholeRect,
         [](TFrmCustomFilter *d) {
             auto *f = As<TFrmDenoise>(d);
             ChooseItem(f->NoiseSizeBox(), 2);
             DragSliderTo(f->LuminanceSlider(), 55);
             DragSliderTo(f->ChrominanceSlider(), 80);
             DragSliderTo(f->DetailsSlider(), 2);
             ClickOn(f->ProgressiveBox());
             ClickOn(f->HighDensityBox());
         },
         [](THdrImage &img, const THdrImage &) { Denoise(img, 3, 2, 0.55f, 0.8f, true, true, WholeRect); }},
        // The full variants read the undo step's copy of the work rectangle.
        {"denoise full on a part", "Denoise", Maker<TFrmDenoise>(), false, Part,
         [](TFrmCustomFilter *d) { ClickOn(As<TFrmDenoise>(d)->Variant().Full); },
         [](THdrImage &img, const THdrImage &saved) { DenoiseFull(saved, img, 2, 5, 0.7f, 0.3f, false, false, Part); }},
        {"fine denoise prefiltered", "Fine denoise", Maker<TFrmFineDenoise>(), false, Part,
         [](TFrmCustomFilter *d) {
             auto *f = As<TFrmFineDenoise>(d);
             DragSliderTo(f->LuminanceSlider(), 40);
             DragSliderTo(f->ChrominanceSlider(), 0);
             DragSliderTo(f->DetailsSlider(), 8);
             ClickOn(f->PrefilteringBox());
         },
         [](THdrImage &img, const THdrImage &saved) { FineDenoise(saved, img, 0.4f, 0, 8, true, false, false, Part); }},
        {"fine denoise full and progressive", "Fine denoise", Maker<TFrmFineDenoise>(), false, WholeRect,
         [](TFrmCustomFilter *d) {
             ClickOn(As<TFrmFineDenoise>(d)->ProgressiveBox());
             ClickOn(As<TFrmFineDenoise>(d)->Variant().Full);
         },
         [](THdrImage &img, const THdrImage &saved) {
             FineDenoise(saved, img, 0.7f, 0.3f, 5, false, true, true, WholeRect);
         }},
        {"partial desaturate", "Partial desaturate", Maker<TFrmPDesaturate>(), true, Part,
         [](TFrmCustomFilter *d) {
             auto *f = As<TFrmPDesaturate>(d);
             // The reference pixel lists the colour's components in the reverse order of
             // RGBColor's arguments, each divided by 255.
             ChooseColour(f->ColorBox(), RGBColor(178, 64, 64));
             DragSliderTo(f->IntensitySlider(), -150);
             DragSliderTo(f->DetailsSlider(), 7);
             ClickOn(f->InvertBox());
         },
         [](THdrImage &img, const THdrImage &) {
             // Intensity -150 becomes -1.5, and details 7 becomes 7 / 1.42 + 1.
             PartialDesaturate(img, TPixelHdr{64 / 255.0f, 64 / 255.0f, 178 / 255.0f, 1}, -1.5f, float(7 / 1.42 + 1),
                               true, Part);
         }},
    };
}

class FilterDialogsTest : public DialogFixture {
protected:
    // Each case starts from the original image, an empty undo list, its own selection and no
    // stored streams, so earlier cases leave no trace.
    void Reset(const TRect &area)
    {
        Doc.Image.Assign(Original.get());
        Doc.UndoList.Clear();
        Dialogs.Selection = area;
        Stored.clear();
    }
    // With "Direct preview" off the "Preview" button shows the result.
    void ShowPreview(TFrmCustomFilter *d)
    {
        // Dialogs that start without direct preview need the button; either way a preview must be
        // shown before Cancel is tested.
        if (!d->DirectPreview())
            d->PreviewButton()->click();
        ASSERT_TRUE(d->PreviewShown());
    }
};

} // namespace

TEST_F(FilterDialogsTest, EachAppliesItsOperationAndCancelGivesTheImageBack)
{
    for (const TFilterCase &c : FilterCases()) {
        SCOPED_TRACE(c.Name);
        Reset(c.Area);
        ASSERT_TRUE(Dialogs.SaveUndo(ukArea, c.Caption));
        std::unique_ptr<TFrmCustomFilter> dialog(c.Make());
        // The same dialog object serves the Cancel pass and then the Ok pass, each with its own
        // undo step.
        dialog->Execute();
        EXPECT_EQ(dialog->windowTitle(), c.Caption);
        EXPECT_EQ(dialog->DirectPreview(), c.DirectPreviewAtShow);
        c.Drive(dialog.get());
        ShowPreview(dialog.get());
        // The preview must change the image, or the check after Cancel would prove nothing.
        ASSERT_FALSE(SameImage(Doc.Image, *Original));
        dialog->CancelButton()->click();
        EXPECT_TRUE(SameImage(Doc.Image, *Original));
        EXPECT_EQ(Doc.UndoList.Count(), 0);
        EXPECT_FALSE(Shell.RepeatCall);

        ASSERT_TRUE(Dialogs.SaveUndo(ukArea, c.Caption));
        dialog->Execute();
        c.Drive(dialog.get());
        dialog->OkButton()->click();
        TRect area = c.Area;
        // The area is clipped to the image before copying; the copy stands for the unfiltered work
        // rectangle that the full variants read.
        ClipToImage(area, *Original);
        const auto saved = CopyOfRect(*Original, area);
        // The reference comes from the case's core operation with the saved rectangle.
        EXPECT_TRUE(SameImage(Doc.Image, *Expected([&](THdrImage &img) { c.Expected(img, *saved); })));
        ASSERT_EQ(Doc.UndoList.Count(), 1);
        EXPECT_EQ(Doc.UndoList.CurrentItem()->Caption, c.Caption.toStdString());
        EXPECT_EQ(Shell.RepeatCaption, c.Caption);
        // Clearing the repeat lets the next case's Cancel check see that no new repeat was
        // registered.
        Shell.RepeatCall = nullptr;
    }
}

TEST_F(FilterDialogsTest, AcceptedValuesComeBackUnderTheDialogsName)
{
    // One case per dialog, mapped to the name its values are stored under: the class name without
    // "TFrm".
    const std::map<std::string, QString> names{{"soften fast", "Soften"},
                                               {"blur full", "Blur"},
                                               {"gaussian blur full", "GaussBlur"},
                                               {"unsharp mask full", "UnsharpMask"},
                                               {"micro details logarithmic", "MicroDetails"},
                                               {"denoise fast", "Denoise"},
                                               {"fine denoise prefiltered", "FineDenoise"},
                                               {"partial desaturate", "PDesaturate"}};
    for (const TFilterCase &c : FilterCases()) {
        if (!names.count(c.Name))
            continue;
        SCOPED_TRACE(c.Name);
        Reset(c.Area);
        std::unique_ptr<TFrmCustomFilter> dialog(c.Make());
        const std::vector<double> defaults = ShownValues(dialog.get());
        ASSERT_TRUE(Dialogs.SaveUndo(ukArea, c.Caption));
        dialog->Execute();
        c.Drive(dialog.get());
        // Direct preview is switched on before Ok, so the last check shows whether the accepted
        // state is kept at the next show.
        dialog->SetDirectPreview(true);
        dialog->OkButton()->click();
        const std::vector<double> accepted = ShownValues(dialog.get());
        ASSERT_NE(accepted, defaults);

        // Cancel after a change: the next use shows the accepted values.
        ASSERT_TRUE(Dialogs.SaveUndo(ukArea, c.Caption));
        dialog->Execute();
        // The first slider found is moved to its minimum before Cancel, so the shown values differ
        // from the accepted ones until Cancel restores them.
        DragSliderTo(dialog->findChild<TSlider *>(), dialog->findChild<TSlider *>()->Min());
        dialog->CancelButton()->click();
        EXPECT_EQ(ShownValues(dialog.get()), accepted);

        // The next session: a new dialog made from what the old one left.
        dialog.reset();
        // Destroying the dialog stored its values under the dialog's name.
        ASSERT_TRUE(Stored.count(names.at(c.Name)));
        dialog.reset(c.Make());
        EXPECT_EQ(ShownValues(dialog.get()), accepted);
        // Expensive filters still open without "Direct preview".
        ASSERT_TRUE(Dialogs.SaveUndo(ukArea, c.Caption));
        dialog->Execute();
        EXPECT_EQ(dialog->DirectPreview(), c.DirectPreviewAtShow);
        dialog->CancelButton()->click();
    }
}

TEST_F(FilterDialogsTest, NeutralAmountsCannotBeApplied)
{
    std::unique_ptr<TFrmMicroDetails> micro;
    Open(micro, "Micro details");
    // An amount of 0 is neutral: Ok neither accepts nor keeps an undo step.
    DragSliderTo(micro->AmountSlider(), 0);
    micro->OkButton()->click();
    EXPECT_FALSE(micro->Accepted());
    EXPECT_EQ(Doc.UndoList.Count(), 0);

    std::unique_ptr<TFrmDenoise> denoise;
    Open(denoise, "Denoise");
    DragSliderTo(denoise->LuminanceSlider(), 0);
    DragSliderTo(denoise->ChrominanceSlider(), 0);
    EXPECT_FALSE(denoise->CanApply());
    DragSliderTo(denoise->ChrominanceSlider(), 1);
    // Denoise is neutral only when luminance and chrominance are both 0; one nonzero value is
    // enough to apply.
    EXPECT_TRUE(denoise->CanApply());
    denoise->CancelButton()->click();

    // Partial desaturate starts at intensity 0.
    std::unique_ptr<TFrmPDesaturate> desaturate;
    Open(desaturate, "Partial desaturate");
    EXPECT_FALSE(desaturate->CanApply());
    desaturate->OkButton()->click();
    EXPECT_EQ(Doc.UndoList.Count(), 0);
    EXPECT_TRUE(SameImage(Doc.Image, *Original));
}

TEST_F(FilterDialogsTest, ResetGivesTheDenoisersTheirStartValues)
{
    std::unique_ptr<TFrmDenoise> denoise;
    Open(denoise, "Denoise");
    const std::vector<double> start = ShownValues(denoise.get());
    for (const TFilterCase &c : FilterCases())
        if (std::string(c.Name) == "denoise fast")
            c.Drive(denoise.get());
    // The full variant has no direct preview, so the preview is shown with the button; Reset must
    // then remove it.
    ClickOn(denoise->Variant().Full);
    denoise->PreviewButton()->click();
    ASSERT_NE(ShownValues(denoise.get()), start);
    denoise->ResetButton()->click();
    EXPECT_EQ(ShownValues(denoise.get()), start);
    EXPECT_FALSE(denoise->PreviewShown()); // no direct preview: the preview goes
    EXPECT_TRUE(SameImage(Doc.Image, *Original));
    denoise->CancelButton()->click();

    std::unique_ptr<TFrmFineDenoise> fine;
    Open(fine, "Fine denoise");
    const std::vector<double> fineStart = ShownValues(fine.get());
    DragSliderTo(fine->DetailsSlider(), 0);
    ClickOn(fine->ProgressiveBox());
    ClickOn(fine->PrefilteringBox());
    ClickOn(fine->Variant().Full);
    // Reset undoes the details, both boxes and the variant choice in one step.
    fine->ResetButton()->click();
    EXPECT_EQ(ShownValues(fine.get()), fineStart);
    fine->CancelButton()->click();
}

TEST_F(FilterDialogsTest, AColourPickedInTheImageBecomesTheReference)
{
    std::unique_ptr<TFrmPDesaturate> d;
    Open(d, "Partial desaturate");
    DragSliderTo(d->IntensitySlider(), -100);
    ASSERT_TRUE(Shell.Pick);
    const TColor picked = RGBColor(30, 160, 90);
    // The colour picked at (3, 2) becomes the reference colour in the colour box.
    Shell.Pick(3, 2, picked);
    EXPECT_EQ(d->ColorBox()->Color(), picked);
    // Direct preview: the image already shows the new reference.
    const TPixelHdr reference{90 / 255.0f, 160 / 255.0f, 30 / 255.0f, 1};
    EXPECT_TRUE(SameImage(Doc.Image, *Expected([&](THdrImage &img) {
                              // Intensity -100 gives -1.0, and the untouched details value of 3
                              // gives 3 / 1.42 + 1.
                              PartialDesaturate(img, reference, -1.0f, float(3 / 1.42 + 1), false, WholeRect);
                          })));
    d->OkButton()->click();
    EXPECT_FALSE(Shell.Pick); // picking ends with the dialog
}

TEST_F(FilterDialogsTest, LabelsShowTheValuesTheOperationGets)
{
    std::unique_ptr<TFrmGaussBlur> d;
    Open(d, "Gaussian blur");
    DragSliderTo(d->RadiusSlider(), 455);
    DragSliderTo(d->SensitivitySlider(), 8);
    QStringList captions;
    for (QObject *o : d->children())
        if (auto *t = qobject_cast<TSimpleText *>(o))
            captions << t->Caption();
    // Radius 455 shows with two decimals as 45.50, while sensitivity 8 shows as a whole number.
    EXPECT_TRUE(captions.contains("Radius : 45.50")) << captions.join('|').toStdString();
    EXPECT_TRUE(captions.contains("Sensitivity : 8")) << captions.join('|').toStdString();
    // A maximum of 500 allows radii up to 50.0.
    EXPECT_EQ(d->RadiusSlider()->Max(), 500);
    d->CancelButton()->click();
}
