#include "ui/creation/LegacyFtbListModel.h"

#include "ui/download/ProjectToolTip.h"

#include <QColor>
#include <QDebug>
#include <QSize>

namespace LegacyFTB {

namespace {

constexpr int rowHeight = 58;

}  // namespace

ListModel::ListModel(QObject* parent) : QAbstractListModel(parent)
{
    m_logos = new PackLogoLoader(PackLogoLoader::legacyFtb(), this, [this](int row) { return m_modpacks.at(row).logo; });
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_modpacks.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_modpacks.size())
        return QStringLiteral("INVALID INDEX %1").arg(index.row());
    const Modpack& pack = m_modpacks.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::UserRole + 1:
            return pack.name;
        case Qt::DecorationRole:
            return m_logos->decoration(pack.logo, QString());
        case Qt::ToolTipRole:
            return ProjectToolTip::shortened(pack.description);
        case Qt::ForegroundRole:
            if (pack.broken)
                return QColor(255, 0, 50);
            if (pack.bugged)
                return QColor(244, 229, 66);
            return {};
        case Qt::SizeHintRole:
            return QSize(0, rowHeight);
        case Qt::UserRole:
            return QVariant::fromValue(pack);
        case Qt::UserRole + 2:
            return pack.description;
        case Qt::UserRole + 3:
            return false;
        default:
            return {};
    }
}

void ListModel::fill(ModpackList modpacks)
{
    beginResetModel();
    m_modpacks = std::move(modpacks);
    endResetModel();
}

void ListModel::addPack(const Modpack& modpack)
{
    beginResetModel();
    m_modpacks.append(modpack);
    endResetModel();
}

void ListModel::remove(int row)
{
    if (row < 0 || row >= m_modpacks.size()) {
        qWarning() << "Attempt to remove FTB modpacks with invalid row" << row;
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_modpacks.removeAt(row);
    endRemoveRows();
}

void ListModel::clear()
{
    beginResetModel();
    m_modpacks.clear();
    endResetModel();
}

const Modpack* ListModel::packAt(int row) const
{
    return row >= 0 && row < m_modpacks.size() ? &m_modpacks.at(row) : nullptr;
}

void ListModel::requestLogo(const QString& logo)
{
    m_logos->requestLogo(logo, QString());
}

void ListModel::getLogo(const QString& logo, PackLogoLoader::Callback callback)
{
    m_logos->getLogo(logo, QString(), std::move(callback));
}

}  // namespace LegacyFTB
