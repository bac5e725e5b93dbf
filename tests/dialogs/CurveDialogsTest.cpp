// The curve dialogs of the tonal adjustments, driven through their sliders
// and buttons: "Brightness / Color balance", "Contrast linear", "Gamma
// correct", "Contrast exponential (S curve)", "Levels linear" and "Levels
// exponential".
#include "AdjustFixture.h"

#include "dialogs/adjust/FrmContrast.h"
#include "dialogs/adjust/FrmLevelsCurve.h"
#include "dialogs/adjust/FrmLuminosity.h"
#include "dialogs/adjust/FrmSCurve.h"

#include <QCheckBox>

namespace {

// Adds slider helpers to the AdjustDialogTest fixture, whose Doc, Shell, Host and Original the
// tests use.
class CurveDialogsTest : public AdjustDialogTest {
protected:
    // Opens one of the four-slider dialogs by its caption.
    TFrmLuminosity *OpenBalance(const QString &caption)
    {
        // Three captions map to subclasses of TFrmLuminosity. Any other caption, including
        // "Brightness / Color balance", opens the base dialog.
        if (caption == "Contrast linear")
            return Open<TFrmContrast>(caption);
        if (caption == "Gamma correct")
            return Open<TFrmGamma>(caption);
        if (caption == "Contrast exponential (S curve)")
            return Open<TFrmSCurve>(caption);
        return Open<TFrmLuminosity>(caption);
    }
    // Among the widgets sharing the slider's parent, picks the label with the greatest y that is
    // still above the slider, which is the closest label above it. Returns nullptr when none is
    // above.
    static TSimpleText *LabelAbove(TSlider *slider)
    {
        TSimpleText *best = nullptr;
        for (auto *label : slider->parentWidget()->findChildren<TSimpleText *>())
            if (label->y() < slider->y() && (!best || label->y() > best->y()))
                best = label;
        return best;
    }
};

// Reference of "Levels linear" on one channel value.
float LevelsLinearRef(float v, float low, float high, float pivot, double intensity)
{
    // Values outside low..high and a zero intensity pass through. Below the pivot, the distance
    // from low is stretched by 1 + intensity. Otherwise, the distance to high is scaled by 1 -
    // intensity, and both results are clamped to 0..1. The shadow call passes pivot 0 = low, so it
    // always takes the second branch: with intensity 1, every value up to the threshold becomes
    // the threshold.
    if (intensity == 0 || v < low || v > high)
        return v;
    const auto clamp01 = [](double x) { return float(x <= 0 ? 0 : x >= 1 ? 1 : x); };
    if (v <= pivot && pivot > low)
        return clamp01((1 + intensity) * (v - low) + low);
    return clamp01(high - (1 - intensity) * (high - v));
}

float LevelsExponentialRef(float v, float low, float high, float pivot, double e)
{
    // Exponent 1 and an empty range pass through. The shadow call sets pivot to high, so the first
    // branch rescales the whole range through the power. The highlight call sets pivot to low, so
    // pivot - low is 0 and the mirrored branch from high is taken.
    if (e == 1 || low >= high || v < low || v > high)
        return v;
    // A non-positive base gives 0, keeping pow away from negative inputs.
    const auto p = [](double x, double ex) { return x <= 0 ? 0.0 : std::pow(x, ex); };
    if (v <= pivot && pivot - low > 0)
        return float(p((v - low) / (pivot - low), e) * (pivot - low) + low);
    return float(high - p((high - v) / (high - pivot), e) * (high - pivot));
}

TPixelHdr PerChannel(const TPixelHdr &p, const std::function<float(float, int)> &f)
{
    // Channel index 0 is blue, 1 green and 2 red; alpha is copied unchanged.
    return {f(p.Blue, 0), f(p.Green, 1), f(p.Red, 2), p.Alpha};
}

} // namespace

