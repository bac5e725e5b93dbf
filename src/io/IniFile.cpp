/*
 * Holds an INI file as a vector of lines with their line ends removed. Load reads the whole file,
 * within a size limit, and hands it to SetText, which splits it into FLines. ReadString and
 * WriteString scan FLines on each call through FindSection and FindKey, using the local parsing
 * helpers. Writes change or insert single lines in place. Text joins the lines again and Save
 * writes them through WriteFileAtomically. No index is cached, so each lookup walks the lines from
 * the top.
 */
#include "io/IniFile.h"

#include "io/AtomicFile.h"

#include <fstream>

namespace {

// Only spaces and tabs are trimmed; an all-blank string gives an empty one.
std::string Trim(const std::string &s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Only ASCII A–Z are folded, so other bytes, including UTF-8 ones, must match exactly; "View"
// equals "view".
bool SameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// "[name]" (surrounding blanks allowed) gives true and the name.
bool SectionHeader(const std::string &line, std::string &name)
{
    // Text after the first ']' is ignored, so "[View] ; note" gives "View", and "[]" gives an
    // empty name.
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    const size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

bool KeyLine(const std::string &line, std::string &key, std::string *value)
{
    const std::string t = Trim(line);
    // Lines starting with ';', '#' or '[' are never keys. The first '=' splits, so "a=b=c" gives
    // key "a" and value "b=c".
    if (t.empty() || t[0] == ';' || t[0] == '#' || t[0] == '[')
        return false;
    const size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = Trim(t.substr(0, eq));
    if (value)
        *value = Trim(t.substr(eq + 1));
    return true;
}

bool HasLineBreak(const std::string &s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

} // namespace

bool TIniFile::Load(const std::string &path)
{
    // Cleared first so that every failure leaves empty content; the size is checked before any
    // memory is allocated.
    FLines.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size_t(size) > MaxFileSize)
        return false;
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && !in.read(text.data(), size))
        return false;
    SetText(text);
    return true;
}

void TIniFile::SetText(const std::string &text)
{
    FLines.clear();
    // Byte-order marks: more than one comes from tools that add theirs to
    // a file that had one; the first line is read without any of them.
    size_t start = 0;
    while (text.compare(start, 3, "\xEF\xBB\xBF") == 0)
        start += 3;
    // A final '\n' adds no empty line because the loop stops at the end, so "a\nb" and "a\nb\n"
    // both give two lines; an empty text gives none.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Files that went through two line-end conversions end lines with
        // "\r\r\n": the whole run is the line's end.
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        FLines.push_back(std::move(line));
        start = end + 1;
    }
}

std::string TIniFile::Text() const
{
    std::string text;
    // Every line, the last included, gets '\n', so the output has no byte-order mark, only '\n'
    // line ends, and a final newline.
    for (const auto &line : FLines) {
        text += line;
        text += '\n';
    }
    return text;
}

bool TIniFile::Save(const std::string &path) const
{
    const std::string text = Text();
    std::string error;
    return WriteFileAtomically(path, error, [&](const TTemporaryFile &temporary) {
        std::ofstream out(temporary.Name, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        out.close();
        // Success is reported only if the stream is still good after close, so a short write or
        // failed flush fails the save.
        return bool(out);
    });
}

long TIniFile::FindSection(const std::string &section) const
{
    std::string name;
    // The first matching header counts; a repeated section later in the file is never read or
    // written.
    for (size_t i = 0; i < FLines.size(); ++i)
        if (SectionHeader(FLines[i], name) && SameName(name, section))
            return long(i);
    return -1;
}

long TIniFile::FindKey(long header, const std::string &key, size_t *end) const
{
    long found = -1;
    // The section ends at the next header or at end of file. last starts just after the header and
    // skips trailing blank lines: with a header at 0, keys at 1 and 2, a blank at 3 and the next
    // header at 4, end is 3.
    size_t last = size_t(header) + 1;
    std::string name;
    for (size_t i = size_t(header) + 1; i < FLines.size(); ++i) {
        if (SectionHeader(FLines[i], name))
            break;
        if (!Trim(FLines[i]).empty())
            last = i + 1;
        if (found < 0 && KeyLine(FLines[i], name, nullptr) && SameName(name, key))
            found = long(i);
    }
    if (end)
        *end = last;
    return found;
}

std::string TIniFile::ReadString(const std::string &section, const std::string &key, const std::string &def) const
{
    const long header = FindSection(section);
    if (header < 0)
        return def;
    const long line = FindKey(header, key, nullptr);
    if (line < 0)
        return def;
    std::string name, value;
    // The line already passed KeyLine inside FindKey, so parsing it again cannot fail.
    KeyLine(FLines[size_t(line)], name, &value);
    return value;
}

void TIniFile::WriteString(const std::string &section, const std::string &key, const std::string &value)
{
    // A line break in section or key, an '=' in key, or a blank key would break the file's
    // structure, so such writes are ignored without notice.
    if (HasLineBreak(section) || HasLineBreak(key) || key.find('=') != std::string::npos || Trim(key).empty())
        return;
    const std::string line = Trim(key) + "=" + (HasLineBreak(value) ? std::string() : Trim(value));
    long header = FindSection(section);
    if (header < 0) {
        // A new section goes at the end, after one blank separator line unless the file is empty
        // or already ends blank.
        if (!FLines.empty() && !Trim(FLines.back()).empty())
            FLines.emplace_back();
        FLines.push_back("[" + section + "]");
        FLines.push_back(line);
        return;
    }
    size_t end = 0;
    const long found = FindKey(header, key, &end);
    if (found >= 0)
        FLines[size_t(found)] = line;
    else
        FLines.insert(FLines.begin() + long(end), line);
}
