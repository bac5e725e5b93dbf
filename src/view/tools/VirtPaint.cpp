/*
 * Connects the view's mouse to a paint stroke. The common part forwards press, move and release to
 * Stroke(), and the stroke calls back through the listener methods, which notify the main window
 * and repaint each segment's StepRect. The brush adds line mode, switched by Shift only while no
 * stroke runs. In that mode it draws a dashed preview from the stroke's last point to the mouse
 * pixel. FPreviewDrawn remembers the area last invalidated, so the old preview can be erased.
 * Hiding either tool ends its stroke.
 */
#include "view/tools/VirtPaint.h"

#include <QKeyEvent>

namespace {
// Only left and right map to stroke buttons; any other button gives -1, which is passed to Begin
// as is.
int StrokeButton(TMouseButton button)
{
    switch (button) {
    case mbLeft: return sbLeft;
    case mbRight: return sbRight;
    default: return -1;
    }
}
} // namespace

// ---------------------------------------------------------------- TVirtualCommonPaint

TVirtualCommonPaint::TVirtualCommonPaint(THdrVirtualBox &box) : TVirtualCursor(box) {}

void TVirtualCommonPaint::SetClip(const TRect &clip, const THdrAlpha *mask)
{
    Stroke().SetClip(clip, mask);
}

void TVirtualCommonPaint::SetRound(bool round)
{
    Stroke().SetRound(round);
    // The footprint's shape follows the stamp shape.
    SetCursorShape(round ? csRound : csSquare);
}

void TVirtualCommonPaint::ToolChanged()
{
    // Keeps the stroke's stamp size equal to the cursor's ToolSize.
    Stroke().SetToolSize(ToolSize());
    TVirtualCursor::ToolChanged();
}

void TVirtualCommonPaint::PaintSegment(TPoint a, TPoint b)
{
    Stroke().Segment(a, b);
}

bool TVirtualCommonPaint::PressStarts(TMouseButton button, TShiftState, TPoint p)
{
    // Begin decides whether the press starts a stroke, and its result is what MouseDown returns.
    return Stroke().Begin(*Box->Image(), p, StrokeButton(button));
}

bool TVirtualCommonPaint::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Refuses double clicks, a view without an image, and a second press during a stroke.
    if ((shift & ssDouble) || !Box->HasImage() || Painting())
        return false;
    return PressStarts(button, shift, ImagePoint(x, y));
}

bool TVirtualCommonPaint::MouseMove(TShiftState shift, int x, int y)
{
    // The base runs first, so MousePixel is current for derived classes.
    TVirtualCursor::MouseMove(shift, x, y);
    if (!Painting())
        return false;
    Stroke().MoveTo(ImagePoint(x, y));
    return true;
}

bool TVirtualCommonPaint::MouseUp(TMouseButton button, TShiftState shift, int, int)
{
    // Only the button that started the stroke ends it; releasing the other button keeps painting.
    if (!Painting() || StrokeButton(button) != Button())
        return false;
    Stroke().End(shift & ssShift);
    return true;
}

void TVirtualCommonPaint::Cancel()
{
    Stroke().Cancel();
}

void TVirtualCommonPaint::VisibilityChanged()
{
    if (!Visible())
        Cancel();
    TVirtualCursor::VisibilityChanged();
}

void TVirtualCommonPaint::StrokeStarted()
{
    Notify(vnStarted);
}

bool TVirtualCommonPaint::SegmentStarting()
{
    Notify(vnChanging);
    // The stroke reads this result, which is false when the listener cancelled the stroke during
    // the notification.
    return Painting();
}

void TVirtualCommonPaint::SegmentPainted(TPoint, TPoint)
{
    // StepRect is in image pixels; only those pixels are repainted.
    Box->InvalidateImagePixels(StepRect());
    Notify(vnChanged);
}

void TVirtualCommonPaint::StrokeEnded()
{
    Notify(vnFinished);
}

// ---------------------------------------------------------------- TVirtualPaint