TEST_F(CurveDialogsTest, OkLeavesTheOperationOfTheSlidersAndOneRepeatableStep)
{
    // Slider positions: first (luminosity or contrast), red, green, blue.
    struct TCase {
        const char *Caption;
        int Positions[4];
        const char *FirstLabel;
        std::function<float(float v, int channel, const int *s)> Reference;
    } cases[] = {
        {"Brightness / Color balance",
         {30, -40, 0, 25},
         "Luminosity : 30%",
         [](float v, int c, const int *s) {
             // The sliders are luminosity, red, green, blue, while the channel index runs blue,
             // green, red, so the array reverses slider positions 1 to 3. With {30, -40, 0, 25},
             // red gets (-40 + 30) / 100 = -0.1 and blue gets (25 + 30) / 100 = 0.55.
             const int colour[3] = {s[3], s[2], s[1]};
             return Balance(v, (colour[c] + s[0]) / 100.0);
         }},
        {"Contrast linear",
         {-50, 20, 0, -100},
         "Contrast : -50%",
         [](float v, int c, const int *s) {
             const int colour[3] = {s[3], s[2], s[1]};
             // Contrast stretches around 0.5 by the first slider over 100 and clamps before the
             // colour balance. At -50, v = 0.9 becomes 0.9 - 0.4 * 0.5 = 0.7.
             return Balance(Clamp01(float(v + (v - 0.5) * (s[0] / 100.0))), colour[c] / 100.0);
         }},
        {"Gamma correct",
         {50, -100, 0, 100},
         "Luminosity : 3.00",
         [](float v, int c, const int *s) {
             const int colour[3] = {s[3], s[2], s[1]};
             return Power(v, 1 / (Exponent(s[0]) * Exponent(colour[c])));
         }},
        {"Contrast exponential (S curve)",
         {25, 0, -50, 0},
         "Luminosity : 2.00",
         [](float v, int c, const int *s) {
             const int colour[3] = {s[3], s[2], s[1]};
             const double g = Exponent(s[0]) * Exponent(colour[c]);
             // Each half around 0.5 is raised to the combined exponent, so the curve is symmetric
             // about the midpoint.
             return v <= 0.5f ? float(Power(2 * v, g) * 0.5) : float(1 - Power(2 * (1 - v), g) * 0.5);
         }},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.Caption);
        TFrmLuminosity *d = OpenBalance(k.Caption);
        EXPECT_EQ(d->windowTitle(), k.Caption);
        for (int i = 0; i < 4; ++i)
            MoveCursorTo(d->Slider(i), 0, k.Positions[i]);
        EXPECT_EQ(LabelAbove(d->Slider(0))->Caption(), k.FirstLabel);
        Ok(d);
        const int *s = k.Positions;
        // The result is compared pixel by pixel with the original mapped through the reference,
        // within 3e-6.
        EXPECT_TRUE(Near(Doc.Image, Mapped([&](const TPixelHdr &p) {
                             return PerChannel(p, [&](float v, int c) { return k.Reference(v, c, s); });
                         }),
                         3e-6f));
        // OK leaves exactly one undo step captioned by the dialog, and that caption also becomes
        // the repeat caption.
        ASSERT_EQ(Doc.UndoList.Count(), 1);
        EXPECT_EQ(Doc.UndoList.CurrentItem()->Caption, k.Caption);
        EXPECT_EQ(Shell.RepeatCaption, k.Caption);
        // Back to the original for the next dialog.
        UndoCommand(Host);
        Doc.UndoList.Clear();
        ASSERT_TRUE(SameImage(Doc.Image, Original));
    }
}

TEST_F(CurveDialogsTest, CancelRestoresTheImageBitForBit)
{
    for (const char *caption : {"Brightness / Color balance", "Gamma correct"}) {
        TFrmLuminosity *d = OpenBalance(caption);
        MoveCursorTo(d->Slider(0), 0, 60);
        MoveCursorTo(d->Slider(2), 0, -30);
        // Slider moves preview on the document itself, so the image must already differ before
        // Cancel.
        ASSERT_FALSE(SameImage(Doc.Image, Original));
        Cancel(d);
        EXPECT_TRUE(SameImage(Doc.Image, Original)) << caption;
        EXPECT_EQ(Doc.UndoList.Count(), 0) << caption;
    }
}

