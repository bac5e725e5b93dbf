// The status-line side of the busy state and progress reports.
//
// Installed with SetProgressHooks by the main window: the busy state shows
// "Processing..." and the hourglass cursor and lets pending paint events
// run; progress shows "Processing : n%" and processes pending events at
// each report, then gives the message field its old text back. The core
// decides when to report (first after 1.2 s, then at most every 0.3 s).
#pragma once

#include "image/HdrProgress.h"

#include <QString>

#include <functional>

class TStatusProgress : public TProgressHooks {
public:
    // The status line's message field; without it only the cursor shows
    // the busy state.
    std::function<void(const QString &)> SetMessage;
    std::function<QString()> Message;

    void BusyBegin() override;
    void BusyEnd() override;
    void ProgressBegin() override;
    void Progress(int percent) override;
    void ProgressEnd() override;

    static QString BusyText() { return QStringLiteral("Processing..."); }
    static QString ProgressTemplate() { return QStringLiteral("Processing : %1%"); }

private:
    void Show(const QString &text);
    QString FSaved;
    bool FCursorSet = false;
};
