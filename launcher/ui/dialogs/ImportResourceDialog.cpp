/*
 * Lets the user pick the instance that receives an imported resource and leaves its id in
 * selectedInstanceKey. Selection changes and double-clicks set the key through
 * setSelectedInstanceKey(), which also switches the OK button. filterBy() narrows the list to
 * given versions and loaders and remembers them, so that the checkbox can lift and restore the
 * filter. After either kind of filter change, selectFirstInstance() picks a row if none is
 * selected.
 */
#include "ui/dialogs/ImportResourceDialog.h"

#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/InstanceList.h"
#include "instances/MinecraftInstance.h"
#include "ui/mainwindow/InstanceProxyModel.h"
#include "ui/mainwindow/ListViewDelegate.h"

#include <QCheckBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

ImportResourceDialog::ImportResourceDialog(const QString& filePath, ModPlatform::ResourceType type, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportResourceDialog"));
    setWindowTitle(tr("Choose instance to import to"));
    setWindowModality(Qt::WindowModal);
    resize(676, 555);

    auto* label =
        new QLabel(tr("Choose the instance you would like to import this %1 to.").arg(ModPlatform::ResourceTypeUtils::getName(type)), this);
    label->setObjectName(QStringLiteral("label"));
    // A file name is outside text.
    auto* fileLabel = new QLabel(tr("File: %1").arg(filePath), this);
    fileLabel->setObjectName(QStringLiteral("labelFilePath"));
    // The default format guesses, and would render a name such as "<b>x</b>.zip" as markup instead
    // of showing it literally.
    fileLabel->setTextFormat(Qt::PlainText);
    fileLabel->setWordWrap(true);

    m_proxy = new InstanceProxyModel(this);
    m_proxy->setSourceModel(launcherApplication()->instances());
    m_proxy->sort(0, Qt::AscendingOrder);
    m_instanceView = new QListView(this);
    m_instanceView->setObjectName(QStringLiteral("instanceView"));
    m_instanceView->setViewMode(QListView::ListMode);
    m_instanceView->setFlow(QListView::LeftToRight);
    m_instanceView->setWrapping(true);
    m_instanceView->setIconSize(QSize(48, 48));
    m_instanceView->setMovement(QListView::Static);
    m_instanceView->setResizeMode(QListView::Adjust);
    m_instanceView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_instanceView->setSpacing(5);
    m_instanceView->setWordWrap(true);
    m_instanceView->setUniformItemSizes(false);
    m_instanceView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_instanceView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_instanceView->setItemDelegate(new ListViewDelegate(m_instanceView));
    m_instanceView->setModel(m_proxy);

    auto* search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("searchEdit"));
    search->setClearButtonEnabled(true);
    search->setPlaceholderText(tr("Search instances..."));
    m_showAll = new QCheckBox(tr("Show all instances"), this);
    m_showAll->setObjectName(QStringLiteral("showAllCB"));
    // Stays hidden until filterBy() sets a filter, as there is nothing to lift before that.
    m_showAll->hide();
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));

    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout"));
    bottom->addWidget(m_showAll);
    bottom->addWidget(m_buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->addWidget(label);
    layout->addWidget(fileLabel);
    layout->addWidget(m_instanceView);
    layout->addWidget(search);
    layout->addLayout(bottom);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_instanceView, &QListView::doubleClicked, this, &ImportResourceDialog::activated);
    // Needs the selection model that setModel() created above, so it cannot move ahead of that
    // call.
    connect(m_instanceView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ImportResourceDialog::selectionChanged);
    connect(search, &QLineEdit::textChanged, m_proxy, &InstanceProxyModel::setSearchTerm);
    connect(m_showAll, &QCheckBox::toggled, this, &ImportResourceDialog::showAllInstances);

    // OK starts disabled. The next call then selects the first row, if there is one, and
    // selectionChanged() enables the button, which is why both come after the connections.
    setSelectedInstanceKey(QString());
    selectFirstInstance();
}

void ImportResourceDialog::filterBy(const QStringList& versions, const QSet<ModLoaderType>& loaders)
{
    // The proxy compares only components that are loaded; an instance without any passes every filter.
    InstanceList* list = launcherApplication()->instances();
    // Components are loaded before the proxy gets its filter further down; in the other order it
    // would judge instances by components not yet there.
    for (int row = 0; row < list->rowCount(); ++row) {
        auto* instance =
            qobject_cast<MinecraftInstance*>(list->getInstanceById(list->index(row).data(InstanceList::InstanceIDRole).toString()));
        PackProfile* profile = instance ? instance->getPackProfile() : nullptr;
        // Skips instances of another type, whose cast gives null, and those that already have
        // components, so repeated calls do not reload them.
        if (!profile || profile->rowCount() > 0)
            continue;
        // A failure is only logged: the loop goes on, and an instance still without components
        // stays in the list.
        if (auto loaded = profile->reload(Net::Mode::Offline); !loaded)
            qWarning() << "Failed to load components of" << instance->name() << ":" << loaded.error();
    }
    // Kept for showAllInstances(), which applies them again when the box is unticked.
    m_versions = versions;
    m_loaders = loaders;
    m_proxy->filterBy(versions, loaders);
    // One criterion is enough: a version list holding "1.20.1" with no loaders shows the box, two
    // empty sets hide it.
    m_showAll->setVisible(!versions.isEmpty() || !loaders.isEmpty());
    selectFirstInstance();
}

void ImportResourceDialog::setSelectedInstanceKey(const QString& key)
{
    selectedInstanceKey = key;
    // Key and button change together here, so an empty key cannot be confirmed with OK.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!key.isEmpty());
}

void ImportResourceDialog::selectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    // The argument holds only newly selected rows. Moving from one instance to another delivers
    // the new one; an empty set means that the selection was cleared, for example because its row
    // was filtered out.
    if (selected.isEmpty() || selected.first().indexes().isEmpty()) {
        setSelectedInstanceKey(QString());
        return;
    }
    setSelectedInstanceKey(selected.first().indexes().first().data(InstanceList::InstanceIDRole).toString());
}

void ImportResourceDialog::activated(const QModelIndex& index)
{
    // Sets the key from the clicked row itself before accepting, without relying on the selection
    // signal.
    setSelectedInstanceKey(index.data(InstanceList::InstanceIDRole).toString());
    accept();
}

void ImportResourceDialog::showAllInstances(bool all)
{
    // Empty criteria lift the filter in the proxy alone; m_versions and m_loaders keep their
    // values for the way back.
    if (all)
        m_proxy->filterBy({}, {});
    else
        m_proxy->filterBy(m_versions, m_loaders);
    selectFirstInstance();
}

void ImportResourceDialog::selectFirstInstance()
{
    QItemSelectionModel* selection = m_instanceView->selectionModel();
    // A selected instance that survived the filter change stays selected. Without a selected row
    // or without a key, the first row is taken instead.
    if (!selection || (selection->hasSelection() && !selectedInstanceKey.isEmpty()))
        return;
    // With no rows left there is nothing to import to, so the key is emptied and OK goes off.
    if (m_proxy->rowCount() == 0) {
        setSelectedInstanceKey(QString());
        return;
    }
    const QModelIndex first = m_proxy->index(0, 0);
    // The key is not set here: this call triggers selectionChanged(), which reads it from the row.
    selection->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves only the current item, where keyboard navigation starts, and leaves the
    // selection just made alone.
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    m_instanceView->scrollTo(first);
}
