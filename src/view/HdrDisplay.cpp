/*
 * Converts float images to and from the pixel rows of display surfaces, and draws clipped, scaled,
 * alpha-composited images and checkerboards into them. WithCodec picks a codec from the surface
 * format and hands it to a generic lambda, so each drawing loop is built once per codec type.
 * Every codec offers Bytes, Write, Blend and Read: drawing uses Write and Blend through PutPixel,
 * and the whole-surface conversions use Write and Read. Image draws are first clipped to the
 * image, the surface and the destination, then filled row by row, either from nearest-neighbour
 * index maps or through a THdrManager sampler.
 */
#include "view/HdrDisplay.h"

#include "image/HdrOps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The default TSurfaceFormat is already blue, green, red, alpha at byte shifts 0, 8, 16 and 24;
// without alpha only the Alpha channel is cleared, so its precision becomes 0.
TSurfaceFormat Bgra32Format(bool alpha)
{
    TSurfaceFormat f;
    if (!alpha)
        f.Alpha = {};
    return f;
}

// 16-bit pixels need all three colour fields to have bits. The byte and word sizes are accepted
// whatever their channels say, because WithCodec falls back to a default layout for them.
bool SurfaceFormatSupported(const TSurfaceFormat &f)
{
    switch (f.BitsPerPixel) {
    case 16: return f.Red.Precision > 0 && f.Green.Precision > 0 && f.Blue.Precision > 0;
    case 24:
    case 32:
    case 48:
    case 64: return true;
    default: return false;
    }
}

ptrdiff_t SurfaceRowBytes(int width, int bitsPerPixel, int align)
{
    // Bits are rounded up to whole bytes before padding: width 3 at 24 bits gives 9 bytes, and
    // align 4 turns that into 12.
    const ptrdiff_t packed = (ptrdiff_t(width) * bitsPerPixel + 7) / 8;
    if (align != 1 && align != 2 && align != 4 && align != 8 && align != 16)
        return packed;
    return (packed + align - 1) / align * align;
}

namespace {

// ------------------------------------------------------------ pixel codecs
// Each reads the colour of a surface pixel as floats and writes a float
// colour; Blend moves the surface colour toward the image's by w.

float Composite(float surface, float image, float w)
{
    // w 0 keeps the surface value and w 1 gives the image's: surface 0.2, image 1.0 and w 0.5 give
    // 0.6.
    return surface + (image - surface) * w;
}

// Blue, green, red, alpha bytes: the view's back buffer.
struct TBgra32Codec {
    static constexpr int Bytes = 4;
    bool WithAlpha = false; // ImageToSurface writes alpha; drawing writes 255

#if defined(__SSE2__)
    // Clamped to 0..1, times 255, rounded half to even (the default
    // rounding of the conversion), packed to bytes: FloatToByte per lane.
    static uint32_t PackLanes(__m128 v)
    {
        // max returns its second operand for a NaN, so NaN becomes 0.
        v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
        // The conversion uses the current rounding mode, which by default rounds ties to even: 0.5
        // times 255 is 127.5, which becomes 128.
        __m128i i = _mm_cvtps_epi32(_mm_mul_ps(v, _mm_set1_ps(255.0f)));
        // Both packs saturate, but the lanes already hold 0..255, so the blue, green, red and
        // alpha lanes end up in bytes 0 to 3 unchanged.
        i = _mm_packs_epi32(i, i);
        i = _mm_packus_epi16(i, i);
        return uint32_t(_mm_cvtsi128_si32(i));
    }
#endif
    static uint32_t Pack(const TPixelHdr &p)
    {
#if defined(__SSE2__)
        // Loads four floats starting at Blue, in the same blue, green, red, alpha order that Read
        // builds.
        return PackLanes(_mm_loadu_ps(&p.Blue));
#else
        return uint32_t(FloatToByte(p.Blue)) | uint32_t(FloatToByte(p.Green)) << 8 |
               uint32_t(FloatToByte(p.Red)) << 16 | uint32_t(FloatToByte(p.Alpha)) << 24;
#endif
    }
    void Write(uint8_t *d, const TPixelHdr &p) const
    {
        uint32_t v = Pack(p);
        // Without alpha the fourth byte belongs to no channel and is set to 255.
        if (!WithAlpha)
            v |= 0xFF000000u;
        std::memcpy(d, &v, 4);
    }
    void Blend(uint8_t *d, const TPixelHdr &p, float w) const
    {
#if defined(__SSE2__)
        // Byte / 255 in single precision equals ByteToFloat for every byte,
        // and each lane gets the operations of Composite in its order.
        uint32_t old;
        std::memcpy(&old, d, 4);
        const __m128i zero = _mm_setzero_si128();
        // Widens the four surface bytes to 32-bit integer lanes so they can be converted to
        // floats.
        const __m128i b = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(old)), zero), zero);
        const __m128 s = _mm_div_ps(_mm_cvtepi32_ps(b), _mm_set1_ps(255.0f));
        const __m128 v = _mm_add_ps(s, _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&p.Blue), s), _mm_set1_ps(w)));
        // The alpha lane is blended like the others but then replaced by 255, matching the scalar
        // path.
        const uint32_t result = PackLanes(v) | 0xFF000000u;
        std::memcpy(d, &result, 4);
