/*
 * Drives the list of a content folder: the folder model feeds a filter proxy, the proxy feeds the
 * tree, and the actions work on the selection mapped back to the folder model. Selection and model
 * signals refresh the counts line, the details frame and the enabled state of the actions. Indexes
 * from the tree belong to the proxy and must pass through selection() or mapToSource() before they
 * reach m_model. The folder is watched from openedImpl() to closedImpl(), and apply() saves the
 * column layout.
 */
#include "ExternalResourcesPage.h"

#include "ExternalResourcesPageForm.h"
#include "app/Application.h"
#include "filesystem/DesktopServices.h"
#include "instances/MinecraftInstance.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/MultiDecorationItemDelegate.h"
#include "ui/framework/WebLinks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace {

// Anything but Yes counts as a refusal, closing the box included. Plain text keeps a file name
// with markup characters in it from being rendered as rich text.
bool askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    return CustomMessageBox::selectable(parent, title, text, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                        nullptr, Qt::PlainText)
               ->exec() == QMessageBox::Yes;
}

}  // namespace

ExternalResourcesPage::ExternalResourcesPage(MinecraftInstance* instance, ResourceFolderModel* model, QWidget* parent)
    : QMainWindow(parent),
      m_instance(instance),
      ui(new Ui_ExternalResourcesPage),
      m_model(model),
      m_filterModel(ResourceFolderModel::createFilterProxyModel(this))
{
    ui->setupUi(this);
    ui->actionsToolbar->insertSpacer(ui->actionViewFolder);

    m_filterModel->setDynamicSortFilter(true);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSourceModel(m_model);
    // Column -1 makes the proxy's filter look at all columns instead of a single one.
    m_filterModel->setFilterKeyColumn(-1);
    ui->treeView->setModel(m_filterModel);
    // The view does not take ownership of a delegate, so the page is made its parent.
    ui->treeView->setItemDelegate(new MultiDecorationItemDelegate(this));

    for (int column = 0; column < m_model->columnCount(); ++column)
        ui->treeView->header()->setSectionResizeMode(column, m_model->columnResizeMode(column));

    ui->treeView->installEventFilter(this);
    // Column 0 holds the enabled check box, so the list starts sorted by the column after it.
    ui->treeView->sortByColumn(1, Qt::AscendingOrder);
    ui->treeView->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(ui->actionAddItem, &QAction::triggered, this, &ExternalResourcesPage::addItem);
    connect(ui->actionRemoveItem, &QAction::triggered, this, &ExternalResourcesPage::removeItem);
    connect(ui->actionEnableItem, &QAction::triggered, this, &ExternalResourcesPage::enableItem);
    connect(ui->actionDisableItem, &QAction::triggered, this, &ExternalResourcesPage::disableItem);
    connect(ui->actionViewHomepage, &QAction::triggered, this, &ExternalResourcesPage::viewHomepage);
    connect(ui->actionViewConfigs, &QAction::triggered, this, &ExternalResourcesPage::viewConfigs);
    connect(ui->actionViewFolder, &QAction::triggered, this, &ExternalResourcesPage::viewFolder);
    connect(ui->treeView, &QTreeView::customContextMenuRequested, this, &ExternalResourcesPage::showContextMenu);
    connect(ui->treeView, &QTreeView::activated, this, &ExternalResourcesPage::itemActivated);
    connect(ui->actionLockUpdates, &QAction::triggered, this, &ExternalResourcesPage::lockUpdates);
    connect(ui->actionUnlockUpdates, &QAction::triggered, this, &ExternalResourcesPage::unlockUpdates);

    // setModel() gives the view a new selection model, so this must be fetched after the proxy is
    // set. Setting another model later would leave these connections on the old one.
    QItemSelectionModel* selections = ui->treeView->selectionModel();
    connect(selections, &QItemSelectionModel::currentChanged, this, &ExternalResourcesPage::currentChanged);
    connect(selections, &QItemSelectionModel::selectionChanged, this, &ExternalResourcesPage::updateCounts);
    connect(m_model, &ResourceFolderModel::updateFinished, this, &ExternalResourcesPage::updateCounts);
    connect(m_model, &ResourceFolderModel::parseFinished, this, &ExternalResourcesPage::updateCounts);
    updateCounts();

    // Connecting to a virtual slot still reaches a subclass's override. The direct call at the end
    // of this constructor does not: it runs this class's version, so a subclass has to set the
    // initial state of its own actions itself.
    connect(selections, &QItemSelectionModel::selectionChanged, this, &ExternalResourcesPage::updateActions);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ExternalResourcesPage::updateActions);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &ExternalResourcesPage::updateActions);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &ExternalResourcesPage::updateActions);
    connect(m_model, &ResourceFolderModel::iconChanged, this, &ExternalResourcesPage::iconChanged);
    QAbstractItemDelegate* delegate = ui->treeView->itemDelegate();
    // An invalid index stands for no particular row; the view answers the signal by laying out its
    // items again. With the delegate as context, the connection ends when the delegate is
    // destroyed.
    connect(m_model, &ResourceFolderModel::sizeHintChanged, delegate, [delegate] { emit delegate->sizeHintChanged({}); });

    ui->treeView->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeView->header(), &QHeaderView::customContextMenuRequested, this, &ExternalResourcesPage::showHeaderContextMenu);

    // The computed width comes first, so that it cannot overwrite what loadColumns() restores.
    resizeEnabledColumn();
    m_model->loadColumns(ui->treeView);

    connect(ui->filterEdit, &QLineEdit::textChanged, this, &ExternalResourcesPage::filterTextChanged);
    updateActions();
}

