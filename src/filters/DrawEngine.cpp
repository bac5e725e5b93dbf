/*
 * Draws points, lines, polylines and fills into one current target: a 32-bit bitmap, an HDR image,
 * an alpha mask or a canvas. The file-wide TDrawState S holds that target and the pen settings;
 * BeginDraw selects the target and resets the pen, and EndDraw clears the target, so with no
 * target Active is false and nothing draws. Line primitives go through Stroke, which runs a second
 * pass for two-colour mode 4, into Walk. Walk steps along each line one unit at a time and sends
 * each position to a mode-specific kernel (Kernel) or, for wide mode-6 pens, to dab logic. Fills
 * go through Span, Column and FillTarget. Every partial pixel goes through Put, which clips it and
 * blends by target kind. The dash state (Phase, Run, Spacing) carries over from call to call until
 * ResetDash or the next BeginDraw.
 */
#include "filters/DrawEngine.h"

#include "image/PolyDraw.h"

#include <algorithm>
#include <cmath>

namespace {

inline uint8_t AlphaOf(TColor32 c)
{
    return uint8_t(c >> 24);
}

// Alpha byte times f. A zero, negative or NaN product gives alpha 0.
inline TColor32 ScaleAlpha(TColor32 c, float f)
{
    const float a = float(AlphaOf(c)) * f;
    return (c & 0x00FFFFFFu) | (TColor32(a > 0 ? RoundHalfEvenSmall(a) : 0) << 24);
}

// Truncates toward zero, so a negative v gives a negative fraction (-1.25 gives -0.25), and
// Frac(v) > 0 holds only for positive non-integers.
inline float Frac(float v)
{
    return v - std::trunc(v);
}

// Moves old toward target by a rounded share: old 100, target 200 and opacity 0.5 give 150.
inline uint8_t MixByte(uint8_t old, uint8_t target, float opacity)
{
    return uint8_t(old + int(std::nearbyint((float(target) - float(old)) * opacity)));
}

// Coordinates far outside any target are moved to a position that is
// surely outside too, so that conversions to int cannot overflow.
inline int SafeInt(float v)
{
    // A NaN fails both comparisons and maps to -1000000000.
    if (!(v > -1e9f && v < 1e9f))
        return v > 0 ? 1000000000 : -1000000000;
    return int(v);
}

// DashedDab treats only pkMiddle differently; the first and last points of a line do not add to
// the spacing count while the dash is on.
enum TPointKind { pkFirst, pkMiddle, pkLast };

// Longer lines come only from broken input; at that size a float cannot
// even address single pixels any more.
constexpr float MaxLineLength = 1e8f;

class TDrawState {
public:
    // Bounds is the target's full rectangle; Clip is the caller's clip cut to Bounds, so an
    // unusable target leaves Clip empty.
    TDrawTargetKind Kind = dtNone;
    TBitmapView Bitmap;
    THdrImage *Image = nullptr;
    THdrAlpha *Mask = nullptr;
    TDrawCanvas *Canvas = nullptr;
    TRect Bounds, Clip;

    // Mode selects the kernel in Kernel (0..6), and Step is the kernel's footprint in pixels, kept
    // up to date by UpdateStep.
    int Mode = 2;
    int Width = 3;
    bool AntialiasOn = true;
    float Softness = 0.9f;
    int Style = psSolid;
    // Pattern is the live 8-bit dash mask; bit Phase & 7 decides whether a position draws.
    // CustomPattern keeps the psPattern mask while other styles are active.
    uint8_t Pattern = 255;
    uint8_t CustomPattern = 255;
    int Phase = 0;
    // Dab counters: Spacing is the number of positions since the last dab, and Run is the position
    // within the current pattern bit.
    int Spacing = 0, Run = 0;
    int Step = 1;

    // Resets mode, width, antialiasing, style and dash state for the new target. Softness and
    // CustomPattern keep their values.
    void Select(TDrawTargetKind kind, const TRect &bounds, const TRect &clip)
    {
        Kind = kind;
        Bounds = bounds;
        IntersectRects(clip, bounds, Clip);
        Mode = 2;
        Width = 3;
        AntialiasOn = true;
        Style = psSolid;
        Pattern = 255;
        Phase = Spacing = Run = 0;
        UpdateStep();
    }

    // Mode 6 with width 7 gives Step 7; modes 4 and 5 give 3; every other mode gives 1.
    void UpdateStep() { Step = Mode == 6 ? Width : (Mode == 4 || Mode == 5) ? 3 : 1; }
    void SetMode(int mode)
    {
        Mode = mode;
        UpdateStep();
    }

    bool Active() const { return Kind != dtNone && !RectIsEmpty(Clip); }
    bool InClip(int x, int y) const { return x >= Clip.Left && x < Clip.Right && y >= Clip.Top && y < Clip.Bottom; }
    // Masks the phase to 0..7, so any phase value is valid.
    bool Bit(int phase) const { return (Pattern >> (phase & 7)) & 1; }

