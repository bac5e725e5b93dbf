// The batch script: commands on a document, definitions, naming and the
// file-mode loop, through a recording host.
#include "script/Batch.h"

#include "adjust/ColorAdjust.h"
#include "adjust/ToneCurves.h"
#include "filters/BlurFilters.h"
#include "filters/DetailFilters.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"
#include "image/HdrProgress.h"
#include "image/RowEngine.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"
#include "script/BatchCommands.h"
#include "script/ScriptParse.h"

#include "ImageAsserts.h"
#include "StopAtFirstReport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace {

// Records every call RunBatch makes on its host instead of showing anything: reported failures and
// message boxes go to Failures, script messages to Messages, opened names to Opened, and counters
// track Save As calls, selection drops, document changes and relayouts. It holds at most one
// document, created on first use, so ActiveDocument returns null until a test opens or loads
// something.
struct TRecordingHost : TScriptHost {
    // Null until DocumentForLoading runs; the empty-host check in
    // UnrecognisedOrIncompleteLinesDoNothing relies on a run with no document leaving it null.
    std::unique_ptr<TImageDocument> Doc;
    // Bound to *Doc and created in the same step, so UndoHostOf can dereference it whenever a
    // document exists.
    std::unique_ptr<TDocumentUndoHost> Undo;
    std::vector<std::string> Failures, Messages, Opened;
    // Relayouts adds the bool relayout as 0 or 1, so it counts only the DocumentChanged calls that
    // asked for a new layout.
    int SaveAsCalls = 0, Drops = 0, Changes = 0, Relayouts = 0;
    // Returned by every SaveImageAs call; false plays the part of a cancelled Save As dialog.
    bool SaveAsResult = false;
    // Run from ProcessEvents when set; tests use it to count commands, request a stop or start a
    // nested run.
    std::function<void()> OnEvents;

    // Null before any document exists, which is how a run on a fresh host finds no image to work
    // on.
    TImageDocument *ActiveDocument() override { return Doc.get(); }
    // Creates the document and its undo host once and then keeps returning the same one, so Open,
    // OpenImage and file-mode loads in a test all write into one document.
    TImageDocument *DocumentForLoading() override
    {
        if (!Doc) {
            Doc = std::make_unique<TImageDocument>();
            // Built after Doc because it binds to *Doc.
            Undo = std::make_unique<TDocumentUndoHost>(*Doc);
        }
        return Doc.get();
    }
    // The document argument is ignored: this host has only one.
    TUndoHost &UndoHostOf(TImageDocument &) override { return *Undo; }
    void DropSelection(TImageDocument &) override { ++Drops; }
    void DocumentChanged(TImageDocument &, bool relayout) override
    {
        ++Changes;
        Relayouts += relayout;
    }
    bool OpenImage(const std::string &name) override
    {
        // The name is recorded before loading, so Opened also lists opens that fail.
        Opened.push_back(name);
        // Loads into the host's single document; a missing file makes this return false, which the
        // open command then reports as a failed run.
        return LoadDocument(*DocumentForLoading(), name, true);
    }
    bool SaveImageAs(TImageDocument &) override
    {
        ++SaveAsCalls;
        return SaveAsResult;
    }
    // Logged among the failures with a "box: " prefix, so a test that expects Failures to be empty
    // also proves no box was shown; it always answers mrOk.
    int MessageBox(const std::string &, const std::string &text, int) override
    {
        Failures.push_back("box: " + text);
        return mrOk;
    }
    void ReportFailure(const std::string &text) override { Failures.push_back(text); }
    void ScriptMessage(const std::string &text) override { Messages.push_back(text); }
    // In BreakStopsAfterTheCurrentCommand each call is counted as one command run, and a stop or
    // nested run requested here happens while RunBatch is active.
    void ProcessEvents() override
    {
        if (OnEvents)
            OnEvents();
    }
};

// Red rises with x from 0 to (w - 1) / w, green with y, blue alternates 0.25 and 0.75 in a
// checkerboard, alpha is 1. For 8 x 6, pixel (3, 3) is red 0.375, green 0.5, blue 0.25 since 3 + 3
// is even. Being deterministic, a second call gives an identical reference image to compare
// against.
THdrImage Gradient(int w, int h)
{
    THdrImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.Pixel(x, y) = {float(x) / w, float(y) / h, 0.25f + 0.5f * float((x + y) % 2), 1};
    return img;
}

// One host per test; every helper works on that host's single document.
struct BatchTest : ::testing::Test {
    // An open document holding a w x h gradient.
    TImageDocument &Open(int w, int h)
    {
        // Reuses the document when one exists, so Resolution, AlphaEnabled and FileName carry over
        // from earlier steps in the same test unless the test sets them again.
        TImageDocument &doc = *Host.DocumentForLoading();
        doc.Image = Gradient(w, h);
        // Cleared so that undo counts and undo steps measure only the runs that follow.
        doc.UndoList.Clear();
        return doc;
    }
    TBatchResult Run(const std::vector<std::string> &lines, const std::vector<std::string> &sources = {})
    {
        // sources are the files processed when the script defines no source of its own, as
        // EveryFileIsLoadedProcessedAndSaved shows.
        return RunBatch(Host, lines, sources);
    }
    // The open document's image after the lines ran on a fresh w x h
    // gradient.
    const THdrImage &After(const std::vector<std::string> &lines, int w = 8, int h = 6)
    {
        // The returned reference is the document's own image, so the next Open or run overwrites
        // it; callers compare it before calling again.
        Open(w, h);
        EXPECT_EQ(Run(lines), TBatchResult::Completed);
        return Host.Doc->Image;
    }
    TRecordingHost Host;
};

} // namespace

