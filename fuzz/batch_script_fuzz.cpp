// The batch script's reading of its lines and the commands it runs on a
// small document. Lines that name files ("define source", "open", "save")
// are left out: they would read and write outside the fuzzer's input.
#include "FuzzInput.h"

#include "script/Batch.h"
#include "script/BatchCommands.h"
#include "script/ScriptParse.h"

namespace {

class TFuzzHost : public TScriptHost {
public:
    TFuzzHost() : FUndo(Document) {}

    TImageDocument Document;

    TImageDocument *ActiveDocument() override { return &Document; }
    TImageDocument *DocumentForLoading() override { return &Document; }
    TUndoHost &UndoHostOf(TImageDocument &) override { return FUndo; }
    bool OpenImage(const std::string &) override { return false; }
    bool SaveImageAs(TImageDocument &) override { return false; }
    int MessageBox(const std::string &, const std::string &, int) override { return mrCancel; }
    void ReportFailure(const std::string &) override {}
    void ScriptMessage(const std::string &) override {}

private:
    TDocumentUndoHost FUndo;
};

// Values across the range a loaded document holds: dark, bright, above 1,
// negative, partly transparent.
void FillDocument(TImageDocument &doc)
{
    doc.Image.SetSize(9, 7);
    for (int y = 0; y < doc.Image.Height(); ++y)
        for (int x = 0; x < doc.Image.Width(); ++x) {
            const float v = float(x * 7 + y) / 40.0f;
            doc.Image.Pixel(x, y) = {v, 1 - v, v * 3 - 0.5f, float(y) / 6.0f};
        }
    doc.AlphaEnabled = true;
}

void CheckDocument(const TImageDocument &doc)
{
    const THdrImage &image = doc.Image;
    FUZZ_CHECK(image.Width() >= 1 && image.Height() >= 1);
    CheckFinite(image);
}

// Sizes up to 19999 x 19999 are the batch's own limit; a fuzzer that asks
// for them would only measure the machine's memory.
constexpr int64_t MaxPixels = 256 * 256;

bool TooLarge(const std::string &line, const TImageDocument &doc)
{
    const TOperation *op = nullptr;
    TOpRecord record;
    if (!ParseBatchCommand(line, doc, op, record))
        return false;
    if (const auto *p = std::get_if<TResizeParams>(&record))
        return int64_t(p->Width) * p->Height > MaxPixels;
    if (const auto *p = std::get_if<TCanvasSizeParams>(&record))
        return int64_t(p->Width) * p->Height > MaxPixels;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses file mode (no undo steps) or the editor's mode.
    const bool fileMode = data[0] & 1;
    TFuzzHost host;
    FillDocument(host.Document);
    int index = 0;
    for (const std::string &raw : FuzzLines(data + 1, size - 1, 32)) {
        const std::string line = NormalizeLine(raw, true);
        const std::string word = Token(0, line);
        if (word == "define") {
            if (Token(1, line) == "destination")
                FUZZ_CHECK(!TargetName(ParseDestination(line), "/nonexistent-lumini-fuzz/a.png", index++).empty());
            continue;
        }
        if (word == "open" || word == "save" || TooLarge(line, host.Document))
            continue;
        RunBatchCommand(host, line, fileMode);
        CheckDocument(host.Document);
        // Rotations grow the image: back to the small one before they
        // make the run slow.
        if (int64_t(host.Document.Image.Width()) * host.Document.Image.Height() > MaxPixels)
            FillDocument(host.Document);
    }
    return 0;
}
