// Crash recovery in the editor: the recovery file follows the edits made
// in the window and goes with a save, a close or an undo back to the saved
// state; at start the files of editors that are gone are offered, come back
// to the bit or are discarded, and damaged ones are set aside without
// stopping the start.
#include "app/DocumentRecovery.h"
#include "app/FrmRecover.h"
#include "app/window/StatusBar.h"
#include "app/window/WindowPanels.h"
#include "io/FreeHdr.h"
#include "io/ImageDocument.h"
#include "io/Recovery.h"

#include "ImageAsserts.h"
#include "MainWindowFixture.h"

#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The file names in the recovery folder, sorted.
std::vector<std::string> RecoveryFiles()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(RecoveryFolder(), ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A name no running process can have written: process numbers stop far
// below it.
std::string DeadEditorFile(int serial)
{
    return RecoveryFolder() + "/2000000000-" + std::to_string(serial) + RecoveryExtension;
}

std::string OwnPrefix()
{
    return std::to_string(getpid()) + "-";
}

bool SameMetadata(const TMetadata &a, const TMetadata &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TFreeTag &x, const TFreeTag &y) {
        return x.Model == y.Model && x.Key == y.Key && x.ID == y.ID && x.TagType == y.TagType && x.Count == y.Count &&
               x.Value == y.Value;
    });
}

// Values a float editor must keep: above 1, negative, tiny, huge.
void FillOddValues(THdrImage &image)
{
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.Pixel(x, y) = {0.37f * float(x) - 1.5f, y == 0 ? 1e-40f : 3e38f / float(x + 1), float(x * y) / 7.0f,
                                 0.25f * float(y)};
}

struct DocumentRecoveryTest : TMainWindowFixture {
    void SetUp() override
    {
        // Every change is written at the next quiet moment.
        qputenv("LUMINI_RECOVERY_INTERVAL", "0");
        TMainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        qunsetenv("LUMINI_RECOVERY_INTERVAL");
    }
    TDocumentRecovery &Recovery() const { return Window->Recovery(); }
    // Runs events until `done` or 30 s have passed (large images, slow
    // builds).
    static bool WaitLong(const std::function<bool()> &done)
    {
        for (int i = 0; i < 3000 && !done(); ++i)
            QTest::qWait(10);
        return done();
    }
    // The active document's recovery file once a write has completed.
    std::string WrittenFile() const
    {
        std::string path;
        WaitLong([&] {
            path = Recovery().RecoveryFileOf(Active());
            return !path.empty() && !Recovery().Writing();
        });
        return path;
    }
    // A copy of a test picture, opened in the window.
    void OpenCopy(const std::string &name)
    {
        Window->show();
        File = Dir.File(name);
        fs::copy_file(TestData(name), File);
        ASSERT_TRUE(OpenImage(*Window, nullptr, File));
        ASSERT_NE(Active(), nullptr);
    }
    TImageDocument &Doc() const { return Active()->Document(); }

    // Two documents a killed editor kept: a float picture with a file, with
    // alpha, resolution and metadata, and a new one without a file.
    void WriteOffers()
    {
        Photo.Image = THdrImage(7, 5);
        FillOddValues(Photo.Image);
        Photo.FileName = "/home/someone/pictures/harbour.exr";
        Photo.HasFile = true;
        Photo.AlphaEnabled = true;
        Photo.Resolution = 300;
        Photo.HdrState = 1;
        Photo.Metadata.push_back({mdComments, "Comment", 0, ttAscii, 4, {'s', 'e', 'a', 0}});
        Photo.Metadata.push_back({mdIptc, "Headline", 0x0269, ttUndefined, 3, {1, 0xfe, 2}});
        Sketch.Image = THdrImage(3, 2);
        Sketch.Image.FillRect(WholeRect, {0.5f, 0.25f, 0.125f, 1});
        std::string error;
        ASSERT_TRUE(WriteRecoveryFile(DeadEditorFile(1), Photo, Photo.FileName, Noon, error)) << error;
        ASSERT_TRUE(WriteRecoveryFile(DeadEditorFile(2), Sketch, "New [2]", Noon + 60, error)) << error;
    }
    // Shows the window; the offer, when it comes, is answered with `button`
    // after its rows are noted.
    void StartAndAnswer(std::function<QPushButton *(TFrmRecover *)> button)
    {
        Offered = false;
        OnNextDialog<TFrmRecover>([this, button](TFrmRecover *d) {
            Offered = true;
            Rows.clear();
            for (int i = 0; i < d->List()->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = d->List()->topLevelItem(i);
                Rows.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
            }
            if (QPushButton *b = button(d))
                b->click();
            else
                d->reject();
        });
        Window->show();
        ASSERT_TRUE(WaitFor([&] { return Offered; }));
        QTest::qWait(20);
    }
    TImageFrameChild *FrameTitled(const std::string &title) const
    {
        for (int i = 0; i < Documents(); ++i)
            if (TImageFrameChild *f = DocumentFrame(*Window->Frames(), i); f && f->Title() == title)
                return f;
        return nullptr;
    }

