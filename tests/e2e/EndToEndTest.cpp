// The program itself on a virtual X server of its own, driven as a user
// drives it: real key and mouse events (xdotool), then the file it saved is
// checked. With LUMINI_SCREENSHOTS naming a folder, each test leaves
// pictures of the screen there (scripts/window-screenshots.sh).
#include "adjust/ColorAdjust.h"
#include "app/FrmRecover.h"
#include "app/Main.h"
#include "app/MessageBox.h"
#include "image/LastError.h"
#include "io/FreeHdr.h"
#include "io/FreeImageApi.h"
#include "io/ImageDocument.h"
#include "io/Recovery.h"
#include "io/SettingsCodec.h"
#include "view/ImgData.h"

#include "ImageAsserts.h"
#include "NextDialog.h"
#include "TempDir.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace std::chrono_literals;

const char *const Photo = "pngsuite_basn2c08_rgb8.png";

// The screen rectangle filled with `colour` (a flat picture at the zoom
// the view chose), or an empty one.
QRect FindColour(const QImage &screen, QRgb colour)
{
    QRect found;
    for (int y = 0; y < screen.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (colour & 0xFFFFFF))
                found |= QRect(x, y, 1, 1);
    }
    return found;
}

// Where `picture` shows at 100 % on the screen (its first row and column
// match within a step of 8-bit rounding), or an empty rectangle.
QRect FindPicture(const QImage &screen, const QImage &picture)
{
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    const auto same = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
               std::abs(qBlue(a) - qBlue(b)) <= 1;
    };
    for (int y = 0; y + p.height() <= screen.height(); ++y)
        for (int x = 0; x + p.width() <= screen.width(); ++x) {
            bool match = true;
            for (int i = 0; match && i < p.width(); ++i)
                match = same(screen.pixel(x + i, y), p.pixel(i, 0));
            for (int j = 0; match && j < p.height(); ++j)
                match = same(screen.pixel(x, y + j), p.pixel(0, j));
            if (match)
                return {x, y, p.width(), p.height()};
        }
    return {};
}

// Distance from (x, y) to the polyline.
double PathDistance(double x, double y, const std::vector<QPointF> &path)
{
    double best = 1e9;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const QPointF a = path[i], b = path[i + 1];
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        double t = ((x - a.x()) * dx + (y - a.y()) * dy) / (dx * dx + dy * dy);
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - a.x() - t * dx, y - a.y() - t * dy));
    }
    return best;
}

