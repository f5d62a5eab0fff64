/*
 * Checks that SubTaskProgressBar passes its status, details, range and value on to the child
 * widgets that display them.
 */
#include "ui/framework/SubTaskProgressBar.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

class SubTaskProgressBarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsWhatItIsGiven()
    {
        // Created without a parent, so the test owns it.
        std::unique_ptr<SubTaskProgressBar> bar(SubTaskProgressBar::create(nullptr));
        auto* status = bar->findChild<QLabel*>(QStringLiteral("statusLabel"));
        auto* details = bar->findChild<QLabel*>(QStringLiteral("statusDetailsLabel"));
        auto* progress = bar->findChild<QProgressBar*>(QStringLiteral("progressBar"));
        // The children are found by object name, and findChild() gives null for an unknown one.
        // This ends the test before the pointers are used.
        QVERIFY(status && details && progress);
        // The placeholder text stays until the first setStatus().
        QCOMPARE(status->text(), QStringLiteral("Sub Task Status..."));
        bar->setStatus(QStringLiteral("Downloading assets"));
        bar->setDetails(QStringLiteral("12 of 40"));
        bar->setRange(0, 40);
        bar->setValue(12);
        QCOMPARE(status->text(), QStringLiteral("Downloading assets"));
        QCOMPARE(details->text(), QStringLiteral("12 of 40"));
        QCOMPARE(progress->maximum(), 40);
        QCOMPARE(progress->value(), 12);
    }
};

QTEST_MAIN(SubTaskProgressBarTest)
#include "SubTaskProgressBarTest.moc"
