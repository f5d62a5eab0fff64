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

class MinecraftInstance;
class VersionProxyModel;
class Ui_ModFilterWidget;

namespace Meta {
class VersionList;
}

// The side panel that narrows a project search: game versions, loaders, side, categories, release
// types, installed items, open source and excluded content disclosures. It edits one record in place
// and says so with filterChanged(); the owner searches again with it.
class ModFilterWidget : public QTabWidget {
    Q_OBJECT

public:
    // A content disclosure a platform can attach to a project; its code is what is stored and sent.
    using DisclosureKind = ResourceAPI::Disclosure;
    // Empty for a value that names no kind.
    static QString disclosureCode(DisclosureKind kind);

    // Shared by every holder: a holder that keeps the pointer sees later changes. Empty fields set no condition.
    struct Filter {
        std::vector<Version> versions;
        std::vector<ModPlatform::IndexedVersionType> releases;
        QSet<ModLoaderType> loaders;
        // 0 none, 1 client, 2 server, 3 both.
        quint8 side = 0;
        bool hideInstalled = false;
        // In the order the user ticked them.
        QStringList categoryIds;
        bool openSource = false;
        std::vector<DisclosureKind> disclosures;

        // The version's loaders, release type and game versions suit the record; game versions are
        // compared as text.
        bool checkModpackFilters(const ModPlatform::IndexedVersion& version) const;
    };

    // Hidden and without parent; the instance may be null.
    static ModFilterWidget* create(MinecraftInstance* instance, bool extended, const ResourceAPI* api);
    ~ModFilterWidget() override;

    // The same record every time; clears the changed flag.
    std::shared_ptr<Filter> getFilter();
    // Whether the record changed since getFilter() last handed it out.
    bool changed() const { return m_changed; }
    // True hides everything but the loader and version choices; false does nothing.
    void setLoaderVersionOnly(bool only);

Q_SIGNALS:
    void filterChanged();

public Q_SLOTS:
    // One box per category; a second call replaces the boxes of the first.
    void setCategories(const QList<ModPlatform::Category>& categories);

private Q_SLOTS:
    void onVersionFilterChanged(int);
    void onVersionFilterTextChanged(const QString& text);
    void onSideFilterChanged();
    void onHideInstalledFilterChanged();
    void onShowAllVersionsChanged();
    void onOpenSourceFilterChanged();
    void onReleaseFilterChanged();
    void onDisclosureFilterChanged();

private:
    ModFilterWidget(MinecraftInstance* instance, bool extended, const ResourceAPI* api);
    void buildLoaderBoxes(const ResourceAPI* api);
    void loadVersionList();
    void prepareBasicFilter();
    void restoreDisclosures();
    // Stores the value, sets the changed flag to whether it differs, and emits only then.
    template <typename T>
    void update(T& field, T value);

    Ui_ModFilterWidget* m_ui;
    MinecraftInstance* m_instance;
    std::shared_ptr<Filter> m_filter;
    bool m_changed = false;
    std::shared_ptr<Meta::VersionList> m_versionList;
    // Kept while it runs: a load task released before its end is gone before it reports.
    Task::Ptr m_versionListLoad;
    VersionProxyModel* m_versionsProxy;
    QList<ModPlatform::Category> m_categories;
};
