/*
 * Turns the boxes and lists of the search panel into one shared filter record. The constructor
 * wires the controls to their slots, copies the instance's loaders into the record, then builds
 * the loader boxes, loads the version list and applies the starting values, in that order. Later,
 * when the user changes a condition, a slot or lambda edits the record, sets the changed flag and
 * emits filterChanged(). Game versions reach the controls through a chain: the version list, a
 * proxy that filters by type, one that shows ids and, for the single choice, one that adds a first
 * row.
 */
#include "ModFilterWidget.h"

#include "ModFilterWidgetForm.h"
#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "meta/BaseVersionList.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "platforms/ResourceAPI.h"
#include "settings/SettingsObject.h"
#include "ui/framework/VersionProxyModel.h"
#include "utils/Filters.h"
#include "utils/Json.h"

#include <QAbstractListModel>
#include <QIdentityProxyModel>

namespace {

const QString disclosureSetting = QStringLiteral("DisclosureFilter");

// Every row reads as its version id.
class VersionBasicModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Display and user role both give the id, so a row can be found by its text and currentData()
    // yields the same id. Other roles come back empty.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::UserRole)
            return {};
        return QIdentityProxyModel::data(index, BaseVersionList::VersionIdRole);
    }
};

// "All Versions" in front of the versions. Any change of the versions resets the list, which is short.
class AllVersionProxyModel : public QAbstractListModel {
public:
    // The source is kept as a plain pointer and must live as long as this model; here both are
    // children of the filter widget.
    AllVersionProxyModel(QAbstractItemModel* source, QObject* parent) : QAbstractListModel(parent), m_source(source)
    {
        connect(source, &QAbstractItemModel::modelReset, this, &AllVersionProxyModel::sourceChanged);
        connect(source, &QAbstractItemModel::layoutChanged, this, &AllVersionProxyModel::sourceChanged);
        connect(source, &QAbstractItemModel::rowsInserted, this, &AllVersionProxyModel::sourceChanged);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &AllVersionProxyModel::sourceChanged);
        connect(source, &QAbstractItemModel::dataChanged, this, &AllVersionProxyModel::sourceChanged);
    }

    // The extra row is there even while the source is empty. A valid parent has no children,
    // because the list is flat.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_source->rowCount() + 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Rows are shifted by one: row 3 here is row 2 of the source, and row 0 has no source row.
        if (index.row() > 0)
            return m_source->index(index.row() - 1, 0).data(role);
        if (role == Qt::DisplayRole)
            return ModFilterWidget::tr("All Versions");
        // Marks the row independently of its translated text; onVersionFilterTextChanged() tests
        // for this value.
        if (role == Qt::UserRole)
            return QStringLiteral("all");
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (index.row() == 0)
            return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        return m_source->flags(m_source->index(index.row() - 1, 0));
    }

private:
    void sourceChanged()
    {
        // A reset makes views reread the whole list, which spares shifting the source's row
        // numbers for each kind of change.
        beginResetModel();
        endResetModel();
    }

    QAbstractItemModel* m_source;
};

// Inverse of disclosureCode(), found by trying the kinds 1 to 15. An unknown code gives 0, which
// names no kind. A kind added to the code table needs this bound raised too.
ModFilterWidget::DisclosureKind disclosureOfCode(const QString& code)
{
    for (quint8 value = 1; value <= 15; ++value) {
        const auto kind = static_cast<ModFilterWidget::DisclosureKind>(value);
        if (ModFilterWidget::disclosureCode(kind) == code)
            return kind;
    }
    return ModFilterWidget::DisclosureKind{0};
}

// Null without the application, as in tests of the widget alone: nothing is then stored.
SettingsObject* settings()
{
    Application* application = launcherApplication();
    return application ? application->settings() : nullptr;
}

}  // namespace

