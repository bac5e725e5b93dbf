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
// Rows: every operation visits its pixels through the helpers below, which
// run bands of rows on every core (RowEngine.h); within a band rows go top
// to bottom and pixels left to right. A callback therefore writes only its
// own row (or pixel) and keeps nothing between rows in captured variables:
// a result gathered over the pixels (minima, sums, histograms) goes through
// ReduceRows or ReducePixels, whose per-band partials merge in band order,
// and scratch that is written (a curve memo, a row buffer) is one per slot
// (TPerSlot, ForEachPixelWith). So results are the same bits at any thread
// count. The loops stop before the next row once a stop is requested
// (StopRequested, HdrProgress.h). The neighbourhood passes (convolution,
// the denoisers, resampling, rotation, local tone mapping) keep loops of
// their own that check the stop request themselves: bands that read their
// rows plus a halo from a source no band writes (filters/BandWindow.h).
// Long operations report their progress by rows (ForEachRowProgress); the
// calling thread alone reports it.
//
// The clipped rectangle and the row loop: the callback receives the row's
// first pixel and the clipped columns [left, right), so `row[x]` addresses
// pixel x. The loops return false when the clipped rectangle is empty.
#pragma once

#include "image/HdrImg.h"
#include "image/HdrProgress.h"
#include "image/LastError.h"
#include "image/OpParams.h"
#include "image/RowEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <vector>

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

// Below this many pixels a loop's bands all run on the calling thread:
// waking the pool would cost more than a brush stamp or a small preview.
inline constexpr int64_t ParallelPixels = 4096;

// The engine's options for a loop over `width` x `rows` pixels.
inline TBandOptions BandOptionsFor(int width, int rows, bool progress = false, bool stoppable = true)
{
    return {progress, stoppable, int64_t(width) * rows >= ParallelPixels};
}

template <class F> bool ForEachRow(const THdrImage &image, TRect rect, F &&f)
{
    if (!ClipToImage(rect, image))
        return false;
    RunBands(rect.Top, rect.Bottom, DefaultBandRows, BandOptionsFor(rect.Width(), rect.Height()),
             [&](const TBand &band) {
                 for (int y = band.Begin; y < band.End && !StopRequested(); ++y)
                     f(image.Row(y), rect.Left, rect.Right, y);
             });
    return true;
}

