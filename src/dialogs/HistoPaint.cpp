/*
 * Two histogram helpers: HistogramChannelColor picks a channel's bar colour, and PaintHistogram
 * draws a counted histogram into a rectangle of a painter. PaintHistogram reads entries 0 to 3 of
 * the channel array as the statistics (minimum, maximum, average, median) and the bins from
 * HistoFirstBin on. It draws the text lines first, then the plot in the rows left below them.
 */
#include "dialogs/HistoPaint.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

TColor HistogramChannelColor(int channel, const THistoPaintColors &colors)
{
    // The channel is normalized before the switch, so any value that does not normalize to blue,
    // green, red or alpha gets the luminosity colour.
    switch (NormalizeHistoChannel(channel)) {
    case hcBlue: return 0xFF0000;
    case hcGreen: return 0x008000;
    case hcRed: return 0x0000FF;
    case hcAlpha: return 0xC0C0C0;
    default: return colors.Luminosity;
    }
}

void PaintHistogram(QPainter &p, const QRect &area, const THistogramHdr &histogram, int textFlags, int channel,
                    const THistoPaintColors &colors)
{
    const THistoArray &a = histogram.GetArray(channel);
    const int bins = histogram.BinCount();
    // The size check keeps every bin index inside the array. An empty area or zero bins would
    // leave nothing to plot.
    if (a.size() < size_t(bins) + HistoFirstBin || bins == 0 || area.isEmpty())
        return;
    p.save();
    // The clip keeps text lines and bars inside the area. The painter state saved above is
    // restored at the end, so the caller's clip and pen come back.
    p.setClipRect(area);
    const QColor background = ToQColor(colors.Background);
    int top = area.top();
    const int lineHeight = p.fontMetrics().height();
    const auto textLine = [&](const char *left, float leftValue, const char *right, float rightValue) {
        // Each text line is as wide as the bin count rather than the area, so the statistics line
        // up with the plot.
        const QRect line(area.left(), top, bins, lineHeight);
        p.fillRect(line, background);
        p.setPen(ToQColor(colors.Text));
        const QRect inner = line.adjusted(2, 0, -2, 0);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, QString::asprintf("%s : %.2f", left, double(leftValue)));
        p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, QString::asprintf("%s : %.2f", right, double(rightValue)));
        top += lineHeight;
    };
    if (textFlags & htMinMax)
        textLine("Min", a[0], "Max", a[1]);
    if (textFlags & htAverageMedian)
        textLine("Avg", a[2], "Med", a[3]);

    // Rows left for the plot. For example, a 100-pixel area with both text flags and 16-pixel
    // lines leaves 68 rows, and nothing is plotted once h reaches 0.
    const int h = area.bottom() + 1 - top;
    if (h > 0) {
        p.fillRect(QRect(area.left(), top, area.width(), h), background);
        p.setPen(ToQColor(Mix(colors.Background, colors.Text, 0.5)));
        for (int k = 1; k <= 3; ++k) {
            const int x = area.left() + HistogramGridX(k, bins);
            p.drawLine(x, top + 7, x, top + h - 1);
        }
        // The tallest value is taken over every entry from HistoFirstBin to the end of the array.
        // The size check above makes this range non-empty.
        const float maxBin = *std::max_element(a.begin() + HistoFirstBin, a.end());
        p.setPen(ToQColor(HistogramChannelColor(channel, colors)));
        const int bottom = top + h - 1;
        for (int k = 0; k < bins; ++k) {
            const int len = HistogramBarLength(a[size_t(k) + HistoFirstBin], maxBin, h);
            if (len > 0)
                p.drawLine(area.left() + k, bottom, area.left() + k, bottom - len + 1);
        }
    }
    p.restore();
}
