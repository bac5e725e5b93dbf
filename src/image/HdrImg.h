// The float raster and its pixel helpers.
//
// Every image of the program is a THdrImage: Width x Height pixels of four
// single-precision channels in the memory order blue, green, red, alpha,
// nominally 0..1 but free to leave that range. Rows are addressed by index
// (top row first) and are shared by reference: THdrManager and the undo
// history hold the rows of an image without copying them, and Exchange swaps
// whole rasters in constant time.
//
// A large raster is one block of memory aligned to 2 MiB and advised for
// transparent huge pages (unless made for overwriting, SetSizeForOverwrite),
// and the last freed blocks are reused: first touches of fresh 4 KiB pages
// dominate the cost of a new image otherwise.
// A new image is zero-filled (transparent black).
//
// Shared rules for every operation taking an image and a rectangle: the
// rectangle is clipped to the image first and nothing happens when the
// result is empty; rows are visited in bands on every core (HdrOps.h),
// and no result depends on the order.
// Conversions to bytes and words round to the nearest integer, ties to even.
#pragma once

#include "image/Rects.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

struct TPixelHdr {
    float Blue = 0, Green = 0, Red = 0, Alpha = 0;
};
static_assert(sizeof(TPixelHdr) == 16);

using TRawHdr = TPixelHdr *;

inline constexpr int MaxImageSide = 65535;
inline constexpr TPixelHdr NoColor{-1, -1, -1, -1};
inline constexpr TPixelHdr BlackPixel{0, 0, 0, 1};
inline constexpr TPixelHdr WhitePixel{1, 1, 1, 1};

// ---------------------------------------------------------------- helpers

inline float ClampUnit(float x)
{
    if (x <= 0)
        return 0;
    if (x < 1)
        return x;
    return 1;
}

// Round a non-negative float below 2^22 to the nearest integer, ties to
// even: adding 2^23 leaves no fraction bits, so the FPU's default rounding
// does the work without a library call.
inline int RoundHalfEvenSmall(float v)
{
    const float big = v + 8388608.0f;
    return int(big - 8388608.0f);
}

inline uint8_t FloatToByte(float x)
{
    if (!(x > 0))
        return 0; // also NaN
    if (x >= 1)
        return 255;
    return uint8_t(RoundHalfEvenSmall(x * 255.0f));
}

inline uint8_t FloatToByteScaled(float x, uint8_t b)
{
    if (!(x > 0))
        return 0;
    if (x >= 1)
        return b;
    return uint8_t(RoundHalfEvenSmall(float(b) * x));
}

inline uint16_t FloatToWord(float x)
{
    if (!(x > 0))
        return 0;
    if (x >= 1)
        return 65535;
    return uint16_t(RoundHalfEvenSmall(x * 65535.0f));
}

namespace hdr_detail {
struct TByteTable {
    float Value[256];
    constexpr TByteTable() : Value()
    {
        for (int i = 0; i < 256; ++i)
            Value[i] = float(double(i) / 255.0);
    }
};
inline constexpr TByteTable ByteTable{};
} // namespace hdr_detail

inline float ByteToFloat(uint8_t b)
{
    return hdr_detail::ByteTable.Value[b];
}
inline float WordToFloat(uint16_t w)
{
    return float(double(w) / 65535.0);
}

// 32-bit colour value: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
using TColor32 = uint32_t;

inline TPixelHdr PixelFromColor(TColor32 c)
{
    return {ByteToFloat(uint8_t(c >> 16)), ByteToFloat(uint8_t(c >> 8)), ByteToFloat(uint8_t(c)),
            ByteToFloat(uint8_t(c >> 24))};
}

inline TColor32 PixelToColor(const TPixelHdr &p)
{
    return TColor32(FloatToByte(p.Red)) | (TColor32(FloatToByte(p.Green)) << 8) |
           (TColor32(FloatToByte(p.Blue)) << 16) | (TColor32(FloatToByte(p.Alpha)) << 24);
}

