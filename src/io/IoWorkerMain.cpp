// The worker's side: one request from the program, the library's work on
// the file, one answer, and an immediate end.
#include "io/FreeHdr.h"
#include "io/IoProtocol.h"
#include "io/IoWorker.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace io_protocol;

namespace {

enum TFault { ftNone, ftCrash, ftHang, ftExit, ftTruncate, ftOverrun, ftFlood, ftSlowHeader };

// The test switch; read here only, never by the program's own side.
TFault FaultFor(TOperation op)
{
    const char *value = std::getenv("LUMINI_IO_WORKER_FAULT");
    if (!value)
        return ftNone;
    std::string fault = value;
    const size_t colon = fault.find(':');
    if (colon != std::string::npos) {
        const std::string only = fault.substr(0, colon);
        if (only != (op == opLoad ? "load" : op == opSave ? "save" : "probe"))
            return ftNone;
        fault.erase(0, colon + 1);
    }
    static const std::pair<const char *, TFault> names[] = {
        {"crash", ftCrash},          {"hang", ftHang},       {"exit", ftExit},
        {"truncate", ftTruncate},    {"overrun", ftOverrun}, {"flood", ftFlood},
        {"slowheader", ftSlowHeader}};
    for (const auto &[name, f] : names)
        if (fault == name)
            return f;
    return ftNone;
}

void Send(const void *data, size_t size)
{
    const auto *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = send(ChannelFd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3); // the program is gone
        p += n;
        size -= size_t(n);
    }
}

void Send(const TMessage &m)
{
    Send(&m, sizeof(m));
}

TMessage Receive()
{
    TMessage m;
    auto *p = reinterpret_cast<char *>(&m);
    for (size_t got = 0; got < sizeof(m);) {
        const ssize_t n = recv(ChannelFd, p + got, sizeof(m) - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(3);
        got += size_t(n);
    }
    return m;
}

// Answers and ends the process at once: the library's state is not worth
// tearing down, and exit handlers only cost time.
[[noreturn]] void Finish(TOperation op, bool ok, TFreeExtraData &extra)
{
    std::string metadata;
    if (!EncodeMetadata(extra.Metadata, metadata)) {
        ok = false;
        extra.Error = "the file's metadata is too large";
        metadata.clear();
    }
    if (extra.Error.size() > MaxErrorBytes)
        extra.Error.resize(MaxErrorBytes);
    TReply r{};
    r.Magic = Magic;
    r.Version = Version;
    r.Operation = op;
    r.Ok = ok ? 1 : 0;
    r.Extra = PackExtra(extra);
    r.ErrorBytes = uint32_t(extra.Error.size());
    r.MetadataBytes = metadata.size();
    switch (FaultFor(op)) {
    case ftNone:
    case ftSlowHeader: break;
    case ftCrash:
        std::signal(SIGSEGV, SIG_DFL); // past any sanitizer's handler: a real death by signal
        std::raise(SIGSEGV);
        _exit(4);
    case ftHang:
        for (;;)
            pause();
    case ftExit: _exit(0);
    case ftTruncate:
        Send({msAnswer, 0, 0, 0});
        Send(&r, sizeof(r) / 2);
        _exit(0);
    case ftOverrun: Send({msRows, 0, MaxImageSide, 1}); break;
    case ftFlood: r.MetadataBytes = uint64_t(1) << 40; break;
    }
    Send({msAnswer, 0, 0, 0});
    Send(&r, sizeof(r));
    Send(extra.Error.data(), extra.Error.size());
    Send(metadata.data(), metadata.size());
    _exit(0);
}

TPixelHdr *Strip(void *ring, uint32_t slot)
{
    return static_cast<TPixelHdr *>(ring) + slot * (SlotBytes / sizeof(TPixelHdr));
}

// A load's rows go straight into the strips, which the program copies
// into its image; a strip is filled again once the program gave it back.
class TStripTarget final : public TRowTarget {
public:
    explicit TStripTarget(void *ring) : FRing(ring) {}
    void HeaderRead() override
    {
        if (FaultFor(opLoad) == ftSlowHeader)
            for (;;)
                pause();
        Send({msHeader, 0, 0, 0});
    }
    void Begin(int width, int height) override
    {
        FWidth = width;
        FPerSlot = RowsPerSlot(width);
        Send({msBegin, 0, uint32_t(width), uint32_t(height)});
    }
    TPixelHdr *Row(int y) override
    {
        if (FCount == FPerSlot)
            Flush();
        if (FCount == 0) {
            while (FBusy[FSlot]) {
                const TMessage m = Receive();
                if (m.Kind != msFree || m.Slot >= RingSlots)
                    _exit(2);
                FBusy[m.Slot] = false;
            }
            FFirst = y;
        }
        return Strip(FRing, FSlot) + size_t(FCount++) * size_t(FWidth);
    }
    void End() override
    {
        if (FCount > 0)
            Flush();
    }

private:
    void Flush()
    {
        Send({msRows, FSlot, uint32_t(FFirst), uint32_t(FCount)});
        FBusy[FSlot] = true;
        FSlot = (FSlot + 1) % RingSlots;
        FCount = 0;
    }

    void *FRing;
    int FWidth = 0, FPerSlot = 0, FFirst = 0, FCount = 0;
    uint32_t FSlot = 0;
    bool FBusy[RingSlots] = {};
};

// A save's rows arrive strip by strip; each strip goes back to the program
// once its last row was read.
class TStripSource final : public TRowSource {
public:
    TStripSource(void *ring, int width, int height) : FRing(ring), FWidth(width), FHeight(height) {}
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    const TPixelHdr *Row(int y) override
    {
        if (FCount == 0 || y >= FFirst + FCount) {
            if (FCount > 0)
                Send({msFree, FSlot, 0, 0});
            const TMessage m = Receive();
            if (m.Kind != msRows || m.Slot >= RingSlots || m.First != uint32_t(y) || m.Count == 0 ||
                m.Count > uint32_t(RowsPerSlot(FWidth)) || m.Count > uint32_t(FHeight - y))
                _exit(2);
            FSlot = m.Slot;
            FFirst = y;
            FCount = int(m.Count);
        }
        return Strip(FRing, FSlot) + size_t(y - FFirst) * size_t(FWidth);
    }

private:
    void *FRing;
    int FWidth, FHeight, FFirst = 0, FCount = 0;
    uint32_t FSlot = 0;
};

struct TWork {
    TRequest Head{};
    std::string Name, Library;
    TFreeExtraData Extra;
};

bool ReadRequest(TWork &work)
{
    struct stat st {};
    if (fstat(RequestFd, &st) != 0 || st.st_size < off_t(sizeof(TRequest)) ||
        uint64_t(st.st_size) > sizeof(TRequest) + 2 * uint64_t(MaxNameBytes) + MaxMetadataBytes)
        return false;
    std::string bytes(size_t(st.st_size), '\0');
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = pread(RequestFd, bytes.data() + at, bytes.size() - at, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += size_t(n);
    }
    TRequest &r = work.Head;
    std::memcpy(&r, bytes.data(), sizeof(r));
    if (r.Magic != Magic || r.Version != Version || r.NameBytes > MaxNameBytes || r.LibraryBytes > MaxNameBytes ||
        sizeof(r) + uint64_t(r.NameBytes) + r.LibraryBytes + r.MetadataBytes != bytes.size())
        return false;
    size_t at = sizeof(r);
    const auto take = [&](uint32_t size) {
        std::string s = bytes.substr(at, size);
        at += size;
        return s;
    };
    work.Name = take(r.NameBytes);
    work.Library = take(r.LibraryBytes);
    UnpackExtra(r.Extra, work.Extra);
    return DecodeMetadata(reinterpret_cast<const uint8_t *>(bytes.data()) + at, size_t(r.MetadataBytes),
                          work.Extra.Metadata);
}

} // namespace

