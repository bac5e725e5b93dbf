// The main window.
#pragma once

#include <QMainWindow>

#include "io/MessageBox.h"

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // Default bounds from the work area: three quarters of its height, 16:9
    // wide but no wider than the work area, centred (integer arithmetic).
    static QRect DefaultBounds(const QRect &workArea);
};
