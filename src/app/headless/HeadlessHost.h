// The scripts' host for command-line runs: one document, no window, no
// dialog. Messages become lines on standard error ("lumini: ..."), the
// "message" command writes its lines on standard output, and whatever
// would need a dialog (Save As, an open without a file name) fails with a
// line saying so.
#pragma once

#include "script/ScriptHost.h"

#include <cstdio>
#include <memory>

class THeadlessHost : public TScriptHost {
public:
    explicit THeadlessHost(std::FILE *out = stdout, std::FILE *err = stderr) : FOut(out), FErr(err) {}

    TImageDocument *ActiveDocument() override { return FDocument.get(); }
    TImageDocument *DocumentForLoading() override;
    TUndoHost &UndoHostOf(TImageDocument &document) override;

    // Quiet load into the one document; high-dynamic-range data is
    // tone-mapped as the editor does with its default settings.
    bool OpenImage(const std::string &name) override;
    bool SaveImageAs(TImageDocument &document) override;

    int MessageBox(const std::string &title, const std::string &text, int kind) override;
    void ReportFailure(const std::string &text) override;
    void ScriptMessage(const std::string &text) override;
    void Note(const std::string &text) override { Report(text); }

    // One line on the error stream.
    void Report(const std::string &text);

private:
    std::FILE *FOut;
    std::FILE *FErr;
    std::unique_ptr<TImageDocument> FDocument;
    std::unique_ptr<TDocumentUndoHost> FUndo;
};
