/*
 * Adds a check state to the entries of another model by keeping a list of checked display texts;
 * data looks the entry's text up in it and setData edits it, while the source never sees the check
 * state.
 */
#include "ui/framework/CheckComboModel.h"

CheckComboModel::CheckComboModel(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant CheckComboModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
        case Qt::CheckStateRole:
            return int(m_checked.contains(index.data(Qt::DisplayRole).toString()) ? Qt::Checked : Qt::Unchecked);
        case Qt::DisplayRole:
            return QIdentityProxyModel::data(index, role);
        default:
            return {};
    }
}

bool CheckComboModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole)
        return QIdentityProxyModel::setData(index, value, role);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (value.toInt() == Qt::Checked) {
        // Each text is kept once, since removeOne takes out a single occurrence and a second one
        // would leave the entry checked.
        if (!m_checked.contains(text))
            m_checked.append(text);
    } else {
        m_checked.removeOne(text);
    }
    emit dataChanged(index, index);
    emit checkStateChanged();
    return true;
}

Qt::ItemFlags CheckComboModel::flags(const QModelIndex& index) const
{
    return QIdentityProxyModel::flags(index) | Qt::ItemIsUserCheckable;
}