#else
        d[0] = FloatToByte(Composite(ByteToFloat(d[0]), p.Blue, w));
        d[1] = FloatToByte(Composite(ByteToFloat(d[1]), p.Green, w));
        d[2] = FloatToByte(Composite(ByteToFloat(d[2]), p.Red, w));
        d[3] = 255;
#endif
    }
    TPixelHdr Read(const uint8_t *s) const
    {
        return {ByteToFloat(s[0]), ByteToFloat(s[1]), ByteToFloat(s[2]), WithAlpha ? ByteToFloat(s[3]) : 1.0f};
    }
};

// One byte per channel at any position (24 and 32 bits).
struct TByteCodec {
    // The defaults describe 24-bit blue, green, red. A is the byte index of alpha or of the spare
    // fourth byte, and -1 when the pixel has neither.
    int Bytes = 3;
    int R = 2, G = 1, B = 0, A = -1;
    bool WithAlpha = false;

    void Write(uint8_t *d, const TPixelHdr &p) const
    {
        d[R] = FloatToByte(p.Red);
        d[G] = FloatToByte(p.Green);
        d[B] = FloatToByte(p.Blue);
        if (A >= 0)
            d[A] = WithAlpha ? FloatToByte(p.Alpha) : 255;
    }
    void Blend(uint8_t *d, const TPixelHdr &p, float w) const
    {
        d[R] = FloatToByte(Composite(ByteToFloat(d[R]), p.Red, w));
        d[G] = FloatToByte(Composite(ByteToFloat(d[G]), p.Green, w));
        d[B] = FloatToByte(Composite(ByteToFloat(d[B]), p.Blue, w));
        if (A >= 0)
            d[A] = 255;
    }
    TPixelHdr Read(const uint8_t *s) const
    {
        return {ByteToFloat(s[B]), ByteToFloat(s[G]), ByteToFloat(s[R]), A >= 0 ? ByteToFloat(s[A]) : 1.0f};
    }
};

// One 16-bit word per channel (48 and 64 bits).
struct TWordCodec {
    // Bytes is the pixel size in bytes, while R, G, B and A index 16-bit words, not bytes.
    int Bytes = 6;
    int R = 2, G = 1, B = 0, A = -1; // word indices
    bool WithAlpha = false;

