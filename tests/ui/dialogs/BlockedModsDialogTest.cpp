// The files a pack may not download, as the user is asked for them: each with its page, hash and whether a
// copy was found. The download folders are watched; files there are recognised by name and hash, dropped
// ones by hash alone, and the dialog accepts once all are found.

#include "../mainwindow/GridTestSupport.h"
#include "FileFixtures.h"
#include "Screenshot.h"
#include "UrlSpy.h"
#include "modpacks/BlockedMod.h"
#include "ui/dialogs/BlockedModsDialog.h"
#include "utils/Hashing.h"

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// Empty content leaves the hash empty, which makes a record that can be recognised by name only.
// The page address takes the name up to its first dot and a number below 10000 derived from the
// whole name: "create-1.0.jar" gives "create-1". Tests therefore compare with the record's own
// websiteUrl instead of a fixed text.
BlockedMod record(const QString& name, const QByteArray& content)
{
    BlockedMod mod;
    mod.name = name;
    mod.websiteUrl =
        QStringLiteral("https://www.curseforge.com/minecraft/mc-mods/%1/download/%2").arg(name.section('.', 0, 0)).arg(qHash(name) % 10000);
    mod.hash = content.isEmpty() ? QString() : Hashing::hash(content, Hashing::Algorithm::Sha1);
    mod.targetFolder = QStringLiteral("mods");
    return mod;
}

// Acts out a drag and drop of local files. sendEvent() delivers at once and does not take
// ownership, so the events and the mime data, which the events only point to, can live on the
// stack.
void drop(QWidget* target, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    QMimeData mime;
    mime.setUrls(urls);
    // A drop reaches only the widget that took the drag as it entered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Finds the button by its standard role, because the dialog gives it another text, such as "Skip".
QPushButton* okButton(QDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// The listing as the user reads it: markup is gone, so tags appear here only if the dialog escaped
// them.
QString listing(QDialog& dialog)
{
    return dialog.findChild<QTextBrowser*>(QStringLiteral("textBrowserModsListing"))->toPlainText();
}

// One entry per line of the text. Skipping empty parts makes an empty browser give an empty list,
// not a list with one empty string.
QStringList watched(QDialog& dialog)
{
    return dialog.findChild<QTextBrowser*>(QStringLiteral("textBrowserWatched"))
        ->toPlainText()
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Counts the hashing runs the dialog starts, from its log.
QAtomicInt hashingRuns;
// Counts the requests that arrive while a run is still busy. Like hashingRuns it only grows and is
// shared by all tests, so tests compare it with a value taken earlier.
QAtomicInt queuedRuns;
QtMessageHandler previousHandler = nullptr;
// Recognises the runs by the wording of the log messages, so a change of that wording in the
// dialog has to be made here too. A message handler can be called from any thread, hence the
// atomic counters.
void countRuns(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("there are pending hash tasks, building and running tasks")))
        ++hashingRuns;
    if (message.contains(QLatin1String("queueing another run of the hashing task")))
        ++queuedRuns;
    // Every message is passed on, counted or not, so the test log stays complete.
    previousHandler(type, context, message);
}

}  // namespace

// The tests hand the dialog a list of records and read the outcome from that same list: the dialog
// works on the caller's list and sets matched, localPath and move in it. The list must therefore
// outlive the dialog, and is declared before it in each test.
class BlockedModsDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;

    QString path(const QString& relative) const { return m_data.path(relative); }

