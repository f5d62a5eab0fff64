/*
 * Shows a version list through a filtering proxy and reports the row the user lands on. Rows flow
 * from the bound list through VersionProxyModel into the view, while the search line and the
 * filter setters only change what the proxy lets through. Loading runs through a task whose
 * signals drive the progress bar and end in onTaskSucceeded, even after a failure. That slot, or
 * initialize for a list already loaded, triggers the pre-selection, which m_preselectedAlready
 * limits to once per list.
 */
#include "ui/framework/VersionSelectWidget.h"

#include "meta/BaseVersionList.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/framework/VersionProxyModel.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

VersionSelectWidget::VersionSelectWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VersionSelectWidget"));
    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_proxyModel = new VersionProxyModel(this);

    m_listView = new VersionListView(this);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setAlternatingRowColors(true);
    m_listView->setRootIsDecorated(false);
    m_listView->setItemsExpandable(false);
    m_listView->setWordWrap(true);
    m_listView->header()->setCascadingSectionResizes(true);
    m_listView->header()->setStretchLastSection(false);
    m_listView->setModel(m_proxyModel);
    m_verticalLayout->addWidget(m_listView);

    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setPlaceholderText(tr("Search"));
    m_searchEdit->setClearButtonEnabled(true);
    m_verticalLayout->addWidget(m_searchEdit);
    // textEdited fires for typing and the clear button but not for setText, so only the user's own
    // edits run a search.
    connect(m_searchEdit, &QLineEdit::textEdited, this, &VersionSelectWidget::search);
    // Lets eventFilter see the arrow keys before the line edit does.
    m_searchEdit->installEventFilter(this);

    m_sneakyProgressBar = new QProgressBar(this);
    m_sneakyProgressBar->setObjectName(QStringLiteral("sneakyProgressBar"));
    m_sneakyProgressBar->setFormat(QStringLiteral("%p%"));
    m_verticalLayout->addWidget(m_sneakyProgressBar);
    m_sneakyProgressBar->setHidden(true);

    // Must follow setModel, which gives the view a new selection model; a connection to an earlier
    // one would never fire.
    connect(m_listView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &VersionSelectWidget::currentRowChanged);
    QMetaObject::connectSlotsByName(this);
}

VersionSelectWidget::~VersionSelectWidget() = default;

void VersionSelectWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}

void VersionSelectWidget::search(const QString& text)
{
    m_proxyModel->setSearch(text);
    // Any search text moves the selection to the first match. Clearing the text keeps an existing
    // selection and scrolls to it, so the user sees the found entry among its neighbours.
    if (!text.isEmpty() || !m_listView->selectionModel()->hasSelection()) {
        selectRow(m_proxyModel->index(0, 0), QItemSelectionModel::ClearAndSelect);
        m_listView->scrollToTop();
        return;
    }
    m_listView->scrollTo(m_listView->currentIndex(), QAbstractItemView::PositionAtCenter);
}

bool VersionSelectWidget::selectRow(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    // Rows widens the selection from the one cell to all columns of its row.
    m_listView->selectionModel()->setCurrentIndex(index, command | QItemSelectionModel::Rows);
    return index.isValid();
}

