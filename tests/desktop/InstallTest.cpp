// The build's install rules and its Debian package, as a desktop and a
// clean machine see them: every file in its standard place, accepted by the
// desktop's own validators, and a packaged program that converts a file.
#include "io/FreeHdr.h"

#include "RunProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The application id is the base name of the desktop entry, metainfo, icon and thumbnailer files
// checked below.
const std::string AppId = LUMINI_APP_ID;

// Finds the tool with FindProgram; when it is absent the test records a failure instead of
// skipping and returns a default result, so the caller's checks run on empty output.
TProcessResult RunTool(const std::string &name, std::vector<std::string> args, std::vector<std::string> env = {})
{
    const std::string program = FindProgram(name);
    if (program.empty()) {
        ADD_FAILURE() << name << " is not installed (scripts/setup.sh installs it)";
        return {};
    }
    args.insert(args.begin(), program);
    return RunProcess(args, env);
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string &name)
{
    const std::string bytes = ReadBytes(name);
    // Bytes 1 to 3 of the PNG signature spell "PNG", and 24 bytes reach the end of the IHDR
    // height; shorter or other files give {0, 0}, which matches no expected size.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return {0, 0};
    // Reads four bytes as a big-endian value, as PNG stores them; the uint8_t cast keeps bytes
    // above 127 from sign-extending.
    auto be32 = [&](size_t at) {
        return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 | int(uint8_t(bytes[at + 2])) << 8 |
               int(uint8_t(bytes[at + 3]));
    };
    // Width sits at offset 16 and height at 20: 8 signature bytes, a 4-byte chunk length and the
    // 4-byte "IHDR" type come first.
    return {be32(16), be32(20)};
}

// The value of `key` in a desktop entry's main group.
std::string DesktopValue(const std::string &entry, const std::string &key)
{
    // The first line of the file that starts with "key=" wins, so a key in a later group could
    // match if the main group lacks it; a missing key gives an empty string.
    std::istringstream lines(ReadBytes(entry));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

} // namespace

TEST(InstallTest, EveryDesktopFileLandsInItsPlaceAndPassesTheValidators)
{
    TTempDir prefix;
    // Installs the current build tree into a fresh temporary prefix; every path below is built
    // from that prefix.
    const TProcessResult install = RunProcess({LUMINI_CMAKE, "--install", LUMINI_BUILD_DIR, "--prefix", prefix.Path()});
    ASSERT_EQ(install.ExitCode, 0) << install.StdOut << install.StdErr;
    const std::string share = prefix.File("share");

    // Runs the installed binary, not the build tree's, with DISPLAY emptied.
    const TProcessResult version = RunProcess({prefix.File("bin/lumini"), "--version"}, {"DISPLAY="});
    EXPECT_EQ(version.ExitCode, 0) << version.StdErr;

    const std::string entry = share + "/applications/" + AppId + ".desktop";
    const TProcessResult desktop = RunTool("desktop-file-validate", {entry});
    EXPECT_EQ(desktop.ExitCode, 0) << desktop.StdOut << desktop.StdErr;
    // The validator can print hints and still exit 0, so empty output is required as well.
    EXPECT_EQ(desktop.StdOut + desktop.StdErr, ""); // not even a hint
    EXPECT_EQ(DesktopValue(entry, "Exec"), "lumini %f");
    EXPECT_EQ(DesktopValue(entry, "Icon"), AppId);
    // A leading ";" lets each type be matched as ";type;", so a name cannot match inside a longer
    // one; the last type is found only if the value ends with ";".
    const std::string types = ";" + DesktopValue(entry, "MimeType");
    for (const char *type :
         {"image/jpeg", "image/png", "image/tiff", "image/bmp", "image/gif", "image/x-exr", "image/vnd.radiance"})
        EXPECT_NE(types.find(std::string(";") + type + ";"), std::string::npos) << type;

    const TProcessResult metainfo =
        RunTool("appstreamcli", {"validate", "--no-net", "--pedantic", share + "/metainfo/" + AppId + ".metainfo.xml"});
    EXPECT_EQ(metainfo.ExitCode, 0) << metainfo.StdOut << metainfo.StdErr;
    // "P: " marks pedantic-level issues in appstreamcli's report; none are allowed.
    EXPECT_EQ(metainfo.StdOut.find("P: "), std::string::npos) << metainfo.StdOut;

    // The hicolor theme takes a fixed-size icon only at exactly its size.
    EXPECT_TRUE(fs::is_regular_file(share + "/icons/hicolor/scalable/apps/" + AppId + ".svg"));
    // PngSize reads the real header, so a 48x48 folder must hold exactly a 48 by 48 image.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(PngSize(share + "/icons/hicolor/" + folder + "/apps/" + AppId + ".png"), std::make_pair(size, size))
            << folder;
    }

    // The thumbnailer's command, run as a file manager runs it.
    const std::string thumbnailer = share + "/thumbnailers/" + AppId + ".thumbnailer";
    EXPECT_EQ(DesktopValue(thumbnailer, "MimeType"), "image/x-exr;image/vnd.radiance;");
    // Splits Exec on whitespace and replaces each word: "lumini" with the installed binary, %s
    // with 64, %i with a test EXR and %o with an output file; other words pass through.
    std::istringstream exec(DesktopValue(thumbnailer, "Exec"));
    std::vector<std::string> command;
    for (std::string word; exec >> word;)
        command.push_back(word == "lumini" ? prefix.File("bin/lumini")
                          : word == "%s"   ? "64"
                          : word == "%i"   ? TestData("openexr_BrightRings_half_over1000.exr")
                          : word == "%o"   ? prefix.File("thumbnail")
                                           : word);
    const TProcessResult thumbnail = RunProcess(command, {"DISPLAY="});
    EXPECT_EQ(thumbnail.ExitCode, 0) << thumbnail.StdErr;
    EXPECT_EQ(PngSize(prefix.File("thumbnail")), std::make_pair(64, 64));

    // The shared MIME database built from the installed package knows
    // Radiance files by name and by content.
    const TProcessResult mime = RunTool("update-mime-database", {share + "/mime"});
    ASSERT_EQ(mime.ExitCode, 0) << mime.StdErr;
    const std::string globs = ReadBytes(share + "/mime/globs2");
    // globs2 lines are weight:type:pattern, so this finds *.hdr registered for the Radiance type.
    EXPECT_NE(globs.find(":image/vnd.radiance:*.hdr"), std::string::npos) << globs;
    EXPECT_NE(ReadBytes(share + "/mime/magic").find("#?RADIANCE"), std::string::npos);

    // The manual page, compressed as Debian installs it, renders without a
    // single warning.
    const std::string page = share + "/man/man1/lumini.1.gz";
    ASSERT_TRUE(fs::is_regular_file(page));
    // 0x1f 0x8b is the gzip magic number.
    EXPECT_EQ(ReadBytes(page).substr(0, 2), "\x1f\x8b");
    // The page path goes in as $0 of sh -c so it needs no quoting inside the command; -ww enables
    // all warnings and -z discards the output, so any standard error text is a warning.
    const TProcessResult roff = RunTool("sh", {"-c", "gzip -dc \"$0\" | groff -man -ww -z -Tutf8", page});
    EXPECT_EQ(roff.ExitCode, 0);
    EXPECT_EQ(roff.StdErr, "");
}

