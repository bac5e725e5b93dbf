// An INI text file that keeps what it does not know.
//
// The file is held as its lines; reading looks a key up in its section,
// writing changes that one line or adds it at the end of the section (or a
// new section at the end of the file). Comments, blank lines, unknown
// sections and keys stay as they were. Section and key names compare
// without regard to ASCII case; the first of duplicate keys counts. Keys
// and values are trimmed of spaces and tabs. A value cannot hold a line
// break: writing one stores an empty value rather than a forged line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TIniFile {
public:
    // Larger files are treated as unreadable (no keys).
    static constexpr size_t MaxFileSize = 16u << 20;

    // False when the file is missing, unreadable or too large; the content
    // is empty then.
    bool Load(const std::string &path);
    // Writes a temporary file beside the target and renames it over the
    // target, so that the file is either the old or the new one.
    bool Save(const std::string &path) const;

    void SetText(const std::string &text);
    std::string Text() const;

    std::string ReadString(const std::string &section, const std::string &key, const std::string &def) const;
    void WriteString(const std::string &section, const std::string &key, const std::string &value);

private:
    // Index of the section's header line, or -1.
    long FindSection(const std::string &section) const;
    // Index of the key's line inside the section starting at header, or -1;
    // end receives the index after the section's last non-blank line.
    long FindKey(long header, const std::string &key, size_t *end) const;

    std::vector<std::string> FLines;
};
