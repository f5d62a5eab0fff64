/*
 * Builds the right-click menu of the instance grid and carries out the group actions it offers.
 * Each request makes a fresh QMenu in popUp, which asks the view what lies under the position and
 * fills the menu to match. The entries over a tile are actions borrowed from the form. The group
 * entries lead back into the methods here, which ask the user first where needed, change the
 * shared instance list and, for icons, have the view lay out and paint its headers again.
 */
#include "ui/mainwindow/InstanceContextMenu.h"

#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/mainwindow/InstanceView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MenuText.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace {

InstanceList* instanceList()
{
    return launcherApplication()->instances();
}

}  // namespace

InstanceContextMenu::InstanceContextMenu(MainWindow* window, Ui_MainWindow& ui, InstanceView* view, const Config& build)
    : m_window(window), m_ui(ui), m_view(view), m_build(build)
{
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_view, &QWidget::customContextMenuRequested, window, [this](const QPoint& pos) { popUp(pos); });
}

void InstanceContextMenu::renameGroup(const QString& group)
{
    bool accepted = false;
    // simplified() trims the ends and collapses inner whitespace, so "  My   Pack " becomes "My
    // Pack" before the comparisons below see it.
    const QString name =
        QInputDialog::getText(m_window, tr("Rename group"), tr("Enter a new group name."), QLineEdit::Normal, group, &accepted)
            .simplified();
    if (!accepted || name == group)
        return;
    // Changing "mods" to "Mods" would find the group itself in the case-insensitive search below,
    // so a change of case alone skips that search.
    const bool caseOnly = name.compare(group, Qt::CaseInsensitive) == 0;
    if (name.isEmpty() || (!caseOnly && instanceList()->getGroups().contains(name, Qt::CaseInsensitive))) {
        QMessageBox::warning(m_window, tr("Cannot rename group"),
                             name.isEmpty() ? tr("Cannot set empty name.") : tr("Group already exists. :/"), QMessageBox::Ok);
        return;
    }
    instanceList()->renameGroup(group, name);
}

void InstanceContextMenu::deleteGroup(const QString& group)
{
    // The group name is the user's own text: shown as typed, never as markup.
    QMessageBox question(QMessageBox::Question, tr("Delete group"), tr("Are you sure you want to delete the group '%1'?").arg(group),
                         QMessageBox::Yes | QMessageBox::No, m_window);
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::NoButton);
    // Closing the box with Escape counts as No, so the group goes only on an explicit Yes.
    if (question.exec() == QMessageBox::Yes)
        instanceList()->deleteGroup(group);
}

void InstanceContextMenu::setGroupIcon(const QString& group)
{
    IconPickerDialog dialog(m_window);
    if (dialog.execWithSelection(instanceList()->getGroupIconKey(group)) != QDialog::Accepted)
        return;
    instanceList()->setGroupIconKey(group, dialog.selectedIconKey);
    refreshGroupHeaders();
}

void InstanceContextMenu::removeGroupIcon(const QString& group)
{
    // An empty key stands for no icon; popUp then leaves out "Delete group icon".
    instanceList()->setGroupIconKey(group, QString());
    refreshGroupHeaders();
}

void InstanceContextMenu::refreshGroupHeaders()
{
    // The geometry has to be recomputed before the repaint, or the headers would be drawn with the
    // old layout.
    m_view->updateGeometries();
    m_view->viewport()->update();
}

void InstanceContextMenu::popUp(const QPoint& pos)
{
    // popup() at the end returns at once, so the menu must outlive this call; it deletes itself on
    // closing, along with the separator and the entries created here. The form's actions are
    // merely shown in it and stay with their owner.
    auto* menu = new QMenu(m_window);
    menu->setObjectName(QStringLiteral("instanceContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* separator = new QAction(menu);
    separator->setSeparator(true);

    const QModelIndex index = m_view->indexAt(pos);
    if (index.isValid()) {
        const QString name = m_window->selectedInstance() ? m_window->selectedInstance()->name() : index.data(Qt::DisplayRole).toString();
        // The first entry is a disabled title.
        menu->addAction(menuText(name))->setEnabled(false);
        menu->addAction(separator);
        menu->addActions({m_ui.actionRenameInstance, m_ui.actionChangeInstIcon});
        // The File menu's instance entries: without "Add instance" before and the window entries after.
        const QList<QAction*> fileActions = m_ui.fileMenu->actions();
        // Drops the first entry and the last two: of 10 actions, mid(1, 7) keeps indexes 1 to 7.
        // Adding or moving entries at either end of the File menu means changing these numbers.
        menu->addActions(fileActions.mid(1, fileActions.size() - 3));
    } else {
        const QString group = m_view->groupNameAt(pos);
        menu->addAction(group.isEmpty() ? menuText(m_build.launcherDisplayName) : menuText(group))->setEnabled(false);
        menu->addAction(separator);
        QAction* create = menu->addAction(tr("&Create instance"));
        create->setToolTip(m_ui.actionAddInstance->toolTip());
        // The group travels in the action's data, since triggered() itself cannot carry it to the
        // window's slot.
        if (!group.isEmpty())
            create->setData(QVariantMap{{QStringLiteral("group"), group}});
        QObject::connect(create, &QAction::triggered, m_window, &MainWindow::on_actionAddInstance_triggered);
        if (!group.isEmpty()) {
            // The group is captured by value because the local string is gone by the time the
            // entry is clicked.
            QObject::connect(menu->addAction(tr("&Delete group")), &QAction::triggered, m_window, [this, group] { deleteGroup(group); });
            QObject::connect(menu->addAction(tr("&Rename group")), &QAction::triggered, m_window, [this, group] { renameGroup(group); });
            QObject::connect(menu->addAction(tr("Change group &icon")), &QAction::triggered, m_window,
                             [this, group] { setGroupIcon(group); });
            if (!instanceList()->getGroupIconKey(group).isEmpty())
                QObject::connect(menu->addAction(tr("Delete &group icon")), &QAction::triggered, m_window,
                                 [this, group] { removeGroupIcon(group); });
        }
    }
    // The position is in viewport coordinates, as indexAt and groupNameAt take it, so the viewport
    // does the mapping to the screen.
    menu->popup(m_view->viewport()->mapToGlobal(pos));
}
