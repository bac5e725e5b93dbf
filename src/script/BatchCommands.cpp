#include "script/BatchCommands.h"

#include "adjust/ColorAdjust.h"
#include "adjust/ToneCurves.h"
#include "filters/BlurFilters.h"
#include "filters/DetailFilters.h"
#include "filters/HdrGeometry.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"
#include "image/HdrProgress.h"
#include "io/FileFormats.h"
#include "script/ScriptParse.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>

namespace {

// Pixel sizes of resize, fit and canvassize must lie in 1..MaxBatchSize.
constexpr int MaxBatchSize = 19999;
constexpr TColor32 White = 0xFFFFFFFFu;
constexpr int DefaultRotateFilter = 4; // bicubic

enum TOpFlags : int {
    ofGeometry = 1, // drops the selection first
    ofDirect = 2,   // changes the document directly: no busy state, no refresh
    ofRelayout = 4  // the size may change
};

// A parsed command, ready to run on the document's processing rectangle.
// False from Run: the operation could not be carried out (out of memory,
// or a rotated image beyond the largest size).
struct TBatchOp {
    int Flags = 0;
    std::function<bool(TImageDocument &, const TRect &)> Run;
};

using TOptionalOp = std::optional<TBatchOp>;

template <size_t N> int KeywordIndex(const char *const (&table)[N], const std::string &word)
{
    for (size_t i = 0; i < N; ++i)
        if (word == table[i])
            return int(i);
    return -1;
}

int TokenCount(const std::string &line)
{
    return ScriptFieldCount(line, ' ');
}

// First token from token `from` on that is a keyword of the table.
template <size_t N> int FirstKeyword(const char *const (&table)[N], const std::string &line, int from, int fallback)
{
    for (int n = from, count = TokenCount(line); n < count; ++n)
        if (const int i = KeywordIndex(table, Token(n, line)); i >= 0)
            return i;
    return fallback;
}

TColor32 FirstColour(const std::string &line, int from)
{
    TColor32 colour = White;
    for (int n = from, count = TokenCount(line); n < count; ++n)
        if (ParseColor(colour, Token(n, line)))
            return colour;
    return White;
}

bool HasToken(const std::string &line, int from, const char *word)
{
    for (int n = from, count = TokenCount(line); n < count; ++n)
        if (Token(n, line) == word)
            return true;
    return false;
}

float Percent(int32_t v)
{
    return float(v / 100.0);
}

// One value or three comma-separated values in token 1, as read by parse
// (integers or floats); false when neither form reads.
template <class T, class Parse> bool ReadOneOrThree(const std::string &line, Parse parse, T (&v)[3], bool &three)
{
    const std::string t = Token(1, line);
    three = parse(v[0], 0, t, ',') && parse(v[1], 1, t, ',') && parse(v[2], 2, t, ',');
    return three || parse(v[0], 0, t, ',');
}

// The first "x", with a space directly before and after it, becomes one
// space: 800x600, 800 x 600 and 800 600 read alike.
std::string SplitSizeAtX(const std::string &line)
{
    const size_t x = line.find('x');
    if (x == std::string::npos)
        return line;
    size_t begin = x, end = x + 1;
    if (begin > 0 && line[begin - 1] == ' ')
        --begin;
    if (end < line.size() && line[end] == ' ')
        ++end;
    return line.substr(0, begin) + " " + line.substr(end);
}

// Indices of BatchUnits.
enum TBatchUnit : int { buPixels = 0, buPercent = 1, buCm = 2, buInches = 3 };

// -1 when out of range.
int ToPixels(float value, int unit, int current, float resolution)
{
    double pixels;
    switch (unit) {
    case buPercent: pixels = double(value) * current / 100; break;
    case buCm: pixels = double(value) * resolution / 2.54; break;
    case buInches: pixels = double(value) * resolution; break;
    default: pixels = value; break;
    }
    return pixels >= 0 && pixels <= MaxBatchSize + 1 ? RoundEven(pixels) : -1;
}

struct TSizeArgs {
    int Width = 0, Height = 0;
    std::string Rest; // the line with its size split at "x"
};

// Width and height of resize, fit and canvassize in pixels of the document.
std::optional<TSizeArgs> ReadSize(const std::string &line, const TImageDocument &doc)
{
    TSizeArgs args;
    args.Rest = SplitSizeAtX(line);
    float w = 0, h = 0;
    if (!ParseFloat(w, 1, args.Rest, ' ') || !ParseFloat(h, 2, args.Rest, ' ') || !(w > 0) || !(h > 0))
        return std::nullopt;
    const int unit = FirstKeyword(BatchUnits, args.Rest, 3, buPixels);
    args.Width = ToPixels(w, unit, doc.Image.Width(), doc.Resolution);
    args.Height = ToPixels(h, unit, doc.Image.Height(), doc.Resolution);
    if (args.Width < 1 || args.Width > MaxBatchSize || args.Height < 1 || args.Height > MaxBatchSize)
        return std::nullopt;
    return args;
}

// The background of rotate and canvassize: transparent in a document with
// alpha; a colour that is not opaque switches the document's alpha on.
TPixelHdr Background(TImageDocument &doc, TColor32 colour)
{
    if (doc.AlphaEnabled)
        colour &= 0x00FFFFFFu;
    else if ((colour >> 24) != 255)
        doc.AlphaEnabled = true;
    return PixelFromColor(colour);
}

TBatchOp AreaOp(std::function<void(THdrImage &, const TRect &)> run)
{
    return {0, [run = std::move(run)](TImageDocument &doc, const TRect &area) {
                run(doc.Image, area);
                return true;
            }};
}

TOptionalOp ResizeOp(const std::string &line, const TImageDocument &doc, bool fit)
{
    const auto size = ReadSize(line, doc);
    if (!size)
        return std::nullopt;
    int width = size->Width, height = size->Height;
    const int oldWidth = doc.Image.Width(), oldHeight = doc.Image.Height();
    const int filter = FirstKeyword(BatchFilters, size->Rest, 3, AutoFilter(width, height, oldWidth, oldHeight));
    if (fit) {
        int w = oldWidth, h = oldHeight;
        FitSize(w, h, width, height, false);
        width = w;
        height = h;
    }
    return TBatchOp{ofGeometry | ofRelayout,
                    [=](TImageDocument &d, const TRect &) { return ResizeInPlace(d.Image, width, height, filter, 0); }};
}

TOptionalOp RotateOp(const std::string &line)
{
    float angle = 0;
    if (!ParseFloat(angle, 1, line, ' '))
        return std::nullopt;
    angle = std::clamp(angle, -359.0f, 359.0f);
    const TColor32 colour = FirstColour(line, 2);
    const int filter = FirstKeyword(BatchFilters, line, 2, DefaultRotateFilter);
    const bool adjustSize = !HasToken(line, 2, "noresize");
    return TBatchOp{ofGeometry | ofRelayout, [=](TImageDocument &d, const TRect &) {
                        return RotateInPlace(d.Image, angle, adjustSize, Background(d, colour), filter + 1);
                    }};
}

TOptionalOp CanvasSizeOp(const std::string &line, const TImageDocument &doc)
{
    const auto size = ReadSize(line, doc);
    if (!size)
        return std::nullopt;
    const int anchor = FirstKeyword(BatchPositions, size->Rest, 3, 4);
    const TColor32 colour = FirstColour(size->Rest, 3);
    const int width = size->Width, height = size->Height;
    return TBatchOp{ofGeometry | ofRelayout, [=](TImageDocument &d, const TRect &) {
                        return CanvasSizeInPlace(d.Image, width, height, Background(d, colour), anchor);
                    }};
}

TOptionalOp OneOrThreeInts(const std::string &line, void (*one)(THdrImage &, float, const TRect &),
                           void (*three)(THdrImage &, float, float, float, const TRect &))
{
    int32_t v[3];
    bool rgb;
    if (!ReadOneOrThree(line, ParseInt, v, rgb))
        return std::nullopt;
    if (rgb)
        return AreaOp(
            [=](THdrImage &img, const TRect &area) { three(img, Percent(v[2]), Percent(v[1]), Percent(v[0]), area); });
    return AreaOp([=](THdrImage &img, const TRect &area) { one(img, Percent(v[0]), area); });
}

TOptionalOp OneOrThreeFloats(const std::string &line, void (*one)(THdrImage &, float, const TRect &),
                             void (*three)(THdrImage &, float, float, float, const TRect &))
{
    float v[3];
    bool rgb;
    if (!ReadOneOrThree(line, ParseFloat, v, rgb))
        return std::nullopt;
    for (float &f : v)
        f = std::clamp(f, 0.2f, 5.0f);
    if (rgb)
        return AreaOp([=](THdrImage &img, const TRect &area) { three(img, v[2], v[1], v[0], area); });
    return AreaOp([=](THdrImage &img, const TRect &area) { one(img, v[0], area); });
}

// radius [amount] ["full"] of soften, gaussianblur and unsharpmask; "full"
// follows the last value read.
TOptionalOp SoftenFamilyOp(const std::string &line, bool (*fast)(THdrImage &, float, float, const TRect &),
                           bool (*full)(THdrImage &, float, float, float, const TRect &))
{
    float radius = 0;
    if (!ParseFloat(radius, 1, line, ' '))
        return std::nullopt;
    radius = std::clamp(radius, 0.1f, 50.0f);
    int32_t amount = 5;
    const bool amountRead = ParseInt(amount, 2, line, ' ');
    const float s = float(std::clamp(amount, 0, 10) / 10.0);
    if (Token(amountRead ? 3 : 2, line) == "full")
        return AreaOp([=](THdrImage &img, const TRect &area) { full(img, radius, radius, s, area); });
    return AreaOp([=](THdrImage &img, const TRect &area) { fast(img, radius, s, area); });
}

TOptionalOp BlurOp(const std::string &line)
{
    float radius = 0;
    if (!ParseFloat(radius, 1, line, ' '))
        return std::nullopt;
    radius = std::clamp(radius, 0.1f, 50.0f);
    if (Token(2, line) == "full")
        return AreaOp([=](THdrImage &img, const TRect &area) { BlurFull(img, radius, radius, area); });
    return AreaOp([=](THdrImage &img, const TRect &area) { Blur(img, radius, area); });
}

TOptionalOp MicroDetailsOp(const std::string &line)
{
    float radius = 0;
    int32_t amount = 0;
    if (!ParseFloat(radius, 1, line, ' ') || !ParseInt(amount, 2, line, ' '))
        return std::nullopt;
    radius = std::clamp(radius, 0.1f, 50.0f);
    const float a = Percent(std::clamp(amount, 0, 100));
    const bool logarithmic = Token(3, line) == "log";
    return AreaOp([=](THdrImage &img, const TRect &area) { MicroDetails(img, logarithmic, radius, a, area); });
}

TOptionalOp ParseImageCommand(const std::string &word, const std::string &line, const TImageDocument &doc)
{
    if (word == "disablealpha")
        return TBatchOp{ofGeometry | ofDirect, [](TImageDocument &d, const TRect &) {
                            d.Image.SetOpaque();
                            d.AlphaEnabled = false;
                            return true;
                        }};
    if (word == "setresolution") {
        float v = 0;
        if (!ParseFloat(v, 1, line, ' '))
            return std::nullopt;
        v = std::clamp(v, 10.0f, 2000.0f);
        if (Token(2, line) == "ppcm")
            v = float(v * 2.54);
        return TBatchOp{ofGeometry | ofDirect, [v](TImageDocument &d, const TRect &) {
                            d.Resolution = v;
                            return true;
                        }};
    }
    if (word == "resize" || word == "fit")
        return ResizeOp(line, doc, word == "fit");
    if (word == "rotate")
        return RotateOp(line);
    if (word == "canvassize")
        return CanvasSizeOp(line, doc);
    if (word == "flip") {
        if (Token(1, line) == "horizontal")
            return AreaOp([](THdrImage &img, const TRect &area) { FlipHorizontal(img, area); });
        return AreaOp([](THdrImage &img, const TRect &area) { FlipVertical(img, area); });
    }
    if (word == "whitebalance")
        return AreaOp([](THdrImage &img, const TRect &area) { AutoWhiteBalance(img, area, 0.2f); });
    if (word == "negative")
        return AreaOp([](THdrImage &img, const TRect &area) { Negative(img, area); });
    if (word == "grey")
        return AreaOp([](THdrImage &img, const TRect &area) { GreyLuminosity(img, area); });
    if (word == "balance") {
        int32_t v[3];
        bool rgb;
        if (!ReadOneOrThree(line, ParseInt, v, rgb) || !rgb)
            return std::nullopt;
        return AreaOp([=](THdrImage &img, const TRect &area) {
            ColorBalance(img, Percent(v[2]), Percent(v[1]), Percent(v[0]), area);
        });
    }
    if (word == "luminosity" || word == "hue") {
        int32_t n = 0;
        if (!ParseInt(n, 1, line, ' '))
            return std::nullopt;
        if (word == "hue") {
            const float shift = float(std::clamp(n, -180, 180) / 360.0);
            return AreaOp([=](THdrImage &img, const TRect &area) { Hue(img, shift, area); });
        }
        const float d = Percent(std::clamp(n, -100, 100));
        return AreaOp([=](THdrImage &img, const TRect &area) { Brightness(img, d, area); });
    }
    if (word == "contrast")
        return OneOrThreeInts(line, Contrast, ContrastRGB);
    if (word == "saturate")
        return OneOrThreeInts(line, Saturation, SaturationRGB);
    if (word == "gamma")
        return OneOrThreeFloats(line, Gamma, GammaRGB);
    if (word == "scurve")
        return OneOrThreeFloats(line, SCurve, SCurveRGB);
    if (word == "blur")
        return BlurOp(line);
    if (word == "soften")
        return SoftenFamilyOp(line, Soften, SoftenFull);
    if (word == "gaussianblur")
        return SoftenFamilyOp(line, GaussianBlur, GaussianBlurFull);
    if (word == "unsharpmask")
        return SoftenFamilyOp(line, UnsharpMask, UnsharpMaskFull);
    if (word == "microdetails")
        return MicroDetailsOp(line);
    return std::nullopt;
}

// Busy state for the duration of one operation, also when it throws.
struct TBusyScope {
    TBusyScope() { PushBusy(); }
    ~TBusyScope() { PopBusy(); }
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;
};

bool RunImageCommand(TScriptHost &host, const std::string &word, const std::string &line, bool fileMode)
{
    TImageDocument *doc = host.ActiveDocument();
    if (!doc)
        return true;
    const TOptionalOp op = ParseImageCommand(word, line, *doc);
    if (!op)
        return true;
    if (op->Flags & ofGeometry)
        host.DropSelection(*doc);
    bool done = false;
    try {
        if (!fileMode && !SaveUndo(host.UndoHostOf(*doc), 2, "Batch script"))
            throw std::bad_alloc();
        const TRect area = host.ActiveArea(*doc);
        if (op->Flags & ofDirect) {
            done = op->Run(*doc, area);
        } else {
            {
                TBusyScope busy;
                done = op->Run(*doc, area);
            }
            host.DocumentChanged(*doc, (op->Flags & ofRelayout) != 0);
        }
    } catch (const std::bad_alloc &) {
        done = false;
    }
    // A stopped operation leaves its image partly processed: back to the
    // step's record on the document; a file's image is never saved.
    if (StopRequested()) {
        if (!fileMode)
            CancelLast(host.UndoHostOf(*doc));
        return true;
    }
    if (done)
        return true;
    PendingError() = "not enough memory, or the result would be too large";
    host.ReportFailure("Unable to run \"" + line + "\"");
    return false;
}

} // namespace

