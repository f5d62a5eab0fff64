// Keys of the tile's rename editor.

#include "ui/mainwindow/NoReturnTextEdit.h"

#include <QSignalSpy>
#include <QTest>

// Sends key clicks to a fresh NoReturnTextEdit in each test and checks the resulting plain text
// together with the number of editingDone signals.
class NoReturnTextEditTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void returnEndsTheEdit_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // The keypad key has its own key code and carries KeypadModifier, so the Return row does
        // not cover it.
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    }
    void returnEndsTheEdit()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        NoReturnTextEdit edit;
        edit.setPlainText(QStringLiteral("Pack"));
        // Attached after setPlainText, so the count covers only the key click.
        QSignalSpy done(&edit, &NoReturnTextEdit::editingDone);
        QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(done.count(), 1);
        QCOMPARE(edit.toPlainText(), QStringLiteral("Pack"));
    }

    void tabInsertsNothing()
    {
        NoReturnTextEdit edit;
        QSignalSpy done(&edit, &NoReturnTextEdit::editingDone);
        // Typing first shows that ordinary keys do reach the editor; an inserted tab would then
        // give "ab\t".
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        QTest::keyClick(&edit, Qt::Key_Tab);
        QCOMPARE(edit.toPlainText(), QStringLiteral("ab"));
        QCOMPARE(done.count(), 0);
    }
};

QTEST_MAIN(NoReturnTextEditTest)
#include "NoReturnTextEditTest.moc"