    static uint16_t Get(const uint8_t *s, int i)
    {
        uint16_t v;
        // memcpy reads the word in native byte order without needing the pixel to be aligned.
        std::memcpy(&v, s + 2 * i, 2);
        return v;
    }
    static void Put(uint8_t *d, int i, uint16_t v) { std::memcpy(d + 2 * i, &v, 2); }
    void Write(uint8_t *d, const TPixelHdr &p) const
    {
        Put(d, R, FloatToWord(p.Red));
        Put(d, G, FloatToWord(p.Green));
        Put(d, B, FloatToWord(p.Blue));
        if (A >= 0)
            Put(d, A, WithAlpha ? FloatToWord(p.Alpha) : 65535);
    }
    void Blend(uint8_t *d, const TPixelHdr &p, float w) const
    {
        Put(d, R, FloatToWord(Composite(WordToFloat(Get(d, R)), p.Red, w)));
        Put(d, G, FloatToWord(Composite(WordToFloat(Get(d, G)), p.Green, w)));
        Put(d, B, FloatToWord(Composite(WordToFloat(Get(d, B)), p.Blue, w)));
        if (A >= 0)
            Put(d, A, 65535);
    }
    TPixelHdr Read(const uint8_t *s) const
    {
        return {WordToFloat(Get(s, B)), WordToFloat(Get(s, G)), WordToFloat(Get(s, R)),
                A >= 0 ? WordToFloat(Get(s, A)) : 1.0f};
    }
};

// Bit fields of a 16-bit pixel, no alpha.
struct TFieldCodec {
    static constexpr int Bytes = 2;
    struct TField {
        int Shift = 0;
        uint32_t Max = 0;
        uint16_t Encode(float v) const
        {
            // NaN and every value at or below 0 encode as 0.
            if (!(v > 0))
                return 0;
            if (v >= 1)
                return uint16_t(Max << Shift);
            // With a 5-bit field, Max is 31: 0.5 gives 15.5, which rounds to 16 before being
            // shifted into place.
            return uint16_t(uint32_t(RoundEven(double(v) * Max)) << Shift);
        }
        float Decode(uint16_t p) const { return float(double((p >> Shift) & Max) / double(Max)); }
    };
    TField R, G, B;

    static uint16_t Get(const uint8_t *s)
    {
        uint16_t v;
        std::memcpy(&v, s, 2);
        return v;
    }
    void Write(uint8_t *d, const TPixelHdr &p) const
    {
        const uint16_t v = R.Encode(p.Red) | G.Encode(p.Green) | B.Encode(p.Blue);
        std::memcpy(d, &v, 2);
    }
    void Blend(uint8_t *d, const TPixelHdr &p, float w) const
    {
        const TPixelHdr s = Read(d);
        // Blending goes through Read, so the surface value has only the field's precision before
        // it is mixed.
        Write(d, {Composite(s.Blue, p.Blue, w), Composite(s.Green, p.Green, w), Composite(s.Red, p.Red, w), 1});
    }
    TPixelHdr Read(const uint8_t *s) const
    {
        const uint16_t v = Get(s);
        return {B.Decode(v), G.Decode(v), R.Decode(v), 1};
    }
};

TFieldCodec::TField Field(const TChannelFormat &c)
{
    // Precision is capped at 16 so the shift stays within 32 bits: precision 5 gives Max 31.
    const int precision = std::min<int>(c.Precision, 16);
    return {c.Shift, (1u << precision) - 1};
}

