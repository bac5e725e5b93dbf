// The scripts: the whole -batch process over ten 3000 x 2000 files, and
// both languages in process on a 6000 x 4000 document.
#include "app/headless/HeadlessHost.h"
#include "io/FreeHdr.h"
#include "script/Batch.h"
#include "script/VectorScript.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Declared for posix_spawn, which hands the child this process's own environment.
extern char **environ;

namespace {

// A photograph-like picture: smooth light, a fine texture and some colour.
THdrImage Picture(int w, int h, int seed)
{
    THdrImage img(w, h);
    for (int y = 0; y < h; ++y) {
        TPixelHdr *row = img.Row(y);
        for (int x = 0; x < w; ++x) {
            // The light rises along the diagonal, from 0.15 at (0, 0) toward 0.75 at the far
            // corner, and a sine texture of amplitude 0.08 rides on it; the seed shifts the sine's
            // phase, so each of the ten files differs.
            const float light = 0.15f + 0.6f * float(x + y) / float(w + h);
            const float texture = 0.08f * std::sin(float(x * 7 + y * 3 + seed) * 0.37f);
            row[x] = {ClampUnit(light * 0.8f + texture), ClampUnit(light + texture * 0.5f),
                      ClampUnit(light * 1.1f - texture), 1};
        }
    }
    return img;
}

// Ten 3000 x 2000 JPEG files made once in the temporary folder.
std::string BatchFolder()
{
    const std::string dir = std::filesystem::temp_directory_path() / "lumini-bench-batch";
    std::filesystem::create_directories(dir + "/in");
    std::filesystem::create_directories(dir + "/out");
    for (int i = 0; i < 10; ++i) {
        const std::string name = dir + "/in/photo" + std::to_string(i) + ".jpg";
        // Files left from an earlier run are kept, so JPEG encoding is paid only once per
        // temporary folder.
        if (std::filesystem::exists(name))
            continue;
        const THdrImage img = Picture(3000, 2000, i);
        TFreeExtraData extra;
        SaveImageFile(&img, name, extra);
    }
    // The script is rewritten on every call, with this folder's full paths in it.
    std::ofstream(dir + "/script.txt") << "define source \"" << dir << "/in\"\n"
                                       << "define destination \"" << dir << "/out\" .jpg overwrite\n"
                                       << "whitebalance\n"
                                       << "contrast 10\n"
                                       << "saturate 20\n"
                                       << "unsharpmask 1.5\n"
                                       << "fit 1600 1600\n";
    return dir;
}

void BM_BatchProcessTenFiles(benchmark::State &state)
{
    InitImageLibrary();
    // Without the image library the benchmark reports an error and stops before making any files.
    if (!IsLibraryLoaded())
        return state.SkipWithError("no image library");
    const std::string dir = BatchFolder(), script = dir + "/script.txt";
    for (auto _ : state) {
        // The path is copied into a writable string because posix_spawn takes its arguments as
        // char pointers.
        std::string exe = LUMINI_EXE;
        char *argv[] = {exe.data(), const_cast<char *>("-batch"), const_cast<char *>(script.c_str()), nullptr};
        pid_t pid;
        // posix_spawn runs argv[0] as a path and does not search PATH.
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
            return state.SkipWithError("cannot start the program");
        int status = 0;
        // A child that was killed by a signal or exited with a nonzero code ends the benchmark
        // with an error.
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return state.SkipWithError("the batch run failed");
    }
    // Each iteration processes ten files and kIsRate divides by the measured time, so 3 iterations
    // of 4 s give 30 / 12 = 2.5 files/s.
    state.counters["files/s"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same five commands in process on one 6000 x 4000 document.
void BM_BatchCommandsInProcess(benchmark::State &state)
{
    const THdrImage source = Picture(6000, 4000, 1);
    // Both of the host's streams go to /dev/null, so its messages are not printed.
    std::FILE *null = std::fopen("/dev/null", "w");
    THeadlessHost host(null, null);
    TImageDocument &doc = *host.DocumentForLoading();
    for (auto _ : state) {
        // Restoring the pixels and emptying the history happen outside the timing, so every
        // iteration starts from the same image and the undo list does not grow.
        state.PauseTiming();
        doc.Image.Assign(&source);
        doc.UndoList.Clear();
        state.ResumeTiming();
        RunBatch(host, {"whitebalance", "contrast 10", "saturate 20", "unsharpmask 1.5", "fit 3200 3200"});
    }
    std::fclose(null);
}

void BM_VectorScript(benchmark::State &state)
{
    THdrImage source(6000, 4000);
    // The shapes are drawn on a plain white page.
    source.FillRect(WholeRect, WhitePixel);
    std::FILE *null = std::fopen("/dev/null", "w");
    THeadlessHost host(null, null);
    TImageDocument &doc = *host.DocumentForLoading();
    const std::vector<std::string> script{"pen.width=12",
                                          "fill.color=255,200,0",
                                          "circle=3000,2000,1500",
                                          "pen.style=dash",
                                          "polygon=100,3900,5900,3900,5900,100",
                                          "fill.color=80,160,255,160",
                                          "draw.rotate=30",
                                          "roundrect=500,500,2500,1500"};
    for (auto _ : state) {
        state.PauseTiming();
        // The white page is restored before each run, so every shape is drawn again on the same
        // image.
        doc.Image.Assign(&source);
        doc.UndoList.Clear();
        state.ResumeTiming();
        RunVectorScript(host, doc, script);
    }
    std::fclose(null);
}

} // namespace

// Three iterations are fixed because each one is slow, and real time is needed because the work
// runs in a child process, not in this one.
BENCHMARK(BM_BatchProcessTenFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BatchCommandsInProcess)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VectorScript)->Unit(benchmark::kMillisecond)->Iterations(3);