TEST_F(CurveDialogsTest, SecondOpeningStartsAtZeroAndKeepsDirectPreview)
{
    TFrmLuminosity *d = OpenBalance("Brightness / Color balance");
    // Clicking the box turns direct preview off, so slider moves leave the document alone until OK
    // applies one step.
    Click(d->DirectPreviewBox());
    MoveCursorTo(d->Slider(0), 0, 40);
    MoveCursorTo(d->Slider(3), 0, -20);
    EXPECT_TRUE(SameImage(Doc.Image, Original)); // no direct preview
    Ok(d);
    ASSERT_EQ(Doc.UndoList.Count(), 1);

    d = OpenBalance("Brightness / Color balance");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->Slider(i)->Position(0), 0) << i;
    EXPECT_EQ(LabelAbove(d->Slider(0))->Caption(), "Luminosity : 0%");
    // The direct-preview setting carries over to the next opening, while the sliders restart at
    // zero. With direct preview off, the preview button is enabled, and neutral values leave
    // nothing to apply.
    EXPECT_FALSE(d->DirectPreview());
    EXPECT_TRUE(d->PreviewButton()->isEnabled());
    EXPECT_FALSE(d->CanApply());
    Cancel(d);
    EXPECT_EQ(Doc.UndoList.Count(), 1);
}

TEST_F(CurveDialogsTest, ResetReturnsToNeutralAndOkThenLeavesNoStep)
{
    TFrmLuminosity *d = OpenBalance("Contrast exponential (S curve)");
    EXPECT_FALSE(d->CanApply());
    MoveCursorTo(d->Slider(1), 0, 70);
    EXPECT_TRUE(d->CanApply());
    ASSERT_FALSE(SameImage(Doc.Image, Original));
    Click(d->ResetButton());
    EXPECT_EQ(d->Slider(1)->Position(0), 0);
    EXPECT_FALSE(d->CanApply());
    EXPECT_TRUE(SameImage(Doc.Image, Original));
    Ok(d);
    // OK with neutral values is not accepted: there is no undo step and no repeat action.
    EXPECT_FALSE(d->Accepted());
    EXPECT_EQ(Doc.UndoList.Count(), 0);
    EXPECT_FALSE(Shell.Repeat);
}

TEST_F(CurveDialogsTest, DraggingUpdatesLabelAndGraphButPreviewsOnlyAtTheEnd)
{
    TFrmLuminosity *d = OpenBalance("Brightness / Color balance");
    TSlider *s = d->Slider(1); // red
    const auto &red = d->CurveBox()->Values[TCurveBox::CurveRed];
    const auto &blue = d->CurveBox()->Values[TCurveBox::CurveBlue];
    // The curve arrays hold one value per pixel column of the graph, a ramp from 0 to 1, so column
    // mid holds mid / (size - 1).
    ASSERT_EQ(int(red.size()), d->CurveBox()->width());
    const size_t mid = red.size() / 2;
    const float rampMid = float(double(mid) / double(red.size() - 1));
    EXPECT_FLOAT_EQ(red[mid], rampMid);

    const QPoint from = s->CursorAnchor(0) + QPoint(0, 2);
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(s, QPoint(s->PixelOf(50), from.y()));
    ASSERT_EQ(s->Position(0), 50);
    EXPECT_EQ(LabelAbove(s)->Caption(), "Red : 50%");
    // During the drag the red curve moves halfway toward 1 for a balance of 0.5 and blue stays on
    // the ramp, but the image changes only on release.
    EXPECT_FLOAT_EQ(red[mid], rampMid + (1 - rampMid) * 0.5f);
    EXPECT_FLOAT_EQ(blue[mid], rampMid);
    EXPECT_TRUE(SameImage(Doc.Image, Original));
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(s->PixelOf(50), from.y()));
    EXPECT_FALSE(SameImage(Doc.Image, Original));
    EXPECT_TRUE(Near(Doc.Image, Mapped([](const TPixelHdr &p) {
                         // The balance clamps every channel, also those it does not move.
                         return TPixelHdr{Balance(p.Blue, 0), Balance(p.Green, 0), Balance(p.Red, 0.5), p.Alpha};
                     })));
    Cancel(d);
}

