/*
 * Builds the recovery dialog: a read-only list of the offered documents with name, size and time
 * columns, sized to fit its rows, above the Recover and Discard buttons. Each button stores its
 * choice and accepts the dialog. Choose resets the answer to rcLater, runs the dialog modally and
 * returns the stored choice, so any other way of closing it gives rcLater.
 */
#include "app/FrmRecover.h"

#include "dialogs/CtrlColors.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TFrmRecover::TFrmRecover(const std::vector<TRecoveryInfo> &offers, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Recover documents"));
    auto *layout = new QVBoxLayout(this);
    const int margin = ScaleDpi(16);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(ScaleDpi(10));
    auto *text = new QLabel(QStringLiteral("These documents had unsaved changes when the editor ended without "
                                           "closing them. Recover them to go on working, or discard them."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);

    FList = new QTreeWidget(this);
    FList->setRootIsDecorated(false);
    FList->setSelectionMode(QAbstractItemView::NoSelection);
    FList->setFocusPolicy(Qt::NoFocus);
    FList->setHeaderLabels({QStringLiteral("Document"), QStringLiteral("Size"), QStringLiteral("Kept at")});
    // Each offer becomes one row, and the name column's tooltip holds the full file name, which
    // the column may shorten.
    for (const TRecoveryInfo &info : offers) {
        auto *item =
            new QTreeWidgetItem(FList, {DocumentName(info), QStringLiteral("%1 x %2").arg(info.Width).arg(info.Height),
                                        TimeText(info.Time)});
        item->setToolTip(0, QString::fromStdString(info.FileName));
    }
    for (int column = 0; column < FList->columnCount(); ++column) {
        FList->resizeColumnToContents(column);
        // Each column gets 16 scaled pixels beyond its widest text, so neighbouring texts do not
        // touch.
        FList->setColumnWidth(column, FList->columnWidth(column) + ScaleDpi(16));
    }
    FList->header()->setStretchLastSection(true);
    // Room for every row up to eight, and for the widest name.
    const int rows = std::min<int>(int(offers.size()), 8);
    // With no rows, sizeHintForRow(0) is not positive, so the font height plus 4 is used instead.
    const int rowHeight = FList->sizeHintForRow(0) > 0 ? FList->sizeHintForRow(0) : fontMetrics().height() + 4;
    // Example: a 24-pixel header, three 20-pixel rows and a 1-pixel frame give 24 + 60 + 2 + 4 =
    // 90 pixels.
    const int height = FList->header()->sizeHint().height() + rows * rowHeight + 2 * FList->frameWidth() + 4;
    FList->setMinimumHeight(height);
    // With eight or fewer offers the list is fixed at exactly that height; with more it starts at
    // eight rows and may grow with the dialog.
    if (int(offers.size()) <= rows)
        FList->setMaximumHeight(height);
    int width = 2 * FList->frameWidth() + ScaleDpi(24);
    for (int column = 0; column < FList->columnCount(); ++column)
        width += FList->columnWidth(column);
    // A very long name is cut short rather than the dialog made wider than a
    // screen; its tooltip has it whole.
    FList->setMinimumWidth(std::clamp(width, ScaleDpi(420), ScaleDpi(900)));
    layout->addWidget(FList, 1);

    auto *buttons = new QDialogButtonBox(this);
    FRecover = buttons->addButton(QStringLiteral("Recover"), QDialogButtonBox::AcceptRole);
    FDiscard = buttons->addButton(QStringLiteral("Discard"), QDialogButtonBox::DestructiveRole);
    FRecover->setDefault(true);
    connect(FRecover, &QPushButton::clicked, this, [this] {
        FChoice = rcRecover;
        accept();
    });
    connect(FDiscard, &QPushButton::clicked, this, [this] {
        FChoice = rcDiscard;
        accept();
    });
    layout->addWidget(buttons);
}

TRecoverChoice TFrmRecover::Choose()
{
    // Reset before each run, so a close by Escape or the title bar returns rcLater even after an
    // earlier choice.
    FChoice = rcLater;
    exec();
    return FChoice;
}

QString TFrmRecover::DocumentName(const TRecoveryInfo &info)
{
    const QString name = QString::fromStdString(info.FileName);
    // Only a document with a file is cut down to the last part of its path; otherwise FileName is
    // shown as it is.
    return info.HasFile ? QFileInfo(name).fileName() : name;
}

QString TFrmRecover::TimeText(int64_t time)
{
    // The value is seconds since the epoch, shown in local time.
    return QDateTime::fromSecsSinceEpoch(time).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}
