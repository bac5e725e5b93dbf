// The settings file: the INI text, the structured values read from it
// and the remembered-value streams of the dialogs.
#include "FuzzInput.h"

#include "io/IniFile.h"
#include "io/SettingsCodec.h"

namespace {

std::string Trimmed(const std::string &s)
{
    const size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A dialog's ReadParams: a run of typed reads steered by the stream's own
// bytes, stopping at the first failure as the dialogs do.
void ReadLikeADialog(TArrayStream &stream)
{
    if (!stream.Seek(0))
        return;
    for (int step = 0; step < 64 && !stream.Error(); ++step) {
        const int before = stream.Position();
        switch (stream.ReadByte() % 5) {
        case 0: stream.ReadBool(); break;
        case 1: stream.ReadWord(); break;
        case 2: stream.ReadInt(); break;
        case 3: stream.ReadDouble(); break;
        default: {
            uint8_t bytes[7];
            stream.ReadBytes(bytes, sizeof bytes);
        }
        }
        FUZZ_CHECK(stream.Position() >= before && stream.Position() <= stream.Size());
    }
}

void CheckStream(const std::string &text)
{
    TArrayStream stream;
    if (!DecodeStream(text, stream)) {
        FUZZ_CHECK(stream.Size() == 0);
        return;
    }
    // What was decoded encodes to a text that decodes to the same bytes.
    TArrayStream again;
    FUZZ_CHECK(DecodeStream(EncodeStream(stream), again) && again.Data() == stream.Data());
    ReadLikeADialog(stream);
}

void CheckTools(const std::string &text)
{
    const TToolSettings t = DecodeTools(text);
    FUZZ_CHECK(t.SelectionShape <= 5 && t.ScrollSpeed <= 2 && t.LineStyle <= 5 && t.BrushRound <= 1 &&
               t.BrushPressure <= 9 && t.CloneMode <= 2 && t.CloneRound <= 1 && t.ClonePressure <= 9);
    FUZZ_CHECK(t.LineWidth >= 1 && t.LineWidth <= 400 && t.BrushSize >= 1 && t.BrushSize <= 400 && t.CloneSize >= 1 &&
               t.CloneSize <= 400);
    FUZZ_CHECK(DecodeTools(EncodeTools(t)) == t);
}

void CheckBounds(const std::string &text)
{
    const TRect workArea{0, 0, 1920, 1080};
    TRect bounds{1, 2, 3, 4};
    if (!DecodeWindowBounds(text, workArea, bounds)) {
        FUZZ_CHECK(bounds == (TRect{1, 2, 3, 4}));
        return;
    }
    FUZZ_CHECK(bounds.Left >= workArea.Left && bounds.Top >= workArea.Top && bounds.Right <= workArea.Right &&
               bounds.Bottom <= workArea.Bottom);
    FUZZ_CHECK(bounds.Width() >= MinWindowWidth && bounds.Height() >= MinWindowHeight);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    TIniFile ini;
    ini.SetText(text);
    // The text the file is saved as reads back as the same lines.
    TIniFile reread;
    reread.SetText(ini.Text());
    FUZZ_CHECK(reread.Text() == ini.Text());

    CheckBounds(ini.ReadString("Main", "Position", ""));
    CheckTools(ini.ReadString("Main", "Tools", ""));
    const std::string toolWindows = ini.ReadString("Main", "ToolWindows", "");
    StrToIntDef(toolWindows, DefaultToolWindows);
    CheckStream(ini.ReadString("Dialogs", "Resize", ""));
    // The whole input as one value as well: most inputs hold no section.
    CheckStream(text);
    CheckBounds(text);
    CheckTools(text);

    // A value written into whatever the file holds reads back, and leaves
    // the other keys as they were.
    const std::string value = ini.ReadString("Dialogs", "Resize", text.substr(0, 40));
    const std::string other = ini.ReadString("Main", "Tools", "none");
    ini.WriteString("Dialogs", "Resize", value);
    const bool breaks = value.find_first_of("\r\n") != std::string::npos;
    FUZZ_CHECK(ini.ReadString("Dialogs", "Resize", "none") == (breaks ? std::string() : Trimmed(value)));
    FUZZ_CHECK(ini.ReadString("Main", "Tools", "none") == other);
    return 0;
}
