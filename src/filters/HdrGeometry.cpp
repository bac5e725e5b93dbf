/*
 * Moves HDR pixels exactly, without interpolation. Mirrors and half turns rearrange a clipped
 * rectangle in place, while quarter turns, crops and canvas resizing build a sized destination.
 * When source and destination are the same object, the result is built in a temporary THdrImage,
 * which is exchanged in only after success, so a failure leaves the image untouched.
 * std::bad_alloc is caught and reported through Fail. Work goes through ForEachLine, and each
 * lambda call writes pixels that no other call touches.
 */
#include "filters/HdrGeometry.h"

#include "image/HdrOps.h"

#include <algorithm>
#include <new>

namespace {

// The source is read in strips of a few rows: each destination row then
// receives that many neighbouring pixels at a time (whole cache lines)
// while the strip's rows stream through the cache.
constexpr int TurnStrip = 8;

// Bands of source strips write columns of their own in the destination.
template <bool Clockwise> void TurnPixels(const THdrImage &source, THdrImage &destination)
{
    const int w = source.Width(), h = source.Height();
    // There is one call per strip of TurnStrip source rows, and each strip writes its own
    // destination columns.
    ForEachLine(0, BandCount(0, h, TurnStrip), w * TurnStrip, [&](int strip) {
        const TPixelHdr *rows[TurnStrip];
        const int y0 = strip * TurnStrip;
        // The last strip may be short: h = 10 gives strips at y0 = 0 and 8, and the second has n =
        // 2.
        const int n = std::min(TurnStrip, h - y0);
        for (int k = 0; k < n; ++k)
            rows[k] = source.Row(y0 + k);
        for (int x = 0; x < w; ++x) {
            if (Clockwise) {
                // (x, y) goes to column h - 1 - y of row x.
                TPixelHdr *d = destination.Row(x) + (h - 1 - y0);
                for (int k = 0; k < n; ++k)
                    d[-k] = rows[k][x];
            } else {
                // (x, y) goes to column y of row w - 1 - x.
                TPixelHdr *d = destination.Row(w - 1 - x) + y0;
                for (int k = 0; k < n; ++k)
                    d[k] = rows[k][x];
            }
        }
    });
}

template <bool Clockwise> bool QuarterTurn(const THdrImage &source, THdrImage &destination)
{
    // Turning an image into itself would overwrite pixels not yet read, so the turn goes into a
    // fresh image that replaces the destination only on success.
    if (&source == &destination) {
        THdrImage temp;
        if (!QuarterTurn<Clockwise>(source, temp))
            return false;
        destination.Exchange(&temp);
        return true;
    }
    try {
        if (source.IsEmpty()) {
            destination.Clear();
            return true;
        }
        // Width and height swap places.
        destination.SetSize(source.Height(), source.Width());
        TurnPixels<Clockwise>(source, destination);
        return true;
    } catch (const std::bad_alloc &) {
        return Fail(NotEnoughMemory);
    }
}

// Sets every pixel of the destination outside `covered` to the colour.
void FillAround(THdrImage &destination, const TRect &covered, const TPixelHdr &colour)
{
    const int w = destination.Width();
    ForEachLine(0, destination.Height(), w, [&](int y) {
        TPixelHdr *row = destination.Row(y);
        // An empty covered rectangle fills every row whole, whatever its coordinates.
        if (y < covered.Top || y >= covered.Bottom || RectIsEmpty(covered)) {
            std::fill(row, row + w, colour);
        } else {
            // In covered rows only the two margins are filled; the covered span is left for the
            // copy that follows.
            std::fill(row, row + covered.Left, colour);
            std::fill(row + covered.Right, row + w, colour);
        }
    });
}

} // namespace

void FlipHorizontal(THdrImage &image, const TRect &rect)
{
    ForEachRow(image, rect, [](TRawHdr row, int left, int right, int) { std::reverse(row + left, row + right); });
}

