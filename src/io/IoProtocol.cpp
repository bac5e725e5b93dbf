/*
 * Packs the fixed request and reply fields and the metadata list into bytes and back, checks a
 * reply's fixed part, maps the shared strip ring and moves whole buffers over descriptors.
 * Encoding and decoding use the same field order and host byte order, which works because both
 * sides run the same build. DecodeMetadata and ReplyIsSound bound every length, so a caller can
 * size its buffers from a reply only after they pass.
 */
#include "io/IoProtocol.h"

#include "io/FreeHdr.h"

#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace io_protocol {

TExtraFields PackExtra(const TFreeExtraData &extra)
{
    // Value-initialized so that the padding bytes are sent as zeros.
    TExtraFields f{};
    f.Format = extra.Format;
    f.Flags = extra.Flags;
    f.ResolutionX = extra.ResolutionX;
    f.ResolutionY = extra.ResolutionY;
    f.Gamma = extra.Gamma;
    // Alpha crosses as exactly 0 or 1.
    f.Alpha = extra.Alpha ? 1 : 0;
    f.HdrState = extra.HdrState;
    return f;
}

void UnpackExtra(const TExtraFields &f, TFreeExtraData &extra)
{
    extra.Format = f.Format;
    extra.Flags = f.Flags;
    extra.ResolutionX = f.ResolutionX;
    extra.ResolutionY = f.ResolutionY;
    extra.Gamma = f.Gamma;
    // Any nonzero byte reads as true.
    extra.Alpha = f.Alpha != 0;
    extra.HdrState = f.HdrState;
}

namespace {

// Fixed part of one tag: model, ID, type, count, key and value lengths.
constexpr size_t TagHead = 4 + 2 + 4 + 4 + 4 + 4;

template <class T> void Put(std::string &out, T v)
{
    // Raw bytes in host order, appended without alignment.
    out.append(reinterpret_cast<const char *>(&v), sizeof(T));
}

template <class T> T Get(const uint8_t *p)
{
    // memcpy reads from any offset: tags are packed back to back, so their fields are not aligned.
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

} // namespace

bool ReplyIsSound(const TReply &r, TOperation op)
{
    // An Ok above 1, another operation, or a length beyond its limit rejects the reply before
    // anything is sized from ErrorBytes or MetadataBytes.
    return r.Magic == Magic && r.Version == Version && r.Operation == op && r.Ok <= 1 &&
           r.ErrorBytes <= MaxErrorBytes && r.MetadataBytes <= MaxMetadataBytes;
}

bool EncodeMetadata(const TMetadata &list, std::string &bytes)
{
    bytes.clear();
    if (list.size() > MaxMetadataTags)
        return false;
    // A first pass sums the sizes in 64 bits and fails before anything is written, leaving `bytes`
    // empty. For example, a tag with a 3-byte key and a 5-byte value takes 22 + 3 + 5 = 30 bytes.
    uint64_t total = 0;
    for (const TFreeTag &t : list) {
        if (t.Key.size() > MaxTagKeyBytes)
            return false;
        total += TagHead + t.Key.size() + t.Value.size();
        if (total > MaxMetadataBytes)
            return false;
    }
    bytes.reserve(size_t(total));
    for (const TFreeTag &t : list) {
        Put<int32_t>(bytes, t.Model);
        Put<uint16_t>(bytes, t.ID);
        Put<int32_t>(bytes, t.TagType);
        Put<uint32_t>(bytes, t.Count);
        // These casts fit: a key is at most MaxTagKeyBytes, and a value is at most the checked
        // total of 64 MiB.
        Put<uint32_t>(bytes, uint32_t(t.Key.size()));
        Put<uint32_t>(bytes, uint32_t(t.Value.size()));
        bytes += t.Key;
        bytes.append(reinterpret_cast<const char *>(t.Value.data()), t.Value.size());
    }
    return true;
}

bool DecodeMetadata(const uint8_t *bytes, size_t size, TMetadata &list)
{
    if (size > MaxMetadataBytes || (size && !bytes))
        return false;
    TMetadata read;
    size_t at = 0;
    while (at < size) {
        // Fails on a truncated tag header or on one tag too many.
        if (size - at < TagHead || read.size() >= MaxMetadataTags)
            return false;
        const uint8_t *p = bytes + at;
        TFreeTag t;
        // Offsets 0, 4, 6, 10, 14 and 18 follow the order of the Put calls in EncodeMetadata.
        t.Model = Get<int32_t>(p);
        t.ID = Get<uint16_t>(p + 4);
        t.TagType = Get<int32_t>(p + 6);
        t.Count = Get<uint32_t>(p + 10);
        const uint32_t keyBytes = Get<uint32_t>(p + 14), valueBytes = Get<uint32_t>(p + 18);
        at += TagHead;
        // The checks run in this order so that no subtraction wraps: once keyBytes is at most size
        // - at, size - at - keyBytes cannot underflow.
        if (keyBytes > MaxTagKeyBytes || keyBytes > size - at || valueBytes > size - at - keyBytes)
            return false;
        t.Key.assign(reinterpret_cast<const char *>(bytes + at), keyBytes);
        at += keyBytes;
        t.Value.assign(bytes + at, bytes + at + valueBytes);
        at += valueBytes;
        read.push_back(std::move(t));
    }
    // Built in a local list so that `list` stays as it was on failure. A size of zero yields an
    // empty list, even with a null pointer.
    list = std::move(read);
    return true;
}

std::shared_ptr<void> MapRing(int fd)
{
    // MAP_POPULATE faults every page in now, not at the first touch of each page.
    void *p = mmap(nullptr, RingBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED)
        return {};
    try {
        // The deleter unmaps the same length that was mapped.
        return std::shared_ptr<void>(p, [](void *q) { munmap(q, RingBytes); });
    } catch (...) {
        munmap(p, RingBytes);
        return {};
    }
}

bool WriteAll(int fd, const void *data, size_t size)
{
    const auto *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        // A write interrupted by a signal is retried. A zero-byte write counts as a failure, so
        // the loop cannot spin forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool ReadAll(int fd, void *data, size_t size)
{
    auto *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // n == 0 is the end of the file before `size` bytes arrived.
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace io_protocol
