/*
 * Checks how INISettingsObject keeps registered settings in step with an INI file: which file it
 * picks, which key it writes, when it writes and when it must not. Most tests write a file, build
 * the object on it, register settings and change them, then look at the file itself through
 * loaded() or readFile(). The central rule is that a file which exists but cannot be loaded stays
 * byte for byte as it was until it loads again or is gone, while changes still take effect in
 * memory. init() gives each row a new folder, so the same file names can be used again.
 */
#include "settings/INISettingsObject.h"
#include "settings/Setting.h"

#include "../tasks/LogCapture.h"
#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

using TestSupport::readFile;
using TestSupport::writeFile;

// Reads the file apart from the object under test. The result of the load is ignored: a missing or
// damaged file gives an empty map, and the checks on its content then fail.
INIFile loaded(const QString& path)
{
    INIFile ini;
    ini.loadFile(path);
    return ini;
}

// The section line lacks its closing bracket, which makes the file malformed. The values in it are
// what a careless save would destroy.
const QByteArray userFile("[General\nConfigVersion=1.3\nname=My modpack\nJavaPath=/opt/java\nnotes=years of notes\n");

}  // namespace

class INISettingsObjectTest : public QObject {
    Q_OBJECT

private:
    // Replaced before each row, which deletes the previous folder along with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // The list is in order of preference. The current file is missing and both older ones exist,
    // so the first of them is copied and "de" wins over "fr".
    void olderFileIsAdoptedWhenCurrentIsMissing()
    {
        const QString primary = path(QStringLiteral("quorlauncher.cfg"));
        const QString older = path(QStringLiteral("hulvar.cfg"));
        const QString oldest = path(QStringLiteral("tarvoss.cfg"));
        QVERIFY(writeFile(older, "[General]\nConfigVersion=1.3\nLanguage=de\n"));
        QVERIFY(writeFile(oldest, "[General]\nConfigVersion=1.3\nLanguage=fr\n"));

        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral(R"(Copied settings from "%1" to "%2")").arg(older, primary)));
        INISettingsObject settings(QStringList{primary, older, oldest});
        QCOMPARE(settings.filePath(), primary);
        // The copy is exact and the older file stays in place. Constructing the object has not
        // rewritten either of them.
        QCOMPARE(readFile(primary), readFile(older));
        // The default "en" gives way to the value from the copied file.
        settings.registerSetting(QStringLiteral("Language"), QStringLiteral("en"));
        QCOMPARE(settings.get(QStringLiteral("Language")), QVariant(QStringLiteral("de")));
    }

    void currentFileIsKeptOverOlderOnes()
    {
        const QString primary = path(QStringLiteral("quorlauncher.cfg"));
        const QString older = path(QStringLiteral("hulvar.cfg"));
        QVERIFY(writeFile(primary, "[General]\nConfigVersion=1.3\nLanguage=nl\n"));
        QVERIFY(writeFile(older, "[General]\nConfigVersion=1.3\nLanguage=de\n"));
        // The current file exists, so the older one is not considered, even though it holds the
        // same key.
        INISettingsObject settings(QStringList{primary, older});
        settings.registerSetting(QStringLiteral("Language"), QStringLiteral("en"));
        QCOMPARE(settings.get(QStringLiteral("Language")), QVariant(QStringLiteral("nl")));
        QVERIFY(readFile(primary).contains("Language=nl"));
    }

    void valuesAreSavedUnderTheId()
    {
        const QString file = path(QStringLiteral("instance.cfg"));
        QVERIFY(writeFile(file, "[General]\nConfigVersion=1.3\nOldName=5\n"));
        INISettingsObject settings(file);
        // The first name is the one written; the other is read as well, so a value stored under
        // the old name is still found.
        auto setting = settings.registerSetting(QStringList{"NewName", "OldName"}, 1);
        QCOMPARE(setting->get(), QVariant(QStringLiteral("5")));

        // Equal to the current value, so this is no change: nothing is written and the old key
        // stays in the file.
        setting->set(QStringLiteral("5"));
        QVERIFY(loaded(file).contains(QStringLiteral("OldName")));

        // A real change writes the first name and removes the old one. Otherwise two values for
        // one setting would remain in the file.
        setting->set(QStringLiteral("6"));
        INIFile ini = loaded(file);
        QCOMPARE(ini.value(QStringLiteral("NewName")), QVariant(QStringLiteral("6")));
        QVERIFY(!ini.contains(QStringLiteral("OldName")));
    }

    void invalidValueAndResetRemoveEveryKey_data()
    {
        QTest::addColumn<bool>("byReset");
        QTest::newRow("invalid value") << false;
        QTest::newRow("reset") << true;
    }
    void invalidValueAndResetRemoveEveryKey()
    {
        QFETCH(bool, byReset);
        const QString file = path(QStringLiteral("instance.cfg"));
        QVERIFY(writeFile(file, "[General]\nConfigVersion=1.3\nNewName=1\nOldName=2\nOther=3\n"));
        INISettingsObject settings(file);
        // Both names are present in the file, and clearing the setting must remove both; if one
        // stayed, its value would come back with the next load.
        auto setting = settings.registerSetting(QStringList{"NewName", "OldName"});
        if (byReset)
            setting->reset();
        else
            setting->set(QVariant());
        const INIFile ini = loaded(file);
        QVERIFY(!ini.contains(QStringLiteral("NewName")));
        QVERIFY(!ini.contains(QStringLiteral("OldName")));
        // This key was never registered, yet it outlives the save because the object writes back
        // the whole map it loaded.
        QCOMPARE(ini.value(QStringLiteral("Other")), QVariant(QStringLiteral("3")));
    }

    void suspendedChangesAreWrittenOnResume()
    {
        const QString file = path(QStringLiteral("instance.cfg"));
        INISettingsObject settings(file);
        settings.registerSetting(QStringLiteral("A"));
        settings.registerSetting(QStringLiteral("B"));
        settings.suspendSave();
        settings.set(QStringLiteral("A"), 1);
        settings.set(QStringLiteral("B"), 2);
        settings.set(QStringLiteral("A"), 3);
        // The file did not exist before, so its absence shows that none of the three changes was
        // written.
        QVERIFY(!QFile::exists(file));

        settings.resumeSave();
        INIFile ini = loaded(file);
        // What goes out on resume is the latest value, 3, not the first one set.
        QCOMPARE(ini.value(QStringLiteral("A")).toInt(), 3);
        QCOMPARE(ini.value(QStringLiteral("B")).toInt(), 2);

        // A write once deferred is repeated by every later resume.
        QVERIFY(QFile::remove(file));
        settings.resumeSave();
        QVERIFY(QFile::exists(file));
    }

    // Two holders suspend apart (a dialog and a deferred write): the first resume must not end the other's.
    void nestedSuspensionsWriteOnTheLastResume()
    {
        const QString file = path(QStringLiteral("quorlauncher.cfg"));
        INISettingsObject settings(file);
        settings.registerSetting(QStringLiteral("A"));
        settings.suspendSave();
        // Suspensions are counted, so two of them need two resumes.
        settings.suspendSave();
        settings.set(QStringLiteral("A"), 1);
        settings.resumeSave();
        QVERIFY(!QFile::exists(file));
        settings.resumeSave();
        QCOMPARE(loaded(file).value(QStringLiteral("A")).toInt(), 1);
    }

    void reloadTakesOverOutsideEditsWithoutWriting()
    {
        const QString file = path(QStringLiteral("instance.cfg"));
        QVERIFY(writeFile(file, "[General]\nConfigVersion=1.3\nName=before\nGone=still here\n"));
        INISettingsObject settings(file);
        settings.registerSetting(QStringLiteral("Name"));
        settings.registerSetting(QStringLiteral("Gone"));
        // Has a default and no entry in the file, which matters for the save at the end.
        settings.registerSetting(QStringLiteral("WithDefault"), 42);

        // Stands for an edit by another program: one value is changed and one key is missing.
        const QByteArray edited("[General]\nConfigVersion=1.3\nName=edited outside\n");
        QVERIFY(writeFile(file, edited));
        QVERIFY(settings.reload());
        QCOMPARE(settings.get(QStringLiteral("Name")), QVariant(QStringLiteral("edited outside")));
        // Loading adds to the map and does not clear it, so a key missing from the edited file
        // keeps the value read before.
        QCOMPARE(settings.get(QStringLiteral("Gone")), QVariant(QStringLiteral("still here")));
        // Taking over the edit must not write the file, not even to add the default.
        QCOMPARE(readFile(file), edited);

        // What the reload stored goes out with the next save.
        settings.set(QStringLiteral("Name"), QStringLiteral("changed"));
        // Nobody set this value; the reload put the default into the map, and the change of
        // another setting carried it to the file.
        QCOMPARE(loaded(file).value(QStringLiteral("WithDefault")).toInt(), 42);
    }

    // A file that exists but cannot be loaded would otherwise be replaced by an almost empty one.
    void unloadableFileIsNeverOverwritten_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("malformed") << "malformed";
        QTest::newRow("no read permission") << "permissions";
    }
    void unloadableFileIsNeverOverwritten()
    {
        QFETCH(QString, kind);
        const QString file = path(QStringLiteral("instance.cfg"));
        QVERIFY(writeFile(file, userFile));
        if (kind == QLatin1String("permissions")) {
            // Root can read the file whatever its permissions are, so the load would succeed and
            // the case could not arise.
            if (::geteuid() == 0)
                QSKIP("Permissions do not keep root from reading");
            // Writing stays allowed and reading does not, so the file survives because the object
            // refuses to save, not because the system stops it.
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        }
        // Two messages are expected, one from loading the file and one from the settings object.
        // The pattern leaves out the start of the first, which differs between a format error and
        // an access error.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("error occurred while loading INI file")));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("could not be loaded")));
        INISettingsObject settings(file);
        settings.registerSetting(QStringLiteral("name"), QStringLiteral("Unnamed"));

        QTest::ignoreMessage(
            QtWarningMsg, qPrintable(QStringLiteral(R"(Not saving INI settings to "%1" because the file could not be loaded)").arg(file)));
        // The change is accepted and visible in memory, although nothing reaches the file.
        QVERIFY(settings.set(QStringLiteral("name"), QStringLiteral("Renamed")));
        QCOMPARE(settings.get(QStringLiteral("name")), QVariant(QStringLiteral("Renamed")));
        // Reading has to be allowed again before the content can be compared.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readFile(file), userFile);
    }

    // The same file read again in one process (a reload, or the instance list loading it anew) is
    // judged by a fresh parse, not by what an earlier read kept.
    void unreadableFileStaysUnreadOnEveryRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("malformed") << QByteArray("[General\nname=Broken\nnotes=keep me\n");
        QTest::newRow("not UTF-8") << QByteArray("[General]\nConfigVersion=1.3\nname=Caf\xe9\nnotes=keep me\n");
        // The length is given because of the zero byte inside the name; without it the content
        // would end there.
        QTest::newRow("binary data") << QByteArray("[General]\nname=a\0b\nnotes=keep me\n", 33);
    }
    void unreadableFileStaysUnreadOnEveryRead()
    {
        QFETCH(QByteArray, content);
        const QString file = path(QStringLiteral("instance.cfg"));
        QVERIFY(writeFile(file, content));
        LogCapture log;
        INISettingsObject settings(file);
        settings.registerSetting(QStringLiteral("name"), QStringLiteral("Unnamed"));
        QVERIFY(!settings.reload());
        // A second object on the same path has to come to the same verdict although the file was
        // already read in this process.
        INISettingsObject again(file);
        again.registerSetting(QStringLiteral("uuid"), QString());
        QVERIFY(!again.reload());

        settings.set(QStringLiteral("name"), QStringLiteral("Renamed"));
        again.set(QStringLiteral("uuid"), QStringLiteral("0123456789abcdef0123456789abcdef"));
        // Each object has changed a setting by now, and neither change may have touched the file.
        QCOMPARE(readFile(file), content);
        // Two constructions and two reloads failed, and each of them reports it once.
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("could not be loaded")), 4);
    }

    // A hand-written file gets its uuid on the first start: what it said stays, in the form QSettings writes.
    void firstWriteKeepsHandWrittenContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("written");  // empty: the file must stay as it was
        const QByteArray uuid = "uuid=0123456789abcdef0123456789abcdef\n";
        // The value gets quotes because QSettings would otherwise take the semicolon for the start
        // of a comment.
        QTest::newRow("semicolon in a value") << QByteArray("[General]\nConfigVersion=1.3\nJvmArgs=-Xmx4G -Dfoo=bar;baz\n")
                                              << "[General]\nConfigVersion=1.3\nJvmArgs=\"-Xmx4G -Dfoo=bar;baz\"\n" + uuid;
        // Single backslashes come out doubled, the form that reads back as one.
        QTest::newRow("backslashes") << QByteArray("[General]\nConfigVersion=1.3\nJavaPath=C:\\Java\\java.exe\n")
                                     << "[General]\nConfigVersion=1.3\nJavaPath=C:\\\\Java\\\\java.exe\n" + uuid;
        // The comment above the section moves below its header, the one above a key stays with
        // that key, and the closing one still ends the file, behind the new entry.
        QTest::newRow("comment lines") << QByteArray(
                                              "; written by hand\n[General]\nConfigVersion=1.3\n# the name\nname=Pack\n# last words\n")
                                       << "[General]\n; written by hand\nConfigVersion=1.3\n# the name\nname=Pack\n" + uuid +
                                              "# last words\n";
        // Only a line that begins with '#' is a comment: the text after one in a value stays.
        QTest::newRow("line format with comments") << QByteArray("# from an old launcher\nname=Pack # the name\n")
                                                   << "[General]\nConfigVersion=1.3\n# from an old launcher\nname=Pack # the name\n" + uuid;
        // The section line alone does not make this a current file: the version is added, and the
        // value with its semicolon is quoted.
        QTest::newRow("line format with text after a hash")
            << QByteArray("[General]\nnotes=a # b ; c\n") << "[General]\nConfigVersion=1.3\nnotes=\"a # b ; c\"\n" + uuid;
        QTest::newRow("Latin-1") << QByteArray("[General]\nConfigVersion=1.3\nname=Caf\xe9\n") << QByteArray();
        QByteArray binary(2000, Qt::Uninitialized);
        // The product is cut down to one byte. As 7 is odd, 256 steps in a row pass through every
        // byte value, zero included; at i = 37, for example, 259 becomes 3.
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char(i * 7);
        QTest::newRow("binary") << binary << QByteArray();
    }
    void firstWriteKeepsHandWrittenContent()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, written);
        const QString file = path(QStringLiteral("instance.cfg"));
        QVERIFY(writeFile(file, content));
        LogCapture log;
        INISettingsObject settings(file);
        settings.registerSetting(QStringLiteral("uuid"), QString());
        // The first change, and with it the first write. For the rows with an empty expectation
        // this write must not take place.
        settings.set(QStringLiteral("uuid"), QStringLiteral("0123456789abcdef0123456789abcdef"));
        QCOMPARE(readFile(file), written.isEmpty() ? content : written);
        // An unloadable file is reported once, by the constructor, since this test does not
        // reload.
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("could not be loaded")), written.isEmpty() ? 1 : 0);
    }

    void savingResumesOnceTheFileLoadsOrIsGone_data()
    {
        QTest::addColumn<bool>("repaired");  // else removed
        QTest::newRow("file repaired, then reloaded") << true;
        QTest::newRow("file removed") << false;
    }
    void savingResumesOnceTheFileLoadsOrIsGone()
    {
        QFETCH(bool, repaired);
        const QString file = path(QStringLiteral("instance.cfg"));
        QVERIFY(writeFile(file, userFile));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("error occurred while loading INI file")));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("could not be loaded")));
        INISettingsObject settings(file);
        settings.registerSetting(QStringLiteral("name"));
        settings.registerSetting(QStringLiteral("notes"));

        if (repaired) {
            // Puts in the missing bracket and leaves the rest alone, so the values are those of
            // the damaged file.
            QVERIFY(writeFile(file, QByteArray(userFile).replace("[General\n", "[General]\n")));
            // A successful reload is what allows saving again; it also brings in the values the
            // first load could not read.
            QVERIFY(settings.reload());
        } else {
            // With the file gone there is nothing left to preserve, so the next change may create
            // a new one without a reload.
            QVERIFY(QFile::remove(file));
        }
        settings.set(QStringLiteral("name"), QStringLiteral("Renamed"));
        const INIFile ini = loaded(file);
        QCOMPARE(ini.value(QStringLiteral("name")), QVariant(QStringLiteral("Renamed")));
        // Once repaired, the notes were read by the reload and are written back. After a removal
        // they are absent, because the first load failed and the setting has no default.
        QCOMPARE(ini.contains(QStringLiteral("notes")), repaired);
    }

    void missingFileIsCreatedOnFirstChange()
    {
        const QString file = path(QStringLiteral("new/instance.cfg"));
        // Creates the folder but not the file, so the object starts without anything to load.
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        INISettingsObject settings(file);
        settings.registerSetting(QStringLiteral("name"), QStringLiteral("Unnamed"));
        settings.set(QStringLiteral("name"), QStringLiteral("First"));
        const INIFile ini = loaded(file);
        QCOMPARE(ini.value(QStringLiteral("name")), QVariant(QStringLiteral("First")));
        // The version goes into a new file as well, so that the next load takes it for the current
        // format.
        QCOMPARE(ini.value(QStringLiteral("ConfigVersion")), QVariant(QStringLiteral("1.3")));
    }

    void noPathsKeepsSettingsInMemory()
    {
        // An empty list leaves the object without a file; a change still succeeds and can be read
        // back.
        INISettingsObject settings(QStringList{});
        settings.registerSetting(QStringLiteral("A"), 1);
        QVERIFY(settings.set(QStringLiteral("A"), 2));
        QCOMPARE(settings.get(QStringLiteral("A")), QVariant(2));
        // The folder of this test must stay empty, since the object was given no path to write to.
        QVERIFY(QDir(m_dir->path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(INISettingsObjectTest)
#include "INISettingsObjectTest.moc"