void FlipVertical(THdrImage &image, const TRect &rect)
{
    TRect r = rect;
    if (!ClipToImage(r, image))
        return;
    // An odd height leaves its middle row in place: height 5 swaps rows 0 with 4 and 1 with 3, and
    // row 2 stays.
    const int half = r.Height() / 2;
    // Whole rows only change places: exchanging the row addresses is enough.
    const bool wholeRows = r.Left == 0 && r.Right == image.Width();
    if (wholeRows) {
        for (int i = 0; i < half; ++i)
            image.SwapRows(r.Top + i, r.Bottom - 1 - i);
        return;
    }
    ForEachLine(0, half, 2 * r.Width(), [&](int i) {
        const int a = r.Top + i, b = r.Bottom - 1 - i;
        std::swap_ranges(image.Row(a) + r.Left, image.Row(a) + r.Right, image.Row(b) + r.Left);
    });
}

void Rotate180(THdrImage &image, const TRect &rect)
{
    TRect r = rect;
    if (!ClipToImage(r, image))
        return;
    // Column x pairs with mirror - x: Left 2 and Right 6 give mirror 7, so column 2 pairs with 5
    // and column 3 with 4.
    const int mirror = r.Left + r.Right - 1;
    ForEachLine(0, r.Height() / 2, 2 * r.Width(), [&](int i) {
        TPixelHdr *a = image.Row(r.Top + i);
        TPixelHdr *b = image.Row(r.Bottom - 1 - i);
        for (int x = r.Left; x < r.Right; ++x)
            std::swap(a[x], b[mirror - x]);
    });
    // The middle row of an odd height has no partner row, so it is only reversed.
    if (r.Height() % 2) {
        TPixelHdr *middle = image.Row(r.Top + r.Height() / 2);
        std::reverse(middle + r.Left, middle + r.Right);
    }
}

bool Rotate90Cw(const THdrImage &source, THdrImage &destination)
{
    return QuarterTurn<true>(source, destination);
}

bool Rotate90Ccw(const THdrImage &source, THdrImage &destination)
{
    return QuarterTurn<false>(source, destination);
}

bool CropTo(const THdrImage &source, THdrImage &destination, const TRect &rect)
{
    if (&source == &destination)
        return CropInPlace(destination, rect);
    TRect r = rect;
    // A rectangle that misses the image leaves the destination as it was and still reports
    // success.
    if (!ClipToImage(r, source))
        return true;
    try {
        destination.SetSize(r.Width(), r.Height());
    } catch (const std::bad_alloc &) {
        return Fail(NotEnoughMemory);
    }
    CopyRect(&source, r, &destination, 0, 0, destination.BoundsRect());
    return true;
}

bool CropInPlace(THdrImage &image, const TRect &rect)
{
    TRect r = rect;
    if (!ClipToImage(r, image))
        return true;
    THdrImage temp;
    if (!CropTo(image, temp, r))
        return false;
    image.Exchange(&temp);
    return true;
}

bool CanvasSize(const THdrImage &source, THdrImage &destination, int width, int height, const TPixelHdr &background,
                int anchor)
{
    if (width == 0 || height == 0)
        return true;
    if (!IsValidImageSize(width, height))
        return Fail(SizeOutOfRange);
    if (&source == &destination)
        return CanvasSizeInPlace(destination, width, height, background, anchor);
    const TRect canvas{0, 0, width, height};
    // When shrinking, or with some anchors, placed can reach past the canvas; covered is the part
    // of it inside the canvas, and CopyRect is given the canvas as its clip.
    const TRect placed = AlignRect(TRect{0, 0, source.Width(), source.Height()}, canvas, anchor);
    TRect covered;
    if (source.IsEmpty() || !IntersectRects(placed, canvas, covered))
        covered = EmptyRect;
    try {
        destination.SetSize(width, height);
    } catch (const std::bad_alloc &) {
        return Fail(NotEnoughMemory);
    }
    // A NoColor background pads with a value-initialized pixel.
    FillAround(destination, covered, SamePixel(background, NoColor) ? TPixelHdr{} : background);
    CopyRect(&source, source.BoundsRect(), &destination, placed.Left, placed.Top, canvas);
    return true;
}

bool CanvasSizeInPlace(THdrImage &image, int width, int height, const TPixelHdr &background, int anchor)
{
    // Unlike CanvasSize, an empty image stays empty here instead of becoming a canvas filled with
    // the background.
    if (width == 0 || height == 0 || image.IsEmpty())
        return true;
    if (!IsValidImageSize(width, height))
        return Fail(SizeOutOfRange);
    THdrImage temp;
    if (!CanvasSize(image, temp, width, height, background, anchor))
        return false;
    image.Exchange(&temp);
    return true;
}
