#pragma once

#include "components/ModLoaderType.h"
#include "platforms/ResourceType.h"

#include <QDialog>
#include <QItemSelection>
#include <QSet>
#include <QString>
#include <QStringList>

class InstanceProxyModel;
class QCheckBox;
class QDialogButtonBox;
class QListView;

// Asks into which instance a dropped or opened file goes, from the instance list as the grid shows it,
// narrowed to the instances whose game version and loaders fit the file.
class ImportResourceDialog : public QDialog {
    Q_OBJECT

public:
    ImportResourceDialog(const QString& filePath, ModPlatform::ResourceType type, QWidget* parent = nullptr);

    // Offers only instances of one of the game versions with one of the loaders; empty means any.
    void filterBy(const QStringList& versions, const QSet<ModLoaderType>& loaders);
    void setSelectedInstanceKey(const QString& key);

    // The id of the chosen instance; empty while none is chosen.
    QString selectedInstanceKey;

public Q_SLOTS:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void activated(const QModelIndex& index);
    void showAllInstances(bool all);

private:
    void selectFirstInstance();

    InstanceProxyModel* m_proxy = nullptr;
    QListView* m_instanceView = nullptr;
    QCheckBox* m_showAll = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QStringList m_versions;
    QSet<ModLoaderType> m_loaders;
};