// Mixed case, leading spaces and a trailing # comment are accepted, and both commands land in one
// undo item of kind ukBatch captioned "Batch script"; one undo brings back the plain gradient.
TEST_F(BatchTest, CommandsAreCaseInsensitiveAndShareOneUndoStep)
{
    THdrImage expected = Gradient(8, 6);
    GreyLuminosity(expected, WholeRect);
    Negative(expected, WholeRect);
    EXPECT_TRUE(SameImage(After({"GREY", "  Negative # comment"}), expected));
    const TUndoList &undo = Host.Doc->UndoList;
    ASSERT_EQ(undo.Count(), 1);
    EXPECT_EQ(undo.CurrentItem()->Caption, "Batch script");
    EXPECT_EQ(undo.CurrentItem()->Kind(), ukBatch);
    UndoCommand(*Host.Undo);
    EXPECT_TRUE(SameImage(Host.Doc->Image, Gradient(8, 6)));
}

// Each line is misspelt, lacks an argument, has text where a number belongs, or asks for a size
// out of range (zero, 20000, a negative fit). The test expects the image untouched, no undo item,
// no reported failure and no dropped selection.
TEST_F(BatchTest, UnrecognisedOrIncompleteLinesDoNothing)
{
    EXPECT_TRUE(SameImage(After({"blurr 3", "balance 10,0", "resize 0 600", "luminosity", "hue x", "rotate", "gamma",
                                 "contrast a,b,c", "define nothing", "canvassize 10", "fit 10 -5", "resize 20000 10",
                                 "microdetails 2", "blur", "soften full"}),
                          Gradient(8, 6)));
    // A run in which no command took effect pushes no undo item.
    EXPECT_EQ(Host.Doc->UndoList.Count(), 0);
    EXPECT_TRUE(Host.Failures.empty());
    EXPECT_EQ(Host.Drops, 0);

    // Without a document every image command does nothing.
    TRecordingHost empty;
    // ActiveDocument is null on this host, so the image commands are skipped and the run still
    // counts as completed.
    EXPECT_EQ(RunBatch(empty, {"grey", "resize 10 10", "disablealpha"}), TBatchResult::Completed);
    EXPECT_FALSE(empty.Doc);
}

TEST_F(BatchTest, CommandsRunTheirOperationsWithClampedValues)
{
    // Each line is paired with the library call it must reproduce exactly, which pins how script
    // values become parameters: percentages are divided by 100 and clamped, so luminosity 150
    // gives 1 and saturate -100 gives -1; three-value forms pass their values in reverse order, so
    // saturate 10,20,30 gives 0.3, 0.2, 0.1 and gamma 9,1,0.1 gives 0.2, 1, 5 after clamping; blur
    // 100 full is capped at 50; unsharpmask 0.01 x full gives the plain form with 0.1, since full
    // after a non-number is not taken.
    const struct {
        const char *Line;
        std::function<void(THdrImage &)> Reference;
    } cases[] = {
        {"balance 10,0,-10", [](THdrImage &i) { ColorBalance(i, -0.1f, 0, 0.1f, WholeRect); }},
        {"luminosity 150", [](THdrImage &i) { Brightness(i, 1, WholeRect); }},
        {"contrast 30", [](THdrImage &i) { Contrast(i, 0.3f, WholeRect); }},
        {"contrast 0,0,50", [](THdrImage &i) { ContrastRGB(i, 0.5f, 0, 0, WholeRect); }},
        {"saturate -100", [](THdrImage &i) { Saturation(i, -1, WholeRect); }},
        {"saturate 10,20,30", [](THdrImage &i) { SaturationRGB(i, 0.3f, 0.2f, 0.1f, WholeRect); }},
        {"hue 270", [](THdrImage &i) { Hue(i, 0.5f, WholeRect); }},
        {"gamma 2.5", [](THdrImage &i) { Gamma(i, 2.5f, WholeRect); }},
        {"gamma 9,1,0.1", [](THdrImage &i) { GammaRGB(i, 0.2f, 1, 5, WholeRect); }},
        {"scurve 1.5,1,1", [](THdrImage &i) { SCurveRGB(i, 1, 1, 1.5f, WholeRect); }},
        {"whitebalance", [](THdrImage &i) { AutoWhiteBalance(i, WholeRect, 0.2f); }},
        {"blur 2", [](THdrImage &i) { Blur(i, 2, WholeRect); }},
        {"blur 100 full", [](THdrImage &i) { BlurFull(i, 50, 50, WholeRect); }},
        {"soften 1.5", [](THdrImage &i) { Soften(i, 1.5f, 0.5f, WholeRect); }},
        {"soften 1.5 full", [](THdrImage &i) { SoftenFull(i, 1.5f, 1.5f, 0.5f, WholeRect); }},
        {"gaussianblur 3 2", [](THdrImage &i) { GaussianBlur(i, 3, 0.2f, WholeRect); }},
        {"gaussianblur 3 20 full", [](THdrImage &i) { GaussianBlurFull(i, 3, 3, 1, WholeRect); }},
        {"unsharpmask 0.01 x full", [](THdrImage &i) { UnsharpMask(i, 0.1f, 0.5f, WholeRect); }},
        {"unsharpmask 2 full", [](THdrImage &i) { UnsharpMaskFull(i, 2, 2, 0.5f, WholeRect); }},
        {"microdetails 2 150 log", [](THdrImage &i) { MicroDetails(i, true, 2, 1, WholeRect); }},
        {"microdetails 2 40", [](THdrImage &i) { MicroDetails(i, false, 2, 0.4f, WholeRect); }},
    };
    for (const auto &c : cases) {
        THdrImage expected = Gradient(8, 6);
        c.Reference(expected);
        // Guards the comparison below: a reference that left the gradient unchanged would let a
        // command that did nothing pass.
        ASSERT_FALSE(SameImage(expected, Gradient(8, 6))) << c.Line;
        EXPECT_TRUE(SameImage(After({c.Line}), expected)) << c.Line;
    }
    // balance 10,0,-10 raised red and lowered blue.
    const TPixelHdr before = Gradient(8, 6).Pixel(3, 3), after = After({"balance 10,0,-10"}).Pixel(3, 3);
    EXPECT_GT(after.Red, before.Red);
    EXPECT_LT(after.Blue, before.Blue);
    // Exact equality: the middle value 0 leaves green untouched.
    EXPECT_EQ(after.Green, before.Green);
}

