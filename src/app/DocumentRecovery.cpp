#include "app/DocumentRecovery.h"

#include "app/FrmRecover.h"
#include "app/Main.h"
#include "app/MessageBox.h"
#include "app/commands/MainActions.h"
#include "dialogs/DlgManager.h"
#include "image/HdrProgress.h"
#include "view/ImgData.h"
#include "view/MultiFrame.h"

#include <QDateTime>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr qint64 DefaultInterval = 120'000; // ms
// How long a document must be left alone before a write starts.
constexpr qint64 LongestQuiet = 2'000;
// A write that failed (a full disk) is tried again no sooner than this.
constexpr qint64 FailureDelay = 30'000;
// While something is changing documents, how often to look again.
constexpr int BusyRetry = 250;
// How often to look whether the flush that ends a write is done.
constexpr int FinishPoll = 20;
// One slice: 43 rows of a 6000 pixel wide image, a few milliseconds.
constexpr size_t SliceBytes = size_t(4) << 20;

qint64 IntervalFromEnvironment()
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("LUMINI_RECOVERY_INTERVAL").toDouble(&ok);
    return ok && seconds >= 0 && seconds < 86400 ? qint64(seconds * 1000) : DefaultInterval;
}

const char *const Title = "Recover documents";

} // namespace

TDocumentRecovery::TDocumentRecovery(TFrmMain &window)
    : FWindow(window), FInterval(IntervalFromEnvironment()), FQuiet(std::min(FInterval, LongestQuiet))
{
    FClock.start();
    FDueTimer.setSingleShot(true);
    connect(&FDueTimer, &QTimer::timeout, this, &TDocumentRecovery::StartWrite);
    connect(&FSliceTimer, &QTimer::timeout, this, &TDocumentRecovery::WriteSlice);
    FFinishTimer.setInterval(FinishPoll);
    connect(&FFinishTimer, &QTimer::timeout, this, [this] {
        if (FFinish.valid() && FFinish.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            FinishDone();
    });
    TMainActions &actions = *window.Actions();
    connect(&actions, &TMainActions::DocumentChanged, this,
            [this](TImageFrameChild *frame) { DocumentChanged(frame, true); });
    // Every undo step, load, save and close passes through a refresh of the
    // window; the stamps tell which document it concerned.
    actions.Subscribe(umImage | umMemory | umFileEdit, this, [this](uint32_t) { CheckAll(); });
}

TDocumentRecovery::~TDocumentRecovery()
{
    // Quitting normally: nothing of this editor is left to offer.
    StopWrite();
    if (FFinish.valid()) {
        FFinish.wait();
        unlink(FFinishPath.c_str());
    }
    for (TEntry &entry : FEntries)
        if (entry.HasRecoveryFile)
            unlink(entry.Path.c_str());
}

// ---------------------------------------------------------------- changes

TDocumentRecovery::TEntry *TDocumentRecovery::FindEntry(const QObject *frame)
{
    const auto it = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry &e) { return e.Frame == frame; });
    return it == FEntries.end() ? nullptr : &*it;
}

TDocumentRecovery::TStamp TDocumentRecovery::StampOf(const TImageFrameChild &frame)
{
    const TImageDocument &doc = frame.Document();
    const TUndoItem *item = doc.UndoList.CurrentItem();
    return {doc.UndoLevel(), item ? item->Id() : -1, doc.Image.Width(), doc.Image.Height(), doc.HasFile, doc.FileName};
}

// Unsaved changes, other than an automatic tone mapping after the load
// (no work of the user's). A recovered document has no history at all.
bool TDocumentRecovery::HoldsWork(const TImageDocument &document)
{
    const TUndoItem *item = document.UndoList.CurrentItem();
    return document.IsModified() && (!item || item->Tags[utAutoToneMap] == 0);
}

TDocumentRecovery::TEntry &TDocumentRecovery::EntryOf(TImageFrameChild *frame)
{
    if (TEntry *entry = FindEntry(frame))
        return *entry;
    TEntry &entry = FEntries.emplace_back();
    entry.Frame = frame;
    entry.Path = RecoveryFileName(RecoveryFolder(), ++FSerial);
    entry.Stamp = StampOf(*frame);
    connect(frame, &QObject::destroyed, this, [this](QObject *gone) { Forget(gone); });
    return entry;
}

void TDocumentRecovery::DocumentChanged(TImageFrameChild *frame, bool certain)
{
    if (!frame || !frame->HasImage)
        return;
    TEntry &entry = EntryOf(frame);
    const TStamp stamp = StampOf(*frame);
    // A document is first seen as it is made or loaded: a new one is blank
    // until its history moves.
    const bool changed = certain || !(stamp == entry.Stamp);
    entry.Stamp = stamp;
    if (!HoldsWork(frame->Document()))
        Drop(entry);
    else if (changed)
        MarkPending(entry);
}

