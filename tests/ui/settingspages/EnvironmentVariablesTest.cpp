/*
 * Checks the table editor for environment variables by filling it, working its rows, keys and
 * buttons, and reading the result through value(). The table may hold several rows with one name
 * while the map from value() holds one, so row order decides which value is kept. That is why the
 * tests control sorting with care. The flags of initialize() set whether the override switch is
 * shown and whether it is on.
 */
#include "ui/settingspages/EnvironmentVariables.h"

#include "Screenshot.h"
#include "utils/Json.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

QTreeWidget* table(EnvironmentVariables& editor)
{
    return editor.findChild<QTreeWidget*>(QStringLiteral("list"));
}

QPushButton* button(EnvironmentVariables& editor, const char* name)
{
    return editor.findChild<QPushButton*>(QLatin1String(name));
}

using Rows = QList<std::pair<QString, QString>>;

// Rows added as the user would: Add, then the two cells typed over.
void addRows(EnvironmentVariables& editor, const Rows& rows)
{
    QTreeWidget* list = table(editor);
    // With sorting on, a row could move as soon as it is inserted. Off, the rows stay in the order
    // given, which the tests on equal names rely on.
    list->setSortingEnabled(false);
    for (const auto& [name, value] : rows) {
        // Giving the list as parent appends the row at the bottom and hands its ownership to the
        // table.
        auto* item = new QTreeWidgetItem(list, {name, value});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

}  // namespace

class EnvironmentVariablesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void value_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("json");
        QTest::newRow("spaces around name and value") << Rows{{" A ", " 1 "}} << R"({"A":"1"})";
        QTest::newRow("the lower of two rows named alike wins") << Rows{{"X", "1"}, {"X", "2"}} << R"({"X":"2"})";
        // Trimming comes before names are compared: " X" becomes "X" and, being the lower row,
        // replaces 1 with 2.
        QTest::newRow("names alike once trimmed") << Rows{{"X", "1"}, {" X", "2"}} << R"({"X":"2"})";
        // An empty name is a key like others here and is not dropped.
        QTest::newRow("an erased name stays") << Rows{{"", "x"}} << R"({"":"x"})";
        QTest::newRow("an empty value stays") << Rows{{"EMPTY", ""}} << R"({"EMPTY":""})";
        QTest::newRow("no rows") << Rows{} << "{}";
    }
    void value()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, json);
        EnvironmentVariables editor;
        editor.initialize(true, true, {});
        addRows(editor, rows);
        QCOMPARE(Json::fromMap(editor.value()), json);
    }

    // The rows go in as 1, 2. Sorted by value downwards they stand as 2, 1, so the lower row now
    // holds 1 and wins: the order on screen counts, not the order of entry.
    void sortingByValueDescendingFlipsTheWinner()
    {
        EnvironmentVariables editor;
        editor.initialize(true, true, {});
        addRows(editor, {{"X", "1"}, {"X", "2"}});
        // Needed because addRows() switched sorting off.
        table(editor)->setSortingEnabled(true);
        table(editor)->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(editor.value().value(QStringLiteral("X")).toString(), QStringLiteral("1"));
    }

    void initializeFillsTheTableSortedByName()
    {
        EnvironmentVariables editor;
        // ZED is given as a number, and the table has to show it as the text "1". Its row comes
        // second, after ALPHA.
        editor.initialize(true, false, {{QStringLiteral("ZED"), 1}, {QStringLiteral("ALPHA"), QStringLiteral("a")}});
        QCOMPARE(table(editor)->topLevelItem(0)->text(0), QStringLiteral("ALPHA"));
        QCOMPARE(table(editor)->topLevelItem(1)->text(1), QStringLiteral("1"));
        QVERIFY(!editor.override());
        QVERIFY(!editor.findChild<QWidget*>(QStringLiteral("settingsWidget"))->isEnabled());
        // A second call replaces the rows instead of adding to them, and can also change the mode.
        editor.initialize(false, false, {});
        QCOMPARE(table(editor)->topLevelItemCount(), 0);
        QVERIFY(editor.findChild<QCheckBox*>(QStringLiteral("overrideCheckBox"))->isHidden());
        QVERIFY(editor.value().isEmpty());
    }

    // Both new rows carry the same placeholder name, so the table has two rows while value() has
    // one entry.
    void addTwiceGivesOnePlaceholderEntryAndOpensTheName()
    {
        EnvironmentVariables editor;
        editor.initialize(true, true, {});
        editor.show();
        button(editor, "add")->click();
        button(editor, "add")->click();
        QTreeWidget* list = table(editor);
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->selectedItems().size(), 1);
        // A line edit inside the table exists only while a cell is open for editing.
        QVERIFY(list->findChild<QLineEdit*>());
        QCOMPARE(Json::fromMap(editor.value()), QStringLiteral(R"({"ENV_VAR":"value"})"));
    }

    void deleteKeyRemovesTheSelectedRows()
    {
        EnvironmentVariables editor;
        editor.initialize(true, true, {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}});
        editor.show();
        QTreeWidget* list = table(editor);
        list->setFocus();
        // No row is selected yet, so the key must leave all four in place, even though the table
        // has the focus.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->topLevelItemCount(), 4);
        // Selects rows 0 to 2, leaving D as the one row that must survive.
        for (int row = 0; row < 3; ++row)
            list->topLevelItem(row)->setSelected(true);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("D"));
    }

    // The same key has two meanings: on the table it removes rows, in an open cell it removes a
    // character. With the cursor at 0, "NAME" turns into "AME" and the row stays.
    void deleteInsideAnOpenCellEditsItsText()
    {
        EnvironmentVariables editor;
        editor.initialize(true, true, {{"NAME", "1"}});
        editor.show();
        QTreeWidget* list = table(editor);
        list->editItem(list->topLevelItem(0), 0);
        auto* cell = list->findChild<QLineEdit*>();
        QVERIFY(cell);
        cell->setFocus();
        cell->setCursorPosition(0);
        QTest::keyClick(cell, Qt::Key_Delete);
        QCOMPARE(cell->text(), QStringLiteral("AME"));
        QCOMPARE(list->topLevelItemCount(), 1);
    }

    void clearEmptiesTheTable()
    {
        EnvironmentVariables editor;
        editor.initialize(false, true, {{"JAVA_TOOL_OPTIONS", "-Dfile.encoding=UTF-8"}, {"MESA_GL_VERSION_OVERRIDE", "4.5"}});
        TestSupport::grabToPng(&editor, QStringLiteral("environment-variables"), QSize(560, 300));
        button(editor, "clear")->click();
        QCOMPARE(table(editor)->topLevelItemCount(), 0);
    }
};

QTEST_MAIN(EnvironmentVariablesTest)
#include "EnvironmentVariablesTest.moc"
