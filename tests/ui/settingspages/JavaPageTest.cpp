/*
 * Checks the global Java page: the plain editor without the downloader, and with it the list of
 * managed runtimes, its reload after the download dialog, and the removal of a runtime. Fake
 * runtimes are written into the "java" folder of the test's data folder, and the page lists them
 * in the background, so the tests wait for the expected rows or text before they select or click.
 * Answers to modal boxes are queued before the click that opens them. The helpers read the list
 * through its selection, so looking at it also changes which row is current.
 */
#include "ui/settingspages/JavaPage.h"

#include "../../java/JavaTestSupport.h"
#include "SettingsPagesSupport.h"
#include "TestHttpServer.h"
#include "java/JavaInstall.h"
#include "java/JavaInstallList.h"
#include "ui/framework/VersionListView.h"
#include "ui/framework/VersionSelectWidget.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using SettingsPages::child;

namespace {

// The callers build their page with the downloader on; the list belongs to that form of the page.
VersionSelectWidget* managedList(JavaPage* page)
{
    return child<VersionSelectWidget>(page, "managedJavaList");
}

// Counts what the view shows, so it can be polled until the background listing has ended.
int rows(JavaPage* page)
{
    return managedList(page)->view()->model()->rowCount();
}

// The runtimes the list shows, by their paths.
QStringList listed(JavaPage* page)
{
    // Each row is made current in turn and the widget is asked for its selected version, so the
    // last row stays selected afterwards. Rows that are no JavaInstall are left out.
    QStringList paths;
    QAbstractItemModel* model = managedList(page)->view()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        managedList(page)->view()->setCurrentIndex(model->index(row, 0));
        if (auto java = std::dynamic_pointer_cast<JavaInstall>(managedList(page)->selectedVersion()))
            paths.append(java->path);
    }
    return paths;
}

// On success the matching row stays current, ready for a click on the remove button. Without a
// match the last row is left selected. Paths are compared as plain text, so callers pass them in
// the form the list uses.
bool select(JavaPage* page, const QString& path)
{
    QAbstractItemModel* model = managedList(page)->view()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        managedList(page)->view()->setCurrentIndex(model->index(row, 0));
        auto java = std::dynamic_pointer_cast<JavaInstall>(managedList(page)->selectedVersion());
        if (java && java->path == path)
            return true;
    }
    return false;
}

// The folder is the home of the runtime: "jdk17" gives "jdk17/bin/java", and the path of that
// program is returned.
QString fakeJava(const QString& folder)
{
    return JavaTests::writeFakeJava(QDir(folder).filePath(QStringLiteral("bin/java")), "amd64", "17.0.2", "V");
}

// Closes the box after keeping its title.
ModalAnswers::Handler closeKeepingTitle(QString* title)
{
    // The title is copied before reject(), since the box may not outlive its closing. The cast to
    // QDialog covers message boxes and the download dialog alike.
    return [title](QWidget* widget) {
        *title = widget->windowTitle();
        qobject_cast<QDialog*>(widget)->reject();
    };
}

}  // namespace

class JavaPageTest : public QObject {
    Q_OBJECT

    SettingsPages::AppData m_data;
    // Started once for all slots, and before the first init(), which needs its address.
    TestHttpServer m_meta;

    QString managed(const QString& name = QString()) const { return QDir(m_data.path(QStringLiteral("java"))).filePath(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_meta.start()); }
    void init()
    {
        QVERIFY(m_data.prepare());
        // The download dialog asks the loopback server, which has no metadata.
        m_data.settings()->set(QStringLiteral("MetaURLOverride"), m_meta.url(QStringLiteral("/")).toString());
        // The managed folder exists but is empty, so a test that adds no runtime sees an empty
        // folder and not a missing one.
        QVERIFY(QDir().mkpath(managed()));
    }

