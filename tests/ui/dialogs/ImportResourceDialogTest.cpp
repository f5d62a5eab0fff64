// The choice of the instance a dropped file goes into: the instance list narrowed by game version and
// loader, the show-all switch, the search and the selected instance key.

#include "../mainwindow/GridTestSupport.h"
#include "Screenshot.h"
#include "ui/dialogs/ImportResourceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

// Checks how ImportResourceDialog narrows the instances it offers and which one it reports as
// chosen. init() sets up the same three instances before each test, and the tests then call
// filterBy(), use the show-all box or the search, or click in the list. Results are read from the
// view's model, the OK button and selectedInstanceKey. No test runs exec(), so the steps follow
// one another directly.
class ImportResourceDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;

    static QListView* view(ImportResourceDialog& dialog) { return dialog.findChild<QListView*>(QStringLiteral("instanceView")); }
    static QCheckBox* showAll(ImportResourceDialog& dialog) { return dialog.findChild<QCheckBox*>(QStringLiteral("showAllCB")); }
    static QPushButton* ok(ImportResourceDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    }
    // Goes through the view's model, so the ids are those left by the filter and the search, in
    // the order shown.
    static QStringList listed(ImportResourceDialog& dialog)
    {
        QStringList ids;
        const QAbstractItemModel* model = view(dialog)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            ids.append(model->index(row, 0).data(InstanceList::InstanceIDRole).toString());
        return ids;
    }

    bool addInstance(const QString& id, const QString& game, const QString& loaderUid)
    {
        return m_data.addInstanceWithComponents(id, game, loaderUid);
    }

private Q_SLOTS:
    void initTestCase() { m_work = QDir::currentPath(); }

    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        // The three differ so that a filter for 1.20.1 and Fabric drops one for each reason: forge
        // has the wrong loader, old has the wrong game version.
        QVERIFY(addInstance(QStringLiteral("fabric"), QStringLiteral("1.20.1"), QStringLiteral("net.fabricmc.fabric-loader")));
        QVERIFY(addInstance(QStringLiteral("forge"), QStringLiteral("1.20.1"), QStringLiteral("net.minecraftforge")));
        QVERIFY(addInstance(QStringLiteral("old"), QStringLiteral("1.19.2"), QStringLiteral("net.fabricmc.fabric-loader")));
    }

    void withoutFilterEveryInstanceIsOfferedAndTheFirstChosen()
    {
        // The file name holds markup on purpose. The label must show the tags as characters, which
        // is why its text format is checked as well as its text.
        ImportResourceDialog dialog(QStringLiteral("/tmp/<b>pack</b>.zip"), ModPlatform::ResourceType::RESOURCE_PACK);
        QCOMPARE(listed(dialog), (QStringList{"fabric", "forge", "old"}));
        // The dialog is not shown in this test, so isVisible() would be false for any child.
        // isHidden() tells whether the box itself was hidden.
        QVERIFY(showAll(dialog)->isHidden());
        QCOMPARE(dialog.selectedInstanceKey, QStringLiteral("fabric"));
        QVERIFY(ok(dialog)->isEnabled());
        auto* file = dialog.findChild<QLabel*>(QStringLiteral("labelFilePath"));
        QCOMPARE(file->textFormat(), Qt::PlainText);
        QCOMPARE(file->text(), QStringLiteral("File: /tmp/<b>pack</b>.zip"));

        // Empty lists set no limit: all three instances stay, and the switch stays hidden because
        // there is nothing to lift.
        dialog.filterBy({}, {});
        QVERIFY(showAll(dialog)->isHidden());
        QCOMPARE(listed(dialog).size(), 3);
    }

    void filterNarrowsAndShowAllLiftsIt()
    {
        ImportResourceDialog dialog(QStringLiteral("mod.jar"), ModPlatform::ResourceType::MOD);
        dialog.show();
        dialog.filterBy({QStringLiteral("1.20.1")}, {ModLoaderType::Fabric});
        QCOMPARE(listed(dialog), QStringList{"fabric"});
        QVERIFY(!showAll(dialog)->isHidden());
        QCOMPARE(dialog.selectedInstanceKey, QStringLiteral("fabric"));

        // The switch lifts the filter without forgetting it: unticking brings back the one match
        // with no new call to filterBy().
        showAll(dialog)->setChecked(true);
        QCOMPARE(listed(dialog), (QStringList{"fabric", "forge", "old"}));
        showAll(dialog)->setChecked(false);
        QCOMPARE(listed(dialog), QStringList{"fabric"});

        // The filter already leaves only fabric. It has to stay listed although the search is in
        // capitals, so the search must ignore case.
        dialog.findChild<QLineEdit*>(QStringLiteral("searchEdit"))->setText(QStringLiteral("FAB"));
        QCOMPARE(listed(dialog), QStringList{"fabric"});
    }

    void nothingFitsLeavesOkDisabled()
    {
        ImportResourceDialog dialog(QStringLiteral("mod.jar"), ModPlatform::ResourceType::MOD);
        view(dialog)->clearSelection();
        // No instance has 1.8.9. The first one was chosen when the dialog was built, so the key
        // must be emptied here, or a caller would get an instance that is no longer offered.
        dialog.filterBy({QStringLiteral("1.8.9")}, {ModLoaderType::Forge});
        QVERIFY(listed(dialog).isEmpty());
        QVERIFY(dialog.selectedInstanceKey.isEmpty());
        QVERIFY(!ok(dialog)->isEnabled());
    }

    void doubleClickAcceptsThatInstance()
    {
        ImportResourceDialog dialog(QStringLiteral("mod.jar"), ModPlatform::ResourceType::MOD);
        dialog.show();
        // Cell positions are only dependable once the window is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListView* list = view(dialog);
        // Row 1 is forge. Row 0 is chosen from the start, so clicking that one would not show that
        // the click decides the result.
        const QModelIndex second = list->model()->index(1, 0);
        const QPoint centre = list->visualRect(second).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedInstanceKey, QStringLiteral("forge"));
    }

    void screenshot()
    {
        // Only the path is handed over; the test does not create the jar.
        ImportResourceDialog dialog(m_data.path(QStringLiteral("Downloads/sodium-fabric-0.5.8.jar")), ModPlatform::ResourceType::MOD);
        dialog.filterBy({QStringLiteral("1.20.1")}, {ModLoaderType::Fabric, ModLoaderType::Forge});
        // Passes the dialog's own size and checks only that a picture came out, not what it shows.
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("import-resource"), dialog.size());
        QVERIFY(!picture.isNull());
    }
};

int main(int argc, char** argv)
{
    // Built before the test object, whose dialogs need a running application, and destroyed after
    // it.
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    ImportResourceDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ImportResourceDialogTest.moc"