inline TPixelHdr GreyPixel(float v, float a)
{
    return {v, v, v, a};
}

inline bool SamePixel(const TPixelHdr &a, const TPixelHdr &b)
{
    return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Alpha == b.Alpha;
}

inline float PowerPositive(float x, float e)
{
    if (x <= 0)
        return 0;
    if (e == 1)
        return x;
    return float(std::exp(std::log(double(x)) * double(e)));
}

inline void MixRGB(const TPixelHdr &src, TPixelHdr &dst, float t)
{
    dst.Blue = (src.Blue - dst.Blue) * t + dst.Blue;
    dst.Green = (src.Green - dst.Green) * t + dst.Green;
    dst.Red = (src.Red - dst.Red) * t + dst.Red;
}

inline void MixPixel(const TPixelHdr &src, TPixelHdr &dst, float t)
{
    if (t <= 0)
        return;
    if (t >= 1) {
        dst = src;
        return;
    }
    MixRGB(src, dst, t);
    dst.Alpha = (src.Alpha - dst.Alpha) * t + dst.Alpha;
}

inline void BlendColorRGB(const TPixelHdr &colour, TPixelHdr &pixel, float opacity)
{
    const float t = colour.Alpha * opacity;
    if (t <= 0)
        return;
    if (t >= 1) {
        pixel.Blue = colour.Blue;
        pixel.Green = colour.Green;
        pixel.Red = colour.Red;
        return;
    }
    MixRGB(colour, pixel, t);
}

// Compositing that also builds alpha.
inline void BlendColor(const TPixelHdr &colour, TPixelHdr &pixel, float opacity)
{
    const float t = colour.Alpha * opacity;
    if (t <= 0)
        return;
    if (t >= 1) {
        pixel = {colour.Blue, colour.Green, colour.Red, 1};
        return;
    }
    const float pa = pixel.Alpha;
    if (pa >= 1) {
        MixRGB(colour, pixel, t);
    } else if (pa > 0) {
        float a = pa + t - pa * t;
        if (a > 1)
            a = 1;
        MixRGB(colour, pixel, t / a);
        pixel.Alpha = a;
    } else {
        pixel = {colour.Blue, colour.Green, colour.Red, t};
    }
}

// ---------------------------------------------------------------- raster

// The pixel rows of one image. Copies share the same memory (a reference,
// as the rows of an image are shared with a sampler or an undo record).
class TPixelsHdr {
public:
    bool empty() const { return RowPtr.empty(); }
    size_t size() const { return RowPtr.size(); }
    TRawHdr operator[](size_t y) const { return RowPtr[y]; }
    // Row pointers may be permuted (a vertical flip swaps them) but only
    // among rows of the same block.
    void SwapRows(size_t a, size_t b) { std::swap(RowPtr[a], RowPtr[b]); }

private:
    friend class THdrImage;
    std::shared_ptr<void> Block;
    std::vector<TRawHdr> RowPtr;
};

class THdrImage {
public:
    THdrImage() = default;
    // Zero-filled image; nothing is allocated when either size is 0.
    // Sizes beyond 0..MaxImageSide throw std::length_error; a failed
    // allocation throws std::bad_alloc and leaves the image empty.
    THdrImage(int width, int height);
    THdrImage(const THdrImage &) = delete;
    THdrImage &operator=(const THdrImage &) = delete;
    // Moves take the rows without copying; the source is left empty.
    THdrImage(THdrImage &&other) noexcept { Exchange(&other); }
    THdrImage &operator=(THdrImage &&other) noexcept
    {
        if (this != &other) {
            Clear();
            std::swap(FWidth, other.FWidth);
            std::swap(FHeight, other.FHeight);
            std::swap(FPixels, other.FPixels);
        }
        return *this;
    }
    ~THdrImage() = default;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Changing one dimension reallocates zero-filled rows when both are
    // non-zero (old contents are lost) and calls OnChange; 0 clears.
    void SetWidth(int value);
    void SetHeight(int value);

