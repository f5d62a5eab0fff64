/*
 * Runs real network jobs against a loopback server and checks the dialog that opens when some of
 * their requests fail. The address "/b" answers with an error until m_bAnswers is set, which lets
 * a test decide when a retry can work. The dialog does not block the test: it is found among the
 * open windows, inspected, and answered by clicking its buttons. Since the search takes any
 * visible dialog, each test has to answer its own before the next begins.
 */
#include "app/LauncherNetEnvironment.h"

#include "Screenshot.h"
#include "TestHttpServer.h"
#include "app/Application.h"
#include "net/ChecksumValidator.h"
#include "net/NetJob.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/NetworkJobFailedDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <memory>

using Reply = TestHttpServer::Reply;

namespace {

// Skips hidden dialogs, so one that is closed but not yet deleted does not count. Gives null when
// there is none, which lets the tests poll it.
NetworkJobFailedDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<NetworkJobFailedDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The dialog must exist and have that button, as neither is checked. The click is handled before
// this returns, but its effects on the job may come later.
void press(NetworkJobFailedDialog* dialog, QDialogButtonBox::StandardButton button)
{
    dialog->findChild<QDialogButtonBox*>(QStringLiteral("dialogButtonBox"))->button(button)->click();
}

}  // namespace

class LauncherNetEnvironmentTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    TestHttpServer m_server;
    // Whether "/b" answers; the other two always do.
    std::atomic_bool m_bAnswers = false;

    // A job of three requests, one of which fails until told otherwise.
    NetJob::Ptr threeRequests()
    {
        // The job's name ends up in the dialog's message. The caller holds the job, and
        // aJobGoneMeanwhileHearsNothing relies on being able to let it go.
        auto job = makeShared<NetJob>(QStringLiteral("Three files"), launcherApplication()->network());
        for (const char* path : {"/a", "/b", "/c"})
            job->addNetAction(Net::Request::makeByteArray(m_server.url(QLatin1String(path))).first);
        return job;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Relative paths now lead into the temporary folder, so this comes before the settings and
        // services are set up.
        QVERIFY(QDir::setCurrent(m_data.path()));
        launcherApplication()->initGlobalSettings();
        launcherApplication()->initServices();
        // One retry round: a failing request has had two attempts when the dialog opens.
        launcherApplication()->settings()->set(QStringLiteral("NetworkRetryLimit"), 1);
        QVERIFY(m_server.start());
        m_server.serve("/a", Reply::ok("a"));
        m_server.serve("/c", Reply::ok("c"));
        // The flag is read at each request, so "/b" can recover while a job is waiting. It is
        // atomic so that it can be read safely if the server answers on another thread.
        m_server.serve("/b",
                       [this](const TestHttpServer::Received&) { return m_bAnswers ? Reply::ok("b") : Reply::withStatus(500, "down"); });
    }
    void init()
    {
        m_bAnswers = false;
        m_server.clearReceived();
    }

    void retryRequestsOnlyTheFailedAddress()
    {
        // The dialog takes the active window as its parent, so one has to be active before the job
        // fails.
        QWidget window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        auto job = threeRequests();
        QSignalSpy succeeded(job.get(), &Task::succeeded);
        job->start();
        QTRY_VERIFY(openDialog());
        // Becomes null when the dialog is deleted, which the last check of this test waits for.
        QPointer<NetworkJobFailedDialog> dialog = openDialog();
        QCOMPARE(dialog->windowTitle(), "Network error");
        QCOMPARE(dialog->parentWidget(), &window);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->findChild<QLabel*>("failLabel")->text(), "A network operation has failed: Three files");
        // Of the 3 requests "/a" and "/c" succeed; "/b" fails at first and again in its one retry
        // round, which makes 2 attempts.
        QCOMPARE(dialog->findChild<QLabel*>("requestCountLabel")->text(), "Out of 3 requests, only 2 succeeded after 2 attempts");
        auto* rows = dialog->findChild<QTreeWidget*>("detailsTable");
        QCOMPARE(rows->topLevelItemCount(), 1);
        QCOMPARE(rows->topLevelItem(0)->text(0), m_server.url("/b").toString());
        QVERIFY(!rows->topLevelItem(0)->text(1).isEmpty());
        // The job is still undecided while the dialog is open, and that is what allows a retry to
        // turn it into a success.
        QVERIFY(job->isRunning());

        m_bAnswers = true;
        // Forgets the earlier requests, so the count of 1 after Retry covers only what the button
        // sent: "/b", and not the two files already fetched.
        m_server.clearReceived();
        press(dialog, QDialogButtonBox::Retry);
        QTRY_COMPARE(succeeded.size(), 1);
        QCOMPARE(m_server.received().size(), 1);
        QCOMPARE(m_server.received().first().url.path(), "/b");
        QTRY_VERIFY(!dialog);
    }

    void abortFailsWithTheReason()
    {
        auto job = threeRequests();
        QSignalSpy failed(job.get(), &Task::failed);
        job->start();
        QTRY_VERIFY(openDialog());
        // Taken while the job waits for an answer; the same count afterwards shows that Abort
        // sends nothing more.
        const int requestsBefore = int(m_server.received().size());
        press(openDialog(), QDialogButtonBox::Abort);
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        QCOMPARE(m_server.received().size(), requestsBefore);
        QTRY_VERIFY(!openDialog());
    }

    // Each row says why its file failed, as the request reported it: a file that fails its check or
    // cannot be written is no "Unknown error".
    void rowsSayWhyTheFilesFailed()
    {
        m_server.serve("/mod.jar", Reply::ok("not the mod the pack names"));
        const QDir mods(m_data.filePath(QStringLiteral("mods")));
        auto checked = Net::Request::makeFile(m_server.url("/mod.jar"), mods.filePath(QStringLiteral("checked.jar")));
        // Forty zeros have the form of a SHA-1 sum but do not match the served text, so the
        // download arrives and then fails its check.
        checked->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, QString(40, QLatin1Char('0'))));
        // With ".jar" the name has 304 characters, over the 255 bytes that common file systems
        // allow, so the file cannot be written.
        auto unwritable = Net::Request::makeFile(m_server.url("/mod.jar"), mods.filePath(QString(300, QLatin1Char('n')) + ".jar"));
        auto job = makeShared<NetJob>(QStringLiteral("Mod Download Modrinth"), launcherApplication()->network());
        job->addNetAction(checked);
        job->addNetAction(unwritable);
        job->start();
        QTRY_VERIFY(openDialog());
        auto* rows = openDialog()->findChild<QTreeWidget*>("detailsTable");
        QCOMPARE(rows->topLevelItemCount(), 2);
        QStringList errors;
        for (int row = 0; row < rows->topLevelItemCount(); ++row)
            errors.append(rows->topLevelItem(row)->text(1));
        // The rows may come in either order. Sorting puts "Checksum" before "Failed", so the
        // indexes below are fixed.
        errors.sort();
        QVERIFY2(errors[0].startsWith("Checksum mismatch: expected 0000000000000000000000000000000000000000, got "), qPrintable(errors[0]));
        // Only the start and end are compared, because the path between them changes with the
        // temporary folder.
        QVERIFY2(errors[1].startsWith("Failed to commit changes to ") && errors[1].endsWith("File name too long"), qPrintable(errors[1]));
        TestSupport::useBuiltInIconTheme();
        TestSupport::grabToPng(openDialog(), QStringLiteral("network-job-failed-reasons"), openDialog()->size());
        press(openDialog(), QDialogButtonBox::Abort);
        QTRY_VERIFY(!openDialog());
    }

    void aJobGoneMeanwhileHearsNothing()
    {
        auto job = threeRequests();
        job->start();
        QTRY_VERIFY(openDialog());
        QPointer<NetJob> gone = job.get();
        // Drops the test's own hold on the job while the dialog stays open. The deletion may
        // follow later, so it is waited for before Retry is pressed.
        job.reset();
        QTRY_VERIFY(!gone);
        m_bAnswers = true;
        m_server.clearReceived();
        press(openDialog(), QDialogButtonBox::Retry);
        // That nothing arrives cannot be polled for, so the event loop runs for 50 ms to give a
        // stray request time to reach the server.
        QTest::qWait(50);
        QVERIFY(m_server.received().isEmpty());
    }
};

// The launcher's Application has to exist before the test runs, because initTestCase sets up its
// settings and services.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    LauncherNetEnvironmentTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LauncherNetEnvironmentTest.moc"
