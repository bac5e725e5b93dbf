// Recovery files of a 6000 x 4000 document: one slice of rows (what the
// editor writes between two events), the flush and rename that end a
// write, a whole write, and a whole read with its checks.
#include "io/ImageDocument.h"
#include "io/Recovery.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int W = 6000, H = 4000;

// Creates a uniquely named folder with mkdtemp, which replaces the XXXXXX in place; on failure
// Folder stays empty. The destructor removes the folder and all its files, using the error_code
// overload so it cannot throw.
struct TScratch {
    TScratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumini-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            Folder = pattern;
    }
    ~TScratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
    std::string Folder;
};

void Fill(TImageDocument &doc)
{
    // The document gets the same gradient as the other I/O benchmarks, with values up to 3 in the
    // third channel, plus a file name and HasFile set.
    doc.Image = THdrImage(W, H);
    for (int y = 0; y < H; ++y) {
        TPixelHdr *row = doc.Image.Row(y);
        for (int x = 0; x < W; ++x)
            row[x] = {float(x) / W, float(y) / H, 3.0f * float(x + y) / (W + H), 1};
    }
    doc.FileName = "/home/u/picture.exr";
    doc.HasFile = true;
}

void BM_RecoverySlice(benchmark::State &state)
{
    TScratch scratch;
    TImageDocument doc;
    Fill(doc);
    const std::string path = scratch.Folder + "/1-1.lrec";
    TRecoveryWriter writer;
    for (auto _ : state) {
        // A new write begins only when none is running or the last one has written all its rows;
        // Abort and Begin are paused out, so only Step is timed.
        if (!writer.Busy() || writer.Done()) {
            state.PauseTiming();
            writer.Abort();
            if (!writer.Begin(path, doc, doc.FileName, 0))
                return state.SkipWithError(writer.Error().c_str());
            state.ResumeTiming();
        }
        // The argument is the rows per step: at 43 rows one step counts 43 x 6000 x 16 = 4,128,000
        // bytes, and a full write of 4000 rows takes 94 steps, the last with one row.
        if (!writer.Step(doc, int(state.range(0))))
            return state.SkipWithError(writer.Error().c_str());
    }
    // Ends any write still in progress once the loop is over.
    writer.Abort();
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * W * 16);
}

// The end of a write: the flush to disk and the rename, a pause of its
// own between two events.
void BM_RecoveryFinish(benchmark::State &state)
{
    TScratch scratch;
    TImageDocument doc;
    Fill(doc);
    const std::string path = scratch.Folder + "/1-1.lrec";
    TRecoveryWriter writer;
    for (auto _ : state) {
        // Begin and every Step run untimed, since Finish ends the write and the next iteration
        // must start a new one; only Finish is measured.
        state.PauseTiming();
        if (!writer.Begin(path, doc, doc.FileName, 0))
            return state.SkipWithError(writer.Error().c_str());
        while (!writer.Done())
            if (!writer.Step(doc, 43))
                return state.SkipWithError(writer.Error().c_str());
        state.ResumeTiming();
        if (!writer.Finish())
            return state.SkipWithError(writer.Error().c_str());
    }
}

void BM_RecoveryWrite(benchmark::State &state)
{
    TScratch scratch;
    TImageDocument doc;
    Fill(doc);
    std::string error;
    // Each iteration writes the whole file again to the same path.
    for (auto _ : state)
        if (!WriteRecoveryFile(scratch.Folder + "/1-1.lrec", doc, doc.FileName, 0, error))
            return state.SkipWithError(error.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 16);
}

void BM_RecoveryRead(benchmark::State &state)
{
    TScratch scratch;
    std::string error;
    const std::string path = scratch.Folder + "/1-1.lrec";
    {
        TImageDocument doc;
        Fill(doc);
        if (!WriteRecoveryFile(path, doc, doc.FileName, 0, error))
            return state.SkipWithError(error.c_str());
    }
    for (auto _ : state) {
        TImageDocument doc;
        TRecoveryInfo info;
        if (!ReadRecoveryFile(path, doc, info, error))
            return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(doc.Image.Row(0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * W * H * 16);
}

} // namespace

// Rows per step: 16, 43 and 128.
BENCHMARK(BM_RecoverySlice)->Arg(16)->Arg(43)->Arg(128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecoveryFinish)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecoveryWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecoveryRead)->Unit(benchmark::kMillisecond)->Iterations(3);
