/*
 * Checks how an instance reads, overrides and saves its settings, and how its state and signals
 * follow them. A typical test writes an instance.cfg through the shared m_data, opens the
 * instance, changes it, and compares its getters with the global settings or with the file as read
 * back from disk. Opening the same folder again shows whether a value was really saved. Global
 * values and config files are put in place before the instance is opened, because several rules,
 * such as icon key mapping, show their result straight after opening.
 */
#include "ImageFixtures.h"
#include "InstanceTestSupport.h"
#include "buildconfig/BuildConfig.h"
#include "instances/NullInstance.h"
#include "services/IconList.h"
#include "settings/INIFile.h"
#include "settings/SettingsObject.h"

#include "../tasks/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using InstanceTests::DataDir;

namespace {

// Parses the file afresh instead of asking the instance, so a test sees what has reached the disk
// and not a value held only in memory.
QVariant storedValue(const QString& file, const QString& key)
{
    INIFile ini;
    ini.loadFile(file);
    return ini.value(key);
}

// Compact JSON keeps the list on one line, as a config value must be, and each quote gets a
// backslash for the INI format: {"target":2} is written as {\"target\":2}.
QByteArray shortcutsSetting(const QJsonArray& records)
{
    return "shortcuts=" + QJsonDocument(records).toJson(QJsonDocument::Compact).replace("\"", "\\\"") + "\n";
}

// The target is a plain JSON value, not a ShortcutTarget, so that a test can store a number out of
// range or a piece of text.
QJsonObject shortcut(const QString& name, const QString& path, const QJsonValue& target)
{
    return QJsonObject{{"name", name}, {"filePath", path}, {"target", target}};
}

}  // namespace

class BaseInstanceTest : public QObject {
    Q_OBJECT

    DataDir m_data;

    QString configOf(const QString& folder) const { return m_data.path(folder + QStringLiteral("/instance.cfg")); }

private Q_SLOTS:
    // QTest calls this before every test function and every data row, so folder names such as "a"
    // can be used again in each.
    void init() { QVERIFY(m_data.prepare()); }

