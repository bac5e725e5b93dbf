// A shown dialog as the user sees it: each control lies inside the dialog,
// shows its whole text and covers no other control. With
// LUMINI_SCREENSHOT_DIR set, the dialog is also saved there as a PNG named
// after the dialog ("@1.5x" added at other scales); under X the pixels come
// from the screen itself (scripts/dialog-screenshots.sh).
#pragma once

#include "dialogs/DlgCustom.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

inline void LookAtDialog(TFrmCustomDlg *d)
{
    SCOPED_TRACE(d->DialogName().toStdString());
    ASSERT_TRUE(d->isVisible());
    std::vector<QWidget *> shown;
    for (QObject *o : d->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
            shown.push_back(w);
    ASSERT_GE(shown.size(), 2u);
    for (QWidget *w : shown) {
        const std::string name = (w->objectName() + " " + w->metaObject()->className()).toStdString();
        EXPECT_TRUE(d->rect().contains(w->geometry())) << name << " leaves the dialog";
        // The style's size hint of a push button asks for a minimum width
        // beyond its text.
        int needed = w->sizeHint().width();
        if (auto *text = qobject_cast<TSimpleText *>(w))
            needed = text->TextSize().width();
        else if (auto *push = qobject_cast<QPushButton *>(w))
            needed = push->fontMetrics().horizontalAdvance(push->text()) + ScaleDpi(8);
        if (qobject_cast<TSimpleText *>(w) || qobject_cast<QAbstractButton *>(w)) {
            EXPECT_GE(w->width(), needed) << name << " cuts its text";
        }
        for (QWidget *other : shown)
            if (other != w && other->geometry().intersects(w->geometry()))
                ADD_FAILURE() << name << " covers " << other->objectName().toStdString();
    }
    const QString dir = qEnvironmentVariable("LUMINI_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    // Pending repaints (the curves drawn at showing) reach the screen.
    QTest::qWait(200);
    QScreen *screen = d->screen();
    const QPixmap shot =
        QGuiApplication::platformName() == "xcb" && screen ? screen->grabWindow(d->winId()) : d->grab();
    const qreal scale = d->devicePixelRatioF();
    const QString suffix = scale != 1 ? QStringLiteral("@%1x").arg(scale) : QString();
    EXPECT_TRUE(shot.save(dir + "/" + d->DialogName() + suffix + ".png"));
}

// The landscape photo of the test data, so that histograms, previews and
// thumbnails look like the real thing.
inline void LoadPhoto(THdrImage &image)
{
    QImage photo(QStringLiteral(LUMINI_TEST_DATA "/recurser_Landscape_1_orientation1.jpg"));
    ASSERT_FALSE(photo.isNull());
    photo = photo.convertToFormat(QImage::Format_RGB32);
    image.SetSize(photo.width(), photo.height());
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const QRgb c = photo.pixel(x, y);
            image.Pixel(x, y) = {qBlue(c) / 255.0f, qGreen(c) / 255.0f, qRed(c) / 255.0f, 1};
        }
}
