// The raster drawing engine: one current target, one current pen.
//
// Lines, polylines, polygon outlines, six shape kinds, plain polygon fills
// and exchangeable point kernels, drawn into one of four targets: a 32-bit
// device bitmap (a view of rows the GUI owns), a THdrImage, a THdrAlpha or
// a canvas (an interface the GUI implements). Coordinates are floats in
// target pixels with pixel centres at integer positions; colours are 32-bit
// colour values (red in the low byte, alpha in the top byte). A colour
// whose alpha byte is 0 draws nothing; the opacity of a plotted point is
// alpha / 255 times the kernel weight. On a mask target the level to draw
// is carried in the low 16 bits (ColorFromLevel).
//
// Every write outside the clip rectangle (the rectangle given to BeginDraw
// intersected with the target's bounds) is dropped. The state is
// process-wide and belongs to the user-interface thread: BeginDraw starts a
// drawing sequence, the target and pen stay current until the next
// BeginDraw or EndDraw, and the caller keeps the target alive meanwhile.
// Without a target every call does nothing.
#pragma once

#include "image/HdrAlpha.h"
#include "image/HdrImg.h"
#include "image/Rects.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Rows of 32-bit pixels 0xAARRGGBB (native endian: bytes blue, green, red,
// alpha in memory), the layout of a 32-bit device-independent bitmap and of
// QImage::Format_RGB32 / Format_ARGB32. Stride is the distance in bytes
// from one row to the next, negative for rows stored bottom-up with Bits
// pointing at the top row. Drawing blends red, green and blue and keeps the
// stored alpha byte.
struct TBitmapView {
    uint8_t *Bits = nullptr;
    int Width = 0;
    int Height = 0;
    ptrdiff_t Stride = 0;
};

// A drawing surface of the GUI. Pixels are colour values; the alpha byte
// returned by GetPixel is ignored and SetPixel receives alpha 255.
class TDrawCanvas {
public:
    virtual ~TDrawCanvas() = default;
    // The drawable area; the default is a fixed 2000 x 2000, so a surface
    // larger than that should give its own size.
    virtual TRect Bounds() const { return TRect{0, 0, 2000, 2000}; }
    virtual TColor32 GetPixel(int x, int y) = 0;
    virtual void SetPixel(int x, int y, TColor32 colour) = 0;
    // Mixes every pixel of the (already clipped) rectangle toward the
    // colour by opacity; the default goes through GetPixel and SetPixel.
    virtual void FillRect(const TRect &rect, TColor32 colour, float opacity);
};

// Canvas blend shared with TDrawCanvas implementations: red, green and blue
// of `old` move toward `colour` by opacity, rounded half to even; alpha 255.
TColor32 MixCanvasColor(TColor32 old, TColor32 colour, float opacity);

enum TDrawTargetKind { dtNone = -1, dtBitmap = 0, dtImage = 1, dtAlpha = 2, dtCanvas = 3 };

// Line styles (SetLineStyle); psPattern uses the custom pattern, psClear
// draws nothing.
enum TLineStyle { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psPattern = 5, psClear = 6 };

// Shape kinds of TShapeData.
enum TShapeKind { skRectangle = 0, skEllipse = 1, skRoundRect = 2, skLosange = 3, skTriangle = 4, skPolygon = 5 };

struct TShapeData {
    int32_t Kind = skRectangle;
    TColor32 StrokeColor = 0;
    TColor32 FillColor = 0; // alpha 0 (such as 0): no fill
    uint8_t Smooth = 0;     // antialiased fill
    TPointFArray Points;    // kind skPolygon
    uint8_t Closed = 0;     // kind skPolygon
};

// A polyline.
struct TEdgesData {
    TPointFArray Points;
    uint8_t Closed = 0;
};

// Outline colour of the interactive objects: a grey halo (first 12-bit
// colour) under a white line (second).
inline constexpr TColor32 OverlayOutlineColor = 0xFFFFF777u;

// One of the two 12-bit colours packed in a colour value (which 0: bits
// 0-11, 1: bits 12-23; 4 bits per channel, red lowest); the alpha byte is
// shared.
TColor32 ColorFrom12(TColor32 pair, int which);

// ---------------------------------------------------------------- state

void BeginDraw(const TBitmapView &bitmap, const TRect &clip);
void BeginDraw(THdrImage &image, const TRect &clip);
void BeginDraw(THdrAlpha &mask, const TRect &clip);
void BeginDraw(TDrawCanvas &canvas, const TRect &clip);
// Forgets the target (the pen settings stay).
void EndDraw();
TDrawTargetKind DrawTargetKind();
TRect DrawBounds();
TRect DrawClipRect();

void SetPlotMode(int mode);
int PlotMode();
void SetPenWidth(int width);
int PenWidth();
void SetAntialias(bool on);
bool Antialias();
void SetPenSoftness(float softness);
float PenSoftness();
float DefaultPenSoftness(int width);
void SetLineStyle(int style);
int LineStyle();
void SetLinePattern(uint8_t pattern);
uint8_t LinePattern();
void ResetDash();
int DashPhase();

// ---------------------------------------------------------------- primitives

void PlotPoint(float x, float y, TColor32 colour);
void DrawLine(float x1, float y1, float x2, float y2, TColor32 colour);
void DrawSegments(const TPointFArray &points, TColor32 colour);
void DrawCross(TPointF centre, float d, TColor32 colour);
void DrawPolyline(const TPointFArray &points, TColor32 colour, bool closed);
// Open polylines stroked as one outline: in the two-colour mode the halo of
// every piece is drawn before the line of any.
void DrawPolylines(const std::vector<TPointFArray> &lines, TColor32 colour);
void DrawShape(const TShapeData &shape, const TRectF &rect);
TPointFArray ShapePoints(int kind, const TRectF &rect, const TPointFArray &points = {});
TPointFArray ChamferPoints(const TRectF &rect);
void DrawThickLine(const TShapeData &shape, TPointF p1, TPointF p2, int width);
void FillPolygonPlain(const TPointFArray &points, TColor32 colour);
void FillSpan(int y, int a, int b, TColor32 colour);
void FillColumn(int x, int a, int b, TColor32 colour);
void FillRectF(const TRectF &rect, TColor32 colour);
void DrawPoints(const TPointFArray &points, TColor32 colour);
void DrawBezier(const TPointFArray &points, TColor32 colour);
TPointFArray BezierPoints(const TPointFArray &points);
void FillBezier(const TPointFArray &points, TColor32 colour, bool smooth);

// Writes one row of accumulated polygon coverage: element i goes to pixel
// (x0 + i, y) with weight row[i] / divisor (nothing when divisor is 0). On a
// mask target the weight alone blends the level; on the other targets it is
// scaled by the colour's alpha.
void PaintCoverageRow(const float *row, int count, int x0, int y, float divisor, TColor32 colour);
