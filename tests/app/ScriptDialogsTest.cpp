// The "Vector script" and "Batch script" dialogs in the editor: documents
// in the main window's frames, the scripts run through the editor's host,
// and the batch dialog writes what `lumini -batch` writes.
#include "app/EditorScriptHost.h"
#include "app/Main.h"
#include "app/window/StatusBar.h"
#include "app/window/WindowPanels.h"
#include "dialogs/scripts/FrmBatchScript.h"
#include "image/HdrProgress.h"
#include "image/RowEngine.h"
#include "view/ImgData.h"

#include "RunProcess.h"
#include "TempDir.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

const char *const Sources[] = {"recurser_Landscape_1_orientation1.jpg", "pngsuite_basn2c08_rgb8.png",
                               "bmpsuite_g_rgb24.bmp"};

// Types text into a text box, Enter at each line break.
void TypeLines(QPlainTextEdit *box, const QString &text)
{
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, lines[i]);
    }
}

struct ScriptDialogsTest : ::testing::Test {
    void SetUp() override
    {
        Previous = SetMessageHandler([this](const std::string &title, const std::string &text, int kind) {
            Shown.push_back(title + "|" + text);
            if (OnMessage)
                OnMessage(text);
            return kind >= mkYesNo ? int(mrCancel) : int(mrOk);
        });
        Window = std::make_unique<TFrmMain>(nullptr, QString::fromStdString(SettingsDir.Path()));
        Host = std::make_unique<TEditorScriptHost>(*Window);
    }
    void TearDown() override
    {
        Batch.reset();
        Vector.reset();
        Host.reset();
        Window.reset();
        SetMessageHandler(Previous);
    }
    TImageFrameChild *NewWhiteDocument(int w, int h) { return NewDocument(*Window->Frames(), w, h, 0xFFFFFFFF, 96); }
    // The dialog as the command shows it, with the script typed in.
    template <class T> T *Show(std::unique_ptr<T> &dialog, const QString &script)
    {
        if (!dialog)
            dialog.reset(NewDialog<T>());
        dialog->SetHost(Host.get());
        dialog->Execute();
        dialog->TextBox()->setFocus();
        dialog->TextBox()->selectAll();
        TypeLines(dialog->TextBox(), script);
        return dialog.get();
    }
    // Three corpus copies in a folder of their own.
    void CopySources(const std::string &folder)
    {
        for (const char *name : Sources)
            std::filesystem::copy_file(TestData(name), folder + "/" + name);
    }

    TMessageHandler Previous;
    std::vector<std::string> Shown;
    std::function<void(const std::string &)> OnMessage;
    TTempDir SettingsDir;
    std::unique_ptr<TFrmMain> Window;
    std::unique_ptr<TEditorScriptHost> Host;
    std::unique_ptr<TFrmVectorScript> Vector;
    std::unique_ptr<TFrmBatchScript> Batch;
};

bool IsColour(const TPixelHdr &p, float b, float g, float r)
{
    return p.Blue == b && p.Green == g && p.Red == r && p.Alpha == 1;
}

} // namespace

TEST_F(ScriptDialogsTest, VectorScriptDrawsOnTheActiveDocument)
{
    TImageFrameChild *frame = NewWhiteDocument(40, 30);
    TFrmVectorScript *d = Show(Vector, "");
    EXPECT_EQ(d->windowTitle(), "Vector script");
    EXPECT_EQ(d->OkButton()->text(), "Execute");
    EXPECT_EQ(d->CancelButton()->text(), "Close");
    EXPECT_FALSE(d->OkButton()->isEnabled());
    EXPECT_FALSE(d->SaveButton()->isEnabled());

    TypeLines(d->TextBox(), "fill.color=255,0,0   # red\npen.color=none\nrectangle=5,5,21,16");
    EXPECT_TRUE(d->OkButton()->isEnabled());
    d->OkButton()->click();
    EXPECT_TRUE(d->isVisible()); // the dialog stays for the next run
    const THdrImage &image = frame->Document().Image;
    EXPECT_TRUE(IsColour(image.Pixel(12, 10), 0, 0, 1));
    EXPECT_TRUE(IsColour(image.Pixel(30, 25), 1, 1, 1));
    ASSERT_EQ(frame->Document().UndoList.Count(), 1);
    EXPECT_EQ(frame->Document().UndoList.CurrentItem()->Caption, "Vector script");

    // "Close" keeps the script for the next use.
    d->CancelButton()->click();
    EXPECT_FALSE(d->isVisible());
    d->Execute();
    EXPECT_EQ(d->Lines().back(), "rectangle=5,5,21,16");
    d->CancelButton()->click();
}

