/*
 * Checks how data packs and resource packs show, filter, sort and validate their format numbers,
 * and how they load their icons. Most tests set the format by hand on a record whose file need not
 * exist; only the icon test writes an archive and reads from it. Both kinds are handled through
 * DataPack, and a Kind column picks the class where their differing format tables matter.
 */
#include "resources/DataPack.h"

#include "FileFixtures.h"
#include "ModJars.h"
#include "ResourceTestSupport.h"
#include "TestSupport.h"
#include "resources/ResourceFolderModel.h"
#include "resources/ResourcePack.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Key = DataPack::FormatKey;

enum class Kind { Data, Resource };

// The caller gets a DataPack pointer for either kind, so what differs between the rows comes from
// the object made here.
std::unique_ptr<DataPack> makePack(Kind kind, const QString& path)
{
    if (kind == Kind::Resource)
        return std::make_unique<ResourcePack>(QFileInfo(path));
    return std::make_unique<DataPack>(QFileInfo(path));
}

// A model whose records are made by the test.
class PackListModel : public ResourceFolderModel {
public:
    PackListModel(const QDir& dir, QList<Resource::Ptr> packs) : ResourceFolderModel(dir, nullptr, false, false)
    {
        // Ties column 3 to the pack format, which is what proxy->sort(3) sorts by in
        // proxySortOfManyPacksEnds().
        m_columnSortKeys[3] = SortType::PACK_FORMAT;
        m_resources = std::move(packs);
        // The index has to agree with the list, with each record's internal id leading to its row,
        // since no scan fills either of them here.
        for (int row = 0; row < m_resources.size(); ++row)
            m_resourcesIndex.insert(m_resources.at(row)->internalId(), row);
    }
};

}  // namespace

// QFETCH needs both types known to Qt's meta types. The macros specialise a Qt template, so they
// must stay outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Key)

class DataPackTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QTemporaryDir m_theme;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(ResourceTests::useIconTheme(m_theme.path(), {"datapacks", "resourcepacks"})); }

    void tablesHoldTheirRows()
    {
        const DataPack data(QFileInfo(path("d.zip")));
        const ResourcePack resource(QFileInfo(path("r.zip")));
        QCOMPARE(data.mappings().size(), 105);
        QCOMPARE(resource.mappings().size(), 85);
        QVERIFY(data.mappings().contains({83, 1}));
        QVERIFY(!data.mappings().contains({83, 2}));
        QVERIFY(!resource.mappings().contains({10, 0}));
        // {0, 0} has no row and gives an empty version text. The tests below use it for an end
        // that was not declared.
        QCOMPARE(PackFormats::map({0, 0}, data.mappings()).first.toString(), QString());
    }

    void formatText_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("format");
        QTest::addColumn<Key>("lower");
        QTest::addColumn<Key>("upper");
        QTest::addColumn<QString>("text");
        const Key none{0, 0};
        QTest::newRow("data pack 15") << Kind::Data << 15 << none << none << "15 (1.20 - 1.20.1)";
        QTest::newRow("resource pack 15") << Kind::Resource << 15 << none << none << "15 (1.20 - 1.20.1)";
        QTest::newRow("resource pack 10, no row") << Kind::Resource << 10 << none << none << "10";
        QTest::newRow("data pack 3, before the table") << Kind::Data << 3 << none << none << "3";
        QTest::newRow("negative") << Kind::Data << -5 << none << none << "-5";
        // 83 and 83.1 have rows of their own. The text names 25w32a, the version of 83, so the
        // lower end 83.1 (25w33a) was not used.
        QTest::newRow("single number wins over the range") << Kind::Data << 83 << Key{83, 1} << none << "83 (25w32a - 25w32a)";
        // The text runs from the first version of the lower row to the last version of the upper
        // one. A minor of 0 is not written, so {82, 0} shows as 82 but {94, 1} as 94.1.
        QTest::newRow("range") << Kind::Data << 0 << Key{82, 0} << Key{94, 1} << "[82 - 94.1] (25w31a - 1.21.11)";
        QTest::newRow("range of one minor") << Kind::Data << 0 << Key{83, 1} << Key{83, 1} << "[83.1 - 83.1] (25w33a - 25w33a)";
        QTest::newRow("upper end unknown") << Kind::Data << 0 << Key{4, 0} << Key{120, 0} << "Unrecognized";
        QTest::newRow("nothing declared") << Kind::Data << 0 << none << none << "Unrecognized";
        QTest::newRow("data pack range before the table") << Kind::Data << 0 << Key{1, 0} << Key{2, 0} << "Unrecognized";
        // The same ends as in the row above, but the resource pack table has rows for 1 and 2, so
        // the range gets its versions.
        QTest::newRow("resource pack range") << Kind::Resource << 0 << Key{1, 0} << Key{2, 0} << "[1 - 2] (1.6.1 - 1.10.2)";
    }
    void formatText()
    {
        QFETCH(Kind, kind);
        QFETCH(int, format);
        QFETCH(Key, lower);
        QFETCH(Key, upper);
        QFETCH(QString, text);
        const auto pack = makePack(kind, path("p.zip"));
        pack->setPackFormat(format, lower, upper);
        QCOMPARE(pack->packFormatStr(), text);
    }

    void validity_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<Key>("lower");
        QTest::addColumn<Key>("upper");
        QTest::addColumn<bool>("valid");
        QTest::newRow("never parsed") << 0 << Key{0, 0} << Key{0, 0} << false;
        // A pack is valid once a number is declared, even one the table doesn't know. A range,
        // however, needs both of its ends, as the last row shows.
        QTest::newRow("unknown single format") << 500 << Key{0, 0} << Key{0, 0} << true;
        QTest::newRow("range") << 0 << Key{1, 0} << Key{1, 0} << true;
        QTest::newRow("open range") << 0 << Key{5, 0} << Key{0, 0} << false;
    }
    void validity()
    {
        QFETCH(int, format);
        QFETCH(Key, lower);
        QFETCH(Key, upper);
        QFETCH(bool, valid);
        DataPack pack(QFileInfo(path("p.zip")));
        pack.setPackFormat(format, lower, upper);
        QCOMPARE(pack.valid(), valid);
    }

    void filter_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("format");
        QTest::addColumn<Key>("lower");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("found");
        QTest::newRow("first game version") << Kind::Data << 15 << Key{0, 0} << "1\\.20" << true;
        QTest::newRow("last game version") << Kind::Data << 15 << Key{0, 0} << "1\\.20\\.1" << true;
        QTest::newRow("the format itself") << Kind::Data << 15 << Key{0, 0} << "^15$" << true;
        // The upper end stays undeclared in this test, so the match has to come from the lower end
        // alone.
        QTest::newRow("lower end of the range") << Kind::Data << 0 << Key{83, 1} << "25w33a" << true;
        QTest::newRow("resource pack table") << Kind::Resource << 1 << Key{0, 0} << "1\\.6\\.1" << true;
        QTest::newRow("not in the data pack table") << Kind::Data << 1 << Key{0, 0} << "1\\.6\\.1" << false;
        QTest::newRow("description") << Kind::Data << 15 << Key{0, 0} << "Leaves" << true;
        QTest::newRow("file name only") << Kind::Data << 15 << Key{0, 0} << "cozy-pack" << true;
        QTest::newRow("nothing") << Kind::Data << 15 << Key{0, 0} << "1\\.21" << false;
    }
    void filter()
    {
        QFETCH(Kind, kind);
        QFETCH(int, format);
        QFETCH(Key, lower);
        QFETCH(QString, filter);
        QFETCH(bool, found);
        const auto pack = makePack(kind, path("cozy-pack.zip"));
        pack->setPackFormat(format, lower, {0, 0});
        pack->setDescription(QStringLiteral("Bushy Leaves"));
        QCOMPARE(pack->applyFilter(QRegularExpression(filter)), found);
    }

    // Only the single numbers count; a record compared with itself takes its lock once at a time.
    void sortingByPackFormat()
    {
        DataPack low(QFileInfo(path("a.zip")));
        DataPack high(QFileInfo(path("b.zip")));
        low.setPackFormat(15, {0, 0}, {0, 0});
        high.setPackFormat(48, {0, 0}, {0, 0});
        QCOMPARE(low.compare(high, SortType::PACK_FORMAT), -1);
        QCOMPARE(high.compare(low, SortType::PACK_FORMAT), 1);
        QCOMPARE(low.compare(low, SortType::PACK_FORMAT), 0);

        DataPack rangeA(QFileInfo(path("c.zip")));
        DataPack rangeB(QFileInfo(path("d.zip")));
        rangeA.setPackFormat(0, {4, 0}, {10, 0});
        rangeB.setPackFormat(0, {82, 0}, {94, 1});
        // Both single numbers are 0, so the two compare as equal although 4 to 10 lies well below
        // 82 to 94.1.
        QCOMPARE(rangeA.compare(rangeB, SortType::PACK_FORMAT), 0);
        // Other keys are the base's.
        QVERIFY(low.compare(high, SortType::FILE_NAME) < 0);
    }

    void proxySortOfManyPacksEnds()
    {
        QList<Resource::Ptr> packs;
        for (int i = 0; i < 50; ++i) {
            auto pack = std::make_shared<ResourcePack>(QFileInfo(path(QStringLiteral("pack-%1.zip").arg(i))));
            // 37 leaves 4 when divided by 11, so the numbers run 0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7
            // and then repeat. The 50 packs thus start out of order and share 11 values, which
            // gives the sort many ties.
            pack->setPackFormat((i * 37) % 11, {0, 0}, {0, 0});
            packs.append(pack);
        }
        PackListModel model(QDir(m_dir.path()), packs);
        auto* proxy = ResourceFolderModel::createFilterProxyModel(&model);
        proxy->setSourceModel(&model);
        proxy->sort(3, Qt::AscendingOrder);
        // Below the smallest format, so that the first row, with format 0, passes.
        int previous = -1;
        for (int row = 0; row < proxy->rowCount(); ++row) {
            // The proxy sorts only its own view, so its row has to be mapped back before it can be
            // used in the model.
            const auto& pack = static_cast<const DataPack&>(model.at(proxy->mapToSource(proxy->index(row, 0)).row()));
            QVERIFY(pack.packFormat() >= previous);
            previous = pack.packFormat();
        }
        QCOMPARE(proxy->rowCount(), 50);
    }

    void iconsBeforeAndAfterLoading_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("fallback");
        QTest::newRow("data pack") << Kind::Data << "datapacks";
        QTest::newRow("resource pack") << Kind::Resource << "resourcepacks";
    }
    void iconsBeforeAndAfterLoading()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, fallback);
        // The fallback name is part of the file name, so the two rows don't write to the same
        // archive.
        const QString archive = path(QStringLiteral("%1-icon.zip").arg(fallback));
        const QByteArray png =
            TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("real/packmeta/resourcepack-bushy-leaves.pack.png")));
        QVERIFY(ModJars::write(archive, {{"pack.mcmeta", R"({"pack": {"pack_format": 15}})"}, {"pack.png", png}}));
        const auto pack = makePack(kind, archive);
        // Nothing is loaded on demand here: the icon stays null until loadIcon() has done its
        // work, and the fallback from the theme is there for that time.
        QVERIFY(pack->icon(QSize(32, 32)).isNull());
        QCOMPARE(pack->fallbackIcon().name(), fallback);

        // Connected before loadIcon(), so a signal sent during that call is counted too.
        QSignalSpy changed(pack.get(), &Resource::iconChanged);
        pack->loadIcon();
        QTRY_COMPARE(changed.count(), 1);
        // The large size is asked for first and the small one after it, so an image kept from the
        // first call must not be returned unscaled for the second.
        QCOMPARE(pack->icon(QSize(64, 64)).size(), QSize(64, 64));
        QCOMPARE(pack->icon(QSize(32, 32)).size(), QSize(32, 32));
    }
};

// Icons need a GUI application object, so the guiless main would not do here.
QTEST_MAIN(DataPackTest)
#include "DataPackTest.moc"
