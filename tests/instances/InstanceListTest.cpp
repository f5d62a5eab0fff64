#include "instances/InstanceList.h"
#include "settings/INISettingsObject.h"
#include "settings/Setting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void makeInstance(const QString& folder)
{
    QDir().mkpath(folder);
    QFile config(QDir(folder).filePath(QStringLiteral("instance.cfg")));
    QVERIFY(config.open(QIODevice::WriteOnly));
}

}  // namespace

class InstanceListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsFoldersHoldingAnInstanceConfig()
    {
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        makeInstance(QStringLiteral("instances/Alpha"));
        makeInstance(QStringLiteral("instances/.hidden"));
        QDir().mkpath(QStringLiteral("instances/NoConfig"));
        makeInstance(QStringLiteral("more/Alpha"));  // the earlier folder wins the id
        makeInstance(QStringLiteral("more/Beta"));

        INISettingsObject settings(QStringList{});
        InstanceList list(&settings, {QStringLiteral("instances"), QStringLiteral("more"), QStringLiteral("created")}, nullptr);
        QVERIFY(QFileInfo(QStringLiteral("created")).isDir());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Duplicate instance ID \"Alpha\"")));
        QCOMPARE(list.loadList(), InstanceList::NoError);
        QStringList ids = list.instanceIds();
        ids.sort();
        QCOMPARE(ids, (QStringList{".hidden", "Alpha", "Beta"}));
        QCOMPARE(list.rowCount(), 3);
    }

    void followsChangedInstanceFolders()
    {
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        makeInstance(QStringLiteral("instances/Alpha"));
        makeInstance(QStringLiteral("other/Gamma"));

        INISettingsObject settings(QStringList{});
        auto instanceDir = settings.registerSetting(QStringLiteral("InstanceDir"), QStringLiteral("instances"));
        settings.registerSetting(QStringLiteral("AdditionalInstanceDirs"), QStringLiteral("[]"));
        InstanceList list(&settings, {QStringLiteral("instances")}, nullptr);
        connect(instanceDir.get(), &Setting::SettingChanged, &list, &InstanceList::on_InstFolderChanged);
        list.loadList();
        QCOMPARE(list.instanceIds(), QStringList{"Alpha"});

        settings.set(QStringLiteral("InstanceDir"), QStringLiteral("other"));
        QCOMPARE(list.instanceIds(), QStringList{"Gamma"});
        QCOMPARE(list.rootFolders(), QStringList{QDir(dir.path()).canonicalPath() + QStringLiteral("/other")});
    }
};

QTEST_GUILESS_MAIN(InstanceListTest)
#include "InstanceListTest.moc"
