// Busy state and progress of long operations.
//
// Operations announce their passes and report once per row or column; the
// shell shows "Processing" with a percentage, first 1.2 s after the start
// and then at most every 0.3 s, and processes pending window events at each
// report it receives. Headless callers install no hooks and stay silent.
// This is process-wide state of the thread that runs the operations: the
// row engine's workers (RowEngine.h) mute themselves, so progress and busy
// calls made by work nested in their bands do nothing there.
#pragma once

#include <functional>

class TProgressHooks {
public:
    virtual ~TProgressHooks() = default;
    virtual void BusyBegin() {}
    virtual void BusyEnd() {}
    virtual void ProgressBegin() {}
    virtual void Progress(int percent) { (void)percent; }
    virtual void ProgressEnd() {}
};

// The hooks are not owned; nullptr removes them.
void SetProgressHooks(TProgressHooks *hooks);
TProgressHooks *ProgressHooks();
// Seconds on a monotonic clock; replaceable so that tests control time.
void SetProgressClock(std::function<double()> clock);

void PushBusy();
void PopBusy();
bool IsBusy();

void SetProgressPasses(int passes);
void BeginProgress(int steps);
void StepProgress(int position);
void EndProgress();
// True between BeginProgress and EndProgress.
bool ProgressOpen();

// Turns every call above into nothing on the calling thread, for good.
void MuteProgressOnThisThread();

// Stopping long work. RequestStop may come from a signal handler or
// another thread (it only sets a flag). The row loops of image/HdrOps.h
// and every loop that reports progress check StopRequested between rows
// and end early, leaving the image partly processed: whoever runs the
// operation restores it (its undo step) and clears the request before the
// next operation.
void RequestStop();
bool StopRequested();
void ClearStopRequest();

// Busy state for a scope, also when it is left by an exception.
class TBusyScope {
public:
    TBusyScope() { PushBusy(); }
    ~TBusyScope() { PopBusy(); }
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;
};

// BeginProgress(steps) for a scope; EndProgress also when it is left by an
// exception.
class TProgressScope {
public:
    explicit TProgressScope(int steps) { BeginProgress(steps); }
    ~TProgressScope() { EndProgress(); }
    TProgressScope(const TProgressScope &) = delete;
    TProgressScope &operator=(const TProgressScope &) = delete;
};
