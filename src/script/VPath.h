// The vector script: statements that set a pen, a fill and a transform or
// define a path that is drawn at once onto an image.
//
// TVectorialPath is both the current path and the interpreter. Statements
// are key=value lines ("pen.width=3", "rectangle=10,20,110,80"); a line
// ending with "," continues on the next. Unreadable values fall back to
// defaults, out-of-range scale and rotation are ignored and degenerate
// shapes draw nothing; only a damaged path file (the "lmv" statement)
// stops a script, with an EReadError naming the file.
//
// Drawing goes through the drawing engine (DrawEngine.h), whose state is
// process-wide: a script runs on the user-interface thread only.
#pragma once

#include "image/HdrImg.h"
#include "image/Rects.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A path file that cannot be read; what() names the file and the fault.
class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One vertex. A handle without its flag lies one third of the way from the
// vertex to its neighbour on that side (previous for HandleIn, next for
// HandleOut, wrapping around on a closed path), which keeps a curved
// segment straight.
struct TPathVertexData {
    TPointF Point;
    TPointF HandleIn;
    bool HasHandleIn = false;
    TPointF HandleOut;
    bool HasHandleOut = false;
};
static_assert(sizeof(TPathVertexData) == 32);

using TPathVertices = std::vector<TPathVertexData>;

// Bezier handle offset of the ellipse: the single nearest to
// (1 - 4 (sqrt 2 - 1) / 3) / 2.
inline constexpr float EllipseHandleFactor = 0.22386f;

// The path file: "Lumenvistra Path" (16 bytes), 32 reserved bytes, then
// little-endian 32-bit curved flag, closed flag and vertex count (at least
// 2), then the vertices: x, y floats, and for curved paths also in-handle
// x, y, has-in (integer), out-handle x, y, has-out. Flags count when > 0.
inline constexpr char PathFileHeader[] = "Lumenvistra Path";
inline constexpr int PathFileHeaderSize = 60;
// Larger counts are refused as damaged (512 MiB of curved vertices).
inline constexpr int32_t MaxPathFileVertices = 1 << 24;

// Reads a path file; throws EReadError for a missing header, a count below
// 2 or above the limit, a file shorter than its count says, or a vertex
// that is not a finite number.
void ReadPathFile(const std::string &name, TPathVertices &vertices, bool &curved, bool &closed);

class TVectorialPath {
public:
    TPathVertices Vertices;
    bool Curved = false;
    bool Closed = false;
    THdrImage *Target = nullptr;
    // Decides how "clear" works: transparent white instead of opaque white.
    bool TargetHasAlpha = false;
    TColor32 FillColor = 0; // alpha byte 0: no fill
    TColor32 PenColor = 0xFF000000u;
    uint16_t PenWidth = 1;  // 1..100
    int32_t PenStyle = 0;   // 0 solid, 1 dash, 2 dot, 3 dash-dot
    bool PenRounded = true; // false: square ends
    bool AutoDraw = false;  // draw each path as soon as it is defined
    float Scale = 1;        // 0.03..30, about the image origin
    TPointF Offset;         // pixels
    int16_t Rotation = 0;   // degrees, -359..359, clockwise on screen

    // A whole script; lines are normalised here.
    void Execute(const std::vector<std::string> &lines);
    // One normalised statement.
    void ExecuteStatement(const std::string &statement);

    // Path setters: each replaces the path (when it accepts the input) and
    // draws it when AutoDraw is on.
    void SetPoint(TPointF p);
    // The segment from (Left, Top) to (Right, Bottom).
    void SetLine(const TRectF &points);
    // Kinds 0..4 of TShapeKind: rectangle, ellipse, round rectangle,
    // losange, triangle; nothing for an empty rectangle.
    void SetShape(int kind, const TRectF &rect);
    void SetPolygon(const TPointFArray &points);
    // p0, then triples c1, c2, p of each cubic segment.
    void SetBezier(const TPointFArray &points);
    // Surrounding quotes are removed; a missing file is ignored.
    void LoadPathFile(const std::string &name);

    void Draw();
    // The control points of the path turned by angle (radians, about the
    // centre of Bounds), then scaled and offset. Curved paths give 3n + 1
    // points (vertex, out-handle, next in-handle, next vertex...).
    void Flatten(TPointFArray &points, float scaleX, float scaleY, float offsetX, float offsetY, float angle) const;
    // Smallest x, y and largest x + 1, y + 1 of the vertices (and of the
    // explicit handles of a curved path).
    TRectF Bounds() const;

private:
    TPointF HandleIn(size_t i) const;
    TPointF HandleOut(size_t i) const;
    void Clear();
    void PathDefined();
};