void RunIoWorker()
{
    // Ends with the program, leaves no core file behind and passes none of
    // the program's other descriptors on to the library.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Ctrl+C reaches the whole process group: the program decides whether
    // it stops, and a call it started still completes.
    std::signal(SIGINT, SIG_IGN);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    close_range(TargetFd + 1, ~0u, 0);
    for (int fd : {RequestFd, RingFd, ChannelFd, TargetFd})
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Large blocks from the heap and never handed back: freeing the
    // library's bitmap then costs nothing before the answer, and the pages
    // go when the process ends, while the program carries on.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);

    TWork work;
    if (!ReadRequest(work))
        _exit(2);
    const auto op = TOperation(work.Head.Operation);
    TFreeExtraData &extra = work.Extra;
    const std::shared_ptr<void> ring = MapRing(RingFd);
    if (!ring) {
        extra.Error = "not enough memory to hand the image over";
        Finish(op, false, extra);
    }
    if (!LoadImageLibrary(work.Library)) {
        extra.Error = "the image library could not be loaded";
        Finish(op, false, extra);
    }
    bool ok = false;
    try {
        switch (op) {
        case opProbe:
            extra.Format = GetFileType(work.Name);
            ok = true;
            break;
        case opLoad: {
            TStripTarget rows(ring.get());
            ok = LoadWithLibrary(rows, work.Name, extra);
            break;
        }
        case opSave: {
            if (!IsValidImageSize(work.Head.Width, work.Head.Height))
                _exit(2);
            TStripSource rows(ring.get(), int(work.Head.Width), int(work.Head.Height));
            ok = SaveWithLibrary(rows, work.Name, TargetFd, extra);
            break;
        }
        default: _exit(2);
        }
    } catch (const std::bad_alloc &) {
        extra.Error = op == opSave ? "not enough memory to save the image" : "not enough memory to load the image";
        ok = false;
    } catch (const std::exception &e) {
        extra.Error = e.what();
        ok = false;
    }
    Finish(op, ok, extra);
}
