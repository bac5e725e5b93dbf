// A box with eight handles that the mouse and the arrow keys move and
// resize: the base of the selection.
//
// Corners are image pixels: 0 top-left, 1 top-right, 2 bottom-right,
// 3 bottom-left, the right and bottom ones exclusive (a box 10..20 covers
// pixels 10..19). Handles 0..3 are the corners, 4..7 the sides (top, right,
// bottom, left), -2 the inside (move), -1 none. On screen the handles of
// corners 1 and 2 sit one pixel left of the right edge, those of 2 and 3
// one pixel above the bottom edge.
//
// A drag is absolute from the press: every move recomputes the box from
// the corners saved at the press. A dragged corner must stay strictly on
// its side of the opposite corner, else the move is refused. The aspect
// ratio is kept while PreserveRatio differs from the Shift state of the
// drag (Shift inverts the option); otherwise Ratio follows the box. With
// the grid shown and snapping on, a dragged coordinate sticks to the grid
// line it leaves and jumps onto the one ahead, each within
// min(7, spacing / 2) image pixels. Escape restores the saved corners
// (notify 4); hiding the box during a drag does the same.
#pragma once

#include "paint/ToolHost.h"

#include <array>

enum THandle { hdNone = -1, hdMove = -2, hdTop = 4, hdRight = 5, hdBottom = 6, hdLeft = 7 };

class THandleBox : public TToolLogic {
public:
    explicit THandleBox(TToolHost &host) : TToolLogic(host) {}

    std::array<TPoint, 4> Corners{};
    std::array<TPoint, 4> SavedCorners{};
    int ActiveHandle = hdNone;
    TPoint DragStart;
    float Ratio = 1;
    bool ShiftAtStart = false;
    bool PreserveRatio = false;
    bool CornerHandles = true;
    bool SideHandles = true;
    bool SideLines = false;
    bool MoveInside = true;
    bool ShowHandles = true;

    // Image pixels, right and bottom exclusive.
    TRect BoxRect() const { return {Corners[0].X, Corners[0].Y, Corners[2].X, Corners[2].Y}; }
    void SetBoxRect(const TRect &r);
    TRect ScreenRect() const { return Host.ImageToScreenRect(BoxRect()); }
    // Ratio becomes width / height when preserving and neither is 0, else 1.
    void SetPreserveRatio(bool on);
    // The part under a client point (a handle, hdMove or hdNone).
    int HitTest(TPoint p) const;
    // The client point of handle 0..7.
    TPoint HandlePoint(int handle) const;
    virtual bool PointInside(TPoint p) const;
    // Whether corner (0..3) may go to image point q: strictly on its side
    // of the opposite corner, which a drag never moves.
    virtual bool CanMoveHandle(int corner, TPoint q) const;

    void VisibilityChanged(bool visible) override;
    void Paint(const TRect &clip) override;
    TToolCursor CursorAt(TPoint p) override;
    bool MouseDown(TMouseButton button, TShiftState shift, TPoint p) override;
    bool MouseMove(TShiftState shift, TPoint p) override;
    bool MouseUp(TMouseButton button, TShiftState shift, TPoint p) override;
    bool KeyDown(TToolKey key, TShiftState shift) override;
    bool KeyUp(TToolKey key, TShiftState shift) override;
    bool IsBusy() const override { return ActiveHandle != hdNone; }
    void Cancel() override;

protected:
    // Client area the box paints on (outline, handles, halo).
    virtual TRect PaintArea() const;
    void PaintHandles() const;
    // Repaints the old and new areas after the corners changed and notifies.
    void Moved(const TRect &oldArea);

private:
    void Drag(TPoint p);
    bool DragCorner(int corner, TPoint d);
    int SnapDragged(int old, int v) const;
    void MoveBy(int dx, int dy);
    TPoint FMouse;
};
