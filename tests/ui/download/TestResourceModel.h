#pragma once

// For test programs and benchmarks that link quor_ui_download: a download model of resource packs.

#include "ui/download/ResourceModel.h"
#include "ui/download/ResourceProviderData.h"

// Resource packs of one platform: the base model driven by the plainest query of a kind.
class TestResourceModel : public ResourceDownload::ResourceModel {
public:
    TestResourceModel(const ResourceAPI& api, ResourceDownload::ResourceProviderData provider, ResourceFolderModel* folder = nullptr)
        : ResourceDownload::ResourceModel(folder, &api), m_provider(std::move(provider))
    {
    }

    QString debugName() const override { return m_provider.debugName + QStringLiteral(" (Model)"); }
    QString metaEntryBase() const override { return m_provider.metaEntryBase; }
    bool checkFilters(ModPlatform::IndexedPack::Ptr) override { return !rejectAll; }
    bool checkVersionFilters(const ModPlatform::IndexedVersion& version) override
    {
        return !rejectVersions && ResourceDownload::ResourceModel::checkVersionFilters(version);
    }
    QVariant getInstalledPackVersion(ModPlatform::IndexedPack::Ptr pack) const override
    {
        return installedFileId.isValid() ? installedFileId : ResourceDownload::ResourceModel::getInstalledPackVersion(pack);
    }

    // Rows as a search page would bring them.
    void addRows(const QList<ModPlatform::IndexedPack>& packs) { searchRequestSucceeded(packs); }
    using ResourceDownload::ResourceModel::setCurrentSortIndex;
    // Also past the rows, where index() gives an invalid index.
    QModelIndex anyRow(int row) const { return createIndex(row, 0); }

    bool rejectAll = false;
    bool rejectVersions = false;
    // Counts as the installed file of every project when set.
    QVariant installedFileId;

protected:
    ResourceAPI::SearchArgs createSearchArguments() override
    {
        ResourceAPI::SearchArgs args;
        args.type = ModPlatform::ResourceType::RESOURCE_PACK;
        args.offset = nextSearchOffset();
        args.search = searchTerm();
        args.sorting = getCurrentSortingMethodByIndex();
        return args;
    }
    ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& index) override
    {
        ResourceAPI::VersionSearchArgs args;
        args.pack = data(index, PackRole).value<ModPlatform::IndexedPack::Ptr>();
        args.resourceType = ModPlatform::ResourceType::RESOURCE_PACK;
        return args;
    }

private:
    ResourceDownload::ResourceProviderData m_provider;
};
