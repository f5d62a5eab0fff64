/*
 * Runs the page that lists and shows log files, first for an instance's game folder and at the end
 * for the launcher's own logs. Most tests rebuild the game folder with chosen files, open a page
 * on it, and compare the file list, the text in the view and the state of the buttons. They cover
 * order, line reading, size and line limits, deletion and links. The folder has to be filled, and
 * the console settings set, before the page is opened. The program is started once in main, after
 * the instance's file is written, and the tests share it.
 */
#include "ui/instancepages/OtherLogsPage.h"

#include "../../app/StartedProgram.h"
#include "FileFixtures.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "launch/LogModel.h"
#include "settings/SettingsObject.h"
#include "ui/framework/LogView.h"
#include "ui/mainwindow/ViewLogWindow.h"
#include "utils/GZip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

namespace {

// Set by main before the tests run; the launcher's own logs lie in the logs folder below it.
QString s_dataDir;

QByteArray gzipped(const QByteArray& data)
{
    QByteArray out;
    GZip::zip(data, out);
    return out;
}

// A gzip file of that many zero bytes, written a piece at a time.
bool writeZeros(const QString& path, qint64 size)
{
    // Level 9 with zlib's run-length strategy, which suits one long run of equal bytes: fast to
    // write and very small.
    gzFile file = gzopen(QFile::encodeName(path).constData(), "wb9R");
    if (!file)
        return false;
    const QByteArray zeros(1024 * 1024, '\0');
    // Writes whole pieces of 1 MiB, so a size that is no multiple of that is rounded up. 600 MiB
    // takes 600 rounds.
    for (qint64 written = 0; written < size; written += zeros.size()) {
        if (gzwrite(file, zeros.constData(), unsigned(zeros.size())) != int(zeros.size()))
            return false;
    }
    // Closing writes out what zlib still holds, so the file is only complete if this succeeds too.
    return gzclose(file) == Z_OK;
}

bool setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // setFileTime needs an open file. ReadWrite does not truncate, so the contents written before
    // are kept.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

}  // namespace

class OtherLogsPageTest : public QObject {
    Q_OBJECT

    MinecraftInstance* m_instance = nullptr;
    // The instance's game folder. Tests delete and refill it, so nothing in it lasts from one test
    // to the next.
    QString m_game;

    QString game(const QString& relative) const { return QDir(m_game).filePath(relative); }
    // The game folder holds only these files, with modification times one minute apart in list order.
    bool writeLogs(const QList<std::pair<QString, QByteArray>>& files)
    {
        // Also succeeds when the folder does not exist yet.
        if (!QDir(m_game).removeRecursively())
            return false;
        // Starts an hour back, so that the times stay in the past. With two files, the first is 60
        // minutes old and the second 59, which makes the last one in the list the newest.
        QDateTime time = QDateTime::currentDateTime().addSecs(-3600);
        for (const auto& [path, data] : files) {
            // The time is set after the contents, because writing would set it to the present
            // again.
            if (!TestSupport::writeFile(game(path), data) || !setModified(game(path), time))
                return false;
            time = time.addSecs(60);
        }
        return true;
    }
    std::unique_ptr<OtherLogsPage> openPage()
    {
        auto page =
            std::make_unique<OtherLogsPage>(QStringLiteral("logs"), QStringLiteral("Other Logs"), QStringLiteral("Other-Logs"), m_instance);
        // No container holds the page here, so the test itself has to tell it that it was opened.
        page->opened();
        return page;
    }
    template <typename T>
    static T* child(QWidget& page, const char* name)
    {
        return page.findChild<T*>(QLatin1String(name));
    }
    static QComboBox* files(QWidget& page) { return child<QComboBox>(page, "selectLogBox"); }
    static QString shown(QWidget& page)
    {
        // Lets queued updates reach the view before its text is read.
        QApplication::processEvents();
        // The document ends with the block of the next line.
        QString text = child<LogView>(page, "text")->toPlainText();
        // Takes off one line end only: "a\nb\n" becomes "a\nb", and a further empty line would
        // still show up in a comparison.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text;
    }
    static QStringList entries(QWidget& page)
    {
        QStringList texts;
        for (int i = 0; i < files(page)->count(); ++i)
            texts.append(files(page)->itemText(i));
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        // The program was started in main, and "Game" is the folder name of the instance written
        // there.
        m_instance = qobject_cast<MinecraftInstance*>(launcherApplication()->instances()->getInstanceById(QStringLiteral("Game")));
        QVERIFY(m_instance);
        m_game = m_instance->gameRoot();
    }

