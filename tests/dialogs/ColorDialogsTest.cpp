// The colour dialogs driven through their controls: "Saturation", "Hue",
// "Grayscale" and "Colored layer".
#include "AdjustFixture.h"

#include "dialogs/adjust/FrmColoredLayer.h"
#include "dialogs/adjust/FrmGrayscale.h"
#include "dialogs/adjust/FrmHue.h"
#include "dialogs/adjust/FrmSaturation.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

using ColorDialogsTest = AdjustDialogTest;

float Luminosity(const TPixelHdr &p)
{
    return float(0.3 * p.Red + 0.59 * p.Green + 0.11 * p.Blue);
}

} // namespace

TEST_F(ColorDialogsTest, SaturationThenBalanceAndResetAtEveryShowing)
{
    TFrmSaturation *d = Open<TFrmSaturation>("Saturation");
    MoveCursorTo(d->Slider(0), 0, -60);
    MoveCursorTo(d->Slider(1), 0, 30); // red
    Ok(d);
    EXPECT_TRUE(Near(Doc.Image, Mapped([](const TPixelHdr &p) {
                         const float y = Luminosity(p);
                         const auto sat = [y](float v) { return Clamp01(float(v + (v - y) * -0.6)); };
                         return TPixelHdr{sat(p.Blue), sat(p.Green), Balance(sat(p.Red), 0.3), p.Alpha};
                     })));
    EXPECT_EQ(Shell.RepeatCaption, "Saturation");

    // Shown again: all sliders at 0, "Direct preview" as accepted.
    d = Open<TFrmSaturation>("Saturation");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->Slider(i)->Position(0), 0) << i;
    EXPECT_FALSE(d->CanApply());
    Click(d->DirectPreviewBox());
    Cancel(d);
    d = Open<TFrmSaturation>("Saturation");
    EXPECT_TRUE(d->DirectPreview());
    Cancel(d);
}

TEST_F(ColorDialogsTest, HueTurnsColoursByTheSliderDegrees)
{
    // Pure red, a muted orange and grey; values worked out by hand through
    // the HSL model.
    const TPixelHdr red{0, 0, 1, 1}, orange{0.2f, 0.4f, 0.6f, 1}, grey{0.5f, 0.5f, 0.5f, 1};
    Doc.Image.SetSize(3, 1);
    Doc.Image.Pixel(0, 0) = red;
    Doc.Image.Pixel(1, 0) = orange;
    Doc.Image.Pixel(2, 0) = grey;
    Original.SetSize(3, 1);
    Original.Assign(&Doc.Image);

    TFrmHue *d = Open<TFrmHue>("Hue");
    MoveCursorTo(d->Slider(0), 0, 120);
    Ok(d);
    const TPixelHdr expected[3] = {{0, 1, 0, 1}, {0.4f, 0.6f, 0.2f, 1}, grey};
    for (int x = 0; x < 3; ++x) {
        const TPixelHdr &p = Doc.Image.Pixel(x, 0);
        EXPECT_NEAR(p.Blue, expected[x].Blue, 1e-6) << x;
        EXPECT_NEAR(p.Green, expected[x].Green, 1e-6) << x;
        EXPECT_NEAR(p.Red, expected[x].Red, 1e-6) << x;
    }
    // -180 degrees: red becomes cyan; the blue slider then lifts blue.
    UndoCommand(Host);
    Doc.UndoList.Clear();
    d = Open<TFrmHue>("Hue");
    EXPECT_EQ(d->Slider(0)->Position(0), 0);
    MoveCursorTo(d->Slider(0), 0, -180);
    MoveCursorTo(d->Slider(3), 0, 50);
    Ok(d);
    EXPECT_NEAR(Doc.Image.Pixel(0, 0).Red, 0, 1e-6);
    EXPECT_NEAR(Doc.Image.Pixel(0, 0).Green, 1, 1e-6);
    EXPECT_NEAR(Doc.Image.Pixel(2, 0).Blue, 0.75, 1e-6);
}

TEST_F(ColorDialogsTest, GrayscaleTakesTheChosenGreyAndRemembersTheButton)
{
    const std::function<float(const TPixelHdr &)> grey[7] = {
        Luminosity,
        [](const TPixelHdr &p) { return p.Red; },
        [](const TPixelHdr &p) { return p.Green; },
        [](const TPixelHdr &p) { return p.Blue; },
        [](const TPixelHdr &p) { return (p.Blue + p.Green + p.Red) / 3; },
        [](const TPixelHdr &p) {
            return std::min({p.Blue, p.Green, p.Red});
        },
        [](const TPixelHdr &p) {
            return std::max({p.Blue, p.Green, p.Red});
        },
    };
    for (int i = 6; i >= 0; --i) {
        TFrmGrayscale *d = Open<TFrmGrayscale>("Grayscale");
        // The button accepted last time is on again.
        EXPECT_TRUE(d->Button(i == 6 ? 0 : i + 1)->isChecked()) << i;
        Click(d->Button(i));
        EXPECT_TRUE(d->CanApply());
        Ok(d);
        EXPECT_TRUE(Near(Doc.Image, Mapped([&](const TPixelHdr &p) {
                             const float g = grey[i](p);
                             return TPixelHdr{g, g, g, p.Alpha};
                         })))
            << d->Button(i)->text().toStdString();
        UndoCommand(Host);
        Doc.UndoList.Clear();
    }
    // Cancel keeps the accepted button.
    TFrmGrayscale *d = Open<TFrmGrayscale>("Grayscale");
    Click(d->Button(5));
    Cancel(d);
    EXPECT_TRUE(SameImage(Doc.Image, Original));
    d = Open<TFrmGrayscale>("Grayscale");
    EXPECT_TRUE(d->Button(0)->isChecked());
    // The right column stands level with the left one.
    EXPECT_EQ(d->Button(4)->y(), d->Button(0)->y());
    EXPECT_EQ(d->Button(6)->y(), d->Button(2)->y());
    EXPECT_EQ(d->Button(4)->x(), d->ClientWidth() / 2);
    Cancel(d);
}

