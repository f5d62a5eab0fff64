/*
 * Checks where ScrollMessageBox puts its texts, what exec() returns for each button, when the
 * option check box is offered, and which body links get opened. Child widgets are reached with
 * findChild() and driven directly, while a UrlSpy records the opened addresses.
 */
#include "ui/dialogs/ScrollMessageBox.h"

#include "Screenshot.h"
#include "UrlSpy.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

class ScrollMessageBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsItsParts()
    {
        QString body;
        // arg() replaces both %1 markers with the same number, so the last entry reads "Mod number
        // 30" and links to page 30.
        for (int i = 1; i <= 30; ++i)
            body += QStringLiteral("<li>Mod number %1 <a href=\"https://example.org/mod/%1\">page</a></li>").arg(i);
        ScrollMessageBox box(nullptr, QStringLiteral("Unavailable mods"), QStringLiteral("<b>These mods could not be checked:</b>"),
                             QStringLiteral("<ul>%1</ul>").arg(body), QStringLiteral("Disable unavailable mods"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Unavailable mods"));
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("<b>These mods could not be checked:</b>"));
        QVERIFY(box.findChild<QTextBrowser*>()->toPlainText().contains(QStringLiteral("Mod number 30")));
        auto* check = box.findChild<QCheckBox*>(QStringLiteral("optionCheckBox"));
        QCOMPARE(check->text(), QStringLiteral("Disable unavailable mods"));
        auto* buttons = box.findChild<QDialogButtonBox*>();
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));

        // Has to come before the isVisible() check, since a child widget counts as visible only
        // once its window is shown.
        TestSupport::grabToPng(&box, QStringLiteral("scroll-message-box"));
        QVERIFY(check->isVisible());
        QVERIFY(!box.isOptionChecked());
        check->setChecked(true);
        QVERIFY(box.isOptionChecked());
    }

    void answers_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("result");
        // The enum values are cast to int to match the column type.
        QTest::newRow("OK") << int(QDialogButtonBox::Ok) << int(QDialog::Accepted);
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << int(QDialog::Rejected);
    }
    void answers()
    {
        QFETCH(int, button);
        QFETCH(int, result);
        ScrollMessageBox box(nullptr, QStringLiteral("t"), QStringLiteral("text"), QStringLiteral("body"));
        // exec() blocks, so the click is queued beforehand and runs once the dialog's event loop
        // starts. Capturing by reference works because exec() returns before the locals go away.
        QTimer::singleShot(0, &box, [&] { box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::StandardButton(button))->click(); });
        QCOMPARE(box.exec(), result);
        // No option text was passed, so the check box stays hidden and the option reads as
        // unchecked. isHidden() is used because the closed box makes isVisible() false anyway.
        QVERIFY(box.findChild<QCheckBox*>()->isHidden());
        QVERIFY(!box.isOptionChecked());
    }

    void bodyLinksOpenOnlyWhenTheyAreWebPages()
    {
        // The file scheme is listed beside https so that an opened file link would be recorded
        // too.
        UrlSpy spy({QStringLiteral("https"), QStringLiteral("file")});
        ScrollMessageBox box(nullptr, QStringLiteral("t"), QString(), QStringLiteral("<a href=\"file:///etc/passwd\">x</a>"));
        auto* browser = box.findChild<QTextBrowser*>();
        emit browser->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        QVERIFY(spy.opened.isEmpty());
        // An empty source shows that the browser did not load the file into itself either.
        QVERIFY(browser->source().isEmpty());
        emit browser->anchorClicked(QUrl(QStringLiteral("https://example.org/mod")));
        // One entry in total: the https link was opened and the file link added nothing.
        QCOMPARE(spy.opened.size(), 1);
    }
};

QTEST_MAIN(ScrollMessageBoxTest)
#include "ScrollMessageBoxTest.moc"
