/*
 * Turns the handle box into a selection of a given kind, with a shape inside the box, an optional
 * inverted state, and mask output. Assign, SetKind and Transform change the kind and the points.
 * UpdateParts then decides which handles and edge lines HitTest uses, and Moved repaints and
 * notifies. Polygon points are kept relative to their bounding box's top-left and are passed to
 * ShapePoints together with the box. ShapeMask renders kind, box and inversion into an alpha mask
 * clipped to the image and to a requested rectangle.
 */
#include "paint/Selection.h"

#include "image/PolyDraw.h"
#include "paint/SelShape.h"

namespace {
TRectF InclusiveF(const TRect &r)
{
    // An exclusive integer rectangle becomes inclusive float corners, so 10..20 becomes 10..19.
    return {float(r.Left), float(r.Top), float(r.Right - 1), float(r.Bottom - 1)};
}

// The points moved so that their bounding box starts at (0, 0).
void MoveToOrigin(TPointFArray &points)
{
    if (points.empty())
        return;
    const TRectF box = BoundingBox(points);
    for (TPointF &p : points)
        p = OffsetPoint(p, -box.Left, -box.Top);
}
} // namespace

TSelection::TSelection(TToolHost &host) : THandleBox(host)
{
    Shape.StrokeColor = OverlayOutlineColor;
    // Sets the handle flags to match the default kind.
    UpdateParts();
}

void TSelection::UpdateParts()
{
    // A rectangle keeps its corner handles and grabbable edges even with control points hidden;
    // the handles are then invisible, since ShowHandles is off. Other kinds get all eight handles
    // only when control points are shown, and otherwise only the move area.
    const bool rectangle = Shape.Kind == skRectangle;
    CornerHandles = ShowControlPoints || rectangle;
    SideLines = rectangle;
    SideHandles = ShowControlPoints && !rectangle;
    ShowHandles = ShowControlPoints;
    MoveInside = true;
}

void TSelection::Assign(int kind, const TRect &box, const TPointFArray &points, bool preserveRatio)
{
    // A newly assigned shape always starts not inverted.
    Inverted = false;
    Shape.Kind = kind;
    Shape.Points.clear();
    Shape.Closed = 0;
    if (kind == skPolygon) {
        // Fewer than two polygon points fall back to a rectangle; otherwise the points are closed
        // and shifted so their bounding box starts at 0, 0.
        if (points.size() < 2) {
            Shape.Kind = skRectangle;
        } else {
            Shape.Points = points;
            Shape.Closed = 1;
            MoveToOrigin(Shape.Points);
        }
    }
    SetBoxRect(box);
    // The box is set first because SetPreserveRatio reads its size.
    SetPreserveRatio(preserveRatio);
    UpdateParts();
}

bool TSelection::SetKind(int kind)
{
    // Kinds from skRectangle up to, but not including, skPolygon are accepted; a polygon needs
    // points, which only Assign and Transform provide.
    if (kind < skRectangle || kind >= skPolygon)
        return false;
    const TRect old = PaintArea();
    Shape.Points.clear();
    Shape.Closed = 0;
    Shape.Kind = kind;
    UpdateParts();
    Moved(old);
    return true;
}

void TSelection::SetShowControlPoints(bool on)
{
    ShowControlPoints = on;
    UpdateParts();
    // The paint area does not depend on this flag, so one repaint covers handles appearing or
    // disappearing.
    Host.InvalidateRect(PaintArea());
}

void TSelection::SetInverted(bool on)
{
    // The area is captured before the flag changes, because an inverted selection's paint area
    // grows to include the image.
    const TRect old = PaintArea();
    Inverted = on;
    Moved(old);
}

void TSelection::Transform(int op)
{
    if (op < stFlipVertical || op > stRotate180)
        return;
    const TRect box = BoxRect();
    const int w = box.Width(), h = box.Height();
    // Other kinds are first turned into their outline polygon in box-local coordinates, so every
    // transform works on points and the selection becomes a polygon.
    if (Shape.Kind != skPolygon) {
        Shape.Points = ShapePoints(Shape.Kind, TRectF{0, 0, float(w - 1), float(h - 1)});
        Shape.Kind = skPolygon;
        Shape.Closed = 1;
        UpdateParts();
    }
    const TRectF b = BoundingBox(Shape.Points);
    // Transforms act about the centre of the points' bounding box; s = cx + cy is shared by both
    // rotations.
    const float cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2, s = cx + cy;
    for (TPointF &p : Shape.Points) {
        const float x = p.X, y = p.Y;
        switch (op) {
        case stFlipVertical: p = {x, b.Top + b.Bottom - y}; break;
        case stFlipHorizontal: p = {b.Left + b.Right - x, y}; break;
        // For a clockwise quarter turn, an offset (dx, dy) from the centre becomes (-dy, dx), with
        // y growing downward.
        case stRotateCw: p = {s - y, x + cy - cx}; break;
        case stRotateCcw: p = {y + cx - cy, s - x}; break;
        default: p = {b.Left + b.Right - x, b.Top + b.Bottom - y}; break;
        }
    }
    MoveToOrigin(Shape.Points);
    const TRect old = PaintArea();
    if (op == stRotateCw || op == stRotateCcw) {
        // Rotations swap width and height about the box centre. A 10 by 4 box gives a = 3 and
        // becomes 4 by 10, moved 3 right and 3 up. An odd difference is truncated.
        const int a = (w - h) / 2;
        SetBoxRect({box.Left + a, box.Top - a, box.Left + a + h, box.Top - a + w});
    }
    // Flips keep the box but still repaint and notify.
    Moved(old);
}

