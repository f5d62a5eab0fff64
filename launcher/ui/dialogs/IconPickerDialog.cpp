/*
 * Shows the application's icon list as a grid and records the key of the chosen icon in
 * selectedIconKey. Rows pass through a proxy that applies the search text first and the category
 * second, while a delegate fixes the drawn icon size. execWithSelection() presets the key and runs
 * the dialog; a later selection or double-click overwrites it. Adding and removing act on the
 * shared icon list at once, so cancelling the dialog does not undo them.
 */
#include "ui/dialogs/IconPickerDialog.h"
#include "ui_IconPickerDialog.h"

#include "app/Application.h"
#include "filesystem/DesktopServices.h"
#include "services/IconList.h"
#include "services/IconUtils.h"
#include "ui/framework/GuiUtil.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

namespace {

IconList* icons()
{
    return launcherApplication()->icons();
}

bool isModpackIcon(const TVSIcon& icon)
{
    static const QStringList prefixes{QStringLiteral("curseforge_"), QStringLiteral("modrinth_"), QStringLiteral("ftb_"),
                                      QStringLiteral("technic_"), QStringLiteral("atl_")};
    const QString name = icon.name();
    // A built-in icon is ruled out whatever its name. Otherwise case is ignored but the underscore
    // counts: "Modrinth_foo" matches, "modrinthfoo" does not.
    return !icon.isBuiltIn() && std::any_of(prefixes.cbegin(), prefixes.cend(),
                                            [&name](const QString& prefix) { return name.startsWith(prefix, Qt::CaseInsensitive); });
}

}  // namespace

// The icon list narrowed by the search text and the category, with a tooltip and a fixed cell size.
class IconProxyModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    IconPickerDialog::IconPickerCategory category() const { return m_category; }
    void setCategory(IconPickerDialog::IconPickerCategory category)
    {
        m_category = category;
        // Makes the proxy run filterAcceptsRow() again; without it the rows of the former category
        // would stay.
        invalidateFilter();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ToolTipRole)
            return QSortFilterProxyModel::data(index, Qt::DisplayRole);
        if (role == Qt::SizeHintRole)
            return QSize(100, 78);
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!QSortFilterProxyModel::filterAcceptsRow(row, parent))
            return false;
        if (m_category == IconPickerDialog::All)
            return true;
        // The category depends on the icon object, so the row's key is looked up in the list. A
        // key without an icon hides the row here, though it still shows under All, which returns
        // earlier.
        const TVSIcon* icon = icons()->icon(sourceModel()->index(row, 0, parent).data(Qt::UserRole).toString());
        if (!icon)
            return false;
        switch (m_category) {
            case IconPickerDialog::BuiltIn:
                return icon->isBuiltIn();
            case IconPickerDialog::Modpacks:
                return isModpackIcon(*icon);
            // Custom takes what the other two leave, so no icon falls into two of the three
            // categories.
            default:
                return !icon->isBuiltIn() && !isModpackIcon(*icon);
        }
    }

    // Keys with a backslash come last.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const QString a = left.data(Qt::UserRole).toString();
        const QString b = right.data(Qt::UserRole).toString();
        const bool aNested = a.contains(QLatin1Char('\\'));
        const bool bNested = b.contains(QLatin1Char('\\'));
        // With exactly one nested key, the left one sorts first only if the right one is nested:
        // "zebra" precedes "a\b". Two keys of the same kind fall through to the locale's order.
        if (aNested != bNested)
            return bNested;
        return QString::localeAwareCompare(a, b) < 0;
    }

private:
    IconPickerDialog::IconPickerCategory m_category = IconPickerDialog::All;
};

// Draws every icon at the same size.
class DecorSizeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set after the base call, which fills the option from the model and would otherwise
        // overwrite the size.
        option->decorationSize = QSize(48, 48);
    }
};

