// "Properties": the image size and memory, the memory of the history and
// of the tags, then the comment, EXIF and IPTC tags, as read-only lines.
// The dialog is modal.
#pragma once

#include "dialogs/DlgCustom.h"
#include "io/ImageDocument.h"

class QPlainTextEdit;

class TFrmProperties : public TFrmCustomDlg {
    Q_OBJECT
public:
    explicit TFrmProperties(QWidget *parent = nullptr);

    // Shows the lines of the document until the dialog is closed.
    void Open(const TImageDocument &document);
    QPlainTextEdit *Lines() const { return FLines; }

private:
    QPlainTextEdit *FLines;
};
