// The messages between the program and its image-library worker.
//
// The program writes one request into a memory file that the worker finds
// open as RequestFd: a fixed TRequest, then the file name, the library's
// path and the metadata list. A save's worker finds the open, empty file to
// write as TargetFd. Pixels
// travel through a ring of RingSlots strips in a second memory file,
// RingFd, mapped by both sides: a load's worker converts the library's
// rows straight into a strip and announces it (msRows); the program copies
// the strip into its image and gives it back (msFree). A save runs the
// other way round. Everything else is small fixed messages on a local
// socket, ChannelFd; the worker's last one is msAnswer, followed by a
// TReply, its error text and the metadata list, and then it ends.
//
// Both sides run the same build, but the program trusts nothing it reads:
// every length, count, row number and strip is checked against the limits
// below and the image's size before anything is allocated or copied.
#pragma once

#include "io/Metadata.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

struct TFreeExtraData;

namespace io_protocol {

inline constexpr uint32_t Magic = 0x4c4d4957; // "WIML"
inline constexpr uint16_t Version = 2;

enum TOperation : uint16_t { opProbe = 1, opLoad = 2, opSave = 3 };

// Descriptors the worker finds open (TargetFd for a save only); it closes
// every other one.
inline constexpr int RequestFd = 3, RingFd = 4, ChannelFd = 5, TargetFd = 6;

inline constexpr uint32_t MaxNameBytes = 65536;
inline constexpr uint32_t MaxErrorBytes = 4096;
inline constexpr uint64_t MaxMetadataBytes = uint64_t(64) << 20;
inline constexpr size_t MaxMetadataTags = 100000;
inline constexpr uint32_t MaxTagKeyBytes = 65536;

// Two strips of 2 MiB: room for two rows of the widest image, and enough
// for one side to fill a strip while the other empties the previous one.
inline constexpr uint32_t RingSlots = 2;
inline constexpr size_t SlotBytes = size_t(2) << 20;
inline constexpr size_t RingBytes = RingSlots * SlotBytes;

// Rows of a width-pixel image that fit in one strip (at least two).
inline int RowsPerSlot(int width)
{
    return int(SlotBytes / (size_t(width) * 16));
}

enum TMessageKind : uint32_t {
    msBegin = 1,  // load: the image's size (First = width, Count = height)
    msRows = 2,   // rows First .. First + Count - 1 are in strip Slot
    msFree = 3,   // strip Slot may be filled again
    msAnswer = 4, // a TReply follows
    msHeader = 5, // load: the file's header is read, its pixels come next
};

struct TMessage {
    uint32_t Kind;
    uint32_t Slot;
    uint32_t First;
    uint32_t Count;
};

// TFreeExtraData without its metadata list and error text.
struct TExtraFields {
    int32_t Format;
    int32_t Flags;
    float ResolutionX;
    float ResolutionY;
    float Gamma;
    uint8_t Alpha;
    uint8_t HdrState;
    uint8_t Pad[2];
};

struct TRequest {
    uint32_t Magic;
    uint16_t Version;
    uint16_t Operation;
    TExtraFields Extra;
    uint32_t Width; // a save's image
    uint32_t Height;
    uint32_t NameBytes;
    uint32_t LibraryBytes;
    uint32_t Pad[2];
    uint64_t MetadataBytes;
};

struct TReply {
    uint32_t Magic;
    uint16_t Version;
    uint16_t Operation;
    uint8_t Ok;
    uint8_t Pad[3];
    TExtraFields Extra;
    uint32_t ErrorBytes;
    uint64_t MetadataBytes;
};

static_assert(std::is_trivially_copyable_v<TRequest> && std::is_trivially_copyable_v<TReply>);
static_assert(sizeof(TMessage) == 16 && sizeof(TRequest) == 64 && sizeof(TReply) == 48);

// The fields are plain values that nothing indexes with, so any value the
// library code could have produced in this process is passed on.
TExtraFields PackExtra(const TFreeExtraData &extra);
void UnpackExtra(const TExtraFields &fields, TFreeExtraData &extra);

// The reply's fixed part answers a request of kind `op` and announces an
// error text and a metadata list within the limits above.
bool ReplyIsSound(const TReply &reply, TOperation op);

// The list as bytes; false when it exceeds the limits above.
bool EncodeMetadata(const TMetadata &list, std::string &bytes);
// False (and `list` untouched) when the bytes are not a complete list
// within the limits.
bool DecodeMetadata(const uint8_t *bytes, size_t size, TMetadata &list);

// Maps the ring (shared, read-write, populated up front); the pointer's
// deleter unmaps it. Empty on failure.
std::shared_ptr<void> MapRing(int fd);

// Writes every byte (a write interrupted by a signal goes on); false on
// any other failure, with errno set.
bool WriteAll(int fd, const void *data, size_t size);
// Reads exactly `size` bytes; false at the end of the file or on failure.
bool ReadAll(int fd, void *data, size_t size);

} // namespace io_protocol
