// End-to-end tests on a virtual X server: the real program started on its
// own display, driven with xdotool (real key and mouse events through the
// X test extension), its screen read from the server's frame buffer file.
//
//   TXSession x;                       // Xvfb, 1280 x 1024 x 24, 96 dpi
//   if (!x.Start()) GTEST_SKIP() << x.Error();
//   x.StartProgram({exe, file}, folder);
//   x.Xdotool({"key", "ctrl+s"});
//   QImage screen = x.Screen();
//
// Every process it starts is ended by its id when the session ends.
#pragma once

#include "RunProcess.h"
#include "TempDir.h"

#include <QImage>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <poll.h>

class TXSession {
public:
    TXSession() = default;
    TXSession(const TXSession &) = delete;
    TXSession &operator=(const TXSession &) = delete;
    ~TXSession()
    {
        StopProgram();
        Stop(FServer);
    }

    // Starts the server; false (with Error()) when Xvfb or xdotool is
    // missing or the server does not come up.
    bool Start(int width = 1280, int height = 1024)
    {
        for (const char *tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool"})
            if (access(tool, X_OK) != 0)
                return Fail(std::string(tool) + " is not installed");
        if (FDir.Path().empty())
            return Fail("no temporary folder");
        int ready[2];
        if (pipe(ready) != 0)
            return Fail("no pipe");
        // The server writes its display number to the pipe once it accepts
        // connections.
        FServer = StartProcess({"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                std::to_string(width) + "x" + std::to_string(height) + "x24", "-dpi", "96", "-nolisten",
                                "tcp", "-fbdir", FDir.Path()},
                               {}, false, FDir.File("xvfb.log"));
        close(ready[1]);
        std::string number;
        pollfd p{ready[0], POLLIN, 0};
        char c = 0;
        while (FServer > 0 && poll(&p, 1, 30000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (number.empty())
            return Fail("Xvfb did not start");
        FDisplay = ":" + number;
        return true;
    }
    const std::string &Display() const { return FDisplay; }
    const std::string &Error() const { return FError; }

    // The program on this display, its output in a log file of the session.
    bool StartProgram(const std::vector<std::string> &args, const std::vector<std::string> &env = {})
    {
        std::vector<std::string> all = {"DISPLAY=" + FDisplay, "QT_QPA_PLATFORM=xcb"};
        all.insert(all.end(), env.begin(), env.end());
        FProgram = StartProcess(args, all, false, FDir.File("program.log"));
        return FProgram > 0;
    }
    // Waits for the program to end by itself; its exit code, or -1.
    int WaitProgram(std::chrono::seconds limit)
    {
        const int code = Wait(FProgram, limit);
        if (code != -2)
            FProgram = -1;
        return code;
    }
    void StopProgram() { Stop(FProgram); }
    // Ends the program at once, as a crash or a killed session would.
    void KillProgram()
    {
        if (FProgram <= 0)
            return;
        kill(FProgram, SIGKILL);
        waitpid(FProgram, nullptr, 0);
        FProgram = -1;
    }
    pid_t ProgramId() const { return FProgram; }
    std::string ProgramLog() const { return ReadFile(FDir.File("program.log")); }

    TProcessResult Xdotool(const std::vector<std::string> &args) const
    {
        std::vector<std::string> all = {"/usr/bin/xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        return RunProcess(all, {"DISPLAY=" + FDisplay});
    }
    // The program's first visible window, waiting up to the limit.
    std::string ProgramWindow(std::chrono::seconds limit) const
    {
        std::string id;
        WaitUntil(limit, [&] {
            const TProcessResult r = Xdotool({"search", "--onlyvisible", "--pid", std::to_string(FProgram)});
            id = r.StdOut.substr(0, r.StdOut.find('\n'));
            return !id.empty();
        });
        return id;
    }

    // The screen as the server holds it.
    QImage Screen() const
    {
        const std::string fb = ReadFile(FDir.File("Xvfb_screen0"));
        const auto field = [&](int i) {
            const auto *b = reinterpret_cast<const unsigned char *>(fb.data()) + 4 * i;
            return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        };
        if (fb.size() < 100 || field(11) != 32)
            return {};
        const uint32_t header = field(0), w = field(4), h = field(5), byteOrder = field(7), stride = field(12);
        const size_t start = size_t(header) + size_t(field(19)) * 12;
        if (byteOrder != 0 || fb.size() < start + size_t(stride) * h)
            return {};
        QImage image(int(w), int(h), QImage::Format_RGB32);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(image.scanLine(int(y)), fb.data() + start + size_t(stride) * y, size_t(w) * 4);
        return image;
    }

    // Calls done every 100 ms until it is true or the limit has passed.
    static bool WaitUntil(std::chrono::seconds limit, const std::function<bool()> &done)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

private:
    bool Fail(const std::string &text)
    {
        FError = text;
        return false;
    }
    static std::string ReadFile(const std::string &name)
    {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The exit code, -1 for a signal, -2 when still running at the limit.
    static int Wait(pid_t pid, std::chrono::seconds limit)
    {
        if (pid <= 0)
            return -1;
        int status = 0, code = -2;
        WaitUntil(limit, [&] {
            if (waitpid(pid, &status, WNOHANG) != pid)
                return false;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        });
        return code;
    }
    static void Stop(pid_t &pid)
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        if (Wait(pid, std::chrono::seconds(5)) == -2) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }

    TTempDir FDir;
    pid_t FServer = -1, FProgram = -1;
    std::string FDisplay, FError;
};
