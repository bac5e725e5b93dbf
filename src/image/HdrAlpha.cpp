/*
 * A float coverage mask, and the operations that apply one to an HDR image. THdrAlpha owns a
 * zero-filled width × height block of floats, allocated by SetSize, which keeps the contents when
 * the size is unchanged. The paint, erase and mix functions place the mask with its top-left
 * corner at image (x, y) and walk the overlap row by row through ForEachLine. Each row reads mask
 * row j − y from column area.Left − x, so a mask lying partly outside the image touches only the
 * overlap.
 */
#include "image/HdrAlpha.h"

#include "image/HdrOps.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>

// The deleter for FData, matching the calloc in SetSize.
void THdrAlpha::TFree::operator()(float *p) const
{
    std::free(p);
}

THdrAlpha::THdrAlpha(int width, int height)
{
    SetSize(width, height);
}

void THdrAlpha::Clear()
{
    FData.reset();
    FWidth = FHeight = 0;
}

void THdrAlpha::SetSize(int width, int height)
{
    // The size is checked before anything is freed, so a rejected size leaves the old mask intact.
    if (width < 0 || height < 0 || width > MaxImageSide || height > MaxImageSide)
        throw std::length_error("mask size out of range");
    // The same size keeps the old contents rather than zeroing them.
    if (width == FWidth && height == FHeight)
        return;
    Clear();
    // A zero side leaves the mask empty, with both sides 0 even if only one was zero.
    if (width == 0 || height == 0)
        return;
    // calloc hands large blocks out as fresh zero pages: no explicit fill.
    auto *p = static_cast<float *>(std::calloc(size_t(width) * size_t(height), sizeof(float)));
    // On failure the mask stays cleared at 0 × 0, since Clear already ran.
    if (!p)
        throw std::bad_alloc();
    FData.reset(p);
    FWidth = uint16_t(width);
    FHeight = uint16_t(height);
}

void THdrAlpha::FillRect(float value, const TRect &rect)
{
    TRect r;
    // The rectangle is cut to the mask bounds; parts outside it are ignored.
    if (!IntersectRects(rect, GetBounds(), r))
        return;
    ForEachLine(r.Top, r.Bottom, r.Width(), [&](int y) { std::fill(Row(y) + r.Left, Row(y) + r.Right, value); });
}

// ---------------------------------------------------------------- through a mask

namespace {

// The image area covered by a mask placed at (x, y); false when there is no
// overlap.
bool PlacedArea(const THdrAlpha &mask, const THdrImage &image, int x, int y, TRect &area)
{
    if (mask.IsEmpty() || image.IsEmpty())
        return false;
    const TRect placed{x, y, x + mask.Width(), y + mask.Height()};
    return IntersectRects(placed, image.BoundsRect(), area);
}

} // namespace

void PaintThroughMask(const THdrAlpha &mask, THdrImage &image, int x, int y, TColor32 color)
{
    TRect area;
    if (!PlacedArea(mask, image, x, y, area))
        return;
    // Converted once, outside the row loop.
    const TPixelHdr colour = PixelFromColor(color);
    ForEachLine(area.Top, area.Bottom, area.Width(), [&](int j) {
        const float *m = mask.Row(j - y) + (area.Left - x);
        TPixelHdr *row = image.Row(j) + area.Left;
        for (int i = 0; i < area.Width(); ++i)
            BlendColor(colour, row[i], m[i]);
    });
}

void EraseThroughMask(const THdrAlpha &mask, THdrImage &image, int x, int y)
{
    TRect area;
    if (!PlacedArea(mask, image, x, y, area))
        return;
    ForEachLine(area.Top, area.Bottom, area.Width(), [&](int j) {
        const float *m = mask.Row(j - y) + (area.Left - x);
        TPixelHdr *row = image.Row(j) + area.Left;
        for (int i = 0; i < area.Width(); ++i)
            row[i].Alpha = (1 - m[i]) * row[i].Alpha;
    });
}

bool MixThroughMask(THdrImage &image, const THdrImage &saved, const TRect &rect, const THdrAlpha &mask, int x, int y)
{
    // Returns false without touching the image unless rect is non-empty, lies inside the image,
    // matches saved in size and is wholly covered by the placed mask. These checks keep every row
    // and column read below in range.
    if (mask.IsEmpty() || RectIsEmpty(rect) || !RectInRect(rect, image.BoundsRect()))
        return false;
    if (saved.Width() != rect.Width() || saved.Height() != rect.Height())
        return false;
    const TRect placed{x, y, x + mask.Width(), y + mask.Height()};
    if (!RectInRect(rect, placed))
        return false;
    ForEachLine(rect.Top, rect.Bottom, rect.Width(), [&](int j) {
        const float *m = mask.Row(j - y) + (rect.Left - x);
        // saved holds only rect, so its rows count from rect.Top and its columns from 0.
        const TPixelHdr *s = saved.Row(j - rect.Top);
        TPixelHdr *row = image.Row(j) + rect.Left;
        for (int i = 0; i < rect.Width(); ++i)
            MixPixel(s[i], row[i], m[i]);
    });
    return true;
}