ExternalResourcesPage::~ExternalResourcesPage()
{
    // Frees only the struct of pointers. The widgets and actions are children of the page and go
    // with it.
    delete ui;
}

bool ExternalResourcesPage::apply()
{
    m_model->saveColumns(ui->treeView);
    return true;
}

void ExternalResourcesPage::openedImpl()
{
    // Paired with stopWatching() in closedImpl(), so the folder is not watched on behalf of a
    // closed page.
    m_model->startWatching();
}

void ExternalResourcesPage::closedImpl()
{
    m_model->stopWatching();
}

void ExternalResourcesPage::retranslate()
{
    ui->retranslateUi(this);
    // retranslateUi() resets the label to its "0 installed, 0 enabled" placeholder, so the real
    // counts must be written again afterwards.
    updateCounts();
}

QItemSelection ExternalResourcesPage::selection() const
{
    return m_filterModel->mapSelectionToSource(ui->treeView->selectionModel()->selection());
}

// A selected row contributes an index for each of its columns; keeping only column 0 yields one
// index per row. Two selected rows in a list of five columns give ten indexes but two entries
// here. The result is in folder model coordinates.
QModelIndexList ExternalResourcesPage::selectedRows() const
{
    QModelIndexList rows;
    for (const QModelIndex& index : selection().indexes()) {
        if (index.column() == 0)
            rows.append(index);
    }
    return rows;
}

// The label shows the first case that applies: the size of a multiple selection, then the number
// of rows that pass the filter, then the totals of the whole folder. A single selected row does
// not count as a multiple selection and falls through to the other two.
void ExternalResourcesPage::updateCounts()
{
    const auto selected = selectedRows().size();
    if (selected > 1) {
        ui->counts->setText(tr("%n items selected", nullptr, int(selected)));
        return;
    }
    if (!m_filterModel->filterRegularExpression().pattern().isEmpty()) {
        ui->counts->setText(tr("%n search results", nullptr, m_filterModel->rowCount()));
        return;
    }
    const QList<Resource*> resources = m_model->allResources();
    const auto total = resources.size();
    const auto enabled = std::count_if(resources.begin(), resources.end(), [](const Resource* r) { return r->enabled(); });
    // With 10 resources, 10 enabled gives "10 installed and enabled" and 7 enabled gives "10
    // installed, 7 enabled". An empty folder takes the first form, as 0 equals 0.
    if (enabled == total)
        ui->counts->setText(tr("%1 installed and enabled").arg(total));
    else
        ui->counts->setText(tr("%1 installed, %2 enabled").arg(total).arg(enabled));
}