    // ------------------------------------------------------------ target

    uint32_t *BitmapPixel(int x, int y) const
    {
        // Stride is in bytes and is multiplied in ptrdiff_t width, so large rows do not overflow
        // int.
        return reinterpret_cast<uint32_t *>(Bitmap.Bits + ptrdiff_t(y) * Bitmap.Stride) + x;
    }

    // Bitmap pixels hold red in bits 16..23 and blue in bits 0..7, the reverse of TColor32, and
    // the bitmap's own alpha byte is kept. Opacity 0.998 and above writes the colour outright;
    // zero, negative or NaN opacity changes nothing.
    static void BlendBitmap(uint32_t &p, TColor32 c, float opacity)
    {
        if (!(opacity > 0))
            return;
        const uint8_t r = uint8_t(c), g = uint8_t(c >> 8), b = uint8_t(c >> 16);
        if (opacity >= 0.998f) {
            p = (p & 0xFF000000u) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
            return;
        }
        const uint8_t nr = MixByte(uint8_t(p >> 16), r, opacity);
        const uint8_t ng = MixByte(uint8_t(p >> 8), g, opacity);
        const uint8_t nb = MixByte(uint8_t(p), b, opacity);
        p = (p & 0xFF000000u) | (uint32_t(nr) << 16) | (uint32_t(ng) << 8) | nb;
    }

    // One point of weight w (the kernel weight; the target applies the
    // colour's alpha).
    void Put(int x, int y, TColor32 c, float w)
    {
        if (!InClip(x, y))
            return;
        switch (Kind) {
        case dtBitmap: BlendBitmap(*BitmapPixel(x, y), c, ByteToFloat(AlphaOf(c)) * w); break;
        case dtImage: BlendColor(PixelFromColor(c), Image->Pixel(x, y), w); break;
        case dtAlpha: BlendLevel(LevelFromColor(c), Mask->Value(x, y), ByteToFloat(AlphaOf(c)) * w); break;
        case dtCanvas: {
            const float opacity = ByteToFloat(AlphaOf(c)) * w;
            if (opacity > 0)
                Canvas->SetPixel(x, y, MixCanvasColor(Canvas->GetPixel(x, y), c, opacity));
            break;
        }
        default: break;
        }
    }

    // Converts the bitmap pixel back to TColor32 byte order. Gives 0 outside the clip, and canvas
    // pixels come back opaque. Only the XOR mode reads pixels.
    TColor32 Get(int x, int y) const
    {
        if (!InClip(x, y))
            return 0;
        switch (Kind) {
        case dtBitmap: {
            const uint32_t p = *BitmapPixel(x, y);
            return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16) | (p & 0xFF000000u);
        }
        case dtImage: return PixelToColor(Image->Pixel(x, y));
        case dtAlpha: return ColorFromLevel(Mask->Value(x, y));
        case dtCanvas: return Canvas->GetPixel(x, y) | 0xFF000000u;
        default: return 0;
        }
    }

    // Every pixel of rect (clipped here) at opacity alpha / 255.
    void FillTarget(TRect rect, TColor32 c)
    {
        // The rectangle is cut to Clip in place; a transparent colour or an empty result draws
        // nothing.
        if (AlphaOf(c) == 0 || !IntersectRects(rect, Clip, rect))
            return;
        const float opacity = ByteToFloat(AlphaOf(c));
        switch (Kind) {
        case dtBitmap:
            for (int y = rect.Top; y < rect.Bottom; ++y) {
                uint32_t *p = BitmapPixel(rect.Left, y);
                // x counts from the clipped left edge because p already points at rect.Left.
                for (int x = 0; x < rect.Width(); ++x)
                    BlendBitmap(p[x], c, opacity);
            }
            break;
        case dtImage: FillRectBlend(PixelFromColor(c), Image, rect, 1); break;
        case dtAlpha: {
            const float level = LevelFromColor(c);
            for (int y = rect.Top; y < rect.Bottom; ++y) {
                float *v = Mask->Row(y) + rect.Left;
                for (int x = 0; x < rect.Width(); ++x)
                    BlendLevel(level, v[x], opacity);
            }
            break;
        }
        case dtCanvas: Canvas->FillRect(rect, c, opacity); break;
        default: break;
        }
    }

    // ------------------------------------------------------------ kernels

    void Splat(float x, float y, TColor32 c)
    {
        const float fi = std::floor(x), fj = std::floor(y);
        const int i = SafeInt(fi), j = SafeInt(fj);
        const float fx = x - fi, fy = y - fj;
        Put(i, j, c, (1 - fx) * (1 - fy));
        Put(i + 1, j, c, fx * (1 - fy));
        Put(i, j + 1, c, (1 - fx) * fy);
        Put(i + 1, j + 1, c, fx * fy);
    }

