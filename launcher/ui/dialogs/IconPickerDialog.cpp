#include "ui/dialogs/IconPickerDialog.h"

#include "app/Application.h"
#include "services/IconList.h"
#include "ui/framework/GuiUtil.h"

#include <QListView>

IconPickerDialog::IconPickerDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IconPickerDialog"));
    setWindowTitle(tr("Pick icon"));
    resize(676, 555);
    m_iconView = new QListView(this);
    m_iconView->setObjectName(QStringLiteral("iconView"));
    m_iconView->setViewMode(QListView::IconMode);
    m_iconView->setResizeMode(QListView::Adjust);
    m_iconView->setIconSize(QSize(48, 48));
    m_iconView->setGridSize(QSize(100, 78));
    m_iconView->setModel(launcherApplication()->icons());
    connect(m_iconView, &QListView::doubleClicked, this, &QDialog::accept);
    connect(m_iconView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { selectedIconKey = current.data(Qt::UserRole).toString(); });
    GuiUtil::layOutWithOkCancel(this, m_iconView);
}

int IconPickerDialog::execWithSelection(const QString& key)
{
    selectedIconKey = key;
    const QModelIndex index = m_iconView->model()->index(launcherApplication()->icons()->getIconIndex(key), 0);
    m_iconView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    return exec();
}
