/*
 * Fits the general pack folder page to resource packs. The displayed name goes through tr() and
 * follows the language, while the id, icon and help page are fixed strings that stay the same in
 * every language.
 */
#pragma once

#include "PackFolderPage.h"

class ResourcePackFolderModel;

// The resource packs of an instance whose game reads them (from 1.6 on).
class ResourcePackPage : public PackFolderPage {
    Q_OBJECT

public:
    ResourcePackPage(MinecraftInstance* instance, ResourcePackFolderModel* model, QWidget* parent = nullptr);

    QString displayName() const override { return tr("Resource Packs"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("resourcepacks")); }
    QString id() const override { return QStringLiteral("resourcepacks"); }
    QString helpPage() const override { return QStringLiteral("Resource-packs"); }
    bool shouldDisplay() const override;

public Q_SLOTS:
    void updateFrame(const QModelIndex& current) override;
};
