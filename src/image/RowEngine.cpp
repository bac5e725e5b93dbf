/*
 * Runs a row range as bands spread over a shared worker pool, and keeps freed scratch blocks for
 * reuse. RunBands fills a TJob on its own stack. The calling thread and every worker claim band
 * indices from its atomic counter until the range is used up, a stop is requested or a band
 * throws; the first exception is rethrown once all threads have left the job. The pool is built
 * lazily, rebuilt whenever its thread count differs from the wanted one, and never destroyed.
 * Scratch blocks come from a size-matched cache before malloc and return to it through their
 * deleter.
 */
#include "image/RowEngine.h"

#include "image/HdrProgress.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Shared by every thread of one run: Next hands out band indices, RowsDone sums finished rows for
// progress, and Failed with Error keeps the first exception under ErrorLock.
struct TJob {
    int First = 0;
    int Last = 0;
    int BandRows = 1;
    int Count = 0;
    bool Stoppable = true;
    const std::function<void(const TBand &)> *Body = nullptr;
    std::atomic<int> Next{0};
    std::atomic<int> RowsDone{0};
    std::atomic<bool> Failed{false};
    std::mutex ErrorLock;
    std::exception_ptr Error;
};

// Set on every thread while it runs a band, and on the calling thread for
// the whole of its job: work started from there runs inline.
thread_local bool InsideJob = false;
// The slot an inline run reports in TBand, so nested work keeps the slot of the thread doing it; 0
// on the calling thread.
thread_local int OwnSlot = 0;

// Marks the calling thread as inside a job for a scope, also when the scope
// is left by an exception.
class TInsideJob {
public:
    TInsideJob() : FWas(InsideJob) { InsideJob = true; }
    ~TInsideJob() { InsideJob = FWas; }
    TInsideJob(const TInsideJob &) = delete;
    TInsideJob &operator=(const TInsideJob &) = delete;

private:
    bool FWas;
};

// Takes bands until none is left, a stop is requested or a band failed.
void RunTaken(TJob &job, int slot, bool reportProgress)
{
    for (;;) {
        if ((job.Stoppable && StopRequested()) || job.Failed.load(std::memory_order_relaxed))
            return;
        // Each index goes to exactly one thread. Example: First 0, Last 10, BandRows 4: index 2
        // gives rows 8 up to min(10, 12) = 10.
        const int index = job.Next.fetch_add(1, std::memory_order_relaxed);
        if (index >= job.Count)
            return;
        const int begin = job.First + index * job.BandRows;
        const TBand band{begin, std::min(job.Last, begin + job.BandRows), index, slot};
        try {
            (*job.Body)(band);
        } catch (...) {
            std::lock_guard lock(job.ErrorLock);
            if (!job.Error)
                job.Error = std::current_exception();
            job.Failed.store(true, std::memory_order_relaxed);
        }
        const int done =
            job.RowsDone.fetch_add(band.End - band.Begin, std::memory_order_relaxed) + band.End - band.Begin;
        if (reportProgress)
            StepProgress(done);
    }
}

class TPool {
public:
    explicit TPool(int threads) : FThreads(threads)
    {
        for (int slot = 1; slot < threads; ++slot)
            FWorkers.emplace_back([this, slot] { WorkerLoop(slot); });
    }

    ~TPool()
    {
        {
            std::lock_guard lock(FLock);
            FQuit = true;
        }
        FWake.notify_all();
        for (std::thread &t : FWorkers)
            t.join();
    }

    int Threads() const { return FThreads; }

    void Run(TJob &job, bool progress)
    {
        // One job at a time: a second thread calling in waits its turn.
        std::lock_guard turn(FTurn);
        {
            std::lock_guard lock(FLock);
            FJob = &job;
            // A new generation lets each waiting worker join this job once; seen in WorkerLoop
            // keeps a worker from rejoining it.
            ++FGeneration;
        }
        FWake.notify_all();
        RunTaken(job, 0, progress);
        std::unique_lock lock(FLock);
        FJob = nullptr; // no worker joins from now on
        // The job lives on RunBands' stack, so Run returns only after every worker that joined has
        // left it, as counted by FBusy.
        while (FBusy > 0) {
            if (!progress) {
                FDone.wait(lock, [this] { return FBusy == 0; });
                break;
            }
            FDone.wait_for(lock, std::chrono::milliseconds(50));
            lock.unlock();
            StepProgress(job.RowsDone.load(std::memory_order_relaxed));
            lock.lock();
        }
        lock.unlock();
        if (progress)
            StepProgress(job.RowsDone.load(std::memory_order_relaxed));
    }

private:
    void WorkerLoop(int slot)
    {
        InsideJob = true;
        OwnSlot = slot;
        MuteProgressOnThisThread();
        unsigned seen = 0;
        std::unique_lock lock(FLock);
        for (;;) {
            FWake.wait(lock, [&] { return FQuit || (FJob && FGeneration != seen); });
            if (FQuit)
                return;
            seen = FGeneration;
            TJob &job = *FJob;
            // FBusy is raised under the same lock Run holds when clearing FJob, so either Run sees
            // this worker as busy or the worker never sees the job.
            ++FBusy;
            lock.unlock();
            RunTaken(job, slot, false);
            lock.lock();
            if (--FBusy == 0)
                FDone.notify_all();
        }
    }

