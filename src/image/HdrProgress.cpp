/*
 * Keeps the process-wide busy depth, progress bar and stop flag behind the shell's hooks.
 * BeginProgress, StepProgress and EndProgress share one state, so a multi-pass operation shows a
 * single 0–100 bar across its passes. Reports are throttled by the replaceable clock. A muted
 * thread skips every call and so never touches the shared state.
 */
#include "image/HdrProgress.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace {

// Lock-free, so that a signal handler may set it.
std::atomic<bool> Stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Set only by MuteProgressOnThisThread; every call below checks it first.
thread_local bool Muted = false;

constexpr double FirstReportDelay = 1.2;
constexpr double ReportInterval = 0.3;

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct TProgressState {
    TProgressHooks *Hooks = nullptr;
    std::function<double()> Clock = SteadySeconds;
    // Nesting depth: the hooks see only the outermost BusyBegin and BusyEnd.
    int BusyCount = 0;
    int Passes = 1;
    int Pass = 0;
    int Steps = 1;
    bool Open = false;
    bool Reported = false;
    double StartTime = 0;
    double LastReport = 0;
    int LastPercent = -1;
};

TProgressState &State()
{
    static TProgressState state;
    return state;
}

} // namespace

void SetProgressHooks(TProgressHooks *hooks)
{
    if (Muted)
        return;
    State().Hooks = hooks;
}
TProgressHooks *ProgressHooks()
{
    return State().Hooks;
}
void SetProgressClock(std::function<double()> clock)
{
    State().Clock = clock ? std::move(clock) : SteadySeconds;
}

void PushBusy()
{
    if (Muted)
        return;
    auto &s = State();
    if (s.BusyCount++ == 0 && s.Hooks)
        s.Hooks->BusyBegin();
}

void PopBusy()
{
    if (Muted)
        return;
    auto &s = State();
    // An unmatched PopBusy does nothing, so the depth never goes below zero.
    if (s.BusyCount == 0)
        return;
    if (--s.BusyCount == 0 && s.Hooks)
        s.Hooks->BusyEnd();
}

bool IsBusy()
{
    return !Muted && State().BusyCount > 0;
}

void SetProgressPasses(int passes)
{
    if (Muted)
        return;
    auto &s = State();
    s.Passes = std::max(1, passes);
    s.Pass = 0;
}

void BeginProgress(int steps)
{
    if (Muted)
        return;
    auto &s = State();
    s.Steps = std::max(1, steps);
    s.Open = true;
    // Only the first pass resets the timing and calls ProgressBegin; later passes continue the
    // same bar.
    if (s.Pass == 0) {
        s.StartTime = s.Clock();
        s.LastReport = s.StartTime;
        s.Reported = false;
        s.LastPercent = -1;
        if (s.Hooks)
            s.Hooks->ProgressBegin();
    }
}

void StepProgress(int position)
{
    if (Muted)
        return;
    auto &s = State();
    if (!s.Open || !s.Hooks)
        return;
    const double now = s.Clock();
    // The first report waits 1.2 s, so short operations never show a bar; later ones come at least
    // 0.3 s apart.
    if (!s.Reported) {
        if (now - s.StartTime < FirstReportDelay)
            return;
    } else if (now - s.LastReport < ReportInterval) {
        return;
    }
    // Example: 2 passes, the second one (Pass 1), position 50 of 100 steps: (1 + 0.5) / 2 = 0.75,
    // reported as 75.
    const double fraction = (s.Pass + double(position) / s.Steps) / s.Passes;
    const int percent = std::clamp(int(std::nearbyint(fraction * 100.0)), 0, 100);
    s.Reported = true;
    s.LastReport = now;
    if (percent != s.LastPercent) {
        s.LastPercent = percent;
        s.Hooks->Progress(percent);
    }
}

void EndProgress()
{
    if (Muted)
        return;
    auto &s = State();
    if (!s.Open)
        return;
    // Only the last pass closes the bar; earlier passes just advance Pass.
    if (s.Pass >= s.Passes - 1) {
        s.Open = false;
        if (s.Hooks) {
            // Completes a bar the user saw with 100, unless 100 was already sent.
            if (s.Reported && s.LastPercent != 100)
                s.Hooks->Progress(100);
            s.Hooks->ProgressEnd();
        }
    }
    if (s.Pass < s.Passes - 1)
        ++s.Pass;
}

bool ProgressOpen()
{
    return !Muted && State().Open;
}

void MuteProgressOnThisThread()
{
    Muted = true;
}

void RequestStop()
{
    Stop.store(true, std::memory_order_relaxed);
}
bool StopRequested()
{
    return Stop.load(std::memory_order_relaxed);
}
void ClearStopRequest()
{
    Stop.store(false, std::memory_order_relaxed);
}
