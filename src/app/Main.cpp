/*
 * Builds the main window as a grid: the palette host across the top, then the left host, the
 * document column (page bar over the frame area) and the side bar, with the status line across the
 * bottom. The constructor wires the frame area's callbacks to the window's handlers, creates the
 * actions, and loads the settings and tool state. The destructor writes these back after the
 * documents are gone. As the TDocumentHost, the window lets the file commands find, add, reload
 * and refresh documents through their frames. The page bar's add button, the command-line file and
 * dropped files all lead to OpenImage, the last two queued until the current event is done.
 */
#include "app/Main.h"

#include "adjust/ToneMap.h"
#include "app/DocumentRecovery.h"
#include "app/ToolActions.h"
#include "app/commands/MainActions.h"
#include "app/commands/MainKeys.h"
#include "app/commands/MainMenus.h"
#include "app/window/SideBar.h"
#include "app/window/StatusBar.h"
#include "app/window/ToolPalette.h"
#include "app/window/WindowPanels.h"
#include "io/FreeHdr.h"
#include "view/ImgData.h"
#include "view/MultiFrame.h"
#include "view/tools/SelectionTools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QWidget *MakeHost(QWidget *parent)
{
    // Each host starts hidden, with no margins or spacing, so an unused host takes no room in the
    // grid.
    auto *host = new QWidget(parent);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    host->hide();
    return host;
}
} // namespace

