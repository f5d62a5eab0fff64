#pragma once

#include "resources/ResourceFolderModel.h"

// The data packs of an instance's global data pack folder or of one world: a row per pack, with its
// format and the game versions that use it.
class DataPackFolderModel : public ResourceFolderModel {
    Q_OBJECT

public:
    enum { ActiveColumn = 0, NameColumn, VersionColumn, PackFormatColumn, DateColumn, SizeColumn, FileNameColumn };

    DataPackFolderModel(const QString& dir, GameInstance* instance, bool useMetadata, bool createFolder, QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("datapacks"); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool supportsImage() const override { return true; }

protected:
    Resource* createResource(const QFileInfo& file) override;
    Task* createParseTask(Resource& resource) override;
};
