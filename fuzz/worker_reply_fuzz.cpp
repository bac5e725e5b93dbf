// The program's reading of its image-library worker's answer: the fixed
// reply, its error text and the metadata list, as they arrive on the
// channel one after the other.
#include "FuzzInput.h"

#include "io/FreeHdr.h"
#include "io/IoProtocol.h"

using namespace io_protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzReader in(data, size);
    const TOperation op = TOperation(opProbe + in.Take<uint8_t>() % 3);
    if (in.RestSize() < sizeof(TReply))
        return 0;
    TReply reply = in.Take<TReply>();
    // Most inputs would fail the magic and version: give them, so that the
    // fuzzer spends its time on the rest.
    reply.Magic = Magic;
    reply.Version = Version;
    if (!ReplyIsSound(reply, op))
        return 0;
    FUZZ_CHECK(reply.ErrorBytes <= MaxErrorBytes && reply.MetadataBytes <= MaxMetadataBytes);
    const size_t errorBytes = std::min<size_t>(reply.ErrorBytes, in.RestSize());
    const std::string error(reinterpret_cast<const char *>(in.Rest()), errorBytes);
    const uint8_t *metadata = in.Rest() + errorBytes;
    const size_t metadataBytes = std::min<size_t>(size_t(reply.MetadataBytes), in.RestSize() - errorBytes);

    TFreeExtraData extra;
    extra.Metadata.resize(3);
    if (!DecodeMetadata(metadata, metadataBytes, extra.Metadata)) {
        FUZZ_CHECK(extra.Metadata.size() == 3);
        return 0;
    }
    UnpackExtra(reply.Extra, extra);
    extra.Error = error;
    // A list read back encodes to exactly the bytes it came from.
    std::string encoded;
    FUZZ_CHECK(EncodeMetadata(extra.Metadata, encoded));
    FUZZ_CHECK(encoded.size() == metadataBytes && std::memcmp(encoded.data(), metadata, metadataBytes) == 0);
    const TExtraFields packed = PackExtra(extra);
    FUZZ_CHECK(packed.Format == reply.Extra.Format && packed.Alpha == (reply.Extra.Alpha != 0));
    return 0;
}
