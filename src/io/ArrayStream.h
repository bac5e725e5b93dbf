// A growable little-endian byte stream and its text form in the settings file.
//
// TArrayStream holds the remembered values of dialogs and the structured
// settings. Writes store at the position (growing the data as needed) and
// move the position on; reads take the value at the position. A failing
// call leaves the position where it was and records an error code, which
// stays until ResetError, so a caller can read a run of values and check
// once at the end where reading stopped.
//
// The text form is upper-case hexadecimal with runs of the digit "0"
// packed: a "0" followed by a digit k (1..9) stands for k zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TArrayStream {
public:
    enum : int { ErrNone = 0, ErrPosition = -1, ErrGrow = -2, ErrReadPast = -3 };
    // Streams never grow beyond this many bytes (ErrGrow).
    static constexpr size_t MaxSize = 64u << 20;

    int Size() const { return int(FData.size()); }
    int Position() const { return FPosition; }
    int Error() const { return FError; }
    void ResetError() { FError = ErrNone; }
    const std::vector<uint8_t> &Data() const { return FData; }
    void Clear();
    // Valid positions address a stored byte: 0 <= position < Size. Seeking
    // to 0 on an empty stream therefore fails (ErrPosition) without harm.
    bool Seek(int position);
    // Where the next write appends.
    void SeekToEnd() { FPosition = Size(); }

    bool WriteBytes(const void *data, size_t count);
    bool WriteByte(uint8_t value) { return WriteBytes(&value, 1); }
    bool WriteBool(bool value) { return WriteByte(value ? 1 : 0); }
    bool WriteWord(uint16_t value);
    bool WriteInt(int32_t value);
    bool WriteDouble(double value);

    // False (ErrReadPast) when fewer than count bytes remain.
    bool ReadBytes(void *data, size_t count);
    // The plain forms give 0 after a failed read; the Def forms the default.
    uint8_t ReadByte(uint8_t def = 0);
    bool ReadBool(bool def = false);
    uint16_t ReadWord(uint16_t def = 0);
    int32_t ReadInt(int32_t def = 0);
    double ReadDouble(double def = 0);

private:
    std::vector<uint8_t> FData;
    int FPosition = 0;
    int FError = ErrNone;
};

// "0".."9", "A".."F" for 0..15 (only the low four bits count).
char HexDigit(int value);
// 0..15 for "0".."9", "A".."F", "a".."f"; every other character gives 0.
int HexDigitValue(char c);

// The whole content, first byte to last, two digits per byte.
std::string StreamToHex(const TArrayStream &stream);
std::string PackZeros(const std::string &hex);
// False when a "0" is the last character or is followed by anything but
// "1".."9": such text is never written by PackZeros, and the value it came
// from counts as damaged. out is cleared then.
bool UnpackZeros(const std::string &text, std::string &out);
// Writes one byte per digit pair at the stream's position; a text that is
// empty or of odd length writes nothing.
void HexToStream(const std::string &hex, TArrayStream &stream);

// PackZeros(StreamToHex(stream)).
std::string EncodeStream(const TArrayStream &stream);
// UnpackZeros, then HexToStream; false when the text is damaged or of odd
// length after unpacking (then nothing is written).
bool DecodeStream(const std::string &text, TArrayStream &stream);
