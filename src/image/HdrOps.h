// The row loop shared by every operation on (image, rectangle).
//
// The rectangle is clipped to the image; an empty result means the
// operation does nothing (the loops return false). Rows are visited top to
// bottom; the callback receives the row's first pixel and the clipped
// columns [left, right), so `row[x]` addresses pixel x. The progress form
// reports one step per row between BeginProgress and EndProgress. Both
// stop before the next row once a stop is requested (StopRequested).
#pragma once

#include "image/HdrImg.h"
#include "image/HdrProgress.h"

// False for a missing or empty image; else r := r clipped to the image.
inline bool ClipToImage(TRect &r, const THdrImage *image)
{
    if (!image || image->IsEmpty()) {
        r = EmptyRect;
        return false;
    }
    return IntersectRects(r, image->BoundsRect(), r);
}

inline bool ClipToImage(TRect &r, const THdrImage &image)
{
    return ClipToImage(r, &image);
}

template <class F> bool ForEachRow(const THdrImage &image, TRect rect, F &&f)
{
    if (!ClipToImage(rect, image))
        return false;
    for (int y = rect.Top; y < rect.Bottom && !StopRequested(); ++y)
        f(image.Row(y), rect.Left, rect.Right, y);
    return true;
}

template <class F> bool ForEachRowProgress(const THdrImage &image, TRect rect, F &&f)
{
    if (!ClipToImage(rect, image))
        return false;
    BeginProgress(rect.Height());
    for (int y = rect.Top; y < rect.Bottom && !StopRequested(); ++y) {
        StepProgress(y - rect.Top);
        f(image.Row(y), rect.Left, rect.Right, y);
    }
    EndProgress();
    return true;
}

// f(TPixelHdr &) for every pixel of the clipped rectangle.
template <class F> bool ForEachPixel(const THdrImage &image, const TRect &rect, F &&f)
{
    return ForEachRow(image, rect, [&](TRawHdr row, int left, int right, int) {
        for (int x = left; x < right; ++x)
            f(row[x]);
    });
}
