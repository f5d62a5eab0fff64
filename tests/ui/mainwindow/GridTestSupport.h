#pragma once

// Fixtures of the instance grid tests: a data directory with the application's settings and services,
// instance folders written by the test, and item models with the instance list's roles. Programs that
// use it construct an Application in main().

#include "FileFixtures.h"
#include "app/Application.h"
#include "instances/InstanceList.h"
#include "meta/Index.h"
#include "settings/SettingsObject.h"
#include "ui/mainwindow/InstanceView.h"
#include "ui/mainwindow/ListViewDelegate.h"

#include <QDir>
#include <QIcon>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace GridTests {

// A components file with the game version and, when given, a loader component.
inline QByteArray componentList(const QString& minecraft, const QString& loaderUid = QString())
{
    QByteArray components =
        "{\"uid\": \"net.minecraft\", \"version\": \"" + minecraft.toUtf8() + "\", \"cachedVersion\": \"" + minecraft.toUtf8() + "\"}";
    if (!loaderUid.isEmpty())
        components += ", {\"uid\": \"" + loaderUid.toUtf8() + "\", \"version\": \"1.0\", \"cachedVersion\": \"1.0\"}";
    return "{\"formatVersion\": 1, \"components\": [" + components + "]}";
}

class AppData {
public:
    // A fresh data directory, made the working directory, with the global settings, the services and
    // the icon theme of the launcher. It is made in parent when given, else in the system temp folder.
    bool prepare(const QString& parent = QString())
    {
        m_dir = parent.isEmpty() ? std::make_unique<QTemporaryDir>()
                                 : std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("data-XXXXXX")));
        if (!m_dir->isValid() || !QDir::setCurrent(m_dir->path()))
            return false;
        launcherApplication()->initGlobalSettings();
        launcherApplication()->initServices();
        QIcon::setThemeName(QStringLiteral("tarvoss"));
        return list() != nullptr;
    }

    InstanceList* list() const { return launcherApplication()->instances(); }
    SettingsObject* settings() const { return launcherApplication()->settings(); }
    QString path(const QString& relative = QString()) const { return QDir(m_dir->path()).filePath(relative); }

    // An instance whose components file holds the game version and the loader.
    bool addInstanceWithComponents(const QString& id, const QString& minecraft, const QString& loaderUid = QString())
    {
        return TestSupport::writeFile(path(QStringLiteral("instances/%1/tvs-pack.json").arg(id)), componentList(minecraft, loaderUid)) &&
               addInstance(id, id);
    }

    // Writes the instance folder "instances/<id>" and reloads the list; the group is set through the list.
    bool addInstance(const QString& id, const QString& name, const QString& group = QString(), const QByteArray& extraConfig = {})
    {
        const QByteArray config = "name=" + name.toUtf8() + "\n" + extraConfig;
        if (!TestSupport::writeFile(path(QStringLiteral("instances/%1/instance.cfg").arg(id)), config))
            return false;
        list()->loadList();
        if (!group.isEmpty())
            list()->setInstanceGroup(id, group);
        return list()->getInstanceById(id) != nullptr;
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The game's versions of the application's metadata index, loaded (so that no download of them outlives a
// test's server); false when they do not load within 10 s.
inline bool loadGameVersions()
{
    const Meta::VersionList::Ptr games = launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft"));
    if (games->isLoaded())
        return true;
    const Task::Ptr load = games->getLoadTask(false);
    QSignalSpy finished(load.get(), &Task::finished);
    load->start();
    return finished.wait(10000) && games->isLoaded();
}

// Waits until no load of the metadata index or of the game's versions runs; false when one still runs
// after 10 s. A test that opened a window which loads them waits so, as the next test's services
// replace the network under any download left running.
inline bool waitForGameVersionLoads()
{
    Meta::Index* index = launcherApplication()->metadataIndex();
    for (const Task::Ptr& load : {index->loadTask(), index->get(QStringLiteral("net.minecraft"))->loadTask()}) {
        if (load->isRunning() && !QTest::qWaitFor([&load] { return !load->isRunning(); }, 10000))
            return false;
    }
    return true;
}

// One row per (name, group), with the roles the grid and the tiles read.
inline std::unique_ptr<QStandardItemModel> tileModel(const QList<std::pair<QString, QString>>& rows)
{
    auto model = std::make_unique<QStandardItemModel>();
    const QIcon icon = QIcon::fromTheme(QStringLiteral("grass"), QIcon(QStringLiteral(":/icons/tarvoss/scalable/instances/grass.svg")));
    for (const auto& [name, group] : rows) {
        auto* item = new QStandardItem(icon, name);
        item->setData(group, InstanceList::GroupRole);
        item->setData(name, InstanceList::InstanceIDRole);
        model->appendRow(item);
    }
    return model;
}

// n rows named "Pack <i>" in the group.
inline QList<std::pair<QString, QString>> packs(int count, const QString& group, int first = 0)
{
    QList<std::pair<QString, QString>> rows;
    for (int i = first; i < first + count; ++i)
        rows.append({QStringLiteral("Pack %1").arg(i), group});
    return rows;
}

// A grid as the main window sets it up: single selection, the tile delegate, no frame.
inline std::unique_ptr<InstanceView> gridOver(QAbstractItemModel* model, QSize size = QSize(640, 480))
{
    auto view = std::make_unique<InstanceView>();
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setItemDelegate(new ListViewDelegate(view.get()));
    view->setFrameShape(QFrame::NoFrame);
    view->setModel(model);
    view->resize(size);
    view->show();
    view->updateGeometries();
    return view;
}

}  // namespace GridTests
