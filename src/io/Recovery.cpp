/*
 * Saves a document into a recovery file and reads it back, checking every byte read before it is
 * used. Writing encodes the header with TOut and checksums it, then TRecoveryWriter::Step streams
 * pixel rows while chaining one running checksum, which Finish appends before committing the file.
 * Reading opens the file through TFd and lets ReadHeader check the magic, version, lengths, header
 * checksum and exact file size; only then does ReadPixels allocate the image and verify it.
 * ListRecoveryFiles skips files whose name begins with the process id of a running copy of this
 * program.
 */
#include "io/Recovery.h"

#include "io/ImageDocument.h"
#include "io/IoProtocol.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <new>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// The pixels are stored as they lie in memory.
static_assert(std::endian::native == std::endian::little);

using io_protocol::ReadAll;
using io_protocol::WriteAll;

namespace {

constexpr char Magic[16] = {'L', 'U', 'M', 'I', 'N', 'I', '-', 'R', 'E', 'C', 'O', 'V', 'E', 'R', 'Y', '\n'};
constexpr uint32_t Version = 1;
// 24 bytes: 16 of magic, then the version and the header length at four bytes each; the header
// starts at this offset.
constexpr size_t PreambleBytes = sizeof(Magic) + 8; // magic, version, header length
// Caps a header length read from a file before a buffer of that size is allocated; the fixed
// fields and the two length prefixes take 31 of the 64 spare bytes.
constexpr uint32_t MaxHeaderBytes = uint32_t(io_protocol::MaxMetadataBytes + io_protocol::MaxNameBytes + 64);
// Starting value of each checksum; the header and the pixels are each summed from it separately.
constexpr uint64_t SumStart = 0xcbf29ce484222325ull;

// A checksum against damage (not against tampering): fast enough to run
// over a 384 MB image between events. The rotation carries the high bits
// of every word down into the low ones.
uint64_t Checksum(uint64_t sum, const void *data, size_t bytes)
{
    const auto *p = static_cast<const uint8_t *>(data);
    // Whole 8-byte words first. A run whose length is a multiple of 8 never reaches the byte loop,
    // so summing the pixels row by row gives the same value as one pass over all of them, because
    // each row is width x 16 bytes.
    for (; bytes >= 8; bytes -= 8, p += 8) {
        uint64_t word;
        // memcpy reads the word from a position that may be unaligned without breaking aliasing
        // rules.
        std::memcpy(&word, p, 8);
        sum = (std::rotl(sum, 27) ^ word) * 0x100000001b3ull;
    }
    // The 0 to 7 trailing bytes, for example 5 of a 61-byte header, go in one at a time.
    for (; bytes > 0; --bytes, ++p)
        sum = (std::rotl(sum, 27) ^ *p) * 0x100000001b3ull;
    return sum;
}

std::string SystemError(const std::string &what)
{
    // Must be called straight after the failing system call, because any later call may change
    // errno.
    return what + ": " + std::strerror(errno);
}

// Appends fields in memory byte order, which the static assertion makes little-endian as the
// layout needs.
class TOut {
public:
    template <class T> void Put(T value)
    {
        const auto *p = reinterpret_cast<const uint8_t *>(&value);
        Bytes.insert(Bytes.end(), p, p + sizeof(T));
    }
    void PutBytes(const void *data, size_t n)
    {
        // A 32-bit length, then the bytes; Begin checks the name and the metadata before they get
        // here.
        Put(uint32_t(n));
        const auto *p = static_cast<const uint8_t *>(data);
        Bytes.insert(Bytes.end(), p, p + n);
    }
    std::vector<uint8_t> Bytes;
};

// Reads from a header that came from a file: every read is checked
// against what is left.
class TIn {
public:
    // Keeps a reference, so the byte vector must outlive the reader.
    explicit TIn(const std::vector<uint8_t> &bytes) : FBytes(bytes) {}
    template <class T> bool Get(T &value)
    {
        // FAt never passes the size, so the subtraction cannot wrap; on a short header Get returns
        // false and leaves value as it was.
        if (FBytes.size() - FAt < sizeof(T))
            return false;
        std::memcpy(&value, FBytes.data() + FAt, sizeof(T));
        FAt += sizeof(T);
        return true;
    }
    template <class C> bool GetBytes(C &out)
    {
        uint32_t n = 0;
        // n comes from the file and is compared with what is left before FAt + n is used, so a
        // length of, say, four billion fails instead of reading past the end.
        if (!Get(n) || FBytes.size() - FAt < n)
            return false;
        out.assign(FBytes.begin() + ptrdiff_t(FAt), FBytes.begin() + ptrdiff_t(FAt + n));
        FAt += n;
        return true;
    }
    bool AtEnd() const { return FAt == FBytes.size(); }

private:
    const std::vector<uint8_t> &FBytes;
    size_t FAt = 0;
};

// The field order here must match the reads in DecodeHeader one for one.
std::vector<uint8_t> EncodeHeader(const TImageDocument &document, const std::string &name, int64_t time,
                                  const std::string &metadata)
{
    TOut out;
    out.Put(time);
    out.PutBytes(name.data(), name.size());
    out.Put(uint8_t(document.HasFile));
    out.Put(uint32_t(document.Image.Width()));
    out.Put(uint32_t(document.Image.Height()));
    out.Put(document.Resolution);
    out.Put(uint8_t(document.AlphaEnabled));
    out.Put(document.HdrState);
    out.PutBytes(metadata.data(), metadata.size());
    return std::move(out.Bytes);
}

// The header's fields, before they go into a document.
struct THeader {
    // Path and Damaged are not set here; ReadHeader fills them in.
    TRecoveryInfo Info;
    float Resolution = 0;
    uint8_t AlphaEnabled = 0;
    uint8_t HdrState = 0;
    TMetadata Metadata;
};

bool DecodeHeader(const std::vector<uint8_t> &bytes, THeader &header)
{
    TIn in(bytes);
    uint8_t hasFile = 0;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> metadata;
    // AtEnd refuses a header with bytes left over, so the length field must match the fields
    // exactly.
    if (!in.Get(header.Info.Time) || !in.GetBytes(header.Info.FileName) || !in.Get(hasFile) || !in.Get(width) ||
        !in.Get(height) || !in.Get(header.Resolution) || !in.Get(header.AlphaEnabled) || !in.Get(header.HdrState) ||
        !in.GetBytes(metadata) || !in.AtEnd())
        return false;
    // Flags written as 0 or 1 must read back as one of those values, and a range state above 2 is
    // refused. A NaN resolution fails both tests, while zero and negative values fail the second.
    if (hasFile > 1 || !IsValidImageSize(width, height) || !std::isfinite(header.Resolution) ||
        !(header.Resolution > 0) || header.AlphaEnabled > 1 || header.HdrState > 2)
        return false;
    header.Info.HasFile = hasFile != 0;
    header.Info.Width = int(width);
    header.Info.Height = int(height);
    // Metadata is decoded last, after every cheaper check has passed.
    return io_protocol::DecodeMetadata(metadata.data(), metadata.size(), header.Metadata);
}

// Closes the descriptor on every return path of ReadRecovery; a negative descriptor from a failed
// open is left alone.
class TFd {
public:
    explicit TFd(int fd) : Fd(fd) {}
    ~TFd()
    {
        if (Fd >= 0)
            close(Fd);
    }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    const int Fd;
};

// Reads and checks everything up to the pixels; `fd` is left at the first
// pixel.
bool ReadHeader(int fd, const std::string &path, THeader &header, std::string &error)
{
    // Marks the file itself as bad; failures to stat or open leave Damaged false.
    const auto damaged = [&](const std::string &why) {
        error = "\"" + path + "\" is damaged (" + why + ")";
        header.Info.Damaged = true;
        return false;
    };
    struct stat st {};
    // Refuses a directory or device before its size is relied on.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = SystemError("cannot read \"" + path + "\"");
        return false;
    }
    char magic[sizeof(Magic)];
    uint32_t version = 0, headerBytes = 0;
    if (!ReadAll(fd, magic, sizeof(magic)) || std::memcmp(magic, Magic, sizeof(Magic)) != 0)
        return damaged("not a recovery file");
    if (!ReadAll(fd, &version, 4) || !ReadAll(fd, &headerBytes, 4))
        return damaged("cut short");
    if (version != Version)
        return damaged("unknown version " + std::to_string(version));
    const uint64_t size = uint64_t(st.st_size);
    // Checked before the header buffer is allocated. The cap bounds the allocation, and the size
    // test makes sure the header and its checksum lie within the file.
    if (headerBytes > MaxHeaderBytes || size < PreambleBytes + headerBytes + 8)
        return damaged("cut short");
    std::vector<uint8_t> bytes(headerBytes);
    uint64_t sum = 0;
    if (!ReadAll(fd, bytes.data(), bytes.size()) || !ReadAll(fd, &sum, 8))
        return damaged("cut short");
    // The checksum is compared before any field is decoded.
    if (sum != Checksum(SumStart, bytes.data(), bytes.size()) || !DecodeHeader(bytes, header))
        return damaged("wrong header");
    // 64-bit product. For example, 2 x 3 pixels need 96 bytes, so with a 60-byte header the file
    // must be exactly 24 + 60 + 8 + 96 + 8 = 196 bytes.
    const uint64_t pixelBytes = uint64_t(header.Info.Width) * uint64_t(header.Info.Height) * sizeof(TPixelHdr);
    // The header fixes the size, so a truncated file is told apart from one with extra bytes.
    if (size != PreambleBytes + headerBytes + 8 + pixelBytes + 8)
        return damaged(size < PreambleBytes + headerBytes + 8 + pixelBytes + 8 ? "cut short" : "wrong size");
    header.Info.Path = path;
    return true;
}

