// "Tone mapping": its controls, its rules at showing, and its shared undo
// step with the automatic tone mapping after loading.
#include "AdjustFixture.h"

#include "adjust/ToneMap.h"
#include "dialogs/adjust/FrmToneMap.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {

class ToneMapDialogTest : public AdjustDialogTest {
protected:
    // What the program does to a high-dynamic-range file after loading it.
    void AutomaticToneMapping()
    {
        Doc.HdrState = 1;
        ASSERT_TRUE(SaveUndo(Host, ukToneMapping, "Automatic tone mapping"));
        ToneMapImage(Doc.Image, tmJimAndRichard, false, 0, WholeRect);
        Doc.UndoList.CurrentItem()->Tags[utAutoToneMap] = tmJimAndRichard;
        Doc.HdrState = 0;
    }
    static void ChooseCurve(TFrmToneMap *d, const QString &curve)
    {
        TDlgComboBox *list = d->CurveList();
        list->setFocus();
        for (int guard = 0; list->currentText() != curve && guard < 4; ++guard)
            QTest::keyClick(list, list->currentIndex() > list->findText(curve) ? Qt::Key_Up : Qt::Key_Down);
    }
    // The darkest colour value of the original, which every curve first
    // lifts to 0.
    float Darkest() const
    {
        float m = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const TPixelHdr &p = Original.Pixel(x, y);
                m = std::min({m, p.Blue, p.Green, p.Red});
            }
        return m;
    }
};

} // namespace

TEST_F(ToneMapDialogTest, ControlsRulesAndRememberedValues)
{
    TFrmToneMap *d = Open<TFrmToneMap>("Tone mapping", ukToneMapping);
    EXPECT_FALSE(d->DirectPreview());
    EXPECT_TRUE(d->PreviewButton()->isEnabled());
    EXPECT_EQ(d->CurveList()->currentText(), "Gamma 2.2");
    // The radius waits for "Bilateral".
    EXPECT_FALSE(d->Radius()->isEnabled());
    EXPECT_FALSE(d->RadiusLabel()->isEnabled());
    Click(d->Bilateral());
    EXPECT_TRUE(d->Radius()->isEnabled());
    EXPECT_TRUE(d->RadiusLabel()->isEnabled());
    Click(d->Bilateral());
    EXPECT_FALSE(d->Radius()->isEnabled());

    Click(d->DirectPreviewBox());
    ChooseCurve(d, "Linear");
    d->Exposure()->setFocus();
    QTest::keyClick(d->Exposure(), Qt::Key_Up);
    QTest::keyClick(d->Exposure(), Qt::Key_Up);
    d->Offset()->setFocus();
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(d->Offset(), Qt::Key_Up);
    EXPECT_EQ(d->Exposure()->value(), 2);
    EXPECT_NEAR(d->Offset()->value(), 0.1, 1e-9);
    // The graph follows the curve at once: "Linear" with exposure 2 and the
    // offset doubles the ramp and adds 0.1 (capped at 1).
    const auto &blue = d->CurveBox()->Values[TCurveBox::CurveBlue];
    ASSERT_FALSE(blue.empty());
    const size_t q = (blue.size() - 1) / 4;
    EXPECT_NEAR(blue[q], 2 * double(q) / double(blue.size() - 1) + 0.1, 1e-6);
    Ok(d);

    // Linear at exposure 2 (a gain of exactly 2) after the lift, capped at
    // 1, then the offset, clamped.
    const float m = Darkest();
    ASSERT_LT(m, 0);
    EXPECT_TRUE(Near(Doc.Image, Mapped([&](const TPixelHdr &p) {
                         const auto f = [&](float v) { return Clamp01(std::min(2.0f * (v + -m), 1.0f) + 0.1f); };
                         return TPixelHdr{f(p.Blue), f(p.Green), f(p.Red), p.Alpha};
                     })));
    EXPECT_EQ(Doc.HdrState, 0);
    EXPECT_EQ(Doc.UndoList.Count(), 1);
    EXPECT_FALSE(Shell.Repeat); // not repeatable

    // Shown again: every value as accepted, "Direct preview" off again.
    d = Open<TFrmToneMap>("Tone mapping", ukToneMapping);
    EXPECT_FALSE(d->DirectPreview());
    EXPECT_EQ(d->CurveList()->currentText(), "Linear");
    EXPECT_EQ(d->Exposure()->value(), 2);
    EXPECT_NEAR(d->Offset()->value(), 0.1, 1e-9);
    // Reset: "Gamma 2.2", no exposure or offset, "RGB", radius 3.
    Click(d->Luminosity());
    Click(d->WhiteBalance());
    Click(d->ResetButton());
    EXPECT_EQ(d->CurveList()->currentText(), "Gamma 2.2");
    EXPECT_EQ(d->Exposure()->value(), 0);
    EXPECT_EQ(d->Offset()->value(), 0);
    EXPECT_TRUE(d->Rgb()->isChecked());
    EXPECT_FALSE(d->WhiteBalance()->isChecked());
    EXPECT_FALSE(d->Bilateral()->isChecked());
    EXPECT_EQ(d->Radius()->Position(0), 3);
    Cancel(d);
}

TEST_F(ToneMapDialogTest, CancelAfterTheAutomaticToneMappingBringsBackTheLoadedImage)
{
    AutomaticToneMapping();
    ASSERT_FALSE(SameImage(Doc.Image, Original));
    TFrmToneMap *d = Open<TFrmToneMap>("Tone mapping", ukToneMapping);
    EXPECT_EQ(Doc.UndoList.Count(), 1); // the automatic step is shared
    EXPECT_EQ(d->CurveList()->currentText(), "Jim & Richard");
    EXPECT_FALSE(d->WhiteBalance()->isChecked());
    Cancel(d);
    EXPECT_TRUE(SameImage(Doc.Image, Original));
    EXPECT_EQ(Doc.UndoList.Count(), 0);
    EXPECT_EQ(Doc.HdrState, 1);
    EXPECT_EQ(Host.Hints, std::vector<std::string>{"You should apply a \"Tone Mapping\" before continuing"});
}

TEST_F(ToneMapDialogTest, OkAfterTheAutomaticToneMappingStartsFromTheLoadedData)
{
    AutomaticToneMapping();
    TFrmToneMap *d = Open<TFrmToneMap>("Tone mapping", ukToneMapping);
    ChooseCurve(d, "Gamma 2.2");
    Click(d->PreviewButton());
    Ok(d);
    const float m = Darkest();
    EXPECT_TRUE(Near(Doc.Image, Mapped([&](const TPixelHdr &p) {
                         const auto f = [&](float v) {
                             const float x = v + -m;
                             return x >= 1 ? 1.0f : x <= 0 ? 0.0f : float(std::exp(0.4545 * std::log(double(x))));
                         };
                         return TPixelHdr{f(p.Blue), f(p.Green), f(p.Red), p.Alpha};
                     })));
    ASSERT_EQ(Doc.UndoList.Count(), 1);
    EXPECT_EQ(Doc.UndoList.CurrentItem()->Tags[utAutoToneMap], 0);
    EXPECT_EQ(Doc.HdrState, 0);
    EXPECT_TRUE(Host.Hints.empty());
    // Undo brings back the data as loaded.
    UndoCommand(Host);
    EXPECT_TRUE(SameImage(Doc.Image, Original));
}
