// "Histogram": levels per channel set with the cursors of the input and
// output sliders over the live histogram.
#include "AdjustFixture.h"

#include "dialogs/HistogramBox.h"
#include "dialogs/LevelsSliders.h"
#include "dialogs/adjust/FrmHistogram.h"

namespace {

class HistogramDialogTest : public AdjustDialogTest {
protected:
    static std::vector<int> Cursors(const TSlider *s)
    {
        std::vector<int> p;
        for (int i = 0; i < s->CursorCount(); ++i)
            p.push_back(s->Position(i));
        return p;
    }
    static void Choose(TFrmHistogram *d, int entry)
    {
        d->ChannelList()->setFocus();
        while (d->ChannelList()->currentIndex() != entry)
            QTest::keyClick(d->ChannelList(), d->ChannelList()->currentIndex() < entry ? Qt::Key_Down : Qt::Key_Up);
    }
    static QString LabelText(const TFrmHistogram *d, const QString &start, int row)
    {
        for (auto *label : d->findChildren<TSimpleText *>())
            if (label->Caption().startsWith(start) && label->y() == row)
                return label->Caption();
        return QString();
    }
};

// Levels of one value: in range to 0..1 through the power 1 / gamma, then
// to the output range.
float LevelsRef(float v, double inLow, double inHigh, double gamma, double outLow, double outHigh)
{
    if (v <= inLow)
        return float(outLow);
    if (v >= inHigh)
        return float(outHigh);
    return float(outLow + (outHigh - outLow) * std::pow((v - inLow) / (inHigh - inLow), 1 / gamma));
}

} // namespace

TEST_F(HistogramDialogTest, CursorsSetTheLevelsOfEachEntry)
{
    TFrmHistogram *d = Open<TFrmHistogram>("Histogram");
    const int s = d->Span();
    ASSERT_EQ(s, d->ClientWidth() - 2 * d->Margin() - 3);
    EXPECT_EQ(Cursors(d->InputSlider()), (std::vector<int>{0, 168, s}));
    EXPECT_EQ(Cursors(d->OutputSlider()), (std::vector<int>{0, s}));
    EXPECT_FALSE(d->CanApply());
    // The histogram of the image as it is: values above 1 count as 1.
    EXPECT_EQ(d->HistogramBox()->Histogram.GetStatistics(hcLuminosity).Maximum, 1.0f);

    // Black point 0.2, white point 0.8, then the middle cursor pulled right.
    TInputLevelsSlider *in = d->InputSlider();
    MoveCursorTo(in, TInputLevelsSlider::BlackCursor, 67);
    MoveCursorTo(in, TInputLevelsSlider::WhiteCursor, 268);
    EXPECT_EQ(in->Position(TInputLevelsSlider::MiddleCursor), 168); // centred again
    MoveCursorTo(in, TInputLevelsSlider::MiddleCursor, 200);
    // Centre (67 + 268) div 2 = 167, right half 101.
    const double gamma = 1 - (200 - 167) / 101.0 * 0.8;
    const int labelRow = in->y() + in->height() + ScaleDpi(2);
    EXPECT_EQ(LabelText(d, "Min", labelRow), "Min : 0.20");
    EXPECT_EQ(LabelText(d, "Max", labelRow), "Max : 0.80");
    const int levelRow = labelRow + d->findChildren<TSimpleText *>()[0]->height() + ScaleDpi(2);
    EXPECT_EQ(LabelText(d, "Level", levelRow), "Level : 0.74");

    // "Red": its own cursors, neutral; the output white point to 168.
    Choose(d, heRed);
    EXPECT_EQ(d->HistogramBox()->Channel(), hcRed);
    EXPECT_EQ(Cursors(in), (std::vector<int>{0, 168, s}));
    MoveCursorTo(d->OutputSlider(), TOutputLevelsSlider::WhiteCursor, 168);
    // Back on "Luminosity" its cursors return, the middle one placed from
    // the gamma: round(100 (1 - gamma) / 0.8 + 168) = 201. Reset on "Red"
    // clears only "Red".
    Choose(d, heLuminosity);
    EXPECT_EQ(Cursors(in), (std::vector<int>{67, 201, 268}));
    Choose(d, heRed);
    Click(d->ResetButton());
    EXPECT_EQ(Cursors(d->OutputSlider()), (std::vector<int>{0, s}));
    Choose(d, heLuminosity);
    EXPECT_EQ(Cursors(in), (std::vector<int>{67, 201, 268}));
    Choose(d, heRed);
    MoveCursorTo(d->OutputSlider(), TOutputLevelsSlider::WhiteCursor, 168);
    Ok(d);

    const double outHigh = 168.0 / s;
    EXPECT_TRUE(
        Near(Doc.Image, Mapped([&](const TPixelHdr &p) {
                 const auto lum = [&](float v) { return LevelsRef(v, 0.2, 0.8, gamma, 0, 1); };
                 return TPixelHdr{lum(p.Blue), lum(p.Green), LevelsRef(lum(p.Red), 0, 1, 1, 0, outHigh), p.Alpha};
             }),
             1e-5f));
    EXPECT_EQ(Shell.RepeatCaption, "Histogram");
    // The box counted the previewed image: red now stops near one half.
    EXPECT_LE(d->HistogramBox()->Histogram.GetStatistics(hcRed).Maximum, float(outHigh) + 1e-6f);
}

