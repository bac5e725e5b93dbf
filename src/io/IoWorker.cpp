// The program's side of the worker: request, start, answer, end.
#include "io/IoWorker.h"

#include "io/FreeHdr.h"
#include "io/IoProtocol.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Passed to posix_spawn, so the worker inherits the program's environment, including any fault
// variable set for tests.
extern char **environ;

using namespace io_protocol;
using TClock = std::chrono::steady_clock;

namespace {

// An empty Program means the calls run in this process; see UsesIoWorker.
struct TConfig {
    std::string Program;
    std::chrono::milliseconds TimeLimit = DefaultIoWorkerTimeLimit;
    std::chrono::milliseconds HeaderTimeLimit = DefaultIoWorkerHeaderTimeLimit;
};

// A function-local static, built on first use, so it is initialized before any setter or call
// reaches it.
TConfig &Config()
{
    static TConfig config;
    return config;
}

// Owns one descriptor and closes it on destruction or Reset. Release hands it out without closing
// it.
class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    int Release() { return std::exchange(FFd, -1); }
    void Reset(int fd = -1)
    {
        if (FFd >= 0)
            close(FFd);
        FFd = fd;
    }

private:
    int FFd;
};

std::string Crashed(const std::string &detail)
{
    return "the image library crashed (" + detail + ")";
}

std::string SystemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

// CLOEXEC keeps the file out of the worker except through the explicit dup2 in Spawn.
// ALLOW_SEALING permits the seals added later.
int NewMemoryFile(const char *name)
{
    return memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
}

