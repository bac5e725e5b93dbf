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

namespace {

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
            ++FGeneration;
        }
        FWake.notify_all();
        RunTaken(job, 0, progress);
        std::unique_lock lock(FLock);
        FJob = nullptr; // no worker joins from now on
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
