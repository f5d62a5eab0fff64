/*
 * Finds FTB application instances on disk and serves them as a one-column list. update() empties
 * the list and scans the stored folder, then the default one; scan() turns each subfolder into a
 * Modpack through parseDirectory(), and data() answers the view and the filter from those entries.
 * The user's folder lives in the global settings, not in the model, so it is read afresh at each
 * update.
 */
#include "ui/creation/ImportFtbListModel.h"

#include "app/Application.h"
#include "settings/SettingsObject.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSize>

namespace FTBImportAPP {

namespace {

const QString pathSetting = QStringLiteral("FTBAppInstancesPath");
constexpr int rowHeight = 58;

// Null when there is no application object; then no folder counts as chosen and setPath() stores
// nothing.
SettingsObject* globalSettings()
{
    return launcherApplication() ? launcherApplication()->settings() : nullptr;
}

QString chosenFolder()
{
    SettingsObject* settings = globalSettings();
    return settings ? settings->get(pathSetting).toString() : QString();
}

}  // namespace

ListModel::ListModel(QObject* parent) : QAbstractListModel(parent), m_defaultFolder(getDynamicPath()) {}

QString ListModel::getUserPath() const
{
    const QString chosen = chosenFolder();
    return chosen.isEmpty() ? m_defaultFolder : chosen;
}

void ListModel::setPath(const QString& folder)
{
    if (SettingsObject* settings = globalSettings())
        settings->set(pathSetting, folder);
    update();
}

void ListModel::update()
{
    beginResetModel();
    m_instances.clear();
    // The chosen folder goes first, so an instance found by both scans keeps its place there. If
    // both are the same path, the second scan adds nothing new.
    scan(chosenFolder());
    scan(m_defaultFolder);
    endResetModel();
}

void ListModel::scan(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // Links to folders count as folders; hidden instances are listed too.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        // Compares path text without resolving links: a link and its target count as two
        // instances.
        if (std::any_of(m_instances.cbegin(), m_instances.cend(), [&path](const Modpack& known) { return known.path == path; }))
            continue;
        // A folder that cannot be read as an instance is logged and passed over; the rest are
        // still scanned.
        auto pack = parseDirectory(path);
        if (!pack) {
            qDebug() << "Skipping FTB App instance" << path << ":" << pack.error();
            continue;
        }
        m_instances.append(std::move(*pack));
    }
}

int ListModel::rowCount(const QModelIndex&) const
{
    return int(m_instances.size());
}

int ListModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_instances.size())
        return {};
    const Modpack& pack = m_instances.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::UserRole + 1:
            return pack.name;
        case Qt::DecorationRole:
            return pack.icon;
        case Qt::ToolTipRole:
        case Qt::UserRole + 2:
            return tr("Minecraft %1").arg(pack.mcVersion);
        case Qt::SizeHintRole:
            return QSize(0, rowHeight);
        case Qt::UserRole:
            return QVariant::fromValue(pack);
        case Qt::UserRole + 3:
            return false;
        default:
            return {};
    }
}

}  // namespace FTBImportAPP
