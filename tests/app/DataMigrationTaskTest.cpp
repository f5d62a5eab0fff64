/*
 * Runs the check that offers to migrate an older data folder, and the copy task behind it, against
 * real temporary folders. The old folders are filled with files that hold their own relative path,
 * and text snapshots taken before and after a run show whether anything changed. Four cases go
 * through Application::handleDataMigration with scripted message box answers, which must be set up
 * before the call because the boxes block it. The last two run DataMigrationTask directly with a
 * filter of their own and wait on the event loop until it has finished.
 */
#include "FileFixtures.h"
#include "ModalAnswers.h"
#include "app/Application.h"
#include "app/DataMigrationTask.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Answer = QMessageBox::StandardButton;

namespace {

// Every entry below the folder with what a file holds, so any change shows.
QStringList snapshot(const QString& root)
{
    // A folder becomes "logs/" and a file "name=content", so an empty file ends in a bare equals
    // sign, which decidesWhetherToAsk relies on. Times and permissions are not part of the state.
    QStringList state;
    for (const QString& entry : TestSupport::entriesBelow(root)) {
        const QString path = QDir(root).filePath(entry);
        state << (QFileInfo(path).isDir() ? entry + QLatin1Char('/') : entry + QLatin1Char('=') + TestSupport::readFile(path));
    }
    return state;
}

// Folders are left out, so an empty folder does not show here; use snapshot() where it must. The
// order is that of entriesBelow(), and callers compare it with sorted lists.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    for (const QString& entry : TestSupport::entriesBelow(root)) {
        if (QFileInfo(QDir(root).filePath(entry)).isFile())
            files << entry;
    }
    return files;
}

// Each file holds its own relative path, so content that ends up under another name is noticed. A
// failed QVERIFY marks the test as failed but returns only from this helper, not from the test
// that called it.
void writeAll(const QString& root, const QStringList& files)
{
    for (const QString& file : files)
        QVERIFY(TestSupport::writeFile(QDir(root).filePath(file), file.toUtf8()));
}

// Answers the question box, and anything after it, with OK where there is no such button.
ModalAnswers::Handler answer(Answer button, QStringList* texts)
{
    // The handler keeps the pointer to the list, so the list must outlive the ModalAnswers object
    // that holds the handler.
    return [button, texts](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        texts->append(box->text());
        // button() gives null when the box has no such button. That is how a Yes meant for the
        // question still closes a plain message that offers OK alone.
        QAbstractButton* clicked = box->button(button);
        (clicked ? clicked : box->button(QMessageBox::Ok))->click();
    };
}

}  // namespace

class DataMigrationTaskTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copiesWhatTheFilterAcceptsAndLeavesTheOldFolder()
    {
        QTemporaryDir oldDir;
        QTemporaryDir dataDir;
        // Twelve of these twenty files are wanted. The others include near misses: "logs.txt" and
        // "instancesX" only begin like an accepted folder, and "Instances/B" differs from
        // "instances" in case, so a loose prefix match or one that ignores case would copy too
        // much.
        writeAll(oldDir.path(), {"hulvar.cfg",
                                 "quorlauncher.cfg",
                                 "accounts.json",
                                 "accounts/a.json",
                                 "logs/Hulvar-0.log",
                                 "logs/deep/x.log",
                                 "logs.txt",
                                 "assets/objects/ab/abc",
                                 "icons/i.png",
                                 "instances/A/instance.cfg",
                                 "Instances/B/instance.cfg",
                                 "instancesX",
                                 "libraries/l.jar",
                                 "mods/m.jar",
                                 "themes/t/theme.json",
                                 "metacache",
                                 "cache/c",
                                 "meta/index.json",
                                 "other.txt",
                                 ".hidden"});
        const QStringList oldState = snapshot(oldDir.path());

        QStringList questions;
        ModalAnswers answers({answer(QMessageBox::Yes, &questions)});
        QVERIFY(Application::handleDataMigration(dataDir.path(), oldDir.path(), QStringLiteral("Hulvar"), QStringLiteral("hulvar.cfg")));
        QCOMPARE(answers.answered(), 1);
        // The text names no date although logs/Hulvar-0.log exists. A date is expected only in the
        // "last use known" row below, where the log lies directly in the old folder.
        QCOMPARE(
            questions.first(),
            QStringLiteral("It looks like you used Hulvar before. Do you want to migrate your data to the new location of Quor Launcher?"));
        // Twelve copied files and the marker, which the old folder does not have: a successful
        // migration writes it itself.
        QStringList expected{
            "Hulvar_nomigrate.txt",     "accounts.json",   "accounts/a.json",   "assets/objects/ab/abc", "hulvar.cfg", "icons/i.png",
            "instances/A/instance.cfg", "libraries/l.jar", "logs/Hulvar-0.log", "logs/deep/x.log",       "mods/m.jar", "quorlauncher.cfg",
            "themes/t/theme.json"};
        expected.sort();
        QCOMPARE(filesBelow(dataDir.path()), expected);
        QCOMPARE(TestSupport::readFile(dataDir.filePath(QStringLiteral("instances/A/instance.cfg"))),
                 QByteArray("instances/A/instance.cfg"));
        QCOMPARE(snapshot(oldDir.path()), oldState);

        // Done once, never asked again.
        ModalAnswers none({answer(QMessageBox::No, &questions)});
        // The marker from the first run is enough to give false without a box, so the handler for
        // No stays unused.
        QVERIFY(!Application::handleDataMigration(dataDir.path(), oldDir.path(), QStringLiteral("Hulvar"), QStringLiteral("hulvar.cfg")));
        QCOMPARE(none.answered(), 0);
    }

    // The conflict on mods/m.jar makes the copy fail, and whatever was copied up to then must be
    // gone again afterwards.
    void failedCopyLeavesTheDataDirectoryAsItWas()
    {
        QTemporaryDir oldDir;
        QTemporaryDir dataDir;
        writeAll(oldDir.path(), {"hulvar.cfg", "accounts.json", "instances/A/instance.cfg", "instances/A/saves/w/level.dat", "mods/m.jar"});
        // A file of the same name is in the way; the copy never replaces one.
        QVERIFY(TestSupport::writeFile(dataDir.filePath(QStringLiteral("mods/m.jar")), "mine"));
        // This file shares the instances folder with the copied ones. Undoing the copy by removing
        // the whole folder would take it along, and the snapshot would show that.
        QVERIFY(TestSupport::writeFile(dataDir.filePath(QStringLiteral("instances/keep.txt")), "mine too"));
        const QStringList oldState = snapshot(oldDir.path());
        const QStringList dataState = snapshot(dataDir.path());

        QStringList texts;
        // Two boxes are expected in this order: the question, then the message about the failure.
        ModalAnswers answers({answer(QMessageBox::Yes, &texts), answer(QMessageBox::Ok, &texts)});
        // The result is true here as well, so true does not mean that the data arrived.
        QVERIFY(Application::handleDataMigration(dataDir.path(), oldDir.path(), QStringLiteral("Hulvar"), QStringLiteral("hulvar.cfg")));
        QCOMPARE(answers.answered(), 2);
        QCOMPARE(texts.last(), QStringLiteral("Migration failed! Reason: Some paths could not be copied!"));
        // The state before had no marker, so this also proves that a failed migration leaves none.
        QCOMPARE(snapshot(dataDir.path()), dataState);
        QCOMPARE(snapshot(oldDir.path()), oldState);
    }

    // Old files, current files and the answer to the question (none when no question may come); what
    // the check returns, whether it leaves the marker, and how the question begins.
    void decidesWhetherToAsk_data()
    {
        QTest::addColumn<QStringList>("oldFiles");
        QTest::addColumn<QStringList>("currentFiles");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QString>("question");

        // Marks the rows where no box may appear. The test still installs a handler for No then,
        // and expects it to stay unused.
        const int none = -1;
        QTest::newRow("nothing old") << QStringList{"other.txt"} << QStringList{} << none << false << false << "";
        QTest::newRow("declined") << QStringList{"quorlauncher.cfg"} << QStringList{} << int(QMessageBox::No) << false << true
                                  << "It looks like you used Hulvar before.";
        QTest::newRow("declined before") << QStringList{"hulvar.cfg"} << QStringList{"Hulvar_nomigrate.txt"} << none << false << true << "";
        // With a configuration already in the data directory nothing is copied and the box only
        // informs. No means no further reminder and leaves the marker, Yes leaves none, and both
        // rows return true.
        QTest::newRow("data here, no reminder")
            << QStringList{"hulvar.cfg"} << QStringList{"quorlauncher.cfg"} << int(QMessageBox::No) << true << true
            << "Old data from Hulvar was found, but you already have existing data for Quor "
               "Launcher. Sadly you will need to migrate yourself.";
        QTest::newRow("data here, remind again") << QStringList{"hulvar.cfg"} << QStringList{"quorlauncher.cfg"} << int(QMessageBox::Yes)
                                                 << true << false << "Old data from Hulvar was found";
        // The %1 is filled in by the test, since the date depends on when the log was written.
        QTest::newRow("last use known") << QStringList{"hulvar.cfg", "Hulvar-0.log"} << QStringList{} << int(QMessageBox::No) << false
                                        << true << "It looks like you used Hulvar on %1 before.";
    }
    void decidesWhetherToAsk()
    {
        QFETCH(QStringList, oldFiles);
        QFETCH(QStringList, currentFiles);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(bool, marker);
        QFETCH(QString, question);

        QTemporaryDir oldDir;
        QTemporaryDir dataDir;
        writeAll(oldDir.path(), oldFiles);
        writeAll(dataDir.path(), currentFiles);
        const QStringList dataState = snapshot(dataDir.path());

        QStringList texts;
        // The fetched column hides the helper of the same name, hence the leading colons.
        ModalAnswers answers({::answer(answer == -1 ? QMessageBox::No : Answer(answer), &texts)});
        QCOMPARE(Application::handleDataMigration(dataDir.path(), oldDir.path(), QStringLiteral("Hulvar"), QStringLiteral("hulvar.cfg")),
                 result);
        QCOMPARE(answers.answered(), answer == -1 ? 0 : 1);
        QCOMPARE(QFileInfo::exists(dataDir.filePath(QStringLiteral("Hulvar_nomigrate.txt"))), marker);
        if (!question.isEmpty()) {
            // Taking the date from the log itself, not from the clock, keeps the check right when
            // the test runs over midnight. Rows without the log have no %1 in their question, so
            // their text stays as it is.
            const QDate lastUse = QFileInfo(oldDir.filePath(QStringLiteral("Hulvar-0.log"))).lastModified().date();
            QVERIFY2(texts.first().startsWith(question.arg(QLocale().toString(lastUse, QLocale::LongFormat))), qPrintable(texts.first()));
        }
        // Nothing but the marker changes.
        QStringList after = snapshot(dataDir.path());
        // Only an empty marker is taken out. The row "declined before" starts with a marker that
        // holds its own name, so that entry stays in both lists and rewriting the file would show
        // as a difference.
        after.removeAll(QStringLiteral("Hulvar_nomigrate.txt="));
        QStringList before = dataState;
        before.removeAll(QStringLiteral("Hulvar_nomigrate.txt="));
        QCOMPARE(after, before);
    }

    // Copying a folder into its own subfolder, or onto itself, must not even be offered: both
    // calls give false without a box. The handler would say Yes, so a question that did come would
    // start the copy and change the snapshot.
    void dataDirectoryInsideTheOldFolderIsLeftAlone()
    {
        QTemporaryDir oldDir;
        writeAll(oldDir.path(), {"hulvar.cfg", "instances/A/instance.cfg"});
        const QString dataDir = oldDir.filePath(QStringLiteral("instances/new"));
        QVERIFY(QDir().mkpath(dataDir));
        const QStringList oldState = snapshot(oldDir.path());
        QStringList texts;
        ModalAnswers answers({answer(QMessageBox::Yes, &texts)});
        QVERIFY(!Application::handleDataMigration(dataDir, oldDir.path(), QStringLiteral("Hulvar"), QStringLiteral("hulvar.cfg")));
        QVERIFY(!Application::handleDataMigration(oldDir.path(), oldDir.path(), QStringLiteral("Hulvar"), QStringLiteral("hulvar.cfg")));
        QCOMPARE(answers.answered(), 0);
        QCOMPARE(snapshot(oldDir.path()), oldState);
    }

    void reportsEachCopiedFile()
    {
        QTemporaryDir oldDir;
        QTemporaryDir dataDir;
        // The prefix has 10 characters, so 40 more give 50, the longest path shown whole. With 41
        // it is 51, and the status keeps the first 20 and the last 29 around an ellipsis, 50
        // characters again.
        const QString fifty = QStringLiteral("instances/") + QString(40, QLatin1Char('a'));
        const QString fiftyOne = QStringLiteral("instances/") + QString(41, QLatin1Char('b'));
        QCOMPARE(fifty.size(), 50);
        writeAll(oldDir.path(), {fifty, fiftyOne, "skipped.txt"});

        // The filter sees paths relative to the old folder, otherwise this prefix could not match.
        DataMigrationTask task(oldDir.path(), dataDir.path(),
                               [](const QString& path) { return path.startsWith(QLatin1String("instances/")); });
        // The spies must be connected before start(), or the first status could be missed.
        QSignalSpy statuses(&task, &Task::status);
        QSignalSpy progress(&task, &Task::progress);
        task.start();
        QTRY_VERIFY(task.isFinished());
        QVERIFY(task.wasSuccessful());
        QStringList texts;
        for (const auto& arguments : statuses)
            texts << arguments.first().toString();
        QCOMPARE(texts.first(), QStringLiteral("Scanning files..."));
        QVERIFY(texts.contains(QStringLiteral("Copying %1…").arg(fifty)));
        QVERIFY(texts.contains(QStringLiteral("Copying %1…%2…").arg(fiftyOne.left(20), fiftyOne.right(29))));
        // Both numbers are 2, not 3: a file the filter refuses does not count towards the total.
        QCOMPARE(progress.last().at(0).toLongLong(), 2);
        QCOMPARE(progress.last().at(1).toLongLong(), 2);
        QCOMPARE(filesBelow(dataDir.path()), (QStringList{fifty, fiftyOne}));
    }

    void missingOldFolderFailsAndCopiesNothing()
    {
        QTemporaryDir dataDir;
        // The filter accepts everything, so the failure can only come from the missing folder. It
        // must not pass as a successful copy of zero files.
        DataMigrationTask task(dataDir.filePath(QStringLiteral("missing")), dataDir.path(), [](const QString&) { return true; });
        task.start();
        QTRY_VERIFY(task.isFinished());
        QCOMPARE(task.failReason(), QStringLiteral("Some paths could not be copied!"));
        QCOMPARE(TestSupport::entriesBelow(dataDir.path()), QStringList{});
    }
};

QTEST_MAIN(DataMigrationTaskTest)
#include "DataMigrationTaskTest.moc"
