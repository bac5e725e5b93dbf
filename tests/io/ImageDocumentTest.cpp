/*
 * Exercises the document layer that loads and saves images. LoadDocument and SaveDocument fill or
 * write a TImageDocument and record folders in FileFolders. They report failures through the
 * message handler, or, when quiet, leave the text in PendingMessage and LastError. The fixture
 * loads the image library once per suite and skips when it is absent. It installs a handler that
 * records each message and replies with Answer, so tests can inspect what was shown and steer
 * yes/no questions. Other tests cover the save-filter lists, extension lookups and stepping
 * through a folder's images.
 */
#include "io/ImageDocument.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"
#include "io/MessageBox.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// One message the handler received: its title, its text and the kind constant passed with it, such
// as mkError or mkYesNo.
struct TShown {
    std::string Title, Text;
    int Kind;
};

struct ImageDocumentTest : ::testing::Test {
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
        // Each test starts from the standard save lists, because FormatSupportsAlpha, SaveFilter
        // and the default extension follow whichever set was chosen last.
        SetSaveFilters(false);
        // The handler is process-wide, so the previous one is kept and TearDown puts it back;
        // otherwise later tests would call into this fixture's lambda after the fixture is gone.
        Previous = SetMessageHandler([this](const std::string &title, const std::string &text, int kind) {
            Shown.push_back({title, text, kind});
            return Answer;
        });
    }
    void TearDown() override { SetMessageHandler(Previous); }
    TMessageHandler Previous;
    std::vector<TShown> Shown;
    // The reply the handler returns to every message; tests set mrNo or mrYes before a save that
    // asks a question.
    int Answer = mrOk;
    TTempDir Dir;
};

} // namespace

TEST_F(ImageDocumentTest, LoadTakesStateFromTheFile)
{
    auto doc = std::make_unique<TImageDocument>();
    // The third argument is the quiet flag; false means a failure would be shown, so the empty
    // Shown check below also proves the load reported nothing.
    ASSERT_TRUE(LoadDocument(*doc, TestData("pngsuite_basn6a08_rgba8.png"), false));
    EXPECT_TRUE(doc->HasFile);
    EXPECT_TRUE(doc->AlphaEnabled);
    EXPECT_EQ(doc->HdrState, 0);
    EXPECT_EQ(doc->Resolution, 72.0f);
    EXPECT_FALSE(doc->IsModified());
    // LastOpen receives the folder of the opened file, here the test-data folder itself.
    EXPECT_EQ(FileFolders().LastOpen, std::string(LUMINI_TEST_DATA));
    EXPECT_TRUE(Shown.empty());

    // The same document takes the next file; a float file gets its state.
    TImageDocument *same = doc.get();
    // Loading into the same object replaces its state: the float file sets HdrState to 1 and
    // clears the AlphaEnabled left by the PNG.
    ASSERT_TRUE(LoadDocument(*doc, TestData("openexr_BrightRings_half_over1000.exr"), true));
    EXPECT_EQ(doc.get(), same);
    EXPECT_EQ(doc->HdrState, 1);
    EXPECT_FALSE(doc->AlphaEnabled);
    EXPECT_EQ(doc->Image.Width(), 800);
}

TEST_F(ImageDocumentTest, OpaqueAlphaChannelIsNotKept)
{
    THdrImage img(3, 3);
    // Every pixel is fully opaque, so although the file is written with an alpha channel, loading
    // finds nothing worth keeping and leaves AlphaEnabled off.
    img.SetOpaque();
    TFreeExtraData extra;
    extra.Alpha = true;
    ASSERT_TRUE(SaveImageFile(&img, Dir.File("opaque.png"), extra));
    auto doc = std::make_unique<TImageDocument>();
    ASSERT_TRUE(LoadDocument(*doc, Dir.File("opaque.png"), true));
    EXPECT_FALSE(doc->AlphaEnabled);
}

