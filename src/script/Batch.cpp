/*
 * Runs batch scripts. RunBatch sorts the normalised lines into define lines, which give an
 * optional source list and a destination spec, and commands. With no source the commands run once
 * on the active document. Otherwise each file is loaded, the commands run in file mode, and the
 * result is saved under TargetName or through SaveImageAs. A file-wide flag set by TRunGuard
 * refuses overlapping runs, and the stop request is checked after each command, load and save.
 */
#include "script/Batch.h"

#include "adjust/ToneMap.h"
#include "image/HdrProgress.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"
#include "script/BatchCommands.h"
#include "script/ScriptParse.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

namespace {

// The listing loop stops at this count before sorting, so which files are kept depends on the
// directory's iteration order.
constexpr size_t MaxSourceFiles = 1001;

bool BatchRunning = false;

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Compares lower-cased copies and breaks ties on the raw bytes, so names that differ only in case
// still sort strictly: "B.jpg" comes before "b.jpg" because 'B' is 66 and 'b' is 98.
bool LessNoCase(const std::string &a, const std::string &b)
{
    const std::string la = Lower(a), lb = Lower(b);
    return la != lb ? la < lb : a < b;
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool IsFolder(const std::string &name)
{
    std::error_code error;
    return !name.empty() && std::filesystem::is_directory(name, error);
}

// "in" or "in/" with "a.jpg" both give "in/a.jpg"; an empty folder leaves the bare name.
std::string JoinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The extension with its dot, in its own letter case; empty when none.
std::string ExtensionOf(const std::string &name)
{
    const std::string file = ExtractFileName(name);
    // "a.b.jpg" gives ".jpg"; a name without a dot gives an empty string.
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot);
}

std::string BaseNameOf(const std::string &name)
{
    // With no dot, rfind gives npos and substr keeps the whole name; "a.b.jpg" gives "a.b".
    const std::string file = ExtractFileName(name);
    return file.substr(0, file.rfind('.'));
}

// Names of the files of a folder whose lower-cased extension is in the
// mask list, sorted, at most MaxSourceFiles.
std::vector<std::string> ListMatching(const std::string &folder, const std::string &maskList)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms of construction and increment end the loop on an error instead of
    // throwing.
    for (std::filesystem::directory_iterator it(folder, error), end;
         !error && it != end && names.size() < MaxSourceFiles; it.increment(error)) {
        if (it->is_directory(error))
            continue;
        const std::string name = it->path().filename().string();
        const std::string ext = LowerExtension(name);
        if (!ext.empty() && MaskListContains(ext, maskList))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), LessNoCase);
    return names;
}

// tm_year counts from 1900, so modulo 100 leaves two digits, and tm_mon is zero-based, hence the
// +1. The milliseconds come from the same clock reading as the seconds.
std::string DateSuffix()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::snprintf(text, sizeof text, "_%02d%02d%02d_%02d%02d%02d_%03d", local.tm_year % 100, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
    return text;
}

// Loads a source file into the active document (a new one when none is
// open); high-dynamic-range data is tone-mapped at once, without undo.
bool OpenBatchFile(TScriptHost &host, const std::string &name)
{
    TImageDocument *doc = host.DocumentForLoading();
    std::error_code error;
    bool loaded = false;
    // Cleared first so that only a reason recorded by the checks below or by LoadDocument belongs
    // to this attempt.
    ClearLastError();
    if (!doc)
        Fail("no document to load into");
    else if (!std::filesystem::exists(name, error))
        Fail("the file does not exist");
    else if (!IsReadableImage(name))
        Fail("not an image format the program reads");
    else
        loaded = LoadDocument(*doc, name, true);
    if (!loaded) {
        host.ReportFailure("Unable to load image \"" + name + "\"");
        return false;
    }
    if (doc->NonFiniteValues > 0)
        host.Note("\"" + name + "\": " + NonFiniteNote(doc->NonFiniteValues));
    // Resetting HdrState after tone mapping lets the later commands and the save treat the image
    // as ordinary data.
    if (doc->HdrState != 0) {
        ToneMapImage(doc->Image, tmJimAndRichard, false, 0, WholeRect);
        doc->HdrState = 0;
    }
    host.DocumentChanged(*doc, true);
    return true;
}

// A stop request lasts for the run it stopped, never into the next
// operation.
struct TRunGuard {
    // Built only after RunBatch's Busy check. Its destructor runs on every return path, so the
    // running flag never outlives a failed or stopped run.
    TRunGuard()
    {
        BatchRunning = true;
        ClearStopRequest();
    }
    ~TRunGuard()
    {
        BatchRunning = false;
        ClearStopRequest();
    }
    TRunGuard(const TRunGuard &) = delete;
    TRunGuard &operator=(const TRunGuard &) = delete;
};

// Runs the commands once; false when one failed.
bool RunCommands(TScriptHost &host, const std::vector<std::string> &commands, bool fileMode)
{
    // Stops at the first failing command. A stop after a command breaks out with true, so callers
    // query StopRequested to tell Stopped from Completed. ProcessEvents is where a Break press can
    // reach StopBatch.
    for (const std::string &command : commands) {
        if (!RunBatchCommand(host, command, fileMode))
            return false;
        host.ProcessEvents();
        if (StopRequested())
            break;
    }
    return true;
}

} // namespace

std::vector<std::string> ParseSource(const std::string &line)
{
    // A path that is not a folder comes back unchecked as a one-element list, even when empty; its
    // existence is tested only when OpenBatchFile loads it.
    const std::string path = Token(2, line);
    if (!IsFolder(path))
        return {path};
    const std::string masks = Lower(Token(3, line));
    const std::vector<std::string> names =
        masks.empty() || masks == "*.*" ? ListImageFiles(path) : ListMatching(path, masks);
    std::vector<std::string> full;
    full.reserve(names.size());
    for (const std::string &name : names)
        full.push_back(JoinPath(path, name));
    return full;
}

