// The program itself on a virtual X server, driven with real key and mouse
// events; the saved file is checked.
#include "image/LastError.h"
#include "io/FreeHdr.h"
#include "io/FreeImageApi.h"
#include "io/ImageDocument.h"
#include "io/SettingsCodec.h"

#include "TempDir.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

#ifdef LUMINI_EXE
// The program linked into a folder of its own, so that the settings file
// it keeps beside itself is this test's.
std::string PrivateProgram(const TTempDir &dir)
{
    const std::string exe = dir.File("lumini");
    std::error_code ec;
    std::filesystem::create_hard_link(LUMINI_EXE, exe, ec);
    if (ec)
        std::filesystem::copy_file(LUMINI_EXE, exe, ec);
    return ec ? std::string() : exe;
}
#endif

// The screen rectangle filled with `colour` (the image at the zoom the
// view chose), or an empty one.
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

} // namespace

// A brush stroke drawn with the mouse and saved with Ctrl+S changes the
// pixels along the stroke and no others.
TEST(EndToEnd, BrushStrokeWithTheMouseIsSavedAlongTheStrokeOnly)
{
#ifndef LUMINI_EXE
    GTEST_SKIP() << "the program is not built";
#else
    InitImageLibrary();
    if (!IsLibraryLoaded())
        GTEST_SKIP() << "the image library is not installed";
    TXSession x;
    if (!x.Start())
        GTEST_SKIP() << x.Error();
    TTempDir dir;
    const std::string exe = PrivateProgram(dir);
    ASSERT_FALSE(exe.empty());

    // A flat green-grey picture, in a colour the window uses nowhere else.
    const int w = 300, h = 200;
    const TColor32 ground = 0x517C3A; // red 0x3A, green 0x7C, blue 0x51
    TImageDocument picture;
    picture.Image.SetSize(w, h);
    picture.Image.FillRect(WholeRect, PixelFromColor(ground | 0xFF000000u));
    const std::string file = dir.File("picture.png");
    ASSERT_TRUE(SaveDocument(&picture, file, true)) << LastError();
    TImageDocument original;
    ASSERT_TRUE(LoadDocument(original, file, true));

    // A red round brush of 20 pixels at full pressure; the window placed
    // on the screen's left.
    TToolSettings tools;
    tools.FirstColor = 0x0000FF;
    tools.BrushSize = 20;
    tools.BrushRound = 1;
    tools.BrushPressure = 9;
    {
        std::ofstream ini(dir.File("lumini.ini"));
        ini << "[Main]\nTools=" << EncodeTools(tools) << "\nPosition=" << EncodeWindowBounds({0, 0, 1000, 760})
            << "\nMaximized=0\n";
    }

    ASSERT_TRUE(x.StartProgram({exe, file}, {"HOME=" + dir.Path(), "ASAN_OPTIONS=detect_leaks=0"}));
    const std::string window = x.ProgramWindow(std::chrono::seconds(90));
    ASSERT_FALSE(window.empty()) << x.ProgramLog();
    // The picture on screen once loaded and shown.
    const QRgb shown = qRgb(0x3A, 0x7C, 0x51);
    QRect onScreen;
    ASSERT_TRUE(TXSession::WaitUntil(std::chrono::seconds(60), [&] {
        const QRect r = FindColour(x.Screen(), shown);
        const bool steady = !r.isEmpty() && r == onScreen;
        onScreen = r;
        return steady;
    })) << x.ProgramLog();
    const double zoom = onScreen.width() / double(w);
    ASSERT_NEAR(onScreen.height() / double(h), zoom, 0.02);

    // Brush tool ("d"), then the stroke: press, moves every few pixels,
    // release.
    x.Xdotool({"windowfocus", window});
    x.Xdotool({"mousemove", "5", "5", "key", "d"});
    const std::vector<QPointF> path = {{60, 120}, {150, 60}, {240, 130}};
    const auto screen = [&](QPointF p) {
        return QPoint(onScreen.left() + int((p.x() + 0.5) * zoom), onScreen.top() + int((p.y() + 0.5) * zoom));
    };
    std::vector<std::string> drag = {"mousemove", std::to_string(screen(path[0]).x()),
                                     std::to_string(screen(path[0]).y()), "mousedown", "1"};
    for (size_t i = 0; i + 1 < path.size(); ++i)
        for (int s = 1; s <= 20; ++s) {
            const QPoint p = screen(path[i] + (path[i + 1] - path[i]) * (s / 20.0));
            drag.insert(drag.end(), {"sleep", "0.02", "mousemove", std::to_string(p.x()), std::to_string(p.y())});
        }
    drag.insert(drag.end(), {"sleep", "0.1", "mouseup", "1"});
    ASSERT_EQ(x.Xdotool(drag).ExitCode, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (const QByteArray folder = qgetenv("LUMINI_SCREENSHOTS"); !folder.isEmpty())
        x.Screen().save(QString::fromUtf8(folder) + "/e2e-brush-stroke.png");

    const auto modified = std::filesystem::last_write_time(file);
    x.Xdotool({"key", "ctrl+s"});
    ASSERT_TRUE(TXSession::WaitUntil(std::chrono::seconds(30), [&] {
        return std::filesystem::last_write_time(file) != modified;
    })) << x.ProgramLog();
    x.Xdotool({"key", "ctrl+q"});
    EXPECT_EQ(x.WaitProgram(std::chrono::seconds(30)), 0) << x.ProgramLog();

    TImageDocument saved;
    ASSERT_TRUE(TXSession::WaitUntil(std::chrono::seconds(10), [&] { return LoadDocument(saved, file, true); }));
    ASSERT_EQ(saved.Image.Width(), w);
    ASSERT_EQ(saved.Image.Height(), h);
    // The 20-pixel stamp reaches about 10 pixels from the mouse's pixel;
    // a mouse position is a screen pixel, 1 / zoom image pixels.
    const double reach = 10.5 + 1.5 / zoom, core = 7;
    int changed = 0, stray = 0, missed = 0;
    for (int y = 0; y < h; ++y)
        for (int x0 = 0; x0 < w; ++x0) {
            const TPixelHdr a = original.Image.Pixel(x0, y), b = saved.Image.Pixel(x0, y);
            const bool differs = a.Red != b.Red || a.Green != b.Green || a.Blue != b.Blue || a.Alpha != b.Alpha;
            const double d = PathDistance(x0, y, path);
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
#endif
}
