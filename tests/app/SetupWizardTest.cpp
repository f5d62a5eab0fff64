/*
 * Exercises the first-run wizard against real settings files and checks what it asks and what it
 * stores. Each test starts with load(), which writes the given values to a settings file in a
 * fresh temporary directory and sets the one shared application object up again from it. Some
 * tests then run createSetupWizard(), where a callback held by ModalAnswers has to be in place
 * first because it acts on the wizard before the call returns. The others build a single page,
 * fill in its widgets and call validatePage() directly. Either way the result is read back from
 * the settings object that load() returned.
 */
#include "FileFixtures.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "app/Application.h"
#include "app/AutoJavaWizardPage.h"
#include "app/JavaWizardPage.h"
#include "app/PasteWizardPage.h"
#include "app/SetupWizard.h"
#include "buildconfig/BuildConfig.h"
#include "java/JavaInstallList.h"
#include "services/PasteUpload.h"
#include "settings/SettingsObject.h"

#include "../tasks/LogCapture.h"

#include <QCheckBox>
#include <QDir>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using Values = QMap<QString, QString>;
// The alias keeps the comma of QMap<QString, QString> out of macro arguments, where the
// preprocessor would split the type in two; this line and QFETCH depend on that.
Q_DECLARE_METATYPE(Values)

namespace {

// Settings of a machine where nothing needs asking.
Values settled()
{
    // JavaPath has to name something that exists, not a real Java: the row "java gone" changes
    // just this value to a missing path and gets the Java page. The host name is looked up at run
    // time, because a stored name that differs from this machine's also brings that page.
    return {{"Language", "en_US"},
            {"LastHostname", QHostInfo::localHostName()},
            {"AutomaticJavaDownload", "false"},
            {"AutomaticJavaSwitch", "false"},
            {"UserAskedAboutAutomaticJavaDownload", "true"},
            {"JavaPath", "/bin/sh"}};
}

// The Java on the search path, where it really lies.
QString machineJava()
{
    // Without a Java on the search path findExecutable() gives an empty string and so does this
    // function, which the caller takes as the sign to skip. Links are resolved because the row
    // "working java" compares the result with the stored path as text.
    return QFileInfo(QStandardPaths::findExecutable(QStringLiteral("java"))).canonicalFilePath();
}

// Reads the state of the Java check from the theme name of the button's icon, so the tests can
// wait for "status-good" without comparing pixels.
QString javaStatus(QWidget& page)
{
    return page.findChild<QToolButton*>(QStringLiteral("javaStatusBtn"))->icon().name();
}

// Types the path as the user would, ending with its last keystroke.
void typePath(QWidget& page, const QString& path)
{
    // setText() does not emit textEdited(), a real key press does. For "/old/java" the field is
    // set to "/old/jav" and the "a" is then typed.
    auto* edit = page.findChild<QLineEdit*>(QStringLiteral("javaPathTextBox"));
    // For an empty path the minimum is 0, as chopped() must not be asked to remove more than there
    // is. right(1) is then empty too, so no key is pressed and the field is simply cleared.
    edit->setText(path.chopped(std::min<qsizetype>(1, path.size())));
    edit->end(false);
    QTest::keyClicks(edit, path.right(1));
}

// Gives the settled values with some replaced, so that a row names just what differs from a
// machine that needs no wizard.
Values settledWith(const Values& changes)
{
    // Inserting a map overwrites the keys that exist and adds the others: {"Language", ""}
    // replaces "en_US", while {"IconTheme", "nope"} becomes a new entry.
    Values values = settled();
    values.insert(changes);
    return values;
}

}  // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without that ending.
// The temporary directory is a member because the application goes on using it after load() has
// returned.
class SetupWizardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dataDir;

    // Stores the values, then has the application read them as it would at start-up. The
    // application object is shared by all rows, so a test must take its settings pointer from its
    // own call.
    SettingsObject* load(const Values& stored)
    {
        // Replacing the pointer deletes the directory of the previous call, so no stored value
        // carries over from one row to the next.
        m_dataDir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(m_dataDir->path());
        QSettings file(BuildConfig.launcherConfigFile, QSettings::IniFormat);
        file.setValue(QStringLiteral("ConfigVersion"), QStringLiteral("1.3"));
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            file.setValue(it.key(), it.value());
        // QSettings delays its writes, and this object is still alive when the application starts
        // reading. Without sync() the values might not be in the file yet.
        file.sync();
        auto* app = launcherApplication();
        app->initGlobalSettings();
        app->initServices();
        return app->settings();
    }