    void cleanup()
    {
        // Runs after each test and data row, also after a failed one. A limit of 5 lines left
        // behind would cut short the logs of later tests.
        SettingsObject* settings = launcherApplication()->settings();
        settings->reset(QStringLiteral("ConsoleMaxLines"));
        settings->reset(QStringLiteral("ConsoleOverflowStop"));
    }

    // Crash reports first, then the logs folder newest first, then the game folder's own logs (not its texts).
    void listsTheInstancesLogs()
    {
        // b.log.gz is written after a.log and is therefore newer, so it comes first within its
        // folder. The crash report leads because of its group, not its time. game.txt and the
        // hidden file must not appear.
        QVERIFY(writeLogs({{"game.txt", "x\n"},
                           {"game.log", "x\n"},
                           {"logs/a.log", "x\n"},
                           {"logs/b.log.gz", gzipped("x\n")},
                           {"crash-reports/crash.txt", "x\n"},
                           {"logs/.hidden.log", "x\n"}}));
        const auto page = openPage();
        QCOMPARE(entries(*page), QStringList({"crash-reports/crash.txt", "logs/b.log.gz", "logs/a.log", "game.log"}));
        // isHidden() is asked because the page itself is never shown, so isVisible() would be
        // false for any child.
        QVERIFY(child<QCheckBox>(*page, "trackLogCheckbox")->isHidden());
        page->closed();
    }

