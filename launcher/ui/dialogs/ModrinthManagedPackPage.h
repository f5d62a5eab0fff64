#pragma once

#include "ui/dialogs/ManagedPackPage.h"

// The managed-pack page of a Modrinth pack: the project's versions from Modrinth, the installed one found
// by its version name, each version's Markdown changelog.
class ModrinthManagedPackPage : public ManagedPackPage {
    Q_OBJECT

public:
    explicit ModrinthManagedPackPage(BaseInstance* instance, QWidget* parent = nullptr);
    ~ModrinthManagedPackPage() override;

    QString helpPage() const override { return QStringLiteral("modrinth-managed-pack"); }
    void parseManagedPack() override;
    // The project's page on the Modrinth web site; the id is one path segment.
    QString url() const override;

public Q_SLOTS:
    void suggestVersion() override;
    void update() override;
    void updateFromFile() override;

private:
    NetJob::Ptr m_fetchJob;
    ModPlatform::IndexedPack::Ptr m_pack;
};