    // Bilinear splat of a 3 x 3 square over a 4 x 4 block. Each weight is the product wx[q] x
    // wy[r], and the weights always sum to 9.
    void ThickSplat(float x, float y, TColor32 c)
    {
        const float fi = std::floor(x), fj = std::floor(y);
        const int i = SafeInt(fi), j = SafeInt(fj);
        const float fx = x - fi, fy = y - fj;
        const float wx[4] = {1 - fx, 1, 1, fx}, wy[4] = {1 - fy, 1, 1, fy};
        for (int r = 0; r < 4; ++r)
            for (int q = 0; q < 4; ++q) {
                // Edges take one fraction, corners both, the inner 2 x 2 none.
                const float w = (r == 1 || r == 2) ? wx[q] : (q == 1 || q == 2) ? wy[r] : wx[q] * wy[r];
                Put(i - 1 + q, j - 1 + r, c, w);
            }
    }

    // Separable tent of half-width 2. For every fractional offset f, the four weights per axis,
    // (1-f)/2, (2-f)/2, (1+f)/2 and f/2, sum to 2, so the block always sums to 4.
    void Tent(float x, float y, TColor32 c)
    {
        const float fi = std::floor(x), fj = std::floor(y);
        const int i = SafeInt(fi), j = SafeInt(fj);
        const auto t = [](float d) {
            d = std::fabs(d);
            return d < 2 ? (2 - d) / 2 : 0.0f;
        };
        for (int r = j - 1; r <= j + 2; ++r) {
            const float wy = t(y - float(r));
            for (int q = i - 1; q <= i + 2; ++q)
                Put(q, r, c, t(x - float(q)) * wy);
        }
    }

    // Disc of radius (Width + 1) / 2 with full weight inside (1 - Softness) x radius and a linear
    // fall to 0 at the radius. Width 5 with Softness 0.7 gives radius 3 and inner 0.9; a pixel at
    // distance 2 gets (3 - 2) / 2.1, about 0.476. At Softness 0, inner equals radius, so the
    // division branch is never reached.
    void RoundPen(float x, float y, TColor32 c)
    {
        const float radius = float(Width + 1) * 0.5f;
        const int n = int(std::ceil(radius));
        const int fx = SafeInt(std::floor(x)), fy = SafeInt(std::floor(y));
        // Even widths move the centre half a pixel so the disc covers whole pixels evenly.
        if (Width % 2 == 0) {
            x += 0.5f;
            y += 0.5f;
        }
        const float inner = (1 - Softness) * radius;
        // Loop bounds are cut to the clip, so a huge width only walks visible pixels.
        const int c0 = std::max(fx - n + 1, Clip.Left), c1 = std::min(fx + n, Clip.Right - 1);
        const int r0 = std::max(fy - n + 1, Clip.Top), r1 = std::min(fy + n, Clip.Bottom - 1);
        for (int r = r0; r <= r1; ++r)
            for (int q = c0; q <= c1; ++q) {
                const float d = std::hypot(x - float(q), y - float(r));
                const float w = d < inner ? 1 : d < radius ? (radius - d) / (radius - inner) : 0;
                if (w > 0)
                    Put(q, r, c, w);
            }
    }

    void SquarePen(float x, float y, TColor32 c);

    void Kernel(float x, float y, TColor32 c)
    {
        switch (Mode) {
        // Nearest pixel at full weight, with no antialiasing.
        case 0: Put(SafeInt(std::nearbyint(x)), SafeInt(std::nearbyint(y)), c, 1); break;
        case 1: {
            const int i = SafeInt(std::nearbyint(x)), j = SafeInt(std::nearbyint(y));
            if (InClip(i, j))
                Put(i, j, 0xFF000000u | ((c ^ Get(i, j)) & 0x00FFFFFFu), 1);
            break;
        }
        // Phases 0..3 use the first 12-bit colour and phases 4..7 the second, giving alternating
        // runs of four positions.
        case 3: Splat(x, y, ColorFrom12(c, Phase < 4 ? 0 : 1)); break;
        case 4: ThickSplat(x, y, c); break;
        case 5: Tent(x, y, c); break;
        // A width of 1 uses a splat; antialiased widths other than 2 use the round pen; everything
        // else uses the antialiased square.
        case 6:
            if (Width == 1)
                Splat(x, y, c);
            else if (AntialiasOn && Width != 2)
                RoundPen(x, y, c);
            else
                SquarePen(x, y, c);
            break;
        default: Splat(x, y, c); break;
        }
    }

    // ------------------------------------------------------------ lines

    void DashedPoint(float x, float y, TColor32 c)
    {
        // The phase moves once per position for dashed styles and for mode 3, whose colour choice
        // depends on it.
        if (Style == psSolid || Bit(Phase))
            Kernel(x, y, c);
        if (Style != psSolid || Mode == 3)
            Phase = (Phase + 1) & 7;
    }

