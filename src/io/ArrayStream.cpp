/*
 * Implements the stream's reads and writes, which copy a value's raw in-memory bytes at the
 * position and record an error code when they fail, together with the text form the settings file
 * uses. EncodeStream turns each byte into two upper-case hex digits through StreamToHex, then
 * PackZeros shortens the runs of the digit 0. DecodeStream reverses this with UnpackZeros and
 * HexToStream, writing at the stream's current position rather than from the start.
 */
#include "io/ArrayStream.h"

#include <bit>
#include <cstring>
#include <new>

// Values are copied byte for byte from memory, so the stored order is little-endian only on a
// little-endian machine; this stops a build anywhere else.
static_assert(std::endian::native == std::endian::little, "streams are stored little-endian");

void TArrayStream::Clear()
{
    FData.clear();
    FPosition = 0;
    FError = ErrNone;
}

bool TArrayStream::Seek(int position)
{
    if (position < 0 || position >= Size()) {
        FError = ErrPosition;
        return false;
    }
    FPosition = position;
    return true;
}

bool TArrayStream::WriteBytes(const void *data, size_t count)
{
    // The end is computed in size_t and checked against MaxSize (64 MiB) before the cast back to
    // int, so FPosition always stays within int range.
    const size_t end = size_t(FPosition) + count;
    if (end > MaxSize) {
        FError = ErrGrow;
        return false;
    }
    // Writing inside the data overwrites it; the data only grows when the write runs past the end.
    // For example, size 8, position 6, count 4 grows the data to 10 bytes.
    if (end > FData.size()) {
        try {
            FData.resize(end);
        } catch (const std::bad_alloc &) {
            FError = ErrGrow;
            return false;
        }
    }
    // An empty write copies nothing, and `data` may then be null.
    if (count)
        std::memcpy(FData.data() + FPosition, data, count);
    FPosition = int(end);
    return true;
}

bool TArrayStream::WriteWord(uint16_t value)
{
    return WriteBytes(&value, sizeof value);
}
bool TArrayStream::WriteInt(int32_t value)
{
    return WriteBytes(&value, sizeof value);
}
bool TArrayStream::WriteDouble(double value)
{
    return WriteBytes(&value, sizeof value);
}

bool TArrayStream::ReadBytes(void *data, size_t count)
{
    // A failing read leaves both the position and the destination untouched.
    if (FPosition < 0 || size_t(FPosition) + count > FData.size()) {
        FError = ErrReadPast;
        return false;
    }
    if (count)
        std::memcpy(data, FData.data() + FPosition, count);
    FPosition += int(count);
    return true;
}

namespace {
template <class T> T ReadValue(TArrayStream &s, T def)
{
    T v;
    // v is returned only after a successful read; otherwise the default is returned and the error
    // code stays set.
    return s.ReadBytes(&v, sizeof v) ? v : def;
}
} // namespace

uint8_t TArrayStream::ReadByte(uint8_t def)
{
    return ReadValue(*this, def);
}
bool TArrayStream::ReadBool(bool def)
{
    uint8_t v;
    // Any nonzero byte reads as true.
    return ReadBytes(&v, 1) ? v != 0 : def;
}
uint16_t TArrayStream::ReadWord(uint16_t def)
{
    return ReadValue(*this, def);
}
int32_t TArrayStream::ReadInt(int32_t def)
{
    return ReadValue(*this, def);
}
double TArrayStream::ReadDouble(double def)
{
    return ReadValue(*this, def);
}

char HexDigit(int value)
{
    // Masking keeps only the low four bits, so 0x1F gives 'F'.
    return "0123456789ABCDEF"[value & 15];
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

std::string StreamToHex(const TArrayStream &stream)
{
    std::string hex;
    hex.reserve(stream.Data().size() * 2);
    for (uint8_t b : stream.Data()) {
        hex += HexDigit(b >> 4);
        hex += HexDigit(b & 15);
    }
    return hex;
}

std::string PackZeros(const std::string &hex)
{
    std::string out;
    out.reserve(hex.size());
    // pending counts the zeros not yet written. It is capped at 9 because one digit holds the
    // count.
    int pending = 0;
    for (char c : hex) {
        if (c == '0') {
            // Ten zeros become "09" followed by "01", and "A000B" becomes "A03B".
            if (++pending == 9) {
                out += "09";
                pending = 0;
            }
            continue;
        }
        if (pending) {
            out += '0';
            out += char('0' + pending);
            pending = 0;
        }
        out += c;
    }
    if (pending) {
        out += '0';
        out += char('0' + pending);
    }
    return out;
}

bool UnpackZeros(const std::string &text, std::string &out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '0') {
            out += text[i];
            continue;
        }
        // A "0" must be followed by a count digit from 1 to 9; "00" or a trailing "0" marks the
        // text as damaged.
        if (i + 1 >= text.size() || text[i + 1] < '1' || text[i + 1] > '9') {
            out.clear();
            return false;
        }
        out.append(size_t(text[++i] - '0'), '0');
    }
    return true;
}

void HexToStream(const std::string &hex, TArrayStream &stream)
{
    // A half pair at the end would have no partner, so odd-length text is rejected as a whole.
    if (hex.empty() || hex.size() % 2 != 0)
        return;
    // The high digit comes first, so "3F" writes 63. Writing stops at the first byte the stream
    // refuses.
    for (size_t i = 0; i < hex.size(); i += 2)
        if (!stream.WriteByte(uint8_t(HexDigitValue(hex[i]) * 16 + HexDigitValue(hex[i + 1]))))
            return;
}

std::string EncodeStream(const TArrayStream &stream)
{
    return PackZeros(StreamToHex(stream));
}

bool DecodeStream(const std::string &text, TArrayStream &stream)
{
    std::string hex;
    // Checking the length here makes odd-length text return false instead of silently writing
    // nothing. Empty text unpacks to an empty string, writes nothing and returns true.
    if (!UnpackZeros(text, hex) || hex.size() % 2 != 0)
        return false;
    HexToStream(hex, stream);
    return true;
}
