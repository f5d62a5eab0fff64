/*
 * Builds the application settings, the instances, the dialog and the project data that a dialog
 * test stands on. startApplication() has to run first, since instances take the global settings
 * from the application. An instance supplies the folder model for packDialog(), whose pages share
 * it, and project() and version() make data that a page's model accepts like search results.
 * Instances are handed over in a unique_ptr, whereas the dialog comes back as a raw pointer to be
 * deleted by the caller or its parent.
 */
#pragma once

// For the download dialog's tests: a resource-pack page over the test model, the dialog with one such
// page per platform as the factories build it, and a 1.20.1 Fabric instance of the application.

#include <QDir>
#include <QSignalSpy>

#include <map>
#include <memory>

#include "FileFixtures.h"
#include "TestResourceModel.h"
#include "app/Application.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "platforms/FlameAPI.h"
#include "platforms/ModrinthAPI.h"
#include "resources/ModFolderModel.h"
#include "resources/ResourcePackFolderModel.h"
#include "resources/TexturePackFolderModel.h"
#include "settings/INISettingsObject.h"
#include "ui/download/ResourceDownloadDialog.h"
#include "ui/download/ResourcePage.h"
#include "ui/download/ResourcePageForm.h"
#include "versionfiles/VersionFile.h"

// Gives tests the base page's model, form and chosen index, and replaces the search by one that
// counts itself.
class TestResourcePage : public ResourceDownload::ResourcePage {
public:
    TestResourcePage(ResourceDownload::ResourceDownloadDialog* dialog,
                     BaseInstance& instance,
                     const ResourceAPI& api,
                     ResourceDownload::ResourceProviderData provider)
        : ResourcePage(dialog, instance, descriptor(), provider)
    {
        // The provider went to the base as a copy and not by a move, because the model reads it
        // again here.
        setModel(new TestResourceModel(api, provider, dialog->getBaseModel()));
    }

    // Static because it is called for the base constructor's argument, before the object exists.
    static ResourceDownload::ResourceDescriptor descriptor()
    {
        return {QString(), QStringLiteral("resource pack"), QStringLiteral("resource packs"), false, false};
    }

    // The cast holds as long as the constructor's setModel() is the one that decides the model's
    // type.
    TestResourceModel* testModel() const { return static_cast<TestResourceModel*>(m_model); }
    Ui_ResourcePage* form() const { return m_ui; }
    // Can lie past the end after versions were removed from the pack, so check it before using it
    // as an index.
    int selectedVersionIndex() const { return m_selectedVersionIndex; }

    void triggerSearch() override
    {
        // Counted before the request goes out, so a test can read the number without waiting for
        // an answer.
        ++searches;
        // Term and sorting have to be set before refresh(), since the model builds its search
        // arguments from them.
        m_model->setSearchTerm(m_ui->searchEdit->text());
        // The sorting is taken from the entry's data, not from its row in the box.
        testModel()->setCurrentSortIndex(m_ui->sortByBox->currentData().toInt());
        m_model->refresh();
    }

    int searches = 0;
};