    void DashedDab(float x, float y, TColor32 c, TPointKind kind)
    {
        // A middle position, or any position while the bit is off, counts toward Spacing. A dab is
        // drawn only when the bit is on and either more than Width / 10 positions have passed or
        // the bit's run ends. Width 25 therefore dabs every third position.
        const bool on = Style == psSolid || Bit(Phase);
        bool spaced = true;
        if (kind == pkMiddle || !on) {
            // Off runs only count up; past any width's spacing the value
            // no longer matters.
            Spacing = std::min(Spacing + 1, 1 << 20);
            spaced = Spacing > Width / 10;
        }
        bool runEnd = false;
        // Solid lines never end runs, so their Phase and Run stay unchanged.
        if (Style != psSolid) {
            ++Run;
            runEnd = Run > DabRunLength(Phase);
        }
        if (on && (spaced || runEnd)) {
            Kernel(x, y, c);
            Spacing = 0;
        }
        if (runEnd) {
            Run = 0;
            Phase = (Phase + 1) & 7;
        }
    }

    // Dab positions a pattern bit lasts, minus one.
    int DabRunLength(int phase) const
    {
        const bool cur = Bit(phase), next = Bit(phase + 1);
        // Width 5: a bit equal to the next one lasts 5 positions, an on bit before an off one
        // lasts 1, and an off bit before an on one lasts 9.
        return cur == next ? Width - 1 : cur ? 0 : 2 * (Width - 1);
    }

    // The spacing counter after t middle positions of a run that is on,
    // none of them its last: a dab resets it whenever it passes Width / 10.
    int SpacedOn(int spacing, int64_t t) const
    {
        // Width 25 gives every = 3. Spacing 1 after 4 positions gives (1 + 4) % 3 = 2, because the
        // third position dabs and resets the count. A count already at 3 or more dabs on the first
        // position.
        if (t <= 0)
            return spacing;
        const int every = Width / 10 + 1;
        if (spacing >= every) {
            spacing = 0;
            --t;
        }
        return int((spacing + t) % every);
    }

    // The dab state after n middle positions that draw nothing, a run at
    // a time. Phase and run counter repeat after one pass over the
    // pattern, and the spacing counter starts from 0 at the end of every
    // run that is on, so from the first such end the whole state repeats
    // with that period: a long stretch costs at most two passes.
    void SkipDabs(int64_t n)
    {
        if (n <= 0)
            return;
        if (Style == psSolid) {
            Spacing = SpacedOn(Spacing, n);
            return;
        }
        int64_t period = 0;
        for (int p = 0; p < 8; ++p)
            period += DabRunLength(p) + 1;
        // Allows for the first run end before the state starts repeating.
        const int64_t settled = period + 2;
        // Only the tail past settled is reduced modulo the period, so at least settled positions
        // are still simulated.
        if (n > settled + period)
            n = settled + (n - settled) % period;
        while (n > 0) {
            // If Run already exceeds the current run length, for example after a width change, the
            // run ends at the next position and the loop still advances.
            const int64_t toEnd = std::max(DabRunLength(Phase) + 1 - Run, 1);
            const int64_t t = std::min(n, toEnd);
            const bool ends = t == toEnd;
            if (Bit(Phase))
                Spacing = ends ? 0 : SpacedOn(Spacing, t);
            else
                Spacing = int(std::min<int64_t>(Spacing + t, 1 << 20));
            Run = ends ? 0 : int(Run + t);
            if (ends)
                Phase = (Phase + 1) & 7;
            n -= t;
        }
    }

    // Range of k (1..count) whose points x + k u can reach the clip,
    // widened by `margin` pixels; first = count + 1 and last = count when
    // there is none.
    void VisibleRange(float x, float y, double ux, double uy, double margin, int64_t count, int64_t &first,
                      int64_t &last) const
    {
        double lo = 1, hi = double(count);
        const auto axis = [&](double p, double u, double a, double b) {
            // A line parallel to this axis stays outside the slab for all k, or inside it for all
            // k; outside empties the range.
            if (std::fabs(u) < 1e-12) {
                if (p < a || p > b)
                    hi = 0;
                return;
            }
            double k0 = (a - p) / u, k1 = (b - p) / u;
            if (k0 > k1)
                std::swap(k0, k1);
            // Rounds outward by one more step. With x = 0, u = 1 and a slab of 6..24, k runs from
            // 5 to 25 before count limits it.
            lo = std::max(lo, std::floor(k0) - 1);
            hi = std::min(hi, std::ceil(k1) + 1);
        };
        axis(x, ux, Clip.Left - margin, Clip.Right + margin);
        axis(y, uy, Clip.Top - margin, Clip.Bottom + margin);
        if (hi < lo) {
            first = count + 1;
            last = count;
        } else {
            first = int64_t(lo);
            last = int64_t(hi);
        }
    }

