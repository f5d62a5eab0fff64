// The custom page of the new-instance dialog over the metadata of a loopback server: the game version
// filters, the loader buttons and the loader versions they offer, and what the page suggests.

#include "../mainwindow/GridTestSupport.h"
#include "GameMetadataFixture.h"
#include "PlatformsAtLoopback.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "instances/VanillaCreationTask.h"
#include "meta/BaseVersionList.h"
#include "ui/creation/CustomPage.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/VersionListView.h"
#include "ui/framework/VersionSelectWidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

// Drives the custom page as a user would and reads back its lists, the name field and the task the
// dialog would start. init() gives a test its own dialog over fresh settings and waits for the
// first selection, so a test body starts with 1.20.1 chosen. The helpers find widgets by object
// name or label at the moment of the call, click or read them, and offered() folds name, game
// version and loader into one comparable line. cleanup() destroys the dialog before the next
// init() prepares the settings again.
class CustomPageTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    // The directory the program was started in, read once and handed to prepare() before each
    // test.
    QString m_work;
    GameMetadataFixture::Service m_meta;
    // The catalogue pages ask their platforms as soon as they are made.
    PlatformsAtLoopback m_platforms;
    // Declared last, so it is destroyed before the settings and servers it was built over.
    std::unique_ptr<NewInstanceDialog> m_dialog;

    CustomPage* page() const { return m_dialog->findChild<CustomPage*>(); }
    VersionSelectWidget* list(const char* name) const { return page()->findChild<VersionSelectWidget*>(QLatin1String(name)); }
    QStringList listed(const char* name) const
    {
        QStringList versions;
        // The view's own model is read, so rows hidden by the filters or by the chosen game
        // version are absent.
        const QAbstractItemModel* model = list(name)->view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            versions.append(model->index(row, 0).data(BaseVersionList::VersionIdRole).toString());
        return versions;
    }
    // The cast is unchecked: the named widget's view must be a VersionListView.
    QString emptyText(const char* name) const { return static_cast<VersionListView*>(list(name)->view())->currentEmptyString(); }
    QString selected(const char* name) const
    {
        const BaseVersion::Ptr version = list(name)->selectedVersion();
        // No selection becomes an empty string, which lets QTRY_COMPARE poll while a list is still
        // loading.
        return version ? version->descriptor() : QString();
    }
    void check(const char* name, bool checked) const { page()->findChild<QCheckBox*>(QLatin1String(name))->setChecked(checked); }
    // The text must match a button's label exactly; callers use the result without testing it for
    // null.
    QRadioButton* loader(const QString& text) const
    {
        for (QRadioButton* button : page()->findChildren<QRadioButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    }
    // Works on the rows shown at the moment. An id that a filter hides matches nothing and leaves
    // the selection as it was, so b1.7.3 needs the release filter off first.
    void selectGameVersion(const QString& id) const
    {
        QTreeView* view = list("versionList")->view();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (index.data(BaseVersionList::VersionIdRole).toString() == id)
                view->setCurrentIndex(index);
        }
    }
    QString name() const { return m_dialog->findChild<QLineEdit*>(QStringLiteral("instNameTextBox"))->text(); }
    // What the dialog holds: its name, and the task's game version and loader.
    QString offered() const
    {
        std::unique_ptr<InstanceTask> task = m_dialog->extractTask();
        // The cast gives null both for a missing task and for one of another kind, so both read as
        // "(no task)".
        auto* vanilla = dynamic_cast<VanillaCreationTask*>(task.get());
        if (!vanilla)
            return QStringLiteral("(no task)");
        QString text = task->originalName() + QStringLiteral(": ") + vanilla->gameVersion()->descriptor();
        // The loader version is touched only when a loader is named. With Fabric the line reads
        // "1.20.1 Fabric: 1.20.1 + net.fabricmc.fabric-loader 0.14.22", without one "1.20.1:
        // 1.20.1".
        if (!vanilla->loader().isEmpty())
            text += QStringLiteral(" + %1 %2").arg(vanilla->loader(), vanilla->loaderVersion()->descriptor());
        return text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_meta.start());
    }

    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        // Has to be set before the dialog is made, so that the page loads its lists from the
        // loopback server.
        m_data.settings()->set(QStringLiteral("MetaURLOverride"), m_meta.url());
        m_dialog = std::make_unique<NewInstanceDialog>(QString());
        m_dialog->show();
        // The chooser selects the recommended version once the list has loaded.
        QTRY_COMPARE(selected("versionList"), QStringLiteral("1.20.1"));
    }

    void cleanup() { m_dialog.reset(); }

    void releasesAreListedAndTheRecommendedSuggested()
    {
        QCOMPARE(listed("versionList"), (QStringList{"1.20.1", "1.19.4", "1.13.2"}));
        QCOMPARE(selected("versionList"), QStringLiteral("1.20.1"));
        QCOMPARE(name(), QStringLiteral("1.20.1"));
        QCOMPARE(offered(), QStringLiteral("1.20.1: 1.20.1"));
    }

    void typeFilters()
    {
        check("releaseFilter", false);
        // No filter checked means no restriction, not an empty list. The four filters used in this
        // test let through six of the seven versions between them.
        QCOMPARE(listed("versionList").size(), 7);
        check("releaseFilter", true);
        check("betaFilter", true);
        QCOMPARE(listed("versionList"), (QStringList{"1.20.1", "1.19.4", "1.13.2", "b1.7.3"}));
        // betaFilter stays checked from above, so b1.7.3 remains beside what the next two filters
        // add.
        check("releaseFilter", false);
        check("snapshotFilter", true);
        check("experimentsFilter", true);
        QCOMPARE(listed("versionList"), (QStringList{"23w31a", "1.RV-Pre1", "b1.7.3"}));
    }

    void loaderButtons()
    {
        QStringList texts;
        for (QRadioButton* button : page()->findChildren<QRadioButton*>())
            texts.append(button->text());
        // The comparison also fixes the order of the buttons, as findChildren() returns siblings
        // in child order.
        QCOMPARE(texts, (QStringList{"None", "NeoForge", "Forge", "LiteLoader", "Fabric", "Quilt"}));
        QVERIFY(loader(QStringLiteral("None"))->isChecked());
        QVERIFY(loader(QStringLiteral("None"))->icon().isNull());
        QVERIFY(!loader(QStringLiteral("Fabric"))->icon().isNull());
        QVERIFY(listed("loaderVersionList").isEmpty());
        QCOMPARE(emptyText("loaderVersionList"), QStringLiteral("No mod loader is selected."));
    }

    void fabricBelowItsLowestGameVersionOffersNone()
    {
        selectGameVersion(QStringLiteral("1.13.2"));
        loader(QStringLiteral("Fabric"))->setChecked(true);
        // The expected list is empty, which it also is before any answer arrives. The fixed wait
        // gives an unwanted version time to turn up.
        QTest::qWait(200);
        QVERIFY(listed("loaderVersionList").isEmpty());
        QCOMPARE(emptyText("loaderVersionList"), QStringLiteral("No versions are currently available for Minecraft 1.13.2."));
        QCOMPARE(name(), QStringLiteral("1.13.2"));
        // A loader without a version is left out of both the name and the task.
        QCOMPARE(offered(), QStringLiteral("1.13.2: 1.13.2"));
    }

    void fabricOnAGameVersionIsSuggestedWithItsLoader()
    {
        loader(QStringLiteral("Fabric"))->setChecked(true);
        // The loader's versions load after the click, so the selection is polled; once it is there
        // the rows and the name are compared directly.
        QTRY_COMPARE(selected("loaderVersionList"), QStringLiteral("0.14.22"));
        QCOMPARE(listed("loaderVersionList"), (QStringList{"0.14.22", "0.14.21"}));
        QCOMPARE(name(), QStringLiteral("1.20.1 Fabric"));
        QCOMPARE(offered(), QStringLiteral("1.20.1 Fabric: 1.20.1 + net.fabricmc.fabric-loader 0.14.22"));

        // Another loader's list gets its own recommended version.
        loader(QStringLiteral("Quilt"))->setChecked(true);
        QTRY_COMPARE(selected("loaderVersionList"), QStringLiteral("0.19.2"));
        QCOMPARE(name(), QStringLiteral("1.20.1 Quilt"));

        loader(QStringLiteral("None"))->setChecked(true);
        // Going back to None takes effect within the click, so no wait is needed.
        QCOMPARE(name(), QStringLiteral("1.20.1"));
        QCOMPARE(offered(), QStringLiteral("1.20.1: 1.20.1"));
    }

    void forgeListsTheVersionsOfTheGameVersion()
    {
        loader(QStringLiteral("Forge"))->setChecked(true);
        QTRY_COMPARE(listed("loaderVersionList"), QStringList{"47.1.0"});
        selectGameVersion(QStringLiteral("1.19.4"));
        // Forge's versions are loaded by now, and a new game version changes the rows at once:
        // 47.1.0 gives way to 45.1.0.
        QCOMPARE(listed("loaderVersionList"), QStringList{"45.1.0"});
        QTRY_COMPARE(name(), QStringLiteral("1.19.4 Forge"));
    }

    void hiddenPageSaysNothingAndReopenedSuggestsAgain()
    {
        PageContainer* pages = m_dialog->findChild<PageContainer*>();
        pages->selectPage(QStringLiteral("atl"));
        // Empties what the dialog holds, so a task found later could come only from the custom
        // page.
        m_dialog->setSuggestedPack(QString(), nullptr);
        // The filter and the selection change while another page is in front; the dialog must not
        // take them up until the page is selected again.
        check("releaseFilter", false);
        selectGameVersion(QStringLiteral("b1.7.3"));
        QCOMPARE(offered(), QStringLiteral("(no task)"));
        pages->selectPage(QStringLiteral("vanilla"));
        QCOMPARE(offered(), QStringLiteral("b1.7.3: b1.7.3"));
    }
};

int main(int argc, char** argv)
{
    // The launcher's own application class is needed here, where QTEST_MAIN would create a plain
    // QApplication. It must exist before any widget.
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    CustomPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "CustomPageTest.moc"
