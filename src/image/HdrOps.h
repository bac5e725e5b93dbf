// The form of every image operation, and the row loop under all of them.
//
// Every operation of the adjustments, the filters and the geometry has the
// same three parts:
//
//     struct TBlurParams { ... };                        // its record
//     bool CanApply(const TBlurParams &params);          // false: neutral
//     bool Apply(THdrImage &image, const TRect &area, const TBlurParams &params);
//
// The dialog, the batch command and the menu command fill the same record
// and call the same Apply; the operation table (app/headless/Operations.h)
// lists every operation with its caption, undo kind and record type.
//
// Record: one type per operation (operations that differ only in a kernel
// get types of their own, derived from a shared one). Its member
// initialisers are the defaults; its Fields() declares the range of each
// numeric field (OpParams.h). Apply first brings every declared field into
// its range, so a caller never limits values itself.
//
// Area: the rectangle is clipped to the image first; nothing happens when
// the result is empty (an empty image, a rectangle outside it or reversed).
// Pixel operations change only the clipped area, and only blue, green and
// red unless their header says otherwise. Operations on the whole image
// (resize, canvas size, free rotation, quarter turns, alpha) ignore the
// area; crop keeps the clipped area; flips mirror it. An operation that
// follows the selection's outline (stroke and fill) takes the outline as a
// fourth argument after the record.
//
// Neutral records: when CanApply is false, Apply leaves the image as it is.
// A dialog's Ok with a neutral record acts as its Cancel.
//
// Result: true when the image holds the operation's result, which includes
// "nothing to do" (empty area, neutral record). False when the operation
// could not be carried out: whoever detected the failure wrote the reason
// once (Fail, LastError.h) and the caller decides how to show it. After a
// failure a geometry operation has left the image as it was; a pixel
// operation can fail only by running out of memory, possibly after some
// rows changed, so its caller restores the area from the undo record it
// made before the call. Operations never throw.
//
// Rows: every operation visits its pixels through the helpers below, rows
// top to bottom and pixels left to right; a parallel row engine will go
// under these helpers, so no operation keeps a row loop of its own. They
// stop before the next row once a stop is requested (StopRequested,
// HdrProgress.h). The neighbourhood passes (convolution, the denoisers,
// resampling, rotation, local tone mapping) still slide their own row
// buffers down the image, and check the stop request themselves; they move onto a helper that hands them source
// rows with a halo when the row engine arrives. Long operations report one
// progress step per row (ForEachRowProgress).
//
// The clipped rectangle and the row loop: the callback receives the row's
// first pixel and the clipped columns [left, right), so `row[x]` addresses
// pixel x. The loops return false when the clipped rectangle is empty.
#pragma once

#include "image/HdrImg.h"
#include "image/HdrProgress.h"
#include "image/LastError.h"
#include "image/OpParams.h"

#include <type_traits>

// The frame of every Apply: the record brought into its declared ranges,
// nothing for a neutral one (CanApply false), std::bad_alloc turned into a
// failure. operation(p) returns void, or bool when it can fail otherwise
// (false after Fail).
template <class R, class F> bool ApplyChecked(const R &params, F &&operation)
{
    return GuardedRun([&] {
        const R p = ClampToRanges(params);
        if (!CanApply(p))
            return true;
        if constexpr (std::is_void_v<decltype(operation(p))>) {
            operation(p);
            return true;
        } else {
            return bool(operation(p));
        }
    });
}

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
