/*
 * Storage and bulk operations of the float raster, plus the sampler that reads from it and plots
 * into it. Every raster is one block from AllocateBlock: below 2 MiB it comes from the C heap,
 * otherwise from TBlockCache, which maps aligned blocks and keeps up to two freed ones for reuse.
 * TPixelsHdr shares the block, so it goes back to the cache only when the last holder releases it.
 * Size setters drop the old raster before allocating, then call Changed, which fires OnChange.
 * Large copies go through StreamRows, smaller ones through ForEachLine; reductions and per-pixel
 * edits use the HdrOps.h helpers.
 */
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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Threshold between heap and mapped blocks, and the alignment of every mapped block.
constexpr size_t HugePageSize = size_t(2) << 20;

// Large blocks come straight from the kernel, 2 MiB aligned and advised for
// huge pages. Touching fresh pages is what costs most when an image is
// made (page faults, and compaction to find huge pages), so a few freed
// blocks are kept and handed to the next image of about the same size:
// images come and go in pairs (previews, undo copies, temporary results).
class TBlockCache {
public:
    // A block of at least `bytes`; zeroed when asked, else its old contents.
    // huge: a new block is advised for huge pages.
    std::shared_ptr<void> Acquire(size_t bytes, bool zero, bool huge)
    {
        // Sizes are kept as whole pages so that cached blocks and deleters agree. With 4 KiB
        // pages, 5,000,000 bytes becomes 1221 pages, which is 5,001,216 bytes.
        const size_t used = RoundUp(bytes);
        void *block = Take(used);
        if (block) {
            // Only a reused block needs clearing; fresh anonymous mappings arrive zero-filled from
            // the kernel. Bytes past `bytes` are never handed to the caller, so they are left as
            // they are.
            if (zero)
                std::memset(block, 0, bytes);
        } else {
            block = Map(used, huge);
        }
        try {
            // The deleter captures the rounded size, so Release gets exactly the length that Take
            // and munmap work with.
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
        // Placement new into static storage means no destructor is registered for exit. The local
        // static pointer is initialised once, even when several threads call Instance at the same
        // time.
        alignas(TBlockCache) static unsigned char storage[sizeof(TBlockCache)];
        static TBlockCache *cache = ::new (storage) TBlockCache;
        return *cache;
    }

private:
    // At most this many freed blocks are held. The oldest is dropped first.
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
        // The cache may hold an eighth of physical memory, capped at 1 GiB. With 4 GiB of RAM that
        // is 512 MiB; with 16 GiB the cap of 1 GiB applies. If sysconf fails, 4 GiB is assumed.
        const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        const size_t physical = pages > 0 && size > 0 ? size_t(pages) * size_t(size) : size_t(1) << 32;
        return std::min(physical / 8, size_t(1) << 30);
    }

    static void *Map(size_t used, bool huge)
    {
        // Maps 2 MiB more than needed so that a 2 MiB boundary with `used` bytes after it must lie
        // inside, then unmaps the head and tail. Example: raw 0x201000 and used 3 MiB give aligned
        // 0x400000, a head of 0x1FF000 bytes and a tail of 0x1000 bytes.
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
        // Only advice; its result is not checked, and the block works either way.
        if (huge)
            madvise(block, used, MADV_HUGEPAGE);
        return block;
    }