    // Gate off: the global value, whatever the instance stores; gate on: the instance's own value.
    void instanceSettingsLieOverTheGlobalOnes_data()
    {
        // The gate and value columns hold raw config lines. The value line goes into both
        // instances and the gate line into only one, so the gate is the sole difference between
        // them.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("gateLine");
        QTest::addColumn<QByteArray>("valueLine");
        QTest::addColumn<QVariant>("global");
        QTest::addColumn<QVariant>("own");
        QTest::newRow("command") << "PreLaunchCommand" << QByteArray("OverrideCommands=true") << QByteArray("PreLaunchCommand=own")
                                 << QVariant("global") << QVariant("own");
        // Both lines use older key names, while the value is read as PostExitCommand; the old
        // names must still be honoured for the gate and for the value.
        QTest::newRow("command under older keys") << "PostExitCommand" << QByteArray("OverrideLaunchCmd=true")
                                                  << QByteArray("PostExitCmd=own") << QVariant("global") << QVariant("own");
        QTest::newRow("console") << "ShowConsole" << QByteArray("OverrideConsole=true") << QByteArray("ShowConsole=false") << QVariant(true)
                                 << QVariant(false);
        QTest::newRow("game time") << "RecordGameTime" << QByteArray("OverrideGameTime=true") << QByteArray("RecordGameTime=false")
                                   << QVariant(true) << QVariant(false);
    }
    void instanceSettingsLieOverTheGlobalOnes()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, gateLine);
        QFETCH(QByteArray, valueLine);
        QFETCH(QVariant, global);
        QFETCH(QVariant, own);
        m_data.global()->set(key, global);

        QVERIFY(m_data.writeInstance(QStringLiteral("off"), valueLine + "\n"));
        QVERIFY(m_data.writeInstance(QStringLiteral("on"), gateLine + "\n" + valueLine + "\n"));
        auto off = m_data.open(QStringLiteral("off"));
        auto on = m_data.open(QStringLiteral("on"));
        // Both sides are compared as text, so a boolean read from the file as "false" matches the
        // boolean in the table.
        QCOMPARE(off->settings()->get(key).toString(), global.toString());
        QCOMPARE(on->settings()->get(key).toString(), own.toString());

        // Gate off, the global value stays in force even after the instance stores one.
        off->settings()->set(key, own);
        QCOMPARE(off->settings()->get(key).toString(), global.toString());
        // The write made while the gate was off must not spill into the global settings either.
        QCOMPARE(m_data.global()->get(key).toString(), global.toString());
    }

    // The instance's own wrapper is in the file from the start but stays hidden until
    // OverrideCommands is set. The getters must look at the gate on each call, since the same open
    // instance then gives a different answer.
    void commandGettersFollowTheGate()
    {
        m_data.global()->set(QStringLiteral("WrapperCommand"), QStringLiteral("global-wrapper"));
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "WrapperCommand=own\nPreLoadCmd=load\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        QCOMPARE(instance->getWrapperCommand(), QStringLiteral("global-wrapper"));
        instance->settings()->set(QStringLiteral("OverrideCommands"), true);
        QCOMPARE(instance->getWrapperCommand(), QStringLiteral("own"));
        // The file has this value under the older key PreLoadCmd.
        QCOMPARE(instance->getPreLoadCommand(), QStringLiteral("load"));
        // Neither the instance nor the global settings were given this command, so it comes back
        // empty.
        QCOMPARE(instance->getPreLaunchCommand(), QString());
    }

    // The console line limit is always the global one: a write through the instance changes it.
    void consoleLimitsPassThroughToTheGlobalSettings()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "ConsoleMaxLines=5\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        // The 5 in the instance's file has no effect: the global limit, which this test has not
        // changed yet, is what comes back.
        QCOMPARE(instance->settings()->get(QStringLiteral("ConsoleMaxLines")).toInt(), 100000);
        instance->settings()->set(QStringLiteral("ConsoleMaxLines"), 777);
        QCOMPARE(m_data.global()->get(QStringLiteral("ConsoleMaxLines")).toInt(), 777);
        QCOMPARE(instance->settings()->get(QStringLiteral("ConsoleMaxLines")).toInt(), 777);
    }

    void legacyIconKeysAreMapped_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("legacy key") << "brick_legacy"
                                    << "brick";
        // Not every old key just loses its suffix: this one maps to a different name.
        QTest::newRow("older logo") << "ftb_glow"
                                    << "ftb_logo";
        // The _legacy ending alone is not enough. A key without a known replacement stays as it
        // is, so an icon that cannot be identified is not renamed.
        QTest::newRow("unknown key") << "mystery_legacy"
                                     << "mystery_legacy";
        QTest::newRow("current key") << "brick"
                                     << "brick";
    }
    void legacyIconKeysAreMapped()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "iconKey=" + stored.toUtf8() + "\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        QCOMPARE(instance->iconKey(), expected);
        // The mapped key must also be saved to the file, not merely returned by the getter.
        QCOMPARE(storedValue(configOf(QStringLiteral("a")), QStringLiteral("iconKey")).toString(), expected);
    }

    // A negative total in the file cannot be a real play time, so it reads as 0 once the instance
    // is open.
    void negativePlayTimeIsReset()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "totalTimePlayed=-5\n"));
        QCOMPARE(m_data.open(QStringLiteral("a"))->totalTimePlayed(), qint64(0));
    }

    void uuidIsMadeOnceAndKept()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        // The config has no uuid, so opening makes one. This instance is gone at the end of the
        // statement, so the later open can only get the same value from the file.
        const QString uuid = m_data.open(QStringLiteral("a"))->uuid();
        // The expected form is 32 lowercase hex digits, without the braces and dashes of the usual
        // UUID notation.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(uuid).hasMatch());
        QCOMPARE(storedValue(configOf(QStringLiteral("a")), QStringLiteral("uuid")).toString(), uuid);
        QCOMPARE(m_data.open(QStringLiteral("a"))->uuid(), uuid);

        auto instance = m_data.open(QStringLiteral("a"));
        instance->regenerateUuid();
        QVERIFY(instance->uuid() != uuid);
        // A regenerated uuid has to be saved at once, or the next open would bring the old one
        // back.
        QCOMPARE(storedValue(configOf(QStringLiteral("a")), QStringLiteral("uuid")).toString(), instance->uuid());
    }

    void shortcutsSkipRecordsThatCannotBeUsed()
    {
        const QString valid = m_data.path(QStringLiteral("Valid.desktop"));
        const QString added = m_data.path(QStringLiteral("Added.desktop"));
        QVERIFY(TestSupport::writeFile(valid));
        QVERIFY(TestSupport::writeFile(added));
        // Only the last record is usable. The others have a target of 3, which is out of range, a
        // target given as text, a file that does not exist, and no target at all. A target of 2
        // stands for ShortcutTarget::Other and 0 for Desktop.
        const QJsonArray records{
            shortcut(QStringLiteral("Bad target"), valid, 3),
            shortcut(QStringLiteral("Text target"), valid, QStringLiteral("1")),
            shortcut(QStringLiteral("Deleted"), m_data.path(QStringLiteral("gone.desktop")), 0),
            QJsonObject{{"name", "No target"}, {"filePath", valid}},
            shortcut(QStringLiteral("Valid"), valid, 2),
        };
        const QByteArray line = shortcutsSetting(records);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "name=Survival\n" + line));
        auto instance = m_data.open(QStringLiteral("a"));
        const QString stored = instance->settings()->get(QStringLiteral("shortcuts")).toString();

        // Capturing starts after the instance is open, so the counts below cover only the reading
        // of the shortcuts.
        LogCapture log;
        QCOMPARE(instance->shortcuts(), (QList<ShortcutData>{{QStringLiteral("Valid"), valid, ShortcutTarget::Other}}));
        // Three records lack a usable target, but only two of them lead to this warning.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Skipping shortcut of target level")), 2);
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("for instance \"Survival\" have non-existent path")), 1);
        // Reading skips the bad records without touching the stored text, so asking for the list
        // changes nothing in the settings.
        QCOMPARE(instance->settings()->get(QStringLiteral("shortcuts")).toString(), stored);

        // Registering writes the whole list anew from the usable records plus the new one. This is
        // the point at which the skipped records disappear from the file.
        instance->registerShortcut({QStringLiteral("Added"), added, ShortcutTarget::Desktop});
        const QString rewritten = storedValue(configOf(QStringLiteral("a")), QStringLiteral("shortcuts")).toString();
        // The keys come out as filePath, name, target because QJsonObject keeps its keys sorted,
        // whatever order they were inserted in.
        QCOMPARE(
            rewritten,
            QStringLiteral("[{\"filePath\":\"%1\",\"name\":\"Valid\",\"target\":2},{\"filePath\":\"%2\",\"name\":\"Added\",\"target\":0}]")
                .arg(valid, added));
    }

    void shortcutsOfUnreadableTextAreNone_data()
    {
        // The rows cover a config with no shortcuts line, text that is not valid JSON, and valid
        // JSON that is an object instead of an array. Each must give an empty list.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("malformed") << QByteArray("shortcuts=[{\n");
        QTest::newRow("not an array") << QByteArray("shortcuts={}\n");
    }
    void shortcutsOfUnreadableTextAreNone()
    {
        QFETCH(QByteArray, line);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), line));
        QVERIFY(m_data.open(QStringLiteral("a"))->shortcuts().isEmpty());
    }

    void playTimeIsRecordedOnlyWhenEnabled_data()
    {
        QTest::addColumn<bool>("record");
        QTest::newRow("recording") << true;
        QTest::newRow("not recording") << false;
    }
    void playTimeIsRecordedOnlyWhenEnabled()
    {
        QFETCH(bool, record);
        m_data.global()->set(QStringLiteral("RecordGameTime"), record);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "totalTimePlayed=100\nlastTimePlayed=7\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        // The spies are attached after opening, so signals sent while the instance loads are not
        // counted.
        QSignalSpy properties(instance.get(), &BaseInstance::propertiesChanged);
        QSignalSpy running(instance.get(), &BaseInstance::runningStatusChanged);

        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        instance->setMinecraftRunning(true);
        // With recording on, the start stamps the launch time, so it is no earlier than the moment
        // noted above. With recording off it must stay at its older value, and the comparison is
        // false.
        QCOMPARE(instance->lastLaunch() >= before, record);
        instance->setMinecraftRunning(false);
        // One start and one stop give two property changes when recording, and none when not.
        QCOMPARE(properties.count(), record ? 2 : 0);
        // Only setRunning reports a change of running status; setMinecraftRunning deals with play
        // time alone.
        QCOMPARE(running.count(), 0);
        if (record) {
            // The session ends right after it starts, so its length is close to 0 and the 7 from
            // the file has been replaced. The bound of 5 leaves room for a slow machine.
            QVERIFY(instance->lastTimePlayed() >= 0 && instance->lastTimePlayed() < 5);
            // The session is added to the stored total: a session of 0 leaves 100, one of 1 gives
            // 101.
            QCOMPARE(instance->totalTimePlayed(), 100 + instance->lastTimePlayed());
        } else {
            QCOMPARE(instance->lastTimePlayed(), qint64(7));
            QCOMPARE(instance->totalTimePlayed(), qint64(100));
        }
        // Resetting clears both values whether or not recording is enabled.
        instance->resetTimePlayed();
        QCOMPARE(instance->totalTimePlayed(), qint64(0));
        QCOMPARE(instance->lastTimePlayed(), qint64(0));
    }

    void runningStateGuardsLaunches()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        QSignalSpy running(instance.get(), &BaseInstance::runningStatusChanged);
        QVERIFY(instance->canLaunch());
        instance->setRunning(true);
        // Setting the same state again must not emit the signal a second time.
        instance->setRunning(true);
        QCOMPARE(running.count(), 1);
        QVERIFY(!instance->canLaunch());
        instance->setRunning(false);
        // The instance is no longer running here, so the broken version alone is what blocks the
        // launch.
        instance->setVersionBroken(true);
        QVERIFY(!instance->canLaunch());
    }

    // Adding does not check for an id already present, so B is kept twice. One removal drops every
    // copy and returns true; removing an id that is not there returns false. Ids are compared with
    // case, so "b" does not match "B".
    void linkedInstancesKeepDuplicates()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        instance->addLinkedInstanceId(QStringLiteral("B"));
        instance->addLinkedInstanceId(QStringLiteral("B"));
        instance->addLinkedInstanceId(QStringLiteral("C"));
        QCOMPARE(instance->getLinkedInstances(), (QStringList{"B", "B", "C"}));
        QVERIFY(instance->isLinkedToInstanceId(QStringLiteral("B")));
        QVERIFY(!instance->isLinkedToInstanceId(QStringLiteral("b")));
        QVERIFY(instance->removeLinkedInstanceId(QStringLiteral("B")));
        QCOMPARE(instance->getLinkedInstances(), QStringList{"C"});
        QVERIFY(!instance->removeLinkedInstanceId(QStringLiteral("Z")));
        // The list is saved as JSON text, and the removal has already reached the file.
        QCOMPARE(storedValue(configOf(QStringLiteral("a")), QStringLiteral("linkedInstances")).toString(), QStringLiteral("[\"C\"]"));
    }

    void folderRenameMovesOnlyToAnotherPath()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        // Asking for the folder it already has counts as success and leaves everything in place.
        QVERIFY(instance->syncInstanceDirName(m_data.path(QStringLiteral("a"))));
        QVERIFY(QFileInfo::exists(configOf(QStringLiteral("a"))));
        QVERIFY(instance->syncInstanceDirName(m_data.path(QStringLiteral("b"))));
        QVERIFY(QFileInfo::exists(configOf(QStringLiteral("b"))));
        // The id stays "a" although the folder is now "b", so it cannot be used to work out the
        // current path.
        QCOMPARE(instance->id(), QStringLiteral("a"));
        QVERIFY(m_data.writeInstance(QStringLiteral("c")));
        // A folder already exists at the target, so the move is refused instead of merging with it
        // or replacing it.
        QVERIFY(!instance->syncInstanceDirName(m_data.path(QStringLiteral("c"))));
    }

    // The second call finds the status already at Gone and emits nothing. The debug line is
    // written on both calls, hence a count of 2 beside a single signal.
    void invalidationHappensOnce()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a")));
        auto instance = m_data.open(QStringLiteral("a"));
        QSignalSpy status(instance.get(), &BaseInstance::statusChanged);
        LogCapture log;
        instance->invalidate();
        instance->invalidate();
        QCOMPARE(status.count(), 1);
        QCOMPARE(instance->currentStatus(), BaseInstance::Status::Gone);
        QCOMPARE(log.count(QtDebugMsg, QStringLiteral("Instance \"a\" has been invalidated.")), 2);
    }

    void iconChangeOfTheOwnKeyIsAPropertyChange()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "name=Test\niconKey=flame\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        QSignalSpy properties(instance.get(), &BaseInstance::propertiesChanged);
        // This key belongs to some other instance's icon and must be ignored; only the flame
        // update that follows may count.
        instance->iconUpdated(QStringLiteral("gear"));
        instance->iconUpdated(QStringLiteral("flame"));
        QCOMPARE(properties.count(), 1);
        QCOMPARE(instance->windowTitle(), BuildConfig.launcherDisplayName + QStringLiteral(": Test"));
    }

    // A placeholder reports itself as broken, which rules out launching, and it cannot be edited.
    // Its settings are still live: a rename goes through to the config file.
    void placeholderCannotLaunch()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("staged"), "name=Copy\n"));
        // The placeholder takes over the settings object, which works directly on the staged
        // folder's config.
        NullInstance placeholder(m_data.global(), std::make_unique<INISettingsObject>(configOf(QStringLiteral("staged"))),
                                 m_data.path(QStringLiteral("staged")));
        QVERIFY(placeholder.hasVersionBroken());
        QVERIFY(!placeholder.canLaunch());
        QVERIFY(!placeholder.canEdit());
        QVERIFY(placeholder.traits().isEmpty());
        QCOMPARE(placeholder.instanceConfigFolder(), m_data.path(QStringLiteral("staged")));
        placeholder.setName(QStringLiteral("Renamed"));
        QCOMPARE(storedValue(configOf(QStringLiteral("staged")), QStringLiteral("name")).toString(), QStringLiteral("Renamed"));
    }

    void managedPackSwitchesOffAnAutomaticJavaChoice_data()
    {
        QTest::addColumn<bool>("globalSwitch");
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<bool>("switchedOff");
        // The Java choice is dropped only if the global switch and the instance's AutomaticJava
        // are both on. The other two rows turn off one condition each, and the choice must then
        // survive.
        QTest::newRow("all on") << true << true << true;
        QTest::newRow("global switch off") << false << true << false;
        QTest::newRow("not automatic") << true << false << false;
    }
    void managedPackSwitchesOffAnAutomaticJavaChoice()
    {
        QFETCH(bool, globalSwitch);
        QFETCH(bool, automatic);
        QFETCH(bool, switchedOff);
        // The global switch is set before the pack is assigned, since setManagedPack has to find
        // it in place when it decides about the Java choice.
        m_data.global()->set(QStringLiteral("AutomaticJavaSwitch"), globalSwitch);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), QByteArray("OverrideJavaLocation=true\nJavaPath=/opt/java\nAutomaticJava=") +
                                                              (automatic ? "true" : "false") + "\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        instance->setManagedPack(QStringLiteral("modrinth"), QStringLiteral("id"), QStringLiteral("Pack"), QStringLiteral("v1"),
                                 QStringLiteral("1.0"));
        QVERIFY(instance->isManagedPack());
        // The five values have different contents, so two fields stored in each other's place
        // would show up here.
        QCOMPARE((QStringList{instance->getManagedPackType(), instance->getManagedPackID(), instance->getManagedPackName(),
                              instance->getManagedPackVersionID(), instance->getManagedPackVersionName()}),
                 (QStringList{"modrinth", "id", "Pack", "v1", "1.0"}));
        QCOMPARE(instance->settings()->get(QStringLiteral("OverrideJavaLocation")).toBool(), !switchedOff);
        // The override flag and the path go together: when the choice is switched off, the file
        // must no longer give a path, and otherwise /opt/java stays.
        QCOMPARE(storedValue(configOf(QStringLiteral("a")), QStringLiteral("JavaPath")).toString(),
                 switchedOff ? QString() : QStringLiteral("/opt/java"));
    }

    void brokenSettingsFileIsLeftUntouched()
    {
        // The section header lacks its closing bracket, so the file cannot be parsed.
        const QByteArray broken = "[General\nname=Broken\n";
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), broken));
        // The capture has to exist before the instance is opened, so that a complaint made while
        // loading is counted.
        LogCapture log;
        auto instance = m_data.open(QStringLiteral("a"));
        // Changes still work in memory, as the name check below shows, but nothing may be written.
        // Saving would replace the user's damaged file with one holding only the values known
        // here.
        instance->setName(QStringLiteral("Renamed"));
        instance->settings()->set(QStringLiteral("notes"), QStringLiteral("notes"));
        QCOMPARE(instance->name(), QStringLiteral("Renamed"));
        // The two changes do not repeat the message; it appears once in all.
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("could not be loaded; it is left as it is")), 1);
        QCOMPARE(TestSupport::readFile(configOf(QStringLiteral("a"))), broken);

        // Read again, as before a launch, the file is judged anew: a launch can stop on it.
        QVERIFY(!instance->reloadSettings());
        // A failed reload must leave the write block in force, so this change does not reach the
        // file either.
        instance->settings()->set(QStringLiteral("notes"), QStringLiteral("more notes"));
        QCOMPARE(TestSupport::readFile(configOf(QStringLiteral("a"))), broken);
    }

    // The name and the last launch are kept beside their settings for the views: every way a value
    // changes reaches them.
    void nameAndLastLaunchFollowTheirSettings()
    {
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "name=First\nlastLaunchTime=5\n"));
        auto instance = m_data.open(QStringLiteral("a"));
        QCOMPARE(instance->name(), QStringLiteral("First"));
        QCOMPARE(instance->lastLaunch(), 5);
        instance->settings()->set(QStringLiteral("name"), QStringLiteral("Set"));
        QCOMPARE(instance->name(), QStringLiteral("Set"));
        // A reset brings back the default name, which the kept copy has to follow just as it
        // follows a set.
        instance->settings()->reset(QStringLiteral("name"));
        QCOMPARE(instance->name(), QStringLiteral("Unnamed Instance"));
        instance->setLastLaunch(7);
        QCOMPARE(instance->lastLaunch(), 7);

        // The file is changed without the instance's knowledge, so the new values can only arrive
        // through reloadSettings.
        QVERIFY(TestSupport::writeFile(configOf(QStringLiteral("a")), "name=From file\nlastLaunchTime=9\n"));
        QVERIFY(instance->reloadSettings());
        QCOMPARE(instance->name(), QStringLiteral("From file"));
        QCOMPARE(instance->lastLaunch(), 9);
    }

    // The play-time total sums these over every instance, so they are kept beside their settings too.
    void playTimeValuesFollowTheirSettings_data()
    {
        // Each row carries the value at four stages: read on opening, set through the settings,
        // after a reset to the default, and after the file is rewritten and reloaded.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("inFile");
        QTest::addColumn<QVariant>("set");
        QTest::addColumn<QVariant>("byDefault");
        QTest::addColumn<QVariant>("reloaded");
        QTest::newRow("total") << "totalTimePlayed" << QVariant(qint64(10)) << QVariant(qint64(20)) << QVariant(qint64(0))
                               << QVariant(qint64(30));
        // Counting is on by default, so the file starts with false to show that the stored value
        // is really read.
        QTest::newRow("counted") << "CountGameTime" << QVariant(false) << QVariant(true) << QVariant(true) << QVariant(false);
    }
    void playTimeValuesFollowTheirSettings()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, inFile);
        QFETCH(QVariant, set);
        QFETCH(QVariant, byDefault);
        QFETCH(QVariant, reloaded);
        // Builds a complete config from one pair, for example "totalTimePlayed=10" and a line
        // break.
        const auto line = [&](const QVariant& value) { return (key + QLatin1Char('=') + value.toString() + QLatin1Char('\n')).toUtf8(); };
        // Picks the getter that belongs to the key. Every key except CountGameTime falls through
        // to the total, so a row for another setting would need its own branch here.
        const auto kept = [&](const BaseInstance& instance) {
            return key == QLatin1String("CountGameTime") ? QVariant(instance.countTimePlayed()) : QVariant(instance.totalTimePlayed());
        };
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), line(inFile)));
        auto instance = m_data.open(QStringLiteral("a"));
        QCOMPARE(kept(*instance), inFile);
        instance->settings()->set(key, set);
        QCOMPARE(kept(*instance), set);
        instance->settings()->reset(key);
        QCOMPARE(kept(*instance), byDefault);

        QVERIFY(TestSupport::writeFile(configOf(QStringLiteral("a")), line(reloaded)));
        QVERIFY(instance->reloadSettings());
        QCOMPARE(kept(*instance), reloaded);
    }

    void aLegacyKeyTheIconListKnowsIsKept()
    {
        // The image has to be in the folder before the list is created over it, and the index
        // check further down confirms that the list knows the key.
        QVERIFY(
            TestSupport::writeFile(m_data.path(QStringLiteral("icons/brick_legacy.png")), TestSupport::solidImage(QSize(8, 8), Qt::red)));
        IconList icons({}, m_data.path(QStringLiteral("icons")));
        m_data.environment().iconList = &icons;
        // The environment holds a plain pointer to a local object. The guard is declared after the
        // list and so runs before the list is destroyed, also when a failed check leaves the
        // function early.
        const auto forget = qScopeGuard([this] { m_data.environment().iconList = nullptr; });
        QVERIFY(icons.getIconIndex(QStringLiteral("brick_legacy")) >= 0);
        QVERIFY(m_data.writeInstance(QStringLiteral("a"), "iconKey=brick_legacy\n"));
        // The list has no icon of this name, so the usual mapping to "tnt" still applies, while
        // brick_legacy is left alone in the other instance.
        QVERIFY(m_data.writeInstance(QStringLiteral("b"), "iconKey=tnt_legacy\n"));
        QCOMPARE(m_data.open(QStringLiteral("a"))->iconKey(), QStringLiteral("brick_legacy"));
        QCOMPARE(m_data.open(QStringLiteral("b"))->iconKey(), QStringLiteral("tnt"));
    }
};

QTEST_MAIN(BaseInstanceTest)
#include "BaseInstanceTest.moc"
