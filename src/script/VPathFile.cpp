// The binary path file of the "lmv" statement.
#include "script/VPath.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace {

// Assembles the four bytes little-endian, whatever the host's byte order; the shifts work on
// unsigned values and the result is reinterpreted as a signed 32-bit integer.
int32_t ReadInt32(const unsigned char *p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Takes the same four bytes as the raw bit pattern of a float, so infinities and NaNs come through
// unchanged and are caught by the check in ReadPathFile.
float ReadFloat32(const unsigned char *p)
{
    const uint32_t bits = uint32_t(ReadInt32(p));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Every fault leaves through here, with a message that names the file in quotes followed by the
// fault.
[[noreturn]] void Damaged(const std::string &name, const std::string &fault)
{
    throw EReadError("cannot read path file \"" + name + "\": " + fault);
}

// Reads exactly `size` bytes at the current position.
void ReadExactly(std::ifstream &file, const std::string &name, unsigned char *buffer, size_t size)
{
    // A failed read and a read of fewer bytes than asked both count as a truncated file.
    if (!file.read(reinterpret_cast<char *>(buffer), std::streamsize(size)) || size_t(file.gcount()) != size)
        Damaged(name, "the file is truncated");
}

} // namespace

void ReadPathFile(const std::string &name, TPathVertices &vertices, bool &curved, bool &closed)
{
    // Opened at the end so that tellg gives the file size; reading starts after seeking back to 0.
    std::ifstream file(name, std::ios::binary | std::ios::ate);
    if (!file)
        Damaged(name, "the file cannot be opened");
    const std::streamoff fileSize = file.tellg();
    if (fileSize < 0 || !file.seekg(0))
        Damaged(name, "the file cannot be read");
    if (fileSize < PathFileHeaderSize)
        Damaged(name, "the file is truncated");

    unsigned char header[PathFileHeaderSize];
    ReadExactly(file, name, header, sizeof header);
    // The signature is the first 16 bytes, up to any NUL; the 32 reserved bytes after it are not
    // checked.
    const size_t headerLength = strnlen(reinterpret_cast<const char *>(header), 16);
    if (std::string(reinterpret_cast<const char *>(header), headerLength) != PathFileHeader)
        Damaged(name, "not a path file");
    // The fields follow the 16-byte signature and the 32 reserved bytes, at offsets 48, 52 and 56.
    const bool isCurved = ReadInt32(header + 48) > 0;
    const bool isClosed = ReadInt32(header + 52) > 0;
    const int32_t count = ReadInt32(header + 56);
    if (count < 2)
        Damaged(name, "fewer than 2 vertices");
    if (count > MaxPathFileVertices)
        Damaged(name, "too many vertices (" + std::to_string(count) + ")");
    const size_t vertexSize = isCurved ? 32 : 8;
    // Computed in 64 bits and compared with the bytes after the header before anything is
    // allocated: at the limit, 2^24 curved vertices of 32 bytes need 512 MiB.
    const int64_t needed = int64_t(count) * int64_t(vertexSize);
    if (fileSize - PathFileHeaderSize < needed)
        Damaged(name, "the file is truncated (" + std::to_string(count) + " vertices announced)");

    std::vector<unsigned char> data(static_cast<size_t>(needed));
    ReadExactly(file, name, data.data(), data.size());
    // Filled locally, so the caller's vertices and flags stay untouched when any vertex is
    // refused.
    TPathVertices read(static_cast<size_t>(count));
    for (size_t i = 0; i < read.size(); ++i) {
        const unsigned char *p = data.data() + i * vertexSize;
        TPathVertexData &v = read[i];
        v.Point = {ReadFloat32(p), ReadFloat32(p + 4)};
        if (isCurved) {
            v.HandleIn = {ReadFloat32(p + 8), ReadFloat32(p + 12)};
            v.HasHandleIn = ReadInt32(p + 16) > 0;
            v.HandleOut = {ReadFloat32(p + 20), ReadFloat32(p + 24)};
            v.HasHandleOut = ReadInt32(p + 28) > 0;
        }
        // Handles without their flag are never read: whatever they hold.
        const bool finite = std::isfinite(v.Point.X) && std::isfinite(v.Point.Y) &&
                            (!v.HasHandleIn || (std::isfinite(v.HandleIn.X) && std::isfinite(v.HandleIn.Y))) &&
                            (!v.HasHandleOut || (std::isfinite(v.HandleOut.X) && std::isfinite(v.HandleOut.Y)));
        if (!finite)
            Damaged(name, "vertex " + std::to_string(i) + " is not a number");
    }
    vertices = std::move(read);
    curved = isCurved;
    closed = isClosed;
}
