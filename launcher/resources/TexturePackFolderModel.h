#pragma once

#include "resources/ResourceFolderModel.h"

// The texture pack folder of an instance (packs of the game before 1.6): a row per pack, with its picture.
class TexturePackFolderModel : public ResourceFolderModel {
    Q_OBJECT

public:
    TexturePackFolderModel(const QDir& dir, GameInstance* instance, bool useMetadata, bool createFolder, QObject* parent = nullptr);

    QString id() const override { return QStringLiteral("texturepacks"); }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool supportsImage() const override { return true; }

protected:
    Resource* createResource(const QFileInfo& file) override;
    Task* createParseTask(Resource& resource) override;
};
