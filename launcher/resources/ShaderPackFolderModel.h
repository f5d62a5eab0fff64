#pragma once

#include "resources/ResourceFolderModel.h"

// The shader pack folder of an instance. Its packs' metadata files lie beside the packs, not in
// ".index"; files an older layout left there are moved up before every scan.
class ShaderPackFolderModel : public ResourceFolderModel {
    Q_OBJECT

public:
    using ResourceFolderModel::ResourceFolderModel;

    QString id() const override { return QStringLiteral("shaderpacks"); }

    // The folder alone: it is its own index folder.
    using ResourceFolderModel::startWatching;
    using ResourceFolderModel::stopWatching;
    bool startWatching() override { return ResourceFolderModel::startWatching(QStringList{m_dir.absolutePath()}); }
    bool stopWatching() override { return ResourceFolderModel::stopWatching(QStringList{m_dir.absolutePath()}); }
    QDir indexDir() const override { return m_dir; }

protected:
    Task* createPreUpdateTask() override;
    Resource* createResource(const QFileInfo& file) override;
    Task* createParseTask(Resource& resource) override;
};
