// The legacy FTB lists behind the page's tabs: the rows they show, the search term and the two orders.

#include "TestNetEnvironment.h"
#include "ui/creation/LegacyFtbFilterModel.h"
#include "ui/creation/LegacyFtbListModel.h"

#include <QColor>
#include <QTest>

using LegacyFTB::FilterModel;
using LegacyFTB::ListModel;
using LegacyFTB::Modpack;
using LegacyFTB::ModpackList;

namespace {

// Builds a pack with one old version and, unless a test passes one, no code. The search rows lean
// on that default: a pack left without a code is what "#" alone has to find.
Modpack pack(const QString& name, const QString& mcVersion = QStringLiteral("1.7.10"), const QString& code = {})
{
    Modpack modpack;
    modpack.name = name;
    modpack.mcVersion = mcVersion;
    modpack.packCode = code;
    modpack.oldVersions = {QStringLiteral("1")};
    return modpack;
}

}  // namespace

class LegacyFtbModelsTest : public QObject {
    Q_OBJECT

    TestNetEnvironment m_environment;

    // Reads the names through the filter's own indexes, so the list comes back as a view would
    // show it: hidden rows left out and the current order applied.
    static QStringList shown(const FilterModel& filter)
    {
        QStringList names;
        for (int row = 0; row < filter.rowCount(); ++row)
            names.append(filter.index(row, 0).data().toString());
        return names;
    }
    // Sorted as the page's views sort: column 0, descending.
    static void sortLikeTheView(FilterModel& filter) { filter.sort(0, Qt::DescendingOrder); }

private Q_SLOTS:
    void sortingTexts()
    {
        FilterModel filter;
        QCOMPARE(filter.getAvailableSortings().keys(), (QStringList{"Sort by Game Version", "Sort by Name"}));
        // No order has been set yet, so this pins the starting one: game version.
        QCOMPARE(filter.translateCurrentSorting(), QStringLiteral("Sort by Game Version"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("white space accepts all") << " \t " << QStringList{"Alpha", "Beta Pack", "Secret"};
        QTest::newRow("code") << "#abc" << QStringList{"Secret"};
        // Codes are compared with their case, unlike names, which the "PACK" row finds in "Beta
        // Pack".
        QTest::newRow("code in other case") << "#ABC" << QStringList{};
        QTest::newRow("code without # searches names") << "abc" << QStringList{};
        // With nothing after the "#" the code looked for is empty, and it matches just the packs
        // whose own code is empty. "Secret" has the code abc and drops out.
        QTest::newRow("# alone: packs without a code") << "#" << QStringList{"Alpha", "Beta Pack"};
        // The blanks around the term have to be trimmed: "Beta Pack" has no blank after "Pack", so
        // the untrimmed term would find nothing.
        QTest::newRow("name part, any case") << " PACK " << QStringList{"Beta Pack"};
        QTest::newRow("description not searched") << "islands" << QStringList{};
    }

    void search()
    {
        QFETCH(QString, term);
        QFETCH(QStringList, names);
        ListModel list;
        Modpack beta = pack(QStringLiteral("Beta Pack"));
        beta.description = QStringLiteral("islands");
        list.fill({pack(QStringLiteral("Alpha")), beta, pack(QStringLiteral("Secret"), QStringLiteral("1.7.10"), QStringLiteral("abc"))});
        FilterModel filter;
        filter.setSourceModel(&list);
        filter.setSorting(FilterModel::ByName);
        sortLikeTheView(filter);
        // The term comes after the source and the sort, so the filter has to test its rows again
        // by itself.
        filter.setSearchTerm(term);
        QCOMPARE(shown(filter), names);
    }

    void orders()
    {
        ListModel list;
        // The versions must be compared number by number. As plain text 1.12.2 would come last,
        // since "1" sorts before "6" and "7"; by number 12 > 7 > 6, which gives c, a, b from the
        // newest down.
        list.fill({pack(QStringLiteral("b"), QStringLiteral("1.6.4")), pack(QStringLiteral("c"), QStringLiteral("1.12.2")),
                   pack(QStringLiteral("a"), QStringLiteral("1.7.10"))});
        FilterModel filter;
        filter.setSourceModel(&list);
        sortLikeTheView(filter);
        QCOMPARE(shown(filter), (QStringList{"c", "a", "b"}));
        // There is no second sort call: changing the order has to sort the rows anew. The view
        // still sorts descending, so the name comparison runs the other way round to give a, b, c.
        filter.setSorting(FilterModel::ByName);
        QCOMPARE(shown(filter), (QStringList{"a", "b", "c"}));
    }

    // The comparison is strict, so the sort keeps packs of one name in their list order.
    void packsOfOneNameKeepTheirOrder()
    {
        ModpackList packs;
        // The names are all equal, and the game version 1.0 to 1.199 serves as a mark of the place
        // at which each pack went in.
        for (int i = 0; i < 200; ++i)
            packs.append(pack(QStringLiteral("Same"), QStringLiteral("1.%1").arg(i)));
        ListModel list;
        list.fill(packs);
        FilterModel filter;
        filter.setSourceModel(&list);
        filter.setSorting(FilterModel::ByName);
        sortLikeTheView(filter);
        for (int row = 0; row < 200; ++row)
            QCOMPARE(filter.index(row, 0).data(Qt::UserRole).value<Modpack>().mcVersion, QStringLiteral("1.%1").arg(row));
    }

    // More game versions than the order's cache holds at first: the cache grows in the middle of a sort.
    // Versions this long are told apart only by their text.
    void manyGameVersionsSortInOrder()
    {
        ModpackList packs;
        for (int i = 0; i < 300; ++i) {
            // 37 and 300 share no factor, so each number from 0 to 299 turns up once, in mixed
            // order: 0, 37, 74 and so on, with i = 9 giving 333 % 300 = 33.
            const int minor = (i * 37) % 300;
            packs.append(pack(QStringLiteral("p%1").arg(minor), QStringLiteral("1.2.3.4.5.6.7.8.9.10.11.12.13.%1").arg(minor)));
        }
        ListModel list;
        list.fill(packs);
        FilterModel filter;
        filter.setSourceModel(&list);
        sortLikeTheView(filter);
        QCOMPARE(filter.rowCount(), 300);
        // Newest first means that row 0 holds p299 and row 299 holds p0.
        for (int row = 0; row < 300; ++row)
            QCOMPARE(filter.index(row, 0).data().toString(), QStringLiteral("p%1").arg(299 - row));
    }

    void colours_data()
    {
        QTest::addColumn<bool>("broken");
        QTest::addColumn<bool>("bugged");
        QTest::addColumn<QVariant>("colour");
        QTest::newRow("broken") << true << false << QVariant(QColor(255, 0, 50));
        // Broken wins when both flags are set.
        QTest::newRow("broken and bugged") << true << true << QVariant(QColor(255, 0, 50));
        QTest::newRow("bugged") << false << true << QVariant(QColor(244, 229, 66));
        // An invalid variant leaves the text colour to the view.
        QTest::newRow("sound") << false << false << QVariant();
    }

    void colours()
    {
        QFETCH(bool, broken);
        QFETCH(bool, bugged);
        QFETCH(QVariant, colour);
        Modpack modpack = pack(QStringLiteral("p"));
        modpack.broken = broken;
        modpack.bugged = bugged;
        ListModel list;
        list.addPack(modpack);
        QCOMPARE(list.index(0).data(Qt::ForegroundRole), colour);
    }

    void rowData()
    {
        Modpack modpack = pack(QStringLiteral("Pack"));
        // One character more than the tooltip takes: it is cut to 97 characters plus three dots,
        // 100 in all, while the description role below still gives all 101.
        modpack.description = QString(101, QLatin1Char('x'));
        ListModel list;
        list.addPack(modpack);
        const QModelIndex row = list.index(0);
        QCOMPARE(row.data(Qt::ToolTipRole).toString(), QString(97, QLatin1Char('x')) + QStringLiteral("..."));
        QCOMPARE(row.data(Qt::UserRole + 2).toString(), modpack.description);
        QCOMPARE(row.data(Qt::UserRole + 1).toString(), QStringLiteral("Pack"));
        QCOMPARE(row.data(Qt::UserRole + 3).toBool(), false);
        QCOMPARE(row.data(Qt::SizeHintRole).toSize(), QSize(0, 58));
        // Row 1 is past the single row, so index() returns an invalid index, whose row is -1. The
        // model is asked directly because an invalid index knows no model to pass the question to.
        QCOMPARE(list.data(list.index(1), Qt::DisplayRole).toString(), QStringLiteral("INVALID INDEX -1"));
    }

    void removeOutsideTheRowsOnlyWarns()
    {
        ListModel list;
        list.fill({pack(QStringLiteral("a")), pack(QStringLiteral("b"))});
        // The expected warning is announced before the call that prints it; if it does not appear,
        // the test fails. With two rows, -1 and 2 are the nearest rows outside the range on either
        // side.
        QTest::ignoreMessage(QtWarningMsg, "Attempt to remove FTB modpacks with invalid row -1");
        list.remove(-1);
        QTest::ignoreMessage(QtWarningMsg, "Attempt to remove FTB modpacks with invalid row 2");
        list.remove(2);
        QCOMPARE(list.rowCount(), 2);
        // A valid removal moves the later rows up, so "b" is now at row 0.
        list.remove(0);
        QCOMPARE(list.at(0).name, QStringLiteral("b"));
    }
};

QTEST_MAIN(LegacyFtbModelsTest)
#include "LegacyFtbModelsTest.moc"
