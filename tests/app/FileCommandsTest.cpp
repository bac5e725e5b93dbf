/*
 * Tests the file commands (open, save, save as, the save question and the message boxes) against a
 * fake document host instead of the main window. The fixture replaces the message handler so that
 * each message is recorded with its title, text and kind, and the value in Answer becomes the
 * user's reply. Callbacks given to OnNextDialog fill in or answer the file and message dialogs the
 * commands open. TearDown puts the previous handler back. Two tests change the image machinery
 * itself: one switches the library off for Qt's own codecs, and one runs it in a worker process
 * with injected faults.
 */
#include "app/FileCommands.h"
#include "app/MessageBox.h"
#include "app/ToolkitCodec.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"
#include "io/IoWorker.h"

#include "NextDialog.h"
#include "TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One message as the handler received it; Kind is the mk value it was shown with.
struct TShown {
    std::string Title, Text;
    int Kind;
};

// Stands in for the window: it owns the documents, records which one is active and counts
// refreshes and automatic tone mappings, so the tests can check what the commands asked of their
// host.
struct TFakeHost : TDocumentHost {
    std::vector<std::unique_ptr<TImageDocument>> Documents;
    TImageDocument *Active = nullptr;
    bool AutoToneMap = false;
    int Refreshes = 0, ToneMaps = 0;
    // Matches on the exact FileName, so a second open of the same path finds the first document
    // instead of adding another.
    TImageDocument *FindDocument(const std::string &name) override
    {
        for (auto &d : Documents)
            if (d->FileName == name)
                return d.get();
        return nullptr;
    }
    void ActivateDocument(TImageDocument *d) override { Active = d; }
    TImageDocument *AddDocument(std::unique_ptr<TImageDocument> d) override
    {
        Documents.push_back(std::move(d));
        // An added document also becomes the active one; the returned pointer stays owned by
        // Documents.
        return Active = Documents.back().get();
    }
    void RefreshDocument(TImageDocument *) override { ++Refreshes; }
    bool AutomaticToneMapping() const override { return AutoToneMap; }
    void ApplyAutomaticToneMapping(TImageDocument *d) override
    {
        ++ToneMaps;
        // Clearing HdrState makes the tone-mapped document count as no longer HDR; the tests check
        // only the ToneMaps count.
        d->HdrState = 0;
    }
};

struct FileCommandsTest : ::testing::Test {
    void SetUp() override
    {
        InitImageLibrary();
        SetSaveFilters(false);
        // Cleared so that each test starts with no remembered folders.
        FileFolders() = {};
        // Each message is recorded and answered with Answer, so a test sets Answer before any call
        // that asks a question.
        Previous = SetMessageHandler([this](const std::string &title, const std::string &text, int kind) {
            Shown.push_back({title, text, kind});
            return Answer;
        });
    }
    void TearDown() override { SetMessageHandler(Previous); }
    TMessageHandler Previous;
    std::vector<TShown> Shown;
    int Answer = mrOk;
    TFakeHost Host;
    TTempDir Dir;
};

} // namespace

// Uses the real Qt boxes, so the test answers them through the dialog itself: mkYesNoCancel gives
// exactly Yes, No and Cancel, and clicking No returns mrNo.
TEST(QtMessageBox, KindsGiveTheirButtonsAndAnswers)
{
    InstallQtMessageBoxes();
    QString text;
    QMessageBox::StandardButtons buttons;
    OnNextDialog<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        buttons = box->standardButtons();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ShowMessageBox(QString("Save image"), QString("Save changes before continuing ?"), mkYesNoCancel), mrNo);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    OnNextDialog<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        EXPECT_EQ(box->windowTitle(), QString(ApplicationTitle));
        box->button(QMessageBox::Ok)->click();
    });
    // An empty title falls back to ApplicationTitle, and the carriage return in the text becomes a
    // line break.
    EXPECT_EQ(ShowMessageBox(std::string(), "first\rsecond", mkError), mrOk);
    EXPECT_EQ(text, "first\nsecond");
    // Removes the Qt box handler so that no real box can block the tests that follow.
    SetMessageHandler(nullptr);
}

TEST_F(FileCommandsTest, OpenTwiceActivatesTheOpenDocument)
{
    const std::string name = TestData("pngsuite_basn2c08_rgb8.png");
    EXPECT_TRUE(OpenImage(Host, nullptr, name));
    ASSERT_EQ(Host.Documents.size(), 1u);
    EXPECT_EQ(Host.Documents[0]->FileName, name);
    EXPECT_EQ(Host.Refreshes, 1);
    // Active is cleared so that the second open has to reactivate the existing document; it
    // returns false, adds nothing and shows no message.
    Host.Active = nullptr;
    EXPECT_FALSE(OpenImage(Host, nullptr, name));
    EXPECT_EQ(Host.Documents.size(), 1u);
    EXPECT_EQ(Host.Active, Host.Documents[0].get());
    EXPECT_TRUE(Shown.empty());
    EXPECT_FALSE(OpenImage(Host, nullptr, Dir.File("missing.png")));
}

