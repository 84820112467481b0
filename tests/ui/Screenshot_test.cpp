// Shows the real windows on a display (run under Xvfb) and saves their pictures, to be looked at.
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include "DodekoAbout.h"
#include "DodekoMain.h"
#include "DodekoOptions.h"
#include "HelpWindow.h"

class Screenshot : public QObject {
    Q_OBJECT

private slots:
    void mainWindowAboutAndHelp() {
        const QString dir = qEnvironmentVariable("DODEKO_SCREENSHOT_DIR", QStringLiteral("."));
        dodeko::TFrmMain main;
        main.SettingsPath = dir + QStringLiteral("/Dodeko.ini");
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTest::keyClicks(main.findChild<QLineEdit*>(QStringLiteral("EdtNotes")), QStringLiteral(",4,7"));
        main.ItmAllInt1Click();
        QTest::qWait(200);
        const QPixmap shot = main.screen()->grabWindow(0, main.frameGeometry().x(), main.frameGeometry().y(),
                                                       main.frameGeometry().width(), main.frameGeometry().height());
        QVERIFY(shot.save(dir + QStringLiteral("/dodeko-main.png")));
        QCOMPARE(main.StatusText(), QString());

        dodeko::TFrmOptions options(main);
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        QVERIFY(options.grab().save(dir + QStringLiteral("/dodeko-options.png")));
        options.hide();

        dodeko::TFrmAbout about(&main);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY(about.grab().save(dir + QStringLiteral("/dodeko-about.png")));

        main.Help()->ShowContext(16);
        QVERIFY(QTest::qWaitForWindowExposed(main.Help()));
        QTest::qWait(200);
        QVERIFY(main.Help()->grab().save(dir + QStringLiteral("/dodeko-help.png")));
    }
};

QTEST_MAIN(Screenshot)
#include "Screenshot_test.moc"
