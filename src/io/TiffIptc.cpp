/*
 * Mends the IPTC record of a TIFF file that has already been written. BuildIptcRecord turns the
 * list's IPTC tags into IPTC-IIM datasets through RecordValue and PutDataset. MendTiffIptc then
 * finds the RichTIFFIPTC entry in the first directory through TTiffFile, which reads and writes at
 * absolute offsets in the file's own byte order. When that entry holds fewer bytes than the
 * rebuilt record, the record is appended at the end of the file and the entry is rewritten to
 * point at it.
 */
#include "io/TiffIptc.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Datasets of the application record (2), the only one the library writes;
// it takes the dataset number from the low byte of a tag's ID.
constexpr uint8_t ApplicationRecord = 2;
// Only keywords (25) and supplemental categories (20) are split at ';'; version 0 is always
// written first.
constexpr uint8_t VersionDataset = 0, KeywordsDataset = 25, SupplementalCategoriesDataset = 20;
constexpr uint16_t RichTiffIptcTag = 33723;
// A dataset's length field holds 15 bits; longer values would need the
// extended form, which the library's reader does not take.
constexpr size_t MaxDatasetBytes = 32767;

// Each dataset is the marker 0x1C, the record number, the dataset number and a two-byte big-endian
// length, then the value. For example, 300 bytes give length bytes 0x01, 0x2C; values longer than
// MaxDatasetBytes are cut to that length.
void PutDataset(TFreeTagData &record, uint8_t dataset, const uint8_t *value, size_t size)
{
    size = std::min(size, MaxDatasetBytes);
    record.insert(record.end(), {0x1C, ApplicationRecord, dataset, uint8_t(size >> 8), uint8_t(size)});
    record.insert(record.end(), value, value + size);
}

// Numbers are stored in the machine's order in the list and big-endian in
// the record; text ends at its first null.
TFreeTagData RecordValue(const TFreeTag &t)
{
    if (t.TagType == ttAscii)
        return TFreeTagData(t.Value.begin(), std::find(t.Value.begin(), t.Value.end(), uint8_t(0)));
    // Types 8 and 9 are handled like short and long. Each whole element is reversed in place, and
    // bytes left over after the last whole element keep their order.
    const int size = t.TagType == ttShort || t.TagType == 8 ? 2 : t.TagType == ttLong || t.TagType == 9 ? 4 : 1;
    TFreeTagData v = t.Value;
    if (size > 1)
        for (size_t at = 0; at + size_t(size) <= v.size(); at += size_t(size))
            std::reverse(v.begin() + std::ptrdiff_t(at), v.begin() + std::ptrdiff_t(at) + size);
    return v;
}

// Header must run before Number or Put is used, because it sets the byte order they follow.
class TTiffFile {
public:
    explicit TTiffFile(int fd) : FFd(fd) {}

    // Succeeds only when the whole block is transferred; a short read or write counts as failure.
    bool Read(uint64_t at, void *data, size_t size) const { return pread(FFd, data, size, off_t(at)) == ssize_t(size); }
    bool Write(uint64_t at, const void *data, size_t size) const
    {
        return pwrite(FFd, data, size, off_t(at)) == ssize_t(size);
    }
    bool Header()
    {
        uint8_t h[4];
        if (!Read(0, h, 4))
            return false;
        FBig = h[0] == 'M';
        // The first two bytes must both be 'I' or both be 'M', and they must be followed by 42 in
        // that order.
        return ((h[0] == 'I' && h[1] == 'I') || (h[0] == 'M' && h[1] == 'M')) && Number(h + 2, 2) == 42;
    }
    // Assembles the value least significant byte first in little-endian files and from the last
    // byte in big-endian ones. For example, the bytes 2A 00 give 42 in an "II" file.
    uint32_t Number(const uint8_t *p, int size) const
    {
        uint32_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= uint32_t(p[FBig ? size - 1 - i : i]) << (8 * i);
        return v;
    }
    void Put(uint8_t *p, int size, uint32_t v) const
    {
        for (int i = 0; i < size; ++i)
            p[FBig ? size - 1 - i : i] = uint8_t(v >> (8 * i));
    }

private:
    int FFd;
    bool FBig = false;
};

} // namespace