TEST_F(FileCommandsTest, UnsupportedFormatAndFailedLoadAreReported)
{
    const std::string text = Dir.File("notes.txt");
    // A text file is refused as an unsupported format, with a warning, before any load is tried.
    WriteBytes(text, "plain text");
    EXPECT_FALSE(OpenImage(Host, nullptr, text));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, "Image format not supported");
    EXPECT_EQ(Shown[0].Title, "Open image");
    EXPECT_EQ(Shown[0].Kind, mkWarning);
    Shown.clear();
    // The truncated PNG has a known format but fails to load, so the message is the load error
    // with the quoted path.
    const std::string damaged = TestData("damaged/pillow_truncated_image.png");
    EXPECT_FALSE(OpenImage(Host, nullptr, damaged));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, "Unable to load image \"" + damaged + "\"");
    EXPECT_TRUE(Host.Documents.empty());
}

TEST_F(FileCommandsTest, ToneMappingHintsAndAutomaticToneMapping)
{
    // An EXR with values above 1000 gets the stronger "should" hint; a 16-bit PNG gets the milder
    // "better" one.
    const std::string exr = TestData("openexr_BrightRings_half_over1000.exr");
    ASSERT_TRUE(OpenImage(Host, nullptr, exr));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, "You should apply a \"Tone Mapping\" before continuing");
    EXPECT_EQ(Shown[0].Title, ApplicationTitle);
    Shown.clear();
    ASSERT_TRUE(OpenImage(Host, nullptr, TestData("pngsuite_basn2c16_rgb16.png")));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, "It is better to apply a \"Tone Mapping\" before continuing");
    Shown.clear();
    Host.AutoToneMap = true;
    // With automatic tone mapping on, the host maps the image instead of a hint being shown;
    // passing Documents[0] loads into that document rather than adding a new one.
    ASSERT_TRUE(OpenImage(Host, Host.Documents[0].get(), exr));
    EXPECT_EQ(Host.ToneMaps, 1);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(FileCommandsTest, MismatchMessageIsShownAfterOpening)
{
    const std::string name = Dir.File("photo.jpg");
    // PNG bytes under a .jpg name still open, followed by an information message that names the
    // PNG format.
    WriteBytes(name, ReadBytes(TestData("pngsuite_basn2c08_rgb8.png")));
    ASSERT_TRUE(OpenImage(Host, nullptr, name));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Title, "Open image");
    EXPECT_EQ(Shown[0].Kind, mkInformation);
    EXPECT_NE(Shown[0].Text.find(DescribeFormat(fi::FIF_PNG)), std::string::npos);
}

TEST_F(FileCommandsTest, SaveDialogExtensionRules)
{
    // No extension takes the chosen filter's (picture becomes picture.tif), a non-image extension
    // is replaced (.txt becomes .png), and .jpeg is kept even though PNG is chosen.
    struct {
        const char *Typed;
        const char *Filter; // description of the entry chosen
        const char *Expected;
    } cases[] = {{"picture", "TIFF", "picture.tif"},
                 {"picture.txt", "PNG", "picture.png"},
                 {"picture.jpeg", "PNG", "picture.jpeg"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.Typed);
        OnNextDialog<QFileDialog>([&](QFileDialog *d) {
            for (const QString &f : d->nameFilters())
                if (f.contains(DescribeFormat(c.Filter == std::string("TIFF") ? fi::FIF_TIFF : fi::FIF_PNG).c_str()))
                    d->selectNameFilter(f);
            TypeFileName(d, QString::fromStdString(Dir.File(c.Typed)));
            QMetaObject::invokeMethod(d, "accept");
        });
        EXPECT_EQ(SaveDialog("", Dir.Path()), Dir.File(c.Expected));
    }
    // An existing file asks before it is replaced; No cancels.
    WriteBytes(Dir.File("there.png"), "x");
    // Answering No to the replace question cancels the dialog, which returns an empty name.
    Answer = mrNo;
    OnNextDialog<QFileDialog>([&](QFileDialog *d) {
        TypeFileName(d, QString::fromStdString(Dir.File("there.png")));
        QMetaObject::invokeMethod(d, "accept");
    });
    EXPECT_EQ(SaveDialog("there.png", Dir.Path()), "");
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, Dir.File("there.png") + " allready exists.\rDou you want to replace ?");
}

