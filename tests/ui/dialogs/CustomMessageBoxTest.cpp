/*
 * Builds message boxes through CustomMessageBox::selectable and checks their settings, how they
 * treat text and which links they let through. Each box is made without a parent and is not shown
 * by the factory, so a test either closes it and waits for it to delete itself or deletes it
 * directly. The link test emits the labels' linkActivated signal in place of a mouse click and
 * reads from the spy which addresses were opened.
 */
#include "ui/dialogs/CustomMessageBox.h"

#include "Screenshot.h"
#include "UrlSpy.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

class CustomMessageBoxTest : public QObject {
    Q_OBJECT

    QLabel* textLabel(QMessageBox* box) { return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void selectableBuildsAnUnshownBox()
    {
        auto* check = new QCheckBox(QStringLiteral("Don't ask again"));
        // QPointer turns null when the box is destroyed, which the end of this test relies on.
        QPointer<QMessageBox> box =
            CustomMessageBox::selectable(nullptr, QStringLiteral("Delete"), QStringLiteral("Delete <b>it</b>?"), QMessageBox::Question,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No, check);
        QVERIFY(!box->isVisible());
        QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(box->textInteractionFlags(), Qt::TextBrowserInteraction);
        QCOMPARE(box->windowTitle(), QStringLiteral("Delete"));
        QCOMPARE(box->defaultButton(), qobject_cast<QPushButton*>(box->button(QMessageBox::No)));
        QCOMPARE(box->checkBox(), check);
        QCOMPARE(box->textFormat(), Qt::AutoText);

        const QImage picture = TestSupport::grabToPng(box, QStringLiteral("message-box"));
        QVERIFY(!picture.isNull());
        QPointer<QCheckBox> watchedCheck = check;
        box->close();
        // WA_DeleteOnClose deletes through the event loop, so the pointer is not null right after
        // close() and the check has to be retried.
        QTRY_VERIFY(!box);
        // The box owns the check box passed to it, so a caller must not use it once the box is
        // gone.
        QVERIFY(!watchedCheck);
    }

    void outsideTextShowsLiterally()
    {
        QMessageBox* box = CustomMessageBox::selectable(nullptr, QStringLiteral("Error"), QStringLiteral("<b>x</b>"), QMessageBox::Critical,
                                                        QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(textLabel(box)->textFormat(), Qt::PlainText);
        QCOMPARE(textLabel(box)->text(), QStringLiteral("<b>x</b>"));
        // Nothing closes this box, so WA_DeleteOnClose does not apply and it is deleted by hand.
        delete box;
    }

    void onlyWebLinksOpen()
    {
        // The refused schemes are registered too, so that opening one of them would show up in the
        // spy.
        UrlSpy spy({QStringLiteral("https"), QStringLiteral("file"), QStringLiteral("steam")});
        QMessageBox* box = CustomMessageBox::selectable(
            nullptr, QStringLiteral("Links"), QStringLiteral("<a href=\"file:///etc/passwd\">a</a> <a href=\"https://example.org\">b</a>"));
        QLabel* label = textLabel(box);
        QVERIFY(!label->openExternalLinks());
        emit label->linkActivated(QStringLiteral("file:///etc/passwd"));
        emit label->linkActivated(QStringLiteral("steam://run/1"));
        QVERIFY(spy.opened.isEmpty());
        emit label->linkActivated(QStringLiteral("https://example.org"));
        QCOMPARE(spy.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org"))});

        // Informative text set by the caller afterwards is guarded as well once the box shows.
        box->setInformativeText(QStringLiteral("<a href=\"file:///x\">more</a>"));
        box->show();
        auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(informative);
        QVERIFY(!informative->openExternalLinks());
        emit informative->linkActivated(QStringLiteral("file:///x"));
        // The one entry is still the web link from above, so the file link added nothing.
        QCOMPARE(spy.opened.size(), 1);
        delete box;
    }
};

QTEST_MAIN(CustomMessageBoxTest)
#include "CustomMessageBoxTest.moc"
