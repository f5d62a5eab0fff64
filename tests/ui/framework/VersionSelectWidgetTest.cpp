/*
 * Drives the version widget from outside: a test list supplies the rows and a load task that the
 * test ends with succeed() or fail(), and the outcome is read from the selection, the progress bar
 * and the message box. A list is handed over through initialize(), after the current version or a
 * filter has been set. A loaded list is preselected inside that call, another one when its task
 * succeeds. Further tests type into the search line or count the filtered rows.
 */
#include "ui/framework/VersionSelectWidget.h"

#include "TestVersionList.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace {

const BaseVersionList::RoleList markedRoles{BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole,
                                            BaseVersionList::VersionIdRole,      BaseVersionList::TypeRole,
                                            BaseVersionList::SortRole,           BaseVersionList::RecommendedRole};

// 1.21 newest, 1.20.4 recommended, 1.20.1 oldest.
QList<TestVersionList::Row> threeVersions()
{
    // The sort keys 3, 2, 1 put 1.21 on top, then 1.20.4, then 1.20.1, whatever the order given
    // here.
    return {TestVersionList::row("1.20.1", 1), TestVersionList::row("1.21", 3), TestVersionList::row("1.20.4", 2, true)};
}

QString selectedName(const VersionSelectWidget& widget)
{
    // No selection becomes an empty name, so a comparison fails cleanly instead of reading through
    // null.
    const BaseVersion::Ptr version = widget.selectedVersion();
    return version ? version->name() : QString();
}

QLineEdit* searchLine(VersionSelectWidget& widget)
{
    return widget.findChild<QLineEdit*>();
}

QProgressBar* progressBar(VersionSelectWidget& widget)
{
    // The bar is found by its object name, so renaming it in the widget means changing this string
    // too.
    return widget.findChild<QProgressBar*>(QStringLiteral("sneakyProgressBar"));
}

}  // namespace

class VersionSelectWidgetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadedListIsPreselectedInsideInitialize_data()
    {
        // The column names and types have to match the QFETCH lines of the test.
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("recommendedRole");
        QTest::addColumn<QString>("selected");

        // The rows go down the order of preference: the current version, then the recommended one,
        // then the top row. 1.19 is not in the list and so falls through to the next choice.
        QTest::newRow("current version") << "1.20.1" << true << "1.20.1";
        QTest::newRow("current missing, recommended") << "1.19" << true << "1.20.4";
        QTest::newRow("no current, recommended") << "" << true << "1.20.4";
        QTest::newRow("no recommended role, first row") << "1.19" << false << "1.21";
    }
    void loadedListIsPreselectedInsideInitialize()
    {
        QFETCH(QString, current);
        QFETCH(bool, recommendedRole);
        QFETCH(QString, selected);

        BaseVersionList::RoleList roles = markedRoles;
        // Without the role the widget cannot learn that 1.20.4 is recommended, so the first row
        // wins.
        if (!recommendedRole)
            roles.removeAll(BaseVersionList::RecommendedRole);
        TestVersionList list(roles);
        list.setRows(threeVersions());
        VersionSelectWidget widget;
        widget.setCurrentVersion(current);
        widget.initialize(&list, false);
        QCOMPARE(selectedName(widget), selected);
        // The list counts as loaded from the start, so initialize() asks for no load.
        QVERIFY(list.loadRequests.isEmpty());
        // The widget is never shown, so isVisible() would be false in any case; isHidden() tells
        // whether the bar itself was hidden.
        QVERIFY(progressBar(widget)->isHidden());
        QVERIFY(widget.hasVersions());
    }

    void unloadedListLoadsThenPreselectsOnce()
    {
        TestVersionList list(markedRoles);
        // The rows set for the load arrive only with succeed(), which leaves time to check the
        // state during a load.
        list.setLoaded(false);
        list.setRowsOnLoad(threeVersions());
        VersionSelectWidget widget;
        widget.initialize(&list, false);
        QCOMPARE(list.loadRequests, QList<bool>{false});
        QVERIFY(list.task()->isRunning());
        QVERIFY(!progressBar(widget)->isHidden());
        QCOMPARE(widget.selectedVersion(), nullptr);

        // Three of four steps show as 3, so the bar takes the raw step and not a percentage, which
        // would be 75.
        list.task()->setProgress(3, 4);
        QCOMPARE(progressBar(widget)->value(), 3);
        list.task()->succeed();
        QVERIFY(progressBar(widget)->isHidden());
        QCOMPARE(selectedName(widget), QStringLiteral("1.20.4"));

        // The pre-selection is made once per widget: a reload that resets the list leaves the choice to the user.
        widget.loadList(true);
        // The argument of loadList() reaches the list unchanged: false from initialize(), then
        // true from the call above.
        QCOMPARE(list.loadRequests, (QList<bool>{false, true}));
        list.task()->succeed();
        QVERIFY(widget.hasVersions());
        QCOMPARE(widget.selectedVersion(), nullptr);
        // An explicit request still selects after the automatic choice has been used up.
        widget.selectRecommended();
        QCOMPARE(selectedName(widget), QStringLiteral("1.20.4"));
    }

    // A loader's list replaced by another loader's: the new list is pre-selected when it has loaded.
    void anotherListIsPreselectedAgain()
    {
        TestVersionList first(markedRoles);
        first.setRows(threeVersions());
        VersionSelectWidget widget;
        widget.initialize(&first, false);
        QCOMPARE(selectedName(widget), QStringLiteral("1.20.4"));

        TestVersionList second(markedRoles);
        second.setLoaded(false);
        second.setRowsOnLoad({TestVersionList::row("0.15", 2, true), TestVersionList::row("0.14", 1)});
        // The same widget takes the second list while it is still unloaded, so its choice has to
        // wait for the task.
        widget.initialize(&second, false);
        second.task()->succeed();
        QCOMPARE(selectedName(widget), QStringLiteral("0.15"));
    }

    // Whatever a server answered is shown as it is, never as markup.
    void failedLoadShowsTheReasonAsPlainText()
    {
        TestVersionList list(markedRoles);
        list.setLoaded(false);
        VersionSelectWidget widget;
        // Neither the box nor the view's description checked below shows this text.
        widget.setEmptyErrorString(QStringLiteral("error text"));
        widget.initialize(&list, false);
        list.task()->fail(QStringLiteral("Server said <b>no</b>"));

        auto* box = widget.findChild<QMessageBox*>();
        // fail() has already returned, so the box is open without blocking and can be read here.
        // The check for null comes first, since the lines after it use the pointer.
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
        QCOMPARE(box->text(), QStringLiteral("List update failed:\nServer said <b>no</b>"));
        // Qt's default, AutoText, would take the tags for markup and show a bold word instead of
        // them.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY(progressBar(widget)->isHidden());
        QCOMPARE(widget.view()->accessibleDescription(), QStringLiteral("No versions are currently available."));
        QVERIFY(!widget.hasVersions());
        box->close();
    }

    void searchSelectsTheFirstMatch()
    {
        TestVersionList list(markedRoles);
        list.setRows(threeVersions());
        VersionSelectWidget widget;
        widget.initialize(&list, false);
        // Created after initialize(), so the signals of the preselection are not recorded.
        QSignalSpy changes(&widget, &VersionSelectWidget::selectedVersionChanged);

        // Matches 1.20.4 and 1.20.1 but not 1.21; the newer of the two stands first.
        QTest::keyClicks(searchLine(widget), QStringLiteral("1.20"));
        QCOMPARE(selectedName(widget), QStringLiteral("1.20.4"));
        // The key goes to the line, not to the view, and still moves the selection.
        QTest::keyClick(searchLine(widget), Qt::Key_Down);
        QCOMPARE(selectedName(widget), QStringLiteral("1.20.1"));

        // The keys are appended, so the search reads "1.20zzz" and matches no row.
        QTest::keyClicks(searchLine(widget), QStringLiteral("zzz"));
        QCOMPARE(widget.selectedVersion(), nullptr);
        QVERIFY(!changes.isEmpty());
        // Losing the selection is announced too, with a null version.
        QCOMPARE(changes.last().first().value<BaseVersion::Ptr>(), nullptr);

        // Emptying the search keeps the row chosen last.
        searchLine(widget)->clear();
        // 1.20.1 is neither recommended nor the first row, so keeping it cannot be mistaken for a
        // new preselection.
        QTest::keyClicks(searchLine(widget), QStringLiteral("1.20.1"));
        // Select all and Backspace empty the line in a single edit, without passing through
        // shorter searches such as "1.20".
        QTest::keyClick(searchLine(widget), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(searchLine(widget), Qt::Key_Backspace);
        QCOMPARE(searchLine(widget)->text(), QString());
        QCOMPARE(selectedName(widget), QStringLiteral("1.20.1"));
    }

    // Up and Down move through the list; at its ends they are left to the line.
    void arrowKeysMoveTheSelection()
    {
        TestVersionList list(markedRoles);
        list.setRows(threeVersions());
        VersionSelectWidget widget;
        widget.initialize(&list, false);
        QLineEdit* line = searchLine(widget);
        QCOMPARE(selectedName(widget), QStringLiteral("1.20.4"));

        QTest::keyClick(line, Qt::Key_Up);
        QCOMPARE(selectedName(widget), QStringLiteral("1.21"));
        // The first row is already selected, so a second Up neither wraps around nor clears the
        // selection.
        QTest::keyClick(line, Qt::Key_Up);
        QCOMPARE(selectedName(widget), QStringLiteral("1.21"));
        // Two steps lead from 1.21 over 1.20.4 to 1.20.1, the last row.
        QTest::keyClick(line, Qt::Key_Down);
        QTest::keyClick(line, Qt::Key_Down);
        QCOMPARE(selectedName(widget), QStringLiteral("1.20.1"));
        QTest::keyClick(line, Qt::Key_Down);
        QCOMPARE(selectedName(widget), QStringLiteral("1.20.1"));
    }

    void filtersNarrowTheList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rows");

        // The kind picks the setter in the test: 0 exact, 1 fuzzy, anything else exact if present.
        QTest::newRow("exact") << 0 << "release" << 1;
        QTest::newRow("exact is case-sensitive") << 0 << "Release" << 0;
        QTest::newRow("fuzzy") << 1 << "snap" << 1;
        QTest::newRow("exact if present keeps empty") << 2 << "snapshot" << 2;
    }
    void filtersNarrowTheList()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(int, rows);

        auto all = threeVersions();
        // 1.20.1 is now a snapshot and 1.20.4 has no type, while 1.21 keeps the one from row().
        // "snap" therefore finds one row, and "snapshot" if present finds two, as the row without
        // a type passes as well.
        all[0][BaseVersionList::TypeRole] = QStringLiteral("snapshot");
        all[2][BaseVersionList::TypeRole] = QString();
        TestVersionList list(markedRoles);
        list.setRows(all);
        VersionSelectWidget widget;
        if (kind == 0)
            widget.setExactFilter(BaseVersionList::TypeRole, value);
        else if (kind == 1)
            widget.setFuzzyFilter(BaseVersionList::TypeRole, value);
        else
            widget.setExactIfPresentFilter(BaseVersionList::TypeRole, value);
        widget.initialize(&list, false);
        // The count comes from the view's model, after filtering; the list itself still holds
        // three rows.
        QCOMPARE(widget.view()->model()->rowCount(), rows);
    }
};

QTEST_MAIN(VersionSelectWidgetTest)
#include "VersionSelectWidgetTest.moc"
