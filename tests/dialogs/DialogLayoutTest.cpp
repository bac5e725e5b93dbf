// Every adjustment dialog as the user sees it: each control lies inside the
// dialog, shows its whole text and covers no other control. With
// LUMINI_SCREENSHOT_DIR set, each dialog is also saved there as a PNG
// (scripts/dialog-screenshots.sh takes them under Xvfb).
#include "AdjustFixture.h"

#include "dialogs/adjust/FrmColoredLayer.h"
#include "dialogs/adjust/FrmContrast.h"
#include "dialogs/adjust/FrmFade.h"
#include "dialogs/adjust/FrmGrayscale.h"
#include "dialogs/adjust/FrmHistogram.h"
#include "dialogs/adjust/FrmHue.h"
#include "dialogs/adjust/FrmLevelsCurve.h"
#include "dialogs/adjust/FrmSCurve.h"
#include "dialogs/adjust/FrmSaturation.h"
#include "dialogs/adjust/FrmToneMap.h"
#include "dialogs/misc/FrmHistories.h"
#include "dialogs/misc/FrmProperties.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace {

class DialogLayoutTest : public AdjustDialogTest {
protected:
    void SetUp() override
    {
        AdjustDialogTest::SetUp();
        // A photo, so that the histogram and the previews look like the
        // real thing.
        QImage photo(QStringLiteral(LUMINI_TEST_DATA "/recurser_Landscape_1_orientation1.jpg"));
        ASSERT_FALSE(photo.isNull());
        photo = photo.convertToFormat(QImage::Format_RGB32);
        Doc.Image.SetSize(photo.width(), photo.height());
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                const QRgb c = photo.pixel(x, y);
                Doc.Image.Pixel(x, y) = {qBlue(c) / 255.0f, qGreen(c) / 255.0f, qRed(c) / 255.0f, 1};
            }
    }

    // Checks the shown dialog and, when asked, saves its picture.
    void Look(TFrmCustomDlg *d)
    {
        SCOPED_TRACE(d->DialogName().toStdString());
        ASSERT_TRUE(d->isVisible());
        std::vector<QWidget *> shown;
        for (QObject *o : d->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
                shown.push_back(w);
        for (QWidget *w : shown) {
            const QString name = w->objectName() + " " + w->metaObject()->className();
            EXPECT_TRUE(d->rect().contains(w->geometry())) << name.toStdString() << " leaves the dialog";
            // The style's size hint of a push button asks for a minimum
            // width beyond its text.
            int needed = w->sizeHint().width();
            if (auto *text = qobject_cast<TSimpleText *>(w))
                needed = text->TextSize().width();
            else if (auto *push = qobject_cast<QPushButton *>(w))
                needed = push->fontMetrics().horizontalAdvance(push->text()) + ScaleDpi(8);
            if (qobject_cast<TSimpleText *>(w) || qobject_cast<QAbstractButton *>(w)) {
                EXPECT_GE(w->width(), needed) << name.toStdString() << " cuts its text";
            }
            for (QWidget *other : shown) {
                if (other != w && other->geometry().intersects(w->geometry()))
                    ADD_FAILURE() << name.toStdString() << " covers " << other->objectName().toStdString();
            }
        }
        const QString dir = qEnvironmentVariable("LUMINI_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        // Pending repaints (the curves drawn at showing) reach the screen.
        QTest::qWait(200);
        // Under X the pixels come from the screen itself.
        QScreen *screen = d->screen();
        QPixmap shot = QGuiApplication::platformName() == "xcb" && screen ? screen->grabWindow(d->winId()) : d->grab();
        const qreal scale = d->devicePixelRatioF();
        const QString suffix = scale != 1 ? QStringLiteral("@%1x").arg(scale) : QString();
        EXPECT_TRUE(shot.save(dir + "/" + d->DialogName() + suffix + ".png"));
    }
};

} // namespace

TEST_F(DialogLayoutTest, FilterDialogsShowEveryControlWhole)
{
    const auto look = [this](TFrmCustomFilter *d) {
        Look(d);
        Cancel(d);
    };
    look(Open<TFrmLuminosity>("Brightness / Color balance"));
    look(Open<TFrmContrast>("Contrast linear"));
    look(Open<TFrmGamma>("Gamma correct"));
    look(Open<TFrmSCurve>("Contrast exponential (S curve)"));
    look(Open<TFrmLevels>("Levels linear"));
    look(Open<TFrmLevelsCurve>("Levels exponential"));
    look(Open<TFrmSaturation>("Saturation"));
    look(Open<TFrmHue>("Hue"));
    look(Open<TFrmGrayscale>("Grayscale"));
    look(Open<TFrmColoredLayer>("Colored layer"));
    look(Open<TFrmHistogram>("Histogram"));
    TFrmToneMap *tone = Open<TFrmToneMap>("Tone mapping", 1);
    Click(tone->Bilateral());
    look(tone);
    ASSERT_TRUE(SaveUndo(Host, ukArea, "Negative"));
    Negative(Doc.Image, WholeRect);
    look(Open<TFrmFade>(QString::fromStdString(FadeCaption(Doc.UndoList)), 5));
}

TEST_F(DialogLayoutTest, HistoriesAndPropertiesShowEveryControlWhole)
{
    ASSERT_TRUE(SaveUndo(Host, ukArea, "Negative"));
    ASSERT_TRUE(SaveUndo(Host, ukArea, "Brightness / Color balance"));
    TFrmHistories histories;
    histories.AfterConstruction();
    QTimer::singleShot(0, &histories, [&] {
        Look(&histories);
        Click(histories.CloseButton());
    });
    histories.Open(Host);
    TFrmProperties properties;
    properties.AfterConstruction();
    QTimer::singleShot(0, &properties, [&] {
        Look(&properties);
        Click(properties.CancelButton());
    });
    properties.Open(Doc);
}
