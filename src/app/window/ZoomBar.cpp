/*
 * Builds a row of five square buttons of the same size, one per TButton value, each with a caption
 * and an object name. A stretch keeps them at the left, and no button is connected here.
 */
#include "app/window/ZoomBar.h"

#include "dialogs/SplButton.h"

#include <QHBoxLayout>

TZoomBar::TZoomBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZoomBar"));
    // The bar is 2 scaled pixels higher than the buttons; the 1-pixel top and bottom margins take
    // up the difference.
    const int size = ScaleDpi(22);
    setFixedHeight(size + ScaleDpi(2));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(ScaleDpi(2), ScaleDpi(1), ScaleDpi(2), ScaleDpi(1));
    row->setSpacing(ScaleDpi(2));
    static const char *const Captions[ButtonCount] = {"-", "+", "0", "=", "Sy"};
    static const char *const Names[ButtonCount] = {"ZoomOut", "ZoomIn", "ZoomAuto", "OriginalSize", "Synchronize"};
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new TRectButton(QString::fromLatin1(Captions[i]), this);
        b->setObjectName(QString::fromLatin1(Names[i]));
        b->setFixedSize(size, size);
        row->addWidget(b);
        FButtons[size_t(i)] = b;
    }
    row->addStretch(1);
}
