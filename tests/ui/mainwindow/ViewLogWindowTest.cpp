/*
 * Drives the launcher's log window from opening to destruction against a log file written into a
 * temporary directory. The set-up step makes that directory the working directory and writes the
 * file before it initialises the settings. The single test then checks the page, picks the file,
 * closes the window and waits until the window object is gone. A log capture spans the whole test,
 * so the start and the stop of the watching can both be counted.
 */
#include "ui/mainwindow/ViewLogWindow.h"

#include "FileFixtures.h"
#include "Screenshot.h"
#include "app/Application.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/LogView.h"
#include "ui/instancepages/OtherLogsPage.h"

#include "../../tasks/LogCapture.h"

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class ViewLogWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        // The log file is written under a relative path, and the page lists it under that same
        // path, so the working directory has to change first.
        QVERIFY(QDir::setCurrent(m_dataDir.path()));
        QVERIFY(TestSupport::writeFile(QStringLiteral("logs/QuorLauncher-0.log"),
                                       "    0.120 Info: Quor Launcher 1.0.0, (c) 2026 the Quor authors\n"
                                       "    0.130 Debug: Version    : 1.0.0\n"
                                       "    2.400 Warning: Failed to read the account list file accounts.json\n"
                                       "    3.000 Critical: Could not open the instance folder\n"));
        launcherApplication()->initGlobalSettings();
    }

    // The window opens its page once and closes it once, and no page can stop it closing.
    void showsTheLauncherLogsAndAlwaysCloses()
    {
        // Must exist before the window, because "Started watching" is logged while the window is
        // being opened.
        LogCapture log;
        // The test never deletes the window. The QPointer becomes null once the window has been
        // destroyed after closing, which the wait at the end relies on.
        QPointer<ViewLogWindow> window = new ViewLogWindow(nullptr);
        QCOMPARE(window->windowTitle(), QStringLiteral("View Launcher Logs"));
        auto* page = qobject_cast<OtherLogsPage*>(window->centralWidget());
        QVERIFY(page);
        QCOMPARE(page->id(), QStringLiteral("launcher-logs"));
        QCOMPARE(page->displayName(), QStringLiteral("Launcher Logs"));
        QVERIFY(window->isVisible());
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Started watching")), 1);

        auto* files = page->findChild<QComboBox*>(QStringLiteral("selectLogBox"));
        QCOMPARE(files->itemText(0), QStringLiteral("Current logs"));
        QCOMPARE(files->itemText(1), QStringLiteral("logs/QuorLauncher-0.log"));
        files->setCurrentIndex(1);
        QVERIFY(page->findChild<LogView*>()->toPlainText().contains(QStringLiteral("Could not open the instance folder")));
        TestSupport::grabToPng(window, QStringLiteral("launcher-log-window"), QSize(760, 540));

        QSignalSpy closing(window.data(), &ViewLogWindow::isClosing);
        QVERIFY(window->close());
        QCOMPARE(closing.count(), 1);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Stopped watching")), 1);
        // Destruction comes through the event loop, so this keeps processing events until the
        // pointer is null. The spy is then compared again, to catch a second isClosing sent while
        // the window goes away.
        QTRY_VERIFY(!window);
        QCOMPARE(closing.count(), 1);
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    ViewLogWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ViewLogWindowTest.moc"
