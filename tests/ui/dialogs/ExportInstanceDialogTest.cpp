// The instance export: the file tree with what no export carries hidden, the unchecked paths kept in
// ".packignore" on every close, the icon put into the folder and the archive written where the user said.

#include "ExportDialogFixtures.h"
#include "Screenshot.h"
#include "ui/dialogs/ExportInstanceDialog.h"
#include "ui/framework/FileIgnoreProxy.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace ExportFixtures;

// Runs the dialog against one instance built on disk and shared by all tests, with only
// ".packignore" removed between them. The tree is read through its proxy, and every lookup waits
// for the file system model, which lists folders in the background.
class ExportInstanceDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    QString m_work;
    // Null until initTestCase() has built the instance; root() dereferences it and must not be
    // called earlier.
    MinecraftInstance* m_instance = nullptr;

    QString root(const QString& relative = QString()) const { return QDir(m_instance->instanceRoot()).filePath(relative); }
    static QTreeView* tree(QDialog& dialog) { return dialog.findChild<QTreeView*>(QStringLiteral("treeView")); }
    static FileIgnoreProxy* proxy(QDialog& dialog) { return qobject_cast<FileIgnoreProxy*>(tree(dialog)->model()); }
    // The tree's row of the path below the instance folder, once the file system model has listed it.
    static QModelIndex rowOf(QDialog& dialog, const QString& path)
    {
        // The predicate runs again while events are processed, which lets the model deliver its
        // listing. If the path does not appear before the wait ends, the index stays invalid, and
        // an invalid index means the top of the tree to the calls that take one.
        QModelIndex index;
        QTest::qWaitFor([&] {
            auto* model = qobject_cast<QFileSystemModel*>(proxy(dialog)->sourceModel());
            index = proxy(dialog)->mapFromSource(model->index(path));
            return index.isValid();
        });
        return index;
    }
    // The names the tree shows under a folder, as far as the file system model has listed them.
    static QStringList shownIn(QDialog& dialog, const QString& path)
    {
        const QModelIndex folder = rowOf(dialog, path);
        // The model fills a folder only on request, so a folder that was not expanded would
        // otherwise report no rows.
        if (proxy(dialog)->canFetchMore(folder))
            proxy(dialog)->fetchMore(folder);
        QStringList names;
        for (int row = 0; row < proxy(dialog)->rowCount(folder); ++row)
            names.append(proxy(dialog)->index(row, 0, folder).data().toString());
        names.sort();
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_work = QDir::currentPath();
        QVERIFY(m_data.prepare(m_work));
        m_instance = makeInstance(m_data);
        QVERIFY(m_instance);
    }

    // Runs before each test, so a ".packignore" left by the previous one does not uncheck anything
    // in the next.
    void init() { QFile::remove(root(".packignore")); }

    void treeHidesWhatNoExportCarriesAndOpensTowardsUncheckedPaths()
    {
        // Has to be on disk before the dialog is built, as the test expects its tree to start from
        // these unchecked paths.
        QVERIFY(TestSupport::writeFile(root(".packignore"), "minecraft/mods/.index/a.pw.toml\n"));
        ExportInstanceDialog dialog(m_instance);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Instance"));
        // Retried because a listing may still be partial. Logs, caches and heap dumps are absent,
        // while ".hiddenfile" does show here although the archive test finds no entry for it.
        QTRY_COMPARE(shownIn(dialog, root("minecraft")),
                     (QStringList{".hidden", ".hiddenfile", "config", "mods", "options.txt", "screenshots"}));
        // The three folders on the way to the unchecked a.pw.toml open one below the other; config
        // has nothing unchecked in it and stays closed.
        QTRY_VERIFY(tree(dialog)->isExpanded(rowOf(dialog, root("minecraft"))));
        QTRY_VERIFY(tree(dialog)->isExpanded(rowOf(dialog, root("minecraft/mods"))));
        QTRY_VERIFY(tree(dialog)->isExpanded(rowOf(dialog, root("minecraft/mods/.index"))));
        QVERIFY(!tree(dialog)->isExpanded(rowOf(dialog, root("minecraft/config"))));
        QCOMPARE(rowOf(dialog, root("minecraft/mods")).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));

        // Unchecked here, kept for the pack export too, whatever way the dialog closes.
        QVERIFY(proxy(dialog)->setData(rowOf(dialog, root("minecraft/screenshots")), Qt::Unchecked, Qt::CheckStateRole));
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("export-instance"), dialog.size());
        QVERIFY(!picture.isNull());
        dialog.reject();
        // The comparison expects exactly two lines, so a newline at the end of the file would add
        // an empty string and fail it. The unchecked screenshots folder is stored as one line, not
        // as its files.
        QStringList lines = QString::fromUtf8(TestSupport::readFile(root(".packignore"))).split('\n');
        lines.sort();
        QCOMPARE(lines, (QStringList{"minecraft/mods/.index/a.pw.toml", "minecraft/screenshots"}));
    }

    void archiveHoldsExactlyWhatIsChecked()
    {
        QVERIFY(TestSupport::writeFile(root(".packignore"), "minecraft/screenshots\n"));
        const QString output = m_data.path("exports/out");
        QVERIFY(QDir().mkpath(m_data.path("exports")));
        SaveQuestion question;
        // Must be in place before accept(), which opens the save dialog and returns only after it
        // was answered.
        ModalAnswers answers({saveAs(output, &question)});
        ExportInstanceDialog dialog(m_instance);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(question.title, QStringLiteral("Export My:Pack"));
        // The colon of "My:Pack" becomes a dash in the proposed file name, while the title above
        // keeps the name as it is.
        QCOMPARE(question.proposed, QDir::homePath() + QStringLiteral("/My-Pack.zip"));
        QCOMPARE(question.filters, QStringList{"Zip (*.zip)"});
        // The path was typed without an extension and the archive is expected at exactly that
        // path.
        QVERIFY(QFileInfo::exists(output));
        // The screenshot is missing because ".packignore" lists its folder, and ".packignore"
        // itself is not packed either. The entry custom.png comes from the icon list, not from the
        // files written into the game folder.
        QCOMPARE(entriesOf(output),
                 (QStringList{"custom.png", "instance.cfg", "minecraft/.hidden/inside.txt", "minecraft/config/a.cfg",
                              "minecraft/mods/.index/a.pw.toml", "minecraft/options.txt", "patches/net.minecraft.json", "tvs-pack.json"}));
        QCOMPARE(entryOf(output, "custom.png"),
                 TestSupport::readFile(QDir(launcherApplication()->icons()->getDirectory()).filePath("custom.png")));
    }

    void cancelledChoiceClosesRejected()
    {
        ModalAnswers answers({ModalAnswers::reject()});
        ExportInstanceDialog dialog(m_instance);
        dialog.accept();
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // init() removed this file, so finding it shows that the unchecked paths are saved even
        // when the save dialog is cancelled.
        QVERIFY(QFileInfo::exists(root(".packignore")));
    }
};

// Written out instead of QTEST_MAIN because the fixtures reach the icon list through the
// launcher's own Application, which has to exist before the tests run.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    ExportInstanceDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ExportInstanceDialogTest.moc"
