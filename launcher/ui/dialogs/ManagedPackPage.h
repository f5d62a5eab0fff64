#pragma once

#include "instances/BaseInstance.h"
#include "net/NetJob.h"
#include "platforms/IndexedPack.h"
#include "ui/framework/BasePage.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class InstanceTask;
class ResourceAPI;
class InstanceWindow;

namespace Ui {
class ManagedPackPage;
}

// The instance window's page of an instance made from a platform modpack: which pack and version it
// holds, the platform's versions with the installed one marked, the chosen version's changelog, and the
// update to that version, to a pack file or to a pack file at an address. A pack without a project id
// ("local") is updated from its stored address or a file only. The platform pages fill the version list.
class ManagedPackPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // Never null: the Modrinth page, the CurseForge page while the program has a CurseForge key, else a
    // page that never shows. The instance is not owned.
    static ManagedPackPage* createPage(BaseInstance* instance, const QString& type, QWidget* parent = nullptr);
    ~ManagedPackPage() override;

    QString id() const override { return QStringLiteral("managed_pack"); }
    QString displayName() const override;
    QIcon icon() const override;
    QString helpPage() const override { return QString(); }
    bool shouldDisplay() const override;
    void openedImpl() override;
    bool apply() override { return true; }
    void retranslate() override;

    // Fetches the platform's versions; nothing on the base.
    virtual void parseManagedPack() {}
    // The project's page on the platform's web site; empty on the base.
    virtual QString url() const { return QString(); }

    // Null until the window that shows the page sets itself; the window owns the page.
    void setInstanceWindow(InstanceWindow* window) { m_instanceWindow = window; }
    InstanceWindow* instanceWindow() const { return m_instanceWindow; }

public Q_SLOTS:
    virtual void suggestVersion();
    virtual void update() {}
    virtual void updateFromFile() {}
    void updateFromUrl();
    void setFailState();

protected:
    ManagedPackPage(BaseInstance* instance, QWidget* parent = nullptr);

    // Asks, then runs the import of the pack at url over the instance in the instance list's staging.
    // trusted: the file comes from the platform's own version list.
    void updatePack(const QUrl& url, bool trusted, const QString& versionId, const QString& versionName);
    // Runs the task in the staging with a progress dialog over the page; whether it succeeded.
    bool runUpdateTask(std::unique_ptr<InstanceTask> task);
    // Tells the outcome; versionName is the version the update was asked for, empty for a file or an address.
    void onUpdateTaskCompleted(bool success, const QString& versionName);

    // What the platform pages share: the version fetch of the pack's id into a fresh record of the
    // provider, which fills the list and marks the entry isInstalled picks; the update to the chosen
    // version or to the stored address of a pack without an id; the update from a file of the filter.
    void fetchVersions(const ResourceAPI& api,
                       ModPlatform::ResourceProvider provider,
                       ModPlatform::IndexedPack::Ptr& pack,
                       NetJob::Ptr& job,
                       std::function<bool(const ModPlatform::IndexedVersion&)> isInstalled);
    void updateToChosenVersion(const ModPlatform::IndexedPack::Ptr& pack);
    void updateFromFileOf(const QString& filter);
    // Shows the chosen version once the list is filled; at once, unless a page must wait for it.
    virtual void suggestLater() { suggestVersion(); }
    // The version the list has chosen; null when the record holds none.
    static const ModPlatform::IndexedVersion* chosenVersion(const ModPlatform::IndexedPack::Ptr& pack, int index);
    // The pack's id as the platform's integer, 0 when it is none.
    static int toId(const QString& text);

    // Null once the instance list has dropped the instance.
    BaseInstance* instance() const { return m_instance; }
    QString instanceId() const { return m_instanceId; }

    std::unique_ptr<Ui::ManagedPackPage> m_ui;
    bool m_loaded = false;

private:
    void reload();
    void openLink(const QUrl& link);
    // The instance the list holds under the page's id now; an update may have replaced it.
    BaseInstance* currentInstance();

    QPointer<BaseInstance> m_instance;
    QString m_instanceId;
    QString m_type;
    InstanceWindow* m_instanceWindow = nullptr;
};