// The request as the worker reads it from its memory file, sealed so that
// nothing changes it any more; -1 with `error` set on failure.
int WriteRequest(TOperation op, const TFreeExtraData &extra, const THdrImage *image, const std::string &name,
                 std::string &error)
{
    // Both size checks run before any memory file is made. They also keep the uint32_t casts below
    // exact.
    std::string metadata;
    if (!EncodeMetadata(extra.Metadata, metadata)) {
        error = "the image's metadata is too large";
        return -1;
    }
    const std::string library = LibraryPath();
    if (name.size() > MaxNameBytes || library.size() > MaxNameBytes) {
        error = "the file name is too long";
        return -1;
    }
    TRequest r{};
    r.Magic = Magic;
    r.Version = Version;
    r.Operation = op;
    r.Extra = PackExtra(extra);
    r.Width = image ? uint32_t(image->Width()) : 0;
    r.Height = image ? uint32_t(image->Height()) : 0;
    r.NameBytes = uint32_t(name.size());
    r.LibraryBytes = uint32_t(library.size());
    r.MetadataBytes = metadata.size();
    TFd fd(NewMemoryFile("lumini-request"));
    // The writes follow the layout the worker expects: the fixed TRequest, the name, the library
    // path, then the metadata bytes.
    if (!fd.Valid() || !WriteAll(fd.Get(), &r, sizeof(r)) || !WriteAll(fd.Get(), name.data(), name.size()) ||
        !WriteAll(fd.Get(), library.data(), library.size()) || !WriteAll(fd.Get(), metadata.data(), metadata.size())) {
        error = SystemError("cannot hand the request to the image library");
        return -1;
    }
    // Sealed after the last write, so neither side can resize the file or write to it again.
    fcntl(fd.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd.Release();
}

// The strips, made once: fresh shared pages would cost their first touch
// on every call. Only one call runs at a time.
struct TRing {
    TFd Fd;
    std::shared_ptr<void> Map;
    // Steps in units of 16 bytes, the per-pixel size RowsPerSlot also assumes. Slot 1 therefore
    // starts SlotBytes, 2 MiB, into the mapping.
    TPixelHdr *Strip(uint32_t slot) const { return static_cast<TPixelHdr *>(Map.get()) + slot * (SlotBytes / 16); }
};

std::mutex &CallMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Not locked itself: every caller reaches it through TWorkerCall::Start while holding CallMutex. A
// failure keeps nothing, so the next call tries again.
const TRing *Ring()
{
    static TRing ring;
    if (!ring.Map) {
        TFd fd(NewMemoryFile("lumini-strips"));
        if (!fd.Valid() || ftruncate(fd.Get(), off_t(RingBytes)) != 0)
            return nullptr;
        // Growing or shrinking is sealed but writing is not, because both sides fill strips
        // through the mapping.
        fcntl(fd.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
        ring.Map = MapRing(fd.Get());
        if (!ring.Map)
            return nullptr;
        // The descriptor is kept for handing to each new worker, even though the mapping alone
        // would survive its closing.
        ring.Fd.Reset(fd.Release());
    }
    return &ring;
}

void WaitForFinishing();

// Workers that answered but had not ended yet; collected by the next call,
// or when the program exits.
std::vector<pid_t> &Finishing()
{
    static std::vector<pid_t> pids;
    // Registered after the list exists, so it runs before the list goes.
    [[maybe_unused]] static const bool atExit = std::atexit(WaitForFinishing) == 0;
    return pids;
}

// Blocks on every listed worker; the only caller is the exit hook.
void WaitForFinishing()
{
    for (const pid_t pid : Finishing())
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    Finishing().clear();
}

void CollectFinished()
{
    // A non-blocking sweep. A worker that ended, or that waitpid no longer knows, is dropped by
    // moving the last entry into its place. In that case i stays put, so the moved entry is
    // checked too.
    auto &pids = Finishing();
    for (size_t i = 0; i < pids.size();) {
        int status;
        const pid_t done = waitpid(pids[i], &status, WNOHANG);
        if (done == 0 || (done < 0 && errno == EINTR)) {
            ++i;
        } else {
            pids[i] = pids.back();
            pids.pop_back();
        }
    }
}

// Each adddup2 gives the worker a copy at its fixed number without close-on-exec. The sources
// themselves are close-on-exec, so only the fixed numbers and the standard streams survive the
// exec.
bool Spawn(const std::string &program, int request, int ring, int channel, int target, pid_t &pid, std::string &error)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, request, RequestFd);
    posix_spawn_file_actions_adddup2(&actions, ring, RingFd);
    posix_spawn_file_actions_adddup2(&actions, channel, ChannelFd);
    if (target >= 0)
        posix_spawn_file_actions_adddup2(&actions, target, TargetFd);
    // The library's own chatter (and a sanitizer's report of its crash)
    // would mix with the program's output; the failure is reported here.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // An empty mask and default handling for every signal keep a blocked or ignored signal in the
    // program from carrying over into the worker.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Copied because argv needs non-const char pointers.
    std::string path = program, option = IoWorkerSwitch;
    char *argv[] = {path.data(), option.data(), nullptr};
    const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number rather than setting errno.
    if (failed) {
        error = "cannot start the image library's worker \"" + program + "\": " + std::strerror(failed);
        return false;
    }
    return true;
}

enum TRead { rdComplete, rdEnded, rdDamaged, rdTimedOut };

// Returns rdComplete only when every byte arrived by the deadline. A closed peer or a poll error
// returns rdEnded.
TRead ReadExactly(int fd, void *data, size_t size, TClock::time_point deadline)
{
    auto *p = static_cast<char *>(data);
    while (size > 0) {
        // Rounded up, so a remainder under a millisecond still waits 1 ms instead of timing out
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0)
            return rdTimedOut;
        pollfd wait{fd, POLLIN, 0};
        // Clamped so the milliseconds fit poll's int.
        const int ready = poll(&wait, 1, int(std::min<long long>(left, 1 << 30)));
        if (ready < 0 && errno != EINTR)
            return rdEnded;
        // A poll timeout or interruption loops back to the deadline check, which then decides.
        if (ready <= 0)
            continue;
        const ssize_t n = recv(fd, p, size, 0);
        // A socket closed by the worker reads as 0 bytes and gives rdEnded.
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return rdEnded;
        p += n;
        size -= size_t(n);
    }
    return rdComplete;
}

