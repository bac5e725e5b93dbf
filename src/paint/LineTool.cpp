/*
 * Geometry and drawing for the line tool. ConstrainLineEnd and LineTooShort shape the drag, and
 * ToolLineArea bounds the pixels that DrawToolLine can change. DrawToolLine hands the line to the
 * drawing engine between BeginDraw and EndDraw.
 */
#include "paint/LineTool.h"

#include "filters/DrawEngine.h"
#include "image/HdrOps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TPoint ConstrainLineEnd(TPoint start, TPoint p)
{
    const int dx = std::abs(p.X - start.X), dy = std::abs(p.Y - start.Y);
    // With start (0,0), p (10,3) gives dy 3 < 5 and becomes (10,0). p (10,6) falls through to the
    // diagonal and becomes (6,6).
    if (dy < dx / 2)
        return {p.X, start.Y};
    if (dx < dy / 2)
        return {start.X, p.Y};
    const int d = std::min(dx, dy);
    return {start.X + (p.X < start.X ? -d : d), start.Y + (p.Y < start.Y ? -d : d)};
}

bool LineTooShort(const TRect &screenRect)
{
    // The absolute values allow a rectangle whose corners come in either order.
    return std::abs(screenRect.Width()) <= 3 && std::abs(screenRect.Height()) <= 3;
}

TRect ToolLineArea(const TToolLine &line, const TRect &clip)
{
    // A band's corner lies up to (width - 1) / sqrt(2) from its end point
    // and the smooth fill covers one pixel more: 0.75 x width and 2 pixels
    // hold every pixel the line can change, so its undo record does.
    const int grow = int(std::ceil(0.75 * std::clamp(line.Width, 1, 1000))) + 2;
    return IntersectRects(InflateRect(RectFromPoints(line.Start, line.End), grow, grow), clip);
}

void DrawToolLine(THdrImage &image, const TRect &clip, const TToolLine &line)
{
    TRect area = clip;
    // A clip that misses the image draws nothing.
    if (!ClipToImage(area, image))
        return;
    const int width = std::clamp(line.Width, 1, 1000);
    const TColor32 first = line.FirstColor | 0xFF000000u, second = line.SecondColor | 0xFF000000u;
    const TPointF a{float(line.Start.X), float(line.Start.Y)}, b{float(line.End.X), float(line.End.Y)};
    BeginDraw(image, area);
    if (line.Style <= 0) {
        TShapeData band;
        band.Smooth = 1;
        if (width == 1) {
            band.StrokeColor = first;
        } else if (width == 2) {
            band.FillColor = first;
        } else {
            band.FillColor = second;
            band.StrokeColor = first;
        }
        DrawThickLine(band, a, b, width);
    } else {
        SetPlotMode(6);
        SetAntialias(true);
        SetPenWidth(width);
        SetLineStyle(line.Style - 1);
        DrawLine(a.X, a.Y, b.X, b.Y, first);
    }
    EndDraw();
}
