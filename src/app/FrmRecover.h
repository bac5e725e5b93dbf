// The offer at start of the documents that an editor which ended without
// quitting (a crash, a power cut, a killed session) was keeping: each
// document's name, image size and the time of its recovery file, with
// "Recover" and "Discard". Closing the dialog otherwise decides nothing:
// the files are offered again at the next start.
#pragma once

#include "io/Recovery.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;

enum TRecoverChoice { rcLater, rcRecover, rcDiscard };

class TFrmRecover : public QDialog {
    Q_OBJECT
public:
    TFrmRecover(const std::vector<TRecoveryInfo> &offers, QWidget *parent = nullptr);

    // Shows the dialog until the user decides.
    TRecoverChoice Choose();

    QTreeWidget *List() const { return FList; }
    QPushButton *RecoverButton() const { return FRecover; }
    QPushButton *DiscardButton() const { return FDiscard; }

    // "photo.png" for a document with a file, else its title.
    static QString DocumentName(const TRecoveryInfo &info);
    // The time of the file in the local time zone, "2026-12-14 10:45".
    static QString TimeText(int64_t time);

private:
    QTreeWidget *FList;
    QPushButton *FRecover;
    QPushButton *FDiscard;
    TRecoverChoice FChoice = rcLater;
};