TEST(InstallTest, ThePackageInstalledFromScratchConvertsAFile)
{
    TTempDir work;
    // LUMINI_PACKAGE_BUILD points the script at the existing build tree; the package is written
    // into out.
    const TProcessResult package = RunProcess({LUMINI_SOURCE_DIR "/scripts/package.sh", work.File("out")},
                                              {"LUMINI_PACKAGE_BUILD=" LUMINI_BUILD_DIR});
    ASSERT_EQ(package.ExitCode, 0) << package.StdOut << package.StdErr;
    std::string deb;
    // The last .deb listed wins; with none, deb stays empty, rfind gives npos, npos + 1 is 0, and
    // the name assertion fails without throwing.
    for (const auto &file : fs::directory_iterator(work.File("out")))
        if (file.path().extension() == ".deb")
            deb = file.path().string();
    const std::string name = "lumini_" LUMINI_PROJECT_VERSION "_";
    ASSERT_EQ(deb.substr(deb.rfind('/') + 1, name.size()), name) << deb;

    // What the program loads at run time is declared beside what it links.
    const TProcessResult fields = RunTool("dpkg-deb", {"-f", deb, "Depends"});
    // Libraries and plugins the program loads at run time, not only those it links, must appear in
    // Depends.
    for (const char *dependency : {"libfreeimage3", "qt6-image-formats-plugins", "libqt6widgets6", "libqt6gui6"})
        EXPECT_NE(fields.StdOut.find(dependency), std::string::npos) << fields.StdOut;

    // dpkg -x unpacks the archive without installing it, so the converter below runs from the
    // extracted tree.
    const TProcessResult extract = RunTool("dpkg", {"-x", deb, work.File("root")});
    ASSERT_EQ(extract.ExitCode, 0) << extract.StdErr;
    for (const std::string &file : std::vector<std::string>{"usr/bin/lumini", "usr/share/man/man1/lumini.1.gz",
                                                            "usr/share/applications/" + AppId + ".desktop",
                                                            "usr/share/metainfo/" + AppId + ".metainfo.xml"})
        EXPECT_TRUE(fs::exists(work.File("root/" + file))) << file;

    fs::copy_file(TestData("pngsuite_basn2c08_rgb8.png"), work.File("photo.png"));
    const TProcessResult convert =
        RunProcess({work.File("root/usr/bin/lumini"), "-convert", work.File("photo.png"), work.File("photo.jpg")},
                   {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    ASSERT_EQ(convert.ExitCode, 0) << convert.StdErr;
    // A JPEG starts with FF D8 FF.
    EXPECT_EQ(ReadBytes(work.File("photo.jpg")).substr(0, 3), "\xff\xd8\xff");
    // The library is started only for this in-process load of the converted file and shut down
    // afterwards.
    InitImageLibrary();
    THdrImage image;
    TFreeExtraData extra;
    ASSERT_TRUE(LoadImageFile(&image, work.File("photo.jpg"), extra));
    // The source PNG is 32 by 32, and conversion must keep that size.
    EXPECT_EQ(image.Width(), 32);
    EXPECT_EQ(image.Height(), 32);
    DoneImageLibrary();
}
