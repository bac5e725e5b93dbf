#include "image/HdrImg.h"

#include "image/HdrOps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr size_t HugePageSize = size_t(2) << 20;

// Large blocks come straight from the kernel, 2 MiB aligned and advised for
// huge pages. Touching fresh pages is what costs most when an image is
// made (page faults, and compaction to find huge pages), so a few freed
// blocks are kept and handed to the next image of about the same size:
// images come and go in pairs (previews, undo copies, temporary results).
class TBlockCache {
public:
    // A block of at least `bytes`; zeroed when asked, else its old contents.
    std::shared_ptr<void> Acquire(size_t bytes, bool zero)
    {
        const size_t used = RoundUp(bytes);
        void *block = Take(used);
        if (block) {
            if (zero)
                std::memset(block, 0, bytes);
        } else {
            block = Map(used);
        }
        try {
            return std::shared_ptr<void>(block, [used](void *p) { Instance().Release(p, used); });
        } catch (...) {
            munmap(block, used);
            throw;
        }
    }

    // Never destroyed: images released during the program's exit still
    // find it.
    static TBlockCache &Instance()
    {
        alignas(TBlockCache) static unsigned char storage[sizeof(TBlockCache)];
        static TBlockCache *cache = ::new (storage) TBlockCache;
        return *cache;
    }

private:
    static constexpr size_t MaxBlocks = 2;

    struct TEntry {
        void *Block;
        size_t Size;
    };

    static size_t RoundUp(size_t bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page * page;
    }

    static size_t Limit()
    {
        const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        const size_t physical = pages > 0 && size > 0 ? size_t(pages) * size_t(size) : size_t(1) << 32;
        return std::min(physical / 8, size_t(1) << 30);
    }

    static void *Map(size_t used)
    {
        const size_t mapped = used + HugePageSize;
        void *raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const uintptr_t start = uintptr_t(raw);
        const uintptr_t aligned = (start + HugePageSize - 1) & ~(uintptr_t(HugePageSize) - 1);
        if (aligned > start)
            munmap(raw, aligned - start);
        const size_t tail = (start + mapped) - (aligned + used);
        if (tail > 0)
            munmap(reinterpret_cast<void *>(aligned + used), tail);
        void *block = reinterpret_cast<void *>(aligned);
        madvise(block, used, MADV_HUGEPAGE);
        return block;
    }

    // A cached block that fits without wasting more than a quarter of it.
    void *Take(size_t used)
    {
        std::lock_guard<std::mutex> lock(FMutex);
        for (size_t i = 0; i < FEntries.size(); ++i) {
            const TEntry e = FEntries[i];
            if (e.Size == used || (e.Size > used && e.Size - used <= e.Size / 4)) {
                FEntries.erase(FEntries.begin() + long(i));
                FTotal -= e.Size;
                if (e.Size > used)
                    munmap(static_cast<char *>(e.Block) + used, e.Size - used);
                return e.Block;
            }
        }
        return nullptr;
    }

    void Release(void *block, size_t size)
    {
        std::vector<TEntry> drop;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            if (size > Limit()) {
                drop.push_back({block, size});
            } else {
                FEntries.push_back({block, size});
                FTotal += size;
                while (FEntries.size() > MaxBlocks || FTotal > Limit()) {
                    drop.push_back(FEntries.front());
                    FTotal -= FEntries.front().Size;
                    FEntries.erase(FEntries.begin());
                }
            }
        }
        for (const TEntry &e : drop)
            munmap(e.Block, e.Size);
    }

    std::mutex FMutex;
    std::vector<TEntry> FEntries;
    size_t FTotal = 0;
};

std::shared_ptr<void> AllocateBlock(size_t bytes, bool zero)
{
    if (bytes < HugePageSize) {
        void *p = zero ? std::calloc(1, bytes) : std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        return std::shared_ptr<void>(p, std::free);
    }
    return TBlockCache::Instance().Acquire(bytes, zero);
}

} // namespace

THdrImage::THdrImage(int width, int height)
{
    if (width < 0 || height < 0 || width > MaxImageSide || height > MaxImageSide)
        throw std::length_error("image size out of range");
    FWidth = uint16_t(width);
    FHeight = uint16_t(height);
    if (FWidth && FHeight)
        Allocate();
}