private Q_SLOTS:
    // Runs once, before the first test. The handler it replaces is kept, because countRuns()
    // forwards to it.
    void initTestCase() { previousHandler = qInstallMessageHandler(countRuns); }

    // Runs before each test and before each data row, and a failed check here skips that test. It
    // puts every setting the dialog tests vary back to a known value, with moving and recursive
    // watching off; a test that needs another value sets it before it builds its dialog.
    void init()
    {
        QVERIFY(m_data.prepare());
        QVERIFY(QDir().mkpath(path("Downloads")) && QDir().mkpath(path("central")));
        m_data.settings()->set(QStringLiteral("DownloadsDir"), path("Downloads"));
        m_data.settings()->set(QStringLiteral("CentralModsDir"), path("central"));
        m_data.settings()->set(QStringLiteral("MoveModsFromDownloadsDir"), false);
        m_data.settings()->set(QStringLiteral("DownloadsDirWatchRecursive"), false);
    }

    void listsEachFileAsWrittenWithItsPageAndHash()
    {
        // The second record has markup as its name, no hash, and then a page that is not a web
        // page.
        QList<BlockedMod> mods{record("create-1.0.jar", "create"), record("<b>x</b>", QByteArray())};
        mods[1].websiteUrl = QStringLiteral("file:///etc");
        BlockedModsDialog dialog(nullptr, QStringLiteral("Blocked mods found"), QStringLiteral("Get them<br/>by hand."), mods, "sha1");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Blocked mods found"));
        const QString text = listing(dialog);
        QVERIFY2(text.contains(QStringLiteral("create-1.0.jar: ") + mods.first().websiteUrl), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Hash: ") + mods.first().hash));
        QCOMPARE(text.count(QStringLiteral("✘ Not Found")), 2);
        // The tags of the name are still readable in the plain text, so the name was shown as text
        // and not taken as markup.
        QVERIFY(text.contains(QStringLiteral("<b>x</b>: file:///etc")));
        QCOMPARE(okButton(dialog)->text(), QStringLiteral("Skip"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelModsFound"))->text(), QStringLiteral("Please download the missing mods."));

        // Only web pages open, from the listing and from "Open Missing" alike.
        UrlSpy spy({"http", "https", "file"});
        auto* browser = dialog.findChild<QTextBrowser*>(QStringLiteral("textBrowserModsListing"));
        emit browser->anchorClicked(QUrl(QStringLiteral("file:///etc")));
        emit browser->anchorClicked(QUrl(mods.first().websiteUrl));
        dialog.findChild<QPushButton*>(QStringLiteral("openMissingButton"))->click();
        // The same page twice: once from the click in the listing, once from "Open Missing". The
        // file URL of the second record was asked for in both ways and is in neither place.
        QCOMPARE(spy.opened, (QList<QUrl>{QUrl(mods.first().websiteUrl), QUrl(mods.first().websiteUrl)}));
    }

    // When withHash is set, the record carries the hash of "mod", so a file matches by hash only
    // if its content is "mod". The rows vary one thing at a time: the name, the hash, or the
    // folder.
    void filesInTheWatchedFoldersAreRecognised_data()
    {
        QTest::addColumn<QString>("recordName");
        QTest::addColumn<bool>("withHash");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<bool>("found");
        QTest::newRow("no hash: the name in other case")
            << "SomeMod.jar" << false << "Downloads/SOMEMOD.JAR" << QByteArray("x") << false << true;
        QTest::newRow("no hash: a loose name is not enough")
            << "some mod 1 2 jar" << false << "Downloads/Some-Mod_1.2.jar" << QByteArray("x") << false << false;
        // "Some-Mod_1.2.jar" equals "some mod 1 2 jar" once case is ignored and the separators are
        // read as spaces. So loose a match counts only together with the right hash, as the rows
        // around this one show.
        QTest::newRow("a loose name with the hash")
            << "some mod 1 2 jar" << true << "Downloads/Some-Mod_1.2.jar" << QByteArray("mod") << false << true;
        QTest::newRow("a loose name with another hash")
            << "some mod 1 2 jar" << true << "Downloads/Some-Mod_1.2.jar" << QByteArray("other") << false << false;
        QTest::newRow("the name with another hash") << "a.jar" << true << "Downloads/a.jar" << QByteArray("other") << false << false;
        QTest::newRow("downloads subfolder, not recursive")
            << "a.jar" << true << "Downloads/sub/a.jar" << QByteArray("mod") << false << false;
        QTest::newRow("downloads subfolder, recursive") << "a.jar" << true << "Downloads/sub/a.jar" << QByteArray("mod") << true << true;
        // Subfolders of the central folder are searched although the recursive setting is off;
        // that setting concerns the downloads folder only.
        QTest::newRow("central mods subfolder") << "a.jar" << true << "central/1.20/a.jar" << QByteArray("mod") << false << true;
        // The content has the right hash, but in a watched folder the name has to fit as well.
        // Dropped files are treated differently, see
        // aDroppedFileIsRecognisedByItsHashAndItsFolderWatched().
        QTest::newRow("another name") << "a.jar" << true << "Downloads/b.jar" << QByteArray("mod") << false << false;
    }
    void filesInTheWatchedFoldersAreRecognised()
    {
        QFETCH(QString, recordName);
        QFETCH(bool, withHash);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, recursive);
        QFETCH(bool, found);
        // The setting and the file are in place before the dialog exists, so no later change in a
        // folder is needed for the file to be found.
        m_data.settings()->set(QStringLiteral("DownloadsDirWatchRecursive"), recursive);
        QVERIFY(TestSupport::writeFile(path(file), content));
        QList<BlockedMod> mods{record(recordName, withHash ? QByteArray("mod") : QByteArray())};
        const int runsBefore = hashingRuns;
        BlockedModsDialog dialog(nullptr, QString(), QString(), mods, "sha1");
        dialog.show();
        if (found) {
            // Nobody clicks: the only record is found, so the dialog accepts by itself. The macro
            // keeps the event loop running while it waits.
            QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(mods.first().localPath, path(file));
            QVERIFY(listing(dialog).contains(QStringLiteral("✔ Found at ") + path(file)));
        } else {
            // There is no event to wait for when nothing is to be found, so the scan and the
            // hashing get a fixed time before the record is checked.
            QTest::qWait(300);
            QVERIFY(!mods.first().matched);
            QVERIFY(dialog.isVisible());
        }
        // A record without hash found by its name is not hashed.
        if (!withHash && found)
            QCOMPARE(int(hashingRuns), runsBefore);
    }

    // Nothing left to find: the dialog closes by itself once it runs, accepted.
    void nothingMissingClosesByItself_data()
    {
        // The row with no file covers the empty list, which counts as complete.
        QTest::addColumn<int>("files");
        QTest::newRow("every file found") << 2;
        QTest::newRow("no file") << 0;
    }
    void nothingMissingClosesByItself()
    {
        QFETCH(int, files);
        QList<BlockedMod> mods;
        for (int i = 0; i < files; ++i) {
            mods.append(record(QStringLiteral("m%1.jar").arg(i), "m"));
            // The records come in already marked as found. The files themselves are not written,
            // so the dialog has to go by the marks.
            mods.last().matched = true;
            mods.last().localPath = path(QStringLiteral("Downloads/m%1.jar").arg(i));
        }
        BlockedModsDialog dialog(nullptr, QString(), QString(), mods, "sha1");
        // Should it stay open, the test ends it with a result of its own.
        QTimer::singleShot(10000, &dialog, [&dialog] { dialog.done(-1); });
        // The timer's -1 is neither Accepted (1) nor Rejected (0), so a dialog that stays open
        // fails here instead of blocking the test for good. With the dialog as its context, the
        // timer ends with it.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }

    void aDroppedFileIsRecognisedByItsHashAndItsFolderWatched()
    {
        QVERIFY(TestSupport::writeFile(path("elsewhere/download (1).jar"), "create"));
        QVERIFY(TestSupport::writeFile(path("elsewhere/wrong.jar"), "wrong"));
        // The first record can be recognised by the hash of "create" whatever the file is called.
        // The second has no hash, so neither dropped file can stand for it.
        QList<BlockedMod> mods{record("create-1.0.jar", "create"), record("jei-1.0.jar", QByteArray())};
        BlockedModsDialog dialog(nullptr, QStringLiteral("Blocked mods found"), QString(), mods, "sha1");
        dialog.show();
        drop(&dialog, {path("elsewhere/wrong.jar"), path("elsewhere/download (1).jar")});
        QTRY_VERIFY(mods.at(0).matched);
        QCOMPARE(mods.at(0).localPath, path("elsewhere/download (1).jar"));
        QVERIFY(!mods.at(1).matched);
        // One record is still missing, so the dialog must not accept yet.
        QVERIFY(dialog.isVisible());
        QVERIFY(watched(dialog).contains(path("elsewhere")));
        // The folder is watched from now on: the second file appears there and is found by its name.
        QVERIFY(TestSupport::writeFile(path("elsewhere/JEI-1.0.JAR"), "anything"));
        QTRY_VERIFY(mods.at(1).matched);
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The record is marked for moving only if the setting is on and the file lies in the downloads
    // folder itself.
    void aFileFromTheDownloadsFolderIsMovedWhenTheSettingsSaySo_data()
    {
        QTest::addColumn<bool>("moveSetting");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("move");
        QTest::newRow("downloads, moving on") << true << "Downloads" << true;
        QTest::newRow("downloads, moving off") << false << "Downloads" << false;
        // A neighbour whose name begins the same is not the downloads folder: its files are copied.
        QTest::newRow("Downloads2, moving on") << true << "Downloads2" << false;
        QTest::newRow("elsewhere, moving on") << true << "elsewhere" << false;
    }
    void aFileFromTheDownloadsFolderIsMovedWhenTheSettingsSaySo()
    {
        QFETCH(bool, moveSetting);
        QFETCH(QString, folder);
        QFETCH(bool, move);
        m_data.settings()->set(QStringLiteral("MoveModsFromDownloadsDir"), moveSetting);
        QVERIFY(TestSupport::writeFile(path(folder + "/a.jar"), "a"));
        QList<BlockedMod> mods{record("a.jar", "a")};
        BlockedModsDialog dialog(nullptr, QString(), QString(), mods, "sha1");
        // The file is handed over directly, because only Downloads is a watched folder here;
        // Downloads2 and elsewhere are not.
        dialog.addFile(path(folder + "/a.jar"));
        QTRY_VERIFY(mods.first().matched);
        // Only the mark on the record is checked, not a move on the disk.
        QCOMPARE(mods.first().move, move);
    }

    void aFoundFileThatGoesIsMissingAgain()
    {
        QVERIFY(TestSupport::writeFile(path("Downloads/a.jar"), "a"));
        // The first record is found by its name. The other two have no file, which keeps the
        // dialog open while the first one comes and goes.
        QList<BlockedMod> mods{record("a.jar", QByteArray()), record("b.jar", "b"), record("c.jar", "c")};
        BlockedModsDialog dialog(nullptr, QString(), QString(), mods, "sha1");
        dialog.show();
        QTRY_VERIFY(mods.at(0).matched);
        // Nothing tells the dialog of the removal; it has to notice it through the watched folder.
        QVERIFY(QFile::remove(path("Downloads/a.jar")));
        QTRY_VERIFY(!mods.at(0).matched);
        QVERIFY(mods.at(0).localPath.isEmpty());
        // All three are missing now, so the listing was rewritten and not just the record.
        QCOMPARE(listing(dialog).count(QStringLiteral("✘ Not Found")), 3);

        UrlSpy spy({"http", "https", "file"});
        // Marking the record from outside shows that "Open Missing" reads the list at the moment
        // of the click: it opens the pages of the first and third records and leaves out the
        // second.
        mods[1].matched = true;
        dialog.findChild<QPushButton*>(QStringLiteral("openMissingButton"))->click();
        QCOMPARE(spy.opened, (QList<QUrl>{QUrl(mods.at(0).websiteUrl), QUrl(mods.at(2).websiteUrl)}));
    }

    // Requests that arrive during a run are merged: two files added while the first run is busy
    // are logged as queued twice, but lead to one further run that handles both.
    void aScanDuringAHashingRunLeadsToExactlyOneMore()
    {
        // Large enough that the first run is still hashing when the next files arrive.
        QVERIFY(TestSupport::writeFile(path("Downloads/big.jar"), QByteArray(32 << 20, 'b')));
        QVERIFY(TestSupport::writeFile(path("elsewhere/one.jar"), "one"));
        QVERIFY(TestSupport::writeFile(path("elsewhere/two.jar"), "two"));
        // The name big.jar fits its record, so the file is hashed, but its content never matches.
        // The other two are recognised by hash alone, since one.jar and two.jar are not the names
        // of their records.
        QList<BlockedMod> mods{record("big.jar", "not big"), record("x.jar", "one"), record("y.jar", "two")};
        // The count expected once the dialog's first run has started: if 4 runs were logged so
        // far, this is 5, and the test must end at 6.
        const int runsBefore = hashingRuns + 1;
        BlockedModsDialog dialog(nullptr, QString(), QString(), mods, "sha1");
        dialog.show();
        QElapsedTimer waited;
        waited.start();
        // Stops as soon as the start of the run is logged, because a fixed wait could let the run
        // finish first. The time limit ends the loop if no run starts, and the check after it then
        // fails.
        while (hashingRuns < runsBefore && waited.elapsed() < 5000)
            QCoreApplication::processEvents();
        QCOMPARE(int(hashingRuns), runsBefore);
        const int queuedBefore = queuedRuns;
        // No events are processed between the two calls, so both fall into the same busy run.
        dialog.addFile(path("elsewhere/one.jar"));
        dialog.addFile(path("elsewhere/two.jar"));
        QTRY_VERIFY(mods.at(1).matched && mods.at(2).matched);
        QCOMPARE(int(hashingRuns), runsBefore + 1);
        QCOMPARE(int(queuedRuns), queuedBefore + 2);
        QVERIFY(!mods.at(0).matched);
    }

    // Downloads and its 1200 subfolders make 1201 folders to watch, and the list has to stop at
    // 1000.
    void theWatchStaysInTheFolderAndBounded()
    {
        m_data.settings()->set(QStringLiteral("DownloadsDirWatchRecursive"), true);
        // A folder that does not exist, so every entry in the list has to come from Downloads.
        m_data.settings()->set(QStringLiteral("CentralModsDir"), path("absent"));
        for (int i = 0; i < 1200; ++i)
            QVERIFY(QDir().mkpath(path(QStringLiteral("Downloads/d%1").arg(i))));
        // The link leads to the folder that holds Downloads. Following it would leave Downloads
        // and come back into it again and again.
        QVERIFY(QFile::link(m_data.path(""), path("Downloads/up")));
        QList<BlockedMod> mods{record("a.jar", "a")};
        BlockedModsDialog dialog(nullptr, QString(), QString(), mods, "sha1");
        QTRY_VERIFY(!watched(dialog).isEmpty());
        const QStringList folders = watched(dialog);
        QCOMPARE(folders.size(), 1000);
        // The canonical path, so that a link further up in the path does not spoil the comparison.
        const QString downloads = QFileInfo(path("Downloads")).canonicalFilePath();
        for (const QString& folder : folders)
            QVERIFY2(folder == downloads || folder.startsWith(downloads + "/d"), qPrintable(folder));
    }

    // Both buttons are clicked with a file still missing: the first dialog accepts all the same,
    // the second rejects. Both work on the same list, and neither may mark the record as found.
    void skipGoesOnWithoutTheMissingOnesAndCancelStops()
    {
        QList<BlockedMod> mods{record("a.jar", "a")};
        BlockedModsDialog skipped(nullptr, QString(), QString(), mods, "sha1");
        okButton(skipped)->click();
        QCOMPARE(skipped.result(), int(QDialog::Accepted));
        BlockedModsDialog cancelled(nullptr, QString(), QString(), mods, "sha1");
        cancelled.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        QVERIFY(!mods.first().matched);
    }

    void picture()
    {
        // Only one of the three files exists, so the picture shows found and missing entries side
        // by side.
        QVERIFY(TestSupport::writeFile(path("Downloads/jei-1.20.1-15.2.0.jar"), "jei"));
        QList<BlockedMod> mods{record("create-1.20.1-0.5.1.jar", "create"), record("jei-1.20.1-15.2.0.jar", "jei"),
                               record("journeymap-1.20.1-5.9.18.jar", "journeymap")};
        BlockedModsDialog dialog(nullptr, QStringLiteral("Blocked mods found"),
                                 QStringLiteral("The following files are not available for download in third party launchers.<br/>You will "
                                                "need to manually download them and add them to the instance."),
                                 mods, "sha1");
        dialog.show();
        QTRY_VERIFY(mods.at(1).matched);
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("blocked-mods-dialog"), QSize(800, 500));
        // The pixel near the corner serves as the background colour; any other colour in the upper
        // 200 rows means that something was drawn there.
        QVERIFY(TestSupport::hasPixelsOtherThan(picture, QRect(0, 0, 800, 200), picture.pixelColor(2, 2)));
        dialog.findChild<QTabWidget*>()->setCurrentIndex(1);
        TestSupport::grabToPng(&dialog, QStringLiteral("blocked-mods-dialog-watched"), QSize(800, 500));
        // The two folders are Downloads and central, as set in init().
        QCOMPARE(watched(dialog).size(), 2);
    }
};

// Written out instead of QTEST_MAIN because the tests need the launcher's own Application. It is
// constructed before the test object and so also destroyed after it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    BlockedModsDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "BlockedModsDialogTest.moc"
