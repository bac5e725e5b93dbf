// Drawing a counted histogram (THistogramHdr) into a painter: the main
// window's histogram panel and the "Histogram" dialog share it.
//
// Text lines at the top, each one text line high: "Min" and "Max"
// (text flag 1), "Avg" and "Med" (text flag 2), formatted "%s : %.2f",
// the first at the left, the second right-aligned. Below them the plot:
// grid lines at the quarters from 7 pixels below its top, and one bar per
// bin of length HistogramBarLength, in the channel's colour.
#pragma once

#include "adjust/HdrHistog.h"
#include "dialogs/CtrlColors.h"

class QPainter;

enum THistoTextFlags : int { htMinMax = 1, htAverageMedian = 2 };

struct THistoPaintColors {
    TColor Background = 0xFFFFFF;
    TColor Text = 0x000000;
    TColor Luminosity = 0x313131;
};

// Bar colour of a channel ($BBGGRR): blue, green, red, alpha grey, or the
// luminosity colour.
TColor HistogramChannelColor(int channel, const THistoPaintColors &colors);

// Draws channel `channel` inside `area`. Nothing is drawn when the channel
// is not counted or holds no bins.
void PaintHistogram(QPainter &p, const QRect &area, const THistogramHdr &histogram, int textFlags, int channel,
                    const THistoPaintColors &colors);