TEST_F(CurveDialogsTest, LevelsMoveTheShadowAndHighlightRanges)
{
    struct TCase {
        bool Exponential;
        int ShadowIntensity, ShadowThreshold, HighlightIntensity, HighlightThreshold;
    } cases[] = {{false, 100, 128, 0, 128}, {false, -100, 100, 40, 200}, {true, 50, 90, -60, 170}};
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.Exponential ? "Levels exponential" : "Levels linear");
        TFrmLevels *d = k.Exponential ? static_cast<TFrmLevels *>(Open<TFrmLevelsCurve>("Levels exponential"))
                                      : Open<TFrmLevels>("Levels linear");
        // The graph shows the luminosity curve only.
        EXPECT_EQ(d->CurveBox()->Shown, (std::array<bool, 5>{false, false, false, false, true}));
        EXPECT_EQ(d->ShadowThreshold()->Position(0), 128);
        MoveCursorTo(d->ShadowIntensity(), 0, k.ShadowIntensity);
        MoveCursorTo(d->ShadowThreshold(), 0, k.ShadowThreshold);
        MoveCursorTo(d->HighlightIntensity(), 0, k.HighlightIntensity);
        MoveCursorTo(d->HighlightThreshold(), 0, k.HighlightThreshold);
        Ok(d);
        const float ts = float(k.ShadowThreshold / 255.0), th = float(k.HighlightThreshold / 255.0);
        // Shadows are applied before highlights, with thresholds taken as position / 255 from the
        // default of 128, and the exponential highlight uses the inverse exponent. In the first
        // case, intensity 100 lifts every value up to 128 / 255 to that threshold, and highlight
        // intensity 0 passes through.
        const auto ref = [&](float v, int) {
            if (!k.Exponential)
                return LevelsLinearRef(LevelsLinearRef(v, 0, ts, 0, k.ShadowIntensity / 100.0), th, 1, 1,
                                       k.HighlightIntensity / 100.0);
            return LevelsExponentialRef(LevelsExponentialRef(v, 0, ts, ts, Exponent(k.ShadowIntensity)), th, 1, th,
                                        1 / Exponent(k.HighlightIntensity));
        };
        EXPECT_TRUE(Near(Doc.Image, Mapped([&](const TPixelHdr &p) { return PerChannel(p, ref); }), 3e-6f));
        UndoCommand(Host);
        Doc.UndoList.Clear();
    }
    // "Threshold" shows the position / 255; Reset brings 0 and 128 back.
    TFrmLevels *d = Open<TFrmLevels>("Levels linear");
    MoveCursorTo(d->ShadowIntensity(), 0, 10);
    MoveCursorTo(d->ShadowThreshold(), 0, 51);
    // The label shows 51 / 255 = 0.20.
    EXPECT_EQ(CurveDialogsTest::LabelAbove(d->ShadowThreshold())->Caption(), "Threshold : 0.20");
    Click(d->ResetButton());
    EXPECT_EQ(d->ShadowIntensity()->Position(0), 0);
    EXPECT_EQ(d->ShadowThreshold()->Position(0), 128);
    EXPECT_FALSE(d->CanApply());
    EXPECT_TRUE(SameImage(Doc.Image, Original));
    Cancel(d);
}

TEST_F(CurveDialogsTest, RepeatAppliesTheAcceptedValuesAfterALaterCancel)
{
    TFrmLuminosity *d = OpenBalance("Brightness / Color balance");
    MoveCursorTo(d->Slider(0), 0, 30);
    Ok(d);
    d = OpenBalance("Brightness / Color balance");
    MoveCursorTo(d->Slider(0), 0, 80);
    Cancel(d);
    // Repeat keeps the values of the last accepted run, 30, not the cancelled 80. The image
    // therefore carries a balance of 0.3 twice, and two undo steps exist.
    ASSERT_TRUE(Shell.Repeat);
    Shell.Repeat();
    EXPECT_EQ(Doc.UndoList.Count(), 2);
    EXPECT_TRUE(Near(Doc.Image, Mapped([](const TPixelHdr &p) {
                         const auto twice = [](float v) { return Balance(Balance(v, 0.3), 0.3); };
                         return TPixelHdr{twice(p.Blue), twice(p.Green), twice(p.Red), p.Alpha};
                     })));
}