    void Walk(float x1, float y1, float x2, float y2, TColor32 c, bool firstPoint)
    {
        // psClear draws nothing.
        if (Style == psClear || !Active())
            return;
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
            return;
        // Solid lines only: quick rejection of the endpoints' box grown by the kernel footprint.
        // Step 7 gives e = 3, so the box spans min - 3 to max + 4.
        if (Style == psSolid) {
            const float e = float((Step - 1) / 2), s = float(Step);
            const TRectF ends{std::min(x1, x2) - e, std::min(y1, y2) - e, std::max(x1, x2) - e + s,
                              std::max(y1, y2) - e + s};
            TRectF met;
            const TRectF clip{float(Clip.Left), float(Clip.Top), float(Clip.Right), float(Clip.Bottom)};
            if (!IntersectRects(ends, clip, met))
                return;
        }
        // A solid one-step line is always splatted; the two-colour dotted
        // kernel (mode 3) needs the dash phase even on solid lines.
        const bool fast = Style == psSolid && Step == 1 && Mode != 3;
        // Mode 6 with Width above 1, because Step equals Width in that mode.
        const bool dab = !fast && Mode >= 6 && Step != 1;
        const auto point = [&](float x, float y, TPointKind kind) {
            if (fast)
                Splat(x, y, c);
            else if (dab)
                DashedDab(x, y, c, kind);
            else
                DashedPoint(x, y, c);
        };

        const float dx = x2 - x1, dy = y2 - y1;
        // Axis-aligned lines take the exact length instead of hypot.
        const float len = dx == 0 ? std::fabs(dy) : dy == 0 ? std::fabs(dx) : std::hypot(dx, dy);
        if (len > MaxLineLength)
            return;
        // With firstPoint false the count drops by one: a length-5 line draws k = 0..5 with true
        // but 0..4 with false, leaving the shared vertex to the next segment's start. A
        // zero-length line draws one point only with true.
        if (firstPoint || len > 0)
            point(x1, y1, pkFirst);
        const int64_t count = int64_t(len) - (firstPoint ? 0 : 1);
        int64_t first = 1, last = count;
        if (count > 0)
            VisibleRange(x1, y1, double(dx) / len, double(dy) / len, dab ? Width + 4 : 4, count, first, last);
        // Points that cannot reach the clip are skipped, but the dash
        // pattern runs on as if they had been drawn.
        const bool advances = !fast && (Style != psSolid || Mode == 3);
        const auto skip = [&](int64_t n) {
            if (dab)
                SkipDabs(n);
            else if (advances && n > 0)
                Phase = int((Phase + n) & 7);
        };
        // Count 100 with visible range 30..60 skips 29 positions, draws 31 and then skips 40, so
        // the pattern moves by all 100. With none visible, the first skip covers all positions and
        // the second covers none.
        skip(first - 1);
        for (int64_t k = first; k <= last; ++k)
            point(x1 + float(k) * dx / len, y1 + float(k) * dy / len, pkMiddle);
        skip(count - std::max(last, first - 1));
        const float tail = Frac(len);
        // A fractional length adds one last point at the exact end offset: 5.5 gives t = 5.5, or
        // 4.5 with firstPoint false.
        const float t = float(count) + tail;
        if (tail > 0 && t > 0)
            point(x1 + t * dx / len, y1 + t * dy / len, pkLast);
    }

    // Runs `lines` once, or for the two-colour mode twice: a halo in the
    // first 12-bit colour (mode 4), then the line in the second (mode 2),
    // both from the same dash phase.
    template <class F> void Stroke(TColor32 c, F &&lines)
    {
        // A transparent colour or no target leaves the dash phase untouched.
        if (AlphaOf(c) == 0 || !Active())
            return;
        if (Mode != 4) {
            lines(c);
            return;
        }
        const int phase = Phase;
        lines(ColorFrom12(c, 0));
        Phase = phase;
        // Mode 2 sets Step back to 1 for the second pass, and SetMode(4) restores Step 3. The
        // phase afterwards is the one left by the second pass.
        SetMode(2);
        lines(ColorFrom12(c, 1));
        SetMode(4);
    }

    void Polyline(const TPointFArray &p, TColor32 c, bool closed)
    {
        if (p.size() < 2)
            return;
        // Each vertex is drawn as the start of the segment after it. Closing adds a segment back
        // to the first point.
        for (size_t i = 1; i < p.size(); ++i)
            Walk(p[i - 1].X, p[i - 1].Y, p[i].X, p[i].Y, c, false);
        if (closed)
            Walk(p.back().X, p.back().Y, p[0].X, p[0].Y, c, false);
    }

    // ------------------------------------------------------------ fills

    void Span(int y, int a, int b, TColor32 c)
    {
        if (y < Clip.Top || y >= Clip.Bottom)
            return;
        a = std::max(a, Clip.Left);
        b = std::min(b, Clip.Right - 1);
        if (a <= b)
            FillTarget({a, y, b + 1, y + 1}, c);
    }