// An 8-bit channel as saved.
int Byte(float v)
{
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

struct EndToEndTest : ::testing::Test {
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
        if (!X.Start())
            GTEST_SKIP() << X.Error() << " (scripts/setup.sh installs it)";
        // The program linked into a folder of its own, so that the settings
        // file it keeps beside itself is this test's.
        Exe = Dir.File("lumini");
        std::error_code ec;
        std::filesystem::create_hard_link(LUMINI_EXE, Exe, ec);
        if (ec)
            std::filesystem::copy_file(LUMINI_EXE, Exe, ec);
        ASSERT_FALSE(ec) << ec.message();
    }

    // Starts the editor on `file` with the window on the screen's left and
    // every side-bar panel shown, plus `settings` lines of [Main].
    void Open(const std::string &file, const std::string &settings = {})
    {
        {
            std::ofstream ini(Dir.File("lumini.ini"));
            ini << "[Main]\nPosition=" << EncodeWindowBounds({0, 0, 1000, 760}) << "\nMaximized=0\nToolWindows=31\n"
                << settings;
        }
        ASSERT_TRUE(X.StartProgram({Exe, file}, {"HOME=" + Dir.Path(), "ASAN_OPTIONS=detect_leaks=0", "LC_ALL=C"}));
        Window = X.ProgramWindow(90s);
        ASSERT_FALSE(Window.empty()) << X.ProgramLog();
        X.Xdotool({"windowfocus", Window});
    }
    // Waits until `find` gives the same non-empty rectangle twice in a row
    // (the picture loaded and shown); that rectangle.
    QRect WaitShown(const std::function<QRect(const QImage &)> &find)
    {
        QRect last;
        const bool steady = TXSession::WaitUntil(60s, [&] {
            const QRect r = find(X.Screen());
            const bool same = !r.isEmpty() && r == last;
            last = r;
            return same;
        });
        if (!steady)
            Picture("never-shown");
        EXPECT_TRUE(steady) << "the picture never showed\n" << X.ProgramLog();
        return steady ? last : QRect();
    }
    // xdotool key names ("alt", "Down", "ctrl+q"), then time for menus and
    // dialogs, which open asynchronously.
    void Keys(const std::string &keys)
    {
        std::vector<std::string> args{"key", "--delay", "150"};
        for (size_t start = 0; start < keys.size();) {
            const size_t end = std::min(keys.find(' ', start), keys.size());
            args.push_back(keys.substr(start, end - start));
            start = end + 1;
        }
        ASSERT_EQ(X.Xdotool(args).ExitCode, 0);
        std::this_thread::sleep_for(700ms);
    }
    // Waits for a window of that title and gives it the focus (there is no
    // window manager to do it).
    void WaitWindow(const std::string &title)
    {
        std::string id;
        ASSERT_TRUE(
            TXSession::WaitUntil(30s,
                                 [&] {
                                     const TProcessResult r = X.Xdotool({"search", "--onlyvisible", "--name", title});
                                     id = r.StdOut.substr(0, r.StdOut.find('\n'));
                                     return !id.empty();
                                 }))
            << "no window \"" << title << "\"";
        X.Xdotool({"windowfocus", "--sync", id});
        std::this_thread::sleep_for(500ms);
    }
    // Drags with the left button through the screen points.
    void Drag(const std::vector<QPoint> &points)
    {
        std::vector<std::string> drag = {"mousemove", std::to_string(points[0].x()), std::to_string(points[0].y()),
                                         "mousedown", "1"};
        for (size_t i = 1; i < points.size(); ++i)
            drag.insert(drag.end(),
                        {"sleep", "0.02", "mousemove", std::to_string(points[i].x()), std::to_string(points[i].y())});
        drag.insert(drag.end(), {"sleep", "0.1", "mouseup", "1"});
        ASSERT_EQ(X.Xdotool(drag).ExitCode, 0);
        std::this_thread::sleep_for(300ms);
    }
    // Saves with the key, waits for the file to change, quits.
    void SaveAndQuit(const std::string &file, const std::string &key)
    {
        const auto modified = std::filesystem::last_write_time(file);
        Keys(key);
        ASSERT_TRUE(TXSession::WaitUntil(30s, [&] { return std::filesystem::last_write_time(file) != modified; }))
            << X.ProgramLog();
        Keys("ctrl+q");
        EXPECT_EQ(X.WaitProgram(30s), 0) << X.ProgramLog();
    }
    void Picture(const char *name) const
    {
        if (const QByteArray folder = qgetenv("LUMINI_SCREENSHOTS"); !folder.isEmpty())
            X.Screen().save(QString::fromUtf8(folder) + "/e2e-" + name + ".png");
    }

    TXSession X;
    TTempDir Dir;
    std::string Exe, Window;
};

// A copy of the photo, opened; the original's pixels.
struct PhotoTest : EndToEndTest {
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::filesystem::copy_file(std::string(LUMINI_TEST_DATA "/") + Photo, File());
        TFreeExtraData extra;
        ASSERT_TRUE(LoadImageFile(&Original, File(), extra));
        Open(File());
        if (HasFatalFailure())
            return;
        // As the image library read it (Qt's reader would apply the file's
        // gamma).
        QImage photo(Original.Width(), Original.Height(), QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                const TPixelHdr &p = Original.Pixel(x, y);
                photo.setPixel(x, y, qRgb(Byte(p.Red), Byte(p.Green), Byte(p.Blue)));
            }
        ASSERT_FALSE(WaitShown([&](const QImage &screen) { return FindPicture(screen, photo); }).isEmpty());
    }
    std::string File() const { return Dir.File(Photo); }
    // The saved copy equals the original with op applied, as saved.
    void ExpectSaved(const std::function<void(THdrImage &)> &op)
    {
        THdrImage expected;
        expected.Assign(&Original);
        op(expected);
        const std::string reference = Dir.File("expected.png");
        TFreeExtraData extra;
        ASSERT_TRUE(SaveImageFile(&expected, reference, extra));
        THdrImage saved, wanted;
        TFreeExtraData savedExtra, wantedExtra;
        ASSERT_TRUE(LoadImageFile(&saved, File(), savedExtra));
        ASSERT_TRUE(LoadImageFile(&wanted, reference, wantedExtra));
        EXPECT_TRUE(SameImage(saved, wanted));
    }

    THdrImage Original;
};

