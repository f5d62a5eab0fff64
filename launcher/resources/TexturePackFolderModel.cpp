/*
 * Fits the shared folder model to texture packs: it sets seven columns, makes a record for a file
 * and a parse task for a record. Cell data is not overridden here, so the base model answers for
 * it by column number. The columns therefore have to keep the base model's order, or a header
 * would stand above the wrong values.
 */
#include "resources/TexturePackFolderModel.h"

#include "resources/LocalTexturePackParseTask.h"
#include "resources/TexturePack.h"

namespace {

// The base model's columns, named for texture packs.
const ResourceFolderModel::Column Columns[] = {
    {QT_TRANSLATE_NOOP("TexturePackFolderModel", "Enable"), SortType::ENABLED, QHeaderView::Fixed, false,
     QT_TRANSLATE_NOOP("TexturePackFolderModel", "Is the texture pack enabled?")},
    {QT_TRANSLATE_NOOP("TexturePackFolderModel", "Name"), SortType::NAME, QHeaderView::Stretch, false,
     QT_TRANSLATE_NOOP("TexturePackFolderModel", "The name of the texture pack.")},
    {QT_TRANSLATE_NOOP("TexturePackFolderModel", "Version"), SortType::VERSION, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("TexturePackFolderModel", "The version of the texture pack.")},
    {QT_TRANSLATE_NOOP("TexturePackFolderModel", "Last Modified"), SortType::DATE, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("TexturePackFolderModel", "The date and time this texture pack was last changed (or added).")},
    {QT_TRANSLATE_NOOP("TexturePackFolderModel", "Provider"), SortType::PROVIDER, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("TexturePackFolderModel", "The source provider of the texture pack.")},
    {QT_TRANSLATE_NOOP("TexturePackFolderModel", "Size"), SortType::SIZE, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("TexturePackFolderModel", "The size of the texture pack.")},
    {QT_TRANSLATE_NOOP("TexturePackFolderModel", "File Name"), SortType::FILE_NAME, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("TexturePackFolderModel", "The file name of the texture pack.")},
};

}  // namespace

TexturePackFolderModel::TexturePackFolderModel(const QDir& dir,
                                               GameInstance* instance,
                                               bool useMetadata,
                                               bool createFolder,
                                               QObject* parent)
    : ResourceFolderModel(dir, instance, useMetadata, createFolder, parent)
{
    // The texts in the table are only marked for translation, so they are still in the source
    // language when they are handed over.
    setColumns(Columns);
}

// The orientation is ignored: a section number gets the same answer for rows as for columns.
QVariant TexturePackFolderModel::headerData(int section, Qt::Orientation, int role) const
{
    return columnHeader(section, role);
}

Resource* TexturePackFolderModel::createResource(const QFileInfo& file)
{
    // The record is made without a parent, so the caller has to take ownership of it.
    return new TexturePack(file);
}

Task* TexturePackFolderModel::createParseTask(Resource& resource)
{
    // Null for a record of any other class; the caller then gets no task, and no ticket is used
    // up.
    auto* pack = qobject_cast<TexturePack*>(&resource);
    return pack ? new LocalTexturePackParseTask(nextResolutionTicket(), *pack) : nullptr;
}
