/*
 * Holds the pure arithmetic behind the image view. FitZoom builds on ZoomedSize and LimitZoom.
 * LayoutScrollBars turns a zoomed size and margin into bar visibility and scroll ranges.
 * ImageAreaStart yields a left or top of the kind that TViewMapping keeps in AreaLeft and AreaTop,
 * and the mapping converts points and rectangles with it. The grid functions convert a spacing to
 * image pixels, decide whether it is drawn, and list the screen positions of its lines.
 */
#include "view/ViewGeometry.h"

#include <algorithm>
#include <cmath>

float LimitZoom(float zoom)
{
    // zoom == zoom is false only for NaN, which std::clamp would otherwise pass through unchanged.
    if (!(zoom == zoom))
        return 1;
    return std::clamp(zoom, MinZoom, MaxZoom);
}

int NextZoomStep(float zoom)
{
    // Scans for the last step whose value is at or below the zoom. Example: zoom 1.2 finds 1000
    // and returns 2000; zoom 16 finds the last step and returns 0.
    int largest = -1;
    for (size_t i = 0; i < ZoomSteps.size(); ++i)
        if (ZoomStepValue(ZoomSteps[i]) <= zoom)
            largest = int(i);
    if (largest < 0)
        return ZoomSteps[0]; // below the first step: the first is the next one
    if (largest + 1 >= int(ZoomSteps.size()))
        return 0;
    return ZoomSteps[size_t(largest) + 1];
}

int PreviousZoomStep(float zoom)
{
    // The steps rise, so the last step strictly below the zoom wins. Zoom 1.0 gives 750, and zoom
    // 0.1 gives 0 because no step lies below it.
    int result = 0;
    for (int step : ZoomSteps)
        if (ZoomStepValue(step) < zoom)
            result = step;
    return result;
}

TPoint ZoomedSize(int width, int height, float zoom)
{
    return {RoundEven(double(width) * double(zoom)), RoundEven(double(height) * double(zoom))};
}

float FitZoom(int clientWidth, int clientHeight, int margin, int width, int height, bool noEnlarge)
{
    if (width <= 0 || height <= 0)
        return 1;
    // Space left after the margin on both sides. Taking the smaller of the two ratios keeps both
    // directions inside.
    const int availW = clientWidth - 2 * margin, availH = clientHeight - 2 * margin;
    float z = float(std::min(double(availW) / width, double(availH) / height));
    if (noEnlarge && z > 1)
        z = 1;
    z = LimitZoom(z);
    // A single rounding up of the product must not ask for a scroll bar.
    while (z > MinZoom) {
        const TPoint s = ZoomedSize(width, height, z);
        if (s.X <= availW && s.Y <= availH)
            break;
        // Each pass moves z to the next smaller float until the rounded size fits or MinZoom is
        // reached.
        z = std::nextafter(z, 0.0f);
    }
    return LimitZoom(z);
}

TScrollLayout LayoutScrollBars(int width, int height, int barWidth, int barHeight, TPoint zoomedSize, int margin)
{
    TScrollLayout l;
    l.NeededWidth = zoomedSize.X + 2 * margin;
    l.NeededHeight = zoomedSize.Y + 2 * margin;
    l.ClientWidth = width;
    l.ClientHeight = height;
    // The horizontal bar is tested first; the vertical test then uses the reduced height, and a
    // vertical bar can in turn require the horizontal one. Example: a 300 x 200 client needing 290
    // x 210 with 16-pixel bars shows the vertical bar (200 < 210); the width drops to 284 < 290,
    // so both bars show and the client is 284 x 184.
    l.HorzShown = l.ClientWidth < l.NeededWidth;
    if (l.HorzShown)
        l.ClientHeight -= barHeight;
    l.VertShown = l.ClientHeight < l.NeededHeight;
    if (l.VertShown) {
        l.ClientWidth -= barWidth;
        if (!l.HorzShown && l.ClientWidth < l.NeededWidth) {
            l.HorzShown = true;
            l.ClientHeight -= barHeight;
        }
    }
    // Very small views would otherwise give negative client extents; those are held at 0.
    l.ClientWidth = std::max(l.ClientWidth, 0);
    l.ClientHeight = std::max(l.ClientHeight, 0);
    return l;
}

int ImageAreaStart(int margin, int position, int clientExtent, int zoomedExtent, bool centre, bool barShown)
{
    // Centring applies only when that direction has no bar. The division rounds toward zero, and
    // an image larger than the client gives a negative start.
    if (centre && !barShown)
        return (clientExtent - zoomedExtent) / 2;
    return margin - position;
}

int CentrePosition(float q, float zoom, int margin, int clientExtent)
{
    // The scaled coordinate plus the margin is the point's offset within the needed extent;
    // subtracting half the client puts it in the middle. Example: q 50, zoom 2, margin 10, client
    // 100 gives 100 + 10 - 50 = 60.
    return RoundEven(double(q) * double(zoom)) + margin - clientExtent / 2;
}