TEST_F(ImageDocumentTest, FailuresShowTheirMessageUnlessQuiet)
{
    TImageDocument doc;
    doc.Image.SetSize(5, 5);
    const std::string bad = TestData("damaged/pillow_truncated_image.png");
    EXPECT_FALSE(LoadDocument(doc, bad, false));
    // A failed load changes neither the document's image nor HasFile.
    EXPECT_EQ(doc.Image.Width(), 5); // untouched
    EXPECT_FALSE(doc.HasFile);
    EXPECT_FALSE(LastError().empty());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Title, "Open image");
    EXPECT_EQ(Shown[0].Text, "Unable to load image \"" + bad + "\"");
    EXPECT_EQ(Shown[0].Kind, mkError);
    // Quiet mode: no second message is shown, and the same text waits in PendingMessage instead.
    EXPECT_FALSE(LoadDocument(doc, bad, true));
    EXPECT_EQ(Shown.size(), 1u);
    EXPECT_EQ(PendingMessage(), "Unable to load image \"" + bad + "\"");
}

TEST_F(ImageDocumentTest, MismatchedExtensionLeavesAPendingMessage)
{
    const std::string name = Dir.File("photo.jpg");
    // PNG bytes under a .jpg name still load, but the pending message names the real format as
    // DescribeFormat gives it.
    WriteBytes(name, ReadBytes(TestData("pngsuite_basn2c08_rgb8.png")));
    auto doc = std::make_unique<TImageDocument>();
    ASSERT_TRUE(LoadDocument(*doc, name, false));
    EXPECT_NE(PendingMessage().find(DescribeFormat(fi::FIF_PNG)), std::string::npos);
}

TEST_F(ImageDocumentTest, TransparencyQuestionOnSave)
{
    TImageDocument doc;
    doc.Image.SetSize(4, 4); // transparent black
    doc.AlphaEnabled = true;
    // Answering No to the transparency question stops the save before any file is created.
    Answer = mrNo;
    EXPECT_FALSE(SaveDocument(&doc, Dir.File("t.jpg"), false));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, "This format does not support the transparency\rDo you want to continue ?");
    EXPECT_EQ(Shown[0].Kind, mkYesNo);
    EXPECT_FALSE(doc.HasFile);
    EXPECT_TRUE(Dir.Names().empty());

    Answer = mrYes;
    EXPECT_TRUE(SaveDocument(&doc, Dir.File("t.jpg"), false));
    EXPECT_TRUE(doc.HasFile);
    EXPECT_EQ(doc.FileName, Dir.File("t.jpg"));
    EXPECT_EQ(FileFolders().LastSave, Dir.Path());
    // Saving to a format without alpha drops it only from the file; the document keeps
    // AlphaEnabled for later saves.
    EXPECT_TRUE(doc.AlphaEnabled); // only the file lost it
    // Quiet: no question, alpha silently dropped.
    Shown.clear();
    // A quiet save skips the question and drops the alpha without asking.
    EXPECT_TRUE(SaveDocument(&doc, Dir.File("q.bmp"), true));
    EXPECT_TRUE(Shown.empty());
    // Formats that keep alpha after Save As prepared the lists.
    EXPECT_TRUE(SaveDocument(&doc, Dir.File("a.tif"), false));
    EXPECT_TRUE(SaveDocument(&doc, Dir.File("a.exr"), false));
    EXPECT_TRUE(Shown.empty());
}

TEST_F(ImageDocumentTest, FailedSaveKeepsOldFileAndReports)
{
    // The unknown extension makes the save fail; the existing file must keep its bytes.
    const std::string name = Dir.File("keep.xyz");
    WriteBytes(name, "precious");
    TImageDocument doc;
    doc.Image.SetSize(2, 2);
    EXPECT_FALSE(SaveDocument(&doc, name, false));
    EXPECT_EQ(ReadBytes(name), "precious");
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, "Unable to save image \"" + name + "\"");
    EXPECT_EQ(Shown[0].Title, "Save image");
    EXPECT_FALSE(doc.HasFile);
}

