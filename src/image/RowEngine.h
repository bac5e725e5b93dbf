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
// others, so the window keeps repainting during long work; workers stop
// taking bands once a stop is requested. An exception thrown in a band
// (std::bad_alloc) is rethrown on the calling thread after every band has
// ended.
//
// Scratch: f receives the band and the slot of the thread running it
// (0 .. ThreadCount() - 1); bands of one slot never run at the same time,
// so per-slot row buffers and memos need no lock.
#pragma once

#include <functional>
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

// Runs f(const TBand &) for every band of [first, last). When `progress`
// is set, the engine reports the rows done through StepProgress (the
// caller has opened the progress with BeginProgress(last - first)).
void RunBands(int first, int last, int bandRows, bool progress, const std::function<void(const TBand &)> &f);

template <class F> void ForEachBand(int first, int last, F &&f, int bandRows = DefaultBandRows)
{
    RunBands(first, last, bandRows, false, f);
}

// partial(const TBand &) -> T for every band; the partial results merged
// in band order: merge(T &acc, const T &part), starting from `init`.
template <class T, class P, class M>
T ReduceBands(int first, int last, T init, P &&partial, M &&merge, int bandRows = DefaultBandRows)
{
    const int count = BandCount(first, last, bandRows);
    std::vector<T> parts(size_t(count), init);
    RunBands(first, last, bandRows, false, [&](const TBand &band) { parts[size_t(band.Index)] = partial(band); });
    for (const T &part : parts)
        merge(init, part);
    return init;
}

// One object per thread slot, for row buffers and memos that bands reuse.
template <class T> class TPerSlot {
public:
    explicit TPerSlot(const T &prototype = T()) : FItems(size_t(ThreadCount()), prototype) {}
    T &operator[](int slot) { return FItems[size_t(slot)]; }
    std::vector<T> &All() { return FItems; }

private:
    std::vector<T> FItems;
};
