#pragma once

#include "ExternalResourcesPage.h"
#include "platforms/IndexedVersion.h"

class ModFolderModel;
class QMenu;
class ResourcePageFlows;

// The mods of an instance: the content page with downloads from the mod platforms, update checks with
// a choice of release types, the dependency check, version changes, the mod-list export and removal
// that asks about the mods depending on the removed ones.
class ModFolderPage : public ExternalResourcesPage {
    Q_OBJECT

public:
    ModFolderPage(MinecraftInstance* instance, ModFolderModel* model, QWidget* parent = nullptr);

    QString displayName() const override { return tr("Mods"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("loadermods")); }
    QString id() const override { return QStringLiteral("mods"); }
    QString helpPage() const override { return QStringLiteral("Loader-mods"); }

    ResourcePageFlows* flows() const { return m_flows; }

public Q_SLOTS:
    void updateFrame(const QModelIndex& current) override;
    void removeItems(const QItemSelection& selection) override;
    void downloadMods();
    void updateMods(bool includeDeps = false, QList<ModPlatform::IndexedVersionType> releaseTypes = {});
    void deleteModMetadata();
    void exportModMetadata();
    void changeModVersion();

protected:
    ModFolderModel* m_modModel;

private:
    QMenu* makeUpdateMenu();

    ResourcePageFlows* m_flows;
};