bool VersionSelectWidget::moveSelection(int step)
{
    // Without a current row, Down starts at row 0 and Up yields -1, which is rejected. With 5 rows
    // and row 4 current, Down gives 5, which is out of range, so nothing moves.
    const int row = m_listView->currentIndex().isValid() ? m_listView->currentIndex().row() + step : (step > 0 ? 0 : -1);
    if (row < 0 || row >= m_proxyModel->rowCount())
        return false;
    return selectRow(m_proxyModel->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

bool VersionSelectWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down move the list selection while the focus stays in the search line. The key is
    // swallowed only when the selection moved; at either end of the list the line edit still
    // receives it.
    if (watched == m_searchEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up && moveSelection(-1))
            return true;
        if (key == Qt::Key_Down && moveSelection(1))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void VersionSelectWidget::initialize(BaseVersionList* versionList, bool forceLoad)
{
    // Another list gets a pre-selection of its own.
    if (versionList != m_versionList)
        m_preselectedAlready = false;
    m_versionList = versionList;
    m_proxyModel->setSourceModel(versionList);
    // Sections exist only once a list is bound, so the modes are set after setSourceModel. The
    // call without an index covers all sections, and the one stretched section is set after it so
    // that it is not overwritten.
    m_listView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (m_resizeOnColumn < m_listView->header()->count())
        m_listView->header()->setSectionResizeMode(m_resizeOnColumn, QHeaderView::Stretch);

    if (!versionList)
        return;
    // A forced load still passes false to loadList: it runs the load task without asking for a
    // reload from the source. Pre-selection then waits for the task to end.
    if (!versionList->isLoaded() || forceLoad) {
        loadList(false);
        return;
    }
    if (m_proxyModel->rowCount() == 0)
        m_listView->setEmptyMode(VersionListView::EmptyString);
    preselect();
}

void VersionSelectWidget::loadList(bool forceReload)
{
    if (!m_versionList)
        return;
    m_loadTask = m_versionList->getLoadTask(forceReload);
    // No task means there is nothing to wait for, so the ending steps run right away.
    if (!m_loadTask) {
        onTaskSucceeded();
        return;
    }
    // A list may hand out the task it runs already; it is joined once.
    connect(m_loadTask.get(), &Task::succeeded, this, &VersionSelectWidget::onTaskSucceeded, Qt::UniqueConnection);
    connect(m_loadTask.get(), &Task::failed, this, &VersionSelectWidget::onTaskFailed, Qt::UniqueConnection);
    connect(m_loadTask.get(), &Task::progress, this, &VersionSelectWidget::changeProgress, Qt::UniqueConnection);
    if (!m_loadTask->isRunning())
        m_loadTask->start();
    // A task that ended inside start has released itself already.
    if (m_loadTask)
        m_sneakyProgressBar->setHidden(false);
}

void VersionSelectWidget::changeProgress(qint64 current, qint64 total)
{
    // The maximum goes first because QProgressBar ignores a value outside its range. For 150 of
    // 300 on a fresh bar of 0 to 100, setting the value first would drop the 150; this way the bar
    // shows 50%. A total of 0 gives Qt's busy indicator.
    m_sneakyProgressBar->setMaximum(int(total));
    m_sneakyProgressBar->setValue(int(current));
}

void VersionSelectWidget::onTaskSucceeded()
{
    if (m_proxyModel->rowCount() == 0)
        m_listView->setEmptyMode(VersionListView::EmptyString);
    m_sneakyProgressBar->setHidden(true);
    preselect();
    // loadList checks this pointer after start returns; a null tells it that the task is over and
    // the bar must stay hidden.
    m_loadTask.reset();
}

void VersionSelectWidget::onTaskFailed(const QString& reason)
{
    // The reason comes from outside (a server, the disk), so it is shown as it is.
    QMessageBox* box = CustomMessageBox::selectable(this, tr("Error"), tr("List update failed:\n%1").arg(reason), QMessageBox::Warning,
                                                    QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText);
    // show does not block, so the clean-up below runs while the message is still open. It hides
    // the bar, releases the task and pre-selects from whatever rows the list has.
    box->show();
    onTaskSucceeded();
}

void VersionSelectWidget::setCurrentVersion(const QString& version)
{
    m_currentVersion = version;
    m_proxyModel->setCurrentVersion(version);
}

void VersionSelectWidget::preselect()
{
    if (m_preselectedAlready)
        return;
    // Sets the flag only when the current version has a row, which makes the recommended row the
    // fallback. If neither exists, as in an empty list, the flag stays false and the next load
    // tries again.
    selectCurrent();
    if (!m_preselectedAlready)
        selectRecommended();
}

void VersionSelectWidget::selectCurrent()
{
    if (m_currentVersion.isEmpty())
        return;
    preselectRow(m_proxyModel->getVersion(m_currentVersion));
}

// Not held back by the flag, but a row found here sets it, so a later load does not pre-select
// over this choice.
void VersionSelectWidget::selectRecommended()
{
    preselectRow(m_proxyModel->getRecommended());
}

void VersionSelectWidget::preselectRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    m_preselectedAlready = true;
    selectRow(index, QItemSelectionModel::SelectCurrent);
    m_listView->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void VersionSelectWidget::currentRowChanged(const QModelIndex& current, const QModelIndex&)
{
    // With no current row the data is empty and the signal carries a null version.
    emit selectedVersionChanged(current.data(BaseVersionList::VersionPointerRole).value<BaseVersion::Ptr>());
}

void VersionSelectWidget::setFilter(int role, Filters::Filter filter)
{
    m_proxyModel->setFilter(role, std::move(filter));
}

void VersionSelectWidget::setExactFilter(int role, const QString& value)
{
    setFilter(role, Filters::equals(value));
}

void VersionSelectWidget::setFuzzyFilter(int role, const QString& value)
{
    setFilter(role, Filters::contains(value));
}

void VersionSelectWidget::setExactIfPresentFilter(int role, const QString& value)
{
    setFilter(role, Filters::equalsOrEmpty(value));
}

void VersionSelectWidget::setEmptyString(const QString& emptyString)
{
    m_listView->setEmptyString(emptyString);
}

void VersionSelectWidget::setEmptyErrorString(const QString& emptyErrorString)
{
    m_listView->setEmptyErrorString(emptyErrorString);
}

void VersionSelectWidget::setEmptyMode(VersionListView::EmptyMode mode)
{
    m_listView->setEmptyMode(mode);
}

void VersionSelectWidget::setResizeOn(int column)
{
    QHeaderView* header = m_listView->header();
    // The old column returns to content width first, so one section at most is stretched: going
    // from 0 to 2 resets 0, then stretches 2. A column the header does not have yet is only
    // stored, and initialize applies it later.
    if (m_resizeOnColumn < header->count())
        header->setSectionResizeMode(m_resizeOnColumn, QHeaderView::ResizeToContents);
    m_resizeOnColumn = column;
    if (m_resizeOnColumn < header->count())
        header->setSectionResizeMode(m_resizeOnColumn, QHeaderView::Stretch);
}

BaseVersion::Ptr VersionSelectWidget::selectedVersion() const
{
    return m_listView->currentIndex().data(BaseVersionList::VersionPointerRole).value<BaseVersion::Ptr>();
}

bool VersionSelectWidget::hasVersions() const
{
    // Counts the rows that pass the filters, so a search without matches also gives false.
    return m_proxyModel->rowCount() > 0;
}

QTreeView* VersionSelectWidget::view()
{
    return m_listView;
}

void VersionSelectWidget::selectSearch()
{
    m_searchEdit->setFocus(Qt::OtherFocusReason);
}