enum TEnd { endExited, endKilledLate, endUnknown };

// Waits for the worker until the deadline, then kills it.
TEnd Reap(pid_t pid, TClock::time_point deadline, int &status)
{
    // Polls with a growing pause of 50, 100, 200 and so on up to 3200 microseconds, then 5000 from
    // there on. A quick exit is seen quickly, and a slow one costs little.
    for (useconds_t pause = 50;; pause = std::min<useconds_t>(pause * 2, 5000)) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return endExited;
        if (done < 0 && errno != EINTR)
            return endUnknown; // reaped behind our back (SIGCHLD ignored)
        // Past the deadline the worker is killed and waited for, so it never outlives the call.
        if (TClock::now() >= deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return endKilledLate;
        }
        usleep(pause);
    }
}

// %g drops trailing zeros. For example, 10000 ms gives "10 seconds", 1000 ms gives "1 second" and
// 1500 ms gives "1.5 seconds".
std::string Seconds(std::chrono::milliseconds limit)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g second%s", double(limit.count()) / 1000.0, limit.count() == 1000 ? "" : "s");
    return text;
}

struct TAnswer {
    TReply Reply{};
    std::string Error;
    TMetadata Metadata;
};

// One worker from its start to its answer. Any failure ends the worker
// (killed when it is still running) and leaves the reason in Error().
class TWorkerCall {
public:
    explicit TWorkerCall(TOperation op) : FOp(op) {}
    ~TWorkerCall()
    {
        // A call left while its worker still runs kills and reaps it, keeping the error already
        // recorded.
        if (FPid > 0)
            Abandon(FError);
    }
    TWorkerCall(const TWorkerCall &) = delete;
    TWorkerCall &operator=(const TWorkerCall &) = delete;

    const std::string &Error() const { return FError; }
    TPixelHdr *Strip(uint32_t slot) const { return FRing->Strip(slot); }