void TDocumentRecovery::CheckAll()
{
    TFrameControl *area = FWindow.Frames();
    if (!area)
        return;
    // A dialog's previews are its document's new state once it closes.
    const bool dialogOpen = OpenDialogCount() > 0;
    const bool dialogClosed = FDialogWasOpen && !dialogOpen;
    FDialogWasOpen = dialogOpen;
    TImageFrameChild *active = FWindow.ActiveDocument();
    for (int i = 0; i < area->FrameCount(); ++i)
        if (TImageFrameChild *frame = DocumentFrame(*area, i))
            DocumentChanged(frame, dialogClosed && frame == active);
}

void TDocumentRecovery::MarkPending(TEntry &entry)
{
    const qint64 now = FClock.elapsed();
    // An abandoned write still owes the changes it was writing. A write
    // being flushed is complete: the change is for the next one.
    const bool abandoned = FWriting == entry.Frame && !FFinish.valid();
    if (abandoned)
        StopWrite();
    if (!entry.Pending && !abandoned)
        entry.ChangedSince = now;
    entry.Pending = true;
    entry.LastChange = now;
    Schedule();
}

void TDocumentRecovery::Drop(TEntry &entry)
{
    const bool writing = FWriting == entry.Frame;
    if (writing && FFinish.valid())
        FFinishWanted = false;
    else if (writing)
        StopWrite();
    entry.Pending = false;
    if (entry.HasRecoveryFile)
        unlink(entry.Path.c_str());
    entry.HasRecoveryFile = false;
    if (writing && !FFinish.valid())
        Schedule();
}

void TDocumentRecovery::Forget(const QObject *frame)
{
    if (TEntry *entry = FindEntry(frame)) {
        Drop(*entry);
        FEntries.remove_if([&](const TEntry &e) { return e.Frame == frame; });
    }
}

std::string TDocumentRecovery::RecoveryFileOf(const TImageFrameChild *frame) const
{
    const auto it = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry &e) { return e.Frame == frame; });
    return it != FEntries.end() && it->HasRecoveryFile ? it->Path : std::string();
}

// ---------------------------------------------------------------- writing

qint64 TDocumentRecovery::DueTime(const TEntry &entry) const
{
    return std::max({entry.ChangedSince + FInterval, entry.LastChange + FQuiet, entry.NotBefore});
}

void TDocumentRecovery::Schedule()
{
    if (FWriting)
        return;
    qint64 due = -1;
    for (const TEntry &entry : FEntries)
        if (entry.Pending && (due < 0 || DueTime(entry) < due))
            due = DueTime(entry);
    if (due < 0)
        FDueTimer.stop();
    else
        FDueTimer.start(int(std::clamp<qint64>(due - FClock.elapsed(), 0, DefaultInterval)));
}

