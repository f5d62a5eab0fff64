/*
 * Checks the dialog from outside. Each test builds its own AboutDialog, from the global
 * BuildConfig or from an altered copy of it, and reads the child widgets through child(), so the
 * object names set in the dialog are part of what these tests rely on. The only state the tests
 * share is m_spy, which records the URLs the dialog opens; nothing clears it between tests. The
 * screenshot test runs once per tab and also saves a picture of it.
 */
#include "ui/dialogs/AboutDialog.h"

#include "Screenshot.h"
#include "UrlSpy.h"
#include "buildconfig/BuildConfig.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

class AboutDialogTest : public QObject {
    Q_OBJECT

    UrlSpy m_spy{{"https", "http", "file"}};

    // Searches the whole widget tree, so widgets inside the tab pages are found too. Name and type
    // must both match; otherwise the result is null, and the callers dereference it at once.
    template <typename T>
    static T* child(QWidget& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }
    // The dialogs here are not shown, so isVisible() would be false for every child. isHidden() is
    // true only for a label that was hidden explicitly.
    static bool shows(QWidget& dialog, const char* label) { return !child<QLabel>(dialog, label)->isHidden(); }

private Q_SLOTS:
    void showsTheBuild()
    {
        AboutDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About Quor Launcher"));
        QCOMPARE(child<QLabel>(dialog, "title")->text(), QStringLiteral("Quor Launcher"));
        QCOMPARE(child<QLabel>(dialog, "versionLabel")->text(), BuildConfig.printableVersionString());
        // A single arg() fills both %1 markers, so the address is expected as the link target and
        // as the visible text.
        QCOMPARE(child<QLabel>(dialog, "urlLabel")->text(),
                 QStringLiteral("<html><head/><body><p><a href=\"%1\">%1</a></p></body></html>").arg(BuildConfig.launcherSourceUrl));
        QCOMPARE(child<QLabel>(dialog, "copyLabel")->text(), BuildConfig.launcherCopyright);
        QCOMPARE(child<QLabel>(dialog, "platformLabel")->text(), QStringLiteral("Platform: ") + BuildConfig.buildPlatform);
        QCOMPARE(child<QLabel>(dialog, "buildDateLabel")->text(), QStringLiteral("Build date: ") + BuildConfig.buildDate);
        QCOMPARE(child<QLabel>(dialog, "channelLabel")->text(), QStringLiteral("Channel: ") + BuildConfig.versionChannel);
        QCOMPARE(child<QLabel>(dialog, "icon")->pixmap().height(), 72);
        QCOMPARE(child<QTabWidget>(dialog, "tabWidget")->currentIndex(), 0);
    }

    void emptyFactsHaveNoLine()
    {
        // A copy, so that the global BuildConfig stays as it is for the other tests.
        Config build = BuildConfig;
        build.gitCommit.clear();
        build.buildPlatform.clear();
        build.buildDate = QStringLiteral("2026-01-31");
        AboutDialog dialog(build, nullptr);
        QVERIFY(!shows(dialog, "commitLabel"));
        QVERIFY(!shows(dialog, "platformLabel"));
        QVERIFY(shows(dialog, "buildDateLabel"));
        QVERIFY(shows(dialog, "channelLabel"));

        // The first dialog was built without a commit, so a second one is needed. All 40 digits
        // are expected, not a shortened hash.
        build.gitCommit = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        AboutDialog withCommit(build, nullptr);
        QVERIFY(shows(withCommit, "commitLabel"));
        QCOMPARE(child<QLabel>(withCommit, "commitLabel")->text(), QStringLiteral("Commit: ") + build.gitCommit);
    }

    void theDocumentsAreCompiledIn()
    {
        AboutDialog dialog;
        const QString credits = child<QTextBrowser>(dialog, "creditsText")->toPlainText();
        for (const char* heading : {"Quor Launcher Developers", "Tarvoss Developers", "With special thanks to"})
            QVERIFY2(credits.contains(QLatin1String(heading)), heading);
        // A marker left in the text would mean that a placeholder of the credits was not filled.
        QVERIFY(!credits.contains(QStringLiteral("%1")));

        auto* licence = child<QTextEdit>(dialog, "licenseText");
        QVERIFY(licence->isReadOnly());
        // The pattern wants the name to be the whole text before a closing tag, as in ">zlib</",
        // so a mention inside a sentence does not count.
        for (const char* component :
             {"Quor Launcher", "Icons and pictures", "Qt 6", "libarchive", "cmark", "libqrencode", "toml++", "zlib"})
            QVERIFY2(licence->toHtml().contains(QStringLiteral(">%1</").arg(QLatin1String(component))), component);
    }

    // All three placeholders are filled at once: one inside the name is not filled again.
    void aPlaceholderInTheNameStays()
    {
        Config build = BuildConfig;
        // Filling the markers one after another would put the next value in place of the %2 that
        // came in with the name.
        build.launcherDisplayName = QStringLiteral("Quor %2");
        AboutDialog dialog(build, nullptr);
        QVERIFY(child<QTextBrowser>(dialog, "creditsText")->toPlainText().contains(QStringLiteral("Quor %2 Developers")));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("About Quor %2"));
    }

    void onlyWebLinksOpen()
    {
        AboutDialog dialog;
        // The spy is set up for file URLs as well, so an empty list means that the dialog itself
        // held this one back.
        emit child<QLabel>(dialog, "urlLabel")->linkActivated(QStringLiteral("file:///etc/passwd"));
        QVERIFY(m_spy.opened.isEmpty());
        emit child<QLabel>(dialog, "urlLabel")->linkActivated(BuildConfig.launcherSourceUrl);
        emit child<QTextBrowser>(dialog, "creditsText")->anchorClicked(QUrl(QStringLiteral("https://quorlauncher.org")));
        QCOMPARE(m_spy.opened, QList<QUrl>({QUrl(BuildConfig.launcherSourceUrl), QUrl(QStringLiteral("https://quorlauncher.org"))}));
    }

    void screenshots_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("about") << 0;
        QTest::newRow("credits") << 1;
        QTest::newRow("license") << 2;
    }
    void screenshots()
    {
        QFETCH(int, tab);
        AboutDialog dialog;
        child<QTabWidget>(dialog, "tabWidget")->setCurrentIndex(tab);
        // The row name ends the picture's name: the row "credits" gives "about-dialog-credits".
        const QImage picture =
            TestSupport::grabToPng(&dialog, QStringLiteral("about-dialog-") + QLatin1String(QTest::currentDataTag()), QSize(573, 600));
        QCOMPARE(picture.size(), QSize(573, 600));
    }
};

QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