    // A save writes into the open file `target`.
    bool Start(const TFreeExtraData &extra, const THdrImage *image, const std::string &name, int target = -1)
    {
        const TConfig &config = Config();
        FStart = TClock::now();
        FLimit = config.TimeLimit;
        // A probe or a load starts in the header phase, limited to the shorter of the two limits.
        // A save has only the whole limit.
        FHeaderPhase = FOp != opSave;
        if (FHeaderPhase)
            FLimit = std::min(FLimit, config.HeaderTimeLimit);
        FDeadline = FStart + FLimit;
        // Reaps workers that earlier calls left finishing before another one is started.
        CollectFinished();
        FRing = Ring();
        if (!FRing) {
            FError = "not enough memory to hand the image to the image library";
            return false;
        }
        const TFd request(WriteRequest(FOp, extra, image, name, FError));
        if (!request.Valid())
            return false;
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            FError = SystemError("cannot start the image library's worker");
            return false;
        }
        // The program keeps ends[0]. workerEnd is closed when Start returns, after the spawn gave
        // the worker its copy. Otherwise the program's own copy would keep the socket open, and a
        // dead worker would never read as ended.
        FChannel.Reset(ends[0]);
        const TFd workerEnd(ends[1]);
        // Above the worker's fixed numbers: a dup2 onto the same number
        // would keep close-on-exec set.
        const TFd r(fcntl(request.Get(), F_DUPFD_CLOEXEC, 10)), g(fcntl(FRing->Fd.Get(), F_DUPFD_CLOEXEC, 10)),
            c(fcntl(workerEnd.Get(), F_DUPFD_CLOEXEC, 10)), t(target >= 0 ? fcntl(target, F_DUPFD_CLOEXEC, 10) : -1);
        if (!r.Valid() || !g.Valid() || !c.Valid() || (target >= 0 && !t.Valid())) {
            FError = SystemError("cannot start the image library's worker");
            return false;
        }
        // t is -1 when there is no target, and Spawn then adds no TargetFd.
        return Spawn(config.Program, r.Get(), g.Get(), c.Get(), t.Get(), FPid, FError);
    }

    // The load's header is read: the pixels have the call's whole limit.
    void HeaderRead()
    {
        FHeaderPhase = false;
        FLimit = Config().TimeLimit;
        // The full limit is counted from the call's start, not from now.
        FDeadline = FStart + FLimit;
    }

    bool Receive(TMessage &m) { return Conclude(ReadExactly(FChannel.Get(), &m, sizeof(m), FDeadline)); }

    // A worker that is gone may still have its answer waiting: the next
    // Receive tells. Only a worker that stopped reading fails here (at most
    // RingSlots messages are ever unread).
    bool Send(const TMessage &m)
    {
        // MSG_NOSIGNAL avoids SIGPIPE from a gone worker. MSG_DONTWAIT makes a full buffer fail
        // with EAGAIN instead of blocking, and that case is treated as damage.
        const ssize_t n = send(FChannel.Get(), &m, sizeof(m), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n == ssize_t(sizeof(m)) || (n < 0 && (errno == EPIPE || errno == ECONNRESET)))
            return true;
        return Conclude(rdDamaged);
    }

    // The reply after msAnswer, its error text and metadata, each checked
    // before anything is allocated for it; then the worker may end alone.
    bool ReceiveAnswer(TAnswer &answer)
    {
        TReply &r = answer.Reply;
        if (!Receive(&r, sizeof(r)))
            return false;
        // The sizes are checked here, so the resize and vector below are at most MaxErrorBytes and
        // MaxMetadataBytes.
        if (!ReplyIsSound(r, FOp))
            return Conclude(rdDamaged);
        answer.Error.resize(r.ErrorBytes);
        std::vector<uint8_t> metadata(size_t(r.MetadataBytes));
        if (!Receive(answer.Error.data(), answer.Error.size()) || !Receive(metadata.data(), metadata.size()))
            return false;
        if (!DecodeMetadata(metadata.data(), metadata.size(), answer.Metadata))
            return Conclude(rdDamaged);
        return true;
    }

    // The answer is complete: the worker's end is collected later, so that
    // its exit (freeing the library's bitmap) does not hold the program up.
    void Release()
    {
        int status;
        // A worker that already ended is reaped by this very call. One still running is listed for
        // CollectFinished or the exit hook.
        if (waitpid(FPid, &status, WNOHANG) == 0)
            Finishing().push_back(FPid);
        FPid = -1;
    }

    bool Damaged() { return Conclude(rdDamaged); }

    // Ends the worker for a reason of the program's own.
    bool Abandon(const std::string &error)
    {
        if (FPid > 0) {
            // SIGKILL then a blocking wait, so the call never returns with its worker still alive.
            kill(FPid, SIGKILL);
            while (waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        FPid = -1;
        FError = error;
        // Always false, so callers can return its result directly.
        return false;
    }

private:
    bool Receive(void *data, size_t size) { return Conclude(ReadExactly(FChannel.Get(), data, size, FDeadline)); }

    // True for a complete read; otherwise ends the worker and says why.
    bool Conclude(TRead read)
    {
        if (read == rdComplete)
            return true;
        // FPid is already -1 when an earlier failure concluded the call; that first error is kept.
        if (FPid <= 0)
            return false;
        // A worker that closed its end is not killed at once: Reap gives it until the deadline to
        // exit, so its real status can be reported.
        if (read != rdEnded)
            kill(FPid, SIGKILL);
        int status = 0;
        const TEnd end = Reap(FPid, FDeadline, status);
        FPid = -1;
        // Timeouts come first, since a worker killed here shows only SIGKILL as its signal. The
        // header phase names which limit ran out.
        if ((read == rdTimedOut || end == endKilledLate) && FHeaderPhase)
            FError = Crashed("the file's header was not read within " + Seconds(FLimit));
        else if (read == rdTimedOut || end == endKilledLate)
            FError = Crashed("no answer within " + Seconds(FLimit));
        else if (read == rdDamaged)
            FError = Crashed("its worker sent a damaged answer");
        else if (end == endExited && WIFSIGNALED(status))
            FError = Crashed("signal " + std::to_string(WTERMSIG(status)) + ", " + strsignal(WTERMSIG(status)));
        else if (end == endExited && WEXITSTATUS(status) != 0)
            FError = Crashed("its worker ended with exit code " + std::to_string(WEXITSTATUS(status)) +
                             " without an answer");
        else
            FError = Crashed("its worker ended without an answer");
        return false;
    }

    TOperation FOp;
    pid_t FPid = -1;
    TFd FChannel;
    const TRing *FRing = nullptr;
    // Kept apart from FDeadline so that error messages name the limit in force, not the time left.
    std::chrono::milliseconds FLimit{};
    bool FHeaderPhase = false;
    TClock::time_point FStart, FDeadline;
    std::string FError;
};

void ApplyAnswer(TAnswer &answer, TFreeExtraData &extra)
{
    // Only a worker's complete answer reaches here. A failed worker leaves `extra` as it was apart
    // from Error.
    UnpackExtra(answer.Reply.Extra, extra);
    extra.Metadata = std::move(answer.Metadata);
    extra.Error = std::move(answer.Error);
}

} // namespace

