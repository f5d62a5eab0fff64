// The warning about files a pack brings from elsewhere: it cannot be accepted before its box is ticked,
// and the box can be ticked only three seconds after it opened.

#include "Screenshot.h"
#include "ui/dialogs/UntrustedModsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

class UntrustedModsDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void confirmationComesAfterThreeSeconds()
    {
        // Started before the dialog exists, so the time measured includes the whole of the
        // dialog's own wait.
        QElapsedTimer opened;
        opened.start();
        UntrustedModsDialog dialog({"mods/extra.jar", "mods/<b>bold</b>.jar"}, nullptr);
        dialog.show();
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("confirmCheckbox"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Easy There!"));
        QCOMPARE(box->text(), QStringLiteral("I trust this modpack and wish to proceed regardless"));
        QVERIFY(!ok->isEnabled());
        QVERIFY(!box->isEnabled());
        QVERIFY(buttons->button(QDialogButtonBox::Cancel)->isEnabled());

        // A click on the disabled box does nothing.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        // The wait runs the event loop, without which the dialog's timer could not fire. Five
        // seconds leave room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), 5000);
        // Qt's ordinary timers may fire slightly early, hence the 50 ms of tolerance: with a delay
        // of 3000 the box may open from 2950 on.
        QVERIFY(opened.elapsed() >= UntrustedModsDialog::ConfirmDelayMs - 50);
        QVERIFY(!ok->isEnabled());
        box->click();
        QVERIFY(ok->isEnabled());
        // Taking the tick away locks OK again, so the button follows the box and is not released
        // for good by the first tick.
        box->click();
        QVERIFY(!ok->isEnabled());
        box->click();
        ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void listsTheFilesAsGiven()
    {
        // The second name contains markup, which has to appear as plain characters.
        const QStringList files{"mods/extra.jar", "mods/<b>bold</b>.jar", "config/a.cfg"};
        UntrustedModsDialog dialog(files, nullptr);
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("modList"));
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown.append(list->item(row)->text());
        // Compares order as well as text, so sorting or merging entries would fail.
        QCOMPARE(shown, files);
        dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!TestSupport::grabToPng(&dialog, QStringLiteral("untrusted-mods-dialog"), QSize(635, 269)).isNull());
    }
};

QTEST_MAIN(UntrustedModsDialogTest)
#include "UntrustedModsDialogTest.moc"
