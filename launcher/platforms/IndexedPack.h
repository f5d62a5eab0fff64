#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

#include "platforms/IndexedVersion.h"
#include "platforms/ResourceProvider.h"
#include "platforms/ResourceType.h"
#include "platforms/Side.h"

namespace ModPlatform {

struct ModpackAuthor {
    QString name;
    // The author's page.
    QString url;
};

struct DonationData {
    // The platform's identifier of the donation service.
    QString id;
    // Its display name.
    QString platform;
    QString url;
};

// One project on a platform. The fields from donate to body are its extra data: search results lack
// them, and extraDataLoaded tells whether they have been filled.
struct IndexedPack {
    using Ptr = std::shared_ptr<IndexedPack>;

    // An integer on CurseForge, a text on Modrinth.
    QVariant addonId;
    // Every reader sets it.
    ResourceProvider provider = ResourceProvider::MODRINTH;
    QString name;
    // The project's short name in web addresses.
    QString slug;
    QString description;
    QList<ModpackAuthor> authors;
    // The file name the logo is cached under.
    QString logoName;
    QString logoUrl;
    QString websiteUrl;
    Side side = Side::NONE;

    bool versionsLoaded = false;
    // Newest first once loaded.
    QList<IndexedVersion> versions;

    bool extraDataLoaded = true;
    QList<DonationData> donate;
    QString issuesUrl;
    QString sourceUrl;
    QString wikiUrl;
    QString discordUrl;
    // The platform's status text of the project.
    QString status;
    // Markdown or HTML.
    QString body;

    ResourceType resourceType = ResourceType::UNKNOWN;
};

// The project's web page: the CurseForge site's "/projects/<id>" for FLAME, else the Modrinth site's "/mod/<id>".
QString getMetaURL(ResourceProvider provider, QVariant id);

}  // namespace ModPlatform

Q_DECLARE_METATYPE(ModPlatform::IndexedPack)
Q_DECLARE_METATYPE(ModPlatform::IndexedPack::Ptr)