// A flat picture in a colour the window uses nowhere else, at 100 %.
struct FlatPictureTest : EndToEndTest {
    static constexpr int W = 300, H = 200;
    static constexpr TColor32 Ground = 0x517C3A; // red 0x3A, green 0x7C, blue 0x51

    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TImageDocument picture;
        picture.Image.SetSize(W, H);
        picture.Image.FillRect(WholeRect, PixelFromColor(Ground | 0xFF000000u));
        ASSERT_TRUE(SaveDocument(&picture, File(), true)) << LastError();
        ASSERT_TRUE(LoadDocument(Original, File(), true));
    }
    void OpenPicture(const std::string &settings = {})
    {
        Open(File(), settings);
        if (HasFatalFailure())
            return;
        OnScreen = WaitShown([](const QImage &screen) { return FindColour(screen, qRgb(0x3A, 0x7C, 0x51)); });
        ASSERT_FALSE(OnScreen.isEmpty());
        Picture("picture");
        Zoom = OnScreen.width() / double(W);
        ASSERT_NEAR(OnScreen.height() / double(H), Zoom, 0.02);
    }
    // The screen point over image point (x, y).
    QPoint ScreenAt(QPointF p) const
    {
        return {OnScreen.left() + int(p.x() * Zoom), OnScreen.top() + int(p.y() * Zoom)};
    }
    std::string File() const { return Dir.File("picture.png"); }
    void LoadSaved(TImageDocument &saved)
    {
        ASSERT_TRUE(TXSession::WaitUntil(10s, [&] { return LoadDocument(saved, File(), true); }));
        ASSERT_EQ(saved.Image.Width(), W);
        ASSERT_EQ(saved.Image.Height(), H);
    }

    TImageDocument Original;
    QRect OnScreen;
    double Zoom = 1;
};

} // namespace

// "a" takes the selection tool, with which Alt opens the whole menu; Down
// walks its entries (Adjust is the fifth, Filter the sixth) and Right opens
// a submenu at its first entry.

TEST_F(PhotoTest, NegativeFromTheAltPopupUndoneRedoneAndSaved)
{
    Picture("photo");
    Keys("a");
    Keys("alt");
    Picture("alt-popup");
    Keys("Down Down Down Down Down Down Right");
    Keys("Return");
    Keys("ctrl+z");
    Keys("ctrl+shift+z");
    SaveAndQuit(File(), "s");
    ExpectSaved([](THdrImage &image) {
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                TPixelHdr &p = image.Pixel(x, y);
                p = {1 - p.Blue, 1 - p.Green, 1 - p.Red, p.Alpha};
            }
    });
}

// Crash recovery end to end: the editor writes the recovery file of an
// edit, is killed, and the next start offers the document, which comes back
// with the edited pixels to the bit.
struct KilledEditorTest : PhotoTest {
    void SetUp() override
    {
        // The write follows the change at once (it inherits this
        // process's user data folder, the test's own).
        qputenv("LUMINI_RECOVERY_INTERVAL", "0");
        PhotoTest::SetUp();
    }
    void TearDown() override
    {
        PhotoTest::TearDown();
        qunsetenv("LUMINI_RECOVERY_INTERVAL");
    }
};

TEST_F(KilledEditorTest, AnEditComesBackToTheBitAfterSigkill)
{
    Keys("a");
    Keys("alt");
    Keys("Down Down Down Down Down Down Right");
    Keys("Return");
    // The killed editor's file, complete once it has its name.
    const std::string prefix = std::to_string(X.ProgramId()) + "-";
    std::string kept;
    ASSERT_TRUE(TXSession::WaitUntil(60s, [&] {
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(RecoveryFolder(), ec))
            if (entry.path().filename().string().rfind(prefix, 0) == 0 && entry.path().extension() == RecoveryExtension)
                kept = entry.path().string();
        return !kept.empty();
    })) << X.ProgramLog();
    X.KillProgram();
    ASSERT_EQ(ListRecoveryFiles(RecoveryFolder()), std::vector<std::string>{kept});

    std::vector<std::string> shown;
    const TMessageHandler previous = SetMessageHandler([&](const std::string &title, const std::string &text, int) {
        shown.push_back(title + "|" + text);
        return int(mrOk);
    });
    TTempDir settings;
    auto window = std::make_unique<TFrmMain>(nullptr, QString::fromStdString(settings.Path()));
    QString offered;
    OnNextDialog<TFrmRecover>([&](TFrmRecover *d) {
        offered = d->List()->topLevelItem(0)->text(0) + " " + d->List()->topLevelItem(0)->text(1);
        d->RecoverButton()->click();
    });
    window->show();
    for (int i = 0; i < 1000 && window->Frames()->FrameCount() == 0; ++i)
        QTest::qWait(10);
    SetMessageHandler(previous);
    ASSERT_EQ(window->Frames()->FrameCount(), 1);
    EXPECT_EQ(offered.toStdString(), std::string(Photo) + " 32 x 32");
    const TImageDocument &doc = window->ActiveDocument()->Document();
    THdrImage negative;
    negative.Assign(&Original);
    for (int y = 0; y < negative.Height(); ++y)
        for (int x = 0; x < negative.Width(); ++x) {
            TPixelHdr &p = negative.Pixel(x, y);
            p = {1 - p.Blue, 1 - p.Green, 1 - p.Red, p.Alpha};
        }
    EXPECT_TRUE(SameImage(doc.Image, negative));
    EXPECT_EQ(doc.FileName, File());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(shown, std::vector<std::string>{});
    // Quitting takes the file along; the window unloads the image library,
    // which the other tests use.
    window.reset();
    InitImageLibrary();
    EXPECT_TRUE(std::filesystem::is_empty(RecoveryFolder()));
}

