/*
 * Checks what VersionProxyModel makes of a version list: its columns, order, cell texts,
 * decorations, filters and lookups. Each test fills a TestVersionList, sets it as the source and
 * reads the result back through the model's public interface. Two inputs matter separately: the
 * roles the list claims to provide, and the values its rows hold. Rows made by
 * TestVersionList::row() carry values for roles the list may not claim, which lets the tests show
 * that the claim decides.
 */
#include "ui/framework/VersionProxyModel.h"

#include "Screenshot.h"
#include "TestVersionList.h"
#include "utils/Filters.h"

#include <QIcon>
#include <QPixmap>
#include <QTest>

namespace {

using Roles = BaseVersionList::RoleList;

const Roles baseRoles{BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole, BaseVersionList::VersionIdRole,
                      BaseVersionList::TypeRole};

// Takes the first list by value, so the shared baseRoles stays unchanged.
Roles withRoles(Roles roles, const Roles& more)
{
    roles.append(more);
    return roles;
}

// Walks exactly columnCount() sections, so one comparison covers the number of columns, their
// order and their texts.
QStringList columnTexts(const VersionProxyModel& model, int role)
{
    QStringList texts;
    for (int section = 0; section < model.columnCount(); ++section)
        texts.append(model.headerData(section, Qt::Horizontal, role).toString());
    return texts;
}

// Reads the first column in view order, after filtering and sorting.
QStringList versionTexts(const VersionProxyModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, 0).data().toString());
    return texts;
}

QList<TestVersionList::Row> rows(const QStringList& versions)
{
    QList<TestVersionList::Row> result;
    // Keys count down from the number of versions, so three versions get 3, 2 and 1. As larger
    // keys come first, the view keeps the order in which the test lists them.
    int sort = int(versions.size());
    for (const QString& version : versions)
        result.append(TestVersionList::row(version, sort--));
    return result;
}

}  // namespace

class VersionProxyModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void columnsFollowTheProvidedRoles_data()
    {
        QTest::addColumn<Roles>("roles");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("toolTips");

        // Four roles give two columns: the pointer and the id have none of their own.
        QTest::newRow("base roles") << baseRoles << QStringList{"Version", "Type"}
                                    << QStringList{"The name of the version.", "The version's type"};
        // The time role is appended after the type role, yet Released comes before Type: the
        // column order is the model's own. The recommended role adds no column.
        QTest::newRow("metadata list") << withRoles(baseRoles, {Meta::VersionList::TimeRole, BaseVersionList::RecommendedRole})
                                       << QStringList{"Version", "Released", "Type"}
                                       << QStringList{"The name of the version.", "Release date of this version", "The version's type"};
        // Path is claimed before architecture here, but shown after it.
        QTest::newRow("java installs") << Roles{BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole,
                                                BaseVersionList::PathRole, BaseVersionList::ArchitectureRole}
                                       << QStringList{"Version", "Architecture", "Path"}
                                       << QStringList{"The name of the version.", "CPU Architecture", "Filesystem path to this version"};
        QTest::newRow("java runtimes") << Roles{BaseVersionList::VersionRole, BaseVersionList::TypeRole, BaseVersionList::JavaNameRole,
                                                Meta::VersionList::TimeRole}
                                       << QStringList{"Version", "Java Name", "Released", "Type"}
                                       << QStringList{"The name of the version.", "The alternative name of the Java version",
                                                      "Release date of this version", "The version's type"};
        // Without the version role there is no Version column either, so the first column is not
        // fixed.
        QTest::newRow("every other column") << Roles{BaseVersionList::BranchRole, BaseVersionList::JavaMajorRole}
                                            << QStringList{"Major Version", "Branch"}
                                            << QStringList{"The Java major version", "The version's branch"};
    }
    void columnsFollowTheProvidedRoles()
    {
        QFETCH(Roles, roles);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, toolTips);

        TestVersionList list(roles);
        VersionProxyModel model;
        model.setSourceModel(&list);
        QCOMPARE(columnTexts(model, Qt::DisplayRole), headers);
        QCOMPARE(columnTexts(model, Qt::ToolTipRole), toolTips);
        QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        // Sections run from 0 to size - 1, so this asks for the first one past the end.
        QVERIFY(!model.headerData(int(headers.size()), Qt::Horizontal, Qt::DisplayRole).isValid());

        model.setSourceModel(nullptr);
        QCOMPARE(model.columnCount(), 0);
    }

    void rowsAreNewestFirstWithTheirCells()
    {
        TestVersionList list(withRoles(baseRoles, {Meta::VersionList::TimeRole, BaseVersionList::SortRole}));
        list.setRows({TestVersionList::row("1.20.1", 1), TestVersionList::row("1.20.10", 10), TestVersionList::row("1.20.4", 4)});
        VersionProxyModel model;
        model.setSourceModel(&list);
        // Sorted by key and not by text: the source order has the keys 1, 10, 4, and comparing
        // text would put "1.20.4" ahead of "1.20.10".
        QCOMPARE(versionTexts(model), (QStringList{"1.20.10", "1.20.4", "1.20.1"}));
        // The first row has sort key 10, so row() dates it ten days after 1 January 2024, at
        // 12:30. The cell gives the date without the time.
        QCOMPARE(model.index(0, 1).data(), QVariant(QDate(2024, 1, 11)));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("release"));
        // A provided role passes through; another does not.
        QCOMPARE(model.index(0, 0).data(BaseVersionList::SortRole).toInt(), 10);
        // The row does hold a value for this role, false. It comes back invalid because the list
        // does not claim the role.
        QVERIFY(!model.index(0, 0).data(BaseVersionList::RecommendedRole).isValid());
        QCOMPARE(model.index(0, 0).data(BaseVersionList::VersionPointerRole).value<BaseVersion::Ptr>()->name(), QStringLiteral("1.20.10"));
        // There are three rows and three columns, so index 3 is the first one outside in either
        // direction.
        QVERIFY(!model.index(3, 0).isValid());
        QVERIFY(!model.index(0, 3).isValid());
    }

    void installedMarkNeedsTheExactVersion()
    {
        TestVersionList list;
        // Each version is the beginning of the one listed before it, so matching by prefix or by
        // part of the text would mark a wrong row.
        list.setRows(rows({"1.20.10", "1.20.1", "1.20"}));
        VersionProxyModel model;
        model.setSourceModel(&list);
        model.setCurrentVersion(QStringLiteral("1.20.1"));
        QCOMPARE(versionTexts(model), (QStringList{"1.20.10", "1.20.1 (installed)", "1.20"}));
    }

    // Stars, bugs and the aligning placeholder come only with the recommended role.
    void decorationsAndToolTips_data()
    {
        QTest::addColumn<Roles>("roles");
        QTest::addColumn<bool>("recommended");
        QTest::addColumn<bool>("latest");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("toolTip");

        const Roles marks = withRoles(baseRoles, {BaseVersionList::RecommendedRole, BaseVersionList::LatestRole});
        // Both flags are set, so this row also fixes that recommended wins over latest.
        QTest::newRow("recommended") << marks << true << true << "star"
                                     << "Recommended";
        QTest::newRow("latest") << marks << false << true << "bug"
                                << "Latest";
        // The placeholder is an empty picture of icon size, which keeps the text in line with rows
        // that have an icon. With no mark to explain, the tool tip is the version text.
        QTest::newRow("neither") << marks << false << false << "placeholder"
                                 << "1.21";
        QTest::newRow("latest only list") << withRoles(baseRoles, {BaseVersionList::LatestRole}) << false << true << ""
                                          << "1.21";
        // The row is flagged as latest, but the list does not claim that role, so the flag is
        // ignored and the row counts as unmarked.
        QTest::newRow("recommended only list") << withRoles(baseRoles, {BaseVersionList::RecommendedRole}) << false << true << "placeholder"
                                               << "1.21";
    }
    void decorationsAndToolTips()
    {
        QFETCH(Roles, roles);
        QFETCH(bool, recommended);
        QFETCH(bool, latest);
        QFETCH(QString, icon);
        QFETCH(QString, toolTip);

        TestVersionList list(roles);
        list.setRows({TestVersionList::row("1.21", 1, recommended, latest)});
        VersionProxyModel model;
        model.setSourceModel(&list);
        const QVariant decoration = model.index(0, 0).data(Qt::DecorationRole);
        if (icon.isEmpty()) {
            QVERIFY(!decoration.isValid());
        } else if (icon == QLatin1String("placeholder")) {
            const QPixmap pixmap = decoration.value<QPixmap>();
            QCOMPARE(pixmap.size(), QSize(16, 16));
            // The centre pixel stands for the whole picture: it must be fully transparent.
            QVERIFY(pixmap.toImage().pixelColor(8, 8).alpha() == 0);
        } else {
            QCOMPARE(decoration.value<QIcon>().name(), icon);
        }
        QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), toolTip);
        // Marks belong to the first column only. The second has no decoration, and its tool tip is
        // the version text even for a recommended row.
        QVERIFY(!model.index(0, 1).data(Qt::DecorationRole).isValid());
        QCOMPARE(model.index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("1.21"));
    }

    void searchIgnoresCaseAndOtherColumns_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("kept");

        QTest::newRow("prefix") << "1.20" << QStringList{"1.20.4", "1.20.1"};
        QTest::newRow("rc") << "rc" << QStringList{"1.21-rc1"};
        QTest::newRow("RC") << "RC" << QStringList{"1.21-rc1"};
        // Every row has the type "release", so a search that looked at the Type column would keep
        // all three.
        QTest::newRow("type is not searched") << "release" << QStringList{};
        QTest::newRow("empty keeps all") << "" << QStringList{"1.21-rc1", "1.20.4", "1.20.1"};
    }
    void searchIgnoresCaseAndOtherColumns()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, kept);

        TestVersionList list;
        list.setRows(rows({"1.21-rc1", "1.20.4", "1.20.1"}));
        VersionProxyModel model;
        model.setSourceModel(&list);
        model.setSearch(search);
        QCOMPARE(versionTexts(model), kept);
    }

    void filtersReplaceByRoleAndClearWithTheSearch()
    {
        TestVersionList list;
        auto all = rows({"1.21", "1.20.4", "1.20.1"});
        // Only 1.21 becomes a snapshot; the other two keep the type "release" from row().
        all[0][BaseVersionList::TypeRole] = QStringLiteral("snapshot");
        list.setRows(all);
        VersionProxyModel model;
        model.setSourceModel(&list);

        // A role the rows lack reaches its predicate as the empty text.
        QStringList seen;
        // The predicate stays installed until clearFilters() below and may go on writing to seen,
        // so seen is compared straight away.
        model.setFilter(BaseVersionList::BranchRole, [&seen](const QString& text) {
            seen.append(text);
            return true;
        });
        // One call for each of the three rows, made as soon as the filter is set.
        QCOMPARE(seen, (QStringList{"", "", ""}));

        model.setFilter(BaseVersionList::TypeRole, Filters::equals(QStringLiteral("snapshot")));
        QCOMPARE(versionTexts(model), QStringList{"1.21"});
        // Replaces the filter of the same role. If both were kept, no row could be a snapshot and
        // a release at once, and the list would be empty.
        model.setFilter(BaseVersionList::TypeRole, Filters::equals(QStringLiteral("release")));
        QCOMPARE(versionTexts(model), (QStringList{"1.20.4", "1.20.1"}));
        // Filters of different roles combine: 1.20.4 is the only release that contains ".4".
        model.setFilter(BaseVersionList::VersionRole, Filters::contains(QStringLiteral(".4")));
        QCOMPARE(versionTexts(model), QStringList{"1.20.4"});

        model.setSearch(QStringLiteral("nothing"));
        QCOMPARE(model.rowCount(), 0);
        // Drops the search as well as the filters, so all three rows return.
        model.clearFilters();
        QCOMPARE(model.search(), QString());
        QVERIFY(model.filters().isEmpty());
        QCOMPARE(model.rowCount(), 3);
    }

    // The last recommended row in view order wins; without one, the first row.
    void recommendedRow_data()
    {
        QTest::addColumn<Roles>("roles");
        QTest::addColumn<QList<int>>("recommendedSorts");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("expectedRow");

        const Roles marks = withRoles(baseRoles, {BaseVersionList::RecommendedRole});
        // With five rows the view runs v5, v4, v3, v2, v1. The recommended v4 and v2 are at rows 1
        // and 3, and the later one, 3, is expected.
        QTest::newRow("two recommended") << marks << QList<int>{4, 2} << 5 << 3;
        QTest::newRow("none recommended") << marks << QList<int>{} << 5 << 0;
        // With nothing to fall back on, the index is invalid, which the test writes as -1.
        QTest::newRow("no rows") << marks << QList<int>{} << 0 << -1;
        // v2 is flagged in its row, but the list does not claim the role, so the answer is the
        // first row and not row 3.
        QTest::newRow("list without the role") << baseRoles << QList<int>{2} << 5 << 0;
    }
    void recommendedRow()
    {
        QFETCH(Roles, roles);
        QFETCH(QList<int>, recommendedSorts);
        QFETCH(int, rowCount);
        QFETCH(int, expectedRow);

        QList<TestVersionList::Row> all;
        // Built with ascending keys, the reverse of the view order, so a source row returned by
        // mistake would differ: v2 is source row 1 but view row 3.
        for (int sort = 1; sort <= rowCount; ++sort)
            all.append(TestVersionList::row(QStringLiteral("v%1").arg(sort), sort, recommendedSorts.contains(sort)));
        TestVersionList list(roles);
        list.setRows(all);
        VersionProxyModel model;
        model.setSourceModel(&list);
        const QModelIndex found = model.getRecommended();
        QCOMPARE(found.isValid() ? found.row() : -1, expectedRow);
    }

    void versionByName()
    {
        TestVersionList list;
        list.setRows(rows({"1.20.10", "1.20.1"}));
        VersionProxyModel model;
        model.setSourceModel(&list);
        QCOMPARE(model.getVersion(QStringLiteral("1.20.1")).row(), 1);
        // Both versions begin with "1.20", so this shows that the name must match in full.
        QVERIFY(!model.getVersion(QStringLiteral("1.20")).isValid());
    }

    void switchingToAListWithoutMarksDropsTheDecorations()
    {
        TestVersionList marked(withRoles(baseRoles, {BaseVersionList::RecommendedRole}));
        marked.setRows(rows({"1.21"}));
        // Its rows hold the same kinds of values as the marked list's. Only the claimed roles
        // differ, so they alone can account for the missing decoration.
        TestVersionList plain;
        plain.setRows(rows({"b1.7"}));
        VersionProxyModel model;
        model.setSourceModel(&marked);
        // 1.21 is not recommended, so the decoration found here is the placeholder.
        QVERIFY(model.index(0, 0).data(Qt::DecorationRole).isValid());
        // The model must work out its roles and rows anew for the new source; keeping the old
        // roles would leave the placeholder in place.
        model.setSourceModel(&plain);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("b1.7"));
        QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).isValid());
    }
};

QTEST_MAIN(VersionProxyModelTest)
#include "VersionProxyModelTest.moc"
