/*
 * Declares a thin page over PackFolderPage that supplies just its title, theme icon, page id and
 * help page name; whatever else it does comes from the base class.
 */
#pragma once

#include "PackFolderPage.h"

class ShaderPackFolderModel;

// The shader packs of an instance.
class ShaderPackPage : public PackFolderPage {
    Q_OBJECT

public:
    ShaderPackPage(MinecraftInstance* instance, ShaderPackFolderModel* model, QWidget* parent = nullptr);

    QString displayName() const override { return tr("Shader Packs"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("shaderpacks")); }
    QString id() const override { return QStringLiteral("shaderpacks"); }
    QString helpPage() const override { return QStringLiteral("shader-packs"); }
};
