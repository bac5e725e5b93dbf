/*
 * Runs vector-script statements that build a single path of vertices, each a point with optional
 * Bézier handles, and draws that path onto Target. Execute joins lines ending in "," into one
 * statement, and ExecuteStatement dispatches it by its key. The draw, pen and fill keys change
 * state that later drawing reads, while shape keys replace the path through the Set methods or
 * LoadPathFile. Each of those ends in PathDefined, which draws at once when AutoDraw is set, so
 * settings must come before the shape they are meant for. Draw flattens the path into a point
 * list, rotates, scales and offsets it, then fills and strokes it between BeginDraw and EndDraw.
 */
#include "script/VPath.h"

#include "filters/DrawEngine.h"
#include "image/PolyDraw.h"
#include "script/ScriptParse.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

namespace {

bool AlphaOn(TColor32 c)
{
    // Alpha is the top byte, as ParseColor stores it; any nonzero alpha counts as visible.
    return (c >> 24) != 0;
}

// The comma-separated integers of a value, up to the first one that does
// not read.
std::vector<int32_t> ReadIntegers(const std::string &value)
{
    std::vector<int32_t> numbers;
    int32_t v = 0;
    // Reading stops at the first field that does not parse: "10,20,x,40" yields 10 and 20, and an
    // empty value yields nothing.
    while (ParseInt(v, int(numbers.size()), value, ','))
        numbers.push_back(v);
    return numbers;
}

TPointFArray PointsOf(const std::vector<int32_t> &numbers)
{
    TPointFArray points;
    // An odd trailing number is ignored: 1,2,3 gives the single point (1,2).
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.push_back({float(numbers[i]), float(numbers[i + 1])});
    return points;
}

// x1,y1,x2,y2 as a rectangle; the empty rectangle unless all four read.
TRectF ReadRect(const std::string &value)
{
    const std::vector<int32_t> n = ReadIntegers(value);
    if (n.size() < 4)
        return EmptyRectF;
    return {float(n[0]), float(n[1]), float(n[2]), float(n[3])};
}

// x,y,r as the square (x - r, y - r, x + r, y + r).
TRectF ReadSquare(const std::string &value)
{
    const std::vector<int32_t> n = ReadIntegers(value);
    if (n.size() < 3)
        return EmptyRectF;
    // Computing in double keeps x - r and x + r from overflowing int32_t; "50,40,10" gives
    // (40,30,60,50).
    const double x = n[0], y = n[1], r = n[2];
    return {float(x - r), float(y - r), float(x + r), float(y + r)};
}

int StyleOf(const std::string &value)
{
    if (value == "dash")
        return psDash;
    if (value == "dot")
        return psDot;
    if (value == "dashdot")
        return psDashDot;
    // Any other word, an empty value included, means a solid line.
    return psSolid;
}

TPathVertexData Vertex(float x, float y)
{
    TPathVertexData v;
    v.Point = {x, y};
    return v;
}

void SetIn(TPathVertexData &v, float x, float y)
{
    v.HandleIn = {x, y};
    v.HasHandleIn = true;
}

void SetOut(TPathVertexData &v, float x, float y)
{
    v.HandleOut = {x, y};
    v.HasHandleOut = true;
}

// When both ends of a segment use this default, the two handles lie evenly spaced on the segment,
// so the cubic runs exactly along the straight line between the vertices.
TPointF Third(TPointF from, TPointF to)
{
    return {from.X + (to.X - from.X) / 3, from.Y + (to.Y - from.Y) / 3};
}

} // namespace

void TVectorialPath::Execute(const std::vector<std::string> &lines)
{
    size_t i = 0;
    while (i < lines.size()) {
        std::string statement = NormalizeStatement(lines[i]);
        // Lines that normalise to nothing, whether blank or comment only, are skipped.
        if (statement.empty()) {
            ++i;
            continue;
        }
        // A trailing comma continues the statement on the next line. An empty continuation line
        // keeps the comma, so the line after it is pulled in too, and a comma on the last line is
        // executed as it stands.
        while (statement.back() == ',' && i + 1 < lines.size())
            statement += NormalizeStatement(lines[++i]);
        ExecuteStatement(statement);
        ++i;
    }
}

