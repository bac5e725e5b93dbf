// The editor driven as a user drives it: started on a copy of a photo under
// a virtual X server, with real key events (xdotool), then the file it
// saved is compared with what the operation gives.
#include "adjust/ColorAdjust.h"
#include "io/FreeHdr.h"

#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

const char *const Photo = "pngsuite_basn2c08_rgb8.png";

bool OnPath(const char *program)
{
    return RunProcess({"/usr/bin/which", program}).ExitCode == 0;
}

struct EndToEndTest : ::testing::Test {
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
        if (!OnPath("xvfb-run") || !OnPath("xdotool"))
            GTEST_SKIP() << "xvfb-run and xdotool are needed (scripts/setup.sh)";
        // The editor keeps its settings beside the program: start from none.
        Settings = std::filesystem::path(LUMINI_EXE).parent_path() / "lumini.ini";
        std::filesystem::remove(Settings);
        std::filesystem::copy_file(TestData(Photo), File());
        ASSERT_TRUE(LoadOriginal());
    }
    void TearDown() override
    {
        if (!Settings.empty())
            std::filesystem::remove(Settings);
    }
    bool LoadOriginal()
    {
        TFreeExtraData extra;
        return LoadImageFile(&Original, File(), extra);
    }
    std::string File() const { return Dir.File(Photo); }
    // Plays the steps of tests/e2e/drive.sh on the copy; the editor must
    // have quit by the end.
    void Drive(const std::vector<std::string> &steps)
    {
        std::vector<std::string> args{
            "/usr/bin/xvfb-run", "-a",  "-s", "-screen 0 1280x900x24 -dpi 96", LUMINI_TEST_DATA "/../e2e/drive.sh",
            LUMINI_EXE,          File()};
        args.insert(args.end(), steps.begin(), steps.end());
        const TProcessResult run = RunProcess(args, {"QT_QPA_PLATFORM=xcb", "ASAN_OPTIONS=detect_leaks=0", "LC_ALL=C"});
        ASSERT_EQ(run.ExitCode, 0) << run.StdErr;
    }
    // The saved copy equals the original with op applied, as saved.
    void ExpectSaved(const std::function<void(THdrImage &)> &op)
    {
        THdrImage expected;
        expected.Assign(&Original);
        op(expected);
        const std::string reference = Dir.File("expected.png");
        TFreeExtraData extra;
        ASSERT_TRUE(SaveImageFile(&expected, reference, extra));
        THdrImage saved, wanted;
        TFreeExtraData savedExtra, wantedExtra;
        ASSERT_TRUE(LoadImageFile(&saved, File(), savedExtra));
        ASSERT_TRUE(LoadImageFile(&wanted, reference, wantedExtra));
        ASSERT_EQ(saved.Width(), wanted.Width());
        ASSERT_EQ(saved.Height(), wanted.Height());
        int differ = 0;
        for (int y = 0; y < saved.Height(); ++y)
            for (int x = 0; x < saved.Width(); ++x)
                differ += !SamePixel(saved.Pixel(x, y), wanted.Pixel(x, y));
        EXPECT_EQ(differ, 0);
    }

    TTempDir Dir;
    std::filesystem::path Settings;
    THdrImage Original;
};

} // namespace

// "a" takes the selection tool, with which Alt opens the whole menu; Down
// walks its entries (Adjust is the fifth, Filter the sixth) and Right opens
// a submenu at its first entry.

TEST_F(EndToEndTest, NegativeFromTheAltPopupUndoneRedoneAndSaved)
{
    Drive({"key a", "key alt", "key Down Down Down Down Down Down Right", "key Return", "key ctrl+z",
           "key ctrl+shift+z", "key s", "key ctrl+q"});
    ExpectSaved([](THdrImage &image) {
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                TPixelHdr &p = image.Pixel(x, y);
                p = {1 - p.Blue, 1 - p.Green, 1 - p.Red, p.Alpha};
            }
    });
}

TEST_F(EndToEndTest, HueDialogFromTheAltPopupChangedWithKeysAndSaved)
{
    // "Hue" is the fourth dialog of Adjust. Its focus starts on Cancel; two
    // Tabs lead past "Direct preview" to the hue slider, which each Right
    // turns by a degree; Enter is Ok.
    Drive({"key a", "key alt", "key Down Down Down Down Down Right", "key Down Down Down Down Down Return", "wait Hue",
           "key Tab Tab", "key Right Right Right Right Right Right Right Right Right Right", "key Return", "key s",
           "key ctrl+q"});
    ExpectSaved([](THdrImage &image) { Apply(image, WholeRect, THueParams{10, 0, 0, 0}); });
}