TEST_F(BatchTest, ResizeAndFitSizes)
{
    const struct {
        const char *Line;
        int W, H;
        float Resolution;
    } cases[] = {
        {"resize 50x50 percent", 20, 10, 96}, {"resize 50 x 50 percent", 20, 10, 96},
        {"resize 30 7", 30, 7, 96},           {"resize 0 600", 40, 20, 96},
        {"resize 2 1 cm", 200, 100, 254},     {"resize 0.5 0.25 inches", 48, 24, 96},
        {"resize 19999 1", 19999, 1, 96},     {"resize 20000 1", 40, 20, 96},
        {"fit 100 100", 100, 50, 96},         {"fit 10 100", 10, 5, 96},
        {"fit 100x25", 50, 25, 96},
    };
    for (const auto &c : cases) {
        TImageDocument &doc = Open(40, 20);
        // Open keeps the previous resolution, so each case sets its own.
        doc.Resolution = c.Resolution;
        EXPECT_EQ(Run({c.Line}), TBatchResult::Completed);
        EXPECT_EQ(doc.Image.Width(), c.W) << c.Line;
        EXPECT_EQ(doc.Image.Height(), c.H) << c.Line;
    }
    // At least one geometry command dropped the selection and asked for a new layout.
    EXPECT_GT(Host.Drops, 0); // geometry drops the selection
    EXPECT_GT(Host.Relayouts, 0);
}

TEST_F(BatchTest, ResizeChoosesSplineForBigEnlargementsElseLanczos)
{
    // Resizes a fresh gradient of the given size to 120 x 90 with the given filter, the same
    // target every case below uses.
    const auto reference = [](int w, int h, int filter) {
        THdrImage source = Gradient(w, h), out;
        EXPECT_TRUE(ResizeTo(source, out, 120, 90, TInterpolation(filter), 0));
        return out;
    };
    // 40 x 30 to 120 x 90 is three times: spline.
    const THdrImage spline = reference(40, 30, ipSpline);
    // Guards the test: if spline and lanczos agreed here, matching one would not show which filter
    // was picked.
    ASSERT_FALSE(SameImage(spline, reference(40, 30, ipLanczos)));
    // 40 x 30 to 120 x 90 is three times larger and 100 x 75 to 120 x 90 is 1.2 times; the test
    // pins only these two, so the switch point lies somewhere between.
    EXPECT_TRUE(SameImage(After({"resize 120 90"}, 40, 30), spline));
    // 100 x 75 to 120 x 90: lanczos.
    EXPECT_TRUE(SameImage(After({"resize 120 90"}, 100, 75), reference(100, 75, ipLanczos)));
    // A filter named anywhere after the size wins.
    EXPECT_TRUE(SameImage(After({"resize 120 90 pixels lanczos"}, 40, 30), reference(40, 30, ipLanczos)));
    // 300 percent of 40 x 30 is again 120 x 90, so the bilinear reference uses the same target
    // size.
    EXPECT_TRUE(SameImage(After({"resize 300 300 percent bilinear"}, 40, 30), reference(40, 30, 1)));
}