TFrmMain::TFrmMain(QWidget *parent, const QString &settingsFolder) : QMainWindow(parent)
{
    setWindowTitle(ApplicationTitle);
    setMinimumSize(600, 400);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(DefaultBounds(screen->availableGeometry()));
    setAcceptDrops(true);

    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    FPaletteHost = MakeHost(central);
    FLeftHost = MakeHost(central);
    FSideBarHost = MakeHost(central);
    auto *documents = new QWidget(central);
    auto *column = new QVBoxLayout(documents);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FPageBar = new TFramePageBar(documents);
    FFrames = new TFrameControl(documents);
    column->addWidget(FPageBar);
    column->addWidget(FFrames, 1);
    // Row 1 and column 1 get all the stretch, so extra space goes to the documents and not to the
    // hosts or the status line.
    grid->addWidget(FPaletteHost, 0, 0, 1, 3);
    grid->addWidget(FLeftHost, 1, 0);
    grid->addWidget(documents, 1, 1);
    grid->addWidget(FSideBarHost, 1, 2);
    FPanels = new TWindowPanels(*this, column);
    grid->addWidget(FPanels->Status(), 2, 0, 1, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    setCentralWidget(central);

    FFrames->DefaultTitle = "New";
    FFrames->FrameClassName = "TImageFrameChild";
    FFrames->FrameClass = [](TFrameControl &area) { return new TImageFrameChild(&area); };
    FFrames->OnFrameAdded = [this](TFrameChild *frame) { FrameAdded(frame); };
    FFrames->OnActivate = [this](TFrameChild *frame) { Activated(frame); };
    FFrames->OnDeactivate = [this](TFrameChild *frame) { Deactivated(frame); };
    // Frames that are not image documents close without a question. An inactive document's saved
    // tool is reset first. If ConfirmSave returns false, the close is cancelled. Only after
    // consent are the actions told that the document is closing.
    FFrames->OnCloseQuery = [this](TFrameChild *frame) {
        auto *document = qobject_cast<TImageFrameChild *>(frame);
        if (!document)
            return true;
        if (document != ActiveDocument())
            document->ResetSavedTool();
        if (!ConfirmSave(*this, &document->Document()))
            return false;
        FActions->DocumentClosing(document);
        return true;
    };
    FFrames->SetCloseHandler([this](TFrameChild *frame) { return CloseDocument(frame); });
    FPageBar->SetShowAddButton(true);
    FPageBar->OnAddClick = [this] { OpenCommand(); };
    FFrames->SetPageBar(FPageBar);

    FActions = new TMainActions(*this);
    new TMainKeys(*FActions);
    InstallGeneralContextMenu(*FActions, FFrames);
    InstallGeneralContextMenu(*FActions, FPageBar);
    // The panels update on every change flag the actions publish, with the flags passed through.
    FActions->Subscribe(umAll, FPanels, [this](uint32_t flags) { FPanels->Update(flags); });

    FProgress.SetMessage = [this](const QString &text) { FPanels->Status()->SetMessage(text); };
    FProgress.Message = [this] { return FPanels->Status()->Message(); };
    // The destructor removes these hooks only if they still point at this window's FProgress.
    SetProgressHooks(&FProgress);
    InitImageLibrary();
    // This must come before LoadSettings, which reads nothing while no settings path is set. It
    // also registers the dialog state hooks.
    SetSettingsFile(QString(), settingsFolder);
    LoadSettings(*this, FSettings);
    AutoToneMap = FSettings.Tools.AutoToneMap;
    // The file dialogs' last folders come from the settings, and the destructor copies them back
    // before saving.
    FileFolders().LastOpen = FSettings.FolderOpen.toStdString();
    FileFolders().LastSave = FSettings.FolderSave.toStdString();
    FToolActions = std::make_unique<TToolActions>(FSettings.Tools);
    FToolActions->OnReportRect = [this](const TRect &r) { ShowAreaRect(r); };
    FPanels->SideBar()->SetToolWindows(FSettings.ToolWindows);
    FPanels->SideBar()->OnToolWindowsChanged = [this](int32_t bits) { FSettings.ToolWindows = bits; };
    FToolActions->OnSettingsChanged = [this] { FPanels->Update(umToolOptions); };
    FPanels->Update(umToolOptions);
    // After the library and the settings: entries present only with them.
    FPanels->BindCommands(*FActions);
    // Created last, once the frames, actions and panels it may use exist.
    FRecovery = std::make_unique<TDocumentRecovery>(*this);
    Refresh();
}

TFrmMain::~TFrmMain()
{
    if (ProgressHooks() == &FProgress)
        SetProgressHooks(nullptr);
    // The dialogs store their values while the settings file is known.
    FActions->DestroyDialogs();
    // The documents go while the window they report to still exists.
    delete FFrames;
    // Cleared so that ActiveDocument returns nullptr for any call during the rest of the teardown.
    FFrames = nullptr;
    DoneImageLibrary();
    // The folders and the option are copied back into FSettings before SaveSettings writes them,
    // and the path is cleared only afterwards.
    FSettings.FolderOpen = QString::fromStdString(FileFolders().LastOpen);
    FSettings.FolderSave = QString::fromStdString(FileFolders().LastSave);
    FSettings.Tools.AutoToneMap = AutoToneMap;
    SaveSettings(*this, FSettings);
    ClearSettingsFile();
}

QRect TFrmMain::DefaultBounds(const QRect &workArea)
{
    // Example: a 1920 x 1040 work area at the origin gives h = 780, w = 12480 / 9 = 1386, left =
    // 267 and top = 130.
    const int h = workArea.height() * 3 / 4;
    int w = h * 16 / 9;
    // On a work area 1000 wide, w becomes 1000 and left 0, so the 16:9 shape is lost but the
    // height stays.
    if (workArea.width() < w)
        w = workArea.width();
    const int left = (workArea.width() - w) / 2;
    const int top = (workArea.height() - h) / 2;
    return QRect(workArea.left() + left, workArea.top() + top, w, h);
}

TImageFrameChild *TFrmMain::ActiveDocument() const
{
    return FFrames ? ::ActiveDocument(*FFrames) : nullptr;
}

// ---------------------------------------------------------------- documents

void TFrmMain::FrameAdded(TFrameChild *frame)
{
    auto *document = qobject_cast<TImageFrameChild *>(frame);
    if (!document)
        return;
    FActions->AttachFrame(document);
    InstallImageContextMenu(*FActions, document);
    document->OnRefresh = [this](TImageFrameChild *) { Refresh(); };
    document->OnPartnerChange = [this](TImageFrameChild *) { Refresh(); };
    // Zoom and mouse reports from frames other than the active one are ignored.
    document->OnViewZoom = [this](TImageFrameChild *f) {
        if (f == ActiveDocument())
            Refresh();
    };
    document->OnViewMousePos = [this](TImageFrameChild *f, TPoint p) {
        if (f == ActiveDocument())
            FPanels->ShowMousePosition(f, p);
    };
    // The document is captured, so its tool notifications reach the tool actions together with
    // their frame.
    document->ImageBox->OnToolNotify = [this, document](TVirtualChild *sender, int code) {
        FToolActions->ToolNotify(*document, sender, code);
    };
    FPanels->WatchView(document->ImageBox);
    // The paint clip follows the selection in every frame, but only the active frame shows its
    // rectangle in the status line.
    document->OnViewSelectionRect = [this](TImageFrameChild *f, const TRect &r) {
        FToolActions->UpdatePaintClip(*f);
        if (f == ActiveDocument())
            ShowAreaRect(r);
    };
}

void TFrmMain::Deactivated(TFrameChild *frame)
{
    // The tool of the frame losing activation is suspended; Activated restores it.
    if (auto *document = qobject_cast<TImageFrameChild *>(frame))
        document->SuspendTool();
}

void TFrmMain::Activated(TFrameChild *frame)
{
    auto *document = qobject_cast<TImageFrameChild *>(frame);
    // Frames without an image only get the status refresh.
    if (document && document->HasImage) {
        document->RestoreTool();
        Refresh();
        // Tools stay locked while a dialog is open.
        document->ImageBox->SetToolsEnabled(OpenDialogCount() == 0);
        document->ImageBox->setFocus();
        return;
    }
    Refresh();
}

bool TFrmMain::CloseDocument(TFrameChild *frame)
{
    auto *document = qobject_cast<TImageFrameChild *>(frame);
    // Before the close query runs, an active tool other than tlNone on the active document is
    // switched to the selection tool.
    if (document && document == ActiveDocument() && document->ImageBox->Tool() != tlNone)
        document->ImageBox->SetTool(tlSelection);
    // The close is bracketed by PushBusy and PopBusy; closeEvent ignores a window close while
    // IsBusy holds.
    PushBusy();
    const bool closed = FFrames->CloseFrame(frame);
    PopBusy();
    return closed;
}

bool TFrmMain::CloseAllDocuments()
{
    // With no frames there is nothing to refuse, so the close succeeds.
    if (FFrames->FrameCount() == 0)
        return true;
    TImageFrameChild *active = ActiveDocument();
    // Every inactive document's saved tool is reset here, as OnCloseQuery does for a single
    // inactive frame.
    for (int i = 0; i < FFrames->FrameCount(); ++i)
        if (TImageFrameChild *document = DocumentFrame(*FFrames, i); document && document != active)
            document->ResetSavedTool();
    if (active && active->ImageBox->Tool() != tlNone)
        active->ImageBox->SetTool(tlSelection);
    PushBusy();
    const bool closed = FFrames->CloseAll();
    PopBusy();
    return closed;
}

void TFrmMain::OpenCommand()
{
    OpenImage(*this, nullptr, {});
}

void TFrmMain::QueueOpen(const std::vector<std::string> &names)
{
    // The names are copied into the queued call, so the caller's vector may go away. The opens run
    // after the current event returns, one after another, and a failed open does not stop the
    // rest.
    QMetaObject::invokeMethod(
        this,
        [this, names] {
            for (const std::string &name : names)
                OpenImage(*this, nullptr, name);
        },
        Qt::QueuedConnection);
}

TImageDocument *TFrmMain::FindDocument(const std::string &fileName)
{
    const int i = FFrames->FindByTitle(fileName);
    TImageFrameChild *frame = DocumentFrame(*FFrames, i);
    // A frame whose document has no file does not count, even if its title matches.
    return frame && frame->Document().HasFile ? &frame->Document() : nullptr;
}

void TFrmMain::ActivateDocument(TImageDocument *document)
{
    if (TImageFrameChild *frame = FrameOfDocument(*FFrames, document))
        FFrames->SelectFrame(frame);
}

TImageDocument *TFrmMain::AddDocument(std::unique_ptr<TImageDocument> document)
{
    // The document is moved into a new frame, and the pointer returned is the frame's document.
    return &OpenDocumentImage(*FFrames, std::move(document))->Document();
}

void TFrmMain::DocumentReloaded(TImageDocument *document)
{
    if (TImageFrameChild *frame = FrameOfDocument(*FFrames, document))
        frame->LoadDocumentImage();
}

void TFrmMain::RefreshDocument(TImageDocument *document)
{
    if (TImageFrameChild *frame = FrameOfDocument(*FFrames, document))
        frame->SyncFromDocument();
    Refresh();
}

void TFrmMain::ShowNote(const std::string &text)
{
    FPanels->Status()->SetMessage(QString::fromStdString(text));
}

void TFrmMain::ApplyAutomaticToneMapping(TImageDocument *document)
{
    TImageFrameChild *frame = FrameOfDocument(*FFrames, document);
    // Without its undo step the original values could not come back.
    if (!frame || !SaveUndo(*frame, ukToneMapping, "Automatic tone mapping"))
        return;
    // The whole image is tone-mapped, and the method is recorded as a tag on the undo item just
    // saved.
    ToneMapImage(document->Image, tmJimAndRichard, false, 0, WholeRect);
    if (TUndoItem *item = document->UndoList.CurrentItem())
        item->Tags[utAutoToneMap] = tmJimAndRichard;
    document->HdrState = 0;
    frame->ImageBox->RepaintAll();
}

// ---------------------------------------------------------------- status

void TFrmMain::Refresh()
{
    // Mouse position and tool options are left out; they update through ShowMousePosition and
    // OnSettingsChanged.
    FActions->UpdateMainWindow(umAll & ~(umMousePos | umToolOptions));
}

void TFrmMain::ShowAreaRect(const TRect &rect)
{
    FPanels->Status()->ShowRectangle(rect);
}

// ---------------------------------------------------------------- window events

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // showEvent runs on every show, for example after a minimise, so the first-show work is
    // guarded to run once.
    if (FShownOnce)
        return;
    FShownOnce = true;
    FPanels->Status()->SetMessage("Ready");
    FActions->UpdateMainWindow(umAll);
    // What an editor that did not quit left behind, before the start file.
    QMetaObject::invokeMethod(
        this, [this] { FRecovery->OfferRecovery(); }, Qt::QueuedConnection);
    // The start file is opened only if it names an existing regular file; otherwise it is skipped
    // without a message.
    if (!FStartFile.empty() && QFileInfo(QString::fromStdString(FStartFile)).isFile())
        QueueOpen({FStartFile});
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // The window stays open while busy or when any document refuses to close.
    if (IsBusy() || !CloseAllDocuments())
        event->ignore();
    else
        event->accept();
}

void TFrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    // The drag is accepted as soon as one URL is a local file; other URLs are dropped silently
    // later.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

void TFrmMain::dropEvent(QDropEvent *event)
{
    // Opened after the drop has finished, so that no question or message
    // box shows while the source of the drag waits.
    std::vector<std::string> names;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            names.push_back(url.toLocalFile().toStdString());
    QueueOpen(names);
    event->acceptProposedAction();
}
