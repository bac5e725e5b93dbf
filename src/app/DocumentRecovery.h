// Crash recovery in the editor: while a document holds unsaved work, its
// recovery file (io/Recovery.h) is kept up to date in the idle time of the
// user-interface thread, and at the next start the files that a crashed or
// killed editor left are offered back.
//
// A write comes one interval (2 minutes, LUMINI_RECOVERY_INTERVAL seconds
// for tests) after the first change it has to keep, and only once the
// document has been left alone for a moment; then one slice of rows (about
// 4 MB) goes out per turn of the event loop, so the window never stops
// answering. A change while a write is under way abandons it (the previous
// file stays) and the write starts again later. A clean save, undoing back
// to the saved state or closing the document removes its file; so does
// quitting, for every file of this editor.
#pragma once

#include "io/Recovery.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <future>
#include <list>
#include <memory>
#include <string>
#include <vector>

class TFrmMain;
class TImageFrameChild;
struct TImageDocument;

class TDocumentRecovery : public QObject {
    Q_OBJECT
public:
    explicit TDocumentRecovery(TFrmMain &window);
    ~TDocumentRecovery() override;

    // Looks for recovery files of editors that are no longer running and
    // offers them (TFrmRecover); reports and sets aside damaged ones.
    void OfferRecovery();
    // `frame` may have changed: with `certain`, even when its history
    // shows nothing new (a preview made final, the "Adjust" panel).
    void DocumentChanged(TImageFrameChild *frame, bool certain);

    // The recovery file kept for `frame`; empty when there is none.
    std::string RecoveryFileOf(const TImageFrameChild *frame) const;
    // A write is under way (its flush included).
    bool Writing() const { return FWriting != nullptr; }

private:
    // What tells a document's states apart without looking at pixels.
    struct TStamp {
        int Level = 0;
        int Item = -1;
        int Width = 0;
        int Height = 0;
        bool HasFile = false;
        std::string FileName;
        bool operator==(const TStamp &) const = default;
    };
    struct TEntry {
        const QObject *Frame = nullptr; // identity only: the frame may be going
        std::string Path;
        bool HasRecoveryFile = false;
        bool Pending = false;    // a change the file does not hold yet
        qint64 ChangedSince = 0; // the first such change (FClock)
        qint64 LastChange = 0;
        qint64 NotBefore = 0; // after a failed write
        TStamp Stamp;
    };

    static TStamp StampOf(const TImageFrameChild &frame);
    static bool HoldsWork(const TImageDocument &document);
    TEntry &EntryOf(TImageFrameChild *frame);
    TEntry *FindEntry(const QObject *frame);
    void CheckAll();
    void MarkPending(TEntry &entry);
    // No file any more: the document was saved, reverted or closed.
    void Drop(TEntry &entry);
    void Forget(const QObject *frame);
    void Schedule();
    void StartWrite();
    void WriteSlice();
    void StopWrite();
    void FinishDone();
    void WriteFailed(TEntry &entry, const std::string &error);
    // Nothing is changing documents: no operation, dialog, stroke or drag.
    bool Idle() const;
    qint64 DueTime(const TEntry &entry) const;
    TImageFrameChild *FrameOf(const TEntry &entry) const;
    void Recover(const std::vector<TRecoveryInfo> &offers);

    TFrmMain &FWindow;
    std::list<TEntry> FEntries;
    int FSerial = 0;
    qint64 FInterval;
    qint64 FQuiet;
    QElapsedTimer FClock;
    QTimer FDueTimer;
    QTimer FSliceTimer;
    std::unique_ptr<TRecoveryWriter> FWriter;
    const QObject *FWriting = nullptr;
    // The flush to disk and the rename that end a write run in a thread of
    // their own: on a busy disk they take long, and they no longer touch
    // the document.
    std::future<std::string> FFinish; // empty when it succeeded
    std::string FFinishPath;
    bool FFinishWanted = false; // false once the document no longer needs it
    QTimer FFinishTimer;
    bool FDialogWasOpen = false;
};