TEST_F(BatchTest, RotateAndCanvasBackgrounds)
{
    THdrImage expected = Gradient(30, 20);
    // The reference shows the defaults of a bare rotate: canvas grown to fit, white background,
    // bicubic.
    ASSERT_TRUE(RotateInPlace(expected, -12.5f, true, WhitePixel, ipBicubic));
    EXPECT_TRUE(SameImage(After({"rotate -12.5"}, 30, 20), expected));
    // An opaque white fill leaves alpha off.
    EXPECT_FALSE(Host.Doc->AlphaEnabled);

    // A colour that is not opaque switches alpha on; noresize keeps the size.
    expected = Gradient(30, 20);
    // noresize passes false for growing the canvas, nearest picks ipNearest and the hex colour
    // goes through PixelFromColor.
    ASSERT_TRUE(RotateInPlace(expected, 30, false, PixelFromColor(0x80FF0000u), ipNearest));
    EXPECT_TRUE(SameImage(After({"rotate 30 80ff0000 nearest noresize"}, 30, 20), expected));
    EXPECT_TRUE(Host.Doc->AlphaEnabled);

    // With alpha the background is that colour, transparent.
    TImageDocument &doc = Open(10, 10);
    doc.AlphaEnabled = true;
    // With topleft the old image keeps its place at (0, 0) and the added area to the right and
    // below is filled.
    EXPECT_EQ(Run({"canvassize 20 12 topleft 255,0,0"}), TBatchResult::Completed);
    ASSERT_EQ(doc.Image.Width(), 20);
    EXPECT_TRUE(SamePixel(doc.Image.Pixel(0, 0), Gradient(10, 10).Pixel(0, 0)));
    // The far corner holds the given colour at red 1 with alpha 0, as the comment above describes
    // for documents with alpha.
    EXPECT_TRUE(SamePixel(doc.Image.Pixel(19, 11), (TPixelHdr{0, 0, 1, 0})));

    // Without alpha: opaque, default white, centred, percent of the size.
    TImageDocument &opaque = Open(10, 10);
    opaque.AlphaEnabled = false;
    // 200 x 100 percent of 10 x 10 is 20 x 10; centring puts the old image at x 5 with no vertical
    // offset, so (5, 0) holds the old (0, 0) and (0, 5) is white fill.
    EXPECT_EQ(Run({"canvassize 200x100 percent"}), TBatchResult::Completed);
    ASSERT_EQ(opaque.Image.Width(), 20);
    EXPECT_EQ(opaque.Image.Height(), 10);
    EXPECT_TRUE(SamePixel(opaque.Image.Pixel(0, 5), WhitePixel));
    EXPECT_TRUE(SamePixel(opaque.Image.Pixel(5, 0), Gradient(10, 10).Pixel(0, 0)));
}

TEST_F(BatchTest, FlipResolutionAndAlpha)
{
    const THdrImage src = Gradient(8, 6);
    // On an 8-wide image horizontal flipping pairs x 0 with x 7.
    const THdrImage &h = After({"flip horizontal"});
    EXPECT_TRUE(SamePixel(h.Pixel(0, 2), src.Pixel(7, 2)));
    // flip with no direction is taken as vertical: on 6 rows, y 0 pairs with y 5.
    const THdrImage &v = After({"flip"});
    EXPECT_TRUE(SamePixel(v.Pixel(1, 0), src.Pixel(1, 5)));

    TImageDocument &doc = Open(4, 4);
    doc.Image.Pixel(1, 1).Alpha = 0.5f;
    doc.AlphaEnabled = true;
    // 100 pixels per centimetre is 254 per inch, 100 x 2.54; disablealpha also sets every alpha
    // back to 1, as the half-transparent pixel shows.
    EXPECT_EQ(Run({"setresolution 100 ppcm", "disablealpha"}), TBatchResult::Completed);
    EXPECT_FLOAT_EQ(doc.Resolution, 254);
    EXPECT_FALSE(doc.AlphaEnabled);
    EXPECT_EQ(doc.Image.Pixel(1, 1).Alpha, 1.0f);
    EXPECT_EQ(Run({"setresolution 5"}), TBatchResult::Completed);
    // The test expects a value of 5 to come out as 10.
    EXPECT_FLOAT_EQ(doc.Resolution, 10);
    // Both runs share one undo step: undo brings back the state before it.
    EXPECT_EQ(doc.UndoList.Count(), 1);
    // Undo restores all three: resolution, the alpha switch and the pixel's own alpha.
    UndoCommand(*Host.Undo);
    EXPECT_FLOAT_EQ(doc.Resolution, 96);
    EXPECT_TRUE(doc.AlphaEnabled);
    EXPECT_EQ(doc.Image.Pixel(1, 1).Alpha, 0.5f);
}

TEST_F(BatchTest, MessageShowsOneWordOrQuotedPartPerLine)
{
    // The second line has runs of spaces and a trailing comment, which are dropped.
    EXPECT_EQ(Run({"Message \"Done\" \"Next step\"", "message all   went well # yes"}), TBatchResult::Completed);
    ASSERT_EQ(Host.Messages.size(), 2u);
    // The first word comes out lower-cased, quoted parts keep their quotes and case, and parts are
    // joined with carriage returns.
    EXPECT_EQ(Host.Messages[0], "message\r\"Done\"\r\"Next step\"");
    EXPECT_EQ(Host.Messages[1], "message\rall\rwent\rwell");
}

// Checks that a stop requested between commands lets the current one finish and skips the rest.
TEST_F(BatchTest, BreakStopsAfterTheCurrentCommand)
{
    Open(8, 6);
    int commands = 0;
    Host.OnEvents = [&] {
        EXPECT_TRUE(IsBatchRunning());
        // The stop is requested at the second event call, after two commands have run.
        if (++commands == 2)
            StopBatch();
    };
    // grey and the last negative never run, and the result is Stopped, not Completed.
    EXPECT_EQ(Run({"negative", "negative", "grey", "negative"}), TBatchResult::Stopped);
    EXPECT_EQ(commands, 2);
    THdrImage twice = Gradient(8, 6);
    Negative(twice, WholeRect);
    Negative(twice, WholeRect);
    // The reference applies Negative twice explicitly rather than assuming the two cancel exactly
    // in floating point.
    EXPECT_TRUE(SameImage(Host.Doc->Image, twice));
    EXPECT_FALSE(IsBatchRunning());
    // A run started from inside a run is refused.
    Host.OnEvents = [&] { EXPECT_EQ(RunBatch(Host, {"negative"}), TBatchResult::Busy); };
    EXPECT_EQ(Run({"negative"}), TBatchResult::Completed);
}