TEST_F(FileCommandsTest, SaveAsOffersNameAndFormatsByDocumentKind)
{
    TImageDocument doc;
    doc.Image.SetSizeFill(4, 4, WhitePixel);
    doc.FileName = Dir.File("a.exr");
    doc.HasFile = true;
    QString offered, selectedFilter;
    QStringList filters;
    const auto capture = [&](QFileDialog *d) {
        offered = d->findChild<QLineEdit *>() ? d->findChild<QLineEdit *>()->text() : QString();
        selectedFilter = d->selectedNameFilter();
        filters = d->nameFilters();
        d->reject();
    };
    OnNextDialog<QFileDialog>(capture);
    EXPECT_FALSE(SaveImageAs(Host, &doc));
    EXPECT_EQ(offered, "a");
    EXPECT_TRUE(selectedFilter.contains(DescribeFormat(fi::FIF_PNG).c_str())) << selectedFilter.toStdString();
    // An EXR document with HdrState at its default is offered its name without extension, with PNG
    // selected among six filters.
    EXPECT_EQ(filters.size(), 6);

    doc.FileName = Dir.File("a.tif");
    // With HdrState 1, only two filters remain and EXR is preselected.
    doc.HdrState = 1;
    OnNextDialog<QFileDialog>(capture);
    EXPECT_FALSE(SaveImageAs(Host, &doc));
    EXPECT_EQ(filters.size(), 2);
    EXPECT_TRUE(selectedFilter.contains(DescribeFormat(fi::FIF_EXR).c_str()));
}

TEST_F(FileCommandsTest, ConfirmSaveAnswers)
{
    TImageDocument doc;
    doc.Image.SetSizeFill(4, 4, WhitePixel);
    doc.FileName = Dir.File("c.png");
    doc.HasFile = true;
    EXPECT_TRUE(ConfirmSave(Host, &doc)); // not modified: no question
    EXPECT_TRUE(Shown.empty());
    // Cancel returns false; No returns true without saving anything.
    doc.HasFile = false; // a document without a file counts as modified
    Answer = mrCancel;
    EXPECT_FALSE(ConfirmSave(Host, &doc));
    EXPECT_EQ(Shown.back().Text, "Save changes before continuing ?");
    EXPECT_EQ(Shown.back().Kind, mkYesNoCancel);
    Answer = mrNo;
    EXPECT_TRUE(ConfirmSave(Host, &doc));
    // Yes on a document that has a writable file saves it directly.
    doc.HasFile = true;
    // SavedLevel -1 marks the document as modified, so Yes writes c.png at once, with no dialog,
    // and clears the modified state.
    doc.SavedLevel = -1;
    Answer = mrYes;
    EXPECT_TRUE(ConfirmSave(Host, &doc));
    EXPECT_FALSE(ReadBytes(Dir.File("c.png")).empty());
    EXPECT_FALSE(doc.IsModified());
}

// The same loads and saves with the image library switched off: Qt's own
// readers and writers, 96 dots per inch, alpha kept only in PNG.
TEST_F(FileCommandsTest, BuiltInCodecsWithoutTheLibrary)
{
    // The library is released and Qt's codecs are installed, so the open filter drops to five
    // entries and EXR can't be read.
    DoneImageLibrary();
    InstallToolkitCodec();
    ASSERT_FALSE(IsLibraryLoaded());
    EXPECT_EQ(SplitFilter(OpenFilter()).size(), 5u);
    EXPECT_FALSE(IsReadableImage("x.exr"));
    for (const char *file : {"pngsuite_basn6a08_rgba8.png", "bmpsuite_g_rgb24.bmp",
                             "recurser_Landscape_1_orientation1.jpg", "libtiff_rgb-3c-8b.tiff"}) {
        SCOPED_TRACE(file);
        TImageDocument doc;
        ASSERT_TRUE(LoadDocument(doc, TestData(file), true));
        EXPECT_EQ(doc.Resolution, 96.0f);
        EXPECT_TRUE(doc.Metadata.empty());
    }
    TImageDocument rgba;
    ASSERT_TRUE(LoadDocument(rgba, TestData("pngsuite_basn6a08_rgba8.png"), true));
    EXPECT_TRUE(rgba.AlphaEnabled);
    const TPixelHdr p = rgba.Image.Pixel(31, 31);
    for (const char *out : {"o.png", "o.bmp", "o.jpg", "o.tif"}) {
        SCOPED_TRACE(out);
        ASSERT_TRUE(SaveDocument(&rgba, Dir.File(out), true)) << LastError();
        TImageDocument back;
        ASSERT_TRUE(LoadDocument(back, Dir.File(out), true));
        // Each format is written and read back; only the PNG copy keeps alpha, and its alpha at
        // (31, 31) must match the source's.
        EXPECT_EQ(back.AlphaEnabled, std::string(out) == "o.png");
        EXPECT_EQ(back.Image.Width(), 32);
        if (std::string(out) == "o.png") {
            EXPECT_EQ(back.Image.Pixel(31, 31).Alpha, p.Alpha);
        }
    }
    // Sixteen bits per channel arrive as words.
    TImageDocument deep;
    ASSERT_TRUE(LoadDocument(deep, TestData("pngsuite_basn2c16_rgb16.png"), true));
    EXPECT_EQ(deep.Image.Pixel(0, 0).Red, 1.0f);
    // A damaged file fails the load and nothing else happens.
    TImageDocument bad;
    EXPECT_FALSE(LoadDocument(bad, TestData("damaged/pillow_truncated_image.png"), true));
    EXPECT_FALSE(LoadDocument(bad, TestData("damaged/empty.png"), true));
    // Loads the library again for the tests that follow.
    InitImageLibrary();
}