// One progress step per row, reported by the calling thread.
template <class F> bool ForEachRowProgress(const THdrImage &image, TRect rect, F &&f)
{
    if (!ClipToImage(rect, image))
        return false;
    const TProgressScope progress(rect.Height());
    RunBands(rect.Top, rect.Bottom, DefaultBandRows, BandOptionsFor(rect.Width(), rect.Height(), true),
             [&](const TBand &band) {
                 for (int y = band.Begin; y < band.End && !StopRequested(); ++y)
                     f(image.Row(y), rect.Left, rect.Right, y);
             });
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

// f(TPixelHdr &, S &) with the scratch object of the thread running the
// pixel's band.
template <class S, class F> bool ForEachPixelWith(const THdrImage &image, TRect rect, TPerSlot<S> &scratch, F &&f)
{
    if (!ClipToImage(rect, image))
        return false;
    RunBands(rect.Top, rect.Bottom, DefaultBandRows, BandOptionsFor(rect.Width(), rect.Height()),
             [&](const TBand &band) {
                 S &s = scratch[band.Slot];
                 for (int y = band.Begin; y < band.End && !StopRequested(); ++y) {
                     TRawHdr row = image.Row(y);
                     for (int x = rect.Left; x < rect.Right; ++x)
                         f(row[x], s);
                 }
             });
    return true;
}

// A result gathered over the rows of the clipped rectangle. Each band's
// partial starts as `result` (which must leave merge unchanged: 0 for a
// sum, an empty histogram) and takes its rows through
// f(T &partial, row, left, right, y); merge(T &acc, const T &partial) then
// folds the partials into `result` in band order, so even float sums come
// out the same at any thread count. A larger bandRows makes fewer partials
// (for large ones, such as histograms); the cut depends on it alone. Not
// stoppable: a query outside any operation (checking a loaded image).
template <class T, class F, class M>
bool ReduceRows(const THdrImage &image, TRect rect, T &result, F &&f, M &&merge, int bandRows = DefaultBandRows,
                bool stoppable = true)
{
    if (!ClipToImage(rect, image))
        return false;
    const T init = result;
    result = ReduceBands(
        rect.Top, rect.Bottom, init,
        [&](const TBand &band) {
            T partial = init;
            for (int y = band.Begin; y < band.End && !(stoppable && StopRequested()); ++y)
                f(partial, image.Row(y), rect.Left, rect.Right, y);
            return partial;
        },
        merge, bandRows, BandOptionsFor(rect.Width(), rect.Height(), false, stoppable));
    return true;
}

// ReduceRows pixel by pixel: f(T &partial, const TPixelHdr &).
template <class T, class F, class M>
bool ReducePixels(const THdrImage &image, const TRect &rect, T &result, F &&f, M &&merge, bool stoppable = true)
{
    return ReduceRows(
        image, rect, result,
        [&](T &partial, const TPixelHdr *row, int left, int right, int) {
            for (int x = left; x < right; ++x)
                f(partial, row[x]);
        },
        merge, DefaultBandRows, stoppable);
}

// True when some pixel of the clipped rectangle satisfies pred; bands stop
// looking once one is found. A query, so a stop request does not cut it
// short.
template <class F> bool AnyPixel(const THdrImage &image, TRect rect, F &&pred)
{
    if (!ClipToImage(rect, image))
        return false;
    std::atomic<bool> found{false};
    RunBands(rect.Top, rect.Bottom, DefaultBandRows, BandOptionsFor(rect.Width(), rect.Height(), false, false),
             [&](const TBand &band) {
                 for (int y = band.Begin; y < band.End && !found.load(std::memory_order_relaxed); ++y) {
                     const TPixelHdr *row = image.Row(y);
                     for (int x = rect.Left; x < rect.Right; ++x)
                         if (pred(row[x])) {
                             found.store(true, std::memory_order_relaxed);
                             return;
                         }
                 }
             });
    return found.load();
}

// f(y) for the rows [top, bottom) of work `width` pixels wide that is not an
// operation (copies, conversions, masks): in bands on every core, and to
// its end even after a stop request, since restoring an image after a stop
// is such work.
template <class F> void ForEachLine(int top, int bottom, int width, F &&f)
{
    RunBands(top, bottom, DefaultBandRows, BandOptionsFor(width, bottom - top, false, false), [&](const TBand &band) {
        for (int y = band.Begin; y < band.End; ++y)
            f(y);
    });
}

// f(const TBand &) for the bands of rows of `destination`, with progress
// (the caller opens it), for operations that write every pixel of an image
// made by SetSizeForOverwrite. With clearSkipped, the rows of bands that
// did not run (a stop request, an exception) are zeroed afterwards, as in a
// new image, so that none shows what its memory held before.
template <class F> void RunBandsOverwriting(THdrImage &destination, int bandRows, bool clearSkipped, F &&f)
{
    const int height = destination.Height(), width = destination.Width();
    std::vector<char> done(size_t(BandCount(0, height, bandRows)), 0);
    const auto clearSkippedRows = [&] {
        if (clearSkipped)
            for (size_t b = 0; b < done.size(); ++b)
                if (!done[b])
                    for (int y = int(b) * bandRows; y < std::min(height, int(b + 1) * bandRows); ++y)
                        std::fill(destination.Row(y), destination.Row(y) + width, TPixelHdr{});
    };
    try {
        RunBands(0, height, bandRows, true, [&](const TBand &band) {
            f(band);
            done[size_t(band.Index)] = 1;
        });
    } catch (...) {
        clearSkippedRows();
        throw;
    }
    clearSkippedRows();
}
