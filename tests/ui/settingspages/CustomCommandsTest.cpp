/*
 * Checks the editor for the four custom commands on its own, without a settings store. Each test
 * fills a fresh editor through initialize(), finds the fields by object name and compares what the
 * getters or the fields return. The first two flags of initialize() decide whether the override
 * switch is offered and whether it starts ticked.
 */
#include "ui/settingspages/CustomCommands.h"

#include "Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Returns the fields in the order in which initialize() takes the commands, so the tests can
// address them by position.
QList<QLineEdit*> commandEdits(CustomCommands& editor)
{
    QList<QLineEdit*> edits;
    for (const char* name : {"preLoadCmdTextBox", "preLaunchCmdTextBox", "wrapperCmdTextBox", "postExitCmdTextBox"})
        edits.append(editor.findChild<QLineEdit*>(QLatin1String(name)));
    return edits;
}

}  // namespace

class CustomCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void globalModeHidesTheSwitchAndKeepsTheCommandsEditable()
    {
        CustomCommands editor;
        editor.initialize(false, false, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"));
        auto* box = editor.findChild<QCheckBox*>(QStringLiteral("overrideCheckBox"));
        QVERIFY(box->isHidden());
        // The second flag was false, yet checked() is true: without the switch the commands always
        // count as in force.
        QVERIFY(editor.checked());
        for (QLineEdit* edit : commandEdits(editor))
            QVERIFY(edit->isEnabled());
        // Four different letters go in, so "c" coming back shows that the third argument is the
        // wrapper.
        QCOMPARE(editor.wrapperCommand(), QStringLiteral("c"));
    }

    void anInstanceWithoutOverrideShowsTheCommandsGreyed()
    {
        CustomCommands editor;
        editor.initialize(true, false, QStringLiteral("pre"), QStringLiteral("launch"), QStringLiteral("wrap"), QStringLiteral("post"));
        auto* box = editor.findChild<QCheckBox*>(QStringLiteral("overrideCheckBox"));
        QVERIFY(!box->isHidden());
        QVERIFY(!editor.checked());
        const QList<QLineEdit*> edits = commandEdits(editor);
        QStringList texts;
        for (QLineEdit* edit : edits) {
            QVERIFY(!edit->isEnabled());
            texts.append(edit->text());
        }
        QCOMPARE(texts, (QStringList{"pre", "launch", "wrap", "post"}));
        // Ticking the box alone enables the fields; no second initialize() is needed.
        box->setChecked(true);
        QVERIFY(edits.first()->isEnabled());
    }

    void commandsComeBackUntrimmed()
    {
        CustomCommands editor;
        // The override is on because a disabled field would take no typed keys.
        editor.initialize(true, true, {}, {}, {}, {});
        const QList<QLineEdit*> edits = commandEdits(editor);
        QTest::keyClicks(edits.at(0), QStringLiteral(" echo hi "));
        QTest::keyClicks(edits.at(1), QStringLiteral("\tprepare"));
        QTest::keyClicks(edits.at(2), QStringLiteral("optirun "));
        QTest::keyClicks(edits.at(3), QStringLiteral(" done"));
        // Leading and trailing spaces survive, as the editor hands back the text exactly as typed.
        QCOMPARE(editor.preLoadCommand(), QStringLiteral(" echo hi "));
        QCOMPARE(editor.wrapperCommand(), QStringLiteral("optirun "));
        QCOMPARE(editor.postexitCommand(), QStringLiteral(" done"));
        QVERIFY(
            editor.findChild<QLabel*>(QStringLiteral("labelCustomCmdsDescription"))->text().contains(QStringLiteral("$INST_JAVA_ARGS")));
        TestSupport::grabToPng(&editor, QStringLiteral("custom-commands"), QSize(640, 520));
    }
};

QTEST_MAIN(CustomCommandsTest)
#include "CustomCommandsTest.moc"
