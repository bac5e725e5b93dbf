/*
 * Writes a file by filling a temporary in the target's folder and moving it into place only once
 * it is complete and synced. TAtomicFile::Open checks the target, picks the permissions, sweeps
 * old temporaries and has TTemporary create the file; the caller then writes to File(). Commit
 * moves the state into a local so that the writer ends either way. TTemporary::Commit sets the
 * mode, syncs, gives an unnamed file a hidden name and renames it, and the folder is synced last.
 * TTemporary's destructor unlinks any name it still holds and closes the descriptor, so every
 * early return removes the temporary.
 */
#include "io/AtomicFile.h"

#include "io/FileFormats.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary names and IsTemporaryFileName both rely on this marker and on the six random letters
// that follow it.
constexpr char Marker[] = ".lumini-";
constexpr size_t MarkerBytes = sizeof(Marker) - 1, RandomBytes = 6, MaxBaseBytes = 200;
constexpr time_t StaleSeconds = 24 * 60 * 60;

bool &UnnamedFiles()
{
    // A function-local static holds the switch that SetUnnamedTemporaryFiles changes for every
    // later writer.
    static bool on = true;
    return on;
}

mode_t NewFileMode()
{
    // The umask can only be read by setting it, so it is set to 0 and put back at once. With a
    // umask of 022 the result is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool IsRandomLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "FOLDER/.NAME.lumini-" without the random part.
std::string TemporaryPrefix(const std::string &folder, const std::string &name)
{
    std::string base = ExtractFileName(name);
    // Cutting the base keeps the name at most 1 + 200 + 8 + 6 = 215 bytes, under the usual
    // 255-byte limit for a file name.
    if (base.size() > MaxBaseBytes)
        base.resize(MaxBaseBytes);
    return folder + "/." + base + Marker;
}

std::string RandomLetters()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The generator is seeded once per process; each letter is picked modulo the 62 letters and
    // digits.
    static std::mt19937 generator{std::random_device{}()};
    std::string s(RandomBytes, 'x');
    for (char &c : s)
        c = letters[generator() % (sizeof(letters) - 1)];
    return s;
}