TVirtualPaint::TVirtualPaint(THdrVirtualBox &box) : TVirtualCommonPaint(box)
{
    // The stroke reports back to this object, and the brush starts with round stamps and a round
    // footprint.
    FStroke.Listener = this;
    SetRound(true);
}

bool TVirtualPaint::PreviewShown() const
{
    // The preview needs line mode, an earlier stroke end, the mouse over an image pixel, no stroke
    // running, and a visible tool.
    return !Painting() && LineMode() && LastPoint() != NoPoint && MousePixel() != NoPoint && Visible();
}

TRect TVirtualPaint::PreviewArea() const
{
    if (!PreviewShown())
        return EmptyRect;
    const TViewMapping m = Box->Mapping();
    const TPointF a = m.ImageToScreenF({LastPoint().X + 0.5f, LastPoint().Y + 0.5f});
    const TPointF b = m.ImageToScreenF({MousePixel().X + 0.5f, MousePixel().Y + 0.5f});
    const TRect r = RectFromPoints(TPoint{int(a.X), int(a.Y)}, TPoint{int(b.X), int(b.Y)});
    // Example: endpoints (10,20) and (40,5) give the rectangle 10,5..40,20, which is inflated to
    // 7,2..43,23.
    return InflateRect(r, 3, 3);
}

void TVirtualPaint::InvalidatePreview()
{
    // Erases the last drawn area, then invalidates the new one. When the preview is hidden, the
    // new area is empty, so the old line simply disappears.
    InvalidateRect(FPreviewDrawn);
    FPreviewDrawn = PreviewArea();
    InvalidateRect(FPreviewDrawn);
}

void TVirtualPaint::SetLineMode(bool on)
{
    if (on == LineMode())
        return;
    FStroke.SetLineMode(on);
    InvalidatePreview();
}

void TVirtualPaint::Paint(const TRect &rect)
{
    TVirtualCommonPaint::Paint(rect);
    if (!PreviewShown())
        return;
    const TViewMapping m = Box->Mapping();
    const TPointF a = m.ImageToScreenF({LastPoint().X + 0.5f, LastPoint().Y + 0.5f});
    const TPointF b = m.ImageToScreenF({MousePixel().X + 0.5f, MousePixel().Y + 0.5f});
    BeginCanvasDraw(rect);
    SetLineStyle(psDash);
    DrawLine(a.X, a.Y, b.X, b.Y, OverlayOutlineColor);
}

bool TVirtualPaint::MouseMove(TShiftState shift, int x, int y)
{
    // Between strokes, each move sets line mode from Shift, in the same way as KeyDown and KeyUp.
    if (!Painting())
        SetLineMode(shift & ssShift);
    const TPoint before = MousePixel();
    const bool handled = TVirtualCommonPaint::MouseMove(shift, x, y);
    // The preview is repainted only when the mouse enters another image pixel.
    if (MousePixel() != before)
        InvalidatePreview();
    return handled;
}

bool TVirtualPaint::MouseLeave()
{
    TVirtualCommonPaint::MouseLeave();
    // The preview is recomputed after the base updates the mouse state, so a preview that no
    // longer shows is erased. Returning false leaves the leave event unconsumed.
    InvalidatePreview();
    return false;
}

bool TVirtualPaint::KeyDown(int key, TShiftState)
{
    if (key == Qt::Key_Shift && !Painting())
        SetLineMode(true);
    // Returns false, so other handlers still see Shift.
    return false;
}

bool TVirtualPaint::KeyUp(int key, TShiftState)
{
    if (key == Qt::Key_Shift && !Painting())
        SetLineMode(false);
    return false;
}

void TVirtualPaint::StrokeStarted()
{
    // PreviewShown depends on Painting and LastPoint, so the preview is recomputed at both ends of
    // a stroke.
    InvalidatePreview();
    TVirtualCommonPaint::StrokeStarted();
}

void TVirtualPaint::StrokeEnded()
{
    TVirtualCommonPaint::StrokeEnded();
    InvalidatePreview();
}