    // Lines are read as the console shows them, from plain and compressed files alike.
    void readsLines_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("levels");
        // The same three texts are run plain and compressed, and must give the same lines.
        for (const bool compressed : {false, true}) {
            const QString name = compressed ? QStringLiteral("logs/x.log.gz") : QStringLiteral("logs/x.log");
            const auto data = [compressed](const QByteArray& text) { return compressed ? gzipped(text) : text; };
            const QByteArray kind = compressed ? "gzip: " : "plain: ";
            QTest::newRow(kind + "CRLF") << name << data("a\r\nb\r\n") << QStringList{"a", "b"} << QList<int>{};
            // Empty lines are dropped, and a line holding only a carriage return counts as empty:
            // the five line ends here leave just "a" and "b".
            QTest::newRow(kind + "blank lines") << name << data("a\n\n\r\n\nb\n") << QStringList{"a", "b"} << QList<int>{};
            QTest::newRow(kind + "no last line end") << name << data("a\nb") << QStringList{"a", "b"} << QList<int>{};
        }
        // The indented "at" line has no level of its own and takes Error from the line before it,
        // while "plain" falls back to Unknown.
        QTest::newRow("a continuation keeps the error's level")
            << "logs/x.log" << QByteArray("java.lang.RuntimeException: boom\n\tat a.b.C(C.java:1)\nplain\n")
            << QStringList{"java.lang.RuntimeException: boom", "\tat a.b.C(C.java:1)", "plain"}
            << QList<int>{MessageLevel::Error, MessageLevel::Error, MessageLevel::Unknown};
    }
    void readsLines()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, levels);
        QVERIFY(writeLogs({{file, data}}));
        const auto page = openPage();
        QCOMPARE(files(*page)->currentText(), file);
        QCOMPARE(shown(*page), lines.join(QLatin1Char('\n')));
        auto* view = child<LogView>(*page, "text");
        // Runs over the expected levels, so rows with an empty list check the text only.
        for (int row = 0; row < levels.size(); ++row)
            QCOMPARE(view->model()->index(row, 0).data(LogModel::LevelRole).toInt(), levels.at(row));
        QVERIFY(child<QPushButton>(*page, "btnDelete")->isEnabled());
    }

    void aBrokenGzipShowsTheReadersError()
    {
        QVERIFY(writeLogs({{"logs/x.log.gz", "not gzip at all"}}));
        const auto page = openPage();
        const QString text = shown(*page);
        // Only the beginning and the final full stop are compared; the reader's own message in
        // between may be worded freely.
        QVERIFY2(text.startsWith(QStringLiteral("The file (%1) encountered an error when reading: ").arg(game("logs/x.log.gz"))),
                 qPrintable(text));
        QVERIFY(text.endsWith(QLatin1Char('.')));
    }

    // The size on disk decides; exactly 12 MiB is still read.
    void largeFilesAreRefused_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refused");
        // 12 * 1024 * 1024 = 12582912, the last size still accepted; the next row is one byte
        // above it.
        QTest::newRow("12 MiB") << qint64(12582912) << false;
        QTest::newRow("one byte more") << qint64(12582913) << true;
    }
    void largeFilesAreRefused()
    {
        QFETCH(qint64, size);
        QFETCH(bool, refused);
        QByteArray data(size, 'a');
        // Puts a line end at bytes 99, 199 and so on. That gives lines of 99 characters instead of
        // a single line of 12 MiB.
        for (qint64 at = 99; at < size; at += 100)
            data[at] = '\n';
        QVERIFY(writeLogs({{"big.log", data}}));
        const auto page = openPage();
        const QString tooBig =
            QStringLiteral("The file (%1) is too big. You may want to open it in a viewer optimized for large files.").arg(game("big.log"));
        // One comparison serves both rows: the message must appear for the larger file and must
        // not for the smaller.
        QCOMPARE(shown(*page) == tooBig, refused);
    }

    // The 12 MiB on disk would let a compressed file inflate without bound: it stops at its limit.
    void aCompressedBombIsRefused()
    {
        QVERIFY(QDir(m_game).removeRecursively());
        // gzopen creates no folders, and the tree was just removed.
        QVERIFY(QDir().mkpath(game("logs")));
        QVERIFY(writeZeros(game("logs/zeros.log.gz"), qint64(600) * 1024 * 1024));
        // Makes sure the size on disk is far below the 12 MiB limit, so that the refusal can only
        // come from the inflated data.
        QVERIFY(QFileInfo(game("logs/zeros.log.gz")).size() < 1024 * 1024);
        // With rolling on, the line limit does not end the reading, which leaves the size limit to
        // do it.
        launcherApplication()->settings()->set(QStringLiteral("ConsoleOverflowStop"), false);
        const auto page = openPage();
        QCOMPARE(shown(*page), QStringLiteral("The file (%1) is too big. You may want to open it in a viewer optimized for large files.")
                                   .arg(game("logs/zeros.log.gz")));
    }

    void theCapacityLimitsTheLines_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("compressed");
        for (const char* file : {"x.log", "x.log.gz"}) {
            QTest::newRow(QByteArray("stopping, ") + file) << true << file;
            QTest::newRow(QByteArray("rolling, ") + file) << false << file;
        }
    }
    void theCapacityLimitsTheLines()
    {
        QFETCH(bool, stop);
        QFETCH(QString, compressed);
        QByteArray data;
        for (int line = 1; line <= 12; ++line)
            data += "line " + QByteArray::number(line) + "\n";
        const bool gz = compressed.endsWith(QLatin1String(".gz"));
        QVERIFY(writeLogs({{QStringLiteral("logs/") + compressed, gz ? gzipped(data) : data}}));
        // Both settings have to be in place before openPage(), which reads the log.
        launcherApplication()->settings()->set(QStringLiteral("ConsoleMaxLines"), 5);
        launcherApplication()->settings()->set(QStringLiteral("ConsoleOverflowStop"), stop);
        const auto page = openPage();
        const QString expected =
            stop ? QStringLiteral("line 1\nline 2\nline 3\nline 4\nCannot display this log since the log length surpassed 5 lines.")
                 : QStringLiteral("line 8\nline 9\nline 10\nline 11\nline 12");
        QCOMPARE(shown(*page), expected);
    }

    // Yes sends the shown file to the trash; the list then shows the first file left.
    void deleteSelectedUsesTheTrash()
    {
        QVERIFY(writeLogs({{"logs/old.log", "old\n"}, {"logs/new.log", "new\n"}}));
        const auto page = openPage();
        // new.log is written second, so it is the newest and gets selected when the page opens.
        QCOMPARE(files(*page)->currentText(), QStringLiteral("logs/new.log"));
        QString question;
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes, &question)});
        child<QPushButton>(*page, "btnDelete")->click();
        QCOMPARE(question, QStringLiteral("You are about to delete \"logs/new.log\".\nThis log will be sent to your Trash if possible - if "
                                          "not it will be permanently gone!\n\nAre you sure?"));
        QVERIFY(!QFileInfo::exists(game("logs/new.log")));
        const QString trash =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Trash/files"));
        // The trash folder may already hold a file of that name, in which case the new one gets a
        // changed name; the pattern allows for both.
        QVERIFY(!QDir(trash).entryList({QStringLiteral("new*.log")}, QDir::Files).isEmpty());
        // Waited for, since the list may catch up with the folder only after the click has
        // returned.
        QTRY_COMPARE(files(*page)->currentText(), QStringLiteral("logs/old.log"));
        QCOMPARE(shown(*page), QStringLiteral("old"));
        page->closed();
    }

    void noKeepsTheFile()
    {
        QVERIFY(writeLogs({{"logs/a.log", "a\n"}}));
        const auto page = openPage();
        ModalAnswers answers({ModalAnswers::click(QMessageBox::No)});
        child<QPushButton>(*page, "btnDelete")->click();
        // Shows that the question really was asked; otherwise a button that did nothing would pass
        // as well.
        QCOMPARE(answers.answered(), 1);
        QVERIFY(QFileInfo::exists(game("logs/a.log")));
    }

    // A log that links to a file elsewhere loses the link only, in both kinds of delete.
    void deletesNeverFollowLinks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        // The two questions offer different buttons, Yes for one file and Ok for all, so each row
        // brings its own answer.
        QTest::newRow("delete selected") << "btnDelete" << int(QMessageBox::Yes);
        QTest::newRow("delete all") << "btnClean" << int(QMessageBox::Ok);
    }
    void deletesNeverFollowLinks()
    {
        QFETCH(QString, button);
        QFETCH(int, answer);
        // A folder outside the game folder, so that the target can only be reached through the
        // link.
        QTemporaryDir outside;
        const QString precious = outside.filePath(QStringLiteral("precious.log"));
        QVERIFY(TestSupport::writeFile(precious, "keep me\n"));
        QVERIFY(QDir(m_game).removeRecursively());
        QVERIFY(QDir().mkpath(game("logs")));
        QVERIFY(QFile::link(precious, game("logs/latest.log")));
        const auto page = openPage();
        QCOMPARE(files(*page)->currentText(), QStringLiteral("logs/latest.log"));
        ModalAnswers answers({ModalAnswers::click(QMessageBox::StandardButton(answer))});
        child<QPushButton>(*page, button.toLatin1().constData())->click();
        QCOMPARE(answers.answered(), 1);
        // exists() follows links and is also false for a link whose target is gone. Asking
        // isSymLink() as well catches a link that was left behind.
        QVERIFY(!QFileInfo(game("logs/latest.log")).isSymLink());
        QVERIFY(!QFileInfo::exists(game("logs/latest.log")));
        QCOMPARE(TestSupport::readFile(precious), QByteArray("keep me\n"));
        page->closed();
    }

    void deleteAllNamesManyFilesInItsDetails()
    {
        QList<std::pair<QString, QByteArray>> logs;
        for (int i = 1; i <= 7; ++i)
            logs.append({QStringLiteral("logs/%1.log").arg(i), "x\n"});
        QVERIFY(writeLogs(logs));
        const auto page = openPage();
        QString text, details;
        // Written out instead of using ModalAnswers::click, because the detailed text is needed
        // too. It is read before the click ends the dialog, and Cancel keeps the files.
        ModalAnswers answers({[&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            text = box->text();
            details = box->detailedText();
            box->button(QMessageBox::Cancel)->click();
        }});
        child<QPushButton>(*page, "btnClean")->click();
        QCOMPARE(text, QStringLiteral("Are you sure you want to delete all log files?"));
        // One line for each file, with no heading line.
        QCOMPARE(details.split(QLatin1Char('\n')).size(), 7);
        QVERIFY(details.contains(QStringLiteral("logs/7.log")));
        QVERIFY(QFileInfo::exists(game("logs/1.log")));
    }

    void aVanishedEntryEmptiesTheView()
    {
        QVERIFY(writeLogs({{"logs/a.log", "a\n"}, {"logs/b.log", "b\n"}}));
        const auto page = openPage();
        // Closed first, so that the list is not brought up to date when the file goes and still
        // offers the entry.
        page->closed();
        QVERIFY(QFile::remove(game("logs/a.log")));
        // The newest file is first, so index 0 is b.log and index 1 is the removed a.log.
        files(*page)->setCurrentIndex(1);
        QCOMPARE(shown(*page), QString());
        QVERIFY(!child<QPushButton>(*page, "btnDelete")->isEnabled());
        QVERIFY(!child<LogView>(*page, "text")->isEnabled());
    }

    void screenshotOfACompressedLog()
    {
        QVERIFY(writeLogs({{"logs/latest.log.gz", gzipped("[12:00:00] [main/INFO]: Loading Minecraft 1.20.1\n"
                                                          "[12:00:01] [main/WARN]: Missing sound for event\n"
                                                          "[12:00:02] [main/ERROR]: Failed to load texture\n"
                                                          "java.lang.IllegalStateException: boom\n\tat a.b.C(C.java:1)\n")}}));
        const auto page = openPage();
        QVERIFY(!TestSupport::grabToPng(page.get(), QStringLiteral("other-logs-page"), QSize(760, 420)).isNull());
        page->closed();
    }

    // The launcher's own window starts on its live log, which Clear empties.
    void theLauncherWindowShowsTheLiveLog()
    {
        // Written before the window is made, so that its first listing already contains the file.
        QVERIFY(TestSupport::writeFile(QDir(s_dataDir).filePath(QStringLiteral("logs/older.log")), "    0.1 Info: an old line\n"));
        auto* window = new ViewLogWindow(nullptr);
        auto* page = qobject_cast<OtherLogsPage*>(window->centralWidget());
        QCOMPARE(files(*page)->itemText(0), QStringLiteral("Current logs"));
        QVERIFY(entries(*page).contains(QStringLiteral("logs/older.log")));
        // One button with two roles: it clears the live log, and reloads when a file is selected.
        // Its text tells which one applies.
        auto* reload = child<QPushButton>(*page, "btnReload");
        QCOMPARE(reload->text(), QStringLiteral("Clear"));
        // The live log cannot be deleted, so both delete buttons are off while it is shown.
        QVERIFY(!child<QPushButton>(*page, "btnDelete")->isEnabled());
        QVERIFY(!child<QPushButton>(*page, "btnClean")->isEnabled());
        QVERIFY(child<QCheckBox>(*page, "trackLogCheckbox")->isEnabled());
        LogModel* live = launcherApplication()->logModel();
        // Added to the launcher's model directly, without touching the page, so the view has to
        // follow the model by itself.
        live->append(MessageLevel::Warning, QStringLiteral("a live warning"));
        QTRY_VERIFY(shown(*page).contains(QStringLiteral("a live warning")));
        // Also one of the pictures for reviewers.
        const QString reviewFolder = QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
        QVERIFY(!TestSupport::grabToPng(window, QStringLiteral("launcher-log-window-current"), QSize(760, 480), reviewFolder).isNull());
        reload->click();
        QCOMPARE(live->rowCount(), 0);

        // Looked up by name, because the position depends on which other logs the launcher has
        // written.
        files(*page)->setCurrentIndex(int(entries(*page).indexOf(QStringLiteral("logs/older.log"))));
        QCOMPARE(reload->text(), QStringLiteral("&Reload"));
        QCOMPARE(shown(*page), QStringLiteral("    0.1 Info: an old line"));
        // The level comes from the word "Info" in the stored line, read back from the file.
        QCOMPARE(child<LogView>(*page, "text")->model()->index(0, 0).data(LogModel::LevelRole).toInt(), int(MessageLevel::Info));
        QVERIFY(!child<QCheckBox>(*page, "trackLogCheckbox")->isEnabled());
        window->close();
    }
};

int main(int argc, char** argv)
{
    // Declared before the program, so the folder is removed only after the program object is gone.
    QTemporaryDir dataDir;
    s_dataDir = dataDir.path();
    // The instance has to be on disk before the program starts, since initTestCase looks it up in
    // the instance list.
    if (!TestSupport::writeFile(dataDir.filePath(QStringLiteral("instances/Game/instance.cfg")), "name=Game\n"))
        return 1;
    // A started program, so that the launcher's live log exists.
    StartedProgram program(argv[0], dataDir.path(), {});
    if (!program.started())
        return 1;
    OtherLogsPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "OtherLogsPageTest.moc"
