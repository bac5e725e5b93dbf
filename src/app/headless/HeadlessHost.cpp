/*
 * Implements the script host for runs without a window. Only one document exists; it is created on
 * first demand together with its undo host. Loads tone-map high-dynamic-range data. Anything that
 * would need a dialog fails with a line on standard error. MessageBox reports the text and returns
 * the declining answer for each kind.
 */
#include "app/headless/HeadlessHost.h"

#include "adjust/ToneMap.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"

#include <filesystem>

namespace {

// Turns line breaks into spaces so that each report stays one line; for example, "a\r\nb" becomes
// "a  b".
std::string OneLine(std::string text)
{
    for (char &c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

TImageDocument *THeadlessHost::DocumentForLoading()
{
    // The document and its undo host are created together. That is why UndoHostOf can dereference
    // FUndo right after calling this.
    if (!FDocument) {
        FDocument = std::make_unique<TImageDocument>();
        FUndo = std::make_unique<TDocumentUndoHost>(*FDocument);
    }
    return FDocument.get();
}

TUndoHost &THeadlessHost::UndoHostOf(TImageDocument &document)
{
    (void)document;
    DocumentForLoading();
    return *FUndo;
}

bool THeadlessHost::OpenImage(const std::string &name)
{
    if (name.empty()) {
        Report("\"open\" without a file name needs the open dialog, which a command-line run does not have");
        return false;
    }
    std::error_code error;
    std::string reason;
    TImageDocument &doc = *DocumentForLoading();
    // The error_code overload makes a filesystem error count as "does not exist" instead of
    // throwing.
    if (!std::filesystem::exists(name, error))
        reason = "the file does not exist";
    else if (!IsReadableImage(name))
        reason = "not an image format the program reads";
    else if (!LoadDocument(doc, name, true))
        reason = LastError();
    if (!reason.empty()) {
        Report("cannot load \"" + name + "\": " + reason);
        return false;
    }
    if (doc.NonFiniteValues > 0)
        Note("\"" + name + "\": " + NonFiniteNote(doc.NonFiniteValues));
    if (doc.HdrState != 0) {
        ToneMapImage(doc.Image, tmJimAndRichard, false, 0, WholeRect);
        doc.HdrState = 0;
    }
    return true;
}

bool THeadlessHost::SaveImageAs(TImageDocument &document)
{
    Report("saving \"" + document.FileName +
           "\" needs the Save As dialog, which a command-line run does not have: name the file "
           "(save \"file\") or add a \"define destination\" line");
    return false;
}

int THeadlessHost::MessageBox(const std::string &title, const std::string &text, int kind)
{
    (void)title;
    Report(text);
    // Returns No for yes/no questions and Cancel wherever cancel is offered, and acknowledges
    // everything else with Ok.
    switch (kind) {
    case mkYesNo: return mrNo;
    case mkYesCancel:
    case mkYesNoCancel: return mrCancel;
    default: return mrOk;
    }
}

void THeadlessHost::ReportFailure(const std::string &text)
{
    const std::string reason = LastError();
    // The last error is appended only when there is one.
    Report(reason.empty() ? text : text + ": " + reason);
}

void THeadlessHost::ScriptMessage(const std::string &text)
{
    std::string lines = text;
    // Carriage returns become newlines, so a message split with "\r" prints as separate lines; the
    // flush keeps output in order with the error stream.
    for (char &c : lines)
        if (c == '\r')
            c = '\n';
    std::fprintf(FOut, "%s\n", lines.c_str());
    std::fflush(FOut);
}

void THeadlessHost::Report(const std::string &text)
{
    std::fprintf(FErr, "lumini: %s\n", OneLine(text).c_str());
    std::fflush(FErr);
}
