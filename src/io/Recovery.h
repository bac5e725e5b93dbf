// Recovery files: what an editor keeps of a document with unsaved changes,
// so that a crash, a power cut or a killed session does not lose it.
//
// One file holds one document: its name, whether it had a file, the time of
// the write, the resolution, the alpha and range flags, every metadata tag
// and the float pixels as they are in memory (blue, green, red, alpha), so
// that a recovered document is the same to the bit. The file is replaced
// atomically: a killed writer leaves the previous version or nothing.
//
// Layout (integers little-endian):
//   "LUMINI-RECOVERY\n", version (u32), header length (u32),
//   header: time (i64, seconds since 1970), name, has-file (u8),
//           width, height (u32), resolution (float), alpha (u8), range (u8),
//           metadata (the tags as the image-library worker passes them);
//           strings and byte runs as length (u32) and bytes,
//   header checksum (u64), pixels (width x height x 16 bytes), pixel
//   checksum (u64).
// The header has its own checksum so that a list of recovery files can be
// read without the pixels. Every length is checked against the file before
// it is used: a damaged file is refused with a message, never trusted.
#pragma once

#include "io/AtomicFile.h"

#include <cstdint>
#include <string>
#include <vector>

struct TImageDocument;

inline constexpr const char *RecoveryExtension = ".lrec";

// What a recovery file says about its document.
struct TRecoveryInfo {
    std::string Path;     // the recovery file
    std::string FileName; // the document's name; its title when it had no file
    bool HasFile = false;
    int64_t Time = 0; // when it was written, seconds since 1970
    int Width = 0;
    int Height = 0;
    // Set by a failed read when the file itself is bad (not a missing
    // file, a lack of memory or another passing fault).
    bool Damaged = false;
};

// "$XDG_DATA_HOME/lumini/recovery", by default under "~/.local/share".
std::string RecoveryFolder();

// Recovery files of `folder` (by name) whose writer is no longer running:
// a running editor's own files stay its own.
std::vector<std::string> ListRecoveryFiles(const std::string &folder);
// "PID-SERIAL.lrec" in `folder`, the name of a document's recovery file.
std::string RecoveryFileName(const std::string &folder, int serial);

// Writes a recovery file in slices of rows, so that an editor can write a
// large image between its events. Begin writes the header; each Step
// writes up to `rows` rows; Finish completes the file and renames it into
// place. The document must not change while a write is under way (Abort and
// begin again when it does). On failure `Error()` says why and the previous
// recovery file is left as it was.
class TRecoveryWriter {
public:
    bool Begin(const std::string &path, const TImageDocument &document, const std::string &name, int64_t time);
    // False on a write failure; Done() once every row is written.
    bool Step(const TImageDocument &document, int rows);
    bool Done() const { return FFile.IsOpen() && FRow >= FHeight; }
    bool Finish();
    void Abort();
    bool Busy() const { return FFile.IsOpen(); }
    const std::string &Error() const { return FError; }

private:
    bool Fail(const std::string &what);
    TAtomicFile FFile;
    std::string FError;
    uint64_t FSum = 0;
    int FRow = 0;
    int FWidth = 0;
    int FHeight = 0;
};

// The whole file at once.
bool WriteRecoveryFile(const std::string &path, const TImageDocument &document, const std::string &name, int64_t time,
                       std::string &error);

// The header only (for a list of offers); false with `error` when the file
// is damaged or no recovery file.
bool ReadRecoveryInfo(const std::string &path, TRecoveryInfo &info, std::string &error);
// Fills a fresh document; it counts as modified and carries the old name.
bool ReadRecoveryFile(const std::string &path, TImageDocument &document, TRecoveryInfo &info, std::string &error);
