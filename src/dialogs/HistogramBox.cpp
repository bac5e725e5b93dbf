/*
 * A second drawing routine and a widget built on it. THistogramBox keeps its own THistogramHdr.
 * Recount sizes the bins to the width inside the border and counts the image. paintEvent draws the
 * frame, clips to that inner area and hands it to this file's PaintHistogram. Unlike the
 * HistoPaint version, this routine takes the channel before the text flags, fills the whole area
 * first and leaves the clip to its caller.
 */
#include "dialogs/HistogramBox.h"

#include <QPainter>

#include <algorithm>

namespace {
// Same mapping as HistogramChannelColor, but for the THistogramColors set.
TColor BarColor(int channel, const THistogramColors &colours)
{
    switch (NormalizeHistoChannel(channel)) {
    case hcBlue: return 0xFF0000;
    case hcGreen: return 0x008000;
    case hcRed: return 0x0000FF;
    case hcAlpha: return 0xC0C0C0;
    default: return colours.Luminosity;
    }
}
} // namespace

void PaintHistogram(QPainter &p, const QRect &area, const THistogramHdr &histogram, int channel, int textFlags,
                    const THistogramColors &colours)
{
    const int bins = histogram.BinCount();
    // Nothing is drawn for a channel the histogram does not hold, and the area is not even
    // cleared.
    if (!histogram.HasChannel(channel) || bins == 0)
        return;
    const THistoArray &a = histogram.GetArray(channel);
    const QColor background = ToQColor(colours.Background);
    p.fillRect(area, background);

    // Text lines, each as high as an "M".
    const int lineHeight = p.fontMetrics().boundingRect(QStringLiteral("M")).height();
    int top = area.top();
    const auto line = [&](const char *left, float leftValue, const char *right, float rightValue) {
        const QRect r(area.left(), top, bins, lineHeight);
        p.setPen(ToQColor(colours.Text));
        p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1 : %2").arg(QLatin1String(left)).arg(double(leftValue), 0, 'f', 2));
        p.drawText(r.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1 : %2").arg(QLatin1String(right)).arg(double(rightValue), 0, 'f', 2));
        top += lineHeight;
    };
    if (textFlags & 1)
        line("Min", a[0], "Max", a[1]);
    if (textFlags & 2)
        line("Avg", a[2], "Med", a[3]);

    // The plot: grid, then one bar per bin from the bottom up.
    const int h = area.bottom() + 1 - top;
    // If the text lines use up the whole area, the grid and bars are skipped.
    if (h <= 0)
        return;
    p.setPen(ToQColor(Mix(colours.Background, colours.Text, 0.5)));
    for (int k = 1; k <= 3; ++k) {
        const int x = area.left() + HistogramGridX(k, bins);
        p.drawLine(x, top + 7, x, area.bottom());
    }
    // first[k] is bin k. The statistics in the entries before HistoFirstBin are left out of the
    // maximum and the bars.
    const auto first = a.begin() + HistoFirstBin;
    const float maxBin = *std::max_element(first, a.end());
    p.setPen(ToQColor(BarColor(channel, colours)));
    for (int k = 0; k < bins; ++k) {
        const int length = HistogramBarLength(first[k], maxBin, h);
        if (length > 0)
            p.drawLine(area.left() + k, area.bottom(), area.left() + k, area.bottom() - length + 1);
    }
}

THistogramBox::THistogramBox(QWidget *parent) : QWidget(parent)
{
    // Blue, green, red and luminosity are the channels counted by default.
    Histogram.SetChannels(HistoChannelBit(hcBlue) | HistoChannelBit(hcGreen) | HistoChannelBit(hcRed) |
                          HistoChannelBit(hcLuminosity));
}

void THistogramBox::SetChannel(int channel)
{
    // Only the channel shown changes. The counted data stays as it is until the next Recount.
    FChannel = NormalizeHistoChannel(channel);
    update();
}

void THistogramBox::Recount(const THdrImage &image, const TRect &rect)
{
    // One bin per inner column, clamped to the uint16_t range. For example, a widget 258 pixels
    // wide has a 256-pixel content rect and so 256 bins. The bin count must be set before
    // ComputeSampled so the count uses it.
    Histogram.SetBinCount(uint16_t(std::clamp(ContentRect().width(), 0, 65535)));
    Histogram.ComputeSampled(image, rect);
    update();
}

void THistogramBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TColor control = ControlColor(this);
    p.fillRect(rect(), ToQColor(control));
    DrawFrame(p, rect(), DarkenColor(control));
    // The clip set here is what keeps this PaintHistogram, which sets no clip of its own, inside
    // the border.
    p.setClipRect(ContentRect());
    PaintHistogram(p, ContentRect(), Histogram, FChannel, TextFlags, Colors);
}