// The dialog's stop control acts while an operation runs (the shell
// processes events at progress reports): the operation ends at its next
// band of rows and the document returns to its state before the script's
// step. On one thread, no other band is under way when the stop comes.
TEST_F(BatchTest, AStopDuringAnOperationRestoresTheDocument)
{
    // Percents collects each progress report seen during the run.
    TStopAtFirstReport hooks;
    double now = 0;
    SetProgressHooks(&hooks);
    // A clock that moves on by one at every read, so each progress check sees time pass no matter
    // how fast the machine is.
    SetProgressClock([&] { return now += 1; });
    // One thread, so bands of rows run one after another and the stop lands between two of them.
    SetThreadCount(1);
    // 200 rows give gaussianblur 20 several bands and several progress reports.
    Open(64, 200);
    EXPECT_EQ(Run({"negative", "gaussianblur 20", "grey"}), TBatchResult::Stopped);
    // The global settings are restored before any assertion, since a failed ASSERT below returns
    // at once and would otherwise leave them set for later tests.
    SetThreadCount(0);
    SetProgressHooks(nullptr);
    SetProgressClock(nullptr);
    // Nothing ran on after the stop but the closing report.
    ASSERT_FALSE(hooks.Percents.empty());
    // The first report came early in the operation; every later entry is the closing 100.
    EXPECT_LT(hooks.Percents.front(), 50);
    for (size_t i = 1; i < hooks.Percents.size(); ++i)
        EXPECT_EQ(hooks.Percents[i], 100);
    // negative had finished before the stop, yet the image equals the gradient: the whole step,
    // earlier commands included, is rolled back, with no undo item and no failure.
    EXPECT_TRUE(SameImage(Host.Doc->Image, Gradient(64, 200)));
    EXPECT_EQ(Host.Doc->UndoList.Count(), 0);
    EXPECT_EQ(Host.Failures, std::vector<std::string>{});
    // The request ended with the run.
    EXPECT_FALSE(StopRequested());
    THdrImage negative = Gradient(64, 200);
    Negative(negative, WholeRect);
    // A plain run afterwards completes normally, showing nothing of the stop remained.
    EXPECT_TRUE(SameImage(After({"negative"}, 64, 200), negative));
}

// The extremes of the float range (the largest finite values, denormals,
// zero) in every channel, through every command: nothing may come out as
// NaN or an infinity, which would then spread through later operations.
TEST_F(BatchTest, ExtremeFiniteValuesStayFinite)
{
    // The largest finite float with both signs, 1e-45 (rounded to the smallest denormal), a
    // negative denormal, zero and two ordinary values.
    const float values[] = {3.4e38f, -3.4e38f, 1e-45f, -1e-40f, 0.0f, 1.0f, 0.5f};
    // Must equal the number of values, since the index expressions below reach N - 1.
    constexpr int N = 7;
    const std::vector<std::string> commands{"disablealpha",
                                            "setresolution 100 ppcm",
                                            "resize 300 300 percent bilinear",
                                            "resize 50x50 percent",
                                            "resize 120 90 pixels lanczos",
                                            "resize 30 7",
                                            "fit 10 100",
                                            "rotate -12.5",
                                            "rotate 30 80ff0000 nearest noresize",
                                            "canvassize 20 12 topleft 255,0,0",
                                            "flip horizontal",
                                            "whitebalance",
                                            "negative",
                                            "grey",
                                            "balance 10,0,-10",
                                            "luminosity 150",
                                            "hue 270",
                                            "contrast 30",
                                            "contrast 0,0,50",
                                            "saturate -100",
                                            "saturate 10,20,30",
                                            "gamma 2.5",
                                            "gamma 9,1,0.1",
                                            "scurve 1.5,1,1",
                                            "blur 2",
                                            "blur 3 full",
                                            "soften 1.5",
                                            "soften 1.5 full",
                                            "gaussianblur 3 2",
                                            "gaussianblur 3 20 full",
                                            "unsharpmask 2 full",
                                            "unsharpmask 2",
                                            "microdetails 2 40",
                                            "microdetails 2 150 log"};
    for (const std::string &command : commands) {
        SCOPED_TRACE(command);
        TImageDocument &doc = Open(N, N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x)
                doc.Image.Pixel(x, y) = {values[x], values[(x + y) % N], values[(x + 2 * y) % N], values[y]};
        EXPECT_EQ(Run({command}), TBatchResult::Completed);
        // Size is read from the output, since resize, fit, rotate and canvassize change it.
        const THdrImage &out = Host.Doc->Image;
        int bad = 0;
        for (int y = 0; y < out.Height(); ++y)
            for (int x = 0; x < out.Width(); ++x) {
                const TPixelHdr &p = out.Pixel(x, y);
                // Each bool adds 0 or 1, counting non-finite channels.
                bad +=
                    !std::isfinite(p.Blue) + !std::isfinite(p.Green) + !std::isfinite(p.Red) + !std::isfinite(p.Alpha);
            }
        EXPECT_EQ(bad, 0);
    }
}

// ---------------------------------------------------------------- definitions