bool TDocumentRecovery::Idle() const
{
    if (IsBusy() || OpenDialogCount() > 0 || QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    const TImageFrameChild *active = FWindow.ActiveDocument();
    return !(active && active->ImageBox->ToolObject && active->ImageBox->ToolObject->IsBusy());
}

TImageFrameChild *TDocumentRecovery::FrameOf(const TEntry &entry) const
{
    TFrameControl *area = FWindow.Frames();
    for (int i = 0; area && i < area->FrameCount(); ++i)
        if (TImageFrameChild *frame = DocumentFrame(*area, i); frame == entry.Frame)
            return frame;
    return nullptr;
}

void TDocumentRecovery::StartWrite()
{
    if (FWriting)
        return;
    if (!Idle()) {
        FDueTimer.start(BusyRetry);
        return;
    }
    const qint64 now = FClock.elapsed();
    TEntry *next = nullptr;
    for (TEntry &entry : FEntries)
        if (entry.Pending && (!next || DueTime(entry) < DueTime(*next)))
            next = &entry;
    if (!next || DueTime(*next) > now)
        return Schedule();
    TImageFrameChild *frame = FrameOf(*next);
    if (!frame) {
        next->Pending = false;
        return Schedule();
    }
    const TImageDocument &doc = frame->Document();
    const std::string name = doc.HasFile ? doc.FileName : frame->Title();
    FWriter = std::make_unique<TRecoveryWriter>();
    if (!FWriter->Begin(next->Path, doc, name, QDateTime::currentSecsSinceEpoch()))
        return WriteFailed(*next, FWriter->Error());
    // What the file will hold from here on is the document as it is now.
    next->Pending = false;
    FWriting = next->Frame;
    FSliceTimer.start(0);
}

void TDocumentRecovery::WriteSlice()
{
    TEntry *entry = FindEntry(FWriting);
    TImageFrameChild *frame = entry ? FrameOf(*entry) : nullptr;
    if (!frame) {
        StopWrite();
        return Schedule();
    }
    // Rows must not be taken from a document while it changes.
    if (!Idle()) {
        FSliceTimer.setInterval(BusyRetry);
        return;
    }
    FSliceTimer.setInterval(0);
    const TImageDocument &doc = frame->Document();
    const size_t rowBytes = size_t(std::max(doc.Image.Width(), 1)) * sizeof(TPixelHdr);
    if (!FWriter->Step(doc, int(std::max<size_t>(1, SliceBytes / rowBytes)))) {
        const std::string error = FWriter->Error();
        StopWrite();
        return WriteFailed(*entry, error);
    }
    if (!FWriter->Done())
        return;
    FSliceTimer.stop();
    FFinishPath = entry->Path;
    FFinishWanted = true;
    FFinish = std::async(std::launch::async,
                         [writer = std::move(FWriter)] { return writer->Finish() ? std::string() : writer->Error(); });
    FFinishTimer.start();
}

void TDocumentRecovery::FinishDone()
{
    FFinishTimer.stop();
    const std::string error = FFinish.get();
    TEntry *entry = FindEntry(FWriting);
    FWriting = nullptr;
    // Saved, reverted or closed meanwhile: the file has nothing to keep.
    if (!FFinishWanted || !entry) {
        if (error.empty())
            unlink(FFinishPath.c_str());
    } else if (!error.empty()) {
        return WriteFailed(*entry, error);
    } else {
        entry->HasRecoveryFile = true;
    }
    Schedule();
}

void TDocumentRecovery::StopWrite()
{
    // A flush under way ends by itself (FinishDone).
    if (FFinish.valid())
        return;
    if (FWriter)
        FWriter->Abort();
    FWriter.reset();
    FSliceTimer.stop();
    FWriting = nullptr;
}

void TDocumentRecovery::WriteFailed(TEntry &entry, const std::string &error)
{
    // Not worth a message box in the middle of the user's work: the status
    // line says it, and the write is tried again later.
    FWindow.ShowNote("Recovery file not written: " + error);
    const qint64 now = FClock.elapsed();
    if (!entry.Pending)
        entry.ChangedSince = now;
    entry.Pending = true;
    entry.NotBefore = now + std::max(FInterval, FailureDelay);
    Schedule();
}

// ---------------------------------------------------------------- the offer at start

namespace {

// Renames a damaged file so that it is not offered again; the line that
// reports it.
std::string SetAside(const std::string &path, const std::string &error)
{
    const std::string aside = path + ".damaged";
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        return error + ", and it could not be set aside: " + std::strerror(errno);
    return error;
}

void ReportFailures(const std::vector<std::string> &lines, bool damaged)
{
    if (lines.empty())
        return;
    std::string text = damaged ? "These recovery files are damaged; they were renamed to end in \".damaged\":"
                               : "These documents could not be recovered now; they are offered again at the next "
                                 "start:";
    for (const std::string &line : lines)
        text += "\r" + line;
    ShowMessageBox(std::string(Title), text, mkWarning);
}

} // namespace

void TDocumentRecovery::OfferRecovery()
{
    std::vector<TRecoveryInfo> offers;
    std::vector<std::string> damaged, failed;
    for (const std::string &path : ListRecoveryFiles(RecoveryFolder())) {
        TRecoveryInfo info;
        std::string error;
        if (ReadRecoveryInfo(path, info, error))
            offers.push_back(info);
        else if (info.Damaged)
            damaged.push_back(SetAside(path, error));
        else
            failed.push_back(error);
    }
    ReportFailures(damaged, true);
    ReportFailures(failed, false);
    if (offers.empty())
        return;
    TFrmRecover dialog(offers, &FWindow);
    switch (dialog.Choose()) {
    case rcRecover: Recover(offers); break;
    case rcDiscard:
        for (const TRecoveryInfo &offer : offers)
            unlink(offer.Path.c_str());
        break;
    case rcLater: break;
    }
}

void TDocumentRecovery::Recover(const std::vector<TRecoveryInfo> &offers)
{
    TFrameControl &area = *FWindow.Frames();
    std::vector<std::string> damaged, failed;
    int recovered = 0;
    for (const TRecoveryInfo &offer : offers) {
        auto document = std::make_unique<TImageDocument>();
        TRecoveryInfo info;
        std::string error;
        if (!ReadRecoveryFile(offer.Path, *document, info, error)) {
            (info.Damaged ? damaged : failed).push_back(info.Damaged ? SetAside(offer.Path, error) : error);
            continue;
        }
        TImageFrameChild *frame = OpenDocumentImage(area, std::move(document));
        if (!info.HasFile)
            frame->SetTitle(area.FindByTitle(info.FileName) < 0 ? info.FileName
                                                                : area.MakeUniqueTitle(frame, info.FileName));
        // The file becomes this editor's own: it holds the document as it
        // is, no other editor offers it, and it goes with a save or close.
        TEntry &entry = EntryOf(frame);
        if (std::rename(offer.Path.c_str(), entry.Path.c_str()) == 0) {
            entry.HasRecoveryFile = true;
            entry.Pending = false;
        } else
            MarkPending(entry); // until then the old file stays for the next start
        ++recovered;
    }
    Schedule();
    FWindow.Refresh();
    ReportFailures(damaged, true);
    ReportFailures(failed, false);
    if (recovered > 0)
        FWindow.ShowNote(recovered == 1 ? std::string("1 document recovered")
                                        : std::to_string(recovered) + " documents recovered");
}