    // 2025-12-06 12:00 UTC: the same day in nearly every time zone.
    static constexpr int64_t Noon = 1765022400;
    TTempDir Dir;
    std::string File;
    TImageDocument Photo, Sketch;
    bool Offered = false;
    std::vector<std::string> Rows;
};

} // namespace

TEST_F(DocumentRecoveryTest, EditsAreKeptToTheBitUntilTheDocumentIsSaved)
{
    OpenCopy("pngsuite_basn6a08_rgba8.png");
    TImageDocument original;
    ASSERT_TRUE(LoadDocument(original, File, true));
    QTest::qWait(50);
    EXPECT_EQ(Recovery().RecoveryFileOf(Active()), "") << "nothing to keep before a change";

    ASSERT_TRUE(ChooseFromMenu({"Filter", "Negative"}));
    const std::string path = WrittenFile();
    ASSERT_NE(path, "");
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(RecoveryFolder()));
    EXPECT_EQ(fs::path(path).filename().string().rfind(OwnPrefix(), 0), 0u) << path;
    // Another editor starting now would leave this file alone.
    EXPECT_TRUE(ListRecoveryFiles(RecoveryFolder()).empty());

    THdrImage negative;
    negative.Assign(&original.Image);
    for (int y = 0; y < negative.Height(); ++y)
        for (int x = 0; x < negative.Width(); ++x) {
            TPixelHdr &p = negative.Pixel(x, y);
            p = {1 - p.Blue, 1 - p.Green, 1 - p.Red, p.Alpha};
        }
    TImageDocument back;
    TRecoveryInfo info;
    std::string error;
    ASSERT_TRUE(ReadRecoveryFile(path, back, info, error)) << error;
    EXPECT_TRUE(SameImage(back.Image, negative));
    EXPECT_EQ(info.FileName, File);
    EXPECT_TRUE(back.HasFile);
    EXPECT_EQ(back.AlphaEnabled, Doc().AlphaEnabled);
    EXPECT_EQ(back.Resolution, Doc().Resolution);
    EXPECT_TRUE(SameMetadata(back.Metadata, Doc().Metadata));

    // A second change replaces the file.
    ASSERT_TRUE(ChooseFromMenu({"Image", "Flip horizontal"}));
    ASSERT_TRUE(WaitLong([&] {
        TImageDocument again;
        return !Recovery().Writing() && ReadRecoveryFile(path, again, info, error) &&
               SameImage(again.Image, Doc().Image);
    }));
    EXPECT_FALSE(SameImage(Doc().Image, negative));

    ASSERT_TRUE(ChooseFromMenu({"File", "Save"}));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(path); }));
    EXPECT_EQ(Recovery().RecoveryFileOf(Active()), "");
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{});
}

TEST_F(DocumentRecoveryTest, UndoingBackToTheSavedStateOrClosingRemovesTheFile)
{
    struct TCase {
        const char *What;
        std::function<void(DocumentRecoveryTest &)> Act;
        int DocumentsLeft;
    };
    const TCase cases[] = {
        {"undo", [](DocumentRecoveryTest &t) { QTest::keyClick(t.Window.get(), Qt::Key_Z, Qt::ControlModifier); }, 1},
        {"close, not saved",
         [](DocumentRecoveryTest &t) {
             t.Answers = {mrNo};
             ASSERT_TRUE(t.ChooseFromMenu({"File", "Close"}));
         },
         0},
    };
    OpenCopy("pngsuite_basn2c08_rgb8.png");
    const std::string before = ReadBytes(File);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        if (Documents() == 0) {
            ASSERT_TRUE(OpenImage(*Window, nullptr, File));
        }
        ASSERT_TRUE(ChooseFromMenu({"Filter", "Negative"}));
        const std::string path = WrittenFile();
        ASSERT_TRUE(fs::exists(path));
        c.Act(*this);
        EXPECT_TRUE(WaitFor([&] { return !fs::exists(path); }));
        EXPECT_EQ(Documents(), c.DocumentsLeft);
        EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{});
    }
    EXPECT_EQ(ReadBytes(File), before);
}

