// Conversions between library bitmaps and the float raster, and the whole
// -convert and -thumbnail processes, on 6000 x 4000 images.
#include "io/FreeHdr.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int W = 6000, H = 4000;

bool Ready()
{
    InitImageLibrary();
    return IsLibraryLoaded();
}

THdrImage Gradient()
{
    THdrImage img(W, H);
    for (int y = 0; y < H; ++y) {
        TPixelHdr *row = img.Row(y);
        for (int x = 0; x < W; ++x)
            row[x] = {float(x) / W, float(y) / H, 3.0f * float(x + y) / (W + H), 1};
    }
    return img;
}

void BM_BitmapToHdr(benchmark::State &state)
{
    if (!Ready())
        return state.SkipWithError("no image library");
    const int bpp = int(state.range(0));
    TBmpFree bmp(bpp == 96 ? fi::FIT_RGBF : fi::FIT_BITMAP, W, H, bpp);
    for (int y = 0; y < H; ++y)
        std::fill(bmp.ScanLine(y), bmp.ScanLine(y) + size_t(W) * bpp / 8, uint8_t(0x3e));
    THdrImage img;
    for (auto _ : state) {
        TFreeExtraData extra;
        BitmapToHdr(&bmp, &img, extra);
        benchmark::DoNotOptimize(img.Row(0));
    }
}

void BM_HdrToBitmap8(benchmark::State &state)
{
    if (!Ready())
        return state.SkipWithError("no image library");
    const THdrImage img = Gradient();
    // The conversion alone: a format without a writer stops right after it.
    for (auto _ : state) {
        TFreeExtraData extra;
        extra.Format = 99;
        HdrToBitmap8(img, "/dev/null", extra);
    }
}

// A 6000 x 4000 OpenEXR file with values beyond 1, made once.
std::string BigExr()
{
    const std::string dir = std::filesystem::temp_directory_path() / "lumini-bench";
    std::filesystem::create_directories(dir);
    const std::string exr = dir + "/big.exr";
    if (!std::filesystem::exists(exr)) {
        const THdrImage img = Gradient();
        TFreeExtraData extra;
        extra.HdrState = 1;
        SaveImageFile(&img, exr, extra);
    }
    return exr;
}

// Times the whole program run with these arguments.
void BenchProgram(benchmark::State &state, std::vector<std::string> args)
{
    if (!Ready())
        return state.SkipWithError("no image library");
    args.insert(args.begin(), LUMINI_EXE);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return state.SkipWithError("cannot start the program");
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return state.SkipWithError("the program failed");
    }
}

// The whole program converting a 6000 x 4000 OpenEXR file to PNG.
void BM_ConvertProcessExrToPng(benchmark::State &state)
{
    const std::string exr = BigExr();
    BenchProgram(state, {"-convert", exr, exr.substr(0, exr.size() - 4) + ".png"});
}

// A file manager's thumbnail of that file, 256 pixels wide.
void BM_ThumbnailProcessExr(benchmark::State &state)
{
    const std::string exr = BigExr();
    BenchProgram(state, {"-thumbnail", "256", exr, exr.substr(0, exr.size() - 4) + "-256.png"});
}

} // namespace

BENCHMARK(BM_BitmapToHdr)->Arg(24)->Arg(96)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HdrToBitmap8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertProcessExrToPng)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ThumbnailProcessExr)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