TPoint TViewMapping::ScreenToImage(TPoint p) const
{
    // Because truncation goes toward zero, a point less than one zoomed pixel left of or above the
    // area still maps to 0: -1 at zoom 2 gives -0.5, which becomes 0.
    return {int(std::trunc(float(p.X - AreaLeft) / Zoom)), int(std::trunc(float(p.Y - AreaTop) / Zoom))};
}

TPointF TViewMapping::ScreenToImageF(TPointF p) const
{
    return {(p.X - float(AreaLeft)) / Zoom, (p.Y - float(AreaTop)) / Zoom};
}

TPoint TViewMapping::ImageToScreen(TPoint q) const
{
    return {RoundEven(double(q.X) * double(Zoom)) + AreaLeft, RoundEven(double(q.Y) * double(Zoom)) + AreaTop};
}

TPointF TViewMapping::ImageToScreenF(TPointF q) const
{
    return {q.X * Zoom + float(AreaLeft), q.Y * Zoom + float(AreaTop)};
}

TRect TViewMapping::ImagePixelToScreenRect(TPoint q) const
{
    const TPoint a = ImageToScreen(q);
    // Above zoom 1, the pixel spans up to the screen point of the next image pixel, so
    // neighbouring pixels tile without gaps or overlap.
    if (Zoom > 1) {
        const TPoint b = ImageToScreen({q.X + 1, q.Y + 1});
        return {a.X, a.Y, b.X, b.Y};
    }
    return {a.X, a.Y, a.X + 1, a.Y + 1};
}

TRect TViewMapping::ImageToScreenRect(const TRect &r) const
{
    const TPoint a = ImageToScreen({r.Left, r.Top}), b = ImageToScreen({r.Right, r.Bottom});
    return {a.X, a.Y, b.X, b.Y};
}

TRect TViewMapping::ScreenToImageRect(const TRect &r) const
{
    const TPoint a = ScreenToImage({r.Left, r.Top}), b = ScreenToImage({r.Right, r.Bottom});
    return {a.X, a.Y, b.X, b.Y};
}

double GridSpacingPixels(double spacing, int unit, float resolution)
{
    // A resolution of 0 or below falls back to 96 dpi; 1 cm at 96 dpi is about 37.8 image pixels.
    const double dpi = resolution > 0 ? resolution : 96.0;
    switch (unit) {
    case guCentimetres: return spacing * dpi / 2.54;
    case guInches: return spacing * dpi;
    // guPixels and any unknown unit use the spacing unchanged.
    default: return spacing;
    }
}

bool GridDrawn(double spacingPixels, float zoom)
{
    return spacingPixels > 0 && RoundEven(spacingPixels * double(zoom)) > 3;
}

int SnapToGridValue(double v, int direction, double spacingPixels)
{
    // A zero, negative or NaN spacing disables snapping and only rounds v.
    if (!(spacingPixels > 0))
        return RoundEven(v);
    const double k = v / spacingPixels;
    // Example: v 17 with spacing 5 gives k 3.4, which snaps down to 15, up to 20, and to the
    // nearest multiple at 15.
    const double m = direction < 0 ? std::floor(k) : direction > 0 ? std::ceil(k) : std::nearbyint(k);
    return RoundEven(m * spacingPixels);
}

std::vector<int> GridLinePositions(double spacingPixels, float zoom, int areaStart, int imageExtent, int from, int to)
{
    std::vector<int> lines;
    if (!GridDrawn(spacingPixels, zoom) || to <= from)
        return lines;
    // First multiple whose screen position can reach `from`.
    const double firstImage = std::max(0.0, double(from - areaStart) / double(zoom) - 1.0);
    // Lines stop at the first multiple outside the image or at the first screen position at or
    // past to. Positions before from are skipped, not listed.
    for (double k = std::ceil(firstImage / spacingPixels);; k += 1) {
        const double x = k * spacingPixels;
        if (x >= imageExtent)
            break;
        const int s = RoundEven(x * double(zoom)) + areaStart;
        if (s >= to)
            break;
        if (s >= from)
            lines.push_back(s);
    }
    return lines;
}

namespace {
uint8_t Byte(TColor32 c, int shift)
{
    // Shift 0 reads red, 8 green and 16 blue. WithBytes keeps the top byte and clamps each channel
    // to 0..255.
    return uint8_t(c >> shift);
}
TColor32 WithBytes(TColor32 c, int r, int g, int b)
{
    return (c & 0xFF000000u) | TColor32(std::clamp(r, 0, 255)) | (TColor32(std::clamp(g, 0, 255)) << 8) |
           (TColor32(std::clamp(b, 0, 255)) << 16);
}
} // namespace

TColor32 ScaleColor(TColor32 c, double factor)
{
    // A factor above 1 brightens and saturates; for example, red 200 times 1.5 becomes 255.
    return WithBytes(c, RoundEven(Byte(c, 0) * factor), RoundEven(Byte(c, 8) * factor),
                     RoundEven(Byte(c, 16) * factor));
}