// Calls f with the codec of the surface's format.
template <class F> void WithCodec(const TSurfaceFormat &f, bool withAlpha, F &&fn)
{
    switch (f.BitsPerPixel) {
    case 16: fn(TFieldCodec{Field(f.Red), Field(f.Green), Field(f.Blue)}); return;
    case 24:
    case 32: {
        const int bytes = f.BitsPerPixel / 8;
        const bool hasAlpha = bytes == 4 && f.Alpha.Precision > 0;
        const int r = f.Red.Shift / 8, g = f.Green.Shift / 8, b = f.Blue.Shift / 8;
        // Without an alpha channel, a 32-bit pixel's spare byte is whichever index the colours
        // leave free. The indices 0 to 3 sum to 6, so red 2, green 1 and blue 0 leave byte 3.
        const int a = hasAlpha ? f.Alpha.Shift / 8 : (bytes == 4 ? 6 - r - g - b : -1);
        // The standard layout gets the codec with the SSE2 path.
        if (bytes == 4 && b == 0 && g == 1 && r == 2 && a == 3) {
            fn(TBgra32Codec{withAlpha && hasAlpha});
            return;
        }
        const bool valid = std::max({r, g, b, a}) < bytes && r != g && g != b && r != b;
        // Layouts with overlapping or out-of-range bytes are drawn as blue, green, red in the
        // first three bytes, with no alpha.
        fn(valid ? TByteCodec{bytes, r, g, b, a, withAlpha && hasAlpha} : TByteCodec{bytes, 2, 1, 0, -1, false});
        return;
    }
    case 48:
    case 64: {
        const int words = f.BitsPerPixel / 16;
        const bool hasAlpha = words == 4 && f.Alpha.Precision > 0;
        const int r = f.Red.Shift / 16, g = f.Green.Shift / 16, b = f.Blue.Shift / 16;
        // The same spare-slot rule as for bytes, counted in 16-bit words.
        const int a = hasAlpha ? f.Alpha.Shift / 16 : (words == 4 ? 6 - r - g - b : -1);
        const bool valid = std::max({r, g, b, a}) < words && r != g && g != b && r != b;
        fn(valid ? TWordCodec{words * 2, r, g, b, a, withAlpha && hasAlpha}
                 : TWordCodec{words * 2, 2, 1, 0, -1, false});
        return;
    }
    // For any other pixel size fn is never called, so nothing is read or written.
    default: return;
    }
}

// ------------------------------------------------------------ drawing

struct TDrawJob {
    // Source is already clipped to the image, and Clip to both the surface and Dest. Dest keeps
    // its full size so scaling follows the whole destination even when only part of it is drawn.
    const THdrImage *Image;
    TRect Source, Dest, Clip;
    int Filter;
    float Opacity;
    bool UseAlpha;
};

// Nearest source index of every destination index of [from, to).
std::vector<int> NearestMap(int sourceStart, int sourceExtent, int destStart, int destExtent, int from, int to)
{
    std::vector<int> map(size_t(to - from));
    for (int c = from; c < to; ++c) {
        // int64 keeps k times sourceExtent from overflowing. With source extent 4 and destination
        // extent 8, c=3 maps to 3*4/8=1, and the last destination index c=7 maps to source index
        // 3.
        const int64_t k = c - destStart;
        map[size_t(c - from)] =
            k >= destExtent - 1 ? sourceStart + sourceExtent - 1 : sourceStart + int(k * sourceExtent / destExtent);
    }
    return map;
}

template <class C> inline void PutPixel(const C &codec, uint8_t *d, const TPixelHdr &p, const TDrawJob &job)
{
    // The weight is alpha times opacity, or opacity alone when alpha is ignored. A weight of 0 or
    // below, or NaN, leaves the surface untouched.
    const float w = (job.UseAlpha ? p.Alpha : 1.0f) * job.Opacity;
    if (!(w > 0))
        return;
    if (w >= 0.998f)
        codec.Write(d, p);
    else
        codec.Blend(d, p, w);
}

template <class C> void DrawNearest(const TDrawJob &job, const TDisplaySurface &s, const C &codec)
{
    const TRect &src = job.Source, &dst = job.Dest, &clip = job.Clip;
    const std::vector<int> cols = NearestMap(src.Left, src.Width(), dst.Left, dst.Width(), clip.Left, clip.Right);
    const std::vector<int> rows = NearestMap(src.Top, src.Height(), dst.Top, dst.Height(), clip.Top, clip.Bottom);
    const int n = clip.Width();
    // Without alpha and at near-full opacity every weight would reach the Write threshold, so the
    // per-pixel weight test is skipped.
    const bool opaque = !job.UseAlpha && job.Opacity >= 0.998f;
    ForEachLine(clip.Top, clip.Bottom, n, [&](int y) {
        const TPixelHdr *row = job.Image->Row(rows[size_t(y - clip.Top)]);
        uint8_t *d = s.Row(y) + ptrdiff_t(clip.Left) * codec.Bytes;
        if (opaque) {
            for (int i = 0; i < n; ++i, d += codec.Bytes)
                codec.Write(d, row[cols[size_t(i)]]);
        } else {
            for (int i = 0; i < n; ++i, d += codec.Bytes)
                PutPixel(codec, d, row[cols[size_t(i)]], job);
        }
    });
}

