// The scripts' host in the editor: the documents are the main window's
// frames, messages are message boxes, "open" and Save As are the
// interactive commands, the area is the selection's, and each file of a
// batch run shows on the status line.
#pragma once

#include "script/ScriptHost.h"

#include <memory>

class TFrmMain;
class TImageFrameChild;

class TEditorScriptHost : public TScriptHost {
public:
    explicit TEditorScriptHost(TFrmMain &main) : FMain(main) {}

    TImageDocument *ActiveDocument() override;
    TImageDocument *DocumentForLoading() override;
    TUndoHost &UndoHostOf(TImageDocument &document) override;
    TRect ActiveArea(TImageDocument &document) override;
    void DocumentChanged(TImageDocument &document, bool relayout) override;
    bool OpenImage(const std::string &name) override;
    bool SaveImageAs(TImageDocument &document) override;
    void ProcessEvents() override;
    void BatchFileStarted(int index, int count, const std::string &name) override;

private:
    TImageFrameChild *FrameOf(const TImageDocument &document) const;

    TFrmMain &FMain;
    // The document a batch run is loading its next file into.
    TImageDocument *FLoading = nullptr;
    // For a document without a frame (none is expected).
    std::unique_ptr<TDocumentUndoHost> FDetached;
};