    // A cached block that fits without wasting more than a quarter of it.
    void *Take(size_t used)
    {
        std::lock_guard<std::mutex> lock(FMutex);
        for (size_t i = 0; i < FEntries.size(); ++i) {
            const TEntry e = FEntries[i];
            // An exact size, or a larger block wasting at most a quarter of itself. A cached 8 MiB
            // block serves 6.5 MiB (1.5 MiB spare, limit 2 MiB) but not 5 MiB (3 MiB spare). The
            // unmapped tail starts on a page boundary because both sizes are page multiples.
            if (e.Size == used || (e.Size > used && e.Size - used <= e.Size / 4)) {
                // The entry leaves the list under the lock, so no other thread can take the same
                // block.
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
        // Blocks to unmap are collected here and released after the lock is dropped, so munmap
        // never runs while other threads wait on the mutex.
        std::vector<TEntry> drop;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            // A block larger than the whole budget is never kept.
            if (size > Limit()) {
                drop.push_back({block, size});
            } else {
                FEntries.push_back({block, size});
                FTotal += size;
                // The newest block is at the back, so older blocks are evicted first until both
                // the count and the byte budget hold.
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

// Below 2 MiB, calloc or malloc is used and the block is freed with free. Larger sizes go through
// the cache, which applies its own rounding and alignment.
std::shared_ptr<void> AllocateBlock(size_t bytes, bool zero, bool huge)
{
    if (bytes < HugePageSize) {
        void *p = zero ? std::calloc(1, bytes) : std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        return std::shared_ptr<void>(p, std::free);
    }
    return TBlockCache::Instance().Acquire(bytes, zero, huge);
}

// Copies of whole images and of rectangles past this size use stores that
// bypass the cache: such a copy does not fit in it anyway, and a cached
// store first reads the line it writes, half as much memory traffic again.
// (The C library's memcpy streams only calls about the size of the
// last-level cache or larger, never a row.)
constexpr size_t StreamingCopyBytes = size_t(32) << 20;

// Non-temporal stores need a 16-byte aligned target; each 16-byte pixel is one unaligned load and
// one streamed store. An unaligned target falls back to memcpy.
void StreamRow(TPixelHdr *target, const TPixelHdr *source, int count)
{
#if defined(__SSE2__)
    if ((reinterpret_cast<uintptr_t>(target) & 15) == 0) {
        for (int i = 0; i < count; ++i)
            _mm_stream_ps(&target[i].Blue, _mm_loadu_ps(&source[i].Blue));
        return;
    }
#endif
    std::memcpy(target, source, size_t(count) * sizeof(TPixelHdr));
}

// count pixels from source(y) to target(y) for the rows [top, bottom), with
// StreamRow, on every core. Rows that follow each other in memory in both
// images (whole rows) go as one run: a stream restarted at every row is
// about a tenth slower.
template <class T, class S> void StreamRows(int top, int bottom, int count, T &&target, S &&source)
{
    // Each band handles its own rows, so no two threads write the same row.
    RunBands(top, bottom, DefaultBandRows, TBandOptions{false, false, true}, [&](const TBand &band) {
        for (int y = band.Begin; y < band.End;) {
            TPixelHdr *to = target(y);
            const TPixelHdr *from = source(y);
            int rows = 1;
            // Rows are merged into a single run only while both the target and the source pointers
            // advance by exactly `count` pixels. Whole rows of one block form a single run per
            // band; rows reordered with SwapRows break the run at each jump.
            while (y + rows < band.End && target(y + rows) == to + size_t(rows) * size_t(count) &&
                   source(y + rows) == from + size_t(rows) * size_t(count))
                ++rows;
            StreamRow(to, from, rows * count);
            y += rows;
        }
#if defined(__SSE2__)
        // Streamed stores are ordered by nothing else: done before the
        // band counts as done.
        _mm_sfence();
#endif
    });
}

} // namespace

// Sides are stored as uint16_t, which MaxImageSide (65535) always fits after the range check.
THdrImage::THdrImage(int width, int height)
{
    if (width < 0 || height < 0 || width > MaxImageSide || height > MaxImageSide)
        throw std::length_error("image size out of range");
    FWidth = uint16_t(width);
    FHeight = uint16_t(height);
    if (FWidth && FHeight)
        Allocate();
}

// Row y points at base + y * FWidth inside the single block. An image 1000 pixels square needs
// 16,000,000 bytes, so it takes the cache path.
void THdrImage::Allocate(bool zero, bool huge)
{
    const size_t rowBytes = size_t(FWidth) * sizeof(TPixelHdr);
    TPixelsHdr pixels;
    try {
        pixels.Block = AllocateBlock(rowBytes * FHeight, zero, huge);
        pixels.RowPtr.resize(FHeight);
    } catch (...) {
        // On failure the image ends up empty, with both sizes 0, rather than with sizes that have
        // no rows.
        FWidth = FHeight = 0;
        FPixels = TPixelsHdr();
        throw;
    }
    auto *base = static_cast<TPixelHdr *>(pixels.Block.get());
    for (size_t y = 0; y < FHeight; ++y)
        pixels.RowPtr[y] = base + y * FWidth;
    // FPixels is replaced only once the block and the row table both exist.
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
    // An unchanged width returns before Changed, so OnChange fires only on a real size change.
    if (value == FWidth)
        return;
    if (value == 0) {
        Clear();
    } else {
        // The old raster is released before Allocate, so a large block no longer shared elsewhere
        // can come straight back from the cache. When the height is 0, only the width is stored
        // and no rows exist.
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
    // A new size reallocates zero-filled rows. The fill below also runs when the size is
    // unchanged, unless the colour is NoColor.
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

void THdrImage::SetSizeForOverwrite(int width, int height)
{
    if (width < 0 || height < 0 || width > MaxImageSide || height > MaxImageSide)
        throw std::length_error("image size out of range");
    if (width == FWidth && height == FHeight)
        return;
    Clear();
    FWidth = uint16_t(width);
    FHeight = uint16_t(height);
    // The block is neither zeroed nor advised for huge pages.
    if (FWidth && FHeight)
        Allocate(false, false);
    else
        FWidth = FHeight = 0;
    Changed();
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
        // Unlike SetSizeForOverwrite, the block keeps the huge-page advice.
        Allocate(false);
        Changed();
    }
    const size_t bytes = size_t(FWidth) * sizeof(TPixelHdr);
    // 32 MiB is 33,554,432 bytes. A 1920 x 1080 image takes 33,177,600 bytes and is copied with
    // memcpy per row; 2048 x 1024 is exactly 32 MiB and is streamed.
    if (bytes * FHeight < StreamingCopyBytes) {
        ForEachLine(0, FHeight, FWidth, [&](int y) { std::memcpy(Row(y), source->Row(y), bytes); });
        return;
    }
    StreamRows(
        0, FHeight, FWidth, [&](int y) { return Row(y); }, [&](int y) { return source->Row(y); });
}

void THdrImage::Exchange(THdrImage *other)
{
    if (!other || other == this)
        return;
    // Only this image's OnChange is called; the other image's handler is not run, and handlers are
    // not swapped.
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
    return AnyPixel(*this, BoundsRect(), [](const TPixelHdr &p) { return p.Alpha < 1; });
}

namespace {

// Lowest and highest value of each channel, blue, green, red, alpha.
struct TChannelRanges {
    float Lo[4], Hi[4];
    void Merge(const TChannelRanges &part)
    {
        for (int c = 0; c < 4; ++c) {
            Lo[c] = std::min(Lo[c], part.Lo[c]);
            Hi[c] = std::max(Hi[c], part.Hi[c]);
        }
    }
};

// The channels of a pixel by index, blue, green, red, alpha.
float &Channel(TPixelHdr &p, int c)
{
    switch (c) {
    case 0: return p.Blue;
    case 1: return p.Green;
    case 2: return p.Red;
    default: return p.Alpha;
    }
}

} // namespace

// The first pass only counts. An image with no non-finite values returns 0 without being written
// to.
int64_t ReplaceNonFiniteValues(THdrImage &image)
{
    const TRect all = image.BoundsRect();
    int64_t count = 0;
    ReducePixels(
        image, all, count,
        [](int64_t &part, TPixelHdr p) {
            for (int c = 0; c < 4; ++c)
                part += !std::isfinite(Channel(p, c));
        },
        [](int64_t &acc, int64_t part) { acc += part; }, false);
    if (count == 0)
        return 0;
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starting at +Inf and -Inf lets the first finite value of each channel replace both bounds.
    TChannelRanges range{{inf, inf, inf, inf}, {-inf, -inf, -inf, -inf}};
    ReducePixels(
        image, all, range,
        [](TChannelRanges &part, TPixelHdr p) {
            for (int c = 0; c < 4; ++c) {
                const float v = Channel(p, c);
                if (std::isfinite(v)) {
                    part.Lo[c] = std::min(part.Lo[c], v);
                    part.Hi[c] = std::max(part.Hi[c], v);
                }
            }
        },
        [](TChannelRanges &acc, const TChannelRanges &part) { acc.Merge(part); }, false);
    // A channel with no finite value keeps Lo > Hi. For example, an alpha channel that is all NaN
    // keeps Lo = +Inf and Hi = -Inf, and both bounds become 0.
    for (int c = 0; c < 4; ++c)
        if (range.Lo[c] > range.Hi[c])
            range.Lo[c] = range.Hi[c] = 0;
    ForEachLine(0, image.Height(), image.Width(), [&](int y) {
        TPixelHdr *row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x)
            for (int c = 0; c < 4; ++c) {
                float &v = Channel(row[x], c);
                // Example: red values 0.2, 3.5, +Inf, -Inf and NaN become 0.2, 3.5, 3.5, 0.2 and
                // 0, and 3 is counted.
                if (std::isnan(v))
                    v = 0;
                else if (std::isinf(v))
                    v = v > 0 ? range.Hi[c] : range.Lo[c];
            }
    });
    return count;
}

// Only colour channels are tested. NaN fails every comparison, so it never counts as out of range.
bool THdrImage::IsOutOfRange() const
{
    return AnyPixel(*this, BoundsRect(), [](const TPixelHdr &p) {
        return p.Blue < 0 || p.Blue > 1 || p.Green < 0 || p.Green > 1 || p.Red < 0 || p.Red > 1;
    });
}

void THdrImage::GetMinMax(const TRect &rect, float &min, float &max) const
{
    struct TRange {
        float Lo = 99999, Hi = -99999;
    } range;
    // Alpha is ignored. `any` is false when the clipped rectangle is empty, and then the outputs
    // are not written.
    const bool any = ReducePixels(
        *this, rect, range,
        [](TRange &part, const TPixelHdr &p) {
            part.Lo = std::min({part.Lo, p.Blue, p.Green, p.Red});
            part.Hi = std::max({part.Hi, p.Blue, p.Green, p.Red});
        },
        [](TRange &acc, const TRange &part) {
            acc.Lo = std::min(acc.Lo, part.Lo);
            acc.Hi = std::max(acc.Hi, part.Hi);
        });
    if (any) {
        min = range.Lo;
        max = range.Hi;
    }
}

void THdrImage::GetChannelMinMax(const TRect &rect, float &minRed, float &maxRed, float &minGreen, float &maxGreen,
                                 float &minBlue, float &maxBlue) const
{
    // The alpha slots are unused; they start at 0 so Merge leaves them 0.
    TChannelRanges range{{99999, 99999, 99999, 0}, {-99999, -99999, -99999, 0}};
    const bool any = ReducePixels(
        *this, rect, range,
        [](TChannelRanges &part, const TPixelHdr &p) {
            part.Lo[2] = std::min(part.Lo[2], p.Red);
            part.Hi[2] = std::max(part.Hi[2], p.Red);
            part.Lo[1] = std::min(part.Lo[1], p.Green);
            part.Hi[1] = std::max(part.Hi[1], p.Green);
            part.Lo[0] = std::min(part.Lo[0], p.Blue);
            part.Hi[0] = std::max(part.Hi[0], p.Blue);
        },
        [](TChannelRanges &acc, const TChannelRanges &part) { acc.Merge(part); });
    if (any) {
        minRed = range.Lo[2], maxRed = range.Hi[2], minGreen = range.Lo[1], maxGreen = range.Hi[1];
        minBlue = range.Lo[0], maxBlue = range.Hi[0];
    }
}

void THdrImage::AddToRGB(float value, const TRect &rect)
{
    // No clamping is applied, so values may leave 0..1.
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
    // Both rectangles are clipped in place. The clipped source rectangle is then placed with its
    // top-left at (x, y) and intersected with the clip.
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
    // Offsets from target to source coordinates. Example: source {10, 10, 60, 40} placed at (100,
    // 0) in an image 120 wide gives dest {100, 0, 120, 30}, dx = -90 and dy = 10, so target column
    // 100 reads source column 10.
    const int dx = sourceRect.Left - x, dy = sourceRect.Top - y;
    const size_t bytes = size_t(dest.Width()) * sizeof(TPixelHdr);
    const auto copyRow = [&](int j) {
        // memmove, because source and target ranges may overlap within one row of the same image.
        std::memmove(target->Row(j) + dest.Left, source->Row(j + dy) + dest.Left + dx, bytes);
    };
    // Within one image a row may be the source of another: keep the order.
    if (source == target) {
        for (int j = dest.Top; j < dest.Bottom; ++j)
            copyRow(j);
    } else if (bytes * size_t(dest.Height()) < StreamingCopyBytes) {
        ForEachLine(dest.Top, dest.Bottom, dest.Width(), copyRow);
    } else {
        // Two images never share rows, so no row overlaps another.
        StreamRows(
            dest.Top, dest.Bottom, dest.Width(), [&](int j) { return target->Row(j) + dest.Left; },
            [&](int j) { return source->Row(j + dy) + dest.Left + dx; });
    }
}

// Unlike CopyRect, nothing is clipped. The call does nothing unless `rect` lies wholly in a and
// its copy at (x, y) lies wholly in b.
void SwapRect(THdrImage *a, const TRect &rect, THdrImage *b, int x, int y)
{
    if (!a || !b || a->IsEmpty() || b->IsEmpty() || RectIsEmpty(rect))
        return;
    if (!RectInRect(rect, a->BoundsRect()) || x < 0 || y < 0)
        return;
    const TRect area{x, y, x + rect.Width(), y + rect.Height()};
    if (!RectInRect(area, b->BoundsRect()))
        return;
    const auto swapRow = [&](int j) {
        std::swap_ranges(a->Row(rect.Top + j) + rect.Left, a->Row(rect.Top + j) + rect.Right, b->Row(y + j) + x);
    };
    // Within one image, rows are swapped serially from the top down, so the result follows that
    // order when the two areas overlap.
    if (a == b) {
        for (int j = 0; j < rect.Height(); ++j)
            swapRow(j);
    } else {
        ForEachLine(0, rect.Height(), rect.Width(), swapRow);
    }
}

void BlendRect(const THdrImage *source, TRect sourceRect, THdrImage *target, int x, int y, TRect targetClip,
               float opacity)
{
    // Non-positive opacity changes nothing. MixPixel copies the pixel at opacity 1 or more and
    // otherwise mixes all four channels, alpha included.
    if (opacity <= 0)
        return;
    TRect dest;
    if (!CopyGeometry(source, sourceRect, target, x, y, targetClip, dest))
        return;
    const int dx = sourceRect.Left - x, dy = sourceRect.Top - y;
    const auto blendRow = [&](int j) {
        // The source row pointer is pre-shifted by dx, so src[i] is source column i + dx for
        // target column i.
        const TPixelHdr *src = source->Row(j + dy) + dx;
        TPixelHdr *dst = target->Row(j);
        for (int i = dest.Left; i < dest.Right; ++i)
            MixPixel(src[i], dst[i], opacity);
    };
    if (source == target) {
        for (int j = dest.Top; j < dest.Bottom; ++j)
            blendRow(j);
    } else {
        ForEachLine(dest.Top, dest.Bottom, dest.Width(), blendRow);
    }
}

void FillRectRGB(const TPixelHdr &colour, THdrImage *image, const TRect &rect, float opacity)
{
    // Nothing happens for a transparent colour or non-positive opacity. Only colours are mixed,
    // with weight colour.Alpha * opacity, and the pixel's alpha is kept.
    if (!image || opacity <= 0 || colour.Alpha <= 0)
        return;
    ForEachPixel(*image, rect, [&](TPixelHdr &p) { BlendColorRGB(colour, p, opacity); });
}

void FillRectBlend(const TPixelHdr &colour, THdrImage *image, const TRect &rect, float opacity)
{
    // Same as FillRectRGB, but BlendColor also raises the pixel's alpha.
    if (!image || opacity <= 0 || colour.Alpha <= 0)
        return;
    ForEachPixel(*image, rect, [&](TPixelHdr &p) { BlendColor(colour, p, opacity); });
}

// ---------------------------------------------------------------- sampler

namespace {

using TKernelFn = float (*)(float);

struct TKernelInfo {
    TKernelFn Fn;
    int Radius;
};

// Maps THdrManager filter numbers 2..9 to a kernel and its support radius in pixels. Any other
// number has no kernel.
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

// Returns 0 for filters without a kernel (0, 1 and unknown numbers).
float FilterKernel(int filter, float x)
{
    const TKernelInfo k = KernelInfo(filter);
    return k.Fn ? k.Fn(x) : 0;
}

int FilterRadius(int filter)
{
    // At least 1, so nearest and unknown filters report radius 1.
    return std::max(1, KernelInfo(filter).Radius);
}

// Rows copies the row table and shares the block. The clipped rectangle becomes inclusive bounds:
// {0, 0, 100, 50} on a 200 x 200 image gives Bounds {0, 0, 99, 49}. FKernel starts as bilinear so
// Kernel() is callable, but SetFilter(1) selects nearest sampling.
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
    // A number outside 0..9 only changes FFilter; the sampling mode and kernel stay as they were.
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
    // With ClampToEdge, positions outside are moved to the nearest edge pixel instead of reading
    // Background.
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
    // NaN also fails the comparison. Since sides are at most 65535, -2000000000 is outside every
    // Bounds, so Inside and PixelAt reject it.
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
    // Reads 2r taps per axis from c - r + 1 to c + r. With r = 2 and x = 10.3, columns 9..12 get
    // weights K(1.3), K(0.3), K(-0.7) and K(-1.7).
    const int c = FloorCoord(x), d = FloorCoord(y), r = FRadius;
    if (c == -2000000000 || d == -2000000000)
        return Background;
    float b = 0, g = 0, rd = 0, a = 0;
    for (int i = d - r + 1; i <= d + r; ++i) {
        // The row weight is computed once per row of taps.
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
    // Each channel is clamped to 0..1, which also cuts the overshoot of kernels with negative
    // lobes. Nearest sampling returns values unclamped.
    return {ClampUnit(b), ClampUnit(g), ClampUnit(rd), ClampUnit(a)};
}

void THdrManager::PlotNearest(float x, float y, const TPixelHdr &colour)
{
    const int c = RoundCoord(x), d = RoundCoord(y);
    // Opacity 1, so the colour's own alpha is the weight and the pixel's alpha is kept.
    if (Inside(c, d))
        BlendColorRGB(colour, Rows[size_t(d)][c], 1);
}

// Always a bilinear splat to four neighbours, whichever kernel filter is chosen. For x = 10.25 and
// y = 5.5, the weights are 0.375, 0.125, 0.375 and 0.125, which sum to 1.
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