    const TPixelsHdr &Pixels() const { return FPixels; }
    TRawHdr Row(int y) const { return FPixels[size_t(y)]; }
    TPixelHdr &Pixel(int x, int y) const { return FPixels[size_t(y)][x]; }
    void SwapRows(int a, int b) { FPixels.SwapRows(size_t(a), size_t(b)); }

    // Called after the size changed (not after pixel changes).
    std::function<void(THdrImage *)> OnChange;

    void Clear();
    bool IsEmpty() const { return FPixels.empty(); }
    void SetSize(int width, int height) { SetSizeFill(width, height, NoColor); }
    // SetSize for a caller that writes every pixel next: a new raster is
    // not zeroed (a reused block keeps whatever it held) and lies on small
    // pages. Written once right after, each small page is cleared by the
    // kernel into the cache just before the writes land there; a fresh huge
    // page costs several times more to fault in on the virtual machines
    // this runs on, whose host takes freed 2 MiB blocks back.
    void SetSizeForOverwrite(int width, int height);
    void SetSizeFill(int width, int height, const TPixelHdr &colour);
    void FillRect(const TRect &rect, const TPixelHdr &colour);
    void Assign(const THdrImage *source);
    void Exchange(THdrImage *other);
    TRect BoundsRect() const;
    int64_t MemorySize() const { return IsEmpty() ? 0 : int64_t(FWidth) * FHeight * 16; }
    void SetOpaque();
    bool HasTransparency() const;
    bool IsOutOfRange() const;
    // Smallest and largest of all colour values in the rectangle; min and
    // max are left as they are when the clipped rectangle is empty.
    void GetMinMax(const TRect &rect, float &min, float &max) const;
    void GetChannelMinMax(const TRect &rect, float &minRed, float &maxRed, float &minGreen, float &maxGreen,
                          float &minBlue, float &maxBlue) const;
    void AddToRGB(float value, const TRect &rect);

private:
    // Rows at FWidth x FHeight; huge: a new large block is advised for huge
    // pages.
    void Allocate(bool zero = true, bool huge = true);
    void Changed();

    uint16_t FWidth = 0;
    uint16_t FHeight = 0;
    TPixelsHdr FPixels;
};

// True when width x height is a valid image size (1..MaxImageSide each).
inline bool IsValidImageSize(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= MaxImageSide && height <= MaxImageSide;
}

void CopyRect(const THdrImage *source, TRect sourceRect, THdrImage *target, int x, int y, TRect targetClip);
void SwapRect(THdrImage *a, const TRect &rect, THdrImage *b, int x, int y);
void BlendRect(const THdrImage *source, TRect sourceRect, THdrImage *target, int x, int y, TRect targetClip,
               float opacity);
void FillRectRGB(const TPixelHdr &colour, THdrImage *image, const TRect &rect, float opacity);
void FillRectBlend(const TPixelHdr &colour, THdrImage *image, const TRect &rect, float opacity);

// Values that are not finite numbers, which files written by renderers and
// HDR merges may hold, would spread through every operation: NaN becomes
// 0, +Inf and -Inf the largest and smallest finite value of the same
// channel (0 when the channel has none). Returns how many were replaced.
int64_t ReplaceNonFiniteValues(THdrImage &image);

// ---------------------------------------------------------------- sampler

// The nine interpolation filters, in the order of the dialogs' lists and
// of the batch script's keywords. ipAutomatic lets the resizer choose
// (AutoFilter); it means nothing elsewhere.
enum TInterpolation : int {
    ipAutomatic = -1,
    ipNearest = 0,
    ipBilinear,
    ipHermite,
    ipBell,
    ipBicubic,
    ipSpline,
    ipLagrange,
    ipMitchell,
    ipLanczos
};
inline constexpr int InterpolationCount = 9;

// THdrManager's filter number of an interpolation filter: one higher (its
// 0 and 1 both take the nearest pixel).
inline int SamplerFilter(TInterpolation filter)
{
    return filter >= ipNearest && filter <= ipLanczos ? int(filter) + 1 : 1;
}