QString ModFilterWidget::disclosureCode(DisclosureKind kind)
{
    static const char* const codes[] = {
        "ai_content",        "ai_content_code",         "ai_content_assets",   "ai_content_text", "ai_content_functionality",
        "advertisements",    "epilepsy_triggers",       "system_interactions", "telemetry",       "telemetry_opt_in",
        "telemetry_opt_out", "telemetry_always_active", "derivative_work",     "paid_features",   "archived"};
    const auto value = static_cast<quint8>(kind);
    // Kinds count from 1 and the table from 0: kind 9 gives codes[8], "telemetry", while 0 and 16
    // give an empty string. Position is the only link to the kind, so the table's order must stay.
    if (value < 1 || value > std::size(codes))
        return {};
    return QLatin1String(codes[value - 1]);
}

bool ModFilterWidget::Filter::checkModpackFilters(const ModPlatform::IndexedVersion& version) const
{
    // A version that names no loader passes whatever loaders are wanted; otherwise one shared
    // loader is enough.
    if (!loaders.isEmpty() && !version.loaders.isEmpty() && !loaders.intersects(version.loaders))
        return false;
    // With Release and Beta wanted, an Alpha version is refused here.
    if (!releases.empty() && std::find(releases.begin(), releases.end(), version.versionType) == releases.end())
        return false;
    if (versions.empty())
        return true;
    // One match among the wanted versions is enough. Side, categories, open source, installed
    // state and disclosures play no part in the result.
    return std::any_of(versions.begin(), versions.end(),
                       [&version](const Version& wanted) { return version.mcVersion.contains(wanted.toString(), Qt::CaseSensitive); });
}

ModFilterWidget* ModFilterWidget::create(MinecraftInstance* instance, bool extended, const ResourceAPI* api)
{
    return new ModFilterWidget(instance, extended, api);
}

// The order matters: the form must exist before models and signals are attached, the record needs
// its loaders before buildLoaderBoxes() reads them, and the slots are connected before
// prepareBasicFilter() sets starting values, so a control changed there runs its slot. Signals
// emitted meanwhile reach no owner, as nobody outside can have connected yet.
ModFilterWidget::ModFilterWidget(MinecraftInstance* instance, bool extended, const ResourceAPI* api)
    : QTabWidget(nullptr), m_ui(new Ui_ModFilterWidget), m_instance(instance), m_filter(std::make_shared<Filter>())
{
    m_versionsProxy = new VersionProxyModel(this);
    m_ui->setupUi(this);
    // The same filter that onShowAllVersionsChanged() sets for an unticked box, so the list agrees
    // with the box's starting state.
    m_versionsProxy->setFilter(BaseVersionList::TypeRole, Filters::equals(QStringLiteral("release")));
    auto* basicModel = new VersionBasicModel(this);
    basicModel->setSourceModel(m_versionsProxy);

    // The extended panel lets several versions be ticked; the plain one offers a single version or
    // all of them and hides the controls for side, open source and disclosures.
    if (extended) {
        if (!m_instance)
            m_ui->environmentGroup->hide();
        m_ui->versions->setSourceModel(basicModel);
        m_ui->versions->setSeparator(QStringLiteral(", "));
        m_ui->versions->setDefaultText(tr("All Versions"));
        m_ui->version->hide();
    } else {
        m_ui->version->setModel(new AllVersionProxyModel(basicModel, this));
        // The casts give the braced list one element type, without which the loop could not deduce
        // it.
        for (QWidget* hidden : {static_cast<QWidget*>(m_ui->versions), static_cast<QWidget*>(m_ui->showAllVersions),
                                static_cast<QWidget*>(m_ui->environmentGroup), static_cast<QWidget*>(m_ui->disclosureGroup),
                                static_cast<QWidget*>(m_ui->openSource)})
            hidden->hide();
    }

    connect(m_ui->showAllVersions, &QCheckBox::stateChanged, this, &ModFilterWidget::onShowAllVersionsChanged);
    // This signal and the next lead to the same slot, which rereads the ticked items; a call that
    // finds them unchanged emits nothing.
    connect(m_ui->versions, &QComboBox::currentIndexChanged, this, &ModFilterWidget::onVersionFilterChanged);
    connect(m_ui->versions, &CheckComboBox::checkedItemsChanged, this, [this] { onVersionFilterChanged(0); });
    connect(m_ui->version, &QComboBox::currentTextChanged, this, &ModFilterWidget::onVersionFilterTextChanged);

    if (m_instance)
        m_filter->loaders = m_instance->getPackProfile()->getSupportedModLoadersOrOverride();
    buildLoaderBoxes(api);

    if (extended) {
        connect(m_ui->clientSide, &QCheckBox::stateChanged, this, &ModFilterWidget::onSideFilterChanged);
        connect(m_ui->serverSide, &QCheckBox::stateChanged, this, &ModFilterWidget::onSideFilterChanged);
    }
    connect(m_ui->hideInstalled, &QCheckBox::stateChanged, this, &ModFilterWidget::onHideInstalledFilterChanged);
    connect(m_ui->openSource, &QCheckBox::stateChanged, this, &ModFilterWidget::onOpenSourceFilterChanged);
    for (QCheckBox* release : {m_ui->releaseCb, m_ui->betaCb, m_ui->alphaCb, m_ui->unknownCb})
        connect(release, &QCheckBox::stateChanged, this, &ModFilterWidget::onReleaseFilterChanged);
    for (QCheckBox* disclosure : std::as_const(m_ui->disclosureBoxes))
        connect(disclosure, &QCheckBox::stateChanged, this, &ModFilterWidget::onDisclosureFilterChanged);

    // An explicit hide keeps the panel hidden when a parent is shown later, until show() is called
    // on it.
    hide();
    // Comes before prepareBasicFilter(), which looks up the instance's version among the rows; a
    // list already loaded can then be searched.
    loadVersionList();
    prepareBasicFilter();
}

