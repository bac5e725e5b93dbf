#include "io/AtomicFile.h"

#include "io/FileFormats.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool WriteFileAtomically(const std::string &name, std::string &error,
                         const std::function<bool(const std::string &)> &write)
{
    std::string folder = ExtractFileDir(name);
    if (folder.empty())
        folder = ".";
    std::string base = ExtractFileName(name);
    if (base.size() > 200)
        base.resize(200);
    std::string pattern = folder + "/." + base + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = "cannot create a file in \"" + folder + "\": " + std::strerror(errno);
        return false;
    }
    close(fd);
    const std::string temporary = pattern;
    struct stat old {};
    const mode_t mode = stat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : NewFileMode();
    if (!write(temporary)) {
        unlink(temporary.c_str());
        if (error.empty())
            error = "the file could not be written";
        return false;
    }
    chmod(temporary.c_str(), mode);
    // The data must be on disk before the name points at it, or a crash
    // right after the rename could leave an empty file in place of the old.
    const int sync = open(temporary.c_str(), O_RDONLY);
    if (sync >= 0) {
        fsync(sync);
        close(sync);
    }
    if (rename(temporary.c_str(), name.c_str()) != 0) {
        error = std::string("cannot replace the file: ") + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
