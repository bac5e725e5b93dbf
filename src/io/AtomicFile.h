// Replacing a file without ever leaving a partial one.
//
// The new content goes into an unnamed file (O_TMPFILE) in the target's
// folder; only once it is complete and on disk does it get a name, a
// hidden temporary one, which is then renamed over the target. A process
// killed while writing leaves nothing behind, since an unnamed file
// vanishes with its last descriptor. Where the file system has no unnamed
// files, the content goes into a named temporary file from the start.
//
// Temporary names follow one pattern, ".NAME.lumini-XXXXXX" (NAME cut to
// 200 bytes, X letters and digits). What a killed process can still leave
// (a named temporary of the fallback, or one caught between its link and
// its rename) is removed by a later save into the same folder once it is
// more than a day old and belongs to the same user.
#pragma once

#include <functional>
#include <memory>
#include <string>

struct TTemporaryFile {
    int Fd = -1;      // open for reading and writing, at offset 0
    std::string Name; // opens the same file (for an unnamed one "/proc/self/fd/N")
};

// Calls write(temporary file) for a new temporary file in the folder of
// `name`; when it succeeds the file is flushed to disk, takes the
// permissions of the file it replaces (or the usual ones for a new file) and
// is renamed over `name`. On any failure nothing stays behind, `name` is left
// as it was, `error` says why (a writer may set it first), and the result is
// false. Without `replace` an existing `name` fails the write ("the file
// exists"), tested by the rename itself, so that a file another process
// created meanwhile is never replaced.
bool WriteFileAtomically(const std::string &name, std::string &error,
                         const std::function<bool(const TTemporaryFile &temporary)> &write, bool replace = true);

// The same steps for content written piece by piece (between the events
// of an editor): Open makes the temporary file, the caller writes to File(),
// Commit flushes and renames it over the name. A writer destroyed or opened
// again before Commit leaves nothing behind.
class TAtomicFile {
public:
    TAtomicFile();
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    // mode: permissions of the new file; -1 for those of the file it
    // replaces (or the usual ones for a new file). `replace` as above.
    bool Open(const std::string &name, std::string &error, int mode = -1, bool replace = true);
    bool IsOpen() const { return bool(FState); }
    const TTemporaryFile &File() const;
    // Always ends the writer; false with `error` set when the file could
    // not be completed (`name` is then left as it was).
    bool Commit(std::string &error);
    // Drops the temporary file.
    void Close();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// Unnamed temporary files are used where the file system has them; off
// forces named ones (for tests of the fallback).
void SetUnnamedTemporaryFiles(bool on);

// True for a name of the temporary-file pattern.
bool IsTemporaryFileName(const std::string &fileName);
