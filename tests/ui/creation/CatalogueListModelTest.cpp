// The row a catalogue list shares with the project item delegate, and what an index outside its rows reads.

#include "ui/creation/CatalogueListModel.h"

#include "Screenshot.h"

#include <QStringListModel>
#include <QTest>

namespace {

// The record type the list is tried with: the name is expected back as the row's display text and
// title, the description shortened as its tooltip and whole under its own role.
struct Pack {
    QString name;
    QString description;
    QString logo;
};

}  // namespace

// This must stand at global scope, so the unnamed namespace closes before it and opens again after
// it. It lets a QVariant carry a Pack, which the PackRole check unpacks.
Q_DECLARE_METATYPE(Pack)

namespace {

// A pack without a logo: the Technic loader never fetches the name "null".
class PackList : public CatalogueListModel<Pack> {
public:
    explicit PackList(QList<Pack> packs) : CatalogueListModel(PackLogoLoader::technic(), nullptr) { setPacks(std::move(packs)); }

protected:
    QString logoName(const Pack& pack) const override { return pack.logo; }
    QString logoUrl(const Pack&) const override { return {}; }
};

// 30 times 5 characters, so 150 with the trailing space, long enough that the tooltip has to be
// cut.
const QString longDescription = QStringLiteral("word ").repeated(30);

}  // namespace

// Each test builds its own small PackList and reads it through model indexes, so no state passes
// between tests. The rows are there as soon as the list is constructed.
class CatalogueListModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void rowAsTheDelegateDrawsIt_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("display") << int(Qt::DisplayRole) << QVariant(QStringLiteral("Sky Pack"));
        QTest::newRow("title") << int(PackList::TitleRole) << QVariant(QStringLiteral("Sky Pack"));
        // The cut text has 18 × 5 + 7 = 97 characters: it ends after a whole word, and the three
        // dots replace the rest.
        QTest::newRow("tooltip, shortened") << int(Qt::ToolTipRole) << QVariant(QStringLiteral("word ").repeated(18) + "word...");
        QTest::newRow("description, whole") << int(PackList::DescriptionRole) << QVariant(longDescription);
        QTest::newRow("never installed") << int(PackList::InstalledRole) << QVariant(false);
        QTest::newRow("height") << int(Qt::SizeHintRole) << QVariant(QSize(0, 58));
        QTest::newRow("other role") << int(Qt::ForegroundRole) << QVariant();
    }

    void rowAsTheDelegateDrawsIt()
    {
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        PackList list({{QStringLiteral("Sky Pack"), longDescription, QStringLiteral("null")}});
        QCOMPARE(list.index(0).data(role), expected);
    }

    void rowHoldsTheRecordAndALogo()
    {
        PackList list({{QStringLiteral("Sky Pack"), QStringLiteral("About it"), QStringLiteral("null")}});
        // If the variant held another type, value() would give an empty Pack and the comparison
        // would fail.
        QCOMPARE(list.index(0).data(PackList::PackRole).value<Pack>().description, QStringLiteral("About it"));
        QVERIFY(!list.index(0).data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(list.packAt(0)->name, QStringLiteral("Sky Pack"));
        QVERIFY(!list.packAt(1));
    }

    void indexOutsideTheRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("ofAnotherModel");
        QTest::addColumn<QString>("expected");
        QTest::newRow("before the first") << -1 << false << QStringLiteral("INVALID INDEX -1");
        // The list has rows 0 and 1, so index(2) gives an invalid index whose row is -1; the text
        // therefore shows -1 and not 2.
        QTest::newRow("past the last, an invalid index") << 2 << false << QStringLiteral("INVALID INDEX -1");
        // Row 1 exists in both models, so only a check of the index's model can turn it away.
        QTest::newRow("another model's row") << 1 << true << QStringLiteral("INVALID INDEX 1");
    }

    void indexOutsideTheRows()
    {
        QFETCH(int, row);
        QFETCH(bool, ofAnotherModel);
        QFETCH(QString, expected);
        PackList list({{QStringLiteral("A"), {}, QStringLiteral("null")}, {QStringLiteral("B"), {}, QStringLiteral("null")}});
        QStringListModel other({QStringLiteral("x"), QStringLiteral("y")});
        const QModelIndex index = ofAnotherModel ? other.index(row) : list.index(row);
        // The list's data() is called directly: an invalid index's own data() never reaches a
        // model, and the foreign index would ask its own model.
        for (const int role : {int(Qt::DisplayRole), int(PackList::TitleRole), int(Qt::SizeHintRole)})
            QCOMPARE(list.data(index, role).toString(), expected);
    }
};

QTEST_MAIN(CatalogueListModelTest)
#include "CatalogueListModelTest.moc"
