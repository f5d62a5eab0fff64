/*
 * Describes the data pack table to the generic folder model and creates the record and the parse
 * task for a file. Cell values go through a helper that gets the map from these columns to the
 * base model's, while header texts come from the base. Columns, BaseColumns and the header's enum
 * must keep the same order, since a position in each stands for the same column.
 */
#include "resources/DataPackFolderModel.h"

#include "resources/DataPack.h"
#include "resources/LocalDataPackParseTask.h"
#include "resources/PackColumns.h"

namespace {

// The texts are only marked for translation here. Pack Format sits at position 3, matching
// PackFormatColumn.
const ResourceFolderModel::Column Columns[] = {
    {QT_TRANSLATE_NOOP("DataPackFolderModel", "Enable"), SortType::ENABLED, QHeaderView::Fixed, false,
     QT_TRANSLATE_NOOP("DataPackFolderModel", "Is the data pack enabled? (Only valid for ZIPs)")},
    {QT_TRANSLATE_NOOP("DataPackFolderModel", "Name"), SortType::NAME, QHeaderView::Stretch, false,
     QT_TRANSLATE_NOOP("DataPackFolderModel", "The name of the data pack.")},
    {QT_TRANSLATE_NOOP("DataPackFolderModel", "Version"), SortType::VERSION, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("DataPackFolderModel", "The version of the data pack.")},
    {QT_TRANSLATE_NOOP("DataPackFolderModel", "Pack Format"), SortType::PACK_FORMAT, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("DataPackFolderModel", "The data pack format ID, as well as the Minecraft versions it was designed for.")},
    {QT_TRANSLATE_NOOP("DataPackFolderModel", "Last Modified"), SortType::DATE, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("DataPackFolderModel", "The date and time this data pack was last changed (or added).")},
    {QT_TRANSLATE_NOOP("DataPackFolderModel", "Size"), SortType::SIZE, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("DataPackFolderModel", "The size of the data pack.")},
    {QT_TRANSLATE_NOOP("DataPackFolderModel", "File Name"), SortType::FILE_NAME, QHeaderView::Interactive, true,
     QT_TRANSLATE_NOOP("DataPackFolderModel", "The file name of the data pack.")},
};

// The base model's column for each of ours: none for the pack format, and the provider left out.
constexpr int BaseColumns[] = {0, 1, 2, -1, 3, 5, 6};

}  // namespace

DataPackFolderModel::DataPackFolderModel(const QString& dir, GameInstance* instance, bool useMetadata, bool createFolder, QObject* parent)
    : ResourceFolderModel(QDir(dir), instance, useMetadata, createFolder, parent)
{
    setColumns(Columns);
}

QVariant DataPackFolderModel::data(const QModelIndex& index, int role) const
{
    // By the map, column 4 (Last Modified) stands for base column 3 and column 5 (Size) for base
    // column 5.
    return PackColumns::data(*this, index, role, BaseColumns);
}

QVariant DataPackFolderModel::headerData(int section, Qt::Orientation, int role) const
{
    // The orientation plays no part in the answer.
    return columnHeader(section, role);
}

Resource* DataPackFolderModel::createResource(const QFileInfo& file)
{
    // The new record has format 0 and an empty description until a parse task fills it.
    return new DataPack(file);
}

Task* DataPackFolderModel::createParseTask(Resource& resource)
{
    auto* pack = qobject_cast<DataPack*>(&resource);
    // A record of another class gives null and uses up no ticket.
    return pack ? new LocalDataPackParseTask(nextResolutionTicket(), pack) : nullptr;
}
