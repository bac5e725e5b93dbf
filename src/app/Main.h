// The main window: the frame area with its page bar, the open, drop and
// close flows of the documents, and room for the tool palette, the side bar
// and the status fields around the documents.
#pragma once

#include "app/FileCommands.h"
#include "app/Settings.h"
#include "app/StatusProgress.h"
#include "io/MessageBox.h"

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class TDocumentRecovery;
class TMainActions;
class TToolActions;
class TFrameControl;
class TFramePageBar;
class TFrameChild;
class TImageFrameChild;
class TWindowPanels;

class TFrmMain : public QMainWindow, public TDocumentHost {
    Q_OBJECT
public:
    // settingsFolder: where "lumini.ini" lives; empty for the usual place
    // (the program's folder when writable, else the user's config folder).
    explicit TFrmMain(QWidget *parent = nullptr, const QString &settingsFolder = QString());
    ~TFrmMain() override;

    // Default bounds from the work area: three quarters of its height, 16:9
    // wide but no wider than the work area, centred (integer arithmetic).
    static QRect DefaultBounds(const QRect &workArea);

    TFrameControl *Frames() const { return FFrames; }
    TFramePageBar *PageBar() const { return FPageBar; }
    TImageFrameChild *ActiveDocument() const;
    // Hosts for the tool palette (top), a left panel and the side bar
    // (right); hidden while empty.
    QWidget *PaletteHost() const { return FPaletteHost; }
    QWidget *LeftHost() const { return FLeftHost; }
    QWidget *SideBarHost() const { return FSideBarHost; }
    // The palette, side bar, zoom bar and status line.
    TWindowPanels *Panels() const { return FPanels; }

    // The file named on the command line, opened once the window is shown.
    void SetStartFile(const std::string &name) { FStartFile = name; }
    // The "Automatic tone mapping" option.
    bool AutoToneMap = true;
    // The command set behind every menu entry, button and key.
    TMainActions *Actions() const { return FActions; }

    // "Open": asks for a file.
    void OpenCommand();
    // What a close box and "Close" do.
    bool CloseDocument(TFrameChild *frame);
    // "Close all": false when a document refused.
    bool CloseAllDocuments();
    // Status fields, palette, side bar and menus after a change of
    // document, zoom or image (UpdateMainWindow with every bit).
    void Refresh();
    // Status field 4 shows a rectangle (a selection, a paint stroke); an
    // empty one brings back the file name.
    void ShowAreaRect(const TRect &rect);

    // The tool settings (palette, settings file) and what the tools report.
    TToolSettings &ToolSettings() { return FSettings.Tools; }
    TToolActions &ToolActions() const { return *FToolActions; }
    // The recovery files of the documents with unsaved changes.
    TDocumentRecovery &Recovery() const { return *FRecovery; }

    // TDocumentHost
    TImageDocument *FindDocument(const std::string &fileName) override;
    void ActivateDocument(TImageDocument *document) override;
    TImageDocument *AddDocument(std::unique_ptr<TImageDocument> document) override;
    void DocumentReloaded(TImageDocument *document) override;
    void RefreshDocument(TImageDocument *document) override;
    bool AutomaticToneMapping() const override { return AutoToneMap; }
    void ApplyAutomaticToneMapping(TImageDocument *document) override;
    void ShowNote(const std::string &text) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FrameAdded(TFrameChild *frame);
    void Activated(TFrameChild *frame);
    void Deactivated(TFrameChild *frame);
    // Opens the files in order once the current event has been handled.
    void QueueOpen(const std::vector<std::string> &names);

    TMainActions *FActions = nullptr;
    TFrameControl *FFrames = nullptr;
    TFramePageBar *FPageBar = nullptr;
    QWidget *FPaletteHost = nullptr;
    QWidget *FLeftHost = nullptr;
    QWidget *FSideBarHost = nullptr;
    TWindowPanels *FPanels = nullptr;
    TStatusProgress FProgress;
    TMainSettings FSettings;
    std::unique_ptr<TToolActions> FToolActions;
    std::unique_ptr<TDocumentRecovery> FRecovery;
    std::string FStartFile;
    bool FShownOnce = false;
};
