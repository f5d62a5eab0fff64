/*
 * Gives the mod folder page its own name, icon and id, plus a visibility test whose answer can
 * turn from false to true once the components have loaded.
 */
#pragma once

#include "ModFolderPage.h"

// The core mods of old Forge instances.
class CoreModFolderPage : public ModFolderPage {
    Q_OBJECT

public:
    CoreModFolderPage(MinecraftInstance* instance, ModFolderModel* model, QWidget* parent = nullptr);

    QString displayName() const override { return tr("Core Mods"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("coremods")); }
    QString id() const override { return QStringLiteral("coremods"); }
    QString helpPage() const override { return QStringLiteral("Core-mods"); }
    bool shouldDisplay() const override;
};
