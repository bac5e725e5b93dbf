/*
 * Turns raw script text into normalised lines, splits those lines into fields, reads integers,
 * decimals and colours from the fields, and reads and writes script files as lists of lines. Every
 * split uses the same quote toggling, so a double quote switches splitting off until the next one,
 * and both normalisers pass quoted parts through CopyQuoted unchanged. The parsers take a field
 * index and a separator, so callers can read one field of a comma list without splitting it first.
 * When they fail they return false and leave their output untouched.
 */
#include "script/ScriptParse.h"

#include "io/AtomicFile.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

bool IsKept(unsigned char c)
{
    return std::isalnum(c) || c == ',' || c == '.' || c == '=' || c == '+' || c == '-';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Copies the quoted part starting at line[i] (a double quote) into out and
// returns the index after it.
size_t CopyQuoted(const std::string &line, size_t i, std::string &out)
{
    // An unclosed quote runs to the end of the line, so everything after a lone opening quote is
    // copied unchanged.
    const size_t close = line.find('"', i + 1);
    const size_t end = close == std::string::npos ? line.size() : close + 1;
    out.append(line, i, end - i);
    return end;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Field bounds [begin, end) of field n; false when missing.
bool FieldBounds(const std::string &text, int n, char separator, size_t &begin, size_t &end)
{
    if (n < 0)
        return false;
    bool quoted = false;
    int field = 0;
    begin = 0;
    // The loop runs one past the last character so that the end of the text closes the final
    // field; for `a "b c" d` split at spaces, field 1 is `"b c"` with its quotes.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (!quoted && text[i] == separator)) {
            if (field == n) {
                end = i;
                return true;
            }
            ++field;
            begin = i + 1;
        } else if (text[i] == '"') {
            quoted = !quoted;
        }
    }
    return false;
}

// Sign and digits from text[i]; the magnitude in a double.
bool ReadDigits(const std::string &s, size_t &i, double &value)
{
    // Reads digits only, because the callers strip the sign first. The double keeps a long run of
    // digits from overflowing, and ParseInt then rejects any value outside int32_t.
    const size_t start = i;
    value = 0;
    while (i < s.size() && IsDigit(s[i]))
        value = value * 10 + (s[i++] - '0');
    return i > start;
}

} // namespace

std::string NormalizeLine(const std::string &line, bool lowerCase)
{
    std::string out;
    out.reserve(line.size());
    bool space = false;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Control characters, such as the '\r' left at the end of a CRLF line, count as
        // whitespace. Leading whitespace never produces a space, because out is still empty.
        if (static_cast<unsigned char>(c) <= 32) {
            space = true;
            ++i;
            continue;
        }
        if (c == '#')
            break;
        // A dropped character does not clear the pending space, so "a ; b" becomes "a b", while
        // "a;b" becomes "ab".
        if (c != '"' && !IsKept(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // A "." that starts a word (an extension such as .jpg after a
        // folder) keeps its space; elsewhere it joins the number before.
        const bool startsWord =
            c == '.' && i + 1 < line.size() && std::isalpha(static_cast<unsigned char>(line[i + 1]));
        // Worked cases: "800 , 600" gives 800,600; "1 .5" gives 1.5; "photos .jpg" keeps its
        // space; "x -5" keeps it too, because only a "-" or "+" already written absorbs the space.
        if (space && !out.empty() && c != ',' && (c != '.' || startsWord) && c != '=') {
            const char last = out.back();
            if (last != ',' && last != '.' && last != '=' && last != '+' && last != '-')
                out += ' ';
        }
        space = false;
        // A quoted part gets a separating space like any other word and is then copied with its
        // capitals and spaces intact.
        if (c == '"') {
            i = CopyQuoted(line, i, out);
            continue;
        }
        out += lowerCase ? Lower(c) : c;
        ++i;
    }
    return out;
}

std::string NormalizeStatement(const std::string &line)
{
    std::string out;
    out.reserve(line.size());
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Outside quotes, every character IsKept rejects is dropped, spaces included, so
        // "pen.width = 3" becomes "pen.width=3".
        if (c == '#')
            break;
        if (c == '"') {
            i = CopyQuoted(line, i, out);
            continue;
        }
        if (IsKept(static_cast<unsigned char>(c)))
            out += Lower(c);
        ++i;
    }
    return out;
}

std::string ScriptField(const std::string &text, int n, char separator)
{
    size_t begin, end;
    if (!FieldBounds(text, n, separator, begin, end))
        return {};
    return text.substr(begin, end - begin);
}

int ScriptFieldCount(const std::string &text, char separator)
{
    // An empty text has no fields, but a text that is a single separator has two empty ones.
    if (text.empty())
        return 0;
    int count = 1;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == separator)
            ++count;
    }
    return count;
}

