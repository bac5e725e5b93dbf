/*
 * Checks what PaintHistogram draws on a red-filled canvas. The first test uses a histogram whose
 * samples all fall in one bin and checks that bin's bar, the grid lines and, with htAverageMedian,
 * a text line reserved at the top. The second test asks for a channel the histogram lacks and
 * expects the canvas untouched.
 */
#include "dialogs/HistoPaint.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A histogram of 101 bins whose samples all lie on bin 20.
THistogramHdr SingleBin()
{
    THdrImage image;
    image.SetSizeFill(10, 10, GreyPixel(0.2f, 1));
    THistogramHdr h;
    // With 101 bins on a 101-pixel canvas, each bin is one column, so the grey 0.2 lands in column
    // 20.
    h.SetBinCount(101);
    h.Compute(image, WholeRect, 1, 1);
    return h;
}

QRgb Rgb(TColor c)
{
    return ToQColor(c).rgb();
}

} // namespace

TEST(HistoPaint, OneFullBarGridLinesAndTextLines)
{
    const THistogramHdr h = SingleBin();
    const THistoPaintColors colors{0xFFFFFF, 0x000000, 0x313131};
    for (int flags : {0, int(htAverageMedian)}) {
        QImage canvas(101, 60, QImage::Format_RGB32);
        canvas.fill(Qt::red);
        int top = 0;
        {
            QPainter p(&canvas);
            PaintHistogram(p, canvas.rect(), h, flags, hcLuminosity, colors);
            // Read while the painter is still active; with flags 0 no text line is reserved.
            top = flags ? p.fontMetrics().height() : 0;
        }
        const int plot = 60 - top;
        // The tallest bin reaches 7 pixels below the plot's top.
        const int length = plot - 7;
        for (int y = 0; y < 60; ++y) {
            const bool bar = y >= 60 - length;
            if (y >= top) {
                EXPECT_EQ(canvas.pixel(20, y), bar ? Rgb(0x313131) : Rgb(0xFFFFFF)) << flags << " y " << y;
            }
            // The bar is one column wide, so column 21 never takes its colour.
            EXPECT_NE(canvas.pixel(21, y), Rgb(0x313131)) << flags << " y " << y;
        }
        // Grid lines at a quarter, half and three quarters of 101 columns.
        const QRgb grid = Rgb(Mix(0xFFFFFF, 0x000000, 0.5));
        for (int x : {25, 50, 76}) {
            EXPECT_EQ(canvas.pixel(x, top + 7), grid) << x;
            EXPECT_EQ(canvas.pixel(x, 59), grid) << x;
            // Grid lines start 7 pixels below the plot top, so the row above stays background.
            EXPECT_EQ(canvas.pixel(x, top + 6), Rgb(0xFFFFFF)) << x;
        }
        EXPECT_EQ(canvas.pixel(24, 59), Rgb(0xFFFFFF));
    }
}

TEST(HistoPaint, NothingWithoutTheChannel)
{
    const THistogramHdr h = SingleBin(); // luminosity only
    QImage canvas(101, 40, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    QPainter p(&canvas);
    PaintHistogram(p, canvas.rect(), h, htMinMax, hcRed, {});
    p.end();
    // Not even the background is painted, so column 20 keeps the red fill in every row.
    for (int y = 0; y < 40; ++y)
        ASSERT_EQ(canvas.pixel(20, y), QColor(Qt::red).rgb());
}