// Derives the enabled state of the actions from the selection. Where a property of the resources
// matters, one matching resource is enough: with one locked and one unlocked resource selected,
// both Lock and Unlock are available, provided both have metadata.
void ExternalResourcesPage::updateActions()
{
    const bool hasSelection = ui->treeView->selectionModel()->hasSelection();
    const QList<Resource*> selected = m_model->selectedResources(selection().indexes());
    const bool hasResources = !m_model->allResources().isEmpty();
    const auto any = [&selected](auto test) { return std::any_of(selected.begin(), selected.end(), test); };
    const auto lockable = [](const Resource* r) { return r->metadata() && !r->lockUpdate(); };
    const auto unlockable = [](const Resource* r) { return r->metadata() && r->lockUpdate(); };

    // Without a selection the update action covers the whole folder, so it only needs the folder
    // to have something in it. With a selection, at least one selected resource must be unlocked.
    ui->actionUpdateItem->setEnabled(hasSelection ? any([](const Resource* r) { return !r->lockUpdate(); }) : hasResources);
    ui->actionResetItemMetadata->setEnabled(hasSelection);
    // Needs exactly one resource, so selectedResources() has to return a row once even though it
    // is given the indexes of all its columns. The size test also guards the call to first().
    ui->actionChangeVersion->setEnabled(selected.size() == 1 && selected.first()->metadata());
    ui->actionRemoveItem->setEnabled(hasSelection);
    ui->actionEnableItem->setEnabled(hasSelection);
    ui->actionDisableItem->setEnabled(hasSelection);
    ui->actionViewHomepage->setEnabled(hasSelection && any([](const Resource* r) { return !r->homepage().isEmpty(); }));
    ui->actionLockUpdates->setEnabled(hasSelection && any(lockable));
    ui->actionUnlockUpdates->setEnabled(hasSelection && any(unlockable));
    ui->actionExportMetadata->setEnabled(hasResources);
}

// The current index becomes invalid when no row is current, for example in an emptied list; the
// frame is then cleared. updateFrame() is virtual and may rely on a valid index.
void ExternalResourcesPage::currentChanged(const QModelIndex& current)
{
    if (current.isValid())
        updateFrame(current);
    else
        ui->frame->clear();
}

void ExternalResourcesPage::updateFrame(const QModelIndex& current)
{
    const QModelIndex source = m_filterModel->mapToSource(current);
    ui->frame->updateWithResource(m_model->at(source.row()));
}

// The row belongs to the folder model, while the tree's current index belongs to the proxy. If
// model row 5 is sorted to the top, the current index has row 0 and must be mapped back to 5
// before the two are compared.
void ExternalResourcesPage::iconChanged(int row)
{
    const QModelIndex current = ui->treeView->currentIndex();
    if (current.isValid() && m_filterModel->mapToSource(current).row() == row)
        updateFrame(current);
}

void ExternalResourcesPage::filterTextChanged(const QString& text)
{
    m_viewFilter = text;
    // The typed text is used as a regular expression. It has to be set before updateCounts(),
    // which reads the pattern and the number of remaining rows back from the proxy.
    m_filterModel->setFilterRegularExpression(text);
    updateCounts();
}

void ExternalResourcesPage::addItem()
{
    const QString startFolder = launcherApplication()->settings()->get(QStringLiteral("CentralModsDir")).toString();
    // A filter of "%1 (*.zip)" on a page named "Data Packs" becomes "Data Packs (*.zip)". An empty
    // filter is passed on as empty, since arg() needs a place marker.
    const QString filter = fileSelectionFilter.isEmpty() ? QString() : fileSelectionFilter.arg(displayName());
    //: Select whatever type of files the page contains. Example: 'Loader Mods'
    const QString caption = tr("Select %1").arg(displayName());
    const QStringList files = GuiUtil::browseForFiles(helpPage(), caption, filter, startFolder, parentWidget());
    for (const QString& file : files)
        m_model->installResource(file);
}

// Asks first when several rows or a single folder are selected; a single file leaves the message
// empty and goes straight on. removeItems() may then ask a second question of its own.
void ExternalResourcesPage::removeItem()
{
    const QItemSelection mapped = selection();
    const QModelIndexList rows = selectedRows();
    const bool folder =
        std::any_of(rows.begin(), rows.end(), [this](const QModelIndex& i) { return m_model->at(i.row()).fileinfo().isDir(); });

    QString message;
    if (rows.size() > 1) {
        message = tr("You are about to remove %n items.\n"
                     "These items will be sent to your %1 if possible - if not they will be permanently gone!\n\n"
                     "Are you sure?",
                     nullptr, int(rows.size()))
                      .arg(GuiUtil::trashName());
    } else if (rows.size() == 1 && folder) {
        message = tr("You are about to remove the folder \"%1\".\n"
                     "This folder will be sent to your %2 if possible - if not it will be permanently gone!\n\n"
                     "Are you sure?")
                      .arg(m_model->at(rows.first().row()).fileinfo().fileName(), GuiUtil::trashName());
    }
    if (!message.isEmpty() && !askYesNo(this, tr("Confirm Removal"), message))
        return;
    removeItems(mapped);
}