ModFilterWidget::~ModFilterWidget()
{
    // Frees only the object holding the pointers; the widgets belong to their Qt parents.
    delete m_ui;
}

// Adds a box for each loader the platform supports, except DataPack. A loader that has no
// component id and is not ticked is held back until Show More is clicked.
void ModFilterWidget::buildLoaderBoxes(const ResourceAPI* api)
{
    QList<QCheckBox*> heldBack;
    for (const ModLoaderType type : ModLoaderType::all()) {
        if (type == ModLoaderType::DataPack || !api->supportsModLoader(type))
            continue;
        auto* box = new QCheckBox(type.displayName(), m_ui->loaderGroup);
        // Set before the connection below, so the starting state neither edits the record nor
        // emits.
        box->setChecked(m_filter->loaders.contains(type));
        if (const auto icon = type.icon())
            box->setIcon(QIcon::fromTheme(*icon));
        if (!type.componentId() && !box->isChecked()) {
            box->hide();
            heldBack.append(box);
        }
        m_ui->loadersLayout->addWidget(box);
        // The type is captured by value because the loop variable is gone when the box is toggled.
        // No comparison is needed, since toggled comes only with a real change of state.
        connect(box, &QCheckBox::toggled, this, [this, type](bool checked) {
            if (checked)
                m_filter->loaders.insert(type);
            else
                m_filter->loaders.remove(type);
            m_changed = true;
            emit filterChanged();
        });
    }
    if (heldBack.isEmpty()) {
        m_ui->showMoreButton->hide();
        return;
    }
    // The list is copied into the lambda because the local one ends with this method. One click is
    // enough, as the button then hides itself.
    connect(
        m_ui->showMoreButton, &QPushButton::clicked, this,
        [this, heldBack] {
            m_ui->showMoreButton->hide();
            for (QCheckBox* box : heldBack)
                box->show();
        },
        Qt::SingleShotConnection);
}

// Attaches the list at once if it is loaded or offers no load task, and otherwise when the task
// ends. Without the application or the list, the proxy stays without versions.
void ModFilterWidget::loadVersionList()
{
    Application* application = launcherApplication();
    if (!application)
        return;
    m_versionList = application->metadataIndex()->get(QStringLiteral("net.minecraft"));
    if (!m_versionList)
        return;
    if (m_versionList->isLoaded()) {
        m_versionsProxy->setSourceModel(m_versionList.get());
        return;
    }
    m_versionListLoad = m_versionList->getLoadTask(false);
    if (!m_versionListLoad) {
        m_versionsProxy->setSourceModel(m_versionList.get());
        return;
    }
    // Connected before the start, so that a task that ends quickly is still heard.
    connect(m_versionListLoad.get(), &Task::failed, this, [this] {
        m_ui->versions->setEnabled(false);
        m_ui->showAllVersions->setEnabled(false);
    });
    connect(m_versionListLoad.get(), &Task::finished, this, [this] { m_versionsProxy->setSourceModel(m_versionList.get()); });
    // The task may already be running and must then not be started again.
    if (!m_versionListLoad->isRunning())
        m_versionListLoad->start();
}