// The editor with the image library in its worker process, as the program
// runs it: a worker that crashes, hangs or ends early fails the open or
// save with the usual message, and the editor and its documents carry on.
TEST_F(FileCommandsTest, AFailingImageLibraryFailsTheOpenOrSaveOnly)
{
#ifndef LUMINI_EXE
    GTEST_SKIP() << "the program is not built";
#else
    if (!IsLibraryLoaded())
        GTEST_SKIP() << "the image library is not installed";
    // The built program serves as the worker, and the fault named in LUMINI_IO_WORKER_FAULT makes
    // it crash, hang or exit.
    SetIoWorkerProgram(LUMINI_EXE);
    const std::string png = TestData("pngsuite_basn2c08_rgb8.png");
    ASSERT_TRUE(OpenImage(Host, nullptr, TestData("pngsuite_basn6a08_rgba8.png")));
    TImageDocument *open = Host.Documents[0].get();
    const TPixelHdr before = open->Image.Pixel(5, 5);
    const std::string saved = Dir.File("saved.png");
    WriteBytes(saved, "original bytes");
    open->FileName = saved;
    open->SavedLevel = -1; // modified
    for (const char *fault : {"crash", "hang", "exit"}) {
        SCOPED_TRACE(fault);
        // Only the hang waits for the short limit (a slow start is no hang).
        SetIoWorkerTimeLimit(std::string(fault) == "hang" ? std::chrono::milliseconds(1000) : DefaultIoWorkerTimeLimit);
        Shown.clear();
        setenv("LUMINI_IO_WORKER_FAULT", fault, 1);
        EXPECT_FALSE(OpenImage(Host, nullptr, png));
        // A failed load into an open document must leave its pixels as they were, checked at (5,
        // 5).
        EXPECT_FALSE(OpenImage(Host, open, png)); // replacing the open document's image
        ASSERT_EQ(Shown.size(), 2u);
        EXPECT_EQ(Shown[0].Text, "Unable to load image \"" + png + "\"");
        EXPECT_EQ(Shown[0].Title, "Open image");
        EXPECT_EQ(Shown[0].Kind, mkError);
        EXPECT_EQ(Host.Documents.size(), 1u);
        EXPECT_TRUE(SamePixel(open->Image.Pixel(5, 5), before));

        Shown.clear();
        EXPECT_FALSE(SaveImage(Host, open));
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Text, "Unable to save image \"" + saved + "\"");
        // A failed save must leave the old bytes and the modified state, and the folder listing
        // must show no extra file beside saved.png.
        EXPECT_EQ(ReadBytes(saved), "original bytes");
        EXPECT_TRUE(open->IsModified());
        EXPECT_EQ(Dir.Names(), std::vector<std::string>{"saved.png"});
    }
    unsetenv("LUMINI_IO_WORKER_FAULT");
    SetIoWorkerTimeLimit(DefaultIoWorkerTimeLimit);
    // With the fault and the limit reset, the same worker opens and saves normally.
    EXPECT_TRUE(OpenImage(Host, nullptr, png));
    EXPECT_EQ(Host.Documents.size(), 2u);
    EXPECT_TRUE(SaveImage(Host, open));
    EXPECT_FALSE(open->IsModified());
    // Clears the worker program, so later tests don't start it.
    SetIoWorkerProgram({});
#endif
}
