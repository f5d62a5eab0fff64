/*
 * Fits the shared folder model to resource packs: it sets eight columns, makes a record for a file
 * and a parse task for a record. Cell data goes through PackColumns together with BaseColumns,
 * because the pack format column has no counterpart in the base model. Columns and BaseColumns are
 * tied by position, so a column added, moved or dropped in one needs the same change in the other.
 */
#include "resources/ResourcePackFolderModel.h"

#include "resources/LocalDataPackParseTask.h"
#include "resources/PackColumns.h"
#include "resources/ResourcePack.h"

namespace {

// QT_TRANSLATE_NOOP only marks the texts for extraction and leaves them in the source language.
// The context given here has to be the one used when they are looked up for display.
const ResourceFolderModel::Column Columns[] = {
    {QT_TRANSLATE_NOOP("ResourcePackFolderModel", "Enable"), SortType::ENABLED, QHeaderView::Fixed, false,
     QT_TRANSLATE_NOOP("ResourcePackFolderModel", "Is the resource pack enabled?")},
    {QT_TRANSLATE_NOOP("ResourcePackFolderModel", "Name"), SortType::NAME, QHeaderView::Stretch, false,
     QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The name of the resource pack.")},
    {QT_TRANSLATE_NOOP("ResourcePackFolderModel", "Version"), SortType::VERSION, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The version of the resource pack.")},
    {QT_TRANSLATE_NOOP("ResourcePackFolderModel", "Pack Format"), SortType::PACK_FORMAT, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The resource pack format ID, as well as the Minecraft versions it was designed for.")},
    {QT_TRANSLATE_NOOP("ResourcePackFolderModel", "Last Modified"), SortType::DATE, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The date and time this resource pack was last changed (or added).")},
    {QT_TRANSLATE_NOOP("ResourcePackFolderModel", "Provider"), SortType::PROVIDER, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The source provider of the resource pack.")},
    {QT_TRANSLATE_NOOP("ResourcePackFolderModel", "Size"), SortType::SIZE, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The size of the resource pack.")},
    {QT_TRANSLATE_NOOP("ResourcePackFolderModel", "File Name"), SortType::FILE_NAME, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("ResourcePackFolderModel", "The file name of the resource pack.")},
};

// The base model's column for each of ours; none for the pack format.
constexpr int BaseColumns[] = {0, 1, 2, -1, 3, 4, 5, 6};

}  // namespace

ResourcePackFolderModel::ResourcePackFolderModel(const QDir& dir,
                                                 GameInstance* instance,
                                                 bool useMetadata,
                                                 bool createFolder,
                                                 QObject* parent)
    : ResourceFolderModel(dir, instance, useMetadata, createFolder, parent)
{
    setColumns(Columns);
}

QVariant ResourcePackFolderModel::data(const QModelIndex& index, int role) const
{
    // Column 4, the date, is the base model's column 3. Column 3, the pack format, maps to -1 and
    // so has no base column to take its value from.
    return PackColumns::data(*this, index, role, BaseColumns);
}

// The section alone picks the column; the orientation plays no part.
QVariant ResourcePackFolderModel::headerData(int section, Qt::Orientation, int role) const
{
    return columnHeader(section, role);
}

Resource* ResourcePackFolderModel::createResource(const QFileInfo& file)
{
    return new ResourcePack(file);
}

Task* ResourcePackFolderModel::createParseTask(Resource& resource)
{
    // The parameter is a plain Resource, so the cast checks the class: any other record gives
    // null, and the caller then gets no task.
    auto* pack = qobject_cast<ResourcePack*>(&resource);
    // A ticket is drawn only when a task is really made.
    return pack ? new LocalDataPackParseTask(nextResolutionTicket(), pack) : nullptr;
}
