/*
 * Turns one normalised batch line into an action. "message", "open" and "save" go straight to the
 * host. Any other word is parsed by ParseImageCommand into an operation from the table, its
 * parameter record and its flags. RunImageCommand then applies that to the active document's
 * active area; the flags and the mode decide the selection drop, undo step, busy state and
 * refresh. An unknown word or an unreadable argument gives no operation and counts as success, so
 * the line does nothing.
 */
#include "script/BatchCommands.h"

#include "app/headless/Operations.h"
#include "filters/HdrResize.h"
#include "image/HdrProgress.h"
#include "io/FileFormats.h"
#include "script/ScriptParse.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// Pixel sizes of resize, fit and canvassize must lie in 1..MaxBatchSize.
constexpr int MaxBatchSize = 19999;
// The background of rotate and canvassize when no token reads as a colour.
constexpr TColor32 White = 0xFFFFFFFFu;

// RunImageCommand passes ofRelayout on to DocumentChanged; ofDirect skips both the busy scope and
// DocumentChanged.
enum TOpFlags : int {
    ofGeometry = 1, // drops the selection first
    ofDirect = 2,   // changes the document directly: no busy state, no refresh
    ofRelayout = 4  // the size may change
};

// A parsed command: an operation of the table with its record. The batch's
// frame differs from the menus' (its "flip" works on the area, and only
// some of its geometry commands relayout), hence the flags of its own.
struct TBatchOp {
    const TOperation *Op;
    TOpRecord Record;
    int Flags = 0;
};

using TOptionalOp = std::optional<TBatchOp>;

TOptionalOp Op(const char *id, TOpRecord record, int flags = 0)
{
    return TBatchOp{FindOperation(id), std::move(record), flags};
}

template <size_t N> int KeywordIndex(const char *const (&table)[N], const std::string &word)
{
    // Exact, case-sensitive comparison; the first matching entry gives the index, and -1 means
    // none matched.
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
    // Scanning from token `from` lets keywords stand anywhere among the later arguments: in
    // "rotate 10 ffffff bicubic" scanned from 2, token 2 is no filter and token 3 matches. Callers
    // cast the index to their enums, so each table's order must be the enum's order.
    for (int n = from, count = TokenCount(line); n < count; ++n)
        if (const int i = KeywordIndex(table, Token(n, line)); i >= 0)
            return i;
    return fallback;
}

