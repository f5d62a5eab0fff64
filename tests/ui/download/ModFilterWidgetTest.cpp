// The search filter: which files its record lets through, and the panel's loader and category boxes with
// the changes they report.

#include "ui/download/ModFilterWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "platforms/FlameAPI.h"
#include "platforms/ModrinthAPI.h"

using ModPlatform::IndexedVersion;
using ModPlatform::IndexedVersionType;
using Filter = ModFilterWidget::Filter;

namespace {

IndexedVersion file(QSet<ModLoaderType> loaders, IndexedVersionType type, QStringList gameVersions)
{
    IndexedVersion version;
    version.loaders = std::move(loaders);
    version.versionType = type;
    version.mcVersion = std::move(gameVersions);
    return version;
}

QStringList shownTexts(const QList<QCheckBox*>& boxes)
{
    QStringList texts;
    for (QCheckBox* box : boxes) {
        if (!box->isHidden())
            texts.append(box->text());
    }
    return texts;
}

}  // namespace

class ModFilterWidgetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filesThatPass_data()
    {
        QTest::addColumn<QSet<ModLoaderType>>("loaders");
        QTest::addColumn<QList<int>>("releases");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<IndexedVersion>("file");
        QTest::addColumn<bool>("passes");
        const auto fabric1201 = file({ModLoaderType::Fabric}, IndexedVersionType::Release, {"1.20.1", "1.20.2"});
        QTest::newRow("empty filter") << QSet<ModLoaderType>{} << QList<int>{} << QStringList{} << fabric1201 << true;
        QTest::newRow("file without loaders") << QSet<ModLoaderType>{ModLoaderType::Forge} << QList<int>{} << QStringList{}
                                              << file({}, IndexedVersionType::Release, {}) << true;
        QTest::newRow("other loader") << QSet<ModLoaderType>{ModLoaderType::Fabric} << QList<int>{} << QStringList{}
                                      << file({ModLoaderType::Quilt}, IndexedVersionType::Release, {}) << false;
        QTest::newRow("one of the loaders") << QSet<ModLoaderType>{ModLoaderType::Fabric, ModLoaderType::Quilt} << QList<int>{}
                                            << QStringList{} << file({ModLoaderType::Quilt}, IndexedVersionType::Release, {}) << true;
        QTest::newRow("alpha refused") << QSet<ModLoaderType>{} << QList<int>{1, 2} << QStringList{}
                                       << file({}, IndexedVersionType::Alpha, {}) << false;
        QTest::newRow("unknown only when asked")
            << QSet<ModLoaderType>{} << QList<int>{0} << QStringList{} << file({}, IndexedVersionType::Unknown, {}) << true;
        QTest::newRow("game version listed") << QSet<ModLoaderType>{} << QList<int>{} << QStringList{"1.20.1"} << fabric1201 << true;
        QTest::newRow("game version by text") << QSet<ModLoaderType>{} << QList<int>{} << QStringList{"1.20.1"}
                                              << file({}, IndexedVersionType::Release, {"1.20"}) << false;
        QTest::newRow("loader fails first") << QSet<ModLoaderType>{ModLoaderType::Forge} << QList<int>{} << QStringList{"1.20.1"}
                                            << fabric1201 << false;
    }

    void filesThatPass()
    {
        QFETCH(QSet<ModLoaderType>, loaders);
        QFETCH(QList<int>, releases);
        QFETCH(QStringList, versions);
        QFETCH(IndexedVersion, file);
        QFETCH(bool, passes);
        Filter filter;
        filter.loaders = loaders;
        for (int release : releases)
            filter.releases.push_back(IndexedVersionType(release));
        for (const QString& version : versions)
            filter.versions.emplace_back(version);
        QCOMPARE(filter.checkModpackFilters(file), passes);
    }

    // CurseForge has four loaders; Modrinth five, and five more behind "Show More", which goes once used.
    void loaderBoxesOfTheProvider()
    {
        std::unique_ptr<ModFilterWidget> flame(ModFilterWidget::create(nullptr, false, &FlameAPI::get()));
        const auto flameBoxes = flame->findChild<QWidget*>(QStringLiteral("loaderGroup"))->findChildren<QCheckBox*>();
        QCOMPARE(shownTexts(flameBoxes), (QStringList{"NeoForge", "Forge", "Fabric", "Quilt"}));
        QVERIFY(flame->findChild<QPushButton*>(QStringLiteral("showMoreButton"))->isHidden());
        QVERIFY(flame->isHidden());

        std::unique_ptr<ModFilterWidget> modrinth(ModFilterWidget::create(nullptr, true, &ModrinthAPI::get()));
        const auto boxes = modrinth->findChild<QWidget*>(QStringLiteral("loaderGroup"))->findChildren<QCheckBox*>();
        QCOMPARE(shownTexts(boxes).size(), 5);
        auto* more = modrinth->findChild<QPushButton*>(QStringLiteral("showMoreButton"));
        more->click();
        QVERIFY(more->isHidden());
        QCOMPARE(shownTexts(boxes).size(), 10);

        QSignalSpy changed(modrinth.get(), &ModFilterWidget::filterChanged);
        boxes.at(3)->setChecked(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(modrinth->changed());
        const std::shared_ptr<Filter> filter = modrinth->getFilter();
        QVERIFY(!modrinth->changed());
        QCOMPARE(filter->loaders, QSet<ModLoaderType>{ModLoaderType::Fabric});
        QCOMPARE(modrinth->getFilter(), filter);
    }

    // A category's box reads its name with spaces for dashes and an ampersand that stays one; ticking it
    // adds its id, unticking removes it.
    void categoryBoxes()
    {
        std::unique_ptr<ModFilterWidget> widget(ModFilterWidget::create(nullptr, false, &FlameAPI::get()));
        widget->setCategories(
            {{QStringLiteral("tech-and-magic"), QStringLiteral("1")}, {QStringLiteral("Food & Farming"), QStringLiteral("2")}});
        widget->setCategories(
            {{QStringLiteral("tech-and-magic"), QStringLiteral("1")}, {QStringLiteral("Food & Farming"), QStringLiteral("2")}});
        const auto boxes = widget->findChild<QWidget*>(QStringLiteral("categoryGroup"))->findChildren<QCheckBox*>();
        QCOMPARE(shownTexts(boxes), (QStringList{"tech and magic", "Food && Farming"}));
        QSignalSpy changed(widget.get(), &ModFilterWidget::filterChanged);
        boxes.at(1)->setChecked(true);
        boxes.at(0)->setChecked(true);
        QCOMPARE(widget->getFilter()->categoryIds, (QStringList{"2", "1"}));
        boxes.at(1)->setChecked(false);
        QCOMPARE(widget->getFilter()->categoryIds, QStringList{"1"});
        QCOMPARE(changed.count(), 3);
    }
};

QTEST_MAIN(ModFilterWidgetTest)
#include "ModFilterWidgetTest.moc"