    void Column(int x, int a, int b, TColor32 c)
    {
        if (x < Clip.Left || x >= Clip.Right)
            return;
        a = std::max(a, Clip.Top);
        b = std::min(b, Clip.Bottom - 1);
        if (a <= b)
            FillTarget({x, a, x + 1, b + 1}, c);
    }

    // Fractional ends get partial pixels: a = 2.25 puts 0.75 on pixel 2, fills from 3, and b = 7.5
    // fills to 7 and puts 0.5 on pixel 8.
    void SpanF(int y, float a, float b, TColor32 c)
    {
        if (y < Clip.Top || y >= Clip.Bottom)
            return;
        if (Frac(a) > 0)
            Put(int(std::ceil(a)) - 1, y, c, 1 - Frac(a));
        Span(y, int(std::ceil(a)), int(b), c);
        if (Frac(b) > 0)
            Put(int(b) + 1, y, c, Frac(b));
    }

    void RectF(const TRectF &rect, TColor32 c)
    {
        if (AlphaOf(c) == 0 || !Active())
            return;
        TRectF r;
        const TRectF clip{float(Clip.Left), float(Clip.Top), float(Clip.Right), float(Clip.Bottom)};
        if (!IntersectRects(rect, clip, r))
            return;
        // Whole pixels inside the float rectangle get full alpha; the edges follow.
        FillTarget({int(std::ceil(r.Left)), int(std::ceil(r.Top)), int(r.Right), int(r.Bottom)}, c);
        // r1 and b1 are the left and top coordinates of the last partly covered column and row.
        const float r1 = r.Right - 1, b1 = r.Bottom - 1;
        // Edge rows use SpanF with partial ends, so a corner gets both fractions. For {1.5, 2,
        // 4.25, 5}, columns 2..3 and rows 2..4 are full, column 1 gets half the alpha and column 4
        // a quarter.
        if (Frac(r.Top) > 0)
            SpanF(int(r.Top), r.Left, r1, ScaleAlpha(c, 1 - Frac(r.Top)));
        if (Frac(b1) > 0)
            SpanF(int(std::ceil(b1)), r.Left, r1, ScaleAlpha(c, Frac(b1)));
        if (Frac(r.Left) > 0)
            Column(int(r.Left), int(std::ceil(r.Top)), int(b1), ScaleAlpha(c, 1 - Frac(r.Left)));
        if (Frac(r1) > 0)
            Column(int(std::ceil(r1)), int(std::ceil(r.Top)), int(b1), ScaleAlpha(c, Frac(r1)));
    }
};

// The one drawing state for the whole program, so only one target is active at a time.
TDrawState S;

void TDrawState::SquarePen(float x, float y, TColor32 c)
{
    // Width 4 gives e = 1, a square from x - 1 to x + 3.
    const float e = float((Width - 1) / 2), w = float(Width);
    RectF({x - e, y - e, x - e + w, y - e + w}, c);
}

} // namespace

// ---------------------------------------------------------------- canvas

TColor32 MixCanvasColor(TColor32 old, TColor32 colour, float opacity)
{
    // The result is always opaque; each of the three low bytes moves toward the new colour and is
    // clamped to 0..255.
    if (opacity >= 1)
        return colour | 0xFF000000u;
    TColor32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float o = float((old >> shift) & 0xFF), n = float((colour >> shift) & 0xFF);
        out |= TColor32(std::clamp(int(std::nearbyint(o + (n - o) * opacity)), 0, 255)) << shift;
    }
    return out;
}

void TDrawCanvas::FillRect(const TRect &rect, TColor32 colour, float opacity)
{
    // The rectangle is used as given; FillTarget clips it before calling.
    if (!(opacity > 0))
        return;
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x)
            SetPixel(x, y, MixCanvasColor(GetPixel(x, y), colour, opacity));
}

TColor32 ColorFrom12(TColor32 pair, int which)
{
    // which 0 takes bits 0..11, any other value bits 12..23. Each nibble times 17 fills a byte
    // (0xF gives 255, 0x8 gives 136), the lowest nibble going to the lowest byte, and alpha comes
    // from the pair.
    const TColor32 bits = which == 0 ? pair & 0xFFF : (pair >> 12) & 0xFFF;
    return (pair & 0xFF000000u) | ((bits & 0xF) * 17) | (((bits >> 4) & 0xF) * 17) << 8 |
           (((bits >> 8) & 0xF) * 17) << 16;
}

// ---------------------------------------------------------------- state

void BeginDraw(const TBitmapView &bitmap, const TRect &clip)
{
    S.Bitmap = bitmap;
    // A missing buffer or a non-positive size gives empty bounds, so nothing draws.
    const bool usable = bitmap.Bits && bitmap.Width > 0 && bitmap.Height > 0;
    S.Select(dtBitmap, usable ? TRect{0, 0, bitmap.Width, bitmap.Height} : EmptyRect, clip);
}