TEST_F(ScriptDialogsTest, ScriptsAreOpenedAndSavedAsTextFiles)
{
    TTempDir dir;
    TFrmBatchScript *d = Show(Batch, "grey\nresize 50 x 50 percent");
    d->ChooseFile = [&](QWidget *, bool) { return QString::fromStdString(dir.File("saved.txt")); };
    d->SaveButton()->click();
    EXPECT_EQ(ReadBytes(dir.File("saved.txt")), "grey\nresize 50 x 50 percent\n");

    WriteBytes(dir.File("dos.txt"), "negative\r\nflip horizontal\r\n");
    d->ChooseFile = [&](QWidget *, bool save) {
        EXPECT_FALSE(save);
        return QString::fromStdString(dir.File("dos.txt"));
    };
    d->OpenButton()->click();
    EXPECT_EQ(d->TextBox()->toPlainText(), "negative\nflip horizontal");
    // A file that cannot be read leaves the text and says so.
    d->ChooseFile = [&](QWidget *, bool) { return QString::fromStdString(dir.File("missing.txt")); };
    d->OpenButton()->click();
    EXPECT_EQ(d->TextBox()->toPlainText(), "negative\nflip horizontal");
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_NE(Shown[0].find("missing.txt"), std::string::npos);
    d->CancelButton()->click();
}

TEST_F(ScriptDialogsTest, BatchOverAFolderWritesWhatTheCommandLineWrites)
{
    TTempDir in, outDialog, outCommand;
    CopySources(in.Path());
    const std::string commands = "resize 50x50 percent\ngaussianblur 2\nrotate -12.5 ffffff bilinear\n";
    auto script = [&](const std::string &out) {
        return "define source \"" + in.Path() + "\"\ndefine destination \"" + out + "\" .png index\n" + commands;
    };
    TFrmBatchScript *d = Show(Batch, QString::fromStdString(script(outDialog.Path())));
    d->OkButton()->click();
    EXPECT_EQ(d->LastResult(), TBatchResult::Completed);
    EXPECT_TRUE(Shown.empty()) << Shown[0];
    EXPECT_EQ(d->OkButton()->text(), "Execute");

    TTempDir scripts;
    WriteBytes(scripts.File("script.txt"), script(outCommand.Path()));
    const TProcessResult r = RunProcess({LUMINI_EXE, "-batch", scripts.File("script.txt")});
    ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
    // Sorted by name without regard to case.
    const std::vector<std::string> names{"bmpsuite_g_rgb24_000.png", "pngsuite_basn2c08_rgb8_001.png",
                                         "recurser_Landscape_1_orientation1_002.png"};
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        const std::string written = ReadBytes(outDialog.File(name));
        ASSERT_FALSE(written.empty());
        EXPECT_TRUE(written == ReadBytes(outCommand.File(name)));
    }
    EXPECT_EQ(outDialog.Names().size(), 3u);
    // The active document holds the last file processed, as saved.
    EXPECT_EQ(Window->ActiveDocument()->Document().FileName, outDialog.File(names[2]));
    EXPECT_EQ(Window->Frames()->FrameCount(), 1);
}

