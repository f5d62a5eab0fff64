/*
 * Checks which resource types count as valid and what name each type gets, with and without a
 * translation. A translator that knows a single text is installed and removed again around the
 * same lookup, which shows that the name is translated at each call and not stored once.
 */
#include "platforms/ResourceType.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

using ModPlatform::ResourceType;

namespace {
// A translation of one text, as a loaded language would give it.
class OneTextTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // The context has to match as well as the text. For anything else the null string returned
        // below tells Qt that there is no translation, and the source text is used.
        if (QLatin1String(context) == QLatin1String("QObject") && QLatin1String(sourceText) == QLatin1String("world save"))
            return QStringLiteral("Weltspeicherstand");
        return {};
    }
    // No file is loaded, so the base class would call this translator empty, and
    // installTranslator() would then return false.
    bool isEmpty() const override { return false; }
};
}  // namespace

class ResourceTypeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validResources()
    {
        const auto& valid = ModPlatform::ResourceTypeUtils::g_VALID_RESOURCES;
        QVERIFY(valid.contains(ResourceType::MOD));
        QVERIFY(valid.contains(ResourceType::WORLD));
        QVERIFY(!valid.contains(ResourceType::MODPACK));
        QVERIFY(!valid.contains(ResourceType::UNKNOWN));
        // The exact size makes a type added to or dropped from the set fail here, even one not
        // named above.
        QCOMPARE(valid.size(), size_t(6));
    }

    void names_data()
    {
        QTest::addColumn<ResourceType>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("world") << ResourceType::WORLD << "world save";
        QTest::newRow("texture pack") << ResourceType::TEXTURE_PACK << "texture pack";
        QTest::newRow("mod") << ResourceType::MOD << "mod";
        QTest::newRow("unknown") << ResourceType::UNKNOWN << "unknown";
        QTest::newRow("modpack has no name of its own") << ResourceType::MODPACK << "unknown";
    }
    void names()
    {
        QFETCH(ResourceType, type);
        QFETCH(QString, name);
        QCOMPARE(ModPlatform::ResourceTypeUtils::getName(type), name);
    }

    void translatedWhenAsked()
    {
        OneTextTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QCOMPARE(ModPlatform::ResourceTypeUtils::getName(ResourceType::WORLD), "Weltspeicherstand");
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(ModPlatform::ResourceTypeUtils::getName(ResourceType::WORLD), "world save");
    }
};

QTEST_GUILESS_MAIN(ResourceTypeTest)
#include "ResourceTypeTest.moc"
