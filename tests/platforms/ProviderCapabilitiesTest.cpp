/*
 * Compares what the provider lookups return with a table of expected names, readable names and
 * hash lists. QTest runs the check once for each row of the data function, and the loop at its end
 * ties the expected hash names to the hashing code.
 */
#include "platforms/ProviderCapabilities.h"

#include <QTest>

#include "utils/Hashing.h"

using ModPlatform::ResourceProvider;
namespace Capabilities = ModPlatform::ProviderCapabilities;

class ProviderCapabilitiesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void providers_data()
    {
        QTest::addColumn<ResourceProvider>("provider");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("readableName");
        QTest::addColumn<QStringList>("hashTypes");
        QTest::newRow("Modrinth") << ResourceProvider::MODRINTH << "modrinth"
                                  << "Modrinth" << QStringList{"sha512", "sha1"};
        QTest::newRow("CurseForge") << ResourceProvider::FLAME << "curseforge"
                                    << "CurseForge" << QStringList{"sha1", "md5", "murmur2"};
        // A bare number cast to the enum takes the place of a provider without an entry: the name
        // must be a null pointer and the hash list empty.
        QTest::newRow("no platform") << static_cast<ResourceProvider>(2) << QString() << QString() << QStringList();
    }
    void providers()
    {
        QFETCH(ResourceProvider, provider);
        QFETCH(QString, name);
        QFETCH(QString, readableName);
        QFETCH(QStringList, hashTypes);
        QCOMPARE(QString::fromLatin1(Capabilities::name(provider)), name);
        // A null QString equals an empty one in QCOMPARE, so the comparison above can't tell
        // nullptr from "". This one does.
        QCOMPARE(Capabilities::name(provider) == nullptr, name.isNull());
        QCOMPARE(Capabilities::readableName(provider), readableName);
        QCOMPARE(Capabilities::hashType(provider), hashTypes);
        // Every name must be one the hashing knows, or lookups would hash nothing.
        for (const QString& type : hashTypes)
            QVERIFY2(Hashing::algorithmFromString(type) != Hashing::Algorithm::Unknown, qPrintable(type));
    }
};

QTEST_GUILESS_MAIN(ProviderCapabilitiesTest)
#include "ProviderCapabilitiesTest.moc"
