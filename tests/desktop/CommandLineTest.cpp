// The command-line conventions of the real program: help, version and
// refused options, all without a display; and which arguments the editor
// takes as its image.
#include "app/headless/CommandLine.h"

#include "RunProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// Puts the built executable in front as argv[0] and gives DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM empty values, so a passing check shows the mode ran with no display configured.
TProcessResult Lumini(std::vector<std::string> args)
{
    args.insert(args.begin(), LUMINI_EXE);
    return RunProcess(args, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
}

} // namespace

TEST(CommandLineTest, HelpListsEveryModeAndNeedsNoDisplay)
{
    // Both spellings must exit 0, write nothing to standard error, and print every usage line and
    // the exit-code section on standard output.
    for (const char *option : {"--help", "-h"}) {
        const TProcessResult r = Lumini({option});
        EXPECT_EQ(r.ExitCode, 0) << option << r.StdErr;
        EXPECT_EQ(r.StdErr, "") << option;
        for (const char *usage :
             {"lumini [IMAGE]", "lumini -convert SOURCE DESTINATION [tmnone|tmgamma|tmreinhard|tmjimandrichard]",
              "lumini -batch SCRIPT [FILE ...]", "lumini -vector SCRIPT SOURCE DESTINATION",
              "lumini -thumbnail SIZE SOURCE DESTINATION.png", "lumini --version", "Exit codes:"})
            EXPECT_NE(r.StdOut.find(usage), std::string::npos) << option << " lacks " << usage;
    }
}

TEST(CommandLineTest, VersionNamesTheProgramAndTheImageLibrary)
{
    const TProcessResult r = Lumini({"--version"});
    EXPECT_EQ(r.ExitCode, 0) << r.StdErr;
    const std::string first = "lumini (Lumenvistra Mini) " LUMINI_PROJECT_VERSION "\n";
    EXPECT_EQ(r.StdOut.substr(0, first.size()), first);
    // std::min stops substr from throwing out_of_range when the output is shorter than the
    // expected first line; the rest is then empty and the prefix assertion below fails instead.
    const std::string library = r.StdOut.substr(std::min(first.size(), r.StdOut.size()));
    // rfind at position 0 is a starts-with test: a build that reports the library missing is
    // accepted as it stands.
    if (library.rfind("image library: FreeImage not found", 0) == 0)
        return;
    // "image library: FreeImage 3.18.0 (libfreeimage.so.3)", the file as found
    const std::string prefix = "image library: FreeImage ";
    ASSERT_EQ(library.substr(0, prefix.size()), prefix) << r.StdOut;
    // Takes the text between the prefix and the next space, e.g. "3.18.0 (libfreeimage.so.3)"
    // gives "3.18.0"; with no space, npos minus the prefix length is still huge, so substr keeps
    // the rest.
    const std::string version = library.substr(prefix.size(), library.find(' ', prefix.size()) - prefix.size());
    // Exactly two dots plus the digits-only check below require a three-part number such as
    // 3.18.0.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_TRUE(std::all_of(version.begin(), version.end(), [](char c) { return c == '.' || std::isdigit(c); }))
        << version;
    EXPECT_NE(library.find(" (libfreeimage"), std::string::npos) << library;
}

TEST(CommandLineTest, UnknownOptionsExitWithOneLineNamingThem)
{
    // Each case pairs arguments with the quoted word the error must contain: an unknown option is
    // refused even after an image or after a Qt option with an attached value, and a bare
    // -platform gets its own "needs a value" message.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--frobnicate"}, "\"--frobnicate\""},    {{"-x"}, "\"-x\""},
        {{"image.png", "--fast"}, "\"--fast\""},   {{"-platform"}, "\"-platform\" needs a value"},
        {{"-platform=offscreen", "-Q"}, "\"-Q\""},
    };
    for (const auto &[args, named] : cases) {
        const TProcessResult r = Lumini(args);
        // Refused options exit 2, print nothing on standard output and exactly one
        // newline-terminated line on standard error.
        EXPECT_EQ(r.ExitCode, 2) << named << r.StdErr;
        EXPECT_EQ(r.StdOut, "");
        EXPECT_NE(r.StdErr.find(named), std::string::npos) << r.StdErr;
        EXPECT_EQ(std::count(r.StdErr.begin(), r.StdErr.end(), '\n'), 1) << r.StdErr;
        EXPECT_EQ(r.StdErr.back(), '\n');
    }
}

TEST(CommandLineTest, TheEditorTakesQtOptionsAndOneImage)
{
    // Each case pairs arguments with the expected start file: Qt options and their values are
    // skipped, only the first image counts, and "--" ends options, so in the last case "-title-"
    // is the window title and the second "--" is the image.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, ""},
        {{"photo.jpg"}, "photo.jpg"},
        {{"-platform", "offscreen", "photo.jpg"}, "photo.jpg"},
        {{"--style=fusion", "-reverse", "a.png", "b.png"}, "a.png"},
        {{"--", "-dash.png"}, "-dash.png"},
        {{"-qwindowtitle", "-title-", "--", "--"}, "--"},
    };
    for (auto [args, image] : cases) {
        // RunCommandLineModes runs in this process and takes a full argv, so a program name goes
        // first.
        args.insert(args.begin(), "lumini");
        const TCommandLine line = RunCommandLineModes(args);
        // Every editor case must come back with ExitCode -1 rather than a process exit status.
        EXPECT_EQ(line.ExitCode, -1) << image;
        EXPECT_EQ(line.StartFile, image);
    }
}