// Takes a selection that is already mapped to the folder model. Overrides replace both the
// running-game question and the deletion, but not the confirmation in removeItem().
void ExternalResourcesPage::removeItems(const QItemSelection& selection)
{
    if (m_instance && m_instance->isRunning()) {
        const QString question =
            tr("If you remove this resource while the game is running it may crash your game.\nAre you sure you want to do this?");
        if (!askYesNo(this, tr("Confirm Delete"), question))
            return;
    }
    m_model->deleteResources(selection.indexes());
}

void ExternalResourcesPage::enableItem()
{
    m_model->setResourceEnabled(selection().indexes(), EnableAction::ENABLE);
}

void ExternalResourcesPage::disableItem()
{
    m_model->setResourceEnabled(selection().indexes(), EnableAction::DISABLE);
}

// Toggles the whole selection, not just the activated row, which is why the index is ignored.
void ExternalResourcesPage::itemActivated(const QModelIndex&)
{
    m_model->setResourceEnabled(selection().indexes(), EnableAction::TOGGLE);
}

void ExternalResourcesPage::lockUpdates()
{
    m_model->setUpdateLock(selection().indexes(), EnableAction::ENABLE);
    // Refreshed directly, so that Lock and Unlock change over without waiting for a new selection
    // or a model signal.
    updateActions();
}

void ExternalResourcesPage::unlockUpdates()
{
    m_model->setUpdateLock(selection().indexes(), EnableAction::DISABLE);
    updateActions();
}

void ExternalResourcesPage::viewHomepage()
{
    // A homepage can come from the file itself; only web pages are opened.
    for (const Resource* resource : m_model->selectedResources(selection().indexes())) {
        const QString homepage = resource->homepage();
        if (!homepage.isEmpty())
            WebLinks::open(QUrl(homepage));
    }
}

void ExternalResourcesPage::viewFolder()
{
    DesktopServices::openPath(m_model->dir().absolutePath(), true);
}

void ExternalResourcesPage::viewConfigs()
{
    if (m_instance)
        DesktopServices::openPath(m_instance->instanceConfigFolder(), true);
}

void ExternalResourcesPage::showContextMenu(const QPoint& pos)
{
    QMenu* menu = ui->actionsToolbar->createContextMenu(this, tr("Context menu"));
    menu->exec(ui->treeView->mapToGlobal(pos));
    // exec() returns only when the menu has closed, so it can be deleted here. Without this, menus
    // would pile up as children until the page is destroyed.
    delete menu;
}

void ExternalResourcesPage::showHeaderContextMenu(const QPoint& pos)
{
    QMenu* menu = m_model->createHeaderContextMenu(ui->treeView);
    menu->exec(ui->treeView->mapToGlobal(pos));
    menu->deleteLater();
}

// Drops the entry that would let the user hide the actions bar. The base class returns null when
// it has nothing to list.
QMenu* ExternalResourcesPage::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    if (menu)
        menu->removeAction(ui->actionsToolbar->toggleViewAction());
    return menu;
}

// Returning true keeps the key from the tree, which would otherwise handle it too; by default a
// tree view expands the current item on plus. Other keys and events pass through unchanged.
bool ExternalResourcesPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->treeView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Plus) {
            addItem();
            return true;
        }
        if (key == Qt::Key_Delete) {
            removeItem();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool ExternalResourcesPage::event(QEvent* event)
{
    // Check box sizes and margins depend on the style, so the width of the first column is worked
    // out anew.
    if (event->type() == QEvent::StyleChange)
        resizeEnabledColumn();
    return QMainWindow::event(event);
}

// Makes column 0 just wide enough for a check box, with the focus margin on both sides. right() is
// the last pixel inside the rectangle, hence the added 1: a right edge of 18 and a margin of 3
// give 18 + 1 + 2 * 3 = 25 pixels.
void ExternalResourcesPage::resizeEnabledColumn()
{
    QStyle* style = ui->treeView->style() ? ui->treeView->style() : QApplication::style();
    QStyleOptionViewItem option;
    option.initFrom(ui->treeView);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.rect = QRect(0, 0, ui->treeView->header()->minimumSectionSize(), 0);
    const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, ui->treeView);
    ui->treeView->header()->resizeSection(0,
                                          check.right() + 1 + 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ui->treeView));
}