TFreeTagData BuildIptcRecord(const TMetadata &list)
{
    if (!HasModel(list, mdIptc))
        return {};
    // The dataset number is the low byte of the tag ID.
    const auto dataset = [](const TFreeTag &t) { return uint8_t(t.ID); };
    TFreeTagData record;
    const auto version = std::find_if(
        list.begin(), list.end(), [&](const TFreeTag &t) { return t.Model == mdIptc && dataset(t) == VersionDataset; });
    // With no version tag, the bytes {0, 2} are used, which is version 2 as a big-endian short.
    const TFreeTagData v = version != list.end() ? RecordValue(*version) : TFreeTagData{0, 2};
    PutDataset(record, VersionDataset, v.data(), v.size());
    for (const TFreeTag &t : list) {
        if (t.Model != mdIptc || dataset(t) == VersionDataset)
            continue;
        const TFreeTagData value = RecordValue(t);
        if (dataset(t) != KeywordsDataset && dataset(t) != SupplementalCategoriesDataset) {
            PutDataset(record, dataset(t), value.data(), value.size());
            continue;
        }
        // Splitting "a;b" gives two datasets. "a;" gives "a" and an empty dataset, and an empty
        // value gives one empty dataset.
        for (auto start = value.begin();;) {
            const auto end = std::find(start, value.end(), uint8_t(';'));
            PutDataset(record, dataset(t), value.data() + (start - value.begin()), size_t(end - start));
            if (end == value.end())
                break;
            start = end + 1;
        }
    }
    return record;
}

bool MendTiffIptc(int fd, const TMetadata &list, std::string &error)
{
    // A list without IPTC tags yields an empty record, and the file is then left untouched.
    const TFreeTagData record = BuildIptcRecord(list);
    if (record.empty())
        return true;
    TTiffFile file(fd);
    // Clearing errno first lets the message tell a failed system call apart from a short read or a
    // layout mismatch, which leave errno at 0.
    errno = 0;
    bool ok = false;
    uint8_t head[8], count[2];
    struct stat st {};
    // The `&&` order matters: head is read, Header sets the byte order, and only then is the first
    // directory's offset decoded from head.
    if (fstat(fd, &st) == 0 && file.Read(0, head, 8) && file.Header() &&
        file.Read(file.Number(head + 4, 4), count, 2)) {
        const uint64_t ifd = file.Number(head + 4, 4);
        const uint32_t entries = file.Number(count, 2);
        ok = true;
        // If no entry carries the tag, ok stays true and the file is left as it is.
        for (uint32_t i = 0; i < entries && ok; ++i) {
            uint8_t e[12];
            const uint64_t at = ifd + 2 + uint64_t(i) * 12;
            if (!(ok = file.Read(at, e, 12)) || file.Number(e, 2) != RichTiffIptcTag)
                continue;
            const uint32_t type = file.Number(e + 2, 2);
            // Counts of type 4 or 9 are taken as four-byte units. For a 400-byte record, type 7
            // with count 100 gives 100 stored bytes and is mended, while type 4 with count 100
            // gives 400 bytes and is left alone.
            const uint64_t stored = uint64_t(file.Number(e + 4, 4)) * (type == 4 || type == 9 ? 4 : 1);
            if (stored >= record.size())
                break;
            // After the end, on a word boundary as TIFF offsets should be.
            const uint64_t end = uint64_t(st.st_size) + (st.st_size & 1);
            const uint8_t zero = 0;
            file.Put(e + 2, 2, 7); // undefined bytes, counted in bytes
            file.Put(e + 4, 4, uint32_t(record.size()));
            file.Put(e + 8, 4, uint32_t(end));
            // The record must end below 4 GiB because the entry's offset is 32 bits. The pad and
            // the record are written before the entry, so the entry only points at data already in
            // place.
            ok = end + record.size() < (uint64_t(1) << 32) &&
                 (end == uint64_t(st.st_size) || file.Write(st.st_size, &zero, 1)) &&
                 file.Write(end, record.data(), record.size()) && file.Write(at, e, 12);
            break;
        }
    }
    if (!ok)
        error = errno ? std::string("cannot write the IPTC record: ") + std::strerror(errno)
                      : std::string("the TIFF file is not as expected");
    return ok;
}