TDestinationSpec ParseDestination(const std::string &line)
{
    // Defined is set even when the folder or extension token does not read; those fields then stay
    // empty and the source's own folder and extension apply. "jpg", ".jpg" and "*.jpg" all give
    // ".jpg", which is kept only if IsWritableImageName accepts "*.jpg".
    TDestinationSpec spec;
    spec.Defined = true;
    const std::string folder = Token(2, line);
    if (IsFolder(folder))
        spec.Folder = folder;
    const std::string ext = Token(3, line);
    const size_t dot = ext.rfind('.');
    const std::string extension = dot == std::string::npos ? "." + ext : ext.substr(dot);
    if (IsWritableImageName("*" + extension))
        spec.Extension = extension;
    bool index = false, date = false, prefixSeen = false;
    for (int n = 4, count = ScriptFieldCount(line, ' '); n < count; ++n) {
        const std::string t = Token(n, line);
        index = index || t == "index";
        date = date || t == "date";
        spec.Overwrite = spec.Overwrite || t == "overwrite";
        // Only the first token starting with "prefix" counts; its value after "=" is trimmed of
        // spaces and tabs.
        if (!prefixSeen && t.rfind("prefix", 0) == 0) {
            prefixSeen = true;
            std::string prefix = ScriptField(t, 1, '=');
            const size_t first = prefix.find_first_not_of(" \t");
            const size_t last = prefix.find_last_not_of(" \t");
            spec.Prefix = first == std::string::npos ? std::string() : prefix.substr(first, last - first + 1);
        }
    }
    // "index" wins when both index and date are given.
    spec.Mode = index ? 1 : date ? 2 : 0;
    return spec;
}

std::string TargetName(const TDestinationSpec &spec, const std::string &sourceName, int fileIndex)
{
    // A prefix forces mode 1 so that files sharing it get distinct names: prefix "img", folder
    // "out", extension ".png" and index 7 give "out/img_007.png". With nothing set, "in/photo.jpg"
    // maps back onto itself.
    int mode = std::clamp(spec.Mode, 0, 2);
    if (!spec.Prefix.empty() && mode == 0)
        mode = 1;
    std::string suffix;
    if (mode == 1) {
        char text[16];
        // %.3d pads to at least three digits, so index 1000 gives "_1000".
        std::snprintf(text, sizeof text, "_%.3d", fileIndex);
        suffix = text;
    } else if (mode == 2) {
        suffix = DateSuffix();
    }
    const std::string base = spec.Prefix.empty() ? BaseNameOf(sourceName) : spec.Prefix;
    const std::string folder = spec.Folder.empty() ? ExtractFileDir(sourceName) : spec.Folder;
    const std::string extension = spec.Extension.empty() ? ExtensionOf(sourceName) : spec.Extension;
    return JoinPath(folder, base + suffix + extension);
}

void StopBatch()
{
    RequestStop();
}

bool IsBatchRunning()
{
    return BatchRunning;
}

TBatchResult RunBatch(TScriptHost &host, const std::vector<std::string> &lines,
                      const std::vector<std::string> &defaultSources)
{
    if (BatchRunning)
        return TBatchResult::Busy;
    // An empty script returns before TRunGuard, so it neither sets the running flag nor clears a
    // pending stop.
    if (lines.empty())
        return TBatchResult::Completed;
    TRunGuard running;

    std::optional<std::vector<std::string>> sources;
    TDestinationSpec destination;
    std::vector<std::string> commands;
    for (const std::string &raw : lines) {
        const std::string line = NormalizeLine(raw, true);
        if (line.empty())
            continue;
        if (Token(0, line) != "define") {
            commands.push_back(line);
            continue;
        }
        const std::string what = Token(1, line);
        // A later definition replaces an earlier one; other define words are ignored.
        if (what == "source")
            sources = ParseSource(line);
        else if (what == "destination")
            destination = ParseDestination(line);
    }
    // Command-line files apply only when the script defines no source; a defined source that lists
    // nothing still gives InvalidData below.
    if (!sources && !defaultSources.empty()) {
        sources = defaultSources;
        std::sort(sources->begin(), sources->end(), LessNoCase);
    }

    if (!sources) {
        if (!RunCommands(host, commands, false))
            return TBatchResult::Failed;
        return StopRequested() ? TBatchResult::Stopped : TBatchResult::Completed;
    }
    // Only a folder can give an empty list, since a single name always yields one entry.
    if (sources->empty()) {
        Fail("no file of the source matches");
        host.ReportFailure("Invalid data");
        return TBatchResult::InvalidData;
    }
    for (size_t index = 0; index < sources->size(); ++index) {
        host.BatchFileStarted(int(index), int(sources->size()), (*sources)[index]);
        if (!OpenBatchFile(host, (*sources)[index]))
            return TBatchResult::Failed;
        if (StopRequested())
            return TBatchResult::Stopped;
        if (!RunCommands(host, commands, true))
            return TBatchResult::Failed;
        if (StopRequested())
            return TBatchResult::Stopped;
        TImageDocument *doc = host.ActiveDocument();
        if (!doc)
            return TBatchResult::Failed;
        if (destination.Defined) {
            const std::string target = TargetName(destination, doc->FileName, int(index));
            if (!SaveBatchTarget(host, doc, target, destination.Overwrite))
                return TBatchResult::Failed;
        } else if (!host.SaveImageAs(*doc)) {
            return TBatchResult::Failed;
        }
        if (StopRequested())
            return TBatchResult::Stopped;
    }
    return TBatchResult::Completed;
}