template <class C> void DrawFiltered(const TDrawJob &job, const TDisplaySurface &s, const C &codec)
{
    THdrManager sampler(*job.Image, job.Source);
    sampler.SetFilter(job.Filter);
    sampler.ClampToEdge = true;
    const TRect &src = job.Source, &dst = job.Dest;
    // Maps the first and last pixels onto each other: a destination width of 9 and a source width
    // of 5 give 2, so destination offset 8 samples source offset 4. A width of 1 on either side
    // uses the plain ratio, which avoids dividing by zero.
    auto scale = [](int d, int sz) { return d == 1 || sz == 1 ? float(d) / float(sz) : float(d - 1) / float(sz - 1); };
    const float kx = scale(dst.Width(), src.Width()), ky = scale(dst.Height(), src.Height());
    ForEachLine(job.Clip.Top, job.Clip.Bottom, job.Clip.Width(), [&](int y) {
        const float sy = float(src.Top) + float(y - dst.Top) / ky;
        uint8_t *d = s.Row(y) + ptrdiff_t(job.Clip.Left) * codec.Bytes;
        for (int x = job.Clip.Left; x < job.Clip.Right; ++x, d += codec.Bytes)
            PutPixel(codec, d, sampler.Sample(float(src.Left) + float(x - dst.Left) / kx, sy), job);
    });
}

void Draw(const TDrawJob &job, const TDisplaySurface &s)
{
    // Drawing never writes image alpha: Write then puts 255 in any alpha or spare channel, as
    // Blend does.
    WithCodec(s.Format, false, [&](const auto &codec) {
        const bool sameSize = job.Source.Width() == job.Dest.Width() && job.Source.Height() == job.Dest.Height();
        // At equal sizes NearestMap gives k*extent/extent = k, so the nearest path copies pixel
        // for pixel.
        if (sameSize || job.Filter == 0)
            DrawNearest(job, s, codec);
        else
            DrawFiltered(job, s, codec);
    });
}

void DrawImageJob(const THdrImage &image, const TRect &sourceRect, const TDisplaySurface &surface,
                  const TRect &destRect, const TRect &clip, int filter, float opacity, bool useAlpha)
{
    // The negated test also rejects a NaN opacity.
    if (!(opacity > 0) || image.IsEmpty() || !surface.Usable())
        return;
    TDrawJob job{&image, {}, destRect, {}, filter, opacity, useAlpha};
    // Only Source is cut to the image, and Dest stays as given, so a source rectangle reaching
    // past the image is stretched over the whole destination.
    if (!IntersectRects(sourceRect, image.BoundsRect(), job.Source))
        return;
    // Clip is cut to the surface first and then to the destination, so the drawing loops never
    // leave either one.
    if (!IntersectRects(clip, surface.Bounds(), job.Clip) || !IntersectRects(job.Clip, destRect, job.Clip))
        return;
    Draw(job, surface);
}

} // namespace