void ModFilterWidget::prepareBasicFilter()
{
    m_filter->openSource = false;
    if (m_instance) {
        m_filter->side = 0;
        m_filter->hideInstalled = false;
        const QString gameVersion = m_instance->getPackProfile()->getComponentVersion(QStringLiteral("net.minecraft"));
        m_filter->versions.emplace_back(gameVersion);
        m_ui->versions->setCheckedItems({gameVersion});
        // findData() gives -1 if the version is not among the rows, which leaves the box without a
        // current row.
        m_ui->version->setCurrentIndex(m_ui->version->findData(gameVersion, Qt::DisplayRole));
    } else {
        m_ui->hideInstalled->hide();
    }
    restoreDisclosures();
}

void ModFilterWidget::restoreDisclosures()
{
    // Unknown or repeated codes are dropped: the record holds only kinds a box stands for.
    if (!settings())
        return;
    // Read into a local list first: ticking a box below runs onDisclosureFilterChanged(), which
    // rewrites the setting from the boxes ticked so far.
    const QStringList stored = Json::toStringList(settings()->get(disclosureSetting).toString());
    for (const QString& code : stored) {
        const DisclosureKind kind = disclosureOfCode(code);
        if (kind == DisclosureKind{0})
            continue;
        if (std::find(m_filter->disclosures.begin(), m_filter->disclosures.end(), kind) != m_filter->disclosures.end())
            continue;
        // Added before the box is ticked. With kinds 1 and 9 stored, the slot rebuilds the list as
        // {1}, then as {1, 9}, finds it equal to the record both times and emits nothing.
        m_filter->disclosures.push_back(kind);
        m_ui->disclosureBoxes.at(static_cast<int>(kind) - 1)->setChecked(true);
    }
}

std::shared_ptr<ModFilterWidget::Filter> ModFilterWidget::getFilter()
{
    m_changed = false;
    return m_filter;
}

void ModFilterWidget::setLoaderVersionOnly(bool only)
{
    if (!only)
        return;
    for (QWidget* hidden : {static_cast<QWidget*>(m_ui->categoryGroup), static_cast<QWidget*>(m_ui->environmentGroup),
                            static_cast<QWidget*>(m_ui->hideInstalled), static_cast<QWidget*>(m_ui->openSource),
                            static_cast<QWidget*>(m_ui->releaseGroup), static_cast<QWidget*>(m_ui->disclosureGroup)})
        hidden->hide();
}

// The comparison comes before the move, which leaves value with unspecified contents. Both
// parameters share T, so a caller must pass exactly the field's type.
template <typename T>
void ModFilterWidget::update(T& field, T value)
{
    m_changed = !(field == value);
    field = std::move(value);
    if (m_changed)
        emit filterChanged();
}

void ModFilterWidget::onVersionFilterChanged(int)
{
    QStringList checked = m_ui->versions->checkedItems();
    // Sorting makes the comparison in update() independent of the order of ticking. It is a sort
    // of text, so "1.20" comes before "1.9", which is enough for testing equality.
    checked.sort(Qt::CaseSensitive);
    std::vector<Version> versions;
    for (const QString& text : std::as_const(checked))
        versions.emplace_back(text);
    update(m_filter->versions, std::move(versions));
}

// Serves the single-choice list: the record ends up with one version, or with none for the "All
// Versions" row.
void ModFilterWidget::onVersionFilterTextChanged(const QString& text)
{
    m_filter->versions.clear();
    // No current row (the instance's version not listed yet) reads as no condition, not as a version "".
    if (m_ui->version->currentData(Qt::UserRole).toString() != QStringLiteral("all") && !text.isEmpty())
        m_filter->versions.emplace_back(text);
    m_changed = true;
    emit filterChanged();
}

