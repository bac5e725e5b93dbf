// The parallel row engine: runs the rows of an operation on every core.
//
// Rows [first, last) are cut into bands whose height depends only on the
// work (never on the number of threads), and the bands are handed out to a
// pool of threads in any order. Three rules make results bit-identical at
// any thread count:
//   - a band writes only its own rows of the output; what it reads beside
//     them (a neighbourhood's halo) comes from a source no band writes;
//   - a band's result depends only on its rows and the source, never on
//     which thread ran it or which bands ran before it;
//   - a reduction (sums, minima, histograms) keeps one partial result per
//     band and merges them in band order on the calling thread.
//
// Threads: the machine's core count, or LUMINI_THREADS when it is set
// (1 runs everything on the calling thread). The calling thread works too.
// A band that starts work of its own through the engine runs it on its own
// thread, so operations may call each other freely.
//
// Progress and stopping: the calling thread alone talks to the progress
// hooks (HdrProgress.h), between its bands and while it waits for the
// others, so the window keeps repainting during long work; progress calls
// made on a worker (by work nested in a band) do nothing. Bands stop being
// taken once a stop is requested, unless the job must run to its end (a
// copy that restores an image). An exception thrown in a band
// (std::bad_alloc) is rethrown on the calling thread after every band has
// ended.
//
// Scratch: f receives the band and the slot of the thread running it
// (0 .. ThreadCount() - 1); bands of one slot never run at the same time,
// so per-slot row buffers and memos need no lock.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

struct TBand {
    int Begin; // first row
    int End;   // past the last row
    int Index; // 0 for the band starting at `first`, in row order
    int Slot;  // the thread running it, for per-thread scratch
};

// Threads the engine uses, at least 1.
int ThreadCount();
// Changes the number of threads; 0 returns to the default (LUMINI_THREADS
// or the core count). For tests and benchmarks; not while work runs.
void SetThreadCount(int threads);

// The default band height: small enough that two cores share even a short
// image, large enough that handing out a band costs nothing beside it.
inline constexpr int DefaultBandRows = 8;

// Number of bands of [first, last) at `bandRows` rows each.
inline int BandCount(int first, int last, int bandRows = DefaultBandRows)
{
    if (last <= first)
        return 0;
    bandRows = bandRows < 1 ? 1 : bandRows;
    return (last - first + bandRows - 1) / bandRows;
}

struct TBandOptions {
    // Report the rows done through StepProgress (the caller has opened the
    // progress with BeginProgress(last - first)).
    bool Progress = false;
    // False: every band runs even after a stop request.
    bool Stoppable = true;
    // False: the calling thread runs every band itself, for work so small
    // that waking the pool would cost more. The bands are the same.
    bool Parallel = true;
};

// Runs f(const TBand &) for every band of [first, last).
void RunBands(int first, int last, int bandRows, const TBandOptions &options,
              const std::function<void(const TBand &)> &f);

inline void RunBands(int first, int last, int bandRows, bool progress, const std::function<void(const TBand &)> &f)
{
    RunBands(first, last, bandRows, TBandOptions{progress}, f);
}

template <class F> void ForEachBand(int first, int last, F &&f, int bandRows = DefaultBandRows)
{
    RunBands(first, last, bandRows, false, f);
}

// partial(const TBand &) -> T for every band; the partial results merged
// in band order: merge(T &acc, const T &part), starting from `init`. init
// must leave a merge unchanged (0 for sums, an empty histogram): after a
// stop request the bands not run count as init.
template <class T, class P, class M>
T ReduceBands(int first, int last, T init, P &&partial, M &&merge, int bandRows = DefaultBandRows,
              const TBandOptions &options = {})
{
    const int count = BandCount(first, last, bandRows);
    std::vector<T> parts(size_t(count), init);
    RunBands(first, last, bandRows, options, [&](const TBand &band) { parts[size_t(band.Index)] = partial(band); });
    for (const T &part : parts)
        merge(init, part);
    return init;
}

// One object per thread slot, for row buffers and memos that bands reuse;
// each is made from the constructor's arguments.
template <class T> class TPerSlot {
public:
    template <class... A> explicit TPerSlot(const A &...args)
    {
        const int n = ThreadCount();
        FItems.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            FItems.emplace_back(args...);
    }
    T &operator[](int slot) { return FItems[size_t(slot)]; }
    std::vector<T> &All() { return FItems; }

private:
    std::vector<T> FItems;
};

// Scratch memory for work that every call needs anew (the seam rows and band
// buffers of the neighbourhood filters). Fresh pages cost a page fault each
// at first touch, on every call again, and faults taken on several cores
// wait for each other in the kernel; a live preview pays them on every move
// of a slider. So released blocks are kept (a few, within a total) and the
// next call that fits takes one. Contents are whatever the last user left.
struct TScratchRelease {
    size_t Bytes;
    void operator()(void *block) const;
};
using TScratchBlock = std::unique_ptr<void, TScratchRelease>;
// A block of at least `bytes` (not 0); throws std::bad_alloc.
TScratchBlock AcquireScratch(size_t bytes);

// Scratch elements that are always written before they are read, so never
// cleared (clearing would be a serial pass over memory the bands fill
// anyway).
template <class T> class TScratchBuffer {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    TScratchBuffer() = default;
    explicit TScratchBuffer(size_t count) { Reserve(count); }
    // Room for at least count elements; growing drops the old contents.
    void Reserve(size_t count)
    {
        if (count <= FCount)
            return;
        FBlock.reset();
        FCount = 0;
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        FBlock = AcquireScratch(count * sizeof(T));
        FCount = count;
    }
    T *data() const { return static_cast<T *>(FBlock.get()); }

private:
    TScratchBlock FBlock{nullptr, TScratchRelease{0}};
    size_t FCount = 0;
};
