/*
 * Implements -thumbnail. RunThumbnailCommandLine checks the mode and size, initialises the image
 * library, and turns any failure or exception into one line on standard error. ThumbnailFile loads
 * the source tone-mapped, fits it into SIZE x SIZE, resizes it and writes it as PNG.
 */
#include "app/headless/Thumbnail.h"

#include "app/headless/Convert.h"
#include "filters/HdrResize.h"
#include "image/LastError.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

namespace {

// Sizes up to the batch's largest; a file manager asks for 128 to 1024.
constexpr int MaxThumbnailSize = 19999;

// SIZE as a positive decimal number within the limit; 0 otherwise.
int ParseSize(const std::string &text)
{
    // At most five digits keeps std::stoi within int range and lets it do no sign or space
    // handling; "00128" passes and gives 128, while "0", "20000" or "12a" give 0.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return 0;
    const int size = std::stoi(text);
    return size <= MaxThumbnailSize ? size : 0;
}

} // namespace

int RunThumbnailCommandLine(const std::vector<std::string> &args)
{
    if (args.size() < 2)
        return -1;
    std::string mode = args[1];
    std::transform(mode.begin(), mode.end(), mode.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (mode != "-thumbnail")
        return -1;
    // The size is parsed only when there are exactly five arguments; any other count leaves 0,
    // which falls through to the usage message.
    const int size = args.size() == 5 ? ParseSize(args[2]) : 0;
    if (size == 0) {
        std::fprintf(stderr, "usage: %s (SIZE from 1 to %d)\n", ThumbnailUsage, MaxThumbnailSize);
        return ExitUsage;
    }
    // Indices 3 and 4 exist because a nonzero size implies five arguments.
    const std::string &source = args[3], &destination = args[4];
    InitImageLibrary();
    // Only a successful ThumbnailFile sets ExitOk; every other path fills error, which is then
    // printed.
    int result = ExitFailed;
    std::string error;
    try {
        if (!IsReadableImage(source))
            error = "cannot load \"" + source + "\": not an image format the program reads";
        else if (ThumbnailFile(source, destination, size, error))
            result = ExitOk;
    } catch (const std::exception &e) {
        error = "thumbnail of \"" + source + "\" failed: " + e.what();
    } catch (...) {
        error = "thumbnail of \"" + source + "\" failed";
    }
    if (result != ExitOk)
        std::fprintf(stderr, "lumini: %s\n", error.c_str());
    // Reached on every path after initialisation, since all exceptions are caught above.
    DoneImageLibrary();
    return result;
}

bool ThumbnailFile(const std::string &source, const std::string &destination, int size, std::string &error)
{
    TFreeExtraData extra;
    THdrImage image;
    // Tone mapping comes first: the resampler keeps values within 0..1.
    if (!LoadToneMapped(source, tmJimAndRichard, image, extra, error))
        return false;
    int width = image.Width(), height = image.Height();
    // width and height become the target size for the original dimensions; the longer side ends up
    // at size.
    FitSize(width, height, size, size, false);
    // Cleared so that LastError after a failed resize reports only that resize.
    ClearLastError();
    // image still has its original dimensions here, so AutoFilter is given both the target size
    // and the source size.
    if (!ResizeInPlace(image, width, height, AutoFilter(size, size, image.Width(), image.Height()), 0)) {
        error = "cannot resize \"" + source + "\": " + LastError();
        return false;
    }
    // A fresh record forces PNG whatever the destination's extension; only the source's alpha flag
    // is carried over.
    TFreeExtraData png;
    png.Format = fi::FIF_PNG;
    png.Alpha = extra.Alpha;
    if (!SaveImageFile(&image, destination, png)) {
        error = "cannot save \"" + destination + "\": " + png.Error;
        return false;
    }
    return true;
}