void THdrImage::Allocate(bool zero)
{
    const size_t rowBytes = size_t(FWidth) * sizeof(TPixelHdr);
    TPixelsHdr pixels;
    try {
        pixels.Block = AllocateBlock(rowBytes * FHeight, zero);
        pixels.RowPtr.resize(FHeight);
    } catch (...) {
        FWidth = FHeight = 0;
        FPixels = TPixelsHdr();
        throw;
    }
    auto *base = static_cast<TPixelHdr *>(pixels.Block.get());
    for (size_t y = 0; y < FHeight; ++y)
        pixels.RowPtr[y] = base + y * FWidth;
    FPixels = std::move(pixels);
}

void THdrImage::Changed()
{
    if (OnChange)
        OnChange(this);
}

void THdrImage::Clear()
{
    FPixels = TPixelsHdr();
    FWidth = FHeight = 0;
}

void THdrImage::SetWidth(int value)
{
    if (value < 0 || value > MaxImageSide)
        throw std::length_error("image width out of range");
    if (value == FWidth)
        return;
    if (value == 0) {
        Clear();
    } else {
        FPixels = TPixelsHdr();
        FWidth = uint16_t(value);
        if (FHeight)
            Allocate();
    }
    Changed();
}

void THdrImage::SetHeight(int value)
{
    if (value < 0 || value > MaxImageSide)
        throw std::length_error("image height out of range");
    if (value == FHeight)
        return;
    if (value == 0) {
        Clear();
    } else {
        FPixels = TPixelsHdr();
        FHeight = uint16_t(value);
        if (FWidth)
            Allocate();
    }
    Changed();
}

void THdrImage::SetSizeFill(int width, int height, const TPixelHdr &colour)
{
    if (width < 0 || height < 0 || width > MaxImageSide || height > MaxImageSide)
        throw std::length_error("image size out of range");
    if (width != FWidth || height != FHeight) {
        Clear();
        FWidth = uint16_t(width);
        FHeight = uint16_t(height);
        if (FWidth && FHeight)
            Allocate();
        else
            FWidth = FHeight = 0;
        Changed();
    }
    if (!IsEmpty() && !SamePixel(colour, NoColor))
        FillRect(BoundsRect(), colour);
}

void THdrImage::FillRect(const TRect &rect, const TPixelHdr &colour)
{
    ForEachRow(*this, rect, [&](TRawHdr row, int left, int right, int) { std::fill(row + left, row + right, colour); });
}

void THdrImage::Assign(const THdrImage *source)
{
    if (source == this)
        return;
    if (!source || source->IsEmpty()) {
        Clear();
        return;
    }
    // Every row is overwritten below: new rows need not be zeroed first.
    if (source->Width() != FWidth || source->Height() != FHeight) {
        Clear();
        FWidth = uint16_t(source->Width());
        FHeight = uint16_t(source->Height());
        Allocate(false);
        Changed();
    }
    const size_t bytes = size_t(FWidth) * sizeof(TPixelHdr);
    for (int y = 0; y < FHeight; ++y)
        std::memcpy(Row(y), source->Row(y), bytes);
}

void THdrImage::Exchange(THdrImage *other)
{
    if (!other || other == this)
        return;
    const bool sizeChanged = FWidth != other->FWidth || FHeight != other->FHeight;
    std::swap(FWidth, other->FWidth);
    std::swap(FHeight, other->FHeight);
    std::swap(FPixels, other->FPixels);
    if (sizeChanged)
        Changed();
}

TRect THdrImage::BoundsRect() const
{
    return IsEmpty() ? EmptyRect : TRect{0, 0, FWidth, FHeight};
}

void THdrImage::SetOpaque()
{
    ForEachPixel(*this, BoundsRect(), [](TPixelHdr &p) { p.Alpha = 1; });
}

bool THdrImage::HasTransparency() const
{
    for (int y = 0; y < Height(); ++y) {
        const TPixelHdr *row = Row(y);
        for (int x = 0; x < FWidth; ++x)
            if (row[x].Alpha < 1)
                return true;
    }
    return false;
}

