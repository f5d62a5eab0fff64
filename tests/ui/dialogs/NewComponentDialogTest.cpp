// The empty component's name and uid: the uid proposed from the name, the taken uids, and uids that
// could not name the component's file safely.

#include "Screenshot.h"
#include "ui/dialogs/NewComponentDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Each test builds its own dialog, edits the two text boxes as a user would, and reads back uid()
// and the state of the OK button.
class NewComponentDialogTest : public QObject {
    Q_OBJECT

    static QLineEdit* nameBox(QDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("nameTextBox")); }
    static QLineEdit* uidBox(QDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("uidTextBox")); }
    static bool okEnabled(QDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->isEnabled();
    }

private Q_SLOTS:
    void uidIsProposedFromTheName()
    {
        NewComponentDialog dialog{QString(), QString()};
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Empty Component"));
        QVERIFY(!okEnabled(dialog));
        nameBox(dialog)->setText(QStringLiteral("My Mod 2"));
        // Letters are lowered, the spaces and the digit fall away, and the rest follows a fixed
        // prefix: "My Mod 2" gives "mymod".
        QCOMPARE(uidBox(dialog)->placeholderText(), QStringLiteral("org.tarvoss.custom.mymod"));
        QCOMPARE(dialog.uid(), QStringLiteral("org.tarvoss.custom.mymod"));
        QVERIFY(okEnabled(dialog));
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("new-component"));
        QVERIFY(!picture.isNull());

        // A name without letters leaves nothing to propose, so the placeholder falls back to
        // "uid", uid() is empty and OK is off.
        nameBox(dialog)->setText(QStringLiteral("123"));
        QCOMPARE(uidBox(dialog)->placeholderText(), QStringLiteral("uid"));
        QCOMPARE(dialog.uid(), QString());
        QVERIFY(!okEnabled(dialog));

        // The typed uid is acceptable, which leaves the blank name as the reason for OK being off.
        uidBox(dialog)->setText(QStringLiteral("org.typed"));
        nameBox(dialog)->setText(QStringLiteral("   "));
        QVERIFY(!okEnabled(dialog));
    }

    void takenUidsAreComparedExactlyAfterTrimming()
    {
        NewComponentDialog dialog(QStringLiteral("Mine"), QString());
        // The first entry is exactly what the name "Mine" proposes; the second is typed by hand
        // below.
        dialog.setBlacklist({QStringLiteral("org.tarvoss.custom.mine"), QStringLiteral("org.x.taken")});
        uidBox(dialog)->setText(QStringLiteral("  org.x.taken  "));
        QCOMPARE(dialog.uid(), QStringLiteral("org.x.taken"));
        QVERIFY(!okEnabled(dialog));
        // Differs from the taken uid in case alone and counts as free.
        uidBox(dialog)->setText(QStringLiteral("org.x.TAKEN"));
        QVERIFY(okEnabled(dialog));
        // A proposal that is taken waits for a typed uid.
        uidBox(dialog)->clear();
        QCOMPARE(dialog.uid(), QStringLiteral("org.tarvoss.custom.mine"));
        QVERIFY(!okEnabled(dialog));
    }

    // The uid names the file "patches/<uid>.json".
    void uidsThatCannotNameAFile_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "org.x.custom.a" << true;
        QTest::newRow("parent folder") << "../evil" << false;
        // No separator here, yet two dots in a row are refused wherever they stand.
        QTest::newRow("dots inside") << "org..x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("space") << "a b" << false;
        // A letter outside ASCII is refused as well.
        QTest::newRow("other letters") << "org.ü" << false;
    }
    void uidsThatCannotNameAFile()
    {
        QFETCH(QString, uid);
        QFETCH(bool, accepted);
        NewComponentDialog dialog(QStringLiteral("Name"), uid);
        // The uid came in through the constructor and must outlast a change of name. The name is
        // valid in every row, so the uid alone decides about OK.
        nameBox(dialog)->setText(QStringLiteral("Named"));
        QCOMPARE(okEnabled(dialog), accepted);
    }
};

QTEST_MAIN(NewComponentDialogTest)
#include "NewComponentDialogTest.moc"