TEST_F(PhotoTest, HueDialogFromTheAltPopupChangedWithKeysAndSaved)
{
    // "Hue" is the fourth dialog of Adjust. Its focus starts on Cancel; two
    // Tabs lead past "Direct preview" to the hue slider, which each Right
    // turns by a degree; Enter is Ok.
    Keys("a");
    Keys("alt");
    Keys("Down Down Down Down Down Right");
    Keys("Down Down Down Down Down Return");
    WaitWindow("Hue");
    Keys("Tab Tab");
    Keys("Right Right Right Right Right Right Right Right Right Right");
    Picture("hue-dialog");
    Keys("Return");
    SaveAndQuit(File(), "s");
    ExpectSaved([](THdrImage &image) { Apply(image, WholeRect, THueParams{10, 0, 0, 0}); });
}

// A brush stroke drawn with the mouse and saved with Ctrl+S changes the
// pixels along the stroke and no others.
TEST_F(FlatPictureTest, BrushStrokeWithTheMouseIsSavedAlongTheStrokeOnly)
{
    // A red round brush of 20 pixels at full pressure.
    TToolSettings tools;
    tools.FirstColor = 0x0000FF;
    tools.BrushSize = 20;
    tools.BrushRound = 1;
    tools.BrushPressure = 9;
    OpenPicture("Tools=" + EncodeTools(tools) + "\n");
    if (HasFatalFailure())
        return;

    // Brush tool ("d"), then the stroke: press, moves every few pixels,
    // release.
    X.Xdotool({"mousemove", "5", "5", "key", "d"});
    const std::vector<QPointF> path = {{60, 120}, {150, 60}, {240, 130}};
    std::vector<QPoint> points{ScreenAt(path[0] + QPointF(0.5, 0.5))};
    for (size_t i = 0; i + 1 < path.size(); ++i)
        for (int s = 1; s <= 20; ++s)
            points.push_back(ScreenAt(path[i] + (path[i + 1] - path[i]) * (s / 20.0) + QPointF(0.5, 0.5)));
    Drag(points);
    Picture("brush-stroke");
    SaveAndQuit(File(), "ctrl+s");

    TImageDocument saved;
    LoadSaved(saved);
    // The 20-pixel stamp reaches about 10 pixels from the mouse's pixel;
    // a mouse position is a screen pixel, 1 / zoom image pixels.
    const double reach = 10.5 + 1.5 / Zoom, core = 7;
    int changed = 0, stray = 0, missed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool differs = !SameBits(Original.Image.Pixel(x, y), saved.Image.Pixel(x, y));
            const double d = PathDistance(x, y, path);
            changed += differs;
            stray += differs && d > reach;
            missed += !differs && d <= core;
        }
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(missed, 0);
    EXPECT_GT(changed, 3000); // about 20 x 300 pixels of path
    // Full pressure: pure red on the path.
    const TPixelHdr mid = saved.Image.Pixel(150, 60);
    EXPECT_GT(mid.Red, 0.99f);
    EXPECT_LT(mid.Green, 0.01f);
}

// A rectangle dragged with the selection tool limits "Negative": the saved
// file differs inside it only, its right and bottom edges excluded.
TEST_F(FlatPictureTest, NegativeInsideARectangleDraggedWithTheMouse)
{
    OpenPicture();
    if (HasFatalFailure())
        return;
    // At 100 % a mouse position is one image pixel, so the corners are
    // exact.
    ASSERT_DOUBLE_EQ(Zoom, 1.0);
    const int left = 40, top = 30, right = 170, bottom = 110;
    Keys("a");
    Drag({ScreenAt({left, top}), ScreenAt({100, 70}), ScreenAt({right, bottom})});
    Picture("selection");
    Keys("alt");
    Keys("Down Down Down Down Down Down Right");
    Keys("Return");
    SaveAndQuit(File(), "s");

    TImageDocument saved;
    LoadSaved(saved);
    // 0x3A, 0x7C, 0x51 inverted.
    const int negative[3] = {0xFF - 0x51, 0xFF - 0x7C, 0xFF - 0x3A};
    int wrongInside = 0, wrongOutside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const TPixelHdr p = saved.Image.Pixel(x, y);
            if (x >= left && x < right && y >= top && y < bottom)
                wrongInside += Byte(p.Blue) != negative[0] || Byte(p.Green) != negative[1] ||
                               Byte(p.Red) != negative[2] || p.Alpha != 1;
            else
                wrongOutside += !SameBits(p, Original.Image.Pixel(x, y));
        }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(wrongOutside, 0);
}