private Q_SLOTS:
    // Stored settings; the pages the wizard holds (none: no wizard), whether each shows Refresh, and
    // settings as they are after the wizard was walked through and closed before its end.
    void asksOnlyWhatIsMissing_data()
    {
        QTest::addColumn<Values>("stored");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QList<bool>>("refresh");
        QTest::addColumn<Values>("after");

        const QString host = QHostInfo::localHostName();
        QTest::newRow("nothing missing") << settled() << QStringList{} << QList<bool>{} << settled();
        // This machine's name is expected in the settings afterwards although the wizard is
        // rejected, so the page does not depend on being finished for that.
        QTest::newRow("another machine") << settledWith({{"LastHostname", "elsewhere"}}) << QStringList{"JavaWizardPage"}
                                         << QList<bool>{true} << Values{{"LastHostname", host}};
        QTest::newRow("java gone") << settledWith({{"JavaPath", "/nonexistent/bin/java"}}) << QStringList{"JavaWizardPage"}
                                   << QList<bool>{true} << Values{};
        // The stored Java path is as missing as in "java gone", but automatic download is on, and
        // that alone keeps the Java page away.
        QTest::newRow("automatic download, no java")
            << settledWith({{"AutomaticJavaDownload", "true"}, {"JavaPath", "/nonexistent"}}) << QStringList{} << QList<bool>{} << Values{};
        // IgnoreJavaWizard suppresses the Java page despite the empty path. The open question
        // about automatic download still brings its own smaller page.
        QTest::newRow("java wizard ignored, question open")
            << settledWith({{"IgnoreJavaWizard", "true"}, {"UserAskedAboutAutomaticJavaDownload", "false"}, {"JavaPath", ""}})
            << QStringList{"AutoJavaWizardPage"} << QList<bool>{false} << Values{};
        // Two pages in a fixed order. The wizard is rejected on the second one, yet the language
        // is expected to be stored by then.
        QTest::newRow("language and java") << settledWith({{"Language", ""}, {"LastHostname", ""}})
                                           << QStringList{"LanguageWizardPage", "JavaWizardPage"} << QList<bool>{true, true}
                                           << Values{{"Language", "en_US"}, {"LastHostname", host}};
        QTest::newRow("old paste address") << settledWith({{"PastebinURL", PasteUpload::Type(0).defaultBase()}})
                                           << QStringList{"PasteWizardPage"} << QList<bool>{false} << Values{};
        // An unknown theme name is expected to be replaced even though the wizard is rejected on
        // this, its single page.
        QTest::newRow("unknown icon theme") << settledWith({{"IconTheme", "nope"}}) << QStringList{"ThemeWizardPage"} << QList<bool>{false}
                                            << Values{{"IconTheme", "sv_colored"}};
        // One unknown name does not reset both themes: the widget theme changes to a known one,
        // while the valid icon theme "flat" stays.
        QTest::newRow("unknown widget theme") << settledWith({{"ApplicationTheme", "nope"}, {"IconTheme", "flat"}})
                                              << QStringList{"ThemeWizardPage"} << QList<bool>{false}
                                              << Values{{"ApplicationTheme", "vitrel_quor"}, {"IconTheme", "flat"}};
    }
    void asksOnlyWhatIsMissing()
    {
        QFETCH(Values, stored);
        QFETCH(QStringList, pages);
        QFETCH(QList<bool>, refresh);
        QFETCH(Values, after);

        SettingsObject* settings = load(stored);
        QStringList shownPages;
        QList<bool> shownRefresh;
        // Runs while createSetupWizard() has not yet returned, so the local lists captured by
        // reference are still alive and are filled when the comparisons below read them.
        ModalAnswers answers({[&](QWidget* widget) {
            auto* wizard = qobject_cast<SetupWizard*>(widget);
            QCOMPARE(wizard->windowTitle(), QStringLiteral("Quor Launcher Quick Setup"));
            for (int page = 0; page < wizard->pageIds().size(); ++page) {
                shownPages << QString::fromLatin1(wizard->currentPage()->metaObject()->className());
                // The button is read page by page because its visibility changes as the wizard
                // moves on: the rows expect it on the language and Java pages and not on the
                // others.
                shownRefresh << wizard->button(QWizard::CustomButton1)->isVisible();
                // next() is left out on the last page. With two pages the loop records, advances,
                // records again and stops, and reject() then closes the wizard unfinished.
                if (page + 1 < wizard->pageIds().size())
                    wizard->next();
            }
            wizard->reject();
        }});
        LogCapture log;
        // The return value says whether a wizard was shown, not whether it was completed: it is
        // true here after reject() and true as well in finishedWizardCountsAsCompleted().
        QCOMPARE(launcherApplication()->createSetupWizard(), !pages.isEmpty());
        QCOMPARE(shownPages, pages);
        QCOMPARE(shownRefresh, refresh);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Setup wizard was not completed; continuing with the current settings")),
                 pages.isEmpty() ? 0 : 1);
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QCOMPARE(settings->get(it.key()).toString(), it.value());
    }

    // Refresh on the language page says when the list of languages could not be fetched.
    void languageRefreshSaysWhyItFailed_data()
    {
        QTest::addColumn<bool>("server");  // a loopback address where nothing listens, or none at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("no server in this build") << false << "This build names no translations server.";
        QTest::newRow("server not answering") << true << "";
    }
    void languageRefreshSaysWhyItFailed()
    {
        QFETCH(bool, server);
        QFETCH(QString, reason);
        QString address;
        if (server) {
            // Listening without a port number makes the system pick a free one. The server is
            // destroyed at the end of this block, which leaves an address where a connection
            // should be refused quickly.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            address = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        }
        auto* app = launcherApplication();
        app->setTranslationFilesUrl(address);
        // The address belongs to the shared application object. The guard clears it even when a
        // failing check returns early, so the following tests do not inherit it.
        const auto noServerAgain = qScopeGuard([app] { app->setTranslationFilesUrl(QString()); });
        load(settledWith({{"Language", ""}}));
        QString shown;
        ModalAnswers answers({[&](QWidget* widget) {
            auto* wizard = qobject_cast<QWizard*>(widget);
            // QVERIFY inside the lambda returns from the lambda alone. The guard still closes the
            // wizard then, so createSetupWizard() can return.
            const auto close = qScopeGuard([wizard] { wizard->reject(); });
            auto* failure = wizard->currentPage()->findChild<QLabel*>(QStringLiteral("fetchFailure"));
            QVERIFY(failure);
            wizard->button(QWizard::CustomButton1)->click();
            QTRY_VERIFY_WITH_TIMEOUT(failure->isVisible(), 10000);
            shown = failure->text();
            // The row's name becomes part of the file name with dashes for spaces, as in
            // "no-server-in-this-build", so the two rows do not overwrite each other's picture.
            TestSupport::grabToPng(
                wizard,
                QStringLiteral("setup-wizard-language-refresh-failed-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'),
                wizard->size());
        }});
        QVERIFY(app->createSetupWizard());
        // For "server not answering" the reason is empty, since its wording comes from the network
        // layer, and this checks just the fixed beginning. The length check below covers the rest.
        QVERIFY2(shown.startsWith(QStringLiteral("The list of languages could not be downloaded: ") + reason), qPrintable(shown));
        // The fixed text has 47 characters, 48 with the line break, so the message must be longer
        // than 58. At least 12 characters must therefore follow the colon and space, which rules
        // out an empty reason.
        QVERIFY(shown.length() > QStringLiteral("The list of languages could not be downloaded: \n").length() + 10);
    }

    void finishedWizardCountsAsCompleted()
    {
        // With the language as the one missing value the wizard has a single page, so Finish can
        // be clicked straight away.
        load(settledWith({{"Language", ""}}));
        ModalAnswers answers({[](QWidget* widget) { qobject_cast<QWizard*>(widget)->button(QWizard::FinishButton)->click(); }});
        LogCapture log;
        QVERIFY(launcherApplication()->createSetupWizard());
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Setup wizard was not completed")), 0);
        QCOMPARE(launcherApplication()->settings()->get(QStringLiteral("Language")).toString(), QStringLiteral("en_US"));
    }

    // The Java page's fields and the answer to the no-Java question; whether it lets the wizard go on
    // and what it stores.
    void javaPageStoresItsChoices_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("autoDownload");
        QTest::addColumn<int>("noJavaAnswer");  // -1: no question may come
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("javaPath");
        QTest::addColumn<int>("minMemory");  // -1: left as it was

        // The path is replaced here alone; the other rows expect "/old/java" to survive, whatever
        // was typed.
        QTest::newRow("working java") << machineJava() << false << -1 << true << machineJava() << 1024;
        QTest::newRow("automatic download") << "" << true << -1 << true << "/old/java" << 1024;
        QTest::newRow("no java, go on") << "/nonexistent" << false << int(QMessageBox::Yes) << true << "/old/java" << 1024;
        // Answering No keeps the user on the page. The path and the memory sizes stay as they
        // were, but the two automatic Java choices are expected to be stored even so.
        QTest::newRow("no java, stay") << "/nonexistent" << false << int(QMessageBox::No) << false << "/old/java" << -1;
    }
    void javaPageStoresItsChoices()
    {
        QFETCH(QString, path);
        QFETCH(bool, autoDownload);
        QFETCH(int, noJavaAnswer);
        QFETCH(bool, accepted);
        QFETCH(QString, javaPath);
        QFETCH(int, minMemory);

        SettingsObject* settings = load(settledWith({{"JavaPath", "/old/java"}, {"UserAskedAboutAutomaticJavaDownload", "false"}}));
        JavaWizardPage page;
        // A wizard would call this when it shows the page. Here the page stands alone, so the test
        // has to do it.
        page.initializePage();
        const bool probed = QTest::currentDataTag() == QLatin1String("working java");
        if (probed && path.isEmpty())
            QSKIP("no Java on this machine");
        // Once loaded, the list picks a runtime of its own and probes it.
        QTRY_VERIFY_WITH_TIMEOUT(launcherApplication()->javalist()->isLoaded(), 30000);
        // The automatic choice has to settle before a path is typed. Otherwise its late result
        // could replace the typed path or be mistaken for the result of checking it.
        if (launcherApplication()->javalist()->count() > 0)
            QTRY_COMPARE_WITH_TIMEOUT(javaStatus(page), QStringLiteral("status-good"), 30000);
        typePath(page, path);
        if (probed)
            QTRY_COMPARE_WITH_TIMEOUT(javaStatus(page), QStringLiteral("status-good"), 30000);
        // The minimum is set above the maximum on purpose. The page is expected to store them the
        // right way round, 1024 and 2048.
        page.findChild<QSpinBox*>(QStringLiteral("minMemSpinBox"))->setValue(2048);
        page.findChild<QSpinBox*>(QStringLiteral("maxMemSpinBox"))->setValue(1024);
        page.findChild<QCheckBox*>(QStringLiteral("autodetectJavaCheckBox"))->setChecked(true);
        // The check box is absent in builds without Java downloads. There the row that needs it is
        // skipped and the others run on.
        if (auto* download = page.findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox")))
            download->setChecked(autoDownload);
        else if (autoDownload)
            QSKIP("this build does not download Java");

        // Rows with -1 expect no question, but an answer is prepared anyway so that an unexpected
        // one could not hang the test. The count of answered questions below then exposes it.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::StandardButton(noJavaAnswer < 0 ? QMessageBox::No : noJavaAnswer))});
        QCOMPARE(page.validatePage(), accepted);
        QCOMPARE(answers.answered(), noJavaAnswer < 0 ? 0 : 1);
        QCOMPARE(settings->get(QStringLiteral("JavaPath")).toString(), javaPath);
        QCOMPARE(settings->get(QStringLiteral("AutomaticJavaSwitch")).toBool(), true);
        QCOMPARE(settings->get(QStringLiteral("AutomaticJavaDownload")).toBool(), autoDownload);
        QCOMPARE(settings->get(QStringLiteral("UserAskedAboutAutomaticJavaDownload")).toBool(), true);
        if (minMemory > 0) {
            QCOMPARE(settings->get(QStringLiteral("MinMemAlloc")).toInt(), minMemory);
            QCOMPARE(settings->get(QStringLiteral("MaxMemAlloc")).toInt(), 2048);
        } else {
            // load() stored no memory sizes, so 512 is what the setting holds when nothing has
            // been saved.
            QCOMPARE(settings->get(QStringLiteral("MinMemAlloc")).toInt(), 512);
        }
    }

    void automaticJavaPageStoresTheAnswer_data()
    {
        QTest::addColumn<bool>("disable");
        QTest::newRow("enable") << false;
        QTest::newRow("disable") << true;
    }
    void automaticJavaPageStoresTheAnswer()
    {
        QFETCH(bool, disable);
        SettingsObject* settings = load(settledWith({{"UserAskedAboutAutomaticJavaDownload", "false"}}));
        AutoJavaWizardPage page;
        // Enabling must be the preselected answer, because the "enable" row changes nothing before
        // it validates the page.
        QVERIFY(page.findChild<QRadioButton*>(QStringLiteral("defaultSettingsRadioButton"))->isChecked());
        if (disable)
            page.findChild<QRadioButton*>(QStringLiteral("previousSettingsRadioButton"))->setChecked(true);
        QVERIFY(page.validatePage());
        // One answer sets both switches alike. The flag checked last becomes true for either
        // answer, which keeps the question from being open at the next start.
        QCOMPARE(settings->get(QStringLiteral("AutomaticJavaSwitch")).toBool(), !disable);
        QCOMPARE(settings->get(QStringLiteral("AutomaticJavaDownload")).toBool(), !disable);
        QVERIFY(settings->get(QStringLiteral("UserAskedAboutAutomaticJavaDownload")).toBool());
    }

    // The old address, whether it is kept; the paste settings afterwards.
    void pastePageSettlesTheOldAddress_data()
    {
        QTest::addColumn<QString>("oldUrl");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("customBase");

        const QString firstDefault = PasteUpload::Type(0).defaultBase();
        // Not keeping the old address leaves the type at 3 and the custom base untouched: both
        // stay as load() stored them.
        QTest::newRow("new default") << "https://paste.example.org" << false << 3 << "https://kept.example.org";
        // Keeping an address that is no default selects type 0 and makes that address its custom
        // base.
        QTest::newRow("keep another address") << "https://paste.example.org" << true << 0 << "https://paste.example.org";
        // The kept address is already the default of type 0, so the type is enough and the stored
        // custom base is left alone.
        QTest::newRow("keep the first default") << firstDefault << true << 0 << "https://kept.example.org";
    }
    void pastePageSettlesTheOldAddress()
    {
        QFETCH(QString, oldUrl);
        QFETCH(bool, keep);
        QFETCH(int, type);
        QFETCH(QString, customBase);

        SettingsObject* settings = load(settledWith({{"PastebinType", "3"}, {"PastebinCustomAPIBase", "https://kept.example.org"}}));
        settings->set(QStringLiteral("PastebinURL"), oldUrl);
        PasteWizardPage page;
        if (keep)
            page.findChild<QRadioButton*>(QStringLiteral("previousSettingsRadioButton"))->setChecked(true);
        QVERIFY(page.validatePage());
        // Whichever answer is given, the old address is emptied; while it is set, as in the row
        // "old paste address", the wizard would ask about it.
        QCOMPARE(settings->get(QStringLiteral("PastebinURL")).toString(), QString());
        QCOMPARE(settings->get(QStringLiteral("PastebinType")).toInt(), type);
        QCOMPARE(settings->get(QStringLiteral("PastebinCustomAPIBase")).toString(), customBase);
    }
};

// Written out by hand because the tests need the launcher's own Application class, which
// QTEST_MAIN would not create. It is constructed first and so outlives the test object and its
// temporary directory.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    SetupWizardTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "SetupWizardTest.moc"