void SetIoWorkerProgram(const std::string &program)
{
    Config().Program = program;
}

const std::string &IoWorkerProgram()
{
    return Config().Program;
}

bool UsesIoWorker()
{
    return !Config().Program.empty();
}

void SetIoWorkerTimeLimit(std::chrono::milliseconds limit)
{
    Config().TimeLimit = limit;
}

std::chrono::milliseconds IoWorkerTimeLimit()
{
    return Config().TimeLimit;
}

void SetIoWorkerHeaderTimeLimit(std::chrono::milliseconds limit)
{
    Config().HeaderTimeLimit = limit;
}

std::chrono::milliseconds IoWorkerHeaderTimeLimit()
{
    return Config().HeaderTimeLimit;
}

bool LoadInWorker(THdrImage &image, const std::string &name, TFreeExtraData &extra)
{
    // One call at a time: the ring and the finishing list are shared by every call.
    const std::lock_guard<std::mutex> lock(CallMutex());
    image.Clear();
    TWorkerCall call(opLoad);
    bool begun = false;
    int next = 0;
    TMessage m;
    bool headerRead = false;
    if (call.Start(extra, nullptr, name)) {
        while (call.Receive(m)) {
            // msHeader is accepted once, only before msBegin; it lifts the header limit.
            if (m.Kind == msHeader && !headerRead && !begun) {
                headerRead = true;
                call.HeaderRead();
            } else if (m.Kind == msBegin && !begun) {
                TFreeExtraData size;
                // A size rejected by CheckImageSize ends the worker with that check's reason.
                if (!CheckImageSize(m.First, m.Count, 0, size)) {
                    call.Abandon(size.Error);
                    break;
                }
                try {
                    image.SetSize(int(m.First), int(m.Count));
                } catch (const std::bad_alloc &) {
                    call.Abandon("not enough memory to load the image");
                    break;
                }
                begun = true;
            } else if (m.Kind == msRows && begun && m.Slot < RingSlots && m.First == uint32_t(next) && m.Count > 0 &&
                       m.Count <= uint32_t(image.Height() - next) && m.Count <= uint32_t(RowsPerSlot(image.Width()))) {
                const TPixelHdr *strip = call.Strip(m.Slot);
                const size_t w = size_t(image.Width());
                // Strip rows are packed at the image's width, so row i starts i * w pixels in.
                for (uint32_t i = 0; i < m.Count; ++i)
                    std::memcpy(image.Row(next + int(i)), strip + i * w, w * sizeof(TPixelHdr));
                next += int(m.Count);
                // Returning the slot lets the worker fill it again.
                if (!call.Send({msFree, m.Slot, 0, 0}))
                    break;
            } else if (m.Kind == msAnswer) {
                TAnswer answer;
                if (!call.ReceiveAnswer(answer))
                    break;
                // A success before msBegin, or with rows still missing, is a damaged answer.
                if (answer.Reply.Ok && (!begun || next != image.Height())) {
                    call.Damaged();
                    break;
                }
                call.Release();
                ApplyAnswer(answer, extra);
                // A library failure keeps the answer's fields and error but leaves no partial
                // image.
                if (!answer.Reply.Ok)
                    image.Clear();
                return answer.Reply.Ok != 0;
            } else {
                call.Damaged();
                break;
            }
        }
    }
    // Every exit from the loop without an answer comes here with the call's reason.
    image.Clear();
    extra.Error = call.Error();
    return false;
}

