// The vector script's statements, drawn onto a small image.
#include "FuzzInput.h"

#include "script/VPath.h"

// The first byte picks whether the target counts as having alpha; the rest becomes the script's
// lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    THdrImage image;
    image.SetSizeFill(64, 48, {0.25f, 0.5f, 0.75f, 1});
    TVectorialPath path;
    path.Target = &image;
    path.TargetHasAlpha = data[0] & 1;
    path.AutoDraw = true;
    // A rejected statement throws EReadError, and the checks below still run on the state the
    // earlier statements left.
    try {
        path.Execute(FuzzLines(data + 1, size - 1, 64));
    } catch (const EReadError &) {
    }
    // Whatever the statements set, the pen width, scale and rotation stay inside these ranges, and
    // drawing never resizes the target.
    FUZZ_CHECK(path.PenWidth >= 1 && path.PenWidth <= 100);
    FUZZ_CHECK(path.Scale >= 0.03f && path.Scale <= 30);
    FUZZ_CHECK(path.Rotation >= -359 && path.Rotation <= 359);
    FUZZ_CHECK(image.Width() == 64 && image.Height() == 48);
    CheckFinite(image);
    return 0;
}