void DrawCheckerboard(const TDisplaySurface &surface, int offsetX, int offsetY, int cellSize, const TRect &clip)
{
    TRect r;
    if (cellSize <= 0 || !surface.Usable() || !IntersectRects(clip, surface.Bounds(), r))
        return;
    // Rounds toward minus infinity so that cells continue past the anchor. With cellSize 8, -1
    // gives -1 and -9 gives -2.
    auto cell = [cellSize](int v) { return v >= 0 ? v / cellSize : -((-v + cellSize - 1) / cellSize); };
    const TPixelHdr grey = PixelFromColor(CheckerGrey | 0xFF000000u),
                    white = PixelFromColor(CheckerWhite | 0xFF000000u);
    WithCodec(surface.Format, false, [&](const auto &codec) {
        // Two row patterns, written once each and copied to every row.
        const int n = r.Width();
        const ptrdiff_t bytes = ptrdiff_t(n) * codec.Bytes;
        std::vector<uint8_t> pattern[2];
        for (int parity = 0; parity < 2; ++parity) {
            pattern[parity].resize(size_t(bytes));
            uint8_t *d = pattern[parity].data();
            for (int x = r.Left; x < r.Right; ++x, d += codec.Bytes) {
                // Rows of each parity share one pattern. A pixel is grey when its column cell and
                // row cell have the same parity, so the XOR of the two is even.
                const bool same = ((cell(x - offsetX) ^ parity) & 1) == 0;
                codec.Write(d, same ? grey : white);
            }
        }
        ForEachLine(r.Top, r.Bottom, n, [&](int y) {
            const int parity = cell(y - offsetY) & 1;
            // The patterns are already encoded by the surface's codec, so each row is a plain byte
            // copy.
            std::memcpy(surface.Row(y) + ptrdiff_t(r.Left) * codec.Bytes, pattern[parity].data(), size_t(bytes));
        });
    });
}

void DrawImage(const THdrImage &image, const TRect &sourceRect, const TDisplaySurface &surface, const TRect &destRect,
               const TRect &clip, int filter, float opacity)
{
    DrawImageJob(image, sourceRect, surface, destRect, clip, filter, opacity, true);
}

void ImageToSurface(const THdrImage &image, const TDisplaySurface &surface)
{
    // The image and the surface must be the same size. Passing true lets the codecs write alpha
    // where the format has an alpha channel.
    if (image.IsEmpty() || !surface.Usable() || image.Width() != surface.Width || image.Height() != surface.Height)
        return;
    WithCodec(surface.Format, true, [&](const auto &codec) {
        ForEachLine(0, surface.Height, surface.Width, [&](int y) {
            const TPixelHdr *s = image.Row(y);
            uint8_t *d = surface.Row(y);
            for (int x = 0; x < surface.Width; ++x, d += codec.Bytes)
                codec.Write(d, s[x]);
        });
    });
}

void ImageFromSurface(const TDisplaySurface &surface, THdrImage &image, bool opaque)
{
    // A usable surface has a positive size, so the size check also rules out an empty image.
    if (!surface.Usable() || image.Width() != surface.Width || image.Height() != surface.Height)
        return;
    WithCodec(surface.Format, true, [&](const auto &codec) {
        ForEachLine(0, surface.Height, surface.Width, [&](int y) {
            const uint8_t *s = surface.Row(y);
            TPixelHdr *d = image.Row(y);
            for (int x = 0; x < surface.Width; ++x, s += codec.Bytes)
                d[x] = codec.Read(s);
        });
    });
    // Runs after every pixel has been read, replacing whatever the spare byte or word gave as
    // alpha.
    if (opaque)
        image.SetOpaque();
}

void THdrLayers::Render(const TDisplaySurface &surface, const TRect &area, const TRect &clip) const
{
    if (!Image || Image->IsEmpty())
        return;
    TRect r;
    if (!IntersectRects(clip, area, r))
        return;
    // The checkerboard goes under the image only when transparency is shown, and it uses the same
    // clip.
    if (AlphaEnabled)
        DrawCheckerboard(surface, area.Left, area.Top, CheckerCellSize, r);
    // The whole image is stretched to area by nearest sampling at full opacity. Without alpha the
    // opaque path writes every clipped pixel over the surface.
    DrawImageJob(*Image, Image->BoundsRect(), surface, area, r, 0, 1, AlphaEnabled);
}
