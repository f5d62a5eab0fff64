#pragma once

// What the tests of the pack installers share: a data directory with its global settings, the download
// cache and an instance list whose staging runs the task, and readers of the committed instance.

#include "../instances/InstanceTestSupport.h"
#include "ArchiveFixtures.h"
#include "TestNetEnvironment.h"
#include "instances/InstanceList.h"
#include "instances/InstanceTask.h"
#include "net/HttpMetaCache.h"
#include "settings/INIFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

// The component list in the file, in its order, each as "uid version" (just the uid without a version);
// jar mods as "jarmod".
inline QStringList componentsIn(const QString& profileFile)
{
    QStringList found;
    const QJsonArray list =
        QJsonDocument::fromJson(TestSupport::readFile(profileFile)).object().value(QLatin1String("components")).toArray();
    for (const QJsonValue& entry : list) {
        QString uid = entry.toObject().value(QLatin1String("uid")).toString();
        if (uid.startsWith(QLatin1String("custom.jarmod.")))
            uid = QStringLiteral("jarmod");
        const QString version = entry.toObject().value(QLatin1String("version")).toString();
        found.append(version.isEmpty() ? uid : uid + QLatin1Char(' ') + version);
    }
    return found;
}

class PackInstallHarness {
public:
    // A fresh data directory, cache and list; game files are not downloaded after the install.
    bool prepare()
    {
        m_staging.reset();
        m_list.reset();
        network.cache = nullptr;
        m_cache.reset();
        if (!m_data.prepare())
            return false;
        m_data.global()->set(QStringLiteral("DownloadGameFilesDuringInstanceCreation"), false);
        m_cache = std::make_unique<HttpMetaCache>();
        m_cache->addStandardBases(QDir(m_data.path()));
        network.cache = m_cache.get();
        m_list = std::make_unique<InstanceList>(m_data.global(), QStringList{QStringLiteral("instances")}, nullptr);
        m_list->loadList();
        return true;
    }

    // Wraps the task, named name with the icon key, in the list's staging and runs it to its end.
    template <typename T>
    T* run(std::unique_ptr<T> task, const QString& name = QStringLiteral("Pack"), const QString& icon = QStringLiteral("default"))
    {
        T* raw = task.get();
        wrap(std::move(task), name, icon);
        return InstanceTests::runToEnd(*m_staging) ? raw : nullptr;
    }
    // Wraps without starting, for a test that drives the run itself.
    Task* wrap(std::unique_ptr<InstanceTask> task,
               const QString& name = QStringLiteral("Pack"),
               const QString& icon = QStringLiteral("default"))
    {
        task->setName(name);
        task->setIconKey(icon);
        m_staging = m_list->wrapInstanceTask(std::move(task));
        return m_staging.get();
    }
    Task& staging() { return *m_staging; }

    InstanceTests::DataDir& data() { return m_data; }
    TestInstanceEnvironment& environment() { return m_data.environment(); }
    SettingsObject* global() const { return m_data.global(); }
    QString instancePath(const QString& relative = QString(), const QString& id = QStringLiteral("Pack")) const
    {
        return m_data.path(QStringLiteral("instances/%1/%2").arg(id, relative));
    }
    // The committed instances.
    QStringList instanceIds() const
    {
        return QDir(m_data.path(QStringLiteral("instances"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The committed component list.
    QStringList components(const QString& id = QStringLiteral("Pack")) const
    {
        return componentsIn(instancePath(QStringLiteral("tvs-pack.json"), id));
    }
    QVariant setting(const QString& key, const QString& id = QStringLiteral("Pack")) const
    {
        INIFile ini;
        ini.loadFile(instancePath(QStringLiteral("instance.cfg"), id));
        return ini.value(key);
    }

    TestNetEnvironment network;

private:
    InstanceTests::DataDir m_data;
    std::unique_ptr<HttpMetaCache> m_cache;
    std::unique_ptr<InstanceList> m_list;
    Task::Ptr m_staging;
};

// The bytes of a zip of these entries.
inline QByteArray zipOf(const QList<ArchiveFixtures::Entry>& entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.zip"));
    ArchiveFixtures::write(path, entries);
    return TestSupport::readFile(path);
}