void BeginDraw(THdrImage &image, const TRect &clip)
{
    S.Image = &image;
    S.Select(dtImage, image.BoundsRect(), clip);
}

void BeginDraw(THdrAlpha &mask, const TRect &clip)
{
    S.Mask = &mask;
    S.Select(dtAlpha, mask.GetBounds(), clip);
}

void BeginDraw(TDrawCanvas &canvas, const TRect &clip)
{
    S.Canvas = &canvas;
    S.Select(dtCanvas, canvas.Bounds(), clip);
}

void EndDraw()
{
    // Pen settings stay until the next BeginDraw resets them.
    S.Kind = dtNone;
    S.Image = nullptr;
    S.Mask = nullptr;
    S.Canvas = nullptr;
    S.Bitmap = {};
    S.Bounds = S.Clip = EmptyRect;
}

TDrawTargetKind DrawTargetKind()
{
    return S.Kind;
}
TRect DrawBounds()
{
    return S.Bounds;
}
TRect DrawClipRect()
{
    return S.Kind == dtNone ? EmptyRect : S.Clip;
}

void SetPlotMode(int mode)
{
    // Out-of-range modes are ignored. Entering mode 6 with antialiasing resets the softness for
    // the current width.
    if (mode < 0 || mode > 6)
        return;
    S.SetMode(mode);
    if (mode == 6 && S.AntialiasOn)
        S.Softness = DefaultPenSoftness(S.Width);
}

int PlotMode()
{
    return S.Mode;
}

void SetPenWidth(int width)
{
    // Limited to 1..1000; in mode 6 Step follows the width.
    S.Width = std::clamp(width, 1, 1000);
    S.UpdateStep();
}

int PenWidth()
{
    return S.Width;
}
void SetAntialias(bool on)
{
    S.AntialiasOn = on;
}
bool Antialias()
{
    return S.AntialiasOn;
}

void SetPenSoftness(float softness)
{
    // Only mode 6 with antialiasing takes a softness. A negative or NaN value restores the width
    // default, and values above 1 become 1.
    if (S.Mode != 6 || !S.AntialiasOn)
        return;
    if (!(softness >= 0))
        S.Softness = DefaultPenSoftness(S.Width);
    else
        S.Softness = std::min(softness, 1.0f);
}

float PenSoftness()
{
    return S.Softness;
}

float DefaultPenSoftness(int width)
{
    if (width <= 3)
        return 0.9f;
    if (width <= 5)
        return 0.7f;
    if (width <= 7)
        return 0.5f;
    if (width <= 9)
        return 0.4f;
    return 0.3f;
}

void SetLineStyle(int style)
{
    static constexpr uint8_t patterns[] = {255, 31, 85, 95, 87};
    S.Style = style;
    // Styles 0..4 take fixed masks, psPattern takes the stored custom mask, and any other style
    // gets 0, which draws no position.
    if (style >= 0 && style <= 4)
        S.Pattern = patterns[style];
    else if (style == psPattern)
        S.Pattern = S.CustomPattern;
    else
        S.Pattern = 0;
}

int LineStyle()
{
    return S.Style;
}

void SetLinePattern(uint8_t pattern)
{
    S.CustomPattern = pattern;
    // Always stored; it becomes the live mask only while psPattern is the style.
    if (S.Style == psPattern)
        S.Pattern = pattern;
}

uint8_t LinePattern()
{
    return S.Pattern;
}

void ResetDash()
{
    // The next line starts at pattern bit 0 with empty dab counters.
    S.Phase = S.Spacing = S.Run = 0;
}

int DashPhase()
{
    return S.Phase;
}

// ---------------------------------------------------------------- primitives

void PlotPoint(float x, float y, TColor32 colour)
{
    if (AlphaOf(colour) == 0 || !S.Active() || !std::isfinite(x) || !std::isfinite(y))
        return;
    // One kernel at the point; the dash phase does not move.
    S.Kernel(x, y, colour);
}

void DrawLine(float x1, float y1, float x2, float y2, TColor32 colour)
{
    // firstPoint true, so both ends of the line are drawn.
    S.Stroke(colour, [&](TColor32 c) { S.Walk(x1, y1, x2, y2, c, true); });
}

void DrawSegments(const TPointFArray &points, TColor32 colour)
{
    S.Stroke(colour, [&](TColor32 c) {
        // Points are taken in pairs, and an unpaired last point is ignored. The dash phase carries
        // from one segment to the next.
        for (size_t i = 0; i + 1 < points.size(); i += 2)
            S.Walk(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, c, true);
    });
}