IconPickerDialog::IconPickerDialog(QWidget* parent) : QDialog(parent), ui(new Ui::IconPickerDialog)
{
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);

    static const QStringList categories{tr("All"), tr("Built-in"), tr("Modpacks"), tr("Custom")};
    // The category travels as item data because the separator takes position 1 and shifts the
    // rest: Modpacks sits at index 3 but has the value 2.
    ui->contextCombo->addItem(categories.at(0), All);
    ui->contextCombo->insertSeparator(1);
    ui->contextCombo->addItem(categories.at(1), BuiltIn);
    ui->contextCombo->addItem(categories.at(2), Modpacks);
    ui->contextCombo->addItem(categories.at(3), Custom);

    m_proxy = new IconProxyModel(this);
    m_proxy->setSourceModel(icons());
    // Keeps icons that are added or changed while the dialog is open sorted and filtered.
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->sort(0, Qt::AscendingOrder);
    ui->iconView->setModel(m_proxy);
    ui->iconView->viewport()->setAcceptDrops(true);
    ui->iconView->installEventFilter(this);
    // The view does not take ownership of a delegate, so the view is also made its parent, which
    // deletes it.
    ui->iconView->setItemDelegate(new DecorSizeDelegate(ui->iconView));

    QPushButton* add = ui->buttonBox->addButton(tr("Add Icon"), QDialogButtonBox::ResetRole);
    connect(add, &QPushButton::clicked, this, &IconPickerDialog::addNewIcon);
    m_removeButton = ui->buttonBox->addButton(tr("Remove Icon"), QDialogButtonBox::ResetRole);
    connect(m_removeButton, &QPushButton::clicked, this, &IconPickerDialog::removeSelectedIcon);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    QPushButton* folder = ui->buttonBox->addButton(tr("Open Folder"), QDialogButtonBox::ResetRole);
    connect(folder, &QPushButton::clicked, this, &IconPickerDialog::openFolder);

    connect(ui->iconView, &QListView::doubleClicked, this, &IconPickerDialog::activated);
    // The selection model is created by setModel(), so this connection has to come after it.
    connect(ui->iconView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &IconPickerDialog::selectionChanged);
    connect(ui->searchLine, &QLineEdit::textChanged, this, &IconPickerDialog::filterIcons);
    connect(ui->contextCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { filterIconsByCategory(IconPickerCategory(ui->contextCombo->itemData(index).toInt())); });
}

IconPickerDialog::~IconPickerDialog()
{
    delete ui;
}

int IconPickerDialog::execWithSelection(const QString& key)
{
    // Stored first, so the given key stands even if no row gets selected for it.
    selectedIconKey = key;
    const QModelIndex index = m_proxy->mapFromSource(icons()->index(icons()->getIconIndex(key), 0));
    ui->iconView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::SelectCurrent);
    // Queued, so the scroll runs inside exec()'s event loop rather than before the dialog is
    // shown. The slot is found by its name and argument type, so both must match its declaration.
    QMetaObject::invokeMethod(this, "delayed_scroll", Qt::QueuedConnection, Q_ARG(QModelIndex, index));
    return exec();
}

bool IconPickerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->iconView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Plus) {
            addNewIcon();
            // Returning true keeps the view from handling the key as well.
            return true;
        }
        if (key == Qt::Key_Delete) {
            removeSelectedIcon();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void IconPickerDialog::selectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    // A mere deselection, as when the filter hides the selected row, leaves the earlier key in
    // place.
    if (selected.isEmpty())
        return;
    const QString key = selected.first().topLeft().data(Qt::UserRole).toString();
    if (!key.isEmpty())
        selectedIconKey = key;
    // Removal is offered only for an icon that has a file of its own to remove.
    m_removeButton->setEnabled(icons()->iconFileExists(selectedIconKey));
}

void IconPickerDialog::activated(const QModelIndex& index)
{
    // Stored before accept(), since the caller reads the key once exec() returns.
    selectedIconKey = index.data(Qt::UserRole).toString();
    accept();
}

void IconPickerDialog::delayed_scroll(const QModelIndex& index)
{
    ui->iconView->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void IconPickerDialog::addNewIcon()
{
    const QStringList files = GuiUtil::browseForFiles(QStringLiteral("icons"), tr("Select Icons"),
                                                      tr("Icons %1").arg(IconUtils::getIconFilter()), QString(), this);
    if (files.isEmpty())
        return;
    // Strips only the last suffix, so "my.icon.png" gives "my.icon". Of several chosen files, only
    // the first one is selected afterwards.
    const QString key = QFileInfo(files.first()).completeBaseName();
    // Queued: the list reports the new icon while it installs it, and has it by the time this runs.
    connect(
        icons(), &IconList::iconUpdated, this,
        [this, key] {
            const QModelIndex index = m_proxy->mapFromSource(icons()->index(icons()->getIconIndex(key), 0));
            ui->iconView->setCurrentIndex(index);
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Comes after the connection, as a report sent during installation would otherwise be missed.
    icons()->installIcons(files);
}

void IconPickerDialog::removeSelectedIcon()
{
    // Permanent deletion is the fallback for when moving to the trash reports failure.
    if (!icons()->trashIcon(selectedIconKey))
        icons()->deleteIcon(selectedIconKey);
}

void IconPickerDialog::openFolder()
{
    DesktopServices::openPath(icons()->iconDirectory(selectedIconKey), true);
}

void IconPickerDialog::filterIcons(const QString& text)
{
    // The text is matched literally, so "." or "*" has no special meaning, and an empty text lets
    // every name through.
    m_proxy->setFilterFixedString(text);
}

void IconPickerDialog::filterIconsByCategory(IconPickerCategory category)
{
    // Choosing the current category again skips a needless pass over all rows.
    if (category != m_proxy->category())
        m_proxy->setCategory(category);
}
