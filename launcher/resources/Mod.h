#pragma once

#include "resources/ModDetails.h"
#include "resources/Resource.h"
#include "resources/ResourceIconCache.h"

// A resource that is a mod: what its archive declares (the details), the columns its metadata file
// gives (side, loaders, game versions, release type), how many mods of its folder it requires and are
// required by it, and its icon, read lazily from the archive.
class Mod : public Resource {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<Mod>;

    explicit Mod(const QFileInfo& file);
    ~Mod() override;

    // For readers that fill a mod in place; the resolving state stays as it is.
    void setDetails(const ModDetails& details);
    // A parse's result: the mod counts as resolved from now on.
    void finishResolvingWithDetails(ModDetails&& details);
    const ModDetails& details() const { return m_details; }

    void setRequiresCount(int count) { m_requiresCount = count; }
    void setRequiredByCount(int count) { m_requiredByCount = count; }
    int requiresCount() const { return m_requiresCount; }
    int requiredByCount() const { return m_requiredByCount; }

    // The archive's name, else the resource's.
    QString name() const override;
    // The archive's id, else the resource's name.
    QString modId() const;
    // Only a mod whose archive declared an id.
    bool valid() const override;
    // The archive's version; empty when it declared none.
    QString version() const override;
    // The metadata's project page, else the archive's address.
    QString homepage() const override;
    QString description() const { return m_details.description; }
    QStringList authors() const { return m_details.authors; }
    QString issueTracker() const { return m_details.issueTracker; }
    const QList<ModLicense>& licenses() const { return m_details.licenses; }
    QStringList dependencies() const { return m_details.dependencies; }

    // The game versions of the metadata; empty without metadata.
    QStringList mcVersions() const;
    QString mcVersionsString() const;
    // Texts of the metadata, not translated: "client", "server", "both"; "Release", "Beta", "Alpha",
    // "Unknown"; the loaders' names in their fixed order.
    QString side() const;
    QString loaders() const;
    QString releaseType() const;

    int compare(const Resource& other, SortType type) const override;
    // Also matches the description and each author.
    bool applyFilter(const QRegularExpression& filter) const override;

    QPixmap icon(QSize size) const override;
    // The loader's icon, else the generic mod icon.
    QIcon fallbackIcon() const override;
    void loadIcon() override;

private:
    ModDetails m_details;
    ResourceIconCache m_iconCache;
    int m_requiresCount = 0;
    int m_requiredByCount = 0;
};