TEST(BatchDefinitions, DestinationNaming)
{
    TTempDir dir;
    const std::string d = dir.Path();
    // Normalizes the line as the batch runner would, then parses it as a destination.
    const auto parse = [](const std::string &line) { return ParseDestination(NormalizeLine(line, true)); };
    // Naming rules the cases pin: index appends a three-digit counter, _000 and _001; a quoted
    // prefix keeps its case while an unquoted one comes out lower-cased; the extension may be
    // given with or without a dot and is lower-cased, archive.TIF giving .tif; a missing folder
    // sends output to the source's folder; an empty folder with an unknown extension keeps the
    // source's folder and extension.
    const struct {
        std::string Line;
        std::string First, Second;
    } cases[] = {
        {"define destination \"" + d + "\" .jpg index", d + "/name_000.jpg", d + "/name_001.jpg"},
        {"define destination \"" + d + "\" .jpg index \"prefix=Trip\"", d + "/Trip_000.jpg", d + "/Trip_001.jpg"},
        {"define destination \"" + d + "\" .jpg prefix=Trip", d + "/trip_000.jpg", d + "/trip_001.jpg"},
        {"define destination \"" + d + "\" jpg", d + "/name.jpg", d + "/name.jpg"},
        {"define destination \"" + d + "\" archive.TIF", d + "/name.tif", d + "/name.tif"},
        // index taken as the extension: refused, source extension, mode 0.
        {"define destination \"" + d + "\" index", d + "/name.Png", d + "/name.Png"},
        {"define destination \"/no/such/folder\" .bmp", "/src/dir/name.bmp", "/src/dir/name.bmp"},
        {"define destination \"\" .xyz overwrite", "/src/dir/name.Png", "/src/dir/name.Png"},
    };
    for (const auto &c : cases) {
        const TDestinationSpec spec = parse(c.Line);
        EXPECT_EQ(TargetName(spec, "/src/dir/name.Png", 0), c.First) << c.Line;
        EXPECT_EQ(TargetName(spec, "/src/dir/name.Png", 1), c.Second) << c.Line;
    }
    EXPECT_TRUE(parse("define destination \"\" .png overwrite").Overwrite);
    EXPECT_FALSE(parse("define destination \"\" overwrite").Overwrite); // token 3 is the extension
    // Index 1234 gives _1234: three digits is a minimum, not a width that truncates.
    EXPECT_EQ(TargetName(parse("define destination x .png index"), "name.png", 1234), "name_1234.png");
    // A relative source without folder gives a relative target.
    EXPECT_EQ(TargetName(parse("define destination x .bmp"), "pic.png", 0), "pic.bmp");
    const std::string dated = TargetName(parse("define destination x .png date"), "/a/b.png", 0);
    // "/a/b_yymmdd_hhmmss_zzz.png"
    std::string shape = dated;
    // Digits are masked so the check holds whatever the clock reads.
    for (char &c : shape)
        if (c >= '0' && c <= '9')
            c = '9';
    EXPECT_EQ(shape, "/a/b_999999_999999_999.png");
}

// Covers listing, masks and sorting for define source.
TEST(BatchDefinitions, SourceListsImageFilesOfAFolderSorted)
{
    TTempDir dir;
    for (const char *name : {"b.PNG", "A.bmp", "c.txt", "d.jpg", "noext"})
        WriteBytes(dir.File(name), "x");
    // A folder whose name has an image extension, which the listing must leave out.
    std::filesystem::create_directory(dir.File("sub.png"));
    const auto list = [&](const std::string &masks) {
        return ParseSource(NormalizeLine("define source \"" + dir.Path() + "\" " + masks, true));
    };
    // With no mask, only image extensions count, matched in any case; the text file, the name
    // without extension and the folder are left out, in the order A, b, d.
    EXPECT_EQ(list(""), (std::vector<std::string>{dir.File("A.bmp"), dir.File("b.PNG"), dir.File("d.jpg")}));
    EXPECT_EQ(list("\"*.*\""), list(""));
    // Masks are separated by semicolons and match in any case: *.png takes b.PNG and *.BMP takes
    // A.bmp.
    EXPECT_EQ(list("\"*.png;*.BMP\""), (std::vector<std::string>{dir.File("A.bmp"), dir.File("b.PNG")}));
    EXPECT_TRUE(list("\"*.gif\"").empty());
    // Anything that is not a folder is one file name.
    EXPECT_EQ(ParseSource("define source \"/x/One File.png\""), (std::vector<std::string>{"/x/One File.png"}));
}

// ---------------------------------------------------------------- files

namespace {

// Adds a temporary folder with in and out subfolders and two 12 x 8 gradients, one.png and
// Two.png, and skips every test when the image library cannot be loaded.
struct BatchFileTest : BatchTest {
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
        SetSaveFilters(false);
        std::filesystem::create_directory(Dir.File("in"));
        std::filesystem::create_directory(Dir.File("out"));
        for (const char *name : {"one.png", "Two.png"})
            Save(Gradient(12, 8), Dir.File(std::string("in/") + name));
    }
    static void Save(const THdrImage &img, const std::string &name, int hdrState = 0)
    {
        TFreeExtraData extra;
        // The state value is passed to the writer; HighDynamicRangeFilesAreToneMappedOnLoad saves
        // with 1.
        extra.HdrState = uint8_t(hdrState);
        ASSERT_TRUE(SaveImageFile(&img, name, extra)) << extra.Error;
    }
    static THdrImage Load(const std::string &name)
    {
        THdrImage img;
        TFreeExtraData extra;
        EXPECT_TRUE(LoadImageFile(&img, name, extra)) << name;
        return img;
    }
    std::string Source() const { return "define source \"" + Dir.File("in") + "\""; }
    std::string Destination(const std::string &options = ".png index") const
    {
        return "define destination \"" + Dir.File("out") + "\" " + options;
    }
    TTempDir Dir;
};

} // namespace