void TVectorialPath::ExecuteStatement(const std::string &statement)
{
    // Key and value are the first two fields split at "=" outside quotes. Anything after a second
    // "=" is ignored, and a statement without "=" gets an empty value.
    const std::string key = ScriptField(statement, 0, '=');
    if (key.empty())
        return;
    const std::string value = ScriptField(statement, 1, '=');
    int32_t n = 0;
    if (key == "draw.scale") {
        // The value is a percentage. An unreadable value resets the scale to 100, which is Scale
        // 1, while a readable one outside 3..3000 leaves Scale as it was; "150" gives 1.5.
        n = 100;
        ParseInt(n, 0, value, ',');
        if (n >= 3 && n <= 3000)
            Scale = float(n / 100.0);
    } else if (key == "draw.rotate") {
        // n starts at 0, so an unreadable value resets Rotation to 0, while a number outside
        // -359..359 is ignored.
        ParseInt(n, 0, value, ',');
        if (n >= -359 && n < 360)
            Rotation = int16_t(n);
    } else if (key == "draw.offset") {
        int32_t x = 0, y = 0;
        // Both coordinates must read; otherwise the offset goes back to (0,0).
        if (!ParseInt(x, 0, value, ',') || !ParseInt(y, 1, value, ','))
            x = y = 0;
        Offset = {float(x), float(y)};
    } else if (key == "clear") {
        // clear needs a non-empty target. It wipes the image but leaves the path and all settings
        // as they are.
        if (!Target || Target->IsEmpty())
            return;
        // An image with alpha is filled directly over WholeRect; an image without alpha is painted
        // opaque white through the draw engine.
        if (TargetHasAlpha) {
            Target->FillRect(WholeRect, {1, 1, 1, 0});
        } else {
            BeginDraw(*Target, WholeRect);
            FillRectF({0, 0, float(Target->Width()), float(Target->Height())}, 0xFFFFFFFFu);
            EndDraw();
        }
    } else if (key == "pen.width") {
        // An unreadable value means 1, and readable values are clamped to 1..100.
        n = 1;
        ParseInt(n, 0, value, ',');
        PenWidth = uint16_t(std::clamp(n, 1, 100));
    } else if (key == "pen.color") {
        // A colour that does not read gives opaque black for the pen and, for fill.color below, no
        // fill at all.
        if (!ParseColor(PenColor, value))
            PenColor = 0xFF000000u;
    } else if (key == "pen.rounded") {
        PenRounded = IsTrueWord(value);
    } else if (key == "pen.style") {
        PenStyle = StyleOf(value);
    } else if (key == "fill.color") {
        if (!ParseColor(FillColor, value))
            FillColor = 0;
    } else if (key == "point") {
        // A negative coordinate or a missing y leaves the path unchanged.
        int32_t x = -1, y = -1;
        if (ParseInt(x, 0, value, ',') && ParseInt(y, 1, value, ',') && x >= 0 && y >= 0)
            SetPoint({float(x), float(y)});
    } else if (key == "line") {
        const std::vector<int32_t> p = ReadIntegers(value);
        // Fewer than four numbers leave the path unchanged, and extra numbers are ignored.
        if (p.size() >= 4)
            SetLine({float(p[0]), float(p[1]), float(p[2]), float(p[3])});
    } else if (key == "rectangle") {
        SetShape(skRectangle, ReadRect(value));
    } else if (key == "square") {
        SetShape(skRectangle, ReadSquare(value));
    } else if (key == "ellipse") {
        SetShape(skEllipse, ReadRect(value));
    } else if (key == "circle") {
        SetShape(skEllipse, ReadSquare(value));
    } else if (key == "roundrect") {
        SetShape(skRoundRect, ReadRect(value));
    } else if (key == "losange") {
        SetShape(skLosange, ReadRect(value));
    } else if (key == "triangle") {
        SetShape(skTriangle, ReadRect(value));
    } else if (key == "polygon") {
        SetPolygon(PointsOf(ReadIntegers(value)));
    } else if (key == "bezier") {
        SetBezier(PointsOf(ReadIntegers(value)));
    } else if (key == "lmv") {
        // Unknown keys fall through without any effect.
        LoadPathFile(value);
    }
}

