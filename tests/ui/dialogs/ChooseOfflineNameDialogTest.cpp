/*
 * Drives the offline name dialog through its widgets and checks two things together: which text
 * the field holds and whether OK may be pressed. Keys typed by a test pass the field's filter,
 * while setUsername() puts text in past it, so both ways in are covered. The mode box is flipped
 * through one shared helper, and the last test runs the dialog modally to see that OK accepts it.
 */
#include "ui/dialogs/ChooseOfflineNameDialog.h"

#include "Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class ChooseOfflineNameDialogTest : public QObject {
    Q_OBJECT

    static QLineEdit* field(QDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("usernameTextBox")); }
    static QCheckBox* allowInvalid(QDialog& dialog) { return dialog.findChild<QCheckBox*>(QStringLiteral("allowInvalidUsernames")); }
    static bool okEnabled(QDialog& dialog) { return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled(); }

private Q_SLOTS:
    // What the user types, with or without "Allow invalid usernames", and whether OK may be pressed.
    void typing_data()
    {
        QTest::addColumn<bool>("allowInvalid");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("ok");
        QTest::newRow("two characters") << false << "ab"
                                        << "ab" << false;
        QTest::newRow("three characters") << false << "abc"
                                          << "abc" << true;
        // Seventeen letters, a to q, are typed; the q is dropped and the sixteen from a to p stay,
        // which is still a valid name.
        QTest::newRow("a 17th character is refused") << false << "abcdefghijklmnopq"
                                                     << "abcdefghijklmnop" << true;
        // The blank never arrives, so "a b" becomes "ab", and two characters are too few for OK.
        QTest::newRow("a blank is refused") << false << "a b"
                                            << "ab" << false;
        QTest::newRow("any text when allowed") << true << "a b"
                                               << "a b" << true;
        QTest::newRow("one character when allowed") << true << "x"
                                                    << "x" << true;
    }
    void typing()
    {
        QFETCH(bool, allowInvalid);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(bool, ok);
        ChooseOfflineNameDialog dialog(QStringLiteral("Choose your offline mode player name."));
        QVERIFY(!okEnabled(dialog));
        // The mode comes before the typing because keys are filtered as they arrive.
        allowInvalidUsernames(dialog, allowInvalid);
        // The fetched QString hides the static method of the same name, hence "this->".
        QTest::keyClicks(this->field(dialog), typed);
        QCOMPARE(this->field(dialog)->text(), field);
        QCOMPARE(dialog.getUsername(), field);
        QCOMPARE(okEnabled(dialog), ok);
    }

    // Leaving the free mode keeps the text and judges it again; emptied, even the free mode refuses.
    void switchingModes()
    {
        ChooseOfflineNameDialog dialog{QString()};
        allowInvalidUsernames(dialog, true);
        QTest::keyClicks(field(dialog), QStringLiteral("a b"));
        QVERIFY(okEnabled(dialog));
        // The filter does not reach back: "a b" stays in the field although it could not be typed
        // now, and only OK changes.
        allowInvalidUsernames(dialog, false);
        QCOMPARE(field(dialog)->text(), QStringLiteral("a b"));
        QVERIFY(!okEnabled(dialog));
        allowInvalidUsernames(dialog, true);
        field(dialog)->selectAll();
        QTest::keyClick(field(dialog), Qt::Key_Backspace);
        QVERIFY(!okEnabled(dialog));
    }

    // The last offline name is put in as it is; OK follows the rule of the mode.
    void setUsername()
    {
        ChooseOfflineNameDialog dialog{QString()};
        // The blank would be refused if typed, yet setUsername() keeps it.
        dialog.setUsername(QStringLiteral("not valid"));
        QCOMPARE(dialog.getUsername(), QStringLiteral("not valid"));
        QVERIFY(!okEnabled(dialog));
        allowInvalidUsernames(dialog, true);
        QVERIFY(okEnabled(dialog));
        dialog.setUsername(QStringLiteral("Steve"));
        allowInvalidUsernames(dialog, false);
        QVERIFY(okEnabled(dialog));
    }

    void okAcceptsAndShows()
    {
        ChooseOfflineNameDialog dialog(QStringLiteral("Choose your offline mode player name."));
        dialog.setUsername(QStringLiteral("Steve"));
        dialog.show();
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Choose your offline mode player name."));
        TestSupport::grabToPng(&dialog, QStringLiteral("choose-offline-name-dialog"), QSize(400, 158));
        // exec() blocks, so the click is queued first and runs once the dialog's event loop turns.
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }

private:
    static void allowInvalidUsernames(QDialog& dialog, bool allowed)
    {
        // A click toggles, so it is sent only when the state differs. It lands near the left edge,
        // on the box itself, since the middle of a wide widget can lie beyond the part that
        // reacts.
        if (allowInvalid(dialog)->isChecked() != allowed)
            QTest::mouseClick(allowInvalid(dialog), Qt::LeftButton, {}, QPoint(4, allowInvalid(dialog)->height() / 2));
        QCOMPARE(allowInvalid(dialog)->isChecked(), allowed);
    }
};

QTEST_MAIN(ChooseOfflineNameDialogTest)
#include "ChooseOfflineNameDialogTest.moc"