TEST_F(BatchFileTest, EveryFileIsLoadedProcessedAndSaved)
{
    // Files are taken in sorted order, so one.png gets index 000 and Two.png 001; each is resized
    // to 6 x 4 and negated before saving as bmp.
    EXPECT_EQ(Run({Source(), Destination(".bmp index"), "resize 6 4", "negative"}), TBatchResult::Completed);
    EXPECT_EQ(Host.Failures, std::vector<std::string>{});
    const THdrImage first = Load(Dir.File("out/one_000.bmp"));
    EXPECT_EQ(first.Width(), 6);
    EXPECT_EQ(Load(Dir.File("out/Two_001.bmp")).Height(), 4);
    // No undo in file mode; the document keeps the last file.
    EXPECT_EQ(Host.Doc->UndoList.Count(), 0);
    // The document ends up as the last file saved, under its target name.
    EXPECT_EQ(Host.Doc->FileName, Dir.File("out/Two_001.bmp"));
    // Files named by the caller serve when the script defines no source.
    EXPECT_EQ(Run({Destination(".png"), "grey"}, {Dir.File("in/Two.png"), Dir.File("in/one.png")}),
              TBatchResult::Completed);
    EXPECT_TRUE(std::filesystem::exists(Dir.File("out/one.png")));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("out/Two.png")));
}

TEST_F(BatchFileTest, AnExistingTargetIsReplacedOnlyWithOverwrite)
{
    WriteBytes(Dir.File("out/Two.png"), "keep");
    // one.png is written first, then Two.png collides with the existing file: the run fails with
    // one reported failure and the old bytes stay.
    EXPECT_EQ(Run({Source(), Destination(".png"), "negative"}), TBatchResult::Failed);
    ASSERT_EQ(Host.Failures.size(), 1u);
    EXPECT_EQ(Host.Failures[0], "Unable to save image \"" + Dir.File("out/Two.png") + "\"");
    EXPECT_NE(LastError().find("exists"), std::string::npos);
    EXPECT_EQ(ReadBytes(Dir.File("out/Two.png")), "keep");
    EXPECT_TRUE(std::filesystem::exists(Dir.File("out/one.png")));

    // A run with no commands still loads and saves every file; with overwrite the 12-wide image
    // replaces the kept file.
    EXPECT_EQ(Run({Source(), Destination(".png overwrite")}), TBatchResult::Completed);
    EXPECT_EQ(Load(Dir.File("out/Two.png")).Width(), 12);
}

TEST_F(BatchFileTest, LoadFailuresAndEmptySourcesStopTheRun)
{
    EXPECT_EQ(Run({"define source \"" + Dir.File("in/missing.png") + "\"", Destination(), "grey"}),
              TBatchResult::Failed);
    ASSERT_EQ(Host.Failures.size(), 1u);
    EXPECT_EQ(Host.Failures[0], "Unable to load image \"" + Dir.File("in/missing.png") + "\"");
    // Only in and out exist in the temporary folder, and out holds nothing.
    EXPECT_TRUE(Dir.Names().size() == 2 && std::filesystem::is_empty(Dir.File("out")));

    Host.Failures.clear();
    // A mask that matches nothing leaves an empty list, which ends as InvalidData with the message
    // "Invalid data".
    EXPECT_EQ(Run({Source() + " \"*.gif\"", Destination()}), TBatchResult::InvalidData);
    EXPECT_EQ(Host.Failures, std::vector<std::string>{"Invalid data"});

    WriteBytes(Dir.File("in/bad.png"), "not a png");
    Host.Failures.clear();
    // bad.png sorts before one.png, so the load failure ends the run before anything is saved.
    EXPECT_EQ(Run({Source(), Destination()}), TBatchResult::Failed);
    EXPECT_EQ(Host.Failures, std::vector<std::string>{"Unable to load image \"" + Dir.File("in/bad.png") + "\""});
    EXPECT_TRUE(std::filesystem::is_empty(Dir.File("out")));
}

TEST_F(BatchFileTest, WithoutDestinationEachFileGoesThroughSaveAs)
{
    Host.SaveAsResult = true;
    EXPECT_EQ(Run({Source(), "grey"}), TBatchResult::Completed);
    // One Save As per source file.
    EXPECT_EQ(Host.SaveAsCalls, 2);
    Host.SaveAsResult = false;
    EXPECT_EQ(Run({Source(), "grey"}), TBatchResult::Failed);
    // A false result stops the run after the first file: one more call, three in all.
    EXPECT_EQ(Host.SaveAsCalls, 3);
    EXPECT_TRUE(Host.Failures.empty()); // a cancelled Save As shows nothing
}

TEST_F(BatchFileTest, HighDynamicRangeFilesAreToneMappedOnLoad)
{
    THdrImage bright(8, 8);
    bright.FillRect(WholeRect, {4, 2, 0.5f, 1});
    // Saved with state 1, so the loader treats it as high dynamic range.
    Save(bright, Dir.File("in/bright.exr"), 1);
    EXPECT_EQ(Run({Source() + " \"*.exr\"", Destination(".exr")}), TBatchResult::Completed);
    EXPECT_EQ(Host.Doc->HdrState, 0);
    float lo = 0, hi = 0;
    Load(Dir.File("out/bright.exr")).GetMinMax(WholeRect, lo, hi);
    EXPECT_LE(hi, 1.0f);
    // Every channel ends between 0 and 1 after saving and reloading, and the document reports
    // state 0.
    EXPECT_GT(lo, 0.0f);
}