std::string BatchMessageText(const std::string &line)
{
    std::string text = line;
    bool quoted = false;
    for (char &c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ' ' && !quoted)
            c = '\r';
    }
    return text;
}

bool SaveBatchTarget(TScriptHost &host, TImageDocument *document, const std::string &name, bool overwrite)
{
    std::error_code error;
    bool saved = false;
    if (!document) {
        PendingError() = "no image is open";
    } else if (!overwrite && std::filesystem::exists(name, error)) {
        PendingError() = "the file exists (\"overwrite\" replaces it)";
    } else if (!IsWritableImageName(name)) {
        PendingError() = "not a format the program writes";
    } else {
        saved = SaveDocument(document, name, true);
        host.DocumentChanged(*document, false);
    }
    if (!saved)
        host.ReportFailure("Unable to save image \"" + name + "\"");
    return saved;
}

bool RunBatchCommand(TScriptHost &host, const std::string &line, bool fileMode)
{
    const std::string word = Token(0, line);
    if (word == "message") {
        host.ScriptMessage(BatchMessageText(line));
        return true;
    }
    if (word == "open")
        return fileMode || host.OpenImage(Token(1, line));
    if (word == "save") {
        if (fileMode)
            return true;
        const std::string name = Token(1, line);
        TImageDocument *doc = host.ActiveDocument();
        if (name.empty() && doc)
            return host.SaveImageAs(*doc);
        return SaveBatchTarget(host, doc, name, HasToken(line, 2, "overwrite"));
    }
    return RunImageCommand(host, word, line, fileMode);
}