std::string Token(int n, const std::string &line)
{
    std::string field = ScriptField(line, n, ' ');
    // Only one quote is removed at each end, so a field that comes from an unclosed quote loses
    // just its opening mark.
    if (!field.empty() && field.front() == '"')
        field.erase(0, 1);
    if (!field.empty() && field.back() == '"')
        field.pop_back();
    return field;
}

bool ParseInt(int32_t &value, int n, const std::string &text, char separator)
{
    const std::string s = ScriptField(text, n, separator);
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '+' || s[0] == '-'))
        ++i;
    double magnitude;
    // The sign is optional but digits must follow it and fill the rest of the field: "-", "+" and
    // "12a" all fail.
    if (!ReadDigits(s, i, magnitude) || i != s.size())
        return false;
    const double v = negative ? -magnitude : magnitude;
    // "3000000000" reads as a double but lies outside the int32_t range, so it is rejected and
    // value keeps its old content.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(v);
    return true;
}

bool ParseFloat(float &value, int n, const std::string &text, char separator)
{
    const std::string s = ScriptField(text, n, separator);
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '+' || s[0] == '-'))
        ++i;
    double whole;
    // A leading digit is required, so ".5" fails; "1." fails below because no digits follow the
    // point.
    if (!ReadDigits(s, i, whole))
        return false;
    double fraction = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const size_t start = i;
        double scale = 1;
        while (i < s.size() && IsDigit(s[i])) {
            // Digits after the fourth decimal are consumed but do not count: "1.23456" reads as
            // 1.2345.
            if (i - start < 4) {
                scale /= 10;
                fraction += (s[i] - '0') * scale;
            }
            ++i;
        }
        if (i == start)
            return false;
    }
    if (i != s.size())
        return false;
    const double v = (whole + fraction) * (negative ? -1 : 1);
    // A magnitude too large for a float is rejected rather than stored as a non-finite value.
    if (!std::isfinite(float(v)))
        return false;
    value = float(v);
    return true;
}

bool ParseColor(TColor32 &colour, const std::string &text)
{
    if (text == "0" || text == "none") {
        colour = 0;
        return true;
    }
    // A field is hexadecimal only when it has exactly six or eight hex digits; "10,20,30" also has
    // eight characters, but its commas send it on to the channel list.
    if (text.size() == 6 || text.size() == 8) {
        bool hex = true;
        for (const char c : text)
            hex = hex && IsHexDigit(c);
        if (hex) {
            // Example: "FF0000" becomes 0xFFFF0000, whose low byte, red in the channel layout
            // below, is 0, so the colour is opaque blue.
            colour = TColor32(std::stoul(text, nullptr, 16));
            if (text.size() == 6)
                colour |= 0xFF000000u;
            return true;
        }
    }
    const int count = ScriptFieldCount(text, ',');
    if (count != 3 && count != 4)
        return false;
    // Alpha defaults to 255 when only three channels are given. Each channel keeps only its low
    // byte, so 300 becomes 44 and -1 becomes 255.
    int32_t channel[4] = {0, 0, 0, 255};
    for (int i = 0; i < count; ++i)
        if (!ParseInt(channel[i], i, text, ','))
            return false;
    colour = TColor32(uint8_t(channel[0])) | TColor32(uint8_t(channel[1])) << 8 | TColor32(uint8_t(channel[2])) << 16 |
             TColor32(uint8_t(channel[3])) << 24;
    return true;
}

bool IsTrueWord(const std::string &text)
{
    return text == "1" || text == "true";
}

bool ReadScriptFile(const std::string &name, std::vector<std::string> &lines)
{
    std::error_code error;
    // A directory is refused before it is opened. The error_code overload reports a problem as
    // false instead of throwing.
    if (std::filesystem::is_directory(name, error))
        return false;
    // Binary mode leaves a '\r' at the end of each CRLF line, and both normalisers drop it.
    std::ifstream file(name, std::ios::binary);
    if (!file)
        return false;
    std::vector<std::string> read;
    std::string line;
    while (std::getline(file, line))
        read.push_back(line);
    // bad() tells a read error apart from the normal end of file, which also ends getline. lines
    // is replaced only after a complete read.
    if (file.bad())
        return false;
    lines = std::move(read);
    return true;
}

bool WriteScriptFile(const std::string &name, const std::vector<std::string> &lines, std::string &error)
{
    return WriteFileAtomically(name, error, [&lines](const TTemporaryFile &temporary) {
        // Writes into the temporary file that WriteFileAtomically provides. Binary mode writes
        // '\n' as it is on every platform, and the flush makes buffered write errors show in the
        // stream state that is returned.
        std::ofstream file(temporary.Name, std::ios::binary);
        for (const std::string &line : lines)
            file << line << '\n';
        file.flush();
        return bool(file);
    });
}
