/*
 * Bridges a view child to its toolkit-free logic. Painting, cursor queries, keys and visibility
 * are forwarded to FLogic. Qt key codes are translated to TToolKey values, and TToolCursor values
 * are translated to Qt cursor shapes. Every method dereferences FLogic, so Install must have run
 * first.
 */
#include "view/tools/VirtualTool.h"

namespace {
Qt::CursorShape CursorShapeOf(TToolCursor c)
{
    // Opposite corners and sides share one cursor shape, and unlisted values fall back to the
    // arrow.
    switch (c) {
    case tcCross: return Qt::CrossCursor;
    case tcSizeAll: return Qt::SizeAllCursor;
    case tcSizeNW:
    case tcSizeSE: return Qt::SizeFDiagCursor;
    case tcSizeNE:
    case tcSizeSW: return Qt::SizeBDiagCursor;
    case tcSizeN:
    case tcSizeS: return Qt::SizeVerCursor;
    case tcSizeE:
    case tcSizeW: return Qt::SizeHorCursor;
    case tcHidden: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
    }
}
} // namespace

TToolKey ToolKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return tkLeft;
    case Qt::Key_Right: return tkRight;
    case Qt::Key_Up: return tkUp;
    case Qt::Key_Down: return tkDown;
    case Qt::Key_Shift: return tkShift;
    case Qt::Key_Escape: return tkEscape;
    // Both Return and keypad Enter map to tkEnter.
    case Qt::Key_Return:
    case Qt::Key_Enter: return tkEnter;
    default: return tkOther;
    }
}

void TVirtualTool::VisibilityChanged()
{
    // The logic gets the new state before the base handles it.
    FLogic->VisibilityChanged(Visible());
    TVirtualChild::VisibilityChanged();
}

void TVirtualTool::Paint(const TRect &rect)
{
    // The canvas is prepared here, so the logic only draws.
    BeginCanvasDraw(rect);
    FLogic->Paint(rect);
}

bool TVirtualTool::SetCursorAt(int x, int y)
{
    const TToolCursor cursor = FLogic->CursorAt({x, y});
    // tcNone means the logic has no cursor; returning false leaves the choice to other handlers.
    if (cursor == tcNone)
        return false;
    Box->SetObjectCursor(CursorShapeOf(cursor));
    return true;
}

bool TVirtualTool::KeyDown(int key, TShiftState shift)
{
    return FLogic->KeyDown(ToolKeyOf(key), shift);
}

bool TVirtualTool::KeyUp(int key, TShiftState shift)
{
    return FLogic->KeyUp(ToolKeyOf(key), shift);
}