void DrawCross(TPointF p, float d, TColor32 colour)
{
    S.Stroke(colour, [&](TColor32 c) {
        S.Walk(p.X - d, p.Y, p.X + d, p.Y, c, true);
        S.Walk(p.X, p.Y - d, p.X, p.Y + d, c, true);
    });
}

void DrawPolyline(const TPointFArray &points, TColor32 colour, bool closed)
{
    if (points.size() < 2)
        return;
    S.Stroke(colour, [&](TColor32 c) { S.Polyline(points, c, closed); });
}

void DrawPolylines(const std::vector<TPointFArray> &lines, TColor32 colour)
{
    S.Stroke(colour, [&](TColor32 c) {
        for (const TPointFArray &p : lines)
            S.Polyline(p, c, false);
    });
}

void FillPolygonPlain(const TPointFArray &points, TColor32 colour)
{
    if (AlphaOf(colour) == 0 || points.size() < 3 || !S.Active())
        return;
    // Every vertex must be finite before the bounding box is taken.
    for (const TPointF &p : points)
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return;
    const TRectF box = BoundingBox(points);
    // Rows outside the clip would be dropped span by span; skip them here.
    const float top = std::max(std::ceil(box.Top), float(S.Clip.Top));
    const float bottom = std::min(std::floor(box.Bottom), float(S.Clip.Bottom - 1));
    const float colLo = float(S.Clip.Left - 1), colHi = float(S.Clip.Right);
    std::vector<float> xs;
    const size_t n = points.size();
    // Samples whole rows y; rows outside the box or the clip never start.
    for (int y = int(top); float(y) <= bottom; ++y) {
        const float fy = float(y);
        xs.clear();
        for (size_t k = 0, j = n - 1; k < n; j = k++) {
            const TPointF &pk = points[k], &pj = points[j];
            // The half-open test counts a vertex on the row once and skips horizontal edges.
            if ((pj.Y <= fy && fy < pk.Y) || (pk.Y <= fy && fy < pj.Y))
                xs.push_back(pj.X + (fy - pj.Y) * (pk.X - pj.X) / (pk.Y - pj.Y));
        }
        // A row with an odd number of crossings is skipped.
        if (xs.size() % 2)
            continue;
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Pairs of crossings fill under the even-odd rule: crossings 2.3 and 7.8 fill pixels
            // 3..7. Values are cut to the box and to one column beyond the clip, so the int
            // conversion stays bounded.
            const float a = std::clamp(std::ceil(std::max(xs[i], box.Left)), colLo, colHi);
            const float b = std::clamp(std::floor(std::min(xs[i + 1], box.Right)), colLo, colHi);
            S.Span(y, int(a), int(b), colour);
        }
    }
}

void FillSpan(int y, int a, int b, TColor32 colour)
{
    if (S.Active())
        S.Span(y, a, b, colour);
}

void FillColumn(int x, int a, int b, TColor32 colour)
{
    if (S.Active())
        S.Column(x, a, b, colour);
}

void FillRectF(const TRectF &rect, TColor32 colour)
{
    S.RectF(rect, colour);
}

void PaintCoverageRow(const float *row, int count, int x0, int y, float divisor, TColor32 colour)
{
    // A zero divisor or a row outside the clip draws nothing.
    if (divisor == 0 || !S.Active() || y < S.Clip.Top || y >= S.Clip.Bottom)
        return;
    // row[i] covers pixel x0 + i; x0 = -5 with Clip.Left 0 starts at i0 = 5.
    const int i0 = std::max(0, S.Clip.Left - x0), i1 = std::min(count, S.Clip.Right - x0);
    if (i0 >= i1)
        return;
    // Bitmap and canvas pixels get coverage / divisor times the colour's alpha.
    const float alpha = ByteToFloat(AlphaOf(colour));
    const float *w = row + i0;
    const int n = i1 - i0, left = x0 + i0;
    switch (S.Kind) {
    case dtBitmap: {
        uint32_t *p = S.BitmapPixel(left, y);
        for (int i = 0; i < n; ++i)
            TDrawState::BlendBitmap(p[i], colour, w[i] / divisor * alpha);
        break;
    }
    case dtImage: {
        const TPixelHdr c = PixelFromColor(colour);
        TPixelHdr *p = S.Image->Row(y) + left;
        for (int i = 0; i < n; ++i)
            BlendColor(c, p[i], w[i] / divisor);
        break;
    }
    case dtAlpha: {
        const float level = LevelFromColor(colour);
        float *v = S.Mask->Row(y) + left;
        for (int i = 0; i < n; ++i)
            BlendLevel(level, v[i], w[i] / divisor);
        break;
    }
    case dtCanvas:
        for (int i = 0; i < n; ++i) {
            const float opacity = alpha * (w[i] / divisor);
            if (opacity > 0)
                S.Canvas->SetPixel(left + i, y, MixCanvasColor(S.Canvas->GetPixel(left + i, y), colour, opacity));
        }
        break;
    default: break;
    }
}