TEST_F(ScriptDialogsTest, BreakStopsTheRunAndKeepsWhatWasWritten)
{
    TTempDir in, out;
    CopySources(in.Path());
    // The second file's destination exists: a stopped run leaves it alone.
    WriteBytes(out.File("pngsuite_basn2c08_rgb8_001.png"), "old");
    const std::string script = "define source \"" + in.Path() + "\"\ndefine destination \"" + out.Path() +
                               "\" .png index overwrite\nnegative\nmessage next\nflip\n";
    TFrmBatchScript *d = Show(Batch, QString::fromStdString(script));
    int messages = 0;
    OnMessage = [&](const std::string &) {
        // The run is going on: the status line counts the files, the
        // button stops the run.
        EXPECT_EQ(d->OkButton()->text(), "Break");
        EXPECT_FALSE(d->OpenButton()->isEnabled());
        ++messages;
        EXPECT_EQ(Window->Panels()->Status()->Message(),
                  QStringLiteral("Batch script: %1 / 3  %2").arg(messages).arg(Sources[messages == 1 ? 2 : 1]));
        if (messages == 2)
            d->OkButton()->click();
    };
    d->OkButton()->click();
    EXPECT_EQ(d->LastResult(), TBatchResult::Stopped);
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(d->OkButton()->text(), "Execute");
    EXPECT_TRUE(d->OpenButton()->isEnabled());
    EXPECT_GT(ReadBytes(out.File("bmpsuite_g_rgb24_000.png")).size(), 100u);
    EXPECT_EQ(ReadBytes(out.File("pngsuite_basn2c08_rgb8_001.png")), "old");
    EXPECT_EQ(out.Names().size(), 2u);

    // Closing during a run stops it and closes once it has ended.
    messages = 0;
    OnMessage = [&](const std::string &) {
        if (++messages == 1)
            d->CancelButton()->click();
    };
    d->OkButton()->click();
    EXPECT_EQ(d->LastResult(), TBatchResult::Stopped);
    EXPECT_FALSE(d->isVisible());
}

// Break while an operation works on the second file: the operation ends
// early and its half-done image is never saved, and the first file stays as
// a full run writes it.
TEST_F(ScriptDialogsTest, BreakDuringAnOperationKeepsTheWrittenFilesWhole)
{
    TTempDir in, outDialog, outCommand;
    CopySources(in.Path());
    auto script = [&](const std::string &out) {
        return "define source \"" + in.Path() + "\"\ndefine destination \"" + out +
               "\" .png index\nnegative\nmessage next\ngaussianblur 6\n";
    };
    TFrmBatchScript *d = Show(Batch, QString::fromStdString(script(outDialog.Path())));
    // A clock a second ahead at each look: every band of rows reports its
    // progress, and each report lets the window handle the user's click. On
    // one thread, no other band is under way when the click comes.
    double now = 0;
    SetProgressClock([&] { return now += 1; });
    SetThreadCount(1);
    // After the second file's message the user waits for the blur to show
    // its progress, then clicks "Break".
    QTimer user;
    user.setInterval(0);
    int messages = 0, clicks = 0;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (messages < 2 || !ProgressOpen())
            return;
        ++clicks;
        user.stop();
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    user.start();
    OnMessage = [&](const std::string &) { ++messages; };
    d->OkButton()->click();
    SetProgressClock(nullptr);
    SetThreadCount(0);
    EXPECT_EQ(d->LastResult(), TBatchResult::Stopped);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(outDialog.Names(), std::vector<std::string>{"bmpsuite_g_rgb24_000.png"});

    TTempDir scripts;
    WriteBytes(scripts.File("script.txt"), script(outCommand.Path()));
    const TProcessResult r = RunProcess({LUMINI_EXE, "-batch", scripts.File("script.txt")});
    ASSERT_EQ(r.ExitCode, 0) << r.StdErr;
    ASSERT_EQ(outCommand.Names().size(), 3u);
    const std::string full = ReadBytes(outCommand.File("bmpsuite_g_rgb24_000.png"));
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(ReadBytes(outDialog.File("bmpsuite_g_rgb24_000.png")) == full);
}

TEST_F(ScriptDialogsTest, BatchOnTheActiveDocumentIsOneUndoStep)
{
    TImageFrameChild *frame = NewWhiteDocument(20, 10);
    TFrmBatchScript *d = Show(Batch, "negative\nresize 10 5\nmessage \"Done\" now");
    d->OkButton()->click();
    const TImageDocument &doc = frame->Document();
    EXPECT_EQ(doc.Image.Width(), 10);
    EXPECT_TRUE(IsColour(doc.Image.Pixel(4, 2), 0, 0, 0));
    ASSERT_EQ(doc.UndoList.Count(), 1);
    EXPECT_EQ(doc.UndoList.CurrentItem()->Caption, "Batch script");
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "Lumenvistra Mini|message\r\"Done\"\rnow");
    d->CancelButton()->click();
}