TEST_F(BatchFileTest, OpenAndSaveCommandsOutsideFileMode)
{
    const std::string in = Dir.File("in/one.png"), out = Dir.File("out/Saved Copy.png");
    EXPECT_EQ(Run({"open \"" + in + "\"", "negative", "save \"" + out + "\""}), TBatchResult::Completed);
    ASSERT_EQ(Host.Opened, std::vector<std::string>{in});
    THdrImage expected = Gradient(12, 8);
    Negative(expected, WholeRect);
    const THdrImage saved = Load(out);
    // Compared within half an 8-bit step, since PNG stores 8 bits per channel.
    EXPECT_NEAR(saved.Pixel(5, 3).Red, expected.Pixel(5, 3).Red, 0.5 / 255);

    // Saving over a file needs "overwrite" from token 2 on.
    EXPECT_EQ(Run({"save \"" + out + "\""}), TBatchResult::Failed);
    // overwrite is accepted as the third token, after the name and another word.
    EXPECT_EQ(Run({"save \"" + out + "\" now overwrite"}), TBatchResult::Completed);
    // Without a name: Save As.
    Host.SaveAsResult = true;
    // No file name: the host's Save As runs, here returning true.
    EXPECT_EQ(Run({"save"}), TBatchResult::Completed);
    EXPECT_EQ(Host.SaveAsCalls, 1);
    // A failed open stops the run without a message of its own.
    Host.Failures.clear();
    // The failure comes from the load returning false; the test expects no message to be reported
    // for it.
    EXPECT_EQ(Run({"open \"" + Dir.File("none.png") + "\"", "grey"}), TBatchResult::Failed);
    EXPECT_TRUE(Host.Failures.empty());
    // In file mode open and save do nothing.
    Host.Opened.clear();
    EXPECT_EQ(Run({Source(), Destination(".png overwrite"), "open \"x.png\"", "save \"y.png\""}),
              TBatchResult::Completed);
    EXPECT_TRUE(Host.Opened.empty());
    // y.png would land in the working folder if save had run.
    EXPECT_FALSE(std::filesystem::exists("y.png"));
}

// Generates 3000 lines from a fixed seed and runs them in chunks, checking that each chunk
// completes, keeps widths at or under 19999 and red values finite, and reports no failures.
TEST_F(BatchTest, RandomLinesAreHandledWithoutHarm)
{
    // Words and fragments of the language, shuffled into nonsense; sizes
    // stay small so that every accepted command is cheap.
    const char *pieces[] = {"resize",
                            "fit",
                            "rotate",
                            "canvassize",
                            "flip",
                            "grey",
                            "negative",
                            "balance",
                            "hue",
                            "gamma",
                            "scurve",
                            "contrast",
                            "saturate",
                            "luminosity",
                            "blur",
                            "soften",
                            "gaussianblur",
                            "unsharpmask",
                            "microdetails",
                            "setresolution",
                            "disablealpha",
                            "whitebalance",
                            "message",
                            "percent",
                            "cm",
                            "inches",
                            "full",
                            "log",
                            "noresize",
                            "lanczos",
                            "center",
                            "x",
                            ",",
                            ".",
                            "-",
                            "+",
                            "\"",
                            "#",
                            "=",
                            " ",
                            "  ",
                            "ffffff",
                            "80ff0000",
                            "0",
                            "none",
                            "ppcm",
                            "horizontal",
                            "\t",
                            "\xff"};
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        // A linear congruential step; unsigned arithmetic wraps modulo 2 to the 32, and the fixed
        // seed makes the same lines on every run.
        seed = seed * 1664525u + 1013904223u;
        // The low 8 bits are dropped, since in this kind of generator they repeat with short
        // periods.
        return (seed >> 8) % n;
    };
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        // Each line has 1 to 6 parts.
        for (uint32_t k = 0, n = 1 + next(6); k < n; ++k)
            line += next(3) == 0 ? std::to_string(int(next(31)) - 5) : pieces[next(std::size(pieces))];
        lines.push_back(line);
    }
    TImageDocument &doc = Open(6, 4);
    int changed = 0;
    for (size_t i = 0; i < lines.size(); i += 50) {
        // The image is reset for each chunk, but the size is checked before the next reset so one
        // chunk's changes cannot carry into the next.
        doc.Image = Gradient(6, 4);
        // 3000 is a multiple of 50, so the last chunk ends exactly at the end of the list.
        const std::vector<std::string> chunk(lines.begin() + long(i), lines.begin() + long(i + 50));
        EXPECT_EQ(Run(chunk), TBatchResult::Completed);
        EXPECT_LE(doc.Image.Width(), 19999);
        for (int y = 0; y < doc.Image.Height(); ++y)
            for (int x = 0; x < doc.Image.Width(); ++x)
                ASSERT_TRUE(std::isfinite(doc.Image.Pixel(x, y).Red)) << chunk[0];
        changed += !SameImage(doc.Image, Gradient(6, 4));
    }
    // More than 20 of the 60 chunks changed the image.
    EXPECT_GT(changed, 20); // the nonsense still runs commands
    EXPECT_TRUE(Host.Failures.empty());
}