namespace {

// f(channel index, value) for the four channels of every pixel.
template <class F> void ForEachChannel(const THdrImage &image, F &&f)
{
    for (int y = 0; y < image.Height(); ++y) {
        TPixelHdr *row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            TPixelHdr &p = row[x];
            f(0, p.Blue);
            f(1, p.Green);
            f(2, p.Red);
            f(3, p.Alpha);
        }
    }
}

} // namespace

int64_t ReplaceNonFiniteValues(THdrImage &image)
{
    int64_t count = 0;
    ForEachChannel(image, [&](int, float v) { count += !std::isfinite(v); });
    if (count == 0)
        return 0;
    float lo[4], hi[4];
    std::fill(lo, lo + 4, std::numeric_limits<float>::infinity());
    std::fill(hi, hi + 4, -std::numeric_limits<float>::infinity());
    ForEachChannel(image, [&](int c, float v) {
        if (std::isfinite(v)) {
            lo[c] = std::min(lo[c], v);
            hi[c] = std::max(hi[c], v);
        }
    });
    for (int c = 0; c < 4; ++c)
        if (lo[c] > hi[c])
            lo[c] = hi[c] = 0;
    ForEachChannel(image, [&](int c, float &v) {
        if (std::isnan(v))
            v = 0;
        else if (std::isinf(v))
            v = v > 0 ? hi[c] : lo[c];
    });
    return count;
}

bool THdrImage::IsOutOfRange() const
{
    for (int y = 0; y < Height(); ++y) {
        const TPixelHdr *row = Row(y);
        for (int x = 0; x < FWidth; ++x) {
            const TPixelHdr &p = row[x];
            if (p.Blue < 0 || p.Blue > 1 || p.Green < 0 || p.Green > 1 || p.Red < 0 || p.Red > 1)
                return true;
        }
    }
    return false;
}

void THdrImage::GetMinMax(const TRect &rect, float &min, float &max) const
{
    float lo = 99999, hi = -99999;
    const bool any = ForEachPixel(*this, rect, [&](const TPixelHdr &p) {
        lo = std::min({lo, p.Blue, p.Green, p.Red});
        hi = std::max({hi, p.Blue, p.Green, p.Red});
    });
    if (any) {
        min = lo;
        max = hi;
    }
}

void THdrImage::GetChannelMinMax(const TRect &rect, float &minRed, float &maxRed, float &minGreen, float &maxGreen,
                                 float &minBlue, float &maxBlue) const
{
    float lr = 99999, hr = -99999, lg = 99999, hg = -99999, lb = 99999, hb = -99999;
    const bool any = ForEachPixel(*this, rect, [&](const TPixelHdr &p) {
        lr = std::min(lr, p.Red);
        hr = std::max(hr, p.Red);
        lg = std::min(lg, p.Green);
        hg = std::max(hg, p.Green);
        lb = std::min(lb, p.Blue);
        hb = std::max(hb, p.Blue);
    });
    if (any) {
        minRed = lr, maxRed = hr, minGreen = lg, maxGreen = hg, minBlue = lb, maxBlue = hb;
    }
}

void THdrImage::AddToRGB(float value, const TRect &rect)
{
    ForEachPixel(*this, rect, [value](TPixelHdr &p) {
        p.Blue += value;
        p.Green += value;
        p.Red += value;
    });
}

// ---------------------------------------------------------------- rect copies

// Shared geometry of CopyRect and BlendRect: the destination rectangle in
// the target and the offset from target to source coordinates.
static bool CopyGeometry(const THdrImage *source, TRect &sourceRect, const THdrImage *target, int x, int y,
                         TRect &targetClip, TRect &dest)
{
    if (!ClipToImage(sourceRect, source) || !ClipToImage(targetClip, target))
        return false;
    const TRect placed{x, y, x + sourceRect.Width(), y + sourceRect.Height()};
    return IntersectRects(placed, targetClip, dest);
}

void CopyRect(const THdrImage *source, TRect sourceRect, THdrImage *target, int x, int y, TRect targetClip)
{
    TRect dest;
    if (!CopyGeometry(source, sourceRect, target, x, y, targetClip, dest))
        return;
    const int dx = sourceRect.Left - x, dy = sourceRect.Top - y;
    const size_t bytes = size_t(dest.Width()) * sizeof(TPixelHdr);
    for (int j = dest.Top; j < dest.Bottom; ++j)
        std::memmove(target->Row(j) + dest.Left, source->Row(j + dy) + dest.Left + dx, bytes);
}

