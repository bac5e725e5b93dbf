// Loading and saving 6000 x 4000 OpenEXR and PNG files in this process and
// through the image-library worker, with the memory each path needs.
//
// Counters: peak_MB is how far this process's resident memory rose above
// its level before the first call (the image itself included; later calls
// reuse the freed raster, so only the first shows it); worker_MB is the
// peak resident size of the first worker of a load (run one case per
// process for exact figures). The worker holds the library's bitmap and
// two 2 MiB strips; the float image exists only in this process. A save's
// worker starts while this process holds the image, and the kernel counts
// that in, so saves show this process's figure only.
#include "io/FreeHdr.h"
#include "io/IoWorker.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int W = 6000, H = 4000;

const std::string &Folder()
{
    static const std::string dir = (std::filesystem::temp_directory_path() / "lumini-bench").string();
    return dir;
}

// A smooth gradient with values above 1 in the float file, so that both
// codecs do real work.
std::string Source(bool exr)
{
    std::filesystem::create_directories(Folder());
    const std::string name = Folder() + (exr ? "/worker-big.exr" : "/worker-big.png");
    if (!std::filesystem::exists(name)) {
        THdrImage img(W, H);
        for (int y = 0; y < H; ++y) {
            TPixelHdr *row = img.Row(y);
            for (int x = 0; x < W; ++x)
                row[x] = {float(x) / W, float(y) / H, 3.0f * float(x + y) / (W + H), 1};
        }
        TFreeExtraData extra;
        extra.HdrState = exr ? 1 : 0;
        const std::string program = IoWorkerProgram();
        SetIoWorkerProgram({});
        SaveImageFile(&img, name, extra);
        SetIoWorkerProgram(program);
    }
    return name;
}

long StatusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

// Starts a new peak of this process's resident memory at its current size.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool Prepare(benchmark::State &state, bool worker)
{
    InitImageLibrary();
    if (!IsLibraryLoaded()) {
        state.SkipWithError("no image library");
        return false;
    }
#ifdef LUMINI_EXE
    SetIoWorkerProgram(worker ? LUMINI_EXE : "");
#else
    if (worker) {
        state.SkipWithError("the program is not built");
        return false;
    }
#endif
    return true;
}

// The largest resident size of the workers collected so far. A worker
// starts inside this process's memory until it runs the program, and the
// kernel counts that in, so only the first worker of a fresh process gives
// its own figure; it is collected when the second call starts.
double WorkerPeakKb()
{
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return double(children.ru_maxrss);
}

void Finish(benchmark::State &state, double peakKb, double workerKb, bool worker)
{
    state.counters["peak_MB"] = peakKb / 1024.0;
    if (worker)
        state.counters["worker_MB"] = workerKb / 1024.0;
    SetIoWorkerProgram({});
}

// One load: how far this process's resident memory rose, in KiB.
double Load(const std::string &name, THdrImage &img, std::string &error)
{
    TFreeExtraData extra;
    ResetPeak();
    const long before = StatusKb("VmRSS");
    if (!LoadImageFile(&img, name, extra)) {
        error = extra.Error;
        return -1;
    }
    return double(StatusKb("VmHWM") - before);
}

// Arguments: 1 OpenEXR / 0 PNG, 1 worker / 0 in process. The first load of
// a process finds no raster to reuse and fresh memory is slow to come by
// (huge pages): it runs untimed and gives the memory figures.
void BM_LoadFile(benchmark::State &state)
{
    const bool exr = state.range(0) != 0, worker = state.range(1) != 0;
    if (!Prepare(state, worker))
        return;
    const std::string name = Source(exr);
    std::string error;
    double peakKb;
    {
        THdrImage first;
        peakKb = Load(name, first, error);
        if (peakKb < 0)
            return state.SkipWithError(error.c_str());
    }
    double workerKb = 0;
    for (auto _ : state) {
        THdrImage img;
        if (Load(name, img, error) < 0)
            return state.SkipWithError(error.c_str());
        if (workerKb == 0)
            workerKb = WorkerPeakKb();
        benchmark::DoNotOptimize(img.Row(H - 1)[W - 1]);
    }
    Finish(state, peakKb, workerKb, worker);
}

void BM_SaveFile(benchmark::State &state)
{
    const bool exr = state.range(0) != 0, worker = state.range(1) != 0;
    if (!Prepare(state, worker))
        return;
    const std::string program = IoWorkerProgram();
    SetIoWorkerProgram({});
    THdrImage img;
    TFreeExtraData loaded;
    LoadImageFile(&img, Source(exr), loaded);
    SetIoWorkerProgram(program);
    const std::string name = Folder() + (exr ? "/worker-out.exr" : "/worker-out.png");
    double peakKb = -1;
    for (auto _ : state) {
        TFreeExtraData extra;
        extra.HdrState = loaded.HdrState;
        ResetPeak();
        const long before = StatusKb("VmRSS");
        if (!SaveImageFile(&img, name, extra))
            return state.SkipWithError(extra.Error.c_str());
        if (peakKb < 0)
            peakKb = double(StatusKb("VmHWM") - before);
    }
    Finish(state, peakKb, 0, false);
}

} // namespace

BENCHMARK(BM_LoadFile)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveFile)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