TEST_F(ColorDialogsTest, ColoredLayerBlendsThePickedColour)
{
    TFrmColoredLayer *d = Open<TFrmColoredLayer>("Colored layer");
    EXPECT_EQ(d->ColorBox()->Color(), 0xFFFFFFu);
    EXPECT_EQ(d->Opacity()->Position(0), 50);
    EXPECT_EQ(d->ModeBox()->currentText(), "Normal");
    EXPECT_TRUE(d->DrawOnAlpha()->isChecked());
    // The document shows no alpha channel: the check box is disabled.
    EXPECT_FALSE(d->DrawOnAlpha()->isEnabled());
    // A click in the image picks a colour ($BBGGRR: red 0.2, green 0.6, blue 1).
    ASSERT_TRUE(Shell.Pick);
    Shell.Pick(3, 1, 0xFF9933);
    EXPECT_EQ(d->ColorBox()->Color(), 0xFF9933u);
    const float c[3] = {1.0f, 0.6f, 0.2f};
    EXPECT_TRUE(Near(Doc.Image, Mapped([&](const TPixelHdr &p) {
                         return TPixelHdr{p.Blue + (c[0] - p.Blue) * 0.5f, p.Green + (c[1] - p.Green) * 0.5f,
                                          p.Red + (c[2] - p.Red) * 0.5f, p.Alpha};
                     })));
    // "Multiply" at 80 %.
    d->ModeBox()->setFocus();
    QTest::keyClick(d->ModeBox(), Qt::Key_Down);
    QTest::keyClick(d->ModeBox(), Qt::Key_Down);
    ASSERT_EQ(d->ModeBox()->currentText(), "Multiply");
    MoveCursorTo(d->Opacity(), 0, 80);
    Ok(d);
    EXPECT_TRUE(Near(Doc.Image, Mapped([&](const TPixelHdr &p) {
                         const auto mul = [](float b, float t) { return b + (b * t - b) * 0.8f; };
                         return TPixelHdr{mul(p.Blue, c[0]), mul(p.Green, c[1]), mul(p.Red, c[2]), p.Alpha};
                     })));
    EXPECT_FALSE(Shell.Pick); // picking stops with the dialog

    // Shown again: the accepted colour, opacity, mode and check box.
    UndoCommand(Host);
    Doc.UndoList.Clear();
    Doc.AlphaEnabled = true;
    d = Open<TFrmColoredLayer>("Colored layer");
    EXPECT_EQ(d->ColorBox()->Color(), 0xFF9933u);
    EXPECT_EQ(d->Opacity()->Position(0), 80);
    EXPECT_EQ(d->ModeBox()->currentText(), "Multiply");
    EXPECT_TRUE(d->DrawOnAlpha()->isEnabled());
    // Over the alpha channel, "Normal" at 50 %: the half transparent row
    // becomes 75 % opaque and its colour moves two thirds of the way.
    d->ModeBox()->setFocus();
    QTest::keyClick(d->ModeBox(), Qt::Key_Home);
    MoveCursorTo(d->Opacity(), 0, 50);
    Ok(d);
    EXPECT_TRUE(Near(Doc.Image, Mapped([&](const TPixelHdr &p) {
                         const float t = p.Alpha < 1 ? 2.0f / 3 : 0.5f;
                         return TPixelHdr{p.Blue + (c[0] - p.Blue) * t, p.Green + (c[1] - p.Green) * t,
                                          p.Red + (c[2] - p.Red) * t, p.Alpha < 1 ? 0.75f : p.Alpha};
                     })));
}

TEST_F(ColorDialogsTest, ColoredLayerAtNoOpacityCannotApply)
{
    TFrmColoredLayer *d = Open<TFrmColoredLayer>("Colored layer");
    ASSERT_FALSE(SameImage(Doc.Image, Original)); // 50 % white, shown at once
    MoveCursorTo(d->Opacity(), 0, 0);
    EXPECT_FALSE(d->CanApply());
    EXPECT_TRUE(SameImage(Doc.Image, Original));
    Ok(d);
    EXPECT_FALSE(d->Accepted());
    EXPECT_EQ(Doc.UndoList.Count(), 0);
    // Not accepted: the opacity comes back as 50 next time.
    d = Open<TFrmColoredLayer>("Colored layer");
    EXPECT_EQ(d->Opacity()->Position(0), 50);
    Cancel(d);
    EXPECT_TRUE(SameImage(Doc.Image, Original));
}
