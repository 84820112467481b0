/*
 * Builds a Qt test program whose single slot has an empty body.
 */
#include <QtTest>
class MainWindowTest : public QObject { Q_OBJECT private slots: void none() {} };
QTEST_MAIN(MainWindowTest)
#include "DodekoMain_test.moc"