// Reads an image at fractional positions with filter 0..9 (nearest,
// bilinear, Hermite, bell, bicubic, B-spline, Lagrange, Mitchell,
// Lanczos-like). Holds a reference to the image's rows: it must not outlive
// a size change of its image.
class THdrManager {
public:
    THdrManager(const THdrImage &image, const TRect &rect);

    TPixelsHdr Rows;
    TRect Bounds; // inclusive: last column and row that may be read
    TPixelHdr Background = WhitePixel;
    bool ClampToEdge = false;

    int Filter() const { return FFilter; }
    int Radius() const { return FRadius; }
    void SetFilter(int n);
    float Kernel(float x) const { return FKernel(x); }

    TPixelHdr PixelAt(int col, int row) const;
    TPixelHdr Sample(float x, float y) const;
    void Plot(float x, float y, const TPixelHdr &colour);

private:
    TPixelHdr SampleNearest(float x, float y) const;
    TPixelHdr SampleKernel(float x, float y) const;
    void PlotNearest(float x, float y, const TPixelHdr &colour);
    void PlotSpread(float x, float y, const TPixelHdr &colour);
    bool Inside(int col, int row) const
    {
        return !FEmpty && col >= Bounds.Left && col <= Bounds.Right && row >= Bounds.Top && row <= Bounds.Bottom;
    }

    bool FEmpty = true;
    bool FUseKernel = false;
    int FFilter = -1;
    int FRadius = 1;
    float (*FKernel)(float) = nullptr;
};

// The interpolation kernels of filters 2..9 (x is taken as |x|; 0 at and
// beyond the support). The resizer shares them; inline, so that the
// rotation's batch sampler computes its weights without a call per tap.
namespace hdr_kernel_detail {
constexpr float LanczosP = 3.1416f;

inline float LanczosSinc(float t)
{
    const float a = t * LanczosP;
    return std::sin(a) / a;
}
} // namespace hdr_kernel_detail

inline float KernelBilinear(float x)
{
    x = std::fabs(x);
    return x < 1 ? 1 - x : 0;
}

inline float KernelHermite(float x)
{
    x = std::fabs(x);
    return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}

inline float KernelBell(float x)
{
    x = std::fabs(x);
    if (x < 0.5f)
        return 0.75f - x * x;
    if (x < 1.5f) {
        const float t = x - 1.5f;
        return 0.5f * t * t;
    }
    return 0;
}

inline float KernelBicubic(float x)
{
    x = std::fabs(x);
    if (x < 1)
        return (x * x - x - 1) * (x - 1);
    if (x < 2)
        return -(x - 2) * (x - 2) * (x - 1);
    return 0;
}

inline float KernelBSpline(float x)
{
    x = std::fabs(x);
    if (x < 1)
        return x * x * x / 2 - x * x + 2.0f / 3.0f;
    if (x < 2) {
        const float t = 2 - x;
        return t * t * t / 6;
    }
    return 0;
}

inline float KernelLagrange(float x)
{
    x = std::fabs(x);
    if (x < 1)
        return (x - 1) * (x + 1) * (x - 2) / 2;
    if (x < 2)
        return -(x - 1) * (x - 2) * (x - 3) / 6;
    return 0;
}

inline float KernelMitchell(float x)
{
    x = std::fabs(x);
    if (x < 1)
        return 7 * x * x * x / 6 - 2 * x * x + 8.0f / 9.0f;
    if (x < 2)
        return 2 * x * x - 10 * x / 3 - 7 * x * x * x / 18 + 16.0f / 9.0f;
    return 0;
}

inline float KernelLanczos(float x)
{
    x = std::fabs(x);
    if (x == 0)
        return 1;
    if (x < 3)
        return hdr_kernel_detail::LanczosSinc(x) * hdr_kernel_detail::LanczosSinc(x / hdr_kernel_detail::LanczosP);
    return 0;
}

// Weight function of filters 2..9 (identity 0 outside) and its radius.
float FilterKernel(int filter, float x);
int FilterRadius(int filter);
