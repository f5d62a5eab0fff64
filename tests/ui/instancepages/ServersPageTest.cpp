/*
 * Drives a ServersPage through its own widgets and checks the list model, the servers.dat file on
 * disk and the instance's launch controller. One application and one instance serve the whole run,
 * so the tests share a single servers.dat, and a test writes the list it needs before it builds
 * its page. The helpers find the model, view, actions and fields among the page's children, select
 * rows and read back what is enabled. Questions that block are answered by handlers set up
 * beforehand, and captured log lines are counted where the number of saves or aborted queries
 * matters.
 */
#include "ui/instancepages/ServersPage.h"

#include "FileFixtures.h"
#include "ModalAnswers.h"
#include "PageTestSupport.h"
#include "Screenshot.h"
#include "ScriptedQuestions.h"
#include "ServerEntries.h"
#include "StatusServer.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "filesystem/FileIO.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchController.h"
#include "ui/instancepages/ServersModel.h"

#include "../../tasks/LogCapture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

using ServerEntries::server;

}  // namespace

class ServersPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // Null until initTestCase has found the instance, so serversFile() and shownPage() may only be
    // called after that.
    MinecraftInstance* m_instance = nullptr;
    // A member rather than a local of initTestCase, so that it stays alive while the tests run.
    std::unique_ptr<ScriptedQuestions> m_questions;

    // Worked out on each call, because the instance is not known when the test object is built.
    QString serversFile() const { return m_instance->gameRoot() + "/servers.dat"; }

    // A page over a list of these servers, shown as the instance window shows it.
    std::unique_ptr<ServersPage> shownPage(const QList<Server>& servers)
    {
        // Without this the writer would load the list of the test before, and the new entries
        // would be added to it.
        QFile::remove(serversFile());
        {
            // The writer lives in its own block, so it is gone before the page builds a model over
            // the same file.
            ServersModel writer(m_instance->gameRoot(), nullptr);
            writer.load();
            // The order of the list is kept: for "three", Alpha ends up in row 0 and Gamma in row
            // 2, and the tests name rows by these numbers.
            for (const Server& entry : servers)
                writer.insertServer(-1, entry);
            // Written here and now, since the page reads the list from the file and not from the
            // writer.
            writer.saveIfDirty();
        }
        auto page = std::make_unique<ServersPage>(m_instance);
        page->resize(900, 600);
        page->show();
        // No window with pages is there to announce the page, so opened() is called by hand, after
        // show().
        page->opened();
        return page;
    }

    // Like the four helpers below, this gives null when the page has no such child. The names are
    // the object names the page sets, so a name changed there has to change here too.
    static ServersModel* model(ServersPage& page) { return page.findChild<ServersModel*>(); }
    static QTreeView* view(ServersPage& page) { return page.findChild<QTreeView*>("serversView"); }
    static QAction* action(ServersPage& page, const char* name) { return page.findChild<QAction*>(name); }
    static QLineEdit* line(ServersPage& page, const char* name) { return page.findChild<QLineEdit*>(name); }
    static QComboBox* combo(ServersPage& page) { return page.findChild<QComboBox*>("resourceComboBox"); }

    // The actions that are enabled, by object name.
    static QStringList enabledActions(ServersPage& page)
    {
        // The result keeps the order of the names in the loop, so an expected list has to be
        // written in that same order to compare equal.
        QStringList names;
        for (const char* name : {"actionAdd", "actionRemove", "actionMove_Up", "actionMove_Down", "actionJoin", "actionRefresh"})
            if (action(page, name)->isEnabled())
                names.append(name);
        return names;
    }
    // True only when all three fields are enabled. A false result may come from just one of them,
    // so tests for a locked page ask the fields one by one.
    static bool fieldsEnabled(ServersPage& page)
    {
        return line(page, "nameLine")->isEnabled() && line(page, "addressLine")->isEnabled() && combo(page)->isEnabled();
    }
    // Selects the given rows and makes one of them current; {0, 1} with current 1 is two rows
    // selected, the second of them current.
    static void select(ServersPage& page, const QList<int>& rows, int current)
    {
        // As a click does: the current row first, then the selection, whose change the page follows.
        QItemSelectionModel* selection = view(page)->selectionModel();
        // NoUpdate moves the current row without touching the selection, so the page sees one
        // change of selection, at a time when the current row is already right.
        selection->setCurrentIndex(model(page)->index(current, 0), QItemSelectionModel::NoUpdate);
        QItemSelection rowsSelected;
        // selectedRows() counts a row only when its columns are all selected, so each range runs
        // from column 0 to OnlineColumn.
        for (const int row : rows)
            rowsSelected.select(model(page)->index(row, 0), model(page)->index(row, ServersModel::OnlineColumn));
        // Replaces the old selection in one step, so rows selected earlier in a test do not stay
        // selected.
        selection->select(rowsSelected, QItemSelectionModel::ClearAndSelect);
    }

    // Names and ports all differ, so a value read from a field or a cell tells which row it came
    // from.
    const QList<Server> three{server("Alpha", "127.0.0.1:1"), server("Beta", "127.0.0.1:2"), server("Gamma", "127.0.0.1:3")};

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        // The instance called Alpha is not related to the server called Alpha in the list. If a
        // check in this slot fails, Qt Test runs none of the tests, so they can rely on
        // m_instance.
        QVERIFY(PageTests::startApplication(m_data, {{"Alpha", "InstanceType=OneSix\nname=Alpha\n"}}));
        m_instance = PageTests::instance("Alpha");
        QVERIFY(m_instance);
        m_questions = std::make_unique<ScriptedQuestions>();
    }

    void nothingSelected()
    {
        auto page = shownPage(three);
        QCOMPARE(model(*page)->rowCount(), 3);
        // Only adding and refreshing work without a row; the other four actions need a selected
        // server.
        QCOMPARE(enabledActions(*page), (QStringList{"actionAdd", "actionRefresh"}));
        QVERIFY(!line(*page, "nameLine")->isEnabled());
        QVERIFY(!line(*page, "addressLine")->isEnabled());
        QVERIFY(!combo(*page)->isEnabled());
        QCOMPARE(line(*page, "nameLine")->text(), "");
        QCOMPARE(line(*page, "addressLine")->text(), "");
        QCOMPARE(combo(*page)->currentText(), "Ask to download");
        QCOMPARE(page->id(), "servers");
        QCOMPARE(page->displayName(), "Servers");
        QCOMPARE(page->helpPage(), "Servers-management");
    }

    void addInsertsAfterTheCurrentRow()
    {
        auto page = shownPage(three);
        // Nothing is current yet, so the new entry goes to row 0. It is also made current and
        // selected, which opens the fields for editing.
        action(*page, "actionAdd")->trigger();
        QCOMPARE(model(*page)->index(0, 0).data().toString(), "Minecraft Server");
        QCOMPARE(view(*page)->currentIndex().row(), 0);
        QCOMPARE(view(*page)->selectionModel()->selectedRows().size(), 1);
        QVERIFY(fieldsEnabled(*page));
        QCOMPARE(line(*page, "nameLine")->text(), "Minecraft Server");

        // The first addition pushed the others down by one: Gamma was in row 2 and is now in row
        // 3.
        select(*page, {3}, 3);
        QCOMPARE(line(*page, "nameLine")->text(), "Gamma");
        action(*page, "actionAdd")->trigger();
        QCOMPARE(model(*page)->rowCount(), 5);
        // Inserted after row 3, the new entry is in row 4, the last of five.
        QCOMPARE(model(*page)->index(4, 0).data().toString(), "Minecraft Server");
        QCOMPARE(view(*page)->currentIndex().row(), 4);
        QCOMPARE(view(*page)->selectionModel()->selectedRows().first().row(), 4);
        QVERIFY(model(*page)->isDirty());
    }

    void severalSelectedRowsCanOnlyBeRemoved()
    {
        auto page = shownPage(three);
        // The fields show the current row, Beta, but are locked, as an edit would not say which of
        // the two rows it is for.
        select(*page, {0, 1}, 1);
        QCOMPARE(line(*page, "nameLine")->text(), "Beta");
        QCOMPARE(line(*page, "addressLine")->text(), "127.0.0.1:2");
        QVERIFY(!line(*page, "nameLine")->isEnabled());
        QVERIFY(!combo(*page)->isEnabled());
        QCOMPARE(enabledActions(*page), (QStringList{"actionAdd", "actionRemove", "actionRefresh"}));
    }

    void movesFollowTheRow()
    {
        auto page = shownPage(three);
        select(*page, {0}, 0);
        // The action stays enabled in the first row, where triggering it changes nothing.
        QVERIFY(action(*page, "actionMove_Up")->isEnabled());
        action(*page, "actionMove_Up")->trigger();
        QCOMPARE(model(*page)->index(0, 0).data().toString(), "Alpha");
        // Two moves take Alpha from row 0 to row 2. The second one works only if the selection
        // went along with the row after the first.
        action(*page, "actionMove_Down")->trigger();
        action(*page, "actionMove_Down")->trigger();
        QCOMPARE(model(*page)->index(2, 0).data().toString(), "Alpha");
        QCOMPARE(view(*page)->currentIndex().row(), 2);
        QCOMPARE(line(*page, "nameLine")->text(), "Alpha");
        // Alpha is in the last row by now, so a third move leaves it there.
        action(*page, "actionMove_Down")->trigger();
        QCOMPARE(model(*page)->index(2, 0).data().toString(), "Alpha");
    }

    void removalAsksFirst_data()
    {
        // The columns are the rows to select, the button to press, the expected text of the
        // question, and the names left afterwards.
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("left");
        // The name contains markup, which the question has to show letter for letter.
        QTest::newRow("one, named as it is") << QList<int>{0} << int(QMessageBox::Yes)
                                             << "You are about to remove \"<b>x</b>\".\nThis is permanent and the server will be "
                                                "gone from your list forever (A LONG TIME).\n\nAre you sure?"
                                             << QStringList{"Beta", "Gamma"};
        QTest::newRow("three") << QList<int>{0, 1, 2} << int(QMessageBox::Yes)
                               << "You are about to remove the 3 selected servers.\nThis is permanent and the servers will be gone "
                                  "from your list forever (A LONG TIME).\n\nAre you sure?"
                               << QStringList{};
        // The empty question means that the text is not compared in this case; only the remaining
        // names matter.
        QTest::newRow("declined") << QList<int>{1, 2} << int(QMessageBox::No) << "" << QStringList{"<b>x</b>", "Beta", "Gamma"};
    }
    void removalAsksFirst()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, left);
        auto page = shownPage({server("<b>x</b>", "127.0.0.1:1"), three.at(1), three.at(2)});
        select(*page, rows, rows.last());
        QString text;
        // Starts with a value other than the expected one, so the check for plain text passes only
        // if the handler really looked at the box.
        Qt::TextFormat format = Qt::RichText;
        QString title;
        // Runs while trigger() is still waiting for the box, so the locals it fills are ready once
        // trigger() returns.
        ModalAnswers answers({[&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            format = box->textFormat();
            title = box->windowTitle();
            ModalAnswers::click(QMessageBox::StandardButton(answer), &text)(widget);
        }});
        action(*page, "actionRemove")->trigger();
        // One question covers the whole selection, even when three rows are removed.
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(title, "Confirm Removal");
        QCOMPARE(format, Qt::PlainText);
        if (!question.isEmpty())
            QCOMPARE(text, question);
        QStringList names;
        for (int row = 0; row < model(*page)->rowCount(); ++row)
            names.append(model(*page)->index(row, 0).data().toString());
        QCOMPARE(names, left);
    }

    void typingEditsTheRowAtOnceAndSavesOnce()
    {
        auto page = shownPage(three);
        select(*page, {1}, 1);
        QLineEdit* name = line(*page, "nameLine");
        // Capturing starts before the first key, so the scheduling of the save is counted from the
        // first edit on.
        LogCapture log;
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "Be");
        QCOMPARE(model(*page)->index(1, 0).data().toString(), "Be");
        QTest::keyClicks(name, "ta 2");
        QCOMPARE(model(*page)->index(1, 0).data().toString(), "Beta 2");
        QTest::keyClicks(line(*page, "addressLine"), "5");
        QCOMPARE(model(*page)->index(1, 1).data().toString(), "127.0.0.1:25");
        combo(*page)->setCurrentIndex(2);
        QCOMPARE(int(model(*page)->serverAt(1)->acceptTextures), 2);
        // Seven typed characters and one change of the box are eight edits, yet the save is
        // scheduled once.
        QCOMPARE(log.count(QtDebugMsg, "Server list save is scheduled for"), 1);
        QVERIFY(model(*page)->isDirty());
        // Leaving the page does not save; its end does.
        page->closed();
        QVERIFY(model(*page)->isDirty());
        page.reset();
        // A second model reads the file afresh, so the values below come from the disk and not
        // from the page's memory.
        ServersModel reread(m_instance->gameRoot(), nullptr);
        reread.load();
        QCOMPARE(reread.serverAt(1)->name, "Beta 2");
        QCOMPARE(int(reread.serverAt(1)->acceptTextures), 2);
    }

    void runningGameLocksTheList()
    {
        auto page = shownPage(three);
        select(*page, {0}, 0);
        // Taken before the edit, so that a later difference shows that the edit reached the file.
        const QByteArray before = FS::read(serversFile()).value_or(QByteArray());
        line(*page, "nameLine")->setFocus();
        QTest::keyClicks(line(*page, "nameLine"), " edited");

        // The start of the game writes the pending edit at once: the model is no longer dirty and
        // the file has changed.
        m_instance->setRunning(true);
        QVERIFY(!model(*page)->isDirty());
        QVERIFY(FS::read(serversFile()).value_or(QByteArray()) != before);
        QCOMPARE(enabledActions(*page), QStringList{"actionRefresh"});
        QVERIFY(!line(*page, "nameLine")->isEnabled());
        QVERIFY(!line(*page, "addressLine")->isEnabled());
        QVERIFY(!combo(*page)->isEnabled());
        QVERIFY(model(*page)->isWatching());
        // A double-click joins nothing while the game runs.
        const QRect cell = view(*page)->visualRect(model(*page)->index(0, 0));
        // visualRect() is given in coordinates of the viewport, so the click has to go to the
        // viewport and not to the view.
        QTest::mouseDClick(view(*page)->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(!m_instance->launchController());

        m_instance->setRunning(false);
        QVERIFY(!model(*page)->isWatching());
        QVERIFY(fieldsEnabled(*page));
        // Row 0 is still selected after the game has ended, so all six actions come back without
        // another click.
        QCOMPARE(enabledActions(*page),
                 (QStringList{"actionAdd", "actionRemove", "actionMove_Up", "actionMove_Down", "actionJoin", "actionRefresh"}));
    }

    void joinLaunchesIntoTheServer()
    {
        // The brackets keep the colons of the IPv6 address apart from the one before the port; the
        // target below has the address "::1" and the port 25570.
        auto page = shownPage({server("IPv6", "[::1]:25570")});
        select(*page, {0}, 0);
        action(*page, "actionJoin")->trigger();
        LaunchController* controller = m_instance->launchController();
        QVERIFY(controller);
        QVERIFY(controller->targetToJoin());
        QCOMPARE(controller->targetToJoin()->address, "::1");
        QCOMPARE(controller->targetToJoin()->port, 25570);
        QCOMPARE(int(controller->launchMode()), 0);
        // Without an account the launch ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!m_instance->launchController() || controller->isFinished(), 20000);
    }

    void everyShowingQueriesAgain()
    {
        StatusServer live(StatusServer::playersOnline(7));
        QVERIFY(live.listen());
        // The port is known only once the server listens, so the list is built after listen().
        auto page = shownPage({server("Live", QStringLiteral("127.0.0.1:%1").arg(live.port())),
                               server("Dead", QStringLiteral("127.0.0.1:%1").arg(StatusServer::closedPort()))});
        ServersModel* list = model(*page);
        QTRY_COMPARE(list->index(0, ServersModel::OnlineColumn).data().toString(), "7");
        QTRY_COMPARE(list->index(1, ServersModel::OnlineColumn).data().toString(), "No answer");
        // Both rows have their results by now, so the log holds only what closing and opening the
        // page again brings about.
        LogCapture log;
        page->closed();
        page->opened();
        QCOMPARE(log.count(QtDebugMsg, "Aborted previous server query task"), 1);
        // The live server is asked once per showing, which makes two connections here, and the
        // refresh below makes the third.
        QTRY_COMPARE(live.connections(), 2);
        action(*page, "actionRefresh")->trigger();
        QTRY_COMPARE(live.connections(), 3);
        QTRY_COMPARE(list->index(0, ServersModel::OnlineColumn).data().toString(), "7");
    }

    // Edits could never be saved over a file that is there but cannot be read: the page says so and
    // keeps the list as it is, until the file can be read.
    void unreadableFileKeepsTheListAsItIs()
    {
        // The first 700 bytes of a real list: the file is there, but its data breaks off before
        // the end.
        const QByteArray unreadable = TestSupport::readFile(TestSupport::fixturePath("real/nbt/servers.purple-mtr-icon.dat")).left(700);
        // shownPage() cannot be used here, as it would replace this file with a proper list.
        QVERIFY(TestSupport::writeFile(serversFile(), unreadable));
        auto page = std::make_unique<ServersPage>(m_instance);
        page->resize(900, 600);
        page->show();
        page->opened();
        auto* notice = page->findChild<QLabel*>("loadErrorLabel");
        QVERIFY(notice->isVisible());
        QVERIFY2(notice->text().contains(QDir::toNativeSeparators(serversFile())), qPrintable(notice->text()));
        QVERIFY(notice->text().contains("could not be read"));
        QVERIFY(notice->text().contains("cannot be changed"));
        // Even adding is locked, although it needs no selected row, because the result could not
        // be saved.
        QCOMPARE(enabledActions(*page), QStringList{"actionRefresh"});
        QVERIFY(!line(*page, "nameLine")->isEnabled());
        const QImage picture = TestSupport::grabToPng(page.get(), "servers-page-unreadable", page->size());
        QVERIFY(!picture.isNull());
        // Showing the page must leave the damaged file as it was, byte for byte.
        QCOMPARE(FS::read(serversFile()).value_or(QByteArray()), unreadable);

        // Readable again, the list is taken up when the page is shown next.
        QVERIFY(FS::write(serversFile(), TestSupport::readFile(TestSupport::fixturePath("real/nbt/servers.abbie.dat"))));
        page->closed();
        page->opened();
        QVERIFY(!notice->isVisible());
        QCOMPARE(model(*page)->rowCount(), 1);
        QCOMPARE(enabledActions(*page), (QStringList{"actionAdd", "actionRefresh"}));
    }

    void screenshot()
    {
        auto page = shownPage(three);
        select(*page, {1}, 1);
        // Waits for the last row's result, so the picture does not show that row while its query
        // is still running.
        QTRY_COMPARE(model(*page)->index(2, ServersModel::OnlineColumn).data().toString(), "No answer");
        const QImage picture = TestSupport::grabToPng(page.get(), "servers-page", page->size());
        QVERIFY(!picture.isNull());
    }
};

int main(int argc, char** argv)
{
    // Built before the test object and so destroyed after it, which lets the test's members go
    // while the application still exists.
    Application app(argc, argv);
    ServersPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ServersPageTest.moc"