TEST_F(ImageDocumentTest, SaveFiltersFollowTheDocumentKind)
{
    // true selects the HDR lists: EXR then HDR, with .exr as default. false restores the six
    // standard entries with .png as default. Extension checks ignore letter case, as "x.TIFF" and
    // "a.EXR" show.
    SetSaveFilters(true);
    const auto hdr = SplitFilter(SaveFilter());
    ASSERT_EQ(hdr.size(), 2u);
    EXPECT_EQ(hdr[0].first, DescribeFormat(fi::FIF_EXR));
    EXPECT_EQ(hdr[1].first, DescribeFormat(fi::FIF_HDR));
    EXPECT_EQ(FormatLists().DefaultExtension, ".exr");
    EXPECT_TRUE(FormatSupportsAlpha("x.exr"));
    EXPECT_FALSE(FormatSupportsAlpha("x.png"));
    SetSaveFilters(false);
    EXPECT_EQ(SplitFilter(SaveFilter()).size(), 6u);
    EXPECT_TRUE(FormatSupportsAlpha("x.TIFF"));
    EXPECT_FALSE(FormatSupportsAlpha("x.jpg"));
    EXPECT_EQ(FormatLists().DefaultExtension, ".png");
    EXPECT_TRUE(IsHdrName("a.EXR"));
    EXPECT_FALSE(IsHdrName("a.png"));
    EXPECT_EQ(FormatFromExtension("a.jpe"), fi::FIF_JPEG);
    EXPECT_EQ(FormatFromExtension("a.hdr"), fi::FIF_HDR);
    EXPECT_EQ(FormatFromExtension("a.unknownext"), fi::FIF_UNKNOWN);
    EXPECT_EQ(OpenFilter().substr(0, 15), "All images|*.*|");
}

TEST_F(ImageDocumentTest, BrowsingTheFolder)
{
    for (const char *n : {"b.png", "A.png", "c.JPG", "notes.txt", "d.bmp"})
        WriteBytes(Dir.File(n), "x");
    // Only image extensions are listed, so notes.txt is dropped. The sort ignores case, putting
    // "A.png" before "b.png", and "c.JPG" counts despite its capital extension.
    EXPECT_EQ(ListImageFiles(Dir.Path()), (std::vector<std::string>{"A.png", "b.png", "c.JPG", "d.bmp"}));
    TImageDocument doc;
    // The second argument picks the direction; the targets below show 0 as first, 1 as previous, 2
    // as next and 3 as last. Without a file nothing can be browsed.
    EXPECT_FALSE(CanBrowse(&doc, 2)); // no file
    doc.HasFile = true;
    doc.FileName = Dir.File("b.png");
    // DropFolderList clears the cached listing; with no list yet, CanBrowse answers true because
    // it cannot tell where the file stands.
    DropFolderList();
    EXPECT_TRUE(CanBrowse(&doc, 0)); // no list yet
    // From b.png, first and previous both give A.png, next gives c.JPG and last gives d.bmp.
    EXPECT_EQ(BrowseTarget(&doc, 0), Dir.File("A.png"));
    EXPECT_EQ(BrowseTarget(&doc, 1), Dir.File("A.png"));
    EXPECT_EQ(BrowseTarget(&doc, 2), Dir.File("c.JPG"));
    EXPECT_EQ(BrowseTarget(&doc, 3), Dir.File("d.bmp"));
    doc.FileName = Dir.File("d.bmp");
    // On the last file, next and last are refused while previous is still allowed.
    EXPECT_FALSE(CanBrowse(&doc, 2));
    EXPECT_FALSE(CanBrowse(&doc, 3));
    EXPECT_TRUE(CanBrowse(&doc, 1));
    EXPECT_EQ(BrowseTarget(&doc, 2), ""); // next on the last file does nothing
    // A name that is not in the folder yields an empty target.
    doc.FileName = Dir.File("gone.png");
    EXPECT_EQ(BrowseTarget(&doc, 2), "");

    TTempDir many;
    for (int i = 0; i < 1100; ++i)
        WriteBytes(many.File("f" + std::to_string(i) + ".png"), "");
    // 1100 files are written, but the listing stops at 1001 entries.
    EXPECT_EQ(ListImageFiles(many.Path()).size(), 1001u);
}