TEST_F(HistogramDialogTest, EveryShowingStartsNeutralAndClicksBesideMoveNothing)
{
    TFrmHistogram *d = Open<TFrmHistogram>("Histogram");
    Click(d->DirectPreviewBox());
    TInputLevelsSlider *in = d->InputSlider();
    MoveCursorTo(in, TInputLevelsSlider::WhiteCursor, 200);
    EXPECT_TRUE(d->CanApply());
    EXPECT_TRUE(SameImage(Doc.Image, Original));
    Ok(d);
    EXPECT_FALSE(SameImage(Doc.Image, Original));

    d = Open<TFrmHistogram>("Histogram");
    const int s = d->Span();
    EXPECT_EQ(Cursors(in), (std::vector<int>{0, 168, s}));
    EXPECT_EQ(d->ChannelList()->currentIndex(), heLuminosity);
    EXPECT_FALSE(d->CanApply());
    EXPECT_FALSE(d->DirectPreview());
    // A click on the track away from every cursor moves none of them.
    QTest::mouseClick(in, Qt::LeftButton, Qt::NoModifier, QPoint(in->PixelOf(80), 3));
    QTest::mouseClick(d->OutputSlider(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(d->OutputSlider()->PixelOf(250), d->OutputSlider()->height() - 3));
    EXPECT_EQ(Cursors(in), (std::vector<int>{0, 168, s}));
    EXPECT_EQ(Cursors(d->OutputSlider()), (std::vector<int>{0, s}));
    // A cancelled change is not what "Repeat" applies: the white point
    // 200 accepted before is.
    MoveCursorTo(in, TInputLevelsSlider::WhiteCursor, 100);
    Cancel(d);
    EXPECT_EQ(Doc.UndoList.Count(), 1);
    ASSERT_TRUE(Shell.Repeat);
    Shell.Repeat();
    EXPECT_EQ(Doc.UndoList.Count(), 2);
    const double high = 200.0 / s;
    EXPECT_TRUE(Near(Doc.Image, Mapped([&](const TPixelHdr &p) {
                         const auto twice = [&](float v) {
                             return LevelsRef(LevelsRef(v, 0, high, 1, 0, 1), 0, high, 1, 0, 1);
                         };
                         return TPixelHdr{twice(p.Blue), twice(p.Green), twice(p.Red), p.Alpha};
                     }),
                     1e-5f));
}
