#pragma once

// A game instance in a fresh data directory whose metadata service is a loopback server, for the tests of
// components and component lists.

#include "../meta/MetaTestSupport.h"
#include "TestGameInstance.h"
#include "components/PackProfile.h"
#include "meta/Index.h"
#include "settings/INISettingsObject.h"

#include <QJsonArray>
#include <QStringList>

namespace ComponentListTests {

using TestSupport::runToEnd;

// A component list file with these component objects.
inline QByteArray listWith(const QByteArray& components)
{
    return "{\"formatVersion\": 1, \"components\": [" + components + "]}";
}

inline VersionFile::Ptr versionFile(const QString& uid, const QString& version = QStringLiteral("1.0"), const QString& name = QString())
{
    auto file = std::make_shared<VersionFile>();
    file->uid = uid;
    file->name = name;
    file->version = version;
    return file;
}

struct ServedVersion {
    QString id;
    qint64 seconds = 100;
    QString type = QStringLiteral("release");
    // Merged into the list entry and the version document ("requires", "recommended", "volatile", ...).
    QJsonObject extra = {};
};

class Fixture {
public:
    bool start() { return m_service.start(); }

    // A new data directory with global settings and the instance folder "instances/test" with its
    // settings. The metadata index is one for the whole program, as the launcher's is.
    bool prepare(const QByteArray& config = "name=Test\n")
    {
        m_instance.reset();
        m_global.reset();
        if (!m_service.prepare())
            return false;
        m_global = std::make_unique<INISettingsObject>(QDir(m_service.dataPath()).filePath(QStringLiteral("quorlauncher.cfg")));
        m_global->registerSetting(QStringLiteral("AutomaticJavaSwitch"), true);
        if (!m_index)
            m_index = std::make_unique<Meta::Index>();
        if (!TestSupport::writeFile(folder(QStringLiteral("instance.cfg")), config))
            return false;
        m_instance = std::make_unique<TestGameInstance>(m_global.get(), folder(), m_index.get());
        return true;
    }

    // Puts another metadata index in place, as a new start of the program has one, with the instance
    // made anew over it; returns the index it replaced.
    std::unique_ptr<Meta::Index> replaceIndex(std::unique_ptr<Meta::Index> index)
    {
        m_instance.reset();
        std::swap(m_index, index);
        m_instance = std::make_unique<TestGameInstance>(m_global.get(), folder(), m_index.get());
        return index;
    }

    TestGameInstance* instance() const { return m_instance.get(); }
    // Ends the instance, as the program's end does.
    void close() { m_instance.reset(); }
    PackProfile* list() const { return m_instance->getPackProfile(); }
    SettingsObject* global() const { return m_global.get(); }
    QString folder(const QString& relative = QString()) const
    {
        return QDir(m_service.dataPath()).filePath(QStringLiteral("instances/test/") + relative);
    }
    MetaTests::MetaService& service() { return m_service; }
    Meta::Index* index() const { return m_index.get(); }
    // Serves the uid's version list and each version's file, named name; the index lists every uid served.
    void serveComponent(const QString& uid, const QList<ServedVersion>& versions, const QString& name)
    {
        QJsonArray entries;
        for (const ServedVersion& version : versions) {
            QJsonObject document = MetaTests::versionEntry(version.id, version.seconds, version.type, version.extra);
            document.insert("formatVersion", 1);
            document.insert("uid", uid);
            document.insert("name", name);
            const QByteArray body = MetaTests::bytes(document);
            QJsonObject entry = MetaTests::versionEntry(version.id, version.seconds, version.type, version.extra);
            entry.insert("sha256", MetaTests::sha256(body));
            entries.append(entry);
            m_service.serve(uid + QLatin1Char('/') + version.id + QStringLiteral(".json"), body);
        }
        const QByteArray list = MetaTests::bytes(MetaTests::listDocument(uid, entries, name));
        m_service.serve(uid + QStringLiteral("/index.json"), list);
        m_packages.insert(uid, MetaTests::package(uid, name, MetaTests::sha256(list)));
        QJsonArray packages;
        for (const QJsonObject& package : std::as_const(m_packages))
            packages.append(package);
        m_service.serve(QStringLiteral("index.json"), MetaTests::indexDocument(packages));
    }

    // The version with its metadata loaded from the service.
    Meta::Version::Ptr loadedVersion(const QString& uid, const QString& version) { return index()->getLoadedVersion(uid, version); }

    // Writes the component list file.
    bool writeList(const QByteArray& content) const { return TestSupport::writeFile(list()->componentsFilePath(), content); }

private:
    MetaTests::MetaService m_service;
    QMap<QString, QJsonObject> m_packages;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<Meta::Index> m_index;
    std::unique_ptr<TestGameInstance> m_instance;
};

}  // namespace ComponentListTests