TColor32 FirstColour(const std::string &line, int from)
{
    // The first token ParseColor accepts wins; when none does, white is returned whatever the
    // failed parses left in colour.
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

// One value or three comma-separated values in token 1, as read by parse
// (integers or floats); false when neither form reads.
template <class T, class Parse> bool ReadOneOrThree(const std::string &line, Parse parse, T (&v)[3], bool &three)
{
    const std::string t = Token(1, line);
    // The three-field read short-circuits and, if any field fails, falls back to field 0 alone:
    // "10,20,30" sets three, while "10,20" reads as the single value 10.
    three = parse(v[0], 0, t, ',') && parse(v[1], 1, t, ',') && parse(v[2], 2, t, ',');
    return three || parse(v[0], 0, t, ',');
}

// The first "x", with a space directly before and after it, becomes one
// space: 800x600, 800 x 600 and 800 600 read alike.
std::string SplitSizeAtX(const std::string &line)
{
    // "resize 800x600" and "resize 800 x 600" both become "resize 800 600"; only the first x of
    // the whole line is considered.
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
    // Percent is taken of the current length, and centimetres divide the per-inch resolution by
    // 2.54. For example, 50 percent of 800 gives 400, and 10 cm at 300 gives 1181.1, rounded to
    // 1181. The MaxBatchSize + 1 bound keeps the value small enough to round into an int; ReadSize
    // applies the exact limit.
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
    // Both values share one unit keyword, searched from token 3 of the split line, with pixels as
    // the default; !(w > 0) also rejects NaN. Percent scales the width by the current width and
    // the height by the current height. Zero after rounding, or a size above MaxBatchSize, gives
    // nullopt.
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

TOptionalOp ResizeOp(const std::string &line, const TImageDocument &doc, bool fit)
{
    const auto size = ReadSize(line, doc);
    if (!size)
        return std::nullopt;
    TResizeParams p{size->Width, size->Height};
    const int oldWidth = doc.Image.Width(), oldHeight = doc.Image.Height();
    // Without a filter keyword the requested size chooses one, also for fit.
    p.Interpolation =
        TInterpolation(FirstKeyword(BatchFilters, size->Rest, 3, AutoFilter(p.Width, p.Height, oldWidth, oldHeight)));
    // For fit, FitSize derives the final size in w and h from the current and the requested sizes;
    // the filter was already chosen from the requested size.
    if (fit) {
        int w = oldWidth, h = oldHeight;
        FitSize(w, h, p.Width, p.Height, false);
        p.Width = w;
        p.Height = h;
    }
    return Op("resize", p, ofGeometry | ofRelayout);
}

TOptionalOp RotateOp(const std::string &line)
{
    // The angle is token 1. The colour, the filter (bicubic by default) and "noresize" are found
    // among the later tokens in any order.
    TRotateParams p;
    if (!ParseFloat(p.Angle, 1, line, ' '))
        return std::nullopt;
    p.Background = FirstColour(line, 2);
    p.UseColourAlpha = true;
    p.Interpolation = TInterpolation(FirstKeyword(BatchFilters, line, 2, ipBicubic));
    p.AdjustSize = !HasToken(line, 2, "noresize");
    return Op("rotate", p, ofGeometry | ofRelayout);
}

TOptionalOp CanvasSizeOp(const std::string &line, const TImageDocument &doc)
{
    const auto size = ReadSize(line, doc);
    if (!size)
        return std::nullopt;
    TCanvasSizeParams p{size->Width, size->Height};
    // The anchor defaults to index 4 of BatchPositions; anchor and colour are both searched in the
    // split line from token 3.
    p.Anchor = FirstKeyword(BatchPositions, size->Rest, 3, 4);
    p.Background = FirstColour(size->Rest, 3);
    p.UseColourAlpha = true;
    return Op("canvassize", p, ofGeometry | ofRelayout);
}

// contrast and saturate: one percentage for all channels, or red, green,
// blue percentages for each channel.
template <class One, class Three>
TOptionalOp OneOrThreePercent(const std::string &line, const char *one, const char *three)
{
    // "contrast 20" builds TContrastParams{20} under "contrast"; "contrast 10,20,30" builds the
    // RGB record under "contrastrgb".
    int32_t v[3];
    bool rgb;
    if (!ReadOneOrThree(line, ParseInt, v, rgb))
        return std::nullopt;
    if (rgb)
        return Op(three, Three{v[0], v[1], v[2]});
    return Op(one, One{v[0]});
}

// gamma and scurve: one exponent for all channels, or red, green, blue
// exponents.
template <class R> TOptionalOp OneOrThreeExponents(const std::string &line, const char *id)
{
    // A single exponent goes to the first field with the other three at 1. Three exponents go to
    // the last three fields with the first at 1, so both forms fill all four.
    float v[3];
    bool rgb;
    if (!ReadOneOrThree(line, ParseFloat, v, rgb))
        return std::nullopt;
    if (rgb)
        return Op(id, R{1, v[0], v[1], v[2]});
    return Op(id, R{v[0], 1, 1, 1});
}

// radius [amount] ["full"] of soften, gaussianblur and unsharpmask; "full"
// follows the last value read.
template <class R> TOptionalOp SoftenFamilyOp(const std::string &line, const char *id)
{
    R p;
    if (!ParseFloat(p.Radius, 1, line, ' '))
        return std::nullopt;
    // The amount is in tenths and defaults to 5: no amount gives sensitivity 0.5, and "soften 2 7
    // full" gives 0.7 and reads "full" at token 3.
    int32_t amount = 5;
    const bool amountRead = ParseInt(amount, 2, line, ' ');
    p.Sensitivity = float(amount / 10.0);
    p.Full = Token(amountRead ? 3 : 2, line) == "full";
    return Op(id, p);
}

TOptionalOp BlurOp(const std::string &line)
{
    TBlurParams p;
    if (!ParseFloat(p.Radius, 1, line, ' '))
        return std::nullopt;
    p.Full = Token(2, line) == "full";
    return Op("blur", p);
}

TOptionalOp MicroDetailsOp(const std::string &line)
{
    // Both the radius and the integer amount are required. The amount is a percentage, so 50 gives
    // 0.5, and "log" at token 3 selects logarithmic mode.
    TMicroDetailsParams p;
    int32_t amount = 0;
    if (!ParseFloat(p.Radius, 1, line, ' ') || !ParseInt(amount, 2, line, ' '))
        return std::nullopt;
    p.Amount = float(amount / 100.0);
    p.Logarithmic = Token(3, line) == "log";
    return Op("microdetails", p);
}

// Flip has no flags, so the selection is kept and the operation acts on the active area; any token
// other than "horizontal" flips vertically. "balance" accepts only the three-value form.
TOptionalOp ParseImageCommand(const std::string &word, const std::string &line, const TImageDocument &doc)
{
    if (word == "disablealpha")
        return Op("disablealpha", TDisableAlphaParams{}, ofGeometry | ofDirect);
    if (word == "setresolution") {
        TResolutionParams p;
        if (!ParseFloat(p.Resolution, 1, line, ' '))
            return std::nullopt;
        p.PerCm = Token(2, line) == "ppcm";
        return Op("setresolution", p, ofGeometry | ofDirect);
    }
    if (word == "resize" || word == "fit")
        return ResizeOp(line, doc, word == "fit");
    if (word == "rotate")
        return RotateOp(line);
    if (word == "canvassize")
        return CanvasSizeOp(line, doc);
    if (word == "flip") {
        const bool horizontal = Token(1, line) == "horizontal";
        return Op(horizontal ? "fliphorizontal" : "flipvertical", TFlipParams{horizontal});
    }
    if (word == "whitebalance")
        return Op("whitebalance", TAutoWhiteBalanceParams{});
    if (word == "negative")
        return Op("negative", TNegativeParams{});
    if (word == "grey")
        return Op("grayscale", TGrayscaleParams{gmLuminosity});
    if (word == "balance") {
        int32_t v[3];
        bool rgb;
        if (!ReadOneOrThree(line, ParseInt, v, rgb) || !rgb)
            return std::nullopt;
        return Op("luminosity", TLuminosityParams{0, v[0], v[1], v[2]});
    }
    if (word == "luminosity" || word == "hue") {
        int32_t n = 0;
        if (!ParseInt(n, 1, line, ' '))
            return std::nullopt;
        if (word == "hue")
            return Op("hue", THueParams{n});
        return Op("luminosity", TLuminosityParams{n});
    }
    if (word == "contrast")
        return OneOrThreePercent<TContrastParams, TContrastRGBParams>(line, "contrast", "contrastrgb");
    if (word == "saturate")
        return OneOrThreePercent<TSaturationParams, TSaturationRGBParams>(line, "saturate", "saturatergb");
    if (word == "gamma")
        return OneOrThreeExponents<TGammaParams>(line, "gamma");
    if (word == "scurve")
        return OneOrThreeExponents<TSCurveParams>(line, "scurve");
    if (word == "blur")
        return BlurOp(line);
    if (word == "soften")
        return SoftenFamilyOp<TSoftenParams>(line, "soften");
    if (word == "gaussianblur")
        return SoftenFamilyOp<TGaussBlurParams>(line, "gaussianblur");
    if (word == "unsharpmask")
        return SoftenFamilyOp<TUnsharpMaskParams>(line, "unsharpmask");
    if (word == "microdetails")
        return MicroDetailsOp(line);
    return std::nullopt;
}

bool RunImageCommand(TScriptHost &host, const std::string &word, const std::string &line, bool fileMode)
{
    // A missing document or an unparsed line returns true, so the line does nothing and the run
    // goes on. Outside file mode the step is recorded first, and a failed SaveUndo leaves done
    // false, which reports the line as failed.
    TImageDocument *doc = host.ActiveDocument();
    if (!doc)
        return true;
    const TOptionalOp op = ParseImageCommand(word, line, *doc);
    if (!op)
        return true;
    if (op->Flags & ofGeometry)
        host.DropSelection(*doc);
    ClearLastError();
    const bool recorded = !fileMode && SaveUndo(host.UndoHostOf(*doc), ukBatch, "Batch script");
    bool done = fileMode || recorded;
    if (done) {
        const TRect area = host.ActiveArea(*doc);
        if (op->Flags & ofDirect) {
            done = RunOperation(*op->Op, *doc, area, op->Record);
        } else {
            {
                TBusyScope busy;
                done = RunOperation(*op->Op, *doc, area, op->Record);
            }
            // Called once the busy scope has closed, with relayout only for operations flagged
            // ofRelayout.
            host.DocumentChanged(*doc, (op->Flags & ofRelayout) != 0);
        }
    }
    // A stopped operation leaves its image partly processed: back to the
    // step's record on the document; a file's image is never saved.
    if (StopRequested()) {
        if (recorded)
            CancelLast(host.UndoHostOf(*doc));
        // True even when the operation failed, so the caller ends the run through StopRequested
        // rather than with a failure message.
        return true;
    }
    if (done)
        return true;
    host.ReportFailure("Unable to run \"" + line + "\"");
    return false;
}

} // namespace

// Parses only: the flags are discarded, nothing runs, and the outputs stay untouched when the line
// does not parse.
bool ParseBatchCommand(const std::string &line, const TImageDocument &document, const TOperation *&operation,
                       TOpRecord &record)
{
    const TOptionalOp op = ParseImageCommand(Token(0, line), line, document);
    if (!op)
        return false;
    operation = op->Op;
    record = op->Record;
    return true;
}

// Spaces outside double quotes become '\r' while the quotes stay, and the command word remains, so
// message hi "a b" gives message, hi and "a b" separated by '\r'.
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

// The checks run in order: no document, an existing file without overwrite, then an unwritable
// format, each setting its reason through Fail. The existence test uses the error_code form, so an
// error there counts as absent. DocumentChanged follows any save attempt, without relayout.
bool SaveBatchTarget(TScriptHost &host, TImageDocument *document, const std::string &name, bool overwrite)
{
    std::error_code error;
    bool saved = false;
    if (!document) {
        Fail("no image is open");
    } else if (!overwrite && std::filesystem::exists(name, error)) {
        Fail("the file exists (\"overwrite\" replaces it)");
    } else if (!IsWritableImageName(name)) {
        Fail("not a format the program writes");
    } else {
        saved = SaveDocument(document, name, true, overwrite);
        host.DocumentChanged(*document, false);
    }
    if (!saved)
        host.ReportFailure("Unable to save image \"" + name + "\"");
    return saved;
}

// In file mode "open" and "save" do nothing, since RunBatch loads and saves each file itself. A
// save without a name goes to SaveImageAs when a document is open; with no document, either form
// reaches SaveBatchTarget, which reports that no image is open.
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
