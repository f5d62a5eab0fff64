/*
 * Tests opening folders and links and starting programs without touching the real desktop. For the
 * whole run a catcher is registered with Qt as handler for file and https links; it records each
 * URL, and the tests compare that list.
 */
#include "filesystem/DesktopServices.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Stands in for the desktop's handler of file links.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class DesktopServicesTest : public QObject {
    Q_OBJECT

    UrlCatcher m_catcher;

private slots:
    void initTestCase()
    {
        // Qt calls the handler by its name, so "open" has to remain a slot of the catcher.
        QDesktopServices::setUrlHandler("file", &m_catcher, "open");
        QDesktopServices::setUrlHandler("https", &m_catcher, "open");
    }
    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("https");
    }
    // Runs before each test, so that the list holds only that test's links.
    void init() { m_catcher.urls.clear(); }

    void openPathCreatesTheFolderFirst()
    {
        QTemporaryDir dir;
        const auto folder = dir.filePath("instances/new one");
        QVERIFY(DesktopServices::openPath(folder, true));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(m_catcher.urls, QList<QUrl>({QUrl::fromLocalFile(folder)}));
    }

    void openPathWithoutCreating()
    {
        QTemporaryDir dir;
        // The request is passed on even though the path does not exist.
        QVERIFY(DesktopServices::openPath(QFileInfo(dir.filePath("missing")), false));
        QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
        QCOMPARE(m_catcher.urls.size(), 1);
    }

    void openUrl()
    {
        QVERIFY(DesktopServices::openUrl(QUrl("https://127.0.0.1/help")));
        QCOMPARE(m_catcher.urls, QList<QUrl>({QUrl("https://127.0.0.1/help")}));
    }

    void runStartsDetached()
    {
        QTemporaryDir dir;
        qint64 pid = 0;
        QVERIFY(DesktopServices::run("/bin/sh", {"-c", "pwd > ran.txt"}, dir.path(), &pid));
        QVERIFY(pid > 0);
        // The program runs on its own, so its output is waited for. The shell creates the file
        // before pwd fills it, hence the check of the size and not of existence.
        QTRY_VERIFY(QFileInfo(dir.filePath("ran.txt")).size() > 0);
        QVERIFY(!DesktopServices::run(dir.filePath("no-such-program"), {}, dir.path()));
    }

    void shellLinkNeedsATarget() { QVERIFY(!DesktopServices::createShellLink("", {}, "", "", "x")); }
};

QTEST_MAIN(DesktopServicesTest)
#include "DesktopServicesTest.moc"
