/*
 * Dispatches the -batch and -vector command lines: RunScriptCommandLine picks a mode from the
 * second argument, ignoring case, and each mode checks its argument count and reads the script
 * before handing the work to Guarded, which turns any escaping exception into one line on standard
 * error and the failure code. Both runners create a THeadlessHost and then a THeadlessRun before
 * loading anything, so the image library is ready and message boxes reach the host. RunBatchScript
 * installs the SIGINT handler only around RunBatch. Locals are destroyed in reverse order, so the
 * handler and the previous message handler are restored before the library shuts down.
 */
#include "app/headless/ScriptCommands.h"

#include "app/headless/CommandLine.h"
#include "app/headless/Convert.h"
#include "app/headless/HeadlessHost.h"
#include "image/HdrProgress.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"
#include "script/Batch.h"
#include "script/ScriptParse.h"
#include "script/VectorScript.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

std::string Lower(std::string s)
{
    // Each char goes through unsigned char because std::tolower on a negative char value is
    // undefined; bytes above 127 pass through as they are.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The image library and the save list of an ordinary document's Save As
// for the duration of a run; every message box of a deeper layer becomes
// a line on standard error.
class THeadlessRun {
public:
    explicit THeadlessRun(THeadlessHost &host)
    {
        // The library is initialised before the save filters and the message handler are set, and
        // the destructor undoes these steps in reverse.
        InitImageLibrary();
        SetSaveFilters(false);
        // The lambda holds the host by reference, so the host must outlive this object; both
        // runners declare the host first. The handler it replaces is kept for the destructor.
        FPrevious = SetMessageHandler([&host](const std::string &title, const std::string &text, int kind) {
            return host.MessageBox(title, text, kind);
        });
    }
    ~THeadlessRun()
    {
        SetMessageHandler(FPrevious);
        DoneImageLibrary();
    }
    // A copy would restore the handler and shut the library down a second time when it is
    // destroyed.
    THeadlessRun(const THeadlessRun &) = delete;
    THeadlessRun &operator=(const THeadlessRun &) = delete;

private:
    TMessageHandler FPrevious;
};

bool ReadScript(const std::string &name, std::vector<std::string> &lines)
{
    if (ReadScriptFile(name, lines))
        return true;
    // Callers turn a false result into ExitUsage, so an unreadable script counts as a command-line
    // error rather than a failed run.
    std::fprintf(stderr, "lumini: cannot read script \"%s\"\n", name.c_str());
    return false;
}

bool DefinesSource(const std::vector<std::string> &lines)
{
    // True as soon as any normalised line has "define" as its first token and "source" as its
    // second, e.g. a line "define source ...".
    return std::any_of(lines.begin(), lines.end(), [](const std::string &raw) {
        const std::string line = NormalizeLine(raw, true);
        return Token(0, line) == "define" && Token(1, line) == "source";
    });
}

void StopOnInterrupt(int)
{
    // Only the stop request is made here; the running batch has to notice it and wind down.
    RequestStop();
}

// Ctrl+C asks the run to stop for the duration of the run; the handler
// goes after its first call, so a second Ctrl+C ends the program.
class TInterruptStops {
public:
    TInterruptStops()
    {
        struct sigaction action {};
        action.sa_handler = StopOnInterrupt;
        action.sa_flags = SA_RESETHAND;
        // An empty mask blocks no additional signals while the handler runs.
        sigemptyset(&action.sa_mask);
        // The previous SIGINT disposition is saved so the destructor can reinstate it when the run
        // ends.
        sigaction(SIGINT, &action, &FPrevious);
    }
    ~TInterruptStops() { sigaction(SIGINT, &FPrevious, nullptr); }
    TInterruptStops(const TInterruptStops &) = delete;
    TInterruptStops &operator=(const TInterruptStops &) = delete;

private:
    struct sigaction FPrevious {};
};

int RunBatchScript(const std::vector<std::string> &lines, const std::vector<std::string> &files)
{
    THeadlessHost host;
    THeadlessRun run(host);
    // The warning appears only when there is something to ignore: trailing files together with a
    // script that defines its own source.
    if (!files.empty() && DefinesSource(lines))
        host.Report("the script defines its source: the files named after it are ignored");
    // Constructed after host and run, so it is destroyed first and Ctrl+C stops applying once
    // RunBatch has returned.
    const TInterruptStops interrupt;
    switch (RunBatch(host, lines, files)) {
    case TBatchResult::Completed: return ExitOk;
    case TBatchResult::Stopped: host.Report("stopped"); return ExitStopped;
    // Any result other than Completed or Stopped is treated as a failure.
    default: return ExitFailed;
    }
}

int RunVector(const std::vector<std::string> &lines, const std::string &source, const std::string &destination)
{
    THeadlessHost host;
    THeadlessRun run(host);
    std::error_code error;
    // The error_code overload does not throw; a filesystem error makes exists return false and is
    // reported as a missing file.
    if (!std::filesystem::exists(source, error)) {
        host.Report("cannot load \"" + source + "\": the file does not exist");
        return ExitFailed;
    }
    if (!IsReadableImage(source)) {
        host.Report("cannot load \"" + source + "\": not an image format the program reads");
        return ExitFailed;
    }
    // The destination name is checked before loading, so a bad output format fails before any work
    // is done.
    if (!IsWritableImageName(destination)) {
        host.Report("cannot save \"" + destination + "\": not a format the program writes");
        return ExitFailed;
    }
    TImageDocument &doc = *host.DocumentForLoading();
    if (!LoadDocument(doc, source, true)) {
        host.Report("cannot load \"" + source + "\": " + LastError());
        return ExitFailed;
    }
    // Non-finite values produce a note, not a failure; the run goes on.
    if (doc.NonFiniteValues > 0)
        host.Note("\"" + source + "\": " + NonFiniteNote(doc.NonFiniteValues));
    // A failed script returns without saving, so the destination is never written.
    if (!RunVectorScript(host, doc, lines))
        return ExitFailed;
    if (!SaveDocument(&doc, destination, true)) {
        host.Report("cannot save \"" + destination + "\": " + LastError());
        return ExitFailed;
    }
    return ExitOk;
}

template <class F> int Guarded(const char *mode, F &&run)
{
    try {
        // mode only labels the message, e.g. "lumini: batch script failed: ...".
        return run();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "lumini: %s failed: %s\n", mode, e.what());
    } catch (...) {
        std::fprintf(stderr, "lumini: %s failed\n", mode);
    }
    return ExitFailed;
}

} // namespace

