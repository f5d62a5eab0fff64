/*
 * Tests the console page of an instance: its buttons, check boxes, font, search and line colours.
 * The lines live in the log model of a launch task, and the page shows the model of the instance's
 * current launch. Most tests therefore create a launch with a few lines first, build the page on
 * the same instance, operate its widgets by object name, and then look at the model, the view or
 * the clipboard. One instance serves all tests, and its launch is cleared before each of them.
 * Uploads go to a local HTTP server.
 */
#include "ui/instancepages/LogPage.h"

#include "ModalAnswers.h"
#include "PageTestSupport.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "ui/framework/LogView.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

using PageTests::newLaunch;

class LogPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    TestHttpServer m_paste;
    // Belongs to the application, so it is not deleted here. It is set once in initTestCase and is
    // valid for all tests.
    MinecraftInstance* m_instance = nullptr;

    template <typename T>
    static T* child(QWidget& page, const char* name)
    {
        return page.findChild<T*>(QLatin1String(name));
    }
    static LogView* view(QWidget& page) { return child<LogView>(page, "text"); }
    static void click(QWidget& page, const char* button) { child<QPushButton>(page, button)->click(); }
    // What the view shows once its batch of rows is rendered.
    static QString shown(QWidget& page)
    {
        // New rows reach the view through the event loop, so pending events have to run before the
        // text is read.
        QApplication::processEvents();
        // The document ends with the block of the next line.
        QString text = view(page)->toPlainText();
        // Just one line break is removed: "after" plus its line break gives "after", while an
        // empty last log line would still be visible in the result.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(PageTests::startApplication(m_data, {{QStringLiteral("Game"), "name=Game\n"}}));
        m_instance = PageTests::instance(QStringLiteral("Game"));
        QVERIFY(m_instance);
        QVERIFY(m_paste.start());
        // Any upload gets this fixed answer. Its url value is what the "uploaded" row expects to
        // find in the log.
        m_paste.serve(QStringLiteral("/1/log"), TestHttpServer::Reply::ok("{\"success\":true,\"url\":\"https://mclo.gs/x1\"}"));
        launcherApplication()->settings()->set(QStringLiteral("PastebinType"), 3);
        // The address ends with the slash of its path. It is cut off so that the base joined with
        // "/1/log" has a single slash there and matches the served path.
        launcherApplication()->settings()->set(QStringLiteral("PastebinCustomAPIBase"),
                                               m_paste.url(QStringLiteral("/")).toString().chopped(1));
    }

    // Runs before every test and data row, so that no page starts with the console of an earlier
    // test.
    void init() { m_instance->setLaunchTask(nullptr); }

    // Before any launch the console is empty: its tools change nothing but the view.
    void withoutALaunchOnlyTheViewChanges()
    {
        LogPage page(m_instance);
        for (const char* name : {"trackLogCheckbox", "wrapCheckbox", "colorCheckbox", "btnCopy", "btnPaste", "btnClear", "text",
                                 "searchBar", "findButton", "btnBottom"})
            QVERIFY2(page.findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(page.id(), QStringLiteral("console"));
        QCOMPARE(page.displayName(), QStringLiteral("Minecraft Log"));

        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        // The answer is prepared for a question that must not come. The count of 0 further down
        // shows that neither upload nor any other button opened a dialog, and the short wait gives
        // a late one time to appear.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes)});
        for (const char* button : {"btnCopy", "btnPaste", "btnClear"})
            click(page, button);
        QTest::qWait(50);
        QCOMPARE(answers.answered(), 0);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        QVERIFY(shown(page).isEmpty());

        QCOMPARE(view(page)->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        child<QCheckBox>(page, "wrapCheckbox")->click();
        QCOMPARE(view(page)->lineWrapMode(), QPlainTextEdit::NoWrap);
    }

    // A size that is a number is used as it is; text that is not a number must lead to 11 points
    // instead of an unusable font.
    void theFontFollowsTheSettings_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("points");
        QTest::newRow("a number") << "13" << 13;
        QTest::newRow("not a number") << "abc" << 11;
    }
    void theFontFollowsTheSettings()
    {
        QFETCH(QString, size);
        QFETCH(int, points);
        SettingsObject* settings = launcherApplication()->settings();
        settings->set(QStringLiteral("ConsoleFont"), QStringLiteral("DejaVu Sans Mono"));
        settings->set(QStringLiteral("ConsoleFontSize"), size);
        // The font is read through the model's font role, which needs at least one row to ask for.
        newLaunch(m_instance, {{MessageLevel::Info, QStringLiteral("a")}});
        LogPage page(m_instance);
        const QFont font = view(page)->model()->index(0, 0).data(Qt::FontRole).value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(font.pointSize(), points);
        settings->reset(QStringLiteral("ConsoleFontSize"));
    }

    // Copy adds its own line and puts the whole console, scrubbed, on the clipboard.
    void copyPutsTheScrubbedConsoleOnTheClipboard()
    {
        const auto task = newLaunch(m_instance, {{MessageLevel::Info, QStringLiteral("a")}, {MessageLevel::Info, QStringLiteral("b")}});
        LogPage page(m_instance);
        click(page, "btnCopy");
        const LogModel& model = *task->getLogModel();
        // Two lines of the game plus the one that the copy adds, which is at index 2 and has the
        // launcher's level.
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(2).data(LogModel::LevelRole).toInt(), int(MessageLevel::Launcher));
        const QString line = model.index(2).data().toString();
        QVERIFY(line.startsWith(QStringLiteral("Clipboard copy at: ")));
        // The prefix "Clipboard copy at: " is 19 characters long, so everything from position 19
        // on must be a valid RFC 2822 date.
        QVERIFY(QDateTime::fromString(line.mid(19), Qt::RFC2822Date).isValid());
        // The copied text contains the new line too, so it must be added before the text is
        // collected.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a\nb\n") + line + QLatin1Char('\n'));

        // A user name in a home folder path must not reach the clipboard; it is replaced by
        // asterisks while the rest of the path stays.
        task->getLogModel()->append(MessageLevel::Info, QStringLiteral("at /home/alice/x"));
        click(page, "btnCopy");
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("at /home/********/x\n")));
        QVERIFY(!QGuiApplication::clipboard()->text().contains(QStringLiteral("alice")));
    }

    void uploadRecordsItsOutcome_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("level");
        QTest::newRow("uploaded") << true << "Log uploaded to: https://mclo.gs/x1" << int(MessageLevel::Launcher);
        QTest::newRow("declined") << false << "Log upload canceled" << int(MessageLevel::Error);
    }
    void uploadRecordsItsOutcome()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, outcome);
        QFETCH(int, level);
        const auto task = newLaunch(m_instance, {{MessageLevel::Info, QStringLiteral("a")}});
        LogPage page(m_instance);
        // The first answer is for the question whether to upload, the second is ready for a
        // message box that may follow. The test does not count how many were used.
        ModalAnswers answers({ModalAnswers::click(confirm ? QMessageBox::Yes : QMessageBox::No), ModalAnswers::click(QMessageBox::Ok)});
        click(page, "btnPaste");
        const LogModel& model = *task->getLogModel();
        // The rows are the game's line, the note that an upload was triggered, and the outcome at
        // index 2. They are checked without waiting, so the upload has to be over when the click
        // returns.
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(model.index(1).data().toString().startsWith(QStringLiteral("Log upload triggered at: ")));
        QCOMPARE(model.index(2).data().toString(), outcome);
        QCOMPARE(model.index(2).data(LogModel::LevelRole).toInt(), level);
    }

    // A new launch brings its own, empty console, which takes the page's check boxes.
    void aNewLaunchBringsItsConsole()
    {
        newLaunch(m_instance, {{MessageLevel::Info, QStringLiteral("first game")}});
        LogPage page(m_instance);
        QVERIFY(shown(page).contains(QStringLiteral("first game")));
        // Both boxes start checked, so these clicks turn wrapping and tracking off. The new
        // launch's model must take over both states: no wrapping, and suspended.
        child<QCheckBox>(page, "wrapCheckbox")->click();
        child<QCheckBox>(page, "trackLogCheckbox")->click();

        const auto second = newLaunch(m_instance);
        QVERIFY(shown(page).isEmpty());
        const auto model = second->getLogModel();
        QVERIFY(!model->wrapLines());
        QVERIFY(model->suspended());
        // A line that arrives while the model is suspended is dropped, not held back: after
        // tracking is switched on again, only "after" is shown.
        model->append(MessageLevel::Info, QStringLiteral("while frozen"));
        child<QCheckBox>(page, "trackLogCheckbox")->click();
        model->append(MessageLevel::Info, QStringLiteral("after"));
        QCOMPARE(shown(page), QStringLiteral("after"));
    }

    // The window of a running game shows the console with the boxes of its model.
    void anExistingConsoleSetsTheBoxes()
    {
        // The opposite direction of the test above: here the model is set first, and the page
        // built on it must adopt its state. A suspended model means an unchecked tracking box.
        const auto task = newLaunch(m_instance, {{MessageLevel::Info, QStringLiteral("line")}});
        task->getLogModel()->setLineWrap(false);
        task->getLogModel()->setColorLines(false);
        task->getLogModel()->suspend(true);
        LogPage page(m_instance);
        QVERIFY(!child<QCheckBox>(page, "wrapCheckbox")->isChecked());
        QVERIFY(!child<QCheckBox>(page, "colorCheckbox")->isChecked());
        QVERIFY(!child<QCheckBox>(page, "trackLogCheckbox")->isChecked());
        QCOMPARE(view(page)->lineWrapMode(), QPlainTextEdit::NoWrap);
    }

    void findSearchesBothWays()
    {
        newLaunch(m_instance, {{MessageLevel::Info, QStringLiteral("alpha")},
                               {MessageLevel::Info, QStringLiteral("beta")},
                               {MessageLevel::Info, QStringLiteral("alpha again")}});
        LogPage page(m_instance);
        page.show();
        shown(page);
        auto* search = child<QLineEdit>(page, "searchBar");
        auto* find = child<QPushButton>(page, "findButton");
        // The search continues from the text cursor, so it is put at the start to make the first
        // hit predictable.
        QTextCursor start(view(page)->document());
        start.movePosition(QTextCursor::Start);
        view(page)->setTextCursor(start);

        // With an empty search field the button must select nothing.
        QTest::mouseClick(find, Qt::LeftButton);
        QVERIFY(!view(page)->textCursor().hasSelection());
        search->setText(QStringLiteral("alpha"));
        // From the start the first hit is block 0, the next skips "beta" and lands in block 2, and
        // with Shift the search runs backwards to block 0. A simulated mouse click is used because
        // click() cannot carry the Shift key.
        QTest::mouseClick(find, Qt::LeftButton);
        QCOMPARE(view(page)->textCursor().block().blockNumber(), 0);
        QTest::mouseClick(find, Qt::LeftButton);
        QCOMPARE(view(page)->textCursor().block().blockNumber(), 2);
        QTest::mouseClick(find, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(view(page)->textCursor().block().blockNumber(), 0);
    }

    void screenshotOfEveryLevel()
    {
        newLaunch(m_instance, PageTests::everyLevel());
        LogPage page(m_instance);
        shown(page);
        const QImage picture = TestSupport::grabToPng(&page, QStringLiteral("console-page"), QSize(820, 360));
        QVERIFY(!picture.isNull());
        // Fatal lines stand out on black, errors in red; plain lines keep the view's colours.
        const auto formatOf = [&page](const QString& text) {
            // Part of a line is enough to find it. The format is taken from the first fragment of
            // its block, which stands for the whole line.
            return view(page)->document()->find(text).block().begin().fragment().charFormat();
        };
        QCOMPARE(formatOf(QStringLiteral("Reported exception")).background(), QBrush(Qt::black));
        QCOMPARE(formatOf(QStringLiteral("Failed to load texture")).foreground().color(), QColor(Qt::red));
        QCOMPARE(formatOf(QStringLiteral("a plain line")).background().style(), Qt::NoBrush);
    }
};

// The test object is created after the application and so destroyed before it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    LogPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LogPageTest.moc"
