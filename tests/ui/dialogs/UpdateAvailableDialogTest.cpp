/*
 * These tests check the texts of the update dialog, the result code each way of closing it gives,
 * and which links in the release notes may be opened. A spy is registered for several address
 * schemes and records what would have been opened, so nothing leaves the test. Each test builds
 * its own dialog, and only the spy is shared.
 */
#include "ui/dialogs/UpdateAvailableDialog.h"

#include "Screenshot.h"
#include "UrlSpy.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

class UpdateAvailableDialogTest : public QObject {
    Q_OBJECT

    UrlSpy m_spy{{"https", "http", "file", "javascript"}};

    // Looks a widget up by type and object name; T has to be given by the caller, as it cannot be
    // deduced.
    template <typename T>
    static T* child(QWidget& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }
    // The spy lives as long as the test object, so addresses from an earlier test have to be
    // cleared.
    void init() { m_spy.opened.clear(); }

    void namesBothVersions()
    {
        UpdateAvailableDialog dialog(QStringLiteral("2.0.0"), QStringLiteral("2.1.0"), QString());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Update Available"));
        QCOMPARE(child<QLabel>(dialog, "headerLabel")->text(), QStringLiteral("A new version of Quor Launcher is available!"));
        QCOMPARE(child<QLabel>(dialog, "versionAvailableLabel")->text(),
                 QStringLiteral("Version 2.1.0 is now available - you have 2.0.0 . Would you like to download it now?"));
        QVERIFY(!child<QLabel>(dialog, "icon")->pixmap().isNull());
        QVERIFY(child<QPushButton>(dialog, "installButton")->isDefault());
    }

    void eachButtonEndsWithItsCode_data()
    {
        QTest::addColumn<QString>("button");
        // The codes lie above Qt's own 0 and 1, so skipping or postponing cannot be mistaken for a
        // plain reject; Escape gives that 0.
        QTest::addColumn<int>("code");
        QTest::newRow("install") << "installButton" << 10;
        QTest::newRow("later") << "delayButton" << 11;
        QTest::newRow("skip") << "skipButton" << 12;
        QTest::newRow("escape") << "" << 0;
    }
    void eachButtonEndsWithItsCode()
    {
        QFETCH(QString, button);
        QFETCH(int, code);
        UpdateAvailableDialog dialog(QStringLiteral("2.0.0"), QStringLiteral("2.1.0"), QString());
        // exec() blocks, so the click is queued first and runs once the dialog's event loop has
        // started.
        QTimer::singleShot(0, &dialog, [&] {
            if (button.isEmpty())
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.findChild<QPushButton*>(button)->click();
        });
        QCOMPARE(dialog.exec(), code);
    }

    void onlyWebLinksOfTheNotesOpen()
    {
        const QString notes = QStringLiteral(
            "## Changes\n\n- [Release page](https://quor.example/releases/2.1.0)\n- [script](javascript:alert(1))\n"
            "- <a href=\"file:///etc/passwd\">a file</a>\n");
        UpdateAvailableDialog dialog(QStringLiteral("2.0.0"), QStringLiteral("2.1.0"), notes);
        auto* browser = child<QTextBrowser>(dialog, "releaseNotes");
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Release page")));
        // The browser must not follow links itself; it only reports them through anchorClicked,
        // where the dialog decides.
        QVERIFY(!browser->openLinks());
        // Emitting the signal stands for a click on each link. Of the three, only the https
        // address may reach the spy.
        for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "https://quor.example/releases/2.1.0"})
            emit browser->anchorClicked(QUrl(QLatin1String(link)));
        QCOMPARE(m_spy.opened, QList<QUrl>{QUrl(QStringLiteral("https://quor.example/releases/2.1.0"))});
        // An empty source shows that the browser has not moved on to one of the links.
        QVERIFY(browser->source().isEmpty());
    }

    void screenshot()
    {
        UpdateAvailableDialog dialog(QStringLiteral("2.0.0"), QStringLiteral("2.1.0"),
                                     QStringLiteral("## What is new\n\n- Faster start-up\n- The news dialog remembers its size\n\n"
                                                    "See the [release page](https://quor.example/releases/2.1.0)."));
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("update-available-dialog"), QSize(636, 352));
        QCOMPARE(picture.size(), QSize(636, 352));
    }
};

QTEST_MAIN(UpdateAvailableDialogTest)
#include "UpdateAvailableDialogTest.moc"
