// The rubber band of a new lasso selection: a polygon drawn vertex by
// vertex.
//
// The first left press anchors a vertex and starts a floating one that
// follows the mouse; each further press anchors the floating vertex, and
// with AddWhileDragging every move with the left button held does too
// (freehand drawing). Vertices are image pixels clamped into the image.
// A floating vertex within the closing distance (screen pixels) of the
// first one snaps onto it, and anchoring it there closes the polygon. A
// vertex within the vertex tolerance (round(8 / zoom) image pixels, at
// least 1) of an anchored one is not anchored. Enter, or releasing the
// button once closed, finishes (notify 3) unless 2 points or fewer remain
// or the polygon spans 3 screen pixels or less, which cancels (notify 4);
// Escape cancels.
#pragma once

#include "filters/DrawEngine.h"
#include "paint/ToolHost.h"

class TLassoBand : public TToolLogic {
public:
    explicit TLassoBand(TToolHost &host);

    // Kind 5, Points in image pixels (the last one floating while drawing).
    TShapeData Shape;
    // Bounding rectangle of the points, right and bottom exclusive.
    TRect ShapeRect = EmptyRect;
    bool Drawing = false;
    bool AddWhileDragging = true;

    int VertexTolerance() const;

    void VisibilityChanged(bool visible) override;
    void Paint(const TRect &clip) override;
    TToolCursor CursorAt(TPoint p) override;
    bool MouseLeave() override;
    bool MouseDown(TMouseButton button, TShiftState shift, TPoint p) override;
    bool MouseMove(TShiftState shift, TPoint p) override;
    bool MouseUp(TMouseButton button, TShiftState shift, TPoint p) override;
    bool KeyDown(TToolKey key, TShiftState shift) override;
    bool IsBusy() const override { return Drawing; }
    void Cancel() override;

private:
    TPointF ImagePoint(TPoint p) const;
    bool NearFirst(TPointF q) const;
    void AddVertex();
    void MoveFloating(TPointF q);
    void Finish();
    void Reset();
    void Changed(const TRect &oldArea);
    TRect ScreenArea() const;
};
