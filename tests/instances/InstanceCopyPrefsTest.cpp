/*
 * Checks how InstanceCopyPrefs turns the copy options that are switched off into one pattern of
 * paths to leave out of a copy. The names come in a fixed order, joined by "|", with extra names
 * from the caller at the end, and the pattern is empty while every copy option is on.
 */
#include "instances/InstanceCopyPrefs.h"

#include <QTest>

class InstanceCopyPrefsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultsLeaveNothingOut()
    {
        const InstanceCopyPrefs prefs;
        QVERIFY(prefs.allTrue());
        QCOMPARE(prefs.getSelectedFiltersAsRegex(), QString());
        QVERIFY(!prefs.symbolicLinks && !prefs.recursiveLink && !prefs.hardLinks && !prefs.dontLinkSaves && !prefs.useClone);
    }

    void everyOptionOffListsAllNamesInOrder()
    {
        InstanceCopyPrefs prefs;
        prefs.copySaves = prefs.keepPlaytime = prefs.copyGameOptions = prefs.copyResPacks = prefs.copyShaderPacks = prefs.copyServers =
            prefs.copyMods = prefs.copyScreenshots = false;
        QVERIFY(!prefs.allTrue());
        // Each name starts with "[.]?minecraft/", which fits a game folder called minecraft as
        // well as .minecraft. Some options stand for several names: mods also takes coremods and
        // config.
        QCOMPARE(prefs.getSelectedFiltersAsRegex(),
                 QString("[.]?minecraft/saves|[.]?minecraft/options.txt|[.]?minecraft/resourcepacks|[.]?minecraft/texturepacks|"
                         "[.]?minecraft/shaderpacks|[.]?minecraft/servers.dat|[.]?minecraft/servers.dat_old|"
                         "[.]?minecraft/server-resource-packs|[.]?minecraft/coremods|[.]?minecraft/mods|[.]?minecraft/config|"
                         "[.]?minecraft/screenshots"));
    }

    void oneOption_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("saves") << 0 << "[.]?minecraft/saves";
        // Play time is a setting and not a file, so switching it off makes allTrue() false but
        // adds no name.
        QTest::newRow("play time") << 1 << "";
        QTest::newRow("servers") << 5 << "[.]?minecraft/servers.dat|[.]?minecraft/servers.dat_old|[.]?minecraft/server-resource-packs";
    }
    void oneOption()
    {
        QFETCH(int, option);
        QFETCH(QString, pattern);
        InstanceCopyPrefs prefs;
        // The number in a row is an index into this list: 0 is copySaves, 5 is copyServers. New
        // rows must stay within 0 to 5, and a field inserted here shifts the numbers after it.
        bool* options[] = {&prefs.copySaves,    &prefs.keepPlaytime,    &prefs.copyGameOptions,
                           &prefs.copyResPacks, &prefs.copyShaderPacks, &prefs.copyServers};
        *options[option] = false;
        QVERIFY(!prefs.allTrue());
        QCOMPARE(prefs.getSelectedFiltersAsRegex(), pattern);
    }

    void extraNamesComeLast()
    {
        InstanceCopyPrefs prefs;
        QCOMPARE(prefs.getSelectedFiltersAsRegex({"logs", "crash-reports"}), QString("[.]?minecraft/logs|[.]?minecraft/crash-reports"));
        prefs.copyScreenshots = false;
        // The caller's names get the same prefix as the built-in ones and follow them.
        QCOMPARE(prefs.getSelectedFiltersAsRegex({"logs"}), QString("[.]?minecraft/screenshots|[.]?minecraft/logs"));
    }

    // The link and clone choices are not copy options.
    void allTrueIgnoresTheWayOfCopying()
    {
        InstanceCopyPrefs prefs;
        prefs.symbolicLinks = prefs.recursiveLink = prefs.hardLinks = prefs.dontLinkSaves = prefs.useClone = true;
        QVERIFY(prefs.allTrue());
        QCOMPARE(prefs.getSelectedFiltersAsRegex(), QString());
    }
};

QTEST_GUILESS_MAIN(InstanceCopyPrefsTest)
#include "InstanceCopyPrefsTest.moc"
