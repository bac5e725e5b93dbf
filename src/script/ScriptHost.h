// What the scripts need from the program that runs them.
//
// The editor implements this for its two script dialogs (documents in
// frames, Qt message boxes, the interactive open and Save As flows, a
// selection); the command line implements it for headless runs (one
// document, messages on standard error, no dialogs at all). The scripts
// themselves only work on TImageDocument records.
#pragma once

#include "image/Rects.h"
#include "io/ImageDocument.h"
#include "io/MessageBox.h"

#include <string>

class TScriptHost {
public:
    virtual ~TScriptHost() = default;

    // The document the commands act on; nullptr when none is open.
    virtual TImageDocument *ActiveDocument() = 0;
    // The active document, or a new empty one made active when none is
    // open: file mode loads each source file into it.
    virtual TImageDocument *DocumentForLoading() = 0;
    // The history's view of a document (the editor's frames add repaints
    // and menus).
    virtual TUndoHost &UndoHostOf(TImageDocument &document) = 0;

    // The processing rectangle: the selection's bounding rectangle, or
    // WholeRect without a selection.
    virtual TRect ActiveArea(TImageDocument &document)
    {
        (void)document;
        return WholeRect;
    }
    // Geometry commands and the vector script drop the selection first.
    virtual void DropSelection(TImageDocument &document) { (void)document; }
    // Views and status fields follow a change; relayout when the image's
    // size may have changed (also after a load).
    virtual void DocumentChanged(TImageDocument &document, bool relayout)
    {
        (void)document;
        (void)relayout;
    }

    // The interactive open command on the active document: the question
    // about unsaved changes first, the open dialog when name is empty.
    // False when cancelled or failed (the host has said why).
    virtual bool OpenImage(const std::string &name) = 0;
    // The interactive Save As of the document, replacing an existing file
    // allowed. False when cancelled or failed.
    virtual bool SaveImageAs(TImageDocument &document) = 0;

    virtual int MessageBox(const std::string &title, const std::string &text, int kind)
    {
        return ShowMessageBox(title, text, kind);
    }
    // A load, save or source failure that ends a batch run. LastError()
    // holds the reason when one is known.
    virtual void ReportFailure(const std::string &text) { MessageBox("", text, mkInformation); }
    // The "message" command: lines separated by "\r".
    virtual void ScriptMessage(const std::string &text) { MessageBox("", text, mkInformation); }
    // A remark that is no failure (a load replaced values that were not
    // finite numbers): a line on standard error, or the status line.
    virtual void Note(const std::string &text) { (void)text; }
    // Lets the user interface handle pending events (the Break button).
    virtual void ProcessEvents() {}
    // A batch run starts on file index (0-based) of count.
    virtual void BatchFileStarted(int index, int count, const std::string &name)
    {
        (void)index, (void)count, (void)name;
    }
};