// A change while a write is under way: the file never holds rows of two
// states. The undo key acts at once, between two slices of the write.
TEST_F(DocumentRecoveryTest, AChangeDuringAWriteNeverLeavesAMixedFile)
{
    Window->show();
    File = Dir.File("rows.png");
    {
        TImageDocument rows;
        rows.Image = THdrImage(3000, 2000);
        for (int y = 0; y < rows.Image.Height(); ++y)
            rows.Image.FillRect({0, y, 3000, y + 1}, {float(y % 256) / 255, 0.5f, float(y / 8 % 256) / 255, 1});
        ASSERT_TRUE(SaveDocument(&rows, File, true)) << LastError();
    }
    ASSERT_TRUE(OpenImage(*Window, nullptr, File));
    ASSERT_TRUE(ChooseFromMenu({"Filter", "Negative"}));
    const std::string path = WrittenFile();
    ASSERT_NE(path, "");
    THdrImage negative, flipped;
    negative.Assign(&Doc().Image);

    ASSERT_TRUE(ChooseFromMenu({"Image", "Flip vertcal"}));
    flipped.Assign(&Doc().Image);
    ASSERT_TRUE(WaitLong([&] { return Recovery().Writing(); }));
    struct stat first {};
    ASSERT_EQ(stat(path.c_str(), &first), 0);
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(SameImage(Doc().Image, negative));

    // The next file to take the name holds one state or the other (the
    // flipped one when the undo came as it was flushed), and the last one
    // the document as it is.
    struct stat now {};
    ASSERT_TRUE(WaitLong([&] { return stat(path.c_str(), &now) == 0 && now.st_ino != first.st_ino; }));
    TImageDocument back;
    TRecoveryInfo info;
    std::string error;
    ASSERT_TRUE(ReadRecoveryFile(path, back, info, error)) << error;
    EXPECT_TRUE(SameImage(back.Image, negative) || SameImage(back.Image, flipped));
    ASSERT_TRUE(WaitLong([&] {
        return !Recovery().Writing() && ReadRecoveryFile(path, back, info, error) && SameImage(back.Image, negative);
    }));
}

TEST_F(DocumentRecoveryTest, OfferedDocumentsComeBackToTheBitUnderTheirNamesAndAsModified)
{
    WriteOffers();
    StartAndAnswer([](TFrmRecover *d) { return d->RecoverButton(); });
    ASSERT_EQ(Rows.size(), 2u);
    EXPECT_EQ(Rows[0].substr(0, 28), "harbour.exr|7 x 5|2025-12-06");
    EXPECT_EQ(Rows[1].substr(0, 24), "New [2]|3 x 2|2025-12-06");
    ASSERT_TRUE(WaitFor([&] { return Documents() == 2; }));

    TImageFrameChild *photo = FrameTitled(Photo.FileName);
    TImageFrameChild *sketch = FrameTitled("New [2]");
    ASSERT_TRUE(photo && sketch);
    const TImageDocument &p = photo->Document();
    EXPECT_TRUE(SameImage(p.Image, Photo.Image));
    EXPECT_TRUE(p.HasFile);
    EXPECT_TRUE(p.AlphaEnabled);
    EXPECT_EQ(p.Resolution, 300);
    EXPECT_EQ(p.HdrState, 1);
    EXPECT_TRUE(SameMetadata(p.Metadata, Photo.Metadata));
    EXPECT_TRUE(SameImage(sketch->Document().Image, Sketch.Image));
    EXPECT_FALSE(sketch->Document().HasFile);
    for (TImageFrameChild *f : {photo, sketch}) {
        EXPECT_TRUE(f->Document().IsModified());
        Window->Frames()->SelectFrame(f);
        EXPECT_TRUE(Actions().Enabled(cmSave));
    }
    EXPECT_EQ(Window->Panels()->Status()->Message(), "2 documents recovered");
    EXPECT_EQ(Shown, std::vector<std::string>{});

    // The files are this editor's now: not offered to another, still there
    // should this one be killed, gone when it quits.
    EXPECT_FALSE(fs::exists(DeadEditorFile(1)));
    EXPECT_FALSE(fs::exists(DeadEditorFile(2)));
    EXPECT_TRUE(ListRecoveryFiles(RecoveryFolder()).empty());
    const std::string kept = Recovery().RecoveryFileOf(photo);
    ASSERT_NE(kept, "");
    EXPECT_EQ(fs::path(kept).filename().string().rfind(OwnPrefix(), 0), 0u) << kept;
    EXPECT_NE(Recovery().RecoveryFileOf(sketch), "");
    EXPECT_EQ(RecoveryFiles().size(), 2u);
    Window.reset();
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{});
}

