/*
 * Answers check-state requests with an invalid QVariant, so views draw no checkbox.
 */
#include "ui/dialogs/HideCheckboxProxyModel.h"

QVariant HideCheckboxProxyModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole)
        return {};
    return QIdentityProxyModel::data(index, role);
}