void TVectorialPath::Clear()
{
    // Only the path is reset; the pen, fill and draw settings carry over from one shape to the
    // next.
    Vertices.clear();
    Curved = false;
    Closed = false;
}

void TVectorialPath::PathDefined()
{
    // Without AutoDraw the new path is kept but not drawn here.
    if (AutoDraw)
        Draw();
}

void TVectorialPath::SetPoint(TPointF p)
{
    Clear();
    Vertices.push_back(Vertex(p.X, p.Y));
    PathDefined();
}

void TVectorialPath::SetLine(const TRectF &points)
{
    // A zero-length line is ignored, and the previous path stays.
    if (points.Left == points.Right && points.Top == points.Bottom)
        return;
    Clear();
    Vertices = {Vertex(points.Left, points.Top), Vertex(points.Right, points.Bottom)};
    PathDefined();
}

void TVectorialPath::SetShape(int kind, const TRectF &rect)
{
    // An empty rectangle, or a kind outside skRectangle..skTriangle, leaves the previous path
    // untouched.
    if (RectIsEmpty(rect) || kind < skRectangle || kind > skTriangle)
        return;
    const float l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    const float cx = (l + r) / 2, cy = (t + b) / 2;
    Clear();
    Closed = true;
    switch (kind) {
    case skRectangle: Vertices = {Vertex(r, b), Vertex(r, t), Vertex(l, t), Vertex(l, b)}; break;
    case skLosange: Vertices = {Vertex(r, cy), Vertex(cx, t), Vertex(l, cy), Vertex(cx, b)}; break;
    case skTriangle: Vertices = {Vertex(r, b), Vertex(cx, t), Vertex(l, b)}; break;
    case skEllipse: {
        Curved = true;
        // The four vertices sit at the midpoints of the sides, in the order top, right, bottom,
        // left. Each gets two handles along its tangent, inset from the rectangle's corners by e,
        // a share of the width, or o, a share of the height, both scaled by EllipseHandleFactor.
        const float e = (r - l) * EllipseHandleFactor, o = (b - t) * EllipseHandleFactor;
        Vertices = {Vertex(cx, t), Vertex(r, cy), Vertex(cx, b), Vertex(l, cy)};
        SetIn(Vertices[0], l + e, t);
        SetOut(Vertices[0], r - e, t);
        SetIn(Vertices[1], r, t + o);
        SetOut(Vertices[1], r, b - o);
        SetIn(Vertices[2], r - e, b);
        SetOut(Vertices[2], l + e, b);
        SetIn(Vertices[3], l, b - o);
        SetOut(Vertices[3], l, t + o);
        break;
    }
    case skRoundRect: {
        Curved = true;
        // Each corner takes a third of the shorter side: for 0,0,90,60, c is 20 and the vertices
        // run (20,0),(70,0),(90,20),(90,40),(70,60),(20,60),(0,40),(0,20). Only the corner handles
        // are set, so each side keeps its default handles and stays straight, while each corner
        // becomes a quarter ellipse of radius c.
        const float c = std::min(r - l, b - t) / 3, h = 2 * c * EllipseHandleFactor;
        Vertices = {Vertex(l + c, t), Vertex(r - c, t), Vertex(r, t + c), Vertex(r, b - c),
                    Vertex(r - c, b), Vertex(l + c, b), Vertex(l, b - c), Vertex(l, t + c)};
        SetIn(Vertices[0], l + h, t);
        SetOut(Vertices[1], r - h, t);
        SetIn(Vertices[2], r, t + h);
        SetOut(Vertices[3], r, b - h);
        SetIn(Vertices[4], r - h, b);
        SetOut(Vertices[5], l + h, b);
        SetIn(Vertices[6], l, b - h);
        SetOut(Vertices[7], l, t + h);
        break;
    }
    }
    PathDefined();
}

