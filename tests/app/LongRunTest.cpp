// A long run for memory: images opened, edited and closed again and again
// in the editor. Disabled in the test run; scripts/long-run.sh runs it
// (LUMINI_LONG_RUN_CYCLES sets the number of cycles) and reads its figures.
#include "MainWindowFixture.h"

#include "app/FileCommands.h"
#include "dialogs/DlgCustom.h"

#include <QPushButton>

#include <fstream>
#include <malloc.h>

// The sanitizers' count of live heap bytes (absent from other builds).
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

int64_t HeapBytes()
{
    if (__sanitizer_get_current_allocated_bytes)
        return int64_t(__sanitizer_get_current_allocated_bytes());
    return int64_t(mallinfo2().uordblks);
}

int64_t ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}

using LongRunTest = TMainWindowFixture;

} // namespace

TEST_F(LongRunTest, DISABLED_OpenEditCloseCycles)
{
    const char *setting = std::getenv("LUMINI_LONG_RUN_CYCLES");
    const int cycles = setting ? std::atoi(setting) : 200;
    // Every kind of file the editor opens: 8 and 16 bits, palette, alpha,
    // half and float OpenEXR, TIFF, JPEG with metadata.
    const std::vector<std::string> files = {"pngsuite_basn2c08_rgb8.png",
                                            "pngsuite_basn6a16_rgba16.png",
                                            "pngsuite_basn3p08_palette8.png",
                                            "exiftool_GPS_exif_gps_iptc.jpg",
                                            "libtiff_rgb-3c-16b.tiff",
                                            "oiio_unpremult_float32_rgba.tif",
                                            "openexr_BrightRings_half_over1000.exr",
                                            "recurser_Landscape_6_orientation6.jpg",
                                            "bmpsuite_g_pal8.bmp"};
    Window->show();
    const int warm = std::min(cycles, 10);
    int64_t heapWarm = 0, residentWarm = 0, heapPeak = 0;
    const int64_t heapStart = HeapBytes(), residentStart = ResidentBytes();
    for (int i = 0; i < cycles; ++i) {
        ASSERT_TRUE(OpenImage(*Window, nullptr, TestData(files[size_t(i) % files.size()]))) << i;
        for (const TCommandId id : {cmNegative, cmRotateCw, cmAutoEqualize})
            ASSERT_TRUE(Actions().Run(id)) << i << " " << id;
        // A dialog with its preview and remembered values.
        ASSERT_TRUE(Actions().Run(cmGaussBlur)) << i;
        auto *dialog = static_cast<TFrmCustomDlg *>(Actions().Dialog(cmGaussBlur));
        ASSERT_TRUE(dialog && dialog->isVisible()) << i;
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        for (const TCommandId id : {cmUndo, cmRedo, cmUndo})
            ASSERT_TRUE(Actions().Run(id)) << i << " " << id;
        heapPeak = std::max(heapPeak, HeapBytes());
        Answers.push_back(mrNo); // "Save changes before continuing ?"
        ASSERT_TRUE(Actions().Run(cmClose)) << i;
        ASSERT_TRUE(WaitFor([&] { return Documents() == 0; })) << i;
        QTest::qWait(0);
        if (i + 1 == warm) {
            heapWarm = HeapBytes();
            residentWarm = ResidentBytes();
        }
    }
    const int64_t heapEnd = HeapBytes(), residentEnd = ResidentBytes();
    std::printf("long run: %d cycles; heap %lld at start, %lld after %d cycles, %lld at the end (peak %lld); "
                "resident %lld, %lld, %lld bytes\n",
                cycles, (long long)heapStart, (long long)heapWarm, warm, (long long)heapEnd, (long long)heapPeak,
                (long long)residentStart, (long long)residentWarm, (long long)residentEnd);
    // What the first cycles left (caches, the settings, Qt's own) may stay;
    // the rest must not grow with the number of cycles.
    EXPECT_LT(heapEnd - heapWarm, 1 << 20);
}
