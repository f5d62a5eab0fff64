/*
 * Declares a pack folder page that can be hidden for an instance and fills the details frame in
 * its own way.
 */
#pragma once

#include "PackFolderPage.h"

class TexturePackFolderModel;

// The texture packs of an instance of an old game (before 1.6).
class TexturePackPage : public PackFolderPage {
    Q_OBJECT

public:
    TexturePackPage(MinecraftInstance* instance, TexturePackFolderModel* model, QWidget* parent = nullptr);

    QString displayName() const override { return tr("Texture packs"); }
    // Shares the theme icon named for resource packs, while the page id stays its own.
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("resourcepacks")); }
    QString id() const override { return QStringLiteral("texturepacks"); }
    QString helpPage() const override { return QStringLiteral("Texture-packs"); }
    bool shouldDisplay() const override;

public Q_SLOTS:
    void updateFrame(const QModelIndex& current) override;
};
