// The rubber band of a new selection inscribed in a rectangle (rectangle,
// ellipse, round rectangle, losange, triangle).
//
// A left drag spans ShapeRect from the press to the mouse, in image pixels
// with exclusive right and bottom, the points clamped into the image and
// snapped to the grid while snapping is on. KeepSquare (Shift at the press,
// toggled by Shift while dragging) makes both sides the smaller of the
// two; FromCentre ("Mode expand") centres the rectangle on the press. The
// release finishes (notify 3) unless the rectangle is 3 screen pixels or
// less in either direction, which cancels (notify 4); Escape cancels.
#pragma once

#include "filters/DrawEngine.h"
#include "paint/ToolHost.h"

class TShapeBand : public TToolLogic {
public:
    explicit TShapeBand(TToolHost &host) : TToolLogic(host) { Shape.StrokeColor = OverlayOutlineColor; }

    TShapeData Shape;
    TPoint StartPoint;
    TRect ShapeRect = EmptyRect;
    bool Drawing = false;
    bool KeepSquare = false;
    bool FromCentre = false;

    void VisibilityChanged(bool visible) override;
    void Paint(const TRect &clip) override;
    TToolCursor CursorAt(TPoint p) override;
    bool MouseDown(TMouseButton button, TShiftState shift, TPoint p) override;
    bool MouseMove(TShiftState shift, TPoint p) override;
    bool MouseUp(TMouseButton button, TShiftState shift, TPoint p) override;
    bool KeyDown(TToolKey key, TShiftState shift) override;
    bool KeyUp(TToolKey key, TShiftState shift) override;
    bool IsBusy() const override { return Drawing; }
    void Cancel() override;

private:
    TPoint ImagePoint(TPoint p) const;
    void Track(TPoint p);
    void Reset();
    // Screen area covered by the outline and the centre cross.
    TRect ScreenArea(const TRect &r) const;
    TPoint FMouse;
};

// The outline of a selection kind in a client rectangle (right and bottom
// exclusive), dashed; polygon points are fitted into the rectangle.
void DrawSelectionOutline(const TShapeData &shape, const TRect &screenRect);
