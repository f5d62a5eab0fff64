#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <QTabWidget>

#include <memory>
#include <vector>

#include "components/ModLoaderType.h"
#include "platforms/Category.h"
#include "platforms/IndexedVersion.h"
#include "platforms/ResourceAPI.h"
#include "tasks/Task.h"
#include "utils/Version.h"

class CheckComboBox;
class MinecraftInstance;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QVBoxLayout;
class VersionProxyModel;

namespace Meta {
class VersionList;
}

// Stand-in for the search filter of the download dialog, as far as a catalogue without an instance
// needs it: categories, loaders, game versions, release types, open source and the content exclusions.
// The instance's defaults and the side and hide-installed choices come with the download dialog.
//
// The side panel in which the user narrows a project search. It edits one shared filter record and
// says so with filterChanged(); it starts hidden, and its owner places, shows and hides it.
class ModFilterWidget : public QTabWidget {
    Q_OBJECT

public:
    using DisclosureKind = ResourceAPI::Disclosure;

    // What the user chose. Every holder points at the one record of the widget, so a change shows
    // through every pointer at once.
    struct Filter {
        // Each keeps the text it was parsed from.
        std::vector<Version> versions;
        std::vector<ModPlatform::IndexedVersionType> releases;
        QSet<ModLoaderType> loaders;
        // 0 none, 1 client, 2 server, 3 both.
        quint8 side = 0;
        bool hideInstalled = false;
        // In the order the user ticked them.
        QStringList categoryIds;
        bool openSource = false;
        // Projects with these are left out.
        std::vector<DisclosureKind> disclosures;

        // Whether the file passes the loader, release type and game version choices (each empty
        // choice passes everything; a file without loaders passes any loader choice).
        bool checkModpackFilters(const ModPlatform::IndexedVersion& version) const;
    };

    // A new hidden widget owned by the caller. The extended layout (Modrinth) offers several game versions
    // at once, non-release versions, open source and the exclusions; the basic one a single game version.
    static ModFilterWidget* create(MinecraftInstance* instance, bool extended, const ResourceAPI* api);
    ~ModFilterWidget() override;

    // The record, the same every time; clears changed().
    std::shared_ptr<Filter> getFilter();
    // Whether the record changed since getFilter() last handed it out.
    bool changed() const { return m_changed; }

public Q_SLOTS:
    // One box per category; a second call replaces the earlier boxes.
    void setCategories(const QList<ModPlatform::Category>& categories);

Q_SIGNALS:
    void filterChanged();

private:
    ModFilterWidget(MinecraftInstance* instance, bool extended, const ResourceAPI* api);

    void buildForm();
    void buildLoaderBoxes(const ResourceAPI* api);
    void buildDisclosureBoxes();
    void loadVersionList();
    void fillSingleVersionBox();
    void restoreDisclosures();
    // The handler's field changed or not; only a change is signalled.
    void report(bool fieldChanged);

    void onVersionFilterChanged();
    void onVersionFilterTextChanged();
    void onShowAllVersionsChanged();
    void onOpenSourceFilterChanged();
    void onReleaseFilterChanged();
    void onDisclosureFilterChanged();

    MinecraftInstance* m_instance;
    bool m_extended;
    std::shared_ptr<Filter> m_filter = std::make_shared<Filter>();
    bool m_changed = false;
    std::shared_ptr<Meta::VersionList> m_versionList;
    // Kept while it runs: a load task released before its end is gone before it reports.
    Task::Ptr m_versionListLoad;
    VersionProxyModel* m_versionsProxy;
    QList<ModPlatform::Category> m_categories;

    QGroupBox* m_categoryGroup = nullptr;
    QVBoxLayout* m_loadersLayout = nullptr;
    QPushButton* m_showMoreButton = nullptr;
    CheckComboBox* m_versions = nullptr;
    QComboBox* m_version = nullptr;
    QCheckBox* m_showAllVersions = nullptr;
    QCheckBox* m_openSource = nullptr;
    QList<std::pair<QCheckBox*, ModPlatform::IndexedVersionType>> m_releaseBoxes;
    QGroupBox* m_disclosureGroup = nullptr;
    QList<std::pair<QCheckBox*, DisclosureKind>> m_disclosureBoxes;
};
