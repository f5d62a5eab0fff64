/*
 * Checks an EditableLabel inside a real, active window: when it reports a new text, when it
 * restores the old one, and how it looks under application-wide styles. Editing starts when the
 * inner text field gets the focus and ends with Return, Escape or the focus moving to a second
 * field. Each test starts from the text "Alpha", which decides whether leaving the field counts as
 * a change.
 */
#include "ui/framework/EditableLabel.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

// A window with the label and a second field to move the focus to.
class EditableLabelTest : public QObject {
    Q_OBJECT

    QWidget* m_window = nullptr;
    EditableLabel* m_label = nullptr;
    QLineEdit* m_other = nullptr;

    // The label does not hand out its text field, so the tests find it among the label's children.
    QTextEdit* editor() { return m_label->findChild<QTextEdit*>(); }
    void edit(const QString& text)
    {
        // The focus comes first and its events are handled before any typing, so that the label is
        // already editing when the text changes. Selecting everything makes the keys replace
        // "Alpha" instead of adding to it.
        editor()->setFocus();
        QApplication::processEvents();
        editor()->selectAll();
        QTest::keyClicks(editor(), text);
    }

private Q_SLOTS:
    void init()
    {
        m_window = new QWidget;
        auto* layout = new QVBoxLayout(m_window);
        m_label = new EditableLabel(m_window);
        m_other = new QLineEdit(m_window);
        layout->addWidget(m_label);
        layout->addWidget(m_other);
        m_label->setText(QStringLiteral("Alpha"));
        m_window->show();
        QApplication::setActiveWindow(m_window);
        // Without an active window no field gets the keyboard focus, and the focus-driven tests
        // would mean nothing.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }
    // The label and the second field are children of the window and go with it.
    void cleanup() { delete m_window; }

    // An application sheet that frames and pads text fields, as the glass theme's does, leaves the label
    // room for all of its text.
    void aThemesSheetDoesNotClipTheText()
    {
        qApp->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid #82C3E4; padding: 4px 8px; }"));
        m_label->setFixedWidth(120);
        m_label->setText(QStringLiteral("No Instance Selected"));
        QApplication::processEvents();
        // The viewport is what remains after the sheet's border and padding, so the document has
        // to fit into that and not into the outer height.
        QVERIFY(editor()->viewport()->height() >= int(editor()->document()->size().height()));
        // The sheet belongs to the application and would otherwise style the windows of the tests
        // that follow.
        qApp->setStyleSheet(QString());
    }

    // A theme switch changes the application's palette: the text takes the new colours, on a clear
    // background still.
    void theTextFollowsAThemeSwitch()
    {
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Text, QColor(240, 240, 240));
        dark.setColor(QPalette::Window, QColor(40, 40, 40));
        QApplication::setPalette(dark);
        QApplication::processEvents();
        // The colours are read while the dark palette is set but compared after it is put back: a
        // failed QCOMPARE leaves the function at once and would leave the later tests dark.
        const QColor text = editor()->palette().color(QPalette::Text);
        const QColor base = editor()->palette().color(QPalette::Base);
        QApplication::setPalette(before);
        QCOMPARE(text, QColor(240, 240, 240));
        QCOMPARE(base.alpha(), 0);
    }

    void escapeRestoresTheText()
    {
        QSignalSpy changed(m_label, &EditableLabel::textChanged);
        edit(QStringLiteral("Beta"));
        QTest::keyClick(editor(), Qt::Key_Escape);
        QCOMPARE(editor()->toPlainText(), QStringLiteral("Alpha"));
        // Escape also gives up the focus, and since the old text is back by then, leaving the
        // field reports nothing.
        QVERIFY(!editor()->hasFocus());
        QCOMPARE(changed.count(), 0);
    }

    void returnReportsTheNewTextOnce()
    {
        QSignalSpy changed(m_label, &EditableLabel::textChanged);
        edit(QStringLiteral("Beta"));
        QTest::keyClick(editor(), Qt::Key_Return);
        // Exactly one report, even where the key and the end of editing could both cause one.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("Beta"));
        // The key ends the editing and must not reach the text as a line break.
        QVERIFY(!editor()->toPlainText().contains(QLatin1Char('\n')));
    }

    void leavingUnchangedReportsNothing()
    {
        QSignalSpy changed(m_label, &EditableLabel::textChanged);
        editor()->setFocus();
        QApplication::processEvents();
        m_other->setFocus();
        QApplication::processEvents();
        QCOMPARE(changed.count(), 0);
    }

    void setTextWhileEditingIsReported()
    {
        QSignalSpy changed(m_label, &EditableLabel::textChanged);
        editor()->setFocus();
        QApplication::processEvents();
        // The text changes by a call, not by typing. Once the focus has left, it has been reported
        // like a typed one, because it differs from "Alpha".
        m_label->setText(QStringLiteral("Gamma"));
        m_other->setFocus();
        QApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("Gamma"));
    }
};

QTEST_MAIN(EditableLabelTest)
#include "EditableLabelTest.moc"