// The pixels after the header, checked against their checksum.
bool ReadPixels(int fd, const std::string &path, TRecoveryInfo &info, THdrImage &image, std::string &error)
{
    try {
        // A header that passed every check can still ask for more memory than there is; that
        // failure is reported without setting Damaged.
        image = THdrImage(info.Width, info.Height);
    } catch (const std::bad_alloc &) {
        error = "not enough memory for \"" + path + "\"";
        return false;
    }
    const size_t rowBytes = size_t(image.Width()) * sizeof(TPixelHdr);
    uint64_t sum = SumStart, stored = 0;
    // Rows are summed in file order with the same running value the writer chained in Step.
    for (int y = 0; y < image.Height(); ++y) {
        if (!ReadAll(fd, image.Row(y), rowBytes)) {
            error = "\"" + path + "\" is damaged (cut short)";
            info.Damaged = true;
            return false;
        }
        sum = Checksum(sum, image.Row(y), rowBytes);
    }
    // The stored sum follows the last row; a changed pixel byte makes the two sums differ.
    if (!ReadAll(fd, &stored, 8) || stored != sum) {
        error = "\"" + path + "\" is damaged (wrong pixels)";
        info.Damaged = true;
        return false;
    }
    return true;
}

// The writer's process: a running copy of this program.
bool WriterRuns(const std::string &fileName)
{
    char *end = nullptr;
    // Names look like "PID-SERIAL.lrec" (see RecoveryFileName); a name with no leading number, or
    // no dash after it, has no writer.
    const long pid = std::strtol(fileName.c_str(), &end, 10);
    if (end == fileName.c_str() || *end != '-' || pid <= 0 || pid > INT_MAX)
        return false;
    // This process's own files count as running, so an editor never offers its own documents back
    // to itself.
    if (pid == getpid())
        return true;
    // Signal 0 only tests whether the process exists. Any failure, including one for lack of
    // permission, counts as not running.
    if (kill(pid_t(pid), 0) != 0)
        return false;
    // The number may have gone to another program since.
    char self[PATH_MAX + 1] = {}, other[PATH_MAX + 1] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t a = readlink("/proc/self/exe", self, PATH_MAX);
    const ssize_t b = readlink(link.c_str(), other, PATH_MAX);
    // The process counts as a writer only when both links can be read and name the same
    // executable; a failed readlink returns -1, which gives false.
    return a > 0 && a == b && std::memcmp(self, other, size_t(a)) == 0;
}

