/*
 * Implements the scroll tool by asking the view to scroll or centre. FPrevious holds the last
 * mouse position of a drag, and each move scrolls by its difference from the new position times
 * the speed factor. A release and Cancel both end a drag with the finished notification.
 */
#include "view/tools/VirtScroll.h"

#include <QKeyEvent>

int ScrollSpeedFactor(int speed)
{
    // Example: spMedium gives 4, while an index of 7 falls to the default 1.
    switch (speed) {
    case spMedium: return 4;
    case spFast: return 8;
    default: return 1;
    }
}

TVirtualScroll::TVirtualScroll(THdrVirtualBox &box) : TVirtualChild(box) {}

bool TVirtualScroll::SetCursorAt(int, int)
{
    Box->SetObjectCursor(Qt::SizeAllCursor);
    return true;
}

bool TVirtualScroll::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button != mbLeft || (shift & ssDouble) || FDragging)
        return false;
    FDragging = true;
    FPrevious = {x, y};
    Notify(vnStarted);
    return true;
}

bool TVirtualScroll::MouseMove(TShiftState, int x, int y)
{
    if (!FDragging)
        return false;
    const int f = ScrollSpeedFactor(FSpeed);
    // Previous minus current: a move 3 pixels right at medium speed gives delta.X = -12.
    const TPoint delta{(FPrevious.X - x) * f, (FPrevious.Y - y) * f};
    FPrevious = {x, y};
    // A zero delta neither scrolls nor notifies.
    if (delta.X || delta.Y) {
        Box->ScrollBy(delta.X, delta.Y);
        Notify(vnChanged);
    }
    return true;
}

bool TVirtualScroll::MouseUp(TMouseButton button, TShiftState, int, int)
{
    if (!FDragging || button != mbLeft)
        return false;
    FDragging = false;
    Notify(vnFinished);
    return true;
}

bool TVirtualScroll::DblClick()
{
    // Without an image the double click is left unconsumed.
    if (!Box->HasImage())
        return false;
    const TPoint size = Box->ImageSize();
    // The centre is in image coordinates, so an odd size lands mid-pixel; a width of 5 gives 2.5.
    Box->CentreOn({size.X / 2.0f, size.Y / 2.0f});
    return true;
}

bool TVirtualScroll::KeyDown(int key, TShiftState shift)
{
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
    }
    if (shift & ssCtrl)
        return false; // to the end: the view's own keys
    // Shift multiplies the step by 8, so fast speed with Shift steps 64.
    const int step = ScrollSpeedFactor(FSpeed) * ((shift & ssShift) ? 8 : 1);
    Box->ScrollBy(dx * step, dy * step);
    return true;
}

void TVirtualScroll::Cancel()
{
    // Without a drag this does nothing, so the finished notification is sent once.
    if (!FDragging)
        return;
    FDragging = false;
    Notify(vnFinished);
}

void TVirtualScroll::VisibilityChanged()
{
    if (!Visible())
        Cancel();
    TVirtualChild::VisibilityChanged();
}