int RunScriptCommandLine(const std::vector<std::string> &args)
{
    // -1 tells the caller this module did not claim the command line, so other modes can be tried;
    // "-BATCH" and "-batch" select the same mode.
    if (args.size() < 2)
        return -1;
    const std::string mode = Lower(args[1]);
    if (mode == "-batch")
        return BatchCommandLine(args);
    if (mode == "-vector")
        return VectorCommandLine(args);
    return -1;
}

int BatchCommandLine(const std::vector<std::string> &args)
{
    // args[0] is the program, args[1] the mode, args[2] the script; anything after that is the
    // file list.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s\n", BatchUsage);
        return ExitUsage;
    }
    std::vector<std::string> lines;
    if (!ReadScript(args[2], lines))
        return ExitUsage;
    // Everything from the fourth argument on; the list may be empty.
    const std::vector<std::string> files(args.begin() + 3, args.end());
    return Guarded("batch script", [&] { return RunBatchScript(lines, files); });
}

int VectorCommandLine(const std::vector<std::string> &args)
{
    // Exactly program, mode, script, source and destination.
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: %s\n", VectorUsage);
        return ExitUsage;
    }
    std::vector<std::string> lines;
    if (!ReadScript(args[2], lines))
        return ExitUsage;
    return Guarded("vector script", [&] { return RunVector(lines, args[3], args[4]); });
}
