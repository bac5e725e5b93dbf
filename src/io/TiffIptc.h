// The IPTC record of a TIFF file.
//
// The image library hands libtiff the length of the IPTC record
// (RichTIFFIPTC, tag 33723) in 32-bit words, but libtiff since 4.1 takes
// that tag's length in bytes: only the first quarter of the record reaches
// the file. After the library wrote a TIFF, MendTiffIptc rebuilds the
// record from the document's tags, appends it to the file and points the
// tag's entry at it. Loading needs no help: libtiff hands the whole record
// over whatever type the entry has.
#pragma once

#include "io/Metadata.h"

#include <string>

// The IPTC-IIM datasets of the list's IPTC tags, as the image library
// writes them: all in the application record, the record version first
// (2 when the list has none), numbers big-endian, text without its null,
// and keywords and supplemental categories (which the library joins with
// ';' on reading) one dataset per entry. Empty without IPTC tags.
TFreeTagData BuildIptcRecord(const TMetadata &list);

// Replaces a cut IPTC record in the first directory of the open TIFF file
// fd by the one the list gives; a file whose record is already complete,
// or that has none, is left alone. False, with `error` set, when the file
// cannot be read or written or its structure is not as the library writes
// it.
bool MendTiffIptc(int fd, const TMetadata &list, std::string &error);