TEST_F(DocumentRecoveryTest, DiscardDeletesTheFilesAndClosingTheOfferKeepsThemForNextTime)
{
    WriteOffers();
    StartAndAnswer([](TFrmRecover *) { return nullptr; });
    EXPECT_EQ(Rows.size(), 2u);
    EXPECT_EQ(Documents(), 0);
    EXPECT_EQ(RecoveryFiles().size(), 2u);

    Window = std::make_unique<TFrmMain>(nullptr, QString::fromStdString(SettingsDir.Path()));
    StartAndAnswer([](TFrmRecover *d) { return d->DiscardButton(); });
    EXPECT_EQ(Rows.size(), 2u);
    EXPECT_EQ(Documents(), 0);
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{});
    EXPECT_EQ(Shown, std::vector<std::string>{});
}

TEST_F(DocumentRecoveryTest, DamagedFilesAreReportedAndSetAsideAndTheStartGoesOn)
{
    WriteOffers();
    const std::string good = ReadBytes(DeadEditorFile(1));
    std::string cut = good, header = good, pixels = good;
    cut.resize(cut.size() / 2);
    header[30] ^= 0x01;                 // a byte of the header
    pixels[pixels.size() - 20] ^= 0x01; // a byte of the last pixel
    WriteBytes(DeadEditorFile(3), cut);
    WriteBytes(DeadEditorFile(4), header);
    WriteBytes(DeadEditorFile(5), pixels);
    fs::remove(DeadEditorFile(2));

    // The header of the last one is sound: it is offered, and found
    // damaged when its pixels are read.
    StartAndAnswer([](TFrmRecover *d) { return d->RecoverButton(); });
    ASSERT_EQ(Shown.size(), 2u);
    const auto names = [](const std::string &text, std::vector<int> serials) {
        for (int s : serials)
            if (text.find(DeadEditorFile(s)) == std::string::npos)
                return false;
        return true;
    };
    EXPECT_TRUE(names(Shown[0], {3, 4})) << Shown[0];
    EXPECT_NE(Shown[0].find("cut short"), std::string::npos) << Shown[0];
    EXPECT_NE(Shown[0].find("wrong header"), std::string::npos) << Shown[0];
    EXPECT_FALSE(names(Shown[0], {5})) << Shown[0];
    EXPECT_TRUE(names(Shown[1], {5})) << Shown[1];
    EXPECT_NE(Shown[1].find("wrong pixels"), std::string::npos) << Shown[1];
    EXPECT_EQ(Rows.size(), 2u);

    ASSERT_TRUE(WaitFor([&] { return Documents() == 1; }));
    EXPECT_TRUE(SameImage(Active()->Document().Image, Photo.Image));
    EXPECT_EQ(Window->Panels()->Status()->Message(), "1 document recovered");
    for (int s : {3, 4, 5}) {
        EXPECT_FALSE(fs::exists(DeadEditorFile(s))) << s;
        EXPECT_TRUE(fs::exists(DeadEditorFile(s) + ".damaged")) << s;
    }
    // Set aside, they are not offered again.
    EXPECT_TRUE(ListRecoveryFiles(RecoveryFolder()).empty());
}