void ModFilterWidget::onSideFilterChanged()
{
    const bool client = m_ui->clientSide->checkState() == Qt::Checked;
    const bool server = m_ui->serverSide->checkState() == Qt::Checked;
    // Client is bit 1 and server bit 2, so both ticked give 1 | 2 = 3. The cast matches the
    // field's type, as update() requires.
    update(m_filter->side, static_cast<quint8>((client ? 1 : 0) | (server ? 2 : 0)));
}

void ModFilterWidget::onHideInstalledFilterChanged()
{
    update(m_filter->hideInstalled, m_ui->hideInstalled->checkState() == Qt::Checked);
}

// Changes which versions are listed; this slot itself does not touch the record.
void ModFilterWidget::onShowAllVersionsChanged()
{
    if (m_ui->showAllVersions->checkState() == Qt::Checked)
        m_versionsProxy->clearFilters();
    else
        m_versionsProxy->setFilter(BaseVersionList::TypeRole, Filters::equals(QStringLiteral("release")));
}

void ModFilterWidget::onOpenSourceFilterChanged()
{
    update(m_filter->openSource, m_ui->openSource->checkState() == Qt::Checked);
}

void ModFilterWidget::onReleaseFilterChanged()
{
    using Type = ModPlatform::IndexedVersionType;
    // The fixed order of the boxes makes the result independent of the order of clicks: Alpha
    // ticked before Release still gives {Release, Alpha}.
    std::vector<Type> releases;
    const std::pair<QCheckBox*, Type> boxes[] = {
        {m_ui->releaseCb, Type::Release}, {m_ui->betaCb, Type::Beta}, {m_ui->alphaCb, Type::Alpha}, {m_ui->unknownCb, Type::Unknown}};
    for (const auto& [box, type] : boxes) {
        if (box->checkState() == Qt::Checked)
            releases.push_back(type);
    }
    update(m_filter->releases, std::move(releases));
}

// Box i stands for kind i + 1, so box 8 is kind 9. The codes go to the application settings, where
// a panel built later finds them through restoreDisclosures().
void ModFilterWidget::onDisclosureFilterChanged()
{
    std::vector<DisclosureKind> disclosures;
    QStringList codes;
    for (int i = 0; i < m_ui->disclosureBoxes.size(); ++i) {
        if (m_ui->disclosureBoxes.at(i)->checkState() != Qt::Checked)
            continue;
        const auto kind = static_cast<DisclosureKind>(i + 1);
        disclosures.push_back(kind);
        codes.append(disclosureCode(kind));
    }
    if (settings())
        settings()->set(disclosureSetting, Json::fromStringList(codes));
    update(m_filter->disclosures, std::move(disclosures));
}

void ModFilterWidget::setCategories(const QList<ModPlatform::Category>& categories)
{
    m_categories = categories;
    // A second list replaces the boxes of the first.
    if (QLayout* old = m_ui->categoryGroup->layout()) {
        // takeAt() hands over the item, and deleting an item does not delete its box, so both are
        // deleted here. The old layout has to go as well, because a widget accepts no second one.
        while (QLayoutItem* item = old->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        delete old;
    }
    auto* layout = new QVBoxLayout(m_ui->categoryGroup);
    for (const ModPlatform::Category& category : categories) {
        QString text = category.name;
        // Qt reads a single & in a check box text as a shortcut mark, so it is doubled to be
        // shown. "food-drink" becomes "food drink", which the font below displays as "Food Drink".
        text.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* box = new QCheckBox(text, m_ui->categoryGroup);
        QFont font = box->font();
        font.setCapitalization(QFont::Capitalize);
        box->setFont(font);
        layout->addWidget(box);
        // The id is captured by value, since the category list belongs to the caller and may be
        // gone when the box is toggled.
        connect(box, &QCheckBox::toggled, this, [this, id = category.id](bool checked) {
            if (checked)
                m_filter->categoryIds.append(id);
            else
                m_filter->categoryIds.removeOne(id);
            m_changed = true;
            emit filterChanged();
        });
    }
}
