/*
 * Tests the Java download dialog against a local HTTP server that serves the version lists, the
 * details of one major and a small archive. The setup writes two instances, starts the
 * application's services, points the metadata address at that server and registers the replies,
 * all before the first dialog opens. Each test then builds its own dialog, waits for rows to
 * arrive, picks a major and perhaps a runtime, and checks the button, the message boxes and the
 * managed Java folder. The expected row counts follow from the version lists served in the setup,
 * so changing those lists changes the counts.
 */
#include "ui/java/InstallDialog.h"

#include "ArchiveFixtures.h"
#include "FileFixtures.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/NetworkJobFailedDialog.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/VersionSelectWidget.h"
#include "ui/java/InstallJavaPage.h"
#include "utils/SysInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using Reply = TestHttpServer::Reply;

namespace {

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The versions share one date and type, so tests find their rows by text and not by position.
QJsonObject listOf(const QString& uid, const QStringList& ids)
{
    QJsonArray versions;
    for (const QString& id : ids)
        versions.append(QJsonObject{{"version", id}, {"releaseTime", "2024-01-01T00:00:00Z"}, {"type", "release"}});
    return QJsonObject{{"formatVersion", 1}, {"uid", uid}, {"versions", versions}};
}

// The name matters beyond display: it becomes the folder name below the managed Java folder. The
// hash is what the downloaded archive is checked against.
QJsonObject runtime(const QString& name, const QString& os, const QUrl& url, const QString& sha256)
{
    return QJsonObject{{"name", name},
                       {"vendor", "eclipse"},
                       {"url", url.toString()},
                       {"releaseTime", "2024-01-01T00:00:00Z"},
                       {"downloadType", "archive"},
                       {"packageType", "jre"},
                       {"runtimeOS", os},
                       {"checksum", QJsonObject{{"type", "sha256"}, {"hash", sha256}}},
                       {"version", QJsonObject{{"major", 17}, {"minor", 0}, {"security", 8}}}};
}

// The cast is unchecked and holds only as long as the dialog's pages are all of this type.
Java::InstallJavaPage* selectedPage(Java::InstallDialog& dialog)
{
    return static_cast<Java::InstallJavaPage*>(dialog.findChild<PageContainer*>()->selectedPage());
}

// The button has the standard role Ok and the label Download, so it is looked up by role.
QPushButton* downloadButton(Java::InstallDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// The "Error" box whose text starts so, if one is open.
QMessageBox* errorBox(const QString& start)
{
    // Searches every widget of the application, because the box need not be a child of the dialog
    // under test.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->windowTitle() == QStringLiteral("Error") && box->text().startsWith(start))
            return box;
    }
    return nullptr;
}

// Counts what the view shows, so majors hidden by the recommended filter are not included.
int rows(VersionSelectWidget* chooser)
{
    return chooser->view()->model()->rowCount();
}

// Makes the first row whose version gives that text current; false when there is none.
bool chooseBy(VersionSelectWidget* chooser, const QString& text, QString (BaseVersion::*field)() const)
{
    // Moves the current row as it searches, as a user would. After a miss the last row stays
    // current, so a failed search is not free of side effects. The pointer to member is applied to
    // get() because shared pointers have no ->* operator.
    QAbstractItemModel* model = chooser->view()->model();
    for (int row = 0; row < model->rowCount(); row++) {
        chooser->view()->setCurrentIndex(model->index(row, 0));
        if (chooser->selectedVersion() && (chooser->selectedVersion().get()->*field)() == text)
            return true;
    }
    return false;
}

// Majors are found by their version id, such as "java17".
bool choose(VersionSelectWidget* chooser, const QString& descriptor)
{
    return chooseBy(chooser, descriptor, &BaseVersion::descriptor);
}

// Runtimes are found by the name given in the metadata, which may also be one like "../escaped".
bool chooseRuntime(VersionSelectWidget* chooser, const QString& name)
{
    return chooseBy(chooser, name, &BaseVersion::name);
}

}  // namespace

class InstallDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;
    // Serves all tests from one set of replies, registered in initTestCase.
    TestHttpServer m_server;
    ArchiveFixtures::ArchiveFolder m_archives;
    // The served runtimes carry this value, so they count as fitting whatever machine runs the
    // test. It must not be empty, which the setup checks first.
    QString m_platform = SysInfo::getSupportedJavaArchitecture();

    // Lies one level below the data folder, so a runtime called "../escaped" would land beside it,
    // in the data folder itself.
    QString javaDir() const { return m_dataDir.filePath(QStringLiteral("java")); }

    // The Adoptium page with its majors loaded and Java 17 chosen.
    void openAdoptium17(Java::InstallDialog& dialog)
    {
        // Expects a dialog opened on the Adoptium page with the recommended filter still on. A
        // failed check here returns only from this helper, though the test is marked as failed.
        dialog.show();
        Java::InstallJavaPage* page = selectedPage(dialog);
        QCOMPARE(page->id(), QStringLiteral("net.adoptium.java"));
        // Of the majors 8, 17, 21 and 22 only 17 and 21 are in the game vendor's list too.
        QTRY_COMPARE(rows(page->majorChooser()), 2);
        QVERIFY(choose(page->majorChooser(), QStringLiteral("java17")));
        // Four runtimes are served for Java 17, and the one for another platform is left out.
        QTRY_COMPARE(rows(page->runtimeChooser()), 3);
        // Waits until loading is over, so rows chosen afterwards are not replaced by a late reply.
        QTRY_VERIFY(page->runtimeChooser()->findChild<QProgressBar*>()->isHidden());
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        QVERIFY(!m_platform.isEmpty());
        QVERIFY(m_server.start());
        // The instance paths below are relative, so this has to come before they are written.
        QVERIFY(QDir::setCurrent(m_dataDir.path()));
        // The game of one instance needs Java 21; the other instance has no game component.
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/Modern/instance.cfg"), "name=Modern\n"));
        // The pack names the game component by id and version. Its description lies in the patches
        // folder of the same instance, so it can be loaded offline.
        QVERIFY(TestSupport::writeFile(
            QStringLiteral("instances/Modern/tvs-pack.json"),
            R"({"formatVersion": 1, "components": [{"uid": "net.minecraft", "version": "1.20.5", "important": true}]})"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/Modern/patches/net.minecraft.json"),
                                       R"({"formatVersion": 1, "uid": "net.minecraft", "version": "1.20.5", "name": "Minecraft",
                                           "compatibleJavaMajors": [21]})"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/Bare/instance.cfg"), "name=Bare\n"));
        QVERIFY(TestSupport::writeFile(QStringLiteral("instances/Bare/tvs-pack.json"), R"({"formatVersion": 1, "components": []})"));
        Application* app = launcherApplication();
        // The instance folders are written by now; the tests later look them up by id without
        // loading the list again.
        app->initGlobalSettings();
        app->initServices();
        // Set before any dialog exists, so the metadata requests go to the local server.
        app->settings()->set(QStringLiteral("MetaURLOverride"), m_server.url(QStringLiteral("/")).toString());
        app->settings()->set(QStringLiteral("JavaDir"), javaDir());

        QJsonArray packages;
        for (const char* uid : {"net.minecraft.java", "net.adoptium.java", "com.azul.java", "com.ibm.java"})
            packages.append(QJsonObject{{"uid", uid}});
        m_server.serve("/index.json", Reply::ok(json({{"formatVersion", 1}, {"packages", packages}})));
        // These two majors are the recommended set when no instance is given. Against it Adoptium
        // keeps 2 of 4 majors and Azul 1 of 2.
        m_server.serve("/net.minecraft.java/index.json", Reply::ok(json(listOf("net.minecraft.java", {"java17", "java21"}))));
        m_server.serve("/net.adoptium.java/index.json",
                       Reply::ok(json(listOf("net.adoptium.java", {"java8", "java17", "java21", "java22"}))));
        m_server.serve("/com.azul.java/index.json", Reply::ok(json(listOf("com.azul.java", {"java8", "java17"}))));
        m_server.serve("/com.ibm.java/index.json", Reply::ok(json(listOf("com.ibm.java", {"java11"}))));

        // The executable bit is set here so that the install test can see whether unpacking keeps
        // it. All entries share one top folder, which must not appear in the installed runtime.
        auto java = ArchiveFixtures::makeFile("jdk-17.0.8+7-jre/bin/java", "#!/bin/sh\n");
        java.permissions = 0755;
        const QByteArray archive =
            TestSupport::readFile(m_archives.archive({ArchiveFixtures::makeFolder("jdk-17.0.8+7-jre/"), java,
                                                      ArchiveFixtures::makeFile("jdk-17.0.8+7-jre/release", "JAVA_VERSION=17")},
                                                     ArchiveFixtures::Format::TarGz));
        m_server.serve("/OpenJDK17U-jre_x64_linux.tar.gz", Reply::ok(archive));
        // The same bytes as the good archive, so only the checksum in the metadata can make this
        // download fail.
        m_server.serve("/broken.tar.gz", Reply::ok(archive));
        const QUrl url = m_server.url(QStringLiteral("/OpenJDK17U-jre_x64_linux.tar.gz"));
        const QString sha = QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
        QJsonObject version{{"formatVersion", 1},
                            {"uid", "net.adoptium.java"},
                            {"version", "java17"},
                            {"name", "Java 17"},
                            {"releaseTime", "2024-01-01T00:00:00Z"}};
        // One runtime for each case: a good one, one whose name leads out of the folder, one with
        // a hash that does not match the archive, and one for another platform.
        version.insert("runtimes", QJsonArray{runtime("temurin-17-jre", m_platform, url, sha), runtime("../escaped", m_platform, url, sha),
                                              runtime("temurin-17-broken", m_platform, m_server.url(QStringLiteral("/broken.tar.gz")),
                                                      QString(64, u'0')),
                                              runtime("temurin-17-windows", "windows-x64", url, sha)});
        // Only this major has its runtimes served, so tests that go on to a runtime use Java 17.
        m_server.serve("/net.adoptium.java/java17.json", Reply::ok(json(version)));
    }

    void fourVendorPagesInOrder()
    {
        // Never shown: the title, the pages and the button state are there as soon as the dialog
        // is built.
        Java::InstallDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Install Java"));
        QStringList pages;
        for (BasePage* page : dialog.findChild<PageContainer*>()->getPages())
            pages.append(page->id() + u' ' + page->displayName());
        QCOMPARE(pages, (QStringList{"net.minecraft.java Mojang", "net.adoptium.java Adoptium", "com.azul.java Azul Zulu",
                                     "com.ibm.java IBM Semeru Open"}));
        // Without a page id the dialog starts on the first vendor.
        QCOMPARE(selectedPage(dialog)->id(), QStringLiteral("net.minecraft.java"));
        QCOMPARE(downloadButton(dialog)->text(), QStringLiteral("Download"));
        QVERIFY(!downloadButton(dialog)->isEnabled());
    }

    // Without an instance the game vendor's majors are the recommended ones, on every vendor's page.
    void recommendedNarrowsTheMajors()
    {
        Java::InstallDialog dialog(QStringLiteral("net.adoptium.java"));
        dialog.show();
        Java::InstallJavaPage* page = selectedPage(dialog);
        // Needs two lists, the vendor's own and the game vendor's, and both come over HTTP, so the
        // count is polled.
        QTRY_COMPARE(rows(page->majorChooser()), 2);
        QVERIFY(choose(page->majorChooser(), QStringLiteral("java17")));
        QVERIFY(choose(page->majorChooser(), QStringLiteral("java21")));
        // Adoptium does offer Java 8, but the game vendor's list does not have it.
        QVERIFY(!choose(page->majorChooser(), QStringLiteral("java8")));

        dialog.findChild<QCheckBox*>()->setChecked(false);
        // Checked without waiting, as the full list is already loaded and only the filter changes.
        QCOMPARE(rows(page->majorChooser()), 4);
        QVERIFY(dialog.findChild<PageContainer*>()->selectPage(QStringLiteral("com.azul.java")));
        // This page loads its list now, so there is a wait again. Both majors show, which means
        // the cleared box counts for this page too; ticked again, only Java 17 is left.
        QTRY_COMPARE(rows(selectedPage(dialog)->majorChooser()), 2);
        dialog.findChild<QCheckBox*>()->setChecked(true);
        QCOMPARE(rows(selectedPage(dialog)->majorChooser()), 1);
    }

    void recommendedFollowsTheInstance_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<int>("majors");
        // The component lists Java 21 as its only compatible major, so one of the four is left.
        QTest::newRow("needs Java 21") << "Modern" << 1;
        // Without a game component there is nothing to narrow by. All four majors show, although
        // the box is ticked, and not the two of the game vendor.
        QTest::newRow("no game component") << "Bare" << 4;
    }
    void recommendedFollowsTheInstance()
    {
        QFETCH(QString, instance);
        QFETCH(int, majors);
        auto* minecraft = qobject_cast<MinecraftInstance*>(launcherApplication()->instances()->getInstanceById(instance));
        QVERIFY(minecraft);
        // The required majors come from the loaded components, so the profile is read before the
        // dialog is built with the instance.
        QVERIFY(minecraft->getPackProfile()->reload(Net::Mode::Offline));
        Java::InstallDialog dialog(QStringLiteral("net.adoptium.java"), minecraft);
        dialog.show();
        QVERIFY(dialog.findChild<QCheckBox*>()->isChecked());
        QTRY_COMPARE(rows(selectedPage(dialog)->majorChooser()), majors);
        if (majors == 1)
            QVERIFY(choose(selectedPage(dialog)->majorChooser(), QStringLiteral("java21")));
    }

    // Only this machine's runtimes are offered, and only a runtime can be downloaded.
    void runtimesOfAMajor()
    {
        Java::InstallDialog dialog(QStringLiteral("net.adoptium.java"));
        openAdoptium17(dialog);
        Java::InstallJavaPage* page = selectedPage(dialog);
        // Searched first, as a miss leaves the last row current; the next search then picks the
        // runtime that the button check needs.
        QVERIFY(!chooseRuntime(page->runtimeChooser(), QStringLiteral("temurin-17-windows")));
        QVERIFY(chooseRuntime(page->runtimeChooser(), QStringLiteral("temurin-17-jre")));
        QVERIFY(downloadButton(dialog)->isEnabled());
        TestSupport::grabToPng(&dialog, QStringLiteral("java-install-dialog"), QSize(840, 480));
    }

    void installsIntoTheManagedJavaFolder()
    {
        Java::InstallDialog dialog(QStringLiteral("net.adoptium.java"));
        openAdoptium17(dialog);
        QVERIFY(chooseRuntime(selectedPage(dialog)->runtimeChooser(), QStringLiteral("temurin-17-jre")));
        // The click returns only when the dialog is done, so the checks below need no waiting.
        downloadButton(dialog)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        // The file sits directly in the runtime's folder: the archive's own top folder has been
        // dropped.
        QCOMPARE(TestSupport::readFile(javaDir() + QStringLiteral("/temurin-17-jre/release")), QByteArray("JAVA_VERSION=17"));
        QVERIFY(QFileInfo(javaDir() + QStringLiteral("/temurin-17-jre/bin/java")).isExecutable());
    }

    // A runtime name from the metadata that is not one plain folder name writes and deletes nothing.
    void refusesARuntimeNameThatLeavesTheFolder()
    {
        // Placed where "../escaped" would lead from the managed folder. An install that clears or
        // fills its target would show here.
        QVERIFY(TestSupport::writeFile(m_dataDir.filePath(QStringLiteral("escaped/keep.txt")), "keep"));
        Java::InstallDialog dialog(QStringLiteral("net.adoptium.java"));
        openAdoptium17(dialog);
        QVERIFY(chooseRuntime(selectedPage(dialog)->runtimeChooser(), QStringLiteral("../escaped")));
        downloadButton(dialog)->click();
        // A refused name leaves the dialog open, so another runtime can still be chosen.
        QVERIFY(dialog.isVisible());
        QTRY_VERIFY(errorBox(QStringLiteral("The Java runtime name \"../escaped\" is not a plain folder name.")));
        QCOMPARE(TestSupport::readFile(m_dataDir.filePath(QStringLiteral("escaped/keep.txt"))), QByteArray("keep"));
        // The kept file shows that nothing was deleted, and this list that nothing was added.
        QCOMPARE(TestSupport::entriesBelow(m_dataDir.filePath(QStringLiteral("escaped"))), QStringList{QStringLiteral("keep.txt")});
    }

    // A download that fails its check is reported, and what it wrote is gone.
    void aFailedDownloadLeavesNoFolder()
    {
        Java::InstallDialog dialog(QStringLiteral("net.adoptium.java"));
        openAdoptium17(dialog);
        QVERIFY(chooseRuntime(selectedPage(dialog)->runtimeChooser(), QStringLiteral("temurin-17-broken")));
        // The user declines to try the failed download again.
        QTimer decline;
        // The click below blocks while the retry dialog is open, so a repeating timer looks for
        // that dialog from within its event loop and rejects it.
        connect(&decline, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::allWidgets()) {
                if (auto* retry = qobject_cast<NetworkJobFailedDialog*>(widget))
                    retry->reject();
            }
        });
        // Has to run before the click, since no code after it is reached until the dialog is
        // answered.
        decline.start(20);
        downloadButton(dialog)->click();
        // The failure outlives the closed dialog.
        QMessageBox* failure = errorBox(QStringLiteral("Java download failed: Checksum mismatch"));
        QVERIFY(failure);
        // The install dialog is a local object and would take a child box with it when it goes.
        QVERIFY(failure->parent() != &dialog);
        QVERIFY(!QFileInfo::exists(javaDir() + QStringLiteral("/temurin-17-broken")));
        // Accepted although the download failed: the result tells that the dialog finished, not
        // that Java was installed.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

// The tests use the launcher's own Application, so it is built before the test object and
// destroyed after it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    InstallDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InstallDialogTest.moc"
