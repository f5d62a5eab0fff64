/*
 * Serves the container's pages as a flat list in which a row number is also the position in
 * pages(). It holds pointers only and deletes no page.
 */
#include "ui/framework/PageModel.h"

#include "ui/framework/BasePage.h"

#include <QPixmap>

PageModel::PageModel(QObject* parent) : QAbstractListModel(parent)
{
    QPixmap empty(24, 24);
    empty.fill(Qt::transparent);
    m_emptyIcon = QIcon(empty);
}

void PageModel::setPages(const QList<BasePage*>& pages)
{
    // The list is swapped inside a reset, so views and proxies drop their indexes into the old
    // pages.
    beginResetModel();
    m_pages = pages;
    endResetModel();
}

const QList<BasePage*>& PageModel::pages() const
{
    return m_pages;
}

int PageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant PageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_pages.size())
        return QVariant();
    const BasePage* page = m_pages.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return page->displayName();
        case Qt::DecorationRole: {
            const QIcon icon = page->icon().isNull() ? m_emptyIcon : page->icon();
            // The size is an upper limit: the transparent 24 by 24 icon is not scaled up to 48.
            return QIcon(icon.pixmap(QSize(48, 48), QIcon::Normal, QIcon::Off));
        }
        default:
            return QVariant();
    }
}
