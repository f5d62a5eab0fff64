#pragma once

// A mods folder of an instance for the update checks: jars with the metadata files a download leaves
// beside them, read back through the folder model as the update review gets them.

#include "ResourceTestSupport.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "platforms/Packwiz.h"
#include "resources/ModFolderModel.h"
#include "resources/Resource.h"
#include "utils/Hashing.h"

namespace ResourceTests {

inline QString sha512Of(const QByteArray& data)
{
    return Hashing::hash(data, Hashing::Algorithm::Sha512);
}

inline QString sha1Of(const QByteArray& data)
{
    return Hashing::hash(data, Hashing::Algorithm::Sha1);
}

// The Modrinth record of a file whose hash is known.
inline Packwiz::V1::Mod modrinthRecord(const QString& slug,
                                       const QByteArray& data,
                                       const QSet<ModLoaderType>& loaders = {ModLoaderType::Fabric})
{
    Packwiz::V1::Mod mod = metadataFor(slug, slug + QStringLiteral(".jar"));
    mod.hashFormat = QStringLiteral("sha512");
    mod.hash = sha512Of(data);
    mod.loaders = loaders;
    return mod;
}

// The CurseForge record of a file.
inline Packwiz::V1::Mod flameRecord(const QString& slug, int projectId, int fileId, const QByteArray& data)
{
    Packwiz::V1::Mod mod = metadataFor(slug, slug + QStringLiteral(".jar"));
    mod.provider = ModPlatform::ResourceProvider::FLAME;
    mod.projectId = projectId;
    mod.fileId = fileId;
    mod.hashFormat = QStringLiteral("sha1");
    mod.hash = sha1Of(data);
    mod.loaders = {ModLoaderType::Fabric};
    return mod;
}

struct CheckedModsFolder {
    QTemporaryDir root;
    TestInstance instance{root.path()};
    QDir mods{root.filePath(QStringLiteral("minecraft/mods"))};
    ModFolderModel model{mods, &instance, true, true, QStringLiteral("mods")};
    QStringList order;

    // The jar (under the record's file name) and its metadata file.
    bool add(const Packwiz::V1::Mod& record, const QByteArray& data)
    {
        Packwiz::V1::updateModIndex(model.indexDir(), record);
        order.append(record.fileName);
        return TestSupport::writeFile(mods.filePath(record.fileName), data);
    }
    // The resources after a scan, in the order they were added.
    QList<Resource*> scan()
    {
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        model.update();
        if (!finished.wait())
            return {};
        // The mods' own parse tasks end before the folder goes.
        if (!QTest::qWaitFor([this] { return !model.hasPendingParseTasks(); }))
            return {};
        QList<Resource*> resources = model.allResources();
        std::sort(resources.begin(), resources.end(), [this](Resource* a, Resource* b) {
            return order.indexOf(a->fileinfo().fileName()) < order.indexOf(b->fileinfo().fileName());
        });
        return resources;
    }
};

// Every report of a check: file name, reason and recover address.
struct Reports {
    struct Report {
        QString fileName;
        QString reason;
        QUrl url;
    };
    QList<Report> list;

    template <typename Check>
    explicit Reports(Check& check)
    {
        QObject::connect(&check, &Check::checkFailed, [this](Resource* resource, const QString& reason, const QUrl& url) {
            list.append({resource->fileinfo().fileName(), reason, url});
        });
    }
    QStringList fileNames() const
    {
        QStringList names;
        for (const Report& report : list)
            names.append(report.fileName);
        names.sort();
        return names;
    }
    Report of(const QString& fileName) const
    {
        for (const Report& report : list) {
            if (report.fileName == fileName)
                return report;
        }
        return {};
    }
};

}  // namespace ResourceTests
