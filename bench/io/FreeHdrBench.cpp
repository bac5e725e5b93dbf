// Conversions between library bitmaps and the float raster, and the whole
// -convert process, on 6000 x 4000 images.
#include "io/FreeHdr.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

// The whole program converting a 6000 x 4000 OpenEXR file to PNG.
void BM_ConvertProcessExrToPng(benchmark::State &state)
{
    if (!Ready())
        return state.SkipWithError("no image library");
    const std::string dir = std::filesystem::temp_directory_path() / "lumini-bench";
    std::filesystem::create_directories(dir);
    const std::string exr = dir + "/big.exr", png = dir + "/big.png";
    if (!std::filesystem::exists(exr)) {
        const THdrImage img = Gradient();
        TFreeExtraData extra;
        extra.HdrState = 1;
        SaveImageFile(&img, exr, extra);
    }
    for (auto _ : state) {
        std::string exe = LUMINI_EXE;
        char *argv[] = {exe.data(), const_cast<char *>("-convert"), const_cast<char *>(exr.c_str()),
                        const_cast<char *>(png.c_str()), nullptr};
        pid_t pid;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
            return state.SkipWithError("cannot start the program");
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return state.SkipWithError("conversion failed");
    }
}

} // namespace

BENCHMARK(BM_BitmapToHdr)->Arg(24)->Arg(96)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HdrToBitmap8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertProcessExrToPng)->Unit(benchmark::kMillisecond)->Iterations(3);