TPlacedMask TSelection::Mask(bool invert, const TRect &rect) const
{
    return ShapeMask(Shape, BoxRect(), Inverted, Host.ImageSize(), invert, rect);
}

bool TSelection::PointInside(TPoint p) const
{
    if (!THandleBox::PointInside(p))
        return false;
    // With control points shown, or for a rectangle, the whole box is the move area.
    if (ShowControlPoints || Shape.Kind == skRectangle)
        return true;
    const TRect s = ScreenRect();
    const TPointF q{float(p.X), float(p.Y)};
    switch (Shape.Kind) {
    case skEllipse: {
        const double rx = (s.Width() - 1) / 2.0, ry = (s.Height() - 1) / 2.0;
        // A box one screen pixel wide or high has no radius, so every point in it counts as
        // inside.
        if (rx <= 0 || ry <= 0)
            return true;
        // This is the normalised distance from the ellipse centre on inclusive coordinates; a
        // value of at most 1 is inside.
        const double dx = (p.X - (s.Left + rx)) / rx, dy = (p.Y - (s.Top + ry)) / ry;
        return dx * dx + dy * dy <= 1;
    }
    case skRoundRect: return PointInPolygonF(ChamferPoints(InclusiveF(s)), q);
    case skPolygon: {
        // Polygon points are box-local image pixels, so the client point is mapped to the image
        // and corner 0 is subtracted.
        const TPoint i = Host.ScreenToImage(p);
        return PointInPolygonF(Shape.Points, {float(i.X - Corners[0].X), float(i.Y - Corners[0].Y)});
    }
    default: return PointInPolygonF(ShapePoints(Shape.Kind, InclusiveF(s)), q);
    }
}

TRect TSelection::PaintArea() const
{
    const TRect area = THandleBox::PaintArea();
    // An inverted selection also outlines the image border, so the area adds the image rectangle
    // widened by 2.
    return Inverted ? UnionRects(area, InflateRect(Host.ImageArea(), 2, 2)) : area;
}

void TSelection::Paint(const TRect &)
{
    // When inverted, a default shape in the stroke colour outlines the image area before the
    // selection's own outline is drawn.
    if (Inverted) {
        TShapeData border;
        border.StrokeColor = Shape.StrokeColor;
        DrawSelectionOutline(border, Host.ImageArea());
    }
    DrawSelectionOutline(Shape, ScreenRect());
    PaintHandles();
}

bool TSelection::MouseDown(TMouseButton button, TShiftState shift, TPoint p)
{
    // The press point is kept for DblClick, which receives no point.
    FPress = p;
    return THandleBox::MouseDown(button, shift, p);
}

bool TSelection::DblClick()
{
    // A double-click toggles the control points only when the press that started it was inside the
    // shape.
    if (!PointInside(FPress))
        return false;
    SetShowControlPoints(!ShowControlPoints);
    return true;
}

// ---------------------------------------------------------------- mask

TPointFArray SelectionVertices(const TShapeData &shape, const TRect &box)
{
    return ShapePoints(shape.Kind, InclusiveF(box), shape.Points);
}

TPlacedMask ShapeMask(const TShapeData &shape, const TRect &box, bool inverted, TPoint imageSize, bool invert,
                      const TRect &rect)
{
    // An inverted selection can affect the whole image; otherwise only the box matters. Either way
    // the area is then clipped to rect.
    TRect area{0, 0, imageSize.X, imageSize.Y};
    if (!inverted)
        area = IntersectRects(area, box);
    area = IntersectRects(area, rect);
    if (RectIsEmpty(area))
        return {};
    // The mask covers only the clipped area and records that area's top-left in image pixels.
    TPlacedMask result{THdrAlpha(area.Width(), area.Height()), {area.Left, area.Top}};
    THdrAlpha &mask = result.Mask;
    // The stored inversion and the invert request cancel each other out. With exactly one of them
    // set, the mask starts at 1 and the shape is painted with 0.
    const bool flip = invert != inverted;
    const float level = flip ? 0.0f : 1.0f;
    if (flip)
        mask.FillRect(1, WholeRect);
    // The box is moved into mask coordinates and may extend past the mask.
    const TRect placed = OffsetRect(box, -area.Left, -area.Top);
    // Rectangles fill with hard edges. Other kinds go through the smoothed polygon filler with the
    // even-odd rule, so the loops of a self-crossing lasso leave holes.
    if (shape.Kind == skRectangle) {
        mask.FillRect(level, placed);
    } else {
        BeginDraw(mask, WholeRect);
        FillPolygonSmooth(SelectionVertices(shape, placed), frEvenOdd, ColorFromLevel(level));
        EndDraw();
    }
    return result;
}
