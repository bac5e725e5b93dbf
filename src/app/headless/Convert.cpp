/*
 * Runs the -convert mode. It checks the argument count, that the source is in a readable format
 * and that the destination names a writable one, then loads with tone mapping and saves. Each
 * failure becomes one line on standard error. The image library is initialised around the whole
 * conversion and released on every path, because exceptions from the conversion are caught before
 * DoneImageLibrary.
 */
#include "app/headless/Convert.h"

#include "app/headless/CommandLine.h"

#include "io/FileFormats.h"
#include "io/FreeHdr.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

static std::string Lower(std::string s)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

static void Report(const std::string &line)
{
    std::fprintf(stderr, "lumini: %s\n", line.c_str());
}

TToneMapMode ToneMapFromName(const std::string &name, TToneMapMode fallback)
{
    const std::string n = Lower(name);
    // Walks the enum range and compares against ToneMapKeywords indexed by the mode. An empty
    // name, as when no fourth argument was given, matches nothing and yields the fallback.
    for (int mode = tmNone; mode <= tmJimAndRichard; ++mode)
        if (n == ToneMapKeywords[mode])
            return TToneMapMode(mode);
    return fallback;
}

int RunCommandLine(const std::vector<std::string> &args)
{
    if (args.size() < 2 || Lower(args[1]) != "-convert")
        return -1;
    return ConvertCommandLine(args);
}

int ConvertCommandLine(const std::vector<std::string> &args)
{
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s\n", ConvertUsage);
        return ExitUsage;
    }
    const std::string &source = args[2], &destination = args[3];
    InitImageLibrary();
    // Starts as a failure; only a successful ConvertFile turns it into ExitOk.
    int result = ExitFailed;
    if (!IsReadableImage(source)) {
        Report("cannot load \"" + source + "\": not an image format the program reads");
    } else if (!IsWritableImageName(destination)) {
        Report("cannot save \"" + destination + "\": conversion writes only " + "bitmap, JPEG, PNG and TIFF files");
    } else {
        // The tone-map keyword is optional, and an unknown keyword quietly falls back to
        // tmJimAndRichard instead of being refused.
        const TToneMapMode mode = ToneMapFromName(args.size() > 4 ? args[4] : std::string(), tmJimAndRichard);
        std::string error;
        try {
            if (ConvertFile(source, destination, mode, error))
                result = ExitOk;
            else
                Report(error);
        } catch (const std::exception &e) {
            Report("converting \"" + source + "\" failed: " + e.what());
        } catch (...) {
            Report("converting \"" + source + "\" failed");
        }
    }
    DoneImageLibrary();
    return result;
}

bool LoadToneMapped(const std::string &source, TToneMapMode toneMapMode, THdrImage &image, TFreeExtraData &extra,
                    std::string &error)
{
    CheckFileExtension = false;
    if (!LoadImageFile(&image, source, extra)) {
        error = "cannot load \"" + source + "\": " + extra.Error;
        return false;
    }
    if (extra.NonFiniteValues > 0)
        Report("\"" + source + "\": " + NonFiniteNote(extra.NonFiniteValues));
    // A loaded alpha flag is dropped when no pixel is transparent, so the save writes no alpha
    // channel for it.
    if (extra.Alpha && !image.HasTransparency())
        extra.Alpha = false;
    // High-precision input is tone-mapped over the whole image, then HdrState is reset so the save
    // treats the data as already mapped.
    if (extra.HdrState != 0) {
        ToneMapImage(image, toneMapMode, false, 0, WholeRect);
        extra.HdrState = 0;
    }
    return true;
}

bool ConvertFile(const std::string &source, const std::string &destination, TToneMapMode toneMapMode,
                 std::string &error)
{
    TFreeExtraData extra;
    THdrImage image;
    if (!LoadToneMapped(source, toneMapMode, image, extra, error))
        return false;
    extra.Format = -1;
    if (!SaveImageFile(&image, destination, extra)) {
        error = "cannot save \"" + destination + "\": " + extra.Error;
        return false;
    }
    return true;
}
