// The editor's interactive open and save: dialogs, questions and messages
// around the quiet document load and save.
#pragma once

#include "io/ImageDocument.h"

#include <memory>
#include <string>

// What the file commands need from the window that shows documents.
class TDocumentHost {
public:
    virtual ~TDocumentHost() = default;
    // The open document whose file is `fileName`, or nullptr.
    virtual TImageDocument *FindDocument(const std::string &fileName) = 0;
    virtual void ActivateDocument(TImageDocument *document) = 0;
    // Shows a newly loaded document; the host takes it.
    virtual TImageDocument *AddDocument(std::unique_ptr<TImageDocument> document) = 0;
    // A load replaced the image of an open document (its history is new).
    virtual void DocumentReloaded(TImageDocument *document) { (void)document; }
    // Views, titles and status fields follow a load or save.
    virtual void RefreshDocument(TImageDocument *document) = 0;
    // A remark for the status line's message field.
    virtual void ShowNote(const std::string &text) { (void)text; }
    virtual bool AutomaticToneMapping() const = 0;
    // Records the "Automatic tone mapping" undo step and tone-maps.
    virtual void ApplyAutomaticToneMapping(TImageDocument *document) = 0;
};

// File dialogs; empty when cancelled.
std::string OpenDialog(const std::string &startFolder);
std::string SaveDialog(const std::string &initialName, const std::string &startFolder);

// `document` is the one to replace, or nullptr for a new one.
bool OpenImage(TDocumentHost &host, TImageDocument *document, const std::string &name);
bool ConfirmSave(TDocumentHost &host, TImageDocument *document);
bool SaveImage(TDocumentHost &host, TImageDocument *document);
bool SaveImageAs(TDocumentHost &host, TImageDocument *document);
