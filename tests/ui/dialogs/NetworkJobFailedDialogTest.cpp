/*
 * Drives the failure dialog through its public calls and through child widgets found by object
 * name. Constructor arguments become the title and the labels, addFailedRequest() appends table
 * rows, and copyUrl() writes the URLs of the selected rows to the clipboard. The clipboard is
 * shared by the whole process, so the copying tests put a known content there before they judge a
 * copy. The last tests run the dialog modally to read its result and paint it to a picture.
 */
#include "ui/dialogs/NetworkJobFailedDialog.h"

#include "Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

class NetworkJobFailedDialogTest : public QObject {
    Q_OBJECT

    static QTreeWidget* table(NetworkJobFailedDialog& dialog) { return dialog.findChild<QTreeWidget*>(QStringLiteral("detailsTable")); }
    // The name has to match the object name in the dialog; findChild() returns null for an unknown
    // one, and the callers dereference the result without a check.
    static QLabel* label(NetworkJobFailedDialog& dialog, const char* name) { return dialog.findChild<QLabel*>(QLatin1String(name)); }
    static QDialogButtonBox* buttons(NetworkJobFailedDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>(QStringLiteral("dialogButtonBox"));
    }

    // Three failed rows, each a request of the job named.
    static void fill(NetworkJobFailedDialog& dialog)
    {
        // The query string has to survive into the copied text, so the copy tests compare this URL
        // in full.
        dialog.addFailedRequest(QUrl("https://api.curseforge.com/v1/mods/238222/files?pageSize=10000"),
                                "Server replied: Internal Server Error");
        dialog.addFailedRequest(QUrl("https://cdn.modrinth.com/data/AANobbMI/versions/mhZtY2lR/sodium.jar"), "Connection refused");
        dialog.addFailedRequest(QUrl("https://piston-meta.mojang.com/v1/packages/x/1.20.1.json"), "Operation canceled");
    }

private Q_SLOTS:
    void countsTheFailures_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("text");
        // With no success left the sentence drops the "Out of" form: 3 of 3 failed.
        QTest::newRow("all failed") << 3 << 3 << 2 << "All 3 requests have failed after 2 attempts";
        // A small share of failures is counted as failures: 1 of 10.
        QTest::newRow("few failed") << 10 << 1 << 3 << "Out of 10 requests, 1 have failed after 3 attempts";
        // A larger share is told as successes instead: 10 - 5 = 5.
        QTest::newRow("half failed") << 10 << 5 << 3 << "Out of 10 requests, only 5 succeeded after 3 attempts";
        // One failure again, but out of 3, so the wording depends on the share and not on the bare
        // count: 3 - 1 = 2 succeeded. The switch therefore lies somewhere above 1 in 10 and at or
        // below 1 in 3.
        QTest::newRow("one of three") << 3 << 1 << 3 << "Out of 3 requests, only 2 succeeded after 3 attempts";
    }
    void countsTheFailures()
    {
        QFETCH(int, requests);
        QFETCH(int, failed);
        QFETCH(int, attempts);
        QFETCH(QString, text);
        NetworkJobFailedDialog dialog("Flame::GetFiles", attempts, requests, failed);
        QCOMPARE(dialog.windowTitle(), "Network error");
        QCOMPARE(label(dialog, "failLabel")->text(), "A network operation has failed: Flame::GetFiles");
        QCOMPARE(label(dialog, "requestCountLabel")->text(), text);
        QCOMPARE(label(dialog, "userActionLabel")->text(), "What would you like to do?");
        QCOMPARE(table(dialog)->headerItem()->text(0), "URL");
        QCOMPARE(table(dialog)->headerItem()->text(1), "Error");
    }

    void outsideTextStaysText()
    {
        // A QLabel left to detect the format by itself would render these tags as bold text; the
        // label must show them literally.
        NetworkJobFailedDialog dialog("<b>pack</b>::Versions", 1, 1, 1);
        QCOMPARE(label(dialog, "failLabel")->textFormat(), Qt::PlainText);
        QCOMPARE(label(dialog, "failLabel")->text(), "A network operation has failed: <b>pack</b>::Versions");
    }

    void firstRowSelectedAndCopied()
    {
        NetworkJobFailedDialog dialog("job", 3, 5, 3);
        QApplication::clipboard()->setText("before");
        dialog.copyUrl();
        // With no row there is no selection, and copying then leaves the clipboard alone instead
        // of emptying it.
        QCOMPARE(QApplication::clipboard()->text(), "before");

        fill(dialog);
        QTreeWidget* rows = table(dialog);
        QCOMPARE(rows->topLevelItemCount(), 3);
        // Nothing was clicked: adding rows to the empty table selects the first one, and the later
        // additions do not move the selection.
        QCOMPARE(rows->selectedItems(), QList<QTreeWidgetItem*>{rows->topLevelItem(0)});
        QCOMPARE(rows->topLevelItem(1)->text(1), "Connection refused");

        QPushButton* copy = nullptr;
        // The copy button is no standard button, so it cannot be fetched by a StandardButton value
        // and is searched for by its text.
        for (QAbstractButton* button : buttons(dialog)->buttons()) {
            if (button->text() == "Copy URL")
                copy = qobject_cast<QPushButton*>(button);
        }
        QVERIFY(copy);
        QCOMPARE(buttons(dialog)->buttonRole(copy), QDialogButtonBox::ActionRole);
        // The click covers the connection from the button; the calls to copyUrl() further down go
        // straight to the method.
        copy->click();
        QCOMPARE(QApplication::clipboard()->text(), "https://api.curseforge.com/v1/mods/238222/files?pageSize=10000");

        // Row 0 is still selected, so this extends the selection. Rows 0 and 2 come out in table
        // order, joined by a newline with none at the end, and row 1 is skipped.
        rows->topLevelItem(2)->setSelected(true);
        dialog.copyUrl();
        QCOMPARE(
            QApplication::clipboard()->text(),
            "https://api.curseforge.com/v1/mods/238222/files?pageSize=10000\nhttps://piston-meta.mojang.com/v1/packages/x/1.20.1.json");

        rows->clearSelection();
        QApplication::clipboard()->setText("before");
        dialog.copyUrl();
        QCOMPARE(QApplication::clipboard()->text(), "before");
    }

    void copyKeyWorksOnAButton()
    {
        NetworkJobFailedDialog dialog("job", 1, 2, 2);
        fill(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The focus sits on a button rather than on the table, so the key has to work for the
        // dialog as a whole.
        QAbstractButton* retry = buttons(dialog)->button(QDialogButtonBox::Retry);
        retry->setFocus();
        // Removes what an earlier test left behind, so that a match below can come from this key
        // press alone.
        QApplication::clipboard()->clear();
        QTest::keySequence(retry, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), "https://api.curseforge.com/v1/mods/238222/files?pageSize=10000");
        // Neither the shortcut nor the button closes the dialog.
        for (QAbstractButton* button : buttons(dialog)->buttons()) {
            // The role picks out the copy button and passes over Retry and Abort, which do end the
            // dialog.
            if (buttons(dialog)->buttonRole(button) == QDialogButtonBox::ActionRole)
                button->click();
        }
        QVERIFY(dialog.isVisible());
    }

    void retryAcceptsAbortRejects_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("retry") << int(QDialogButtonBox::Retry) << int(QDialog::Accepted);
        QTest::newRow("abort") << int(QDialogButtonBox::Abort) << int(QDialog::Rejected);
        // 0 is no button of the box; the test reads it as "press Escape".
        QTest::newRow("escape") << 0 << int(QDialog::Rejected);
    }
    void retryAcceptsAbortRejects()
    {
        QFETCH(int, button);
        QFETCH(int, result);
        NetworkJobFailedDialog dialog("job", 1, 1, 1);
        // exec() blocks, so the action is queued first and runs once the dialog's own event loop
        // turns. Capturing by reference works because exec() returns before the locals go out of
        // scope.
        QTimer::singleShot(0, &dialog, [&] {
            if (button == 0)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                buttons(dialog)->button(QDialogButtonBox::StandardButton(button))->click();
        });
        QCOMPARE(dialog.exec(), result);
    }

    void screenshot()
    {
        NetworkJobFailedDialog dialog("Flame::GetFiles", 3, 4, 3);
        fill(dialog);
        const QImage picture = TestSupport::grabToPng(&dialog, "NetworkJobFailedDialog", QSize(450, 350));
        QCOMPARE(picture.size(), QSize(450, 350));
        // The viewport's geometry is relative to the table. Adding the table's own offset within
        // the dialog gives the rectangle in picture coordinates.
        const QRect rows = table(dialog)->viewport()->geometry().translated(table(dialog)->mapTo(&dialog, QPoint()));
        // A table that painted no rows would show its base colour throughout, so one differing
        // pixel is enough.
        QVERIFY(TestSupport::hasPixelsOtherThan(picture, rows, table(dialog)->palette().color(QPalette::Base)));
    }
};

QTEST_MAIN(NetworkJobFailedDialogTest)
#include "NetworkJobFailedDialogTest.moc"
