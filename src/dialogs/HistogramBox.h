// A histogram drawn inside a 1-pixel border: one or two text lines with its
// statistics above a plot of one channel's bins, one column per bin, bars
// as high as the square root of their share of the tallest bin.
#pragma once

#include "adjust/HdrHistog.h"
#include "dialogs/CtrlColors.h"

#include <QWidget>

struct THistogramColors {
    TColor Background = 0xFFFFFF;
    TColor Text = 0x000000;
    TColor Luminosity = 0x313131;
};

// Text flags: bit 0 the "Min" / "Max" line, bit 1 the "Avg" / "Med" line
// (both: the minimum line first). Draws into `area` of the painter, the
// plot BinCount columns wide.
void PaintHistogram(QPainter &p, const QRect &area, const THistogramHdr &histogram, int channel, int textFlags,
                    const THistogramColors &colours);

class THistogramBox : public QWidget {
    Q_OBJECT
public:
    explicit THistogramBox(QWidget *parent = nullptr);

    THistogramHdr Histogram;
    THistogramColors Colors;
    int TextFlags = 2;

    int Channel() const { return FChannel; }
    // Shows another counted channel (no recount).
    void SetChannel(int channel);
    // Counts the image again, one bin per column inside the border.
    void Recount(const THdrImage &image, const TRect &rect);
    // The area inside the border.
    QRect ContentRect() const { return rect().adjusted(1, 1, -1, -1); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int FChannel = hcLuminosity;
};
