/*
 * Draws a tool's footprint outline at the image pixel under the mouse, adds a cross around small
 * footprints, and hides the pointer over the image. Each change that moves or resizes the outline
 * calls InvalidateFootprint before and after the state change, so both the old and the new area
 * are repainted. FootprintArea gives that area, including the cross and the halo. MouseMove and
 * MouseLeave track the pixel, and Paint draws only when the footprint is visible and a pixel is
 * known.
 */
#include "view/tools/VirtCur.h"

#include <algorithm>

namespace {
// Half-size of the cross that small footprints get, and its gap to the
// outline.
constexpr int CrossReach = 12;
constexpr int CrossGap = 4;
// The two-colour outline's halo reaches two pixels beyond the line.
constexpr int HaloReach = 2;

int CrossLength(int side)
{
    // This is the distance from the outline's edge to the far end of each cross arm. Side 5 gives
    // (24 - 5 + 1) / 2 = 10, and side 18 gives 3, which draws no cross.
    return (2 * CrossReach - side + 1) / 2;
}
} // namespace

TVirtualCursor::TVirtualCursor(THdrVirtualBox &box) : TVirtualChild(box) {}

void TVirtualCursor::SetCursorShape(int shape)
{
    // Shapes outside 0..4 fall back to csSquare.
    shape = shape > 4 || shape < 0 ? csSquare : shape;
    if (shape == FCursorShape)
        return;
    FCursorShape = shape;
    InvalidateFootprint();
}

void TVirtualCursor::SetShowCursor(bool on)
{
    if (on == FShowCursor)
        return;
    InvalidateFootprint();
    FShowCursor = on;
    InvalidateFootprint();
    // SetCursorAt depends on FShowCursor, so the box's cursor is refreshed after the flag changes.
    UpdateCursorShape();
}

void TVirtualCursor::SetToolSize(int size)
{
    // Sizes below 1 become 1, and sizes above MaxImageSide become MaxImageSide.
    size = std::clamp(size, 1, MaxImageSide);
    if (size == FToolSize)
        return;
    // The old area is invalidated before the size changes; ToolChanged then invalidates the new
    // one.
    InvalidateFootprint();
    FToolSize = size;
    ToolChanged();
}

void TVirtualCursor::HideFootprint()
{
    if (FFootprintHidden)
        return;
    InvalidateFootprint();
    FFootprintHidden = true;
}

void TVirtualCursor::ShowFootprint()
{
    if (!FFootprintHidden)
        return;
    FFootprintHidden = false;
    InvalidateFootprint();
}

void TVirtualCursor::UpdateCursorShape()
{
    Box->RefreshCursor();
}

void TVirtualCursor::ToolChanged()
{
    InvalidateFootprint();
}

TRect TVirtualCursor::FootprintRect(TPoint imagePixel) const
{
    // The screen side is at least 1 pixel. e is how far the footprint extends left and up from the
    // mouse pixel, so odd sizes centre on it and even sizes reach one pixel further right and
    // down. Example: size 4 at zoom 2 gives e 1 and side 8, starting at the screen point of pixel
    // x - 1.
    const int side = std::max(1, RoundEven(double(FToolSize) * double(Box->Zoom())));
    const int e = (FToolSize - 1) / 2;
    const TPoint a = Box->ImageToScreen({imagePixel.X - e, imagePixel.Y - e});
    return {a.X, a.Y, a.X + side, a.Y + side};
}

TRect TVirtualCursor::FootprintArea(TPoint imagePixel) const
{
    const TRect r = FootprintRect(imagePixel);
    const int cross = CrossLength(r.Width());
    // The cross arms count only when Paint draws them (length above 3); the halo is always added.
    const int reach = (cross > 3 ? cross : 0) + HaloReach;
    return InflateRect(r, reach, reach);
}

void TVirtualCursor::InvalidateFootprint()
{
    if (FMousePixel != NoPoint && Visible())
        InvalidateRect(FootprintArea(FMousePixel));
}

void TVirtualCursor::Paint(const TRect &rect)
{
    if (!FootprintVisible() || FMousePixel == NoPoint)
        return;
    const TRect r = FootprintRect(FMousePixel);
    BeginCanvasDraw(rect);
    TShapeData shape;
    shape.Kind = FCursorShape == csRound ? skEllipse : skRectangle;
    shape.StrokeColor = OverlayOutlineColor;
    // Right and bottom move in by one, so the outline runs along the footprint's last column and
    // row rather than just outside them.
    const float left = float(r.Left), top = float(r.Top), right = float(r.Right - 1), bottom = float(r.Bottom - 1);
    DrawShape(shape, {left, top, right, bottom});
    const int a = CrossLength(r.Width());
    if (a > 3) {
        const float cx = (left + right) / 2, cy = (top + bottom) / 2;
        const float g = float(CrossGap), fa = float(a);
        // Four arms are given as pairs of end points, each running from 4 pixels outside the
        // outline out to a pixels from it.
        DrawSegments({{left - g, cy},
                      {left - fa, cy},
                      {right + g, cy},
                      {right + fa, cy},
                      {cx, top - g},
                      {cx, top - fa},
                      {cx, bottom + g},
                      {cx, bottom + fa}},
                     OverlayOutlineColor);
    }
}

bool TVirtualCursor::SetCursorAt(int x, int y)
{
    if (!FShowCursor)
        return false;
    // The pointer is blank over the image, where the outline stands in for it, and a cross
    // elsewhere. Returning true claims the cursor.
    Box->SetObjectCursor(Box->InImageArea({x, y}) ? Qt::BlankCursor : Qt::CrossCursor);
    return true;
}

bool TVirtualCursor::MouseLeave()
{
    InvalidateFootprint();
    FMousePos = NoPoint;
    FMousePixel = NoPoint;
    return false;
}

bool TVirtualCursor::MouseMove(TShiftState, int x, int y)
{
    const bool over = Box->InImageArea({x, y});
    // Outside the image area both positions become NoPoint, which stops Paint from drawing.
    FMousePos = over ? TPoint{x, y} : NoPoint;
    const TPoint pixel = over ? ImagePoint(x, y) : NoPoint;
    // The footprint is repainted only when the image pixel changes, so moves within one zoomed
    // pixel cost nothing.
    if (pixel != FMousePixel) {
        InvalidateFootprint();
        FMousePixel = pixel;
        InvalidateFootprint();
    }
    return false;
}

void TVirtualCursor::VisibilityChanged()
{
    // This skips the Visible check inside InvalidateFootprint, so the area is repainted whether
    // the tool has just been shown or just been hidden.
    if (FMousePixel != NoPoint)
        InvalidateRect(FootprintArea(FMousePixel));
    TVirtualChild::VisibilityChanged();
}
