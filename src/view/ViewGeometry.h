// Arithmetic of the image view: zoom steps, fitting, scroll bars, the
// placement of the image in the view, coordinate mapping, grid and colour
// shades. Plain functions without Qt, so that the widgets stay thin and the
// rules can be checked on their own.
//
// Lengths are client pixels of the view unless they say image pixels.
// Scaled values round to the nearest integer, ties to even.
#pragma once

#include "image/HdrImg.h"
#include "image/Rects.h"

#include <array>
#include <cstdint>
#include <vector>

// ---------------------------------------------------------------- zoom

inline constexpr float MinZoom = 0.1f;
inline constexpr float MaxZoom = 16.0f;

// Zoom steps in thousandths: 10 % to 1600 %.
inline constexpr std::array<int, 14> ZoomSteps{100,  250,  333,  500,  666,  750,   1000,
                                               2000, 3000, 4000, 6000, 8000, 12000, 16000};

inline float ZoomStepValue(int thousandths)
{
    return float(thousandths) / 1000.0f;
}

// Zoom limited to 0.1..16 (not a number gives 1).
float LimitZoom(float zoom);

// "Zoom (+)": the step after the largest step not above the zoom; 0 when
// there is none.
int NextZoomStep(float zoom);
// "Zoom (-)": the largest step below the zoom; 0 when there is none.
int PreviousZoomStep(float zoom);

// (round(width x zoom), round(height x zoom)).
TPoint ZoomedSize(int width, int height, float zoom);

// The zoom that fits an image into a client area with a margin on every
// side, at most 1 with noEnlarge, limited to 0.1..16; the zoomed image then
// never needs more than the space it was fitted into.
float FitZoom(int clientWidth, int clientHeight, int margin, int width, int height, bool noEnlarge);

// ---------------------------------------------------------------- layout

// Scroll bars of the view. A bar is shown when the client extent (less the
// other bar when that one is shown) is smaller than the needed extent;
// showing one bar can make the other necessary. Positions run from 0 to
// Needed - Client.
struct TScrollLayout {
    bool HorzShown = false, VertShown = false;
    int ClientWidth = 0, ClientHeight = 0; // less the shown bars
    int NeededWidth = 0, NeededHeight = 0;
    int MaxHorz() const { return HorzShown ? NeededWidth - ClientWidth : 0; }
    int MaxVert() const { return VertShown ? NeededHeight - ClientHeight : 0; }
};

TScrollLayout LayoutScrollBars(int width, int height, int barWidth, int barHeight, TPoint zoomedSize, int margin);

// Left (or top) of the image in one direction: margin - scroll position,
// or centred in the client when centring is on and that direction has no
// scroll bar.
int ImageAreaStart(int margin, int position, int clientExtent, int zoomedExtent, bool centre, bool barShown);

// Scroll position that puts image coordinate q in the middle of the client.
int CentrePosition(float q, float zoom, int margin, int clientExtent);

// Mapping between client pixels and image pixels for an image area at
// (AreaLeft, AreaTop).
struct TViewMapping {
    float Zoom = 1;
    int AreaLeft = 0, AreaTop = 0;

    // Truncated toward zero.
    TPoint ScreenToImage(TPoint p) const;
    TPointF ScreenToImageF(TPointF p) const;
    TPoint ImageToScreen(TPoint q) const;
    TPointF ImageToScreenF(TPointF q) const;
    // The screen rectangle of one image pixel (1 x 1 at zoom 1 or below).
    TRect ImagePixelToScreenRect(TPoint q) const;
    // Corner by corner.
    TRect ImageToScreenRect(const TRect &r) const;
    TRect ScreenToImageRect(const TRect &r) const;
};

// ---------------------------------------------------------------- grid

// Grid units.
enum TGridUnit { guPixels = 0, guCentimetres = 1, guInches = 2 };

// Grid spacing in image pixels.
double GridSpacingPixels(double spacing, int unit, float resolution);
// The grid is drawn only when a spacing covers more than 3 whole screen
// pixels: round(spacing x zoom) > 3.
bool GridDrawn(double spacingPixels, float zoom);
// direction < 0 down, 0 nearest, > 0 up to a multiple of the spacing.
int SnapToGridValue(double v, int direction, double spacingPixels);
// Screen positions of the grid lines in one direction that fall within
// [from, to) of the client: lines at image k x spacing inside the image,
// at round(k x spacing x zoom) + areaStart.
std::vector<int> GridLinePositions(double spacingPixels, float zoom, int areaStart, int imageExtent, int from, int to);

// ---------------------------------------------------------------- colours

// Each of red, green and blue of a colour value (red in the low byte) times
// factor, rounded; the alpha byte is kept.
TColor32 ScaleColor(TColor32 c, double factor);