// Makes the folder and any missing parents, private to the user.
bool MakeFolders(const std::string &folder)
{
    // Starts at 1 so that a leading '/' does not produce an empty name; for "/a/b" it creates "/a"
    // and then "/a/b".
    for (size_t at = 1; at <= folder.size(); ++at)
        if (at == folder.size() || folder[at] == '/')
            if (mkdir(folder.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
                return false;
    return true;
}

bool EndsWith(const std::string &s, const std::string &tail)
{
    // The name must be strictly longer than the tail, so a file called only ".lrec" is not taken.
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string RecoveryFolder()
{
    const char *data = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is ignored and the home fallback is used instead.
    if (data && data[0] == '/')
        base = data;
    else if (const char *home = std::getenv("HOME"); home && home[0])
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    return base + "/lumini/recovery";
}

std::vector<std::string> ListRecoveryFiles(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (EndsWith(name, RecoveryExtension) && !WriterRuns(name))
            names.push_back(folder + "/" + name);
    }
    closedir(dir);
    // readdir returns names in no set order; sorting gives a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string RecoveryFileName(const std::string &folder, int serial)
{
    // WriterRuns parses the process id prefix back out; the serial tells apart the documents of
    // one process.
    return folder + "/" + std::to_string(getpid()) + "-" + std::to_string(serial) + RecoveryExtension;
}

// ---------------------------------------------------------------- writing

bool TRecoveryWriter::Fail(const std::string &what)
{
    // errno is read before Close, which may change it.
    FError = SystemError(what);
    FFile.Close();
    return false;
}

bool TRecoveryWriter::Begin(const std::string &path, const TImageDocument &document, const std::string &name,
                            int64_t time)
{
    // Drops any unfinished write first, so calling Begin during a running write starts over.
    Abort();
    FError.clear();
    if (document.Image.IsEmpty()) {
        FError = "the document has no image";
        return false;
    }
    std::string metadata;
    // Checking both limits here keeps the 32-bit lengths in the header and the cap in ReadHeader
    // true for every file written.
    if (!io_protocol::EncodeMetadata(document.Metadata, metadata) || name.size() > io_protocol::MaxNameBytes) {
        FError = "the document's metadata or name is too large";
        return false;
    }
    // The slash > 0 test skips a path whose only slash is the leading one, such as a file in the
    // root.
    if (const size_t slash = path.rfind('/');
        slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
        FError = SystemError("cannot create the folder of \"" + path + "\"");
        return false;
    }
    // Only the user may read what the recovery file keeps of a document.
    if (!FFile.Open(path, FError, 0600))
        return false;
    const std::vector<uint8_t> header = EncodeHeader(document, name, time, metadata);
    const uint32_t headerBytes = uint32_t(header.size());
    // The header checksum covers only the encoded header, not the magic, version or length.
    const uint64_t sum = Checksum(SumStart, header.data(), header.size());
    const int fd = FFile.File().Fd;
    if (!WriteAll(fd, Magic, sizeof(Magic)) || !WriteAll(fd, &Version, 4) || !WriteAll(fd, &headerBytes, 4) ||
        !WriteAll(fd, header.data(), header.size()) || !WriteAll(fd, &sum, 8))
        return Fail("cannot write the recovery file");
    // The pixel checksum starts afresh; Step chains it row by row and Finish writes it.
    FSum = SumStart;
    FRow = 0;
    // The size is kept for Step, which refuses a document whose size has changed.
    FWidth = document.Image.Width();
    FHeight = document.Image.Height();
    return true;
}

bool TRecoveryWriter::Step(const TImageDocument &document, int rows)
{
    if (!FFile.IsOpen())
        return false;
    if (document.Image.Width() != FWidth || document.Image.Height() != FHeight) {
        FError = "the document changed while it was written";
        Abort();
        return false;
    }
    const size_t rowBytes = size_t(FWidth) * sizeof(TPixelHdr);
    // Writes at least one row per call. For example, with 1000 rows, FRow 990 and rows 64, end is
    // 1000 and the slice stops at the last row.
    const int end = std::min(FHeight, FRow + std::max(rows, 1));
    for (; FRow < end; ++FRow) {
        const TRawHdr row = document.Image.Row(FRow);
        // Summed before the write, over the same bytes the reader sums after reading.
        FSum = Checksum(FSum, row, rowBytes);
        if (!WriteAll(FFile.File().Fd, row, rowBytes))
            return Fail("cannot write the recovery file");
    }
    return true;
}

bool TRecoveryWriter::Finish()
{
    // An earlier failure's message is kept; only a Finish called before the last row gets the
    // generic one.
    if (!Done()) {
        if (FError.empty())
            FError = "the recovery file is incomplete";
        Abort();
        return false;
    }
    if (!WriteAll(FFile.File().Fd, &FSum, 8))
        return Fail("cannot write the recovery file");
    // Commit renames the finished file into place and reports failure through FError.
    return FFile.Commit(FError);
}

void TRecoveryWriter::Abort()
{
    FFile.Close();
    // With FHeight zero and the file closed, Done and Busy are both false.
    FRow = FWidth = FHeight = 0;
}

bool WriteRecoveryFile(const std::string &path, const TImageDocument &document, const std::string &name, int64_t time,
                       std::string &error)
{
    TRecoveryWriter writer;
    // INT_MAX rows writes the whole image in one Step, and each stage runs only when the one
    // before it succeeded.
    const bool ok = writer.Begin(path, document, name, time) && writer.Step(document, INT_MAX) && writer.Finish();
    error = writer.Error();
    return ok;
}

// ---------------------------------------------------------------- reading

namespace {
// Opens the file and reads its header; `pixels` reads on from the first
// pixel when given.
bool ReadRecovery(const std::string &path, THeader &header, std::string &error,
                  const std::function<bool(int fd)> &pixels = {})
{
    // O_CLOEXEC keeps the descriptor from leaking into child processes.
    const TFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Fd < 0) {
        error = SystemError("cannot open \"" + path + "\"");
        return false;
    }
    // pixels runs only when the header passed, with the descriptor at the first pixel.
    return ReadHeader(file.Fd, path, header, error) && (!pixels || pixels(file.Fd));
}
} // namespace

bool ReadRecoveryInfo(const std::string &path, TRecoveryInfo &info, std::string &error)
{
    THeader header;
    const bool ok = ReadRecovery(path, header, error);
    info = ok ? header.Info : TRecoveryInfo{};
    // Damaged is passed on even when the read fails, so a caller can tell a bad file from one that
    // could not be opened.
    info.Damaged = header.Info.Damaged;
    return ok;
}

bool ReadRecoveryFile(const std::string &path, TImageDocument &document, TRecoveryInfo &info, std::string &error)
{
    THeader header;
    THdrImage image;
    // Pixels go into a local image, so a failed read leaves the document untouched.
    if (!ReadRecovery(path, header, error, [&](int fd) { return ReadPixels(fd, path, header.Info, image, error); })) {
        info = {};
        info.Damaged = header.Info.Damaged;
        return false;
    }
    document.Image = std::move(image);
    // A document that had no file gets no file name; its title stays in info.FileName.
    document.FileName = header.Info.HasFile ? header.Info.FileName : std::string();
    document.HasFile = header.Info.HasFile;
    document.Resolution = header.Resolution;
    document.AlphaEnabled = header.AlphaEnabled != 0;
    document.HdrState = header.HdrState;
    document.Metadata = std::move(header.Metadata);
    // Unsaved work: a level no save has reached.
    document.SavedLevel = document.UndoList.Level() - 1;
    // Path comes from ReadHeader, and Damaged is false here.
    info = header.Info;
    return true;
}
