/*
 * Holds one process-wide set of tool screen lengths, rebuilt from the 96-dpi defaults on every
 * ScaleToolMetrics call, plus the host's corner-by-corner rectangle conversion and the outline pen
 * setup.
 */
#include "paint/ToolHost.h"

#include "filters/DrawEngine.h"

namespace {
TToolMetrics &Metrics()
{
    static TToolMetrics metrics;
    return metrics;
}
} // namespace

const TToolMetrics &ToolMetrics()
{
    return Metrics();
}

void ScaleToolMetrics(double dotsPerInch)
{
    // Starting from fresh defaults means repeated calls never compound; at 144 dpi a handle
    // half-size of 4 becomes 6 and the hit distance 12.
    TToolMetrics scaled;
    if (dotsPerInch > 96) {
        const auto scale = [&](int length) { return RoundEven(length * dotsPerInch / 96); };
        scaled.HandleSize = scale(scaled.HandleSize);
        scaled.HitDistance = 2 * scaled.HandleSize;
        scaled.CrossSize = scale(scaled.CrossSize);
        scaled.LassoClosing = scale(scaled.LassoClosing);
    }
    Metrics() = scaled;
}

TRect TToolHost::ImageToScreenRect(const TRect &r) const
{
    const TPoint a = ImageToScreen({r.Left, r.Top}), b = ImageToScreen({r.Right, r.Bottom});
    return {a.X, a.Y, b.X, b.Y};
}

void BeginDashedOutline()
{
    SetLineStyle(psDash);
    ResetDash();
}

void BeginSolidOutline()
{
    SetLineStyle(psSolid);
    ResetDash();
}