void TVectorialPath::SetPolygon(const TPointFArray &points)
{
    if (points.empty())
        return;
    Clear();
    size_t count = points.size();
    // A last point near the first closes the polygon and is dropped as a duplicate, so
    // 0,0,10,0,10,10,0,0 gives three closed vertices. Two points never close, and a single point
    // makes a path of one vertex.
    if (count > 2 && PointsNear(points.back(), points.front(), 1.5f)) {
        Closed = true;
        --count;
    }
    for (size_t i = 0; i < count; ++i)
        Vertices.push_back(Vertex(points[i].X, points[i].Y));
    PathDefined();
}

void TVectorialPath::SetBezier(const TPointFArray &points)
{
    size_t count = points.size();
    // The points run anchor, out-handle, in-handle, anchor, so a valid count is 3k+1 with at least
    // one segment. Counts of 4, 7 and 10 pass; counts of 3 or 5 leave the path unchanged.
    if (count <= 3 || (count - 1) % 3 != 0)
        return;
    Clear();
    Curved = true;
    // count -= 3 ends the anchor loop before the last segment. That segment's two handles,
    // points[count] and points[count+1], then join the last anchor back to the first, and the
    // final point, which repeats the first, is dropped. Four points never close.
    if (count > 4 && PointsNear(points.back(), points.front(), 1.5f)) {
        Closed = true;
        count -= 3;
    }
    for (size_t i = 0; i < count; i += 3) {
        TPathVertexData v = Vertex(points[i].X, points[i].Y);
        // The first anchor has no incoming handle and, on an open path, the last has no outgoing
        // one; HandleIn and HandleOut supply defaults for those.
        if (i > 0)
            SetIn(v, points[i - 1].X, points[i - 1].Y);
        if (i + 1 < count)
            SetOut(v, points[i + 1].X, points[i + 1].Y);
        Vertices.push_back(v);
    }
    if (Closed) {
        SetOut(Vertices.back(), points[count].X, points[count].Y);
        SetIn(Vertices.front(), points[count + 1].X, points[count + 1].Y);
    }
    PathDefined();
}

void TVectorialPath::LoadPathFile(const std::string &name)
{
    std::string file = name;
    // ScriptField keeps quotes, so they are removed here to get the bare file name.
    if (!file.empty() && file.front() == '"')
        file.erase(0, 1);
    if (!file.empty() && file.back() == '"')
        file.pop_back();
    std::error_code error;
    // An empty name or a missing file leaves the current path as it is. Otherwise whatever
    // ReadPathFile fills in replaces the path, its flags included.
    if (file.empty() || !std::filesystem::exists(file, error))
        return;
    TPathVertices vertices;
    bool curved = false, closed = false;
    ReadPathFile(file, vertices, curved, closed);
    Vertices = std::move(vertices);
    Curved = curved;
    Closed = closed;
    PathDefined();
}

TPointF TVectorialPath::HandleIn(size_t i) const
{
    const TPathVertexData &v = Vertices[i];
    // A missing handle falls back to a point a third of the way toward the neighbouring vertex,
    // wrapping round on a closed path; the ends of an open path use the point itself.
    if (v.HasHandleIn)
        return v.HandleIn;
    if (i > 0)
        return Third(v.Point, Vertices[i - 1].Point);
    return Closed ? Third(v.Point, Vertices.back().Point) : v.Point;
}

TPointF TVectorialPath::HandleOut(size_t i) const
{
    const TPathVertexData &v = Vertices[i];
    if (v.HasHandleOut)
        return v.HandleOut;
    if (i + 1 < Vertices.size())
        return Third(v.Point, Vertices[i + 1].Point);
    return Closed ? Third(v.Point, Vertices.front().Point) : v.Point;
}