    const int FThreads;
    std::vector<std::thread> FWorkers;
    std::mutex FTurn;
    std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FDone;
    TJob *FJob = nullptr;
    unsigned FGeneration = 0;
    int FBusy = 0;
    bool FQuit = false;
};

int DefaultThreads()
{
    // The variable must parse fully as a number of at least 1 and is capped at 256. Otherwise the
    // hardware count is used, and 1 when that count is 0.
    if (const char *env = std::getenv("LUMINI_THREADS")) {
        char *end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && n >= 1)
            return int(std::min<long>(n, 256));
    }
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

std::mutex PoolLock;
int Requested = 0; // 0: DefaultThreads()

// Never destroyed: the workers wait for work until the process ends
// (threads that end while the leak checker of the sanitizer build stops
// the world at exit crash it), and work started from static destructors
// still finds the pool.
std::unique_ptr<TPool> &Pool()
{
    static auto *pool = new std::unique_ptr<TPool>();
    return *pool;
}

TPool *ThePool()
{
    std::lock_guard lock(PoolLock);
    const int want = Requested > 0 ? Requested : DefaultThreads();
    std::unique_ptr<TPool> &pool = Pool();
    // Replacing the pool destroys the old one, which joins its workers; a changed count takes
    // effect here.
    if (!pool || pool->Threads() != want)
        pool = std::make_unique<TPool>(want);
    return pool.get();
}

} // namespace

int ThreadCount()
{
    return ThePool()->Threads();
}

void SetThreadCount(int threads)
{
    std::lock_guard lock(PoolLock);
    Requested = std::max(0, threads);
}

void RunBands(int first, int last, int bandRows, const TBandOptions &options,
              const std::function<void(const TBand &)> &f)
{
    TJob job;
    job.First = first;
    job.Last = last;
    job.BandRows = std::max(1, bandRows);
    job.Count = BandCount(first, last, job.BandRows);
    job.Stoppable = options.Stoppable;
    job.Body = &f;
    if (job.Count == 0)
        return;
    // Inside a band, for a single band, or when not parallel, the work runs inline on this thread;
    // a nested Run would wait on FTurn, held by the outer Run.
    TPool *pool = InsideJob || job.Count == 1 || !options.Parallel ? nullptr : ThePool();
    {
        const TInsideJob inside;
        if (!pool || pool->Threads() == 1)
            RunTaken(job, OwnSlot, options.Progress);
        else
            pool->Run(job, options.Progress);
    }
    if (job.Error)
        std::rethrow_exception(job.Error);
}

namespace {

// The kept scratch blocks, oldest first.
class TScratchCache {
public:
    static TScratchCache &Instance()
    {
        // Never destroyed: blocks released during the program's exit still
        // find it.
        alignas(TScratchCache) static unsigned char storage[sizeof(TScratchCache)];
        static TScratchCache *cache = ::new (storage) TScratchCache;
        return *cache;
    }

    // The smallest kept block of bytes .. 2 x bytes, or nullptr.
    void *Take(size_t bytes, size_t &size)
    {
        std::lock_guard lock(FMutex);
        size_t best = FEntries.size();
        for (size_t i = 0; i < FEntries.size(); ++i) {
            const size_t s = FEntries[i].Size;
            // s / 2 <= bytes bounds the waste: for 100 bytes a kept block of 150 qualifies, one of
            // 300 does not.
            if (s >= bytes && s / 2 <= bytes && (best == FEntries.size() || s < FEntries[best].Size))
                best = i;
        }
        if (best == FEntries.size())
            return nullptr;
        const TEntry e = FEntries[best];
        FEntries.erase(FEntries.begin() + long(best));
        FTotal -= e.Size;
        size = e.Size;
        return e.Block;
    }

    void Release(void *block, size_t size)
    {
        std::vector<void *> drop;
        {
            std::lock_guard lock(FMutex);
            // A block over the limit is never kept. Otherwise the oldest blocks go until at most
            // eight remain and the total is within the limit. Blocks are freed only after the lock
            // is released.
            if (size > Limit()) {
                drop.push_back(block);
            } else {
                FEntries.push_back({block, size});
                FTotal += size;
                while (FEntries.size() > MaxBlocks || FTotal > Limit()) {
                    drop.push_back(FEntries.front().Block);
                    FTotal -= FEntries.front().Size;
                    FEntries.erase(FEntries.begin());
                }
            }
        }
        for (void *p : drop)
            std::free(p);
    }

private:
    static constexpr size_t MaxBlocks = 8;

    struct TEntry {
        void *Block;
        size_t Size;
    };

    // A sixteenth of the memory, at most 256 MiB.
    static size_t Limit()
    {
        const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        const size_t physical = pages > 0 && size > 0 ? size_t(pages) * size_t(size) : size_t(1) << 32;
        return std::min(physical / 16, size_t(256) << 20);
    }

    std::mutex FMutex;
    std::vector<TEntry> FEntries;
    size_t FTotal = 0;
};

} // namespace

void TScratchRelease::operator()(void *block) const
{
    TScratchCache::Instance().Release(block, Bytes);
}

TScratchBlock AcquireScratch(size_t bytes)
{
    size_t size = 0;
    if (void *block = TScratchCache::Instance().Take(bytes, size))
        return TScratchBlock(block, TScratchRelease{size});
    void *block = std::malloc(bytes);
    if (!block)
        throw std::bad_alloc();
    return TScratchBlock(block, TScratchRelease{bytes});
}
