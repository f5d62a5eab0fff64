#pragma once

#include "PackFolderPage.h"

class DataPackFolderModel;

// One folder of data packs: a world's "datapacks" folder or the instance's global one. Whatever it
// downloads lands in its model's folder.
class DataPackPage : public PackFolderPage {
    Q_OBJECT

public:
    // The model is not owned and outlives the page.
    DataPackPage(MinecraftInstance* instance, DataPackFolderModel* model, QWidget* parent = nullptr);

    QString displayName() const override { return tr("Data Packs"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("datapacks")); }
    QString id() const override { return QStringLiteral("datapacks"); }
    QString helpPage() const override { return QStringLiteral("Data-packs"); }
    bool shouldDisplay() const override { return true; }

public Q_SLOTS:
    void updateFrame(const QModelIndex& current) override;
};
