// Antialiased polygon fill and point-in-polygon tests.
//
// The smooth filler scales the polygon by a sub-pixel factor f (10 rows per
// pixel, more for shapes under 2 pixels high), collects the crossings of
// every sub-row with the outline in an edge table, accumulates the covered
// span lengths of one pixel row in a float row and writes it once into the
// current target of the drawing engine (DrawEngine.h), clipped to its clip
// rectangle. Vertex coordinates are inclusive pixel positions: a span
// between crossings at a and b covers [a, b + 1), so the rectangle
// (0, 0)-(9, 9) covers 10 x 10 pixels fully. Nothing is drawn for fewer
// than 3 vertices, a colour with alpha byte 0, an empty clip or a polygon
// less than 0.09 pixel high. Nothing is kept between calls.
#pragma once

#include "image/HdrImg.h"
#include "image/Rects.h"

#include <cstdint>
#include <vector>

// One crossing of an edge with a sub-row, X in sub-pixel units; Up when
// the edge runs toward smaller y.
struct TEdgeData {
    int32_t X = 0;
    bool Up = false;
};

using TEdgeArray = std::vector<TEdgeData>;  // crossings of one sub-row
using TPolyEdges = std::vector<TEdgeArray>; // entry 0: topmost sub-row
using TSingleArray = std::vector<float>;

enum TFillRule { frEvenOdd = 0, frNonZero = 1 };

// Sub-rows per pixel for a clipped box h pixels high (0: too flat).
uint8_t SubpixelFactor(float h);

// Scaled vertices are kept in 64 bits and crossings outside the sub-rows
// topSub..bottomSub are never generated, so far-away vertices cannot
// overflow; crossing positions saturate at the 32-bit range.
void BuildPolyEdges(const TPointFArray &points, int topSub, int bottomSub, int f, TPolyEdges &edges);
void SortPolyEdges(TPolyEdges &edges);
// Adds the coverage of the sub-pixel span [xa, xb] (relative to the row's
// first pixel) to the accumulator.
void AddSpanCoverage(TSingleArray &row, int64_t xa, int64_t xb, int f);
void RasterizePolyEdges(const TPolyEdges &edges, float left, float top, float right, float bottom, int fillRule, int f,
                        TColor32 colour);

// Smooth: FillPolygonSmooth with the even-odd rule; otherwise the plain
// scanline fill of the drawing engine.
void FillPolygon(const TPointFArray &points, TColor32 colour, bool smooth);
// The closed polygon (the last vertex joins the first) into the current
// target; fillRule 0 even-odd, anything else non-zero winding.
void FillPolygonSmooth(const TPointFArray &points, int fillRule, TColor32 colour);

// Even-odd crossing tests. An edge counts for the rows from its upper end
// (included) to its lower end (excluded), so a point level with a vertex is
// tested against the edges leaving it downward only.
bool PointInPolygon(const TPointArray &points, TPoint p);
bool PointInPolygonF(const TPointFArray &points, TPointF p);