TRectF TVectorialPath::Bounds() const
{
    if (Vertices.empty())
        return EmptyRectF;
    constexpr float big = std::numeric_limits<float>::max();
    TRectF b{big, big, -big, -big};
    // Each point covers a pixel, so right and bottom lie one past it: a single vertex at (5,5)
    // gives (5,5,6,6). Explicit handles count only for curved paths, since only curved paths are
    // drawn through them.
    const auto extend = [&b](TPointF p) {
        b.Left = std::min(b.Left, p.X);
        b.Top = std::min(b.Top, p.Y);
        b.Right = std::max(b.Right, p.X + 1);
        b.Bottom = std::max(b.Bottom, p.Y + 1);
    };
    for (const TPathVertexData &v : Vertices) {
        extend(v.Point);
        if (Curved && v.HasHandleIn)
            extend(v.HandleIn);
        if (Curved && v.HasHandleOut)
            extend(v.HandleOut);
    }
    return b;
}

void TVectorialPath::Flatten(TPointFArray &points, float scaleX, float scaleY, float offsetX, float offsetY,
                             float angle) const
{
    points.clear();
    const size_t n = Vertices.size();
    if (n == 0)
        return;
    // A curved path flattens to anchor, out, in, anchor and so on, the 3k+1 layout SetBezier
    // reads. A straight path flattens to its vertices, with the first repeated at the end when the
    // path is closed.
    for (size_t i = 0; i + 1 < n; ++i) {
        points.push_back(Vertices[i].Point);
        if (Curved) {
            points.push_back(HandleOut(i));
            points.push_back(HandleIn(i + 1));
        }
    }
    points.push_back(Vertices[n - 1].Point);
    if (Closed) {
        if (Curved) {
            points.push_back(HandleOut(n - 1));
            points.push_back(HandleIn(0));
        }
        points.push_back(Vertices[0].Point);
    }
    // The points turn about the centre of Bounds, before any scaling. dy is flipped so that a
    // positive angle turns counter-clockwise on screen. Draw passes minus Rotation, so Rotation 90
    // moves a point 10 to the right of the centre to 10 below it.
    if (angle != 0) {
        const TRectF b = Bounds();
        const double cx = (double(b.Left) + b.Right) / 2, cy = (double(b.Top) + b.Bottom) / 2;
        const double c = std::cos(double(angle)), s = std::sin(double(angle));
        for (TPointF &p : points) {
            const double dx = p.X - cx, dy = cy - p.Y;
            p = {float(cx + c * dx - s * dy), float(cy - (s * dx + c * dy))};
        }
    }
    // Scaling works about the origin and comes after the rotation. The offset is added last, so it
    // is in output pixels and not affected by Scale.
    for (TPointF &p : points)
        p = {p.X * scaleX + offsetX, p.Y * scaleY + offsetY};
}

void TVectorialPath::Draw()
{
    if (Vertices.empty() || !Target || Target->IsEmpty())
        return;
    const bool stroke = AlphaOn(PenColor);
    // A fill needs a closed path with at least two curved or three straight vertices.
    const bool fill = AlphaOn(FillColor) && Closed && Vertices.size() > (Curved ? 1u : 2u);
    if (!stroke && !fill)
        return;
    TPointFArray points;
    const double angle = -double(Rotation) * 2 * std::numbers::pi / 360;
    Flatten(points, Scale, Scale, Offset.X, Offset.Y, float(angle));
    // The pen width scales with the drawing, because (Scale + Scale) / 2 is Scale: Scale 2 and
    // PenWidth 3 give 6 before RoundEven.
    const int width = RoundEven((double(Scale) + Scale) * PenWidth / 2);

    BeginDraw(*Target, WholeRect);
    if (fill) {
        // Fill edges are smoothed unless an opaque pen wider than 2 follows, because that stroke
        // is drawn afterwards along the same outline.
        const bool smooth = !(stroke && width > 2 && (PenColor >> 24) == 255);
        if (Curved)
            FillBezier(points, FillColor, smooth);
        else
            FillPolygon(points, FillColor, smooth);
    }
    if (stroke) {
        // PenRounded switches the engine's antialiasing. The fill is drawn first, so the stroke
        // lies on top of it.
        SetPenWidth(width);
        SetAntialias(PenRounded);
        SetPlotMode(6);
        SetLineStyle(PenStyle);
        // The point list is read either as Bézier segments or as a polyline, matching the layout
        // Flatten produced.
        if (Curved)
            DrawBezier(points, PenColor);
        else
            DrawPoints(points, PenColor);
    }
    EndDraw();
}