    // Without the downloader the list of installed runtimes is not merely hidden: no
    // JavaInstallList is found under the page at all.
    void withoutTheDownloaderOnlyTheEditorShows()
    {
        JavaPage page(nullptr, false);
        QCOMPARE(page.id(), QStringLiteral("java-settings"));
        QCOMPARE(page.helpPage(), QStringLiteral("Java-settings"));
        auto* tabs = child<QTabWidget>(&page, "tabWidget");
        // The page has not been shown, so isVisible() would be false for any child. isHidden()
        // tells whether the tab bar itself was hidden on purpose.
        QVERIFY(tabs->tabBar()->isHidden());
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("general"));
        QVERIFY(!page.findChild<JavaInstallList*>());
        TestSupport::grabToPng(&page, QStringLiteral("JavaPage"), QSize(600, 450));
    }

    // The warning opens inside apply(), so its answer is queued first. Rejecting the box does not
    // stop the save: apply() still returns true and the argument is stored as typed.
    void applyWarnsOfMemoryArgumentsAndStillSavesThem()
    {
        JavaPage page(nullptr, false);
        child<QPlainTextEdit>(&page, "jvmArgsTextBox")->setPlainText(QStringLiteral("-Xmx2G"));
        QString title;
        ModalAnswers answers({closeKeepingTitle(&title)});
        QVERIFY(page.apply());
        QCOMPARE(title, QStringLiteral("JVM arguments warning"));
        QCOMPARE(m_data.settings()->get(QStringLiteral("JvmArgs")).toString(), QStringLiteral("-Xmx2G"));
    }

    void theManagedListSaysWhenItIsEmpty()
    {
        JavaPage page(nullptr, true);
        QVERIFY(!child<QTabWidget>(&page, "tabWidget")->tabBar()->isHidden());
        QVERIFY(page.findChild<JavaInstallList*>());
        auto* view = qobject_cast<VersionListView*>(managedList(&page)->view());
        // The text changes once the background listing has ended, so the row count is compared
        // after it and not before.
        QTRY_COMPARE_WITH_TIMEOUT(view->currentEmptyString(), QStringLiteral("No managed Java versions are installed"), 10000);
        QCOMPARE(rows(&page), 0);
    }

    void cancellingTheDownloadReloadsTheList()
    {
        JavaPage page(nullptr, true);
        auto* view = qobject_cast<VersionListView*>(managedList(&page)->view());
        QTRY_COMPARE_WITH_TIMEOUT(view->currentEmptyString(), QStringLiteral("No managed Java versions are installed"), 10000);
        // Written after the first listing has ended with nothing, so it can appear in the list
        // through a reload alone.
        const QString java = fakeJava(managed(QStringLiteral("jdk17")));

        QString title;
        ModalAnswers answers({closeKeepingTitle(&title)});
        // The server has no metadata: the retry question and the lists' error boxes come whenever their
        // loads fail, also before the dialog is seen, and only the dialog takes the answer.
        answers.alwaysReject("NetworkJobFailedDialog");
        answers.alwaysReject("QMessageBox");
        child<QPushButton>(&page, "downloadJavaButton")->click();
        QCOMPARE(title, QStringLiteral("Install Java"));
        QTRY_COMPARE_WITH_TIMEOUT(listed(&page), QStringList{java}, 10000);
    }

    // The managed folder holds "jdk17", "jdk17-extra" and "linked", a link to a copy elsewhere; the runtime
    // chosen, the answer, and which of the three entries are left.
    void removeDeletesOnlyTheEntryThatHoldsTheRuntime_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        const QStringList all{"jdk17", "jdk17-extra", "linked"};
        QTest::newRow("jdk17") << "jdk17" << int(QMessageBox::Yes) << QStringList{"jdk17-extra", "linked"};
        // "jdk17-extra" starts with the letters of "jdk17". A comparison of paths by their
        // beginning, without regard for the separator, would take one entry for the other, so both
        // directions are tried.
        QTest::newRow("the sibling with the longer name") << "jdk17-extra" << int(QMessageBox::Yes) << QStringList{"jdk17", "linked"};
        // The link itself has to go, while the folder it leads to stays whole.
        QTest::newRow("a link, as a link") << "linked" << int(QMessageBox::Yes) << QStringList{"jdk17", "jdk17-extra"};
        QTest::newRow("No") << "jdk17" << int(QMessageBox::No) << all;
    }
    void removeDeletesOnlyTheEntryThatHoldsTheRuntime()
    {
        QFETCH(QString, chosen);
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        // Declared before the page, so the link's target still exists when the page is destroyed.
        QTemporaryDir outside;
        const QString outsideJava = fakeJava(outside.filePath(QStringLiteral("jdk")));
        // The linked runtime is known by its real path, outside the managed folder. Removing it
        // means finding the way back from there to the entry "linked".
        QMap<QString, QString> javas{{"jdk17", fakeJava(managed(QStringLiteral("jdk17")))},
                                     {"jdk17-extra", fakeJava(managed(QStringLiteral("jdk17-extra")))},
                                     {"linked", QFileInfo(outsideJava).canonicalFilePath()}};
        // The link leads to the runtime's whole folder and not to the program, so
        // "linked/bin/java" resolves to the copy outside.
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("jdk")), managed(QStringLiteral("linked"))));
        // The list gives resolved paths, and the data folder may itself be reached through a link.
        // This has to come after the files are written, since canonicalFilePath() is empty for a
        // file that does not exist.
        for (QString& path : javas)
            path = QFileInfo(path).canonicalFilePath();

        JavaPage page(nullptr, true);
        QTRY_COMPARE_WITH_TIMEOUT(rows(&page), 3, 10000);
        QVERIFY(select(&page, javas.value(chosen)));
        SettingsPages::BoxSeen seen;
        ModalAnswers answers({SettingsPages::pressKeeping(QMessageBox::StandardButton(answer), &seen)});
        child<QPushButton>(&page, "removeJavaButton")->click();
        QCOMPARE(seen.title, QStringLiteral("Confirm Deletion"));
        // The question names the entry in the managed folder, so the linked runtime is called
        // "linked" although its path lies elsewhere.
        QCOMPARE(seen.text, QStringLiteral("You are about to remove  the Java installation named \"%1\".\nAre you sure?").arg(chosen));

        // QDir::System also lists links that lead nowhere, so a broken leftover would be noticed.
        // Sorting by name gives the order in which the "left" column is written.
        QCOMPARE(QDir(managed()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name), left);
        // What the link led to keeps every file.
        QVERIFY(QFileInfo(outsideJava).isExecutable());
        QStringList listedNow;
        for (const QString& name : left)
            listedNow.append(javas.value(name));
        // Both sides are sorted, because the order of rows is not what this test is about.
        listedNow.sort();
        // The macro evaluates the expression again at each try, so the lambda reads the list
        // afresh until the reload has caught up with the folder.
        QTRY_COMPARE_WITH_TIMEOUT(
            [&] {
                QStringList paths = listed(&page);
                paths.sort();
                return paths;
            }(),
            listedNow, 10000);
    }

    void aRuntimeOutsideEveryManagedFolderIsNotOffered()
    {
        const QString java = QFileInfo(fakeJava(managed(QStringLiteral("jdk17")))).canonicalFilePath();
        JavaPage page(nullptr, true);
        QTRY_COMPARE_WITH_TIMEOUT(rows(&page), 1, 10000);
        // The folder's name changes while it is listed: the listed runtime then lies in none of them.
        QVERIFY(QDir().rename(managed(QStringLiteral("jdk17")), managed(QStringLiteral("moved"))));
        // The row still carries the old path under "jdk17", though the folder is now called
        // "moved".
        QVERIFY(select(&page, java));
        // This answer would confirm a deletion if a question came. The count of 0 below shows that
        // none did, after a short wait for a late box.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes)});
        child<QPushButton>(&page, "removeJavaButton")->click();
        QTest::qWait(100);
        QCOMPARE(answers.answered(), 0);
        QVERIFY(QFileInfo::exists(managed(QStringLiteral("moved/bin/java"))));
    }

    void pictures()
    {
        fakeJava(managed(QStringLiteral("temurin-17")));
        JavaPage page(nullptr, true);
        // The picture is taken with the runtime already in the list and not while it is still
        // loading.
        QTRY_COMPARE_WITH_TIMEOUT(rows(&page), 1, 10000);
        child<QTabWidget>(&page, "tabWidget")->setCurrentIndex(1);
        TestSupport::grabToPng(&page, QStringLiteral("JavaPage-installations"), QSize(600, 450));
    }
};

// The Application comes first, so the server and the data folder inside the test object are
// created while it exists and destroyed before it ends.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    JavaPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "JavaPageTest.moc"
