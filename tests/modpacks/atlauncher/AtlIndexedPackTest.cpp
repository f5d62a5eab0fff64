// Entries of the ATLauncher pack index: the fields, the lenient keys and the safe name, and the first
// missing or mistyped required key as the error.

#include "modpacks/atlauncher/IndexedPack.h"
#include "modpacks/atlauncher/PackInstallTask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

QJsonObject object(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

}  // namespace

class AtlIndexedPackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entryIsRead()
    {
        ATLauncher::IndexedPack pack;
        const auto read = ATLauncher::loadIndexedPack(
            pack, object(R"({"id": 7, "position": 3, "name": "Sky Factory 4!", "type": "Private", "system": "yes",)"
                         R"( "versions": [{"version": "4.2", "minecraft": "1.12.2"}, {"version": "4.1", "minecraft": "1.12.2"}]})"));
        QVERIFY(read);
        QCOMPARE(pack.id, 7);
        QCOMPARE(pack.position, 3);
        QCOMPARE(pack.name, QStringLiteral("Sky Factory 4!"));
        // Only "private" is private; a system flag that is no boolean is false, a missing description empty.
        QCOMPARE(pack.type, ATLauncher::PackType::Public);
        QVERIFY(!pack.system);
        QCOMPARE(pack.description, QString());
        QCOMPARE(pack.versions.size(), 2);
        QCOMPARE(pack.versions.at(1).version, QStringLiteral("4.1"));
        QCOMPARE(pack.versions.at(1).minecraft, QStringLiteral("1.12.2"));
        QCOMPARE(pack.safeName, QStringLiteral("skyfactory4.png"));
    }

    // Names are kept as read; the logo's file name takes their ASCII letters and digits one by one, so a
    // name that is not valid UTF-16 cannot carry separators into it.
    void safeNameTakesPlainCharacters_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("safeName");
        QTest::addColumn<QString>("installName");
        QTest::newRow("plain") << QByteArray("Sky Factory 4!") << "skyfactory4.png"
                               << "SkyFactory4";
        QTest::newRow("lone surrogate") << QByteArray(R"(../../A\ud800 B!)") << "ab.png"
                                        << "AB";
        QTest::newRow("no letters") << QByteArray("..") << ".png"
                                    << "";
    }
    void safeNameTakesPlainCharacters()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, safeName);
        QFETCH(QString, installName);
        ATLauncher::IndexedPack pack;
        QVERIFY(ATLauncher::loadIndexedPack(
            pack, object(R"({"id": 7, "position": 3, "name": ")" + name + R"(", "type": "public", "versions": []})")));
        QCOMPARE(pack.safeName, safeName);
        QCOMPARE(ATLauncher::PackInstallTask::safeNameOf(pack.name), installName);
    }

    void firstBadKeyIsTheError_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("no id") << QByteArray(R"({"position": 1, "name": "A", "type": "public", "versions": []})")
                               << "'id' is missing from its parent object";
        QTest::newRow("name not text") << QByteArray(R"({"id": 1, "position": 1, "name": 5, "type": "public", "versions": []})")
                                       << "'name' is not a string";
        QTest::newRow("version without game")
            << QByteArray(R"({"id": 1, "position": 1, "name": "A", "type": "public", "versions": [{"version": "1"}]})")
            << "'minecraft' is missing from its parent object";
    }

    void firstBadKeyIsTheError()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        ATLauncher::IndexedPack pack;
        const auto read = ATLauncher::loadIndexedPack(pack, object(json));
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
    }
};

QTEST_GUILESS_MAIN(AtlIndexedPackTest)
#include "AtlIndexedPackTest.moc"