void SwapRect(THdrImage *a, const TRect &rect, THdrImage *b, int x, int y)
{
    if (!a || !b || a->IsEmpty() || b->IsEmpty() || RectIsEmpty(rect))
        return;
    if (!RectInRect(rect, a->BoundsRect()) || x < 0 || y < 0)
        return;
    const TRect area{x, y, x + rect.Width(), y + rect.Height()};
    if (!RectInRect(area, b->BoundsRect()))
        return;
    for (int j = 0; j < rect.Height(); ++j)
        std::swap_ranges(a->Row(rect.Top + j) + rect.Left, a->Row(rect.Top + j) + rect.Right, b->Row(y + j) + x);
}

void BlendRect(const THdrImage *source, TRect sourceRect, THdrImage *target, int x, int y, TRect targetClip,
               float opacity)
{
    if (opacity <= 0)
        return;
    TRect dest;
    if (!CopyGeometry(source, sourceRect, target, x, y, targetClip, dest))
        return;
    const int dx = sourceRect.Left - x, dy = sourceRect.Top - y;
    for (int j = dest.Top; j < dest.Bottom; ++j) {
        const TPixelHdr *src = source->Row(j + dy) + dx;
        TPixelHdr *dst = target->Row(j);
        for (int i = dest.Left; i < dest.Right; ++i)
            MixPixel(src[i], dst[i], opacity);
    }
}

void FillRectRGB(const TPixelHdr &colour, THdrImage *image, const TRect &rect, float opacity)
{
    if (!image || opacity <= 0 || colour.Alpha <= 0)
        return;
    ForEachPixel(*image, rect, [&](TPixelHdr &p) { BlendColorRGB(colour, p, opacity); });
}

void FillRectBlend(const TPixelHdr &colour, THdrImage *image, const TRect &rect, float opacity)
{
    if (!image || opacity <= 0 || colour.Alpha <= 0)
        return;
    ForEachPixel(*image, rect, [&](TPixelHdr &p) { BlendColor(colour, p, opacity); });
}

// ---------------------------------------------------------------- sampler

static constexpr float LanczosP = 3.1416f;

float KernelBilinear(float x)
{
    x = std::fabs(x);
    return x < 1 ? 1 - x : 0;
}

float KernelHermite(float x)
{
    x = std::fabs(x);
    return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}

float KernelBell(float x)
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

float KernelBicubic(float x)
{
    x = std::fabs(x);
    if (x < 1)
        return (x * x - x - 1) * (x - 1);
    if (x < 2)
        return -(x - 2) * (x - 2) * (x - 1);
    return 0;
}

float KernelBSpline(float x)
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

float KernelLagrange(float x)
{
    x = std::fabs(x);
    if (x < 1)
        return (x - 1) * (x + 1) * (x - 2) / 2;
    if (x < 2)
        return -(x - 1) * (x - 2) * (x - 3) / 6;
    return 0;
}

float KernelMitchell(float x)
{
    x = std::fabs(x);
    if (x < 1)
        return 7 * x * x * x / 6 - 2 * x * x + 8.0f / 9.0f;
    if (x < 2)
        return 2 * x * x - 10 * x / 3 - 7 * x * x * x / 18 + 16.0f / 9.0f;
    return 0;
}

static float Sinc(float t)
{
    const float a = t * LanczosP;
    return std::sin(a) / a;
}

float KernelLanczos(float x)
{
    x = std::fabs(x);
    if (x == 0)
        return 1;
    if (x < 3)
        return Sinc(x) * Sinc(x / LanczosP);
    return 0;
}

namespace {

using TKernelFn = float (*)(float);

struct TKernelInfo {
    TKernelFn Fn;
    int Radius;
};

TKernelInfo KernelInfo(int filter)
{
    switch (filter) {
    case 2: return {KernelBilinear, 1};
    case 3: return {KernelHermite, 1};
    case 4: return {KernelBell, 2};
    case 5: return {KernelBicubic, 2};
    case 6: return {KernelBSpline, 2};
    case 7: return {KernelLagrange, 2};
    case 8: return {KernelMitchell, 2};
    case 9: return {KernelLanczos, 3};
    default: return {nullptr, 0};
    }
}

} // namespace

