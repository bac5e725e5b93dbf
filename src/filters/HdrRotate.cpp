#include "filters/HdrRotate.h"

#include "image/HdrProgress.h"

#include <cmath>
#include <new>
#include <numbers>

namespace {

struct TTurn {
    float Cos, Sin;
};

// Cosine and sine of the negated angle, computed in double precision.
TTurn TurnOf(float angle)
{
    const double a = -double(angle) * std::numbers::pi / 180.0;
    return {float(std::cos(a)), float(std::sin(a))};
}

class TProgressScope {
public:
    explicit TProgressScope(int steps) { BeginProgress(steps); }
    ~TProgressScope() { EndProgress(); }
    TProgressScope(const TProgressScope &) = delete;
    TProgressScope &operator=(const TProgressScope &) = delete;
};

} // namespace

bool RotatedSize(int width, int height, float angle, bool adjustSize, const TPixelHdr &background, int &newWidth,
                 int &newHeight)
{
    if (!std::isfinite(angle))
        return false;
    newWidth = width;
    newHeight = height;
    if (adjustSize && !SamePixel(background, NoColor) && angle != 0) {
        const TTurn t = TurnOf(angle);
        const float w = float(width), h = float(height);
        newWidth = int(std::ceil(std::fabs(h * t.Sin) + std::fabs(w * t.Cos)));
        newHeight = int(std::ceil(std::fabs(w * t.Sin) + std::fabs(h * t.Cos)));
    }
    return true;
}

bool RotateTo(const THdrImage &source, THdrImage &destination, float angle, bool adjustSize,
              const TPixelHdr &background, int mode)
{
    if (source.IsEmpty())
        return true;
    if (!std::isfinite(angle))
        return false;
    if (&source == &destination)
        return RotateInPlace(destination, angle, adjustSize, background, mode);
    try {
        if (angle == 0) {
            destination.Assign(&source);
            return true;
        }
        const int w = source.Width(), h = source.Height();
        int nw = 0, nh = 0;
        RotatedSize(w, h, angle, adjustSize, background, nw, nh);
        if (!IsValidImageSize(nw, nh))
            return false;
        const TTurn t = TurnOf(angle);
        const bool keepSource = SamePixel(background, NoColor);

        TProgressScope progress(nh);
        destination.SetSizeFill(nw, nh, background);
        const float cx = float(w - 1) * 0.5f, cy = float(h - 1) * 0.5f;
        const float ncx = float(nw - 1) * 0.5f, ncy = float(nh - 1) * 0.5f;
        THdrManager sampler(source, source.BoundsRect());
        if (!keepSource)
            sampler.Background = background;
        sampler.SetFilter(mode);
        for (int j = 0; j < nh; ++j) {
            StepProgress(j);
            TPixelHdr *out = destination.Row(j);
            const float dy = float(j) - ncy;
            for (int i = 0; i < nw; ++i) {
                const float dx = float(i) - ncx;
                const float x = dx * t.Cos - dy * t.Sin + cx;
                const float y = dy * t.Cos + dx * t.Sin + cy;
                if (keepSource)
                    sampler.Background = source.Pixel(i, j);
                out[i] = sampler.Sample(x, y);
            }
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

bool RotateInPlace(THdrImage &image, float angle, bool adjustSize, const TPixelHdr &background, int mode)
{
    if (angle == 0 || image.IsEmpty())
        return true;
    THdrImage temp;
    if (!RotateTo(image, temp, angle, adjustSize, background, mode))
        return false;
    image.Exchange(&temp);
    return true;
}
