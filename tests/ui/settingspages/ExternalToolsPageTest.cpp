/*
 * Checks the external tools page against a live Application, from its controls to the stored
 * settings. File choosers are answered by a hook and message boxes by prepared answers, both set
 * up before the click that opens them, since a modal dialog would otherwise hold the test. World
 * tools are edited as tree rows and stored on apply as one JSON object that maps names to
 * commands. The other tests cover the editor path, the JProfiler folder and the browse button of a
 * tool.
 */
#include "ui/settingspages/ExternalToolsPage.h"

#include "FileFixtures.h"
#include "SettingsPagesSupport.h"
#include "ui/framework/GuiUtil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeWidget>

using SettingsPages::child;

namespace {

using Rows = QList<std::pair<QString, QString>>;

QTreeWidget* tree(QWidget* page)
{
    return child<QTreeWidget>(page, "worldToolTree");
}

// Takes the name and command columns; column 2 holds the browse button and has no text to compare.
Rows rowsOf(QWidget* page)
{
    Rows rows;
    for (int row = 0; row < tree(page)->topLevelItemCount(); ++row)
        rows.append({tree(page)->topLevelItem(row)->text(0), tree(page)->topLevelItem(row)->text(1)});
    return rows;
}

// Answers the page's file and folder choosers with the path, and keeps what they asked.
struct Chooser {
    QList<GuiUtil::FileChooserRequest> asked;
    // Answers are used in order, one for each request. The hook keeps a pointer to this object, so
    // a Chooser has to stay where it was built.
    explicit Chooser(const QStringList& answers)
    {
        GuiUtil::setFileChooserHook([this, answers](const GuiUtil::FileChooserRequest& request) {
            asked.append(request);
            // The request was appended just above, so size() - 1 is its own index. Past the end of
            // the list value() gives an empty string, which is passed on as an answer without
            // files, like a cancelled dialog.
            const QString path = answers.value(asked.size() - 1);
            return GuiUtil::FileChooserAnswer{path.isEmpty() ? QStringList() : QStringList{path}, {}};
        });
    }
    // Removes the hook, which would otherwise point to a destroyed object.
    ~Chooser() { GuiUtil::setFileChooserHook({}); }
};

bool writeExecutable(const QString& path, bool executable = true)
{
    if (!TestSupport::writeFile(path, "#!/bin/sh\n"))
        return false;
    // The permissions are set in full rather than added to, so a file asked for as not executable
    // surely lacks the owner's execute bit.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    return QFile::setPermissions(path, permissions);
}

}  // namespace

// Lets a QVariant hold the rows, as test data columns require. It has to stand at file scope,
// before the first use as a column.
Q_DECLARE_METATYPE(Rows)

class ExternalToolsPageTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    void worldToolsAreStoredTrimmedUniqueAndSorted_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("stored");
        QTest::newRow("rows without a name or a command are dropped")
            << Rows{{" b ", "cmd"}, {"a", "x y"}, {"", "z"}, {"c", "  "}} << R"({"a":"x y","b":"cmd"})";
        // "t " is trimmed to "t" and meets the earlier row; the command of the later one, second,
        // is kept.
        QTest::newRow("the later of one name wins") << Rows{{"t", "first"}, {"t ", "second"}} << R"({"t":"second"})";
        QTest::newRow("none") << Rows{} << "{}";
    }
    void worldToolsAreStoredTrimmedUniqueAndSorted()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, stored);
        ExternalToolsPage page;
        QCOMPARE(tree(&page)->topLevelItemCount(), 0);
        for (const auto& [name, command] : rows) {
            child<QPushButton>(&page, "worldToolAddBtn")->click();
            // Add makes the new row current, which is how the test gets hold of it.
            QTreeWidgetItem* row = tree(&page)->currentItem();
            row->setText(0, name);
            row->setText(1, command);
        }
        QVERIFY(page.apply());
        QCOMPARE(m_data.settings()->get("WorldTools").toString(), stored);
        // A second page reads the setting back. Its row count must equal the number of keys in the
        // JSON, so dropped and merged rows do not return.
        ExternalToolsPage again;
        QCOMPARE(rowsOf(&again).size(), QJsonDocument::fromJson(stored.toUtf8()).object().size());
    }

    void storedToolsLoadInNameOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("object") << R"({"b":"y","a":"x"})" << Rows{{"a", "x"}, {"b", "y"}};
        QTest::newRow("empty") << "{}" << Rows{};
        // Valid JSON that is not an object, and text that is not JSON at all, both give an empty
        // list.
        QTest::newRow("array") << R"(["a","b"])" << Rows{};
        QTest::newRow("broken") << "{" << Rows{};
    }
    void storedToolsLoadInNameOrder()
    {
        QFETCH(QString, stored);
        QFETCH(Rows, rows);
        m_data.settings()->set("WorldTools", stored);
        ExternalToolsPage page;
        QCOMPARE(rowsOf(&page), rows);
        // Rows loaded from the settings need their browse button too, not only those made with
        // Add.
        for (int row = 0; row < rows.size(); ++row)
            QCOMPARE(qobject_cast<QPushButton*>(tree(&page)->itemWidget(tree(&page)->topLevelItem(row), 2))->text(), "...");
        child<QPushButton>(&page, "worldToolRemoveBtn")->click();
        tree(&page)->selectAll();
        child<QPushButton>(&page, "worldToolRemoveBtn")->click();
        QCOMPARE(tree(&page)->topLevelItemCount(), 0);
        // Nothing is stored before apply.
        QCOMPARE(m_data.settings()->get("WorldTools").toString(), stored);
    }

    void theEditorIsResolvedOnTheSearchPath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // The expected path is looked up on the machine running the test, as the place of sh
        // differs between systems.
        QTest::newRow("a program name") << "sh" << QStandardPaths::findExecutable("sh");
        QTest::newRow("an unknown name") << "no-such-editor-here"
                                         << "no-such-editor-here";
        QTest::newRow("empty") << ""
                               << "";
    }
    void theEditorIsResolvedOnTheSearchPath()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ExternalToolsPage page;
        child<QLineEdit>(&page, "jsonEditorTextBox")->setText(typed);
        page.apply();
        QCOMPARE(m_data.settings()->get("JsonEditor").toString(), stored);
        // If sh could not be found, the row would expect an empty string; this makes it fail
        // instead of passing without having resolved anything.
        QVERIFY(!stored.isEmpty() || typed.isEmpty());
    }

    void theJProfilerCheckSaysWhy_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "Empty path";
        QTest::newRow("missing") << "no/such/folder"
                                 << "Path does not exist";
        // The dot names a folder that exists, so the check gets past the first two reasons and
        // stops at the missing agent.
        QTest::newRow("no agent") << "."
                                  << "Invalid JProfiler install";
    }
    void theJProfilerCheckSaysWhy()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        ExternalToolsPage page;
        child<QLineEdit>(&page, "jprofilerPathEdit")->setText(folder);
        SettingsPages::BoxSeen seen;
        // Has to be in place before the click, because the click does not return until the box is
        // closed.
        ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::Ok, &seen)});
        child<QPushButton>(&page, "jprofilerCheckBtn")->click();
        QCOMPARE(seen.title, "Error");
        QCOMPARE(seen.text, "Error while checking JProfiler install:\n" + reason);
    }

    void jprofilerBrowseAsksAgainUntilAnInstallPasses()
    {
        // These two files are enough for the folder to pass as an install.
        QVERIFY(TestSupport::writeFile(m_data.path("jp/bin/jprofiler")) && TestSupport::writeFile(m_data.path("jp/bin/agent.jar")));
        QVERIFY(QDir().mkpath(m_data.path("empty")));
        ExternalToolsPage page;
        // The first answer is a folder that fails, the second one that passes. After OK on the
        // error box the chooser must open again by itself, so one click gives two requests.
        Chooser chooser({m_data.path("empty"), m_data.path("jp")});
        SettingsPages::BoxSeen seen;
        ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::Ok, &seen)});
        child<QPushButton>(&page, "jprofilerPathBtn")->click();
        QCOMPARE(seen.text, "Error while checking JProfiler install:\nInvalid JProfiler install");
        QCOMPARE(chooser.asked.size(), 2);
        QCOMPARE(chooser.asked.at(0).caption, "JProfiler Folder");
        QCOMPARE(chooser.asked.at(0).mode, GuiUtil::FileChooserRequest::Mode::Folder);
        // Under the data folder a folder is kept relative to it.
        QCOMPARE(child<QLineEdit>(&page, "jprofilerPathEdit")->text(), "jp");
    }

    void pickingAToolNamesItAndQuotesItsPath()
    {
        QTemporaryDir programs;
        // The space in the folder name is what makes the quotes around the command necessary.
        const QString program = programs.filePath("My Tool/run.sh");
        QVERIFY(writeExecutable(program));
        const QString plain = programs.filePath("plain.txt");
        QVERIFY(writeExecutable(plain, false));
        m_data.settings()->set("WorldTools", R"({"Kept":"old"})");
        ExternalToolsPage page;
        child<QPushButton>(&page, "worldToolAddBtn")->click();
        // The stored tool sits in row 0, so the added one is row 1. The pointer is kept to follow
        // that row through the later picks.
        QTreeWidgetItem* fresh = tree(&page)->topLevelItem(1);
        auto browse = [&](int row) { qobject_cast<QPushButton*>(tree(&page)->itemWidget(tree(&page)->topLevelItem(row), 2))->click(); };
        {
            // Each Chooser gets its own block, so its destructor clears the hook before the next
            // one sets its own. The other way round, the new hook would be removed.
            Chooser chooser({program});
            browse(1);
            QCOMPARE(chooser.asked.first().caption, "Select Executable");
            QVERIFY(chooser.asked.first().filter.startsWith("All Files (*)"));
        }
        // An unnamed row takes the file name without its extension: "run.sh" gives "run".
        QCOMPARE(fresh->text(0), "run");
        QCOMPARE(fresh->text(1), "\"" + program + "\" ${WORLD_PATH}");
        {
            Chooser chooser({program});
            browse(0);
        }
        // Browsing for a tool that already has a name must not rename it.
        QCOMPARE(tree(&page)->topLevelItem(0)->text(0), "Kept");
        {
            Chooser chooser({plain});
            SettingsPages::BoxSeen seen;
            ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::Ok, &seen)});
            browse(1);
            QCOMPARE(seen.title, "Invalid command");
            QCOMPARE(seen.text, "The selected file is not executable");
        }
        // The refused file leaves the command from the first pick untouched.
        QCOMPARE(fresh->text(1), "\"" + program + "\" ${WORLD_PATH}");
        TestSupport::grabToPng(&page, "tools-settings-page", QSize(700, 640),
                               QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots")));
        // The placeholder stays whole where the hint wraps.
        auto* hint = child<QLabel>(&page, "worldToolsHint");
        // Lays the hint out again with the label's own font and width, since a label does not tell
        // where its lines break.
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(hint->font());
        document.setPlainText(hint->text());
        document.setTextWidth(hint->contentsRect().width());
        // Asking for the size forces the layout, so the line data read below is there.
        document.size();
        const QString text = document.toPlainText();
        const int start = int(text.indexOf(u'$'));
        // "{WORLD_PATH}" has 12 characters, so adding 11 to its start lands on the closing brace.
        // It is searched apart from the dollar sign, so a character between the two does not
        // matter.
        const int end = int(text.indexOf(QStringLiteral("{WORLD_PATH}"))) + 11;
        QVERIFY(start >= 0 && end > start);
        QTextLayout* lines = document.begin().layout();
        // Without a wrap the next comparison would hold for any text, so the hint must take more
        // than one line.
        QVERIFY(lines->lineCount() > 1);
        QCOMPARE(lines->lineForTextPosition(start).lineNumber(), lines->lineForTextPosition(end).lineNumber());
        QCOMPARE(page.id(), "external-tools");
        QCOMPARE(page.displayName(), "Tools");
        QCOMPARE(page.helpPage(), "Tools");
        QVERIFY(!page.icon().isNull());
    }
};

// Creates the launcher's Application before the tests, because the page and the settings they read
// depend on it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ExternalToolsPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ExternalToolsPageTest.moc"
