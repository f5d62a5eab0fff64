#pragma once

// For the tests of the content folder pages: packs, mods and metadata files written into an instance's
// folders, the folder models read back, and the page's list, bar and actions as a user meets them.

#include "FileFixtures.h"
#include "TestSupport.h"
#include "platforms/Packwiz.h"
#include "resources/ResourceFolderModel.h"
#include "ui/framework/WideBar.h"
#include "ui/instancepages/ExternalResourcesPage.h"

#include "../../resources/ModJars.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace ResourcePages {

inline QByteArray mcmeta(int format = 15, const QByteArray& description = "A pack")
{
    return R"({"pack": {"pack_format": )" + QByteArray::number(format) + R"(, "description": ")" + description + R"("}})";
}

// A resource pack archive, or a folder when the name has no ".zip".
inline bool writePack(const QDir& folder, const QString& name, const QByteArray& meta = mcmeta())
{
    if (name.endsWith(QStringLiteral(".zip")) || name.endsWith(QStringLiteral(".disabled")))
        return QDir().mkpath(folder.path()) && ModJars::write(folder.filePath(name), {{"pack.mcmeta", meta}});
    return TestSupport::writeFile(folder.filePath(name + QStringLiteral("/pack.mcmeta")), meta);
}

// A Fabric mod jar of that id, name, homepage and dependencies.
inline bool writeMod(const QDir& folder,
                     const QString& file,
                     const QString& id,
                     const QString& name,
                     const QString& homepage = {},
                     const QStringList& depends = {})
{
    QString dependencies;
    for (const QString& dependency : depends)
        dependencies += QStringLiteral(", \"%1\": \"*\"").arg(dependency);
    const QString json = QStringLiteral(R"({"schemaVersion": 1, "id": "%1", "version": "1.0.0", "name": "%2",
        "contact": {"homepage": "%3"}, "depends": {"fabricloader": "*"%4}})")
                             .arg(id, name, homepage, dependencies);
    return QDir().mkpath(folder.path()) && ModJars::write(folder.filePath(file), {{"fabric.mod.json", json.toUtf8()}});
}

// A Modrinth metadata file for the file in the model's index folder.
inline void writeMetadata(const ResourceFolderModel& model,
                          const QString& slug,
                          const QString& file,
                          bool locked = false,
                          const QStringList& gameVersions = {})
{
    Packwiz::V1::Mod mod;
    mod.slug = slug;
    mod.name = slug;
    mod.fileName = file;
    mod.projectId = slug + QStringLiteral("-id");
    mod.fileId = slug + QStringLiteral("-version");
    mod.versionNumber = QStringLiteral("1.0");
    mod.provider = ModPlatform::ResourceProvider::MODRINTH;
    mod.hashFormat = QStringLiteral("sha512");
    mod.hash = QStringLiteral("0");
    mod.updateLocked = locked;
    mod.gameVersions = gameVersions;
    QDir().mkpath(model.indexDir().path());
    Packwiz::V1::updateModIndex(model.indexDir(), mod);
}

// Where the pictures for reviewers go.
inline QString reviewFolder()
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

// Rescans the folder and waits until every entry is read.
inline bool reload(ResourceFolderModel& model)
{
    QSignalSpy scanned(&model, &ResourceFolderModel::updateFinished);
    if (!model.update() && !scanned.wait(10000))
        return false;
    if (scanned.isEmpty() && !scanned.wait(10000))
        return false;
    return QTest::qWaitFor([&model] { return !model.hasPendingParseTasks(); }, 10000);
}

// Removes everything the folder and its index hold.
inline void empty(const QDir& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder.path());
}

inline QTreeView* view(ExternalResourcesPage& page)
{
    return page.findChild<QTreeView*>(QStringLiteral("treeView"));
}

inline WideBar* bar(ExternalResourcesPage& page)
{
    return page.findChild<WideBar*>(QStringLiteral("actionsToolbar"));
}

inline QAction* action(ExternalResourcesPage& page, const char* name)
{
    return page.findChild<QAction*>(QString::fromLatin1(name));
}

inline QString counts(ExternalResourcesPage& page)
{
    return page.findChild<QLabel*>(QStringLiteral("counts"))->text();
}

// The bar from top to bottom: action texts without mnemonics, "|" for a separator and "spacer".
inline QStringList barEntries(ExternalResourcesPage& page)
{
    QStringList entries;
    for (QAction* entry : bar(page)->actions()) {
        auto* button = qobject_cast<QToolButton*>(bar(page)->widgetForAction(entry));
        if (entry->isSeparator())
            entries.append(QStringLiteral("|"));
        else if (!button)
            entries.append(QStringLiteral("spacer"));
        else
            entries.append(button->text().remove(QLatin1Char('&')));
    }
    return entries;
}

// Selects the rows of these file names in the list; the first one becomes the current row.
inline void select(ExternalResourcesPage& page, const ResourceFolderModel& model, const QStringList& files)
{
    QTreeView* list = view(page);
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(list->model());
    list->selectionModel()->clearSelection();
    bool first = true;
    for (int row = 0; row < proxy->rowCount(); ++row) {
        const QModelIndex index = proxy->index(row, 0);
        if (!files.contains(model.at(proxy->mapToSource(index).row()).fileinfo().fileName()))
            continue;
        const auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        if (first)
            list->selectionModel()->setCurrentIndex(index, flags);
        else
            list->selectionModel()->select(index, flags);
        first = false;
    }
}

}  // namespace ResourcePages