// Temporaries of this user older than a day: left by a killed process.
void RemoveStaleTemporaries(const std::string &folder)
{
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return;
    const time_t now = std::time(nullptr);
    while (const dirent *entry = readdir(dir)) {
        struct stat st {};
        // Only regular files matching the pattern, owned by this effective user and not modified
        // for more than a day are removed; symlinks are examined as links and not followed.
        if (IsTemporaryFileName(entry->d_name) && fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == geteuid() && now - st.st_mtime > StaleSeconds)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

std::string Failed(const std::string &what)
{
    // errno must be read right after the failing call, so every caller calls this at once.
    return what + ": " + std::strerror(errno);
}

// Makes the rename itself durable; a folder that cannot be synced is no
// reason to fail a save that is complete.
void SyncFolder(const std::string &folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

class TTemporary {
public:
    ~TTemporary()
    {
        if (!FLinked.empty())
            unlink(FLinked.c_str());
        if (FFile.Fd >= 0)
            close(FFile.Fd);
    }

    const TTemporaryFile &File() const { return FFile; }

    // An unnamed file when the folder's file system has them (and the
    // process can reach it through /proc), otherwise a named one; false
    // with `error` set when the folder takes no new file at all.
    bool Create(const std::string &folder, const std::string &prefix, mode_t mode, std::string &error)
    {
        if (UnnamedFiles()) {
            // O_TMPFILE creates a file with no name in the folder; it vanishes when its last
            // descriptor closes.
            FFile.Fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
            if (FFile.Fd >= 0) {
                // Commit later gives the file a name by linking this /proc path. If the path
                // cannot be reached, the descriptor is closed and the named fallback is used.
                FFile.Name = "/proc/self/fd/" + std::to_string(FFile.Fd);
                if (access(FFile.Name.c_str(), F_OK) == 0)
                    return true;
                close(FFile.Fd);
                FFile.Fd = -1;
            } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                error = Failed("cannot create a file in \"" + folder + "\"");
                return false;
            }
        }
        std::string pattern = prefix + std::string(RandomBytes, 'X');
        // mkostemp replaces the six X's with random characters. Since the file has a name from the
        // start, FLinked is set so that the destructor unlinks it on failure.
        FFile.Fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (FFile.Fd < 0) {
            error = Failed("cannot create a file in \"" + folder + "\"");
            return false;
        }
        FFile.Name = FLinked = pattern;
        return true;
    }

    // On disk with its final permissions, then renamed over `name` (or,
    // without `replace`, given that name only while no file has it).
    bool Commit(const std::string &name, const std::string &prefix, mode_t mode, bool replace, std::string &error)
    {
        // The final mode is set before fsync so the permissions reach the disk together with the
        // content.
        fchmod(FFile.Fd, mode);
        if (fsync(FFile.Fd) != 0) {
            error = Failed("cannot write the file");
            return false;
        }
        // A name that already exists (EEXIST) is retried with fresh random letters; a named
        // temporary skips this loop because FLinked is already set.
        while (FLinked.empty()) {
            const std::string linked = prefix + RandomLetters();
            // AT_SYMLINK_FOLLOW makes linkat resolve "/proc/self/fd/N" to the open file itself
            // instead of linking the symlink.
            if (linkat(AT_FDCWD, FFile.Name.c_str(), AT_FDCWD, linked.c_str(), AT_SYMLINK_FOLLOW) == 0)
                FLinked = linked;
            else if (errno != EEXIST) {
                error = Failed("cannot name the new file");
                return false;
            }
        }
        if (!replace) {
            // RENAME_NOREPLACE fails with EEXIST when `name` exists, so the existence test and the
            // naming happen as one step.
            bool named = renameat2(AT_FDCWD, FLinked.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0;
            // A file system without the flag still refuses a second link.
            if (!named && errno == EINVAL && link(FLinked.c_str(), name.c_str()) == 0) {
                // link has failed with EEXIST if `name` already existed; otherwise the file now
                // has both names, and the temporary one is dropped.
                unlink(FLinked.c_str());
                named = true;
            }
            if (!named) {
                error = errno == EEXIST ? "the file exists" : Failed("cannot name the new file");
                return false;
            }
        } else if (rename(FLinked.c_str(), name.c_str()) != 0) {
            error = Failed("cannot replace the file");
            return false;
        }
        // The temporary name now belongs to the target, so clearing it keeps the destructor from
        // unlinking the saved file.
        FLinked.clear();
        return true;
    }

private:
    TTemporaryFile FFile;
    std::string FLinked; // the temporary's name while it has one
};

} // namespace

bool IsTemporaryFileName(const std::string &fileName)
{
    // The marker's offset is computed only for names long enough; npos otherwise is never used,
    // because the size test below returns first.
    const size_t marker =
        fileName.size() >= MarkerBytes + RandomBytes ? fileName.size() - MarkerBytes - RandomBytes : std::string::npos;
    // The shortest match is 16 bytes: a dot, one name byte, the 8-byte marker and 6 letters, as in
    // ".a.lumini-Ab3xY9".
    if (fileName.size() < 2 + MarkerBytes + RandomBytes || fileName[0] != '.' ||
        fileName.compare(marker, MarkerBytes, Marker) != 0)
        return false;
    // The six bytes after the marker must all be letters or digits, as RandomLetters and mkostemp
    // produce.
    for (size_t i = marker + MarkerBytes; i < fileName.size(); ++i)
        if (!IsRandomLetter(fileName[i]))
            return false;
    return true;
}

void SetUnnamedTemporaryFiles(bool on)
{
    UnnamedFiles() = on;
}

struct TAtomicFile::TState {
    std::string Name, Folder, Prefix;
    mode_t Mode = 0;
    bool Replace = true;
    TTemporary Temporary;
};

TAtomicFile::TAtomicFile() = default;
TAtomicFile::~TAtomicFile() = default;

bool TAtomicFile::Open(const std::string &name, std::string &error, int mode, bool replace)
{
    // Reopening first drops any earlier temporary; its destructor unlinks it and closes its
    // descriptor.
    FState.reset();
    std::string folder = ExtractFileDir(name);
    // A name without a slash lives in the current folder.
    if (folder.empty())
        folder = ".";
    struct stat old {};
    const bool exists = stat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // The rename would replace a file the user protected against changes
    // (root passes every access test, but not the mode's write bits).
    if (exists && (old.st_mode & 0222) == 0) {
        error = "the file is read-only";
        return false;
    }
    if (exists && access(name.c_str(), W_OK) != 0) {
        error = Failed("cannot replace the file");
        return false;
    }
    if (exists && !replace) {
        error = "the file exists";
        return false;
    }
    auto state = std::make_unique<TState>();
    state->Name = name;
    state->Folder = folder;
    state->Replace = replace;
    // An explicit mode wins. Otherwise the replaced file's bits are used, including setuid, setgid
    // and sticky (07777); a new file gets 0666 minus the umask.
    state->Mode = mode >= 0 ? mode_t(mode) : exists ? (old.st_mode & 07777) : NewFileMode();
    RemoveStaleTemporaries(folder);
    state->Prefix = TemporaryPrefix(folder, name);
    if (!state->Temporary.Create(folder, state->Prefix, state->Mode, error))
        return false;
    // FState is set only on success; on failure the local state is destroyed and takes its
    // temporary with it.
    FState = std::move(state);
    return true;
}

const TTemporaryFile &TAtomicFile::File() const
{
    // Without an open writer this returns an empty entry whose Fd is -1.
    static const TTemporaryFile none;
    return FState ? FState->Temporary.File() : none;
}

void TAtomicFile::Close()
{
    FState.reset();
}

bool TAtomicFile::Commit(std::string &error)
{
    if (!FState) {
        error = "the file could not be written";
        return false;
    }
    // Moving the state into a local ends the writer whatever happens next; on failure its
    // destructor removes the temporary.
    const std::unique_ptr<TState> state = std::move(FState);
    if (!state->Temporary.Commit(state->Name, state->Prefix, state->Mode, state->Replace, error))
        return false;
    // The folder is synced only after a successful rename, so the new name itself is durable.
    SyncFolder(state->Folder);
    return true;
}

bool WriteFileAtomically(const std::string &name, std::string &error,
                         const std::function<bool(const TTemporaryFile &)> &write, bool replace)
{
    TAtomicFile file;
    if (!file.Open(name, error, -1, replace))
        return false;
    if (!write(file.File())) {
        // A message the writer set is kept; only an empty one gets the generic text.
        if (error.empty())
            error = "the file could not be written";
        return false;
    }
    return file.Commit(error);
}