namespace DownloadDialogs {

// The folder of the pictures for reviewers.
inline QString reviewFolder()
{
    // With the variable unset the path is relative, and so depends on the working directory that
    // startApplication() changes.
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

// The global settings of the application over the folder, which becomes the working directory.
inline bool startApplication(const QString& folder)
{
    // The directory is switched before the settings are set up; if that fails they stay untouched.
    if (!QDir::setCurrent(folder))
        return false;
    launcherApplication()->initGlobalSettings();
    return true;
}

// An instance of that name and the components, uid and version each, its mods folder scanned.
inline std::unique_ptr<MinecraftInstance> instanceOf(const QString& root,
                                                     const QString& name,
                                                     const QList<std::pair<QString, QString>>& components)
{
    // Written first because the settings object below opens this file.
    if (!TestSupport::writeFile(QDir(root).filePath(QStringLiteral("instance.cfg")),
                                QStringLiteral("name=%1\nInstanceType=OneSix\n").arg(name).toUtf8()))
        return nullptr;
    auto instance = std::make_unique<MinecraftInstance>(
        launcherApplication()->settings(), std::make_unique<INISettingsObject>(QDir(root).filePath(QStringLiteral("instance.cfg"))), root);
    PackProfile* profile = instance->getPackProfile();
    for (const auto& [uid, version] : components) {
        // The version file is made in memory with uid and version alone and handed to the
        // component, instead of being read from the instance's folder.
        auto file = std::make_shared<VersionFile>();
        file->uid = uid;
        file->version = version;
        profile->appendComponent(makeShared<Component>(profile, uid, file));
    }
    // The spy is connected before the scan starts. wait() runs the event loop for five seconds at
    // most, and a scan that does not finish in time gives a null instance.
    QSignalSpy scanned(instance->loaderModList(), &ResourceFolderModel::updateFinished);
    instance->loaderModList()->update();
    if (!scanned.wait())
        return nullptr;
    return instance;
}

// An instance on game 1.20.1 with Fabric, its mods folder scanned.
inline std::unique_ptr<MinecraftInstance> fabricInstance(const QString& root)
{
    // The root is the instance's own folder here, while namedInstances() takes the folder above
    // and adds the name.
    return instanceOf(root, QStringLiteral("Fabric"),
                      {{QStringLiteral("net.minecraft"), QStringLiteral("1.20.1")},
                       {QStringLiteral("net.fabricmc.fabric-loader"), QStringLiteral("0.14.22")}});
}

// Instances in the folder, one per name: "fabric" and "quilt" on 1.20.1 with their loader, "liteloader" on
// 1.12.2 with LiteLoader alone, "vanilla" on 1.20.1 and "old" on 1.5.2 without a loader.
using Instances = std::map<QString, std::unique_ptr<MinecraftInstance>>;
inline Instances namedInstances(const QString& folder, const QStringList& names)
{
    const QString game = QStringLiteral("net.minecraft");
    const std::map<QString, QList<std::pair<QString, QString>>> components{
        {"fabric", {{game, "1.20.1"}, {"net.fabricmc.fabric-loader", "0.14.22"}}},
        {"quilt", {{game, "1.20.1"}, {"org.quiltmc.quilt-loader", "0.19.2"}}},
        {"liteloader", {{game, "1.12.2"}, {"com.mumfrey.liteloader", "1.12.2"}}},
        {"vanilla", {{game, "1.20.1"}}},
        {"old", {{game, "1.5.2"}}},
    };
    Instances instances;
    for (const QString& name : names) {
        // at() throws for a name missing from the table, so a misspelt name cannot pass as an
        // instance without components.
        auto instance = instanceOf(QDir(folder).filePath(name), name, components.at(name));
        // One failure drops the instances made so far, and the caller sees an empty map.
        if (!instance)
            return {};
        // A repeated name is built again in the same folder and replaces the earlier entry.
        instances[name] = std::move(instance);
    }
    return instances;
}

// A dialog with a Modrinth and a CurseForge page, as a factory builds it.
inline ResourceDownload::ResourceDownloadDialog* packDialog(QWidget* parent,
                                                            MinecraftInstance* instance,
                                                            ResourceFolderModel* base,
                                                            const QString& type = QStringLiteral("resource packs"),
                                                            const QString& geometryKey = QStringLiteral("RPDownloadGeometry"))
{
    auto* dialog = new ResourceDownload::ResourceDownloadDialog(parent, base, instance, type, geometryKey);
    QList<BasePage*> pages;
    // The order fixes the numbers for page(): 0 is Modrinth, 1 is CurseForge.
    pages.append(new TestResourcePage(dialog, *instance, ModrinthAPI::get(), ResourceDownload::prepareModrinth()));
    pages.append(new TestResourcePage(dialog, *instance, FlameAPI::get(), ResourceDownload::prepareFlame()));
    // Comes before initPages(), so that a test's count of searches starts with its own actions.
    for (BasePage* page : pages)
        static_cast<TestResourcePage*>(page)->setSuppressInitialSearch(true);
    dialog->initPages(pages);
    return dialog;
}

// Valid for dialogs from packDialog() alone, because the cast is unchecked, and for the numbers 0
// and 1.
inline TestResourcePage* page(ResourceDownload::ResourceDownloadDialog* dialog, int number)
{
    return static_cast<TestResourcePage*>(dialog->getPages().at(number));
}

// A project with its versions and details loaded.
inline ModPlatform::IndexedPack project(const QString& id,
                                        const QString& name,
                                        QList<ModPlatform::IndexedVersion> versions,
                                        ModPlatform::ResourceProvider provider = ModPlatform::ResourceProvider::MODRINTH)
{
    ModPlatform::IndexedPack pack;
    pack.addonId = id;
    pack.provider = provider;
    pack.name = name;
    pack.slug = id;
    pack.description = QStringLiteral("About ") + name;
    pack.resourceType = ModPlatform::ResourceType::RESOURCE_PACK;
    // Set even for an empty list, which then means a project without versions. A test of late
    // versions has to clear the flag itself.
    pack.versionsLoaded = true;
    pack.versions = std::move(versions);
    pack.extraDataLoaded = true;
    return pack;
}

inline ModPlatform::IndexedVersion version(const QString& id,
                                           const QString& name,
                                           ModPlatform::IndexedVersionType type = ModPlatform::IndexedVersionType::Release)
{
    ModPlatform::IndexedVersion version;
    // The project's id is the part before the first hyphen: "p-2" belongs to "p". An id without a
    // hyphen is used whole.
    version.addonId = id.section(QLatin1Char('-'), 0, 0);
    version.fileId = id;
    version.version = name;
    version.versionType = type;
    // The game version of fabricInstance().
    version.mcVersion = {QStringLiteral("1.20.1")};
    version.fileName = id + QStringLiteral(".zip");
    // Stays on the local machine, so a download that did start would reach no public server.
    version.downloadUrl = QStringLiteral("http://127.0.0.1:9/") + version.fileName;
    return version;
}

}  // namespace DownloadDialogs