float FilterKernel(int filter, float x)
{
    const TKernelInfo k = KernelInfo(filter);
    return k.Fn ? k.Fn(x) : 0;
}

int FilterRadius(int filter)
{
    return std::max(1, KernelInfo(filter).Radius);
}

THdrManager::THdrManager(const THdrImage &image, const TRect &rect) : Rows(image.Pixels())
{
    TRect b;
    FEmpty = !IntersectRects(rect, image.BoundsRect(), b);
    if (!FEmpty) {
        b.Right -= 1;
        b.Bottom -= 1;
    }
    Bounds = b;
    FKernel = KernelBilinear;
    SetFilter(1);
}

void THdrManager::SetFilter(int n)
{
    FFilter = n;
    if (n == 0 || n == 1) {
        FUseKernel = false;
    } else if (n >= 2 && n <= 9) {
        const TKernelInfo k = KernelInfo(n);
        FKernel = k.Fn;
        FRadius = k.Radius;
        FUseKernel = true;
    }
}

TPixelHdr THdrManager::PixelAt(int col, int row) const
{
    if (FEmpty)
        return Background;
    if (ClampToEdge) {
        col = std::clamp(col, Bounds.Left, Bounds.Right);
        row = std::clamp(row, Bounds.Top, Bounds.Bottom);
        return Rows[size_t(row)][col];
    }
    if (!Inside(col, row))
        return Background;
    return Rows[size_t(row)][col];
}

TPixelHdr THdrManager::Sample(float x, float y) const
{
    return FUseKernel ? SampleKernel(x, y) : SampleNearest(x, y);
}

void THdrManager::Plot(float x, float y, const TPixelHdr &colour)
{
    if (FUseKernel)
        PlotSpread(x, y, colour);
    else
        PlotNearest(x, y, colour);
}

// Coordinates far outside any image are mapped to a column that is surely
// outside too, so that the int conversion never overflows.
static int RoundCoord(float v)
{
    if (!(std::fabs(v) < 1e9f))
        return -2000000000;
    return int(std::nearbyint(v));
}

static int FloorCoord(float v)
{
    if (!(std::fabs(v) < 1e9f))
        return -2000000000;
    return int(std::floor(v));
}

TPixelHdr THdrManager::SampleNearest(float x, float y) const
{
    return PixelAt(RoundCoord(x), RoundCoord(y));
}

TPixelHdr THdrManager::SampleKernel(float x, float y) const
{
    const int c = FloorCoord(x), d = FloorCoord(y), r = FRadius;
    if (c == -2000000000 || d == -2000000000)
        return Background;
    float b = 0, g = 0, rd = 0, a = 0;
    for (int i = d - r + 1; i <= d + r; ++i) {
        const float wy = FKernel(y - float(i));
        for (int j = c - r + 1; j <= c + r; ++j) {
            const float w = FKernel(x - float(j)) * wy;
            const TPixelHdr p = PixelAt(j, i);
            b += w * p.Blue;
            g += w * p.Green;
            rd += w * p.Red;
            a += w * p.Alpha;
        }
    }
    return {ClampUnit(b), ClampUnit(g), ClampUnit(rd), ClampUnit(a)};
}

void THdrManager::PlotNearest(float x, float y, const TPixelHdr &colour)
{
    const int c = RoundCoord(x), d = RoundCoord(y);
    if (Inside(c, d))
        BlendColorRGB(colour, Rows[size_t(d)][c], 1);
}

void THdrManager::PlotSpread(float x, float y, const TPixelHdr &colour)
{
    const int c = FloorCoord(x), d = FloorCoord(y);
    if (c == -2000000000 || d == -2000000000)
        return;
    const float fx = x - float(c), fy = y - float(d);
    const auto put = [&](int col, int row, float w) {
        if (Inside(col, row))
            BlendColorRGB(colour, Rows[size_t(row)][col], w);
    };
    put(c, d, (1 - fy) * (1 - fx));
    put(c + 1, d, (1 - fy) * fx);
    put(c, d + 1, fy * (1 - fx));
    put(c + 1, d + 1, fx * fy);
}