bool SaveInWorker(const THdrImage &image, const std::string &name, int target, TFreeExtraData &extra)
{
    const std::lock_guard<std::mutex> lock(CallMutex());
    TWorkerCall call(opSave);
    const int h = image.Height(), perSlot = RowsPerSlot(image.Width());
    const size_t rowBytes = size_t(image.Width()) * sizeof(TPixelHdr);
    int next = 0;
    bool busy[RingSlots] = {};
    // Copies up to perSlot of the next rows into `slot`, marks it busy and announces it. For
    // example, a height of 100 with 32 rows per strip sends rows 0-31 and 32-63, then 64-95 and
    // 96-99 as slots come back.
    const auto fill = [&](uint32_t slot) {
        const int count = std::min(perSlot, h - next);
        TPixelHdr *strip = call.Strip(slot);
        for (int i = 0; i < count; ++i)
            std::memcpy(strip + size_t(i) * size_t(image.Width()), image.Row(next + i), rowBytes);
        busy[slot] = true;
        const TMessage rows{msRows, slot, uint32_t(next), uint32_t(count)};
        next += count;
        return call.Send(rows);
    };
    bool going = call.Start(extra, &image, name, target);
    // Both slots are filled before the first read, so the worker can take one strip while the next
    // is ready. A height of zero sends nothing and only waits for the answer.
    for (uint32_t slot = 0; going && slot < RingSlots && next < h; ++slot)
        going = fill(slot);
    TMessage m;
    while (going && call.Receive(m)) {
        // Freeing a slot that was not busy is damage, like any other unexpected message.
        if (m.Kind == msFree && m.Slot < RingSlots && busy[m.Slot]) {
            busy[m.Slot] = false;
            // Once every row is sent, a freed slot is only marked idle.
            if (next < h)
                going = fill(m.Slot);
        } else if (m.Kind == msAnswer) {
            TAnswer answer;
            if (!call.ReceiveAnswer(answer))
                break;
            call.Release();
            ApplyAnswer(answer, extra);
            return answer.Reply.Ok != 0;
        } else {
            call.Damaged();
            break;
        }
    }
    // Reached when starting, sending or receiving failed. `extra` keeps everything but Error.
    extra.Error = call.Error();
    return false;
}

int FileTypeInWorker(const std::string &name, bool &failed)
{
    const std::lock_guard<std::mutex> lock(CallMutex());
    TWorkerCall call(opProbe);
    TFreeExtraData extra;
    TMessage m;
    TAnswer answer;
    // Stays true unless a complete answer arrives.
    failed = true;
    if (call.Start(extra, nullptr, name) && call.Receive(m)) {
        // A probe sends no pixels, so its first message must be the answer.
        if (m.Kind != msAnswer)
            call.Damaged();
        else if (call.ReceiveAnswer(answer)) {
            call.Release();
            failed = false;
            // The format comes from the reply's fields even when Ok is 0, and failed is then
            // false.
            return answer.Reply.Extra.Format;
        }
    }
    return fi::FIF_UNKNOWN;
}
