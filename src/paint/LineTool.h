// The line tool's geometry and the line it commits into the image.
//
// A line runs between two image points. Style 0 draws a band of the
// line's width: width 1 is a one-pixel line in the first colour, width 2 a
// two-pixel band filled with the first colour, any wider band is filled
// with the second colour and outlined with the first; bands are filled
// smooth. Styles 1 and up draw the round pen of that width along the line
// in the first colour, dashed with pen style (style - 1). Colours are
// taken opaque whatever their alpha byte.
#pragma once

#include "image/HdrImg.h"
#include "image/Rects.h"

// With Shift the end snaps to the start's row, column or diagonal: a
// horizontal line while dy < dx div 2, a vertical one while dx < dy div 2,
// else a diagonal of min(dx, dy) in the direction of p.
TPoint ConstrainLineEnd(TPoint start, TPoint p);

// A drag whose screen rectangle spans 3 pixels or less in both directions
// draws nothing.
bool LineTooShort(const TRect &screenRect);

struct TToolLine {
    TPoint Start, End;
    int Width = 1; // 1..1000
    int Style = 0; // 0 band; 1..5 pen style 0..4
    TColor32 FirstColor = 0x000000;
    TColor32 SecondColor = 0xFFFFFF;
};

// The image area a line may change: its normalised rectangle grown by
// ceil(0.75 x width) + 2 on every side, cut to `clip`.
TRect ToolLineArea(const TToolLine &line, const TRect &clip);
// Draws the line into the image, nothing outside `clip` (cut to the image).
void DrawToolLine(THdrImage &image, const TRect &clip, const TToolLine &line);
