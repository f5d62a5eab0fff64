#include "ui/download/ModFilterWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "app/Application.h"
#include "meta/BaseVersionList.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "settings/SettingsObject.h"
#include "ui/framework/CheckComboBox.h"
#include "ui/framework/VersionProxyModel.h"
#include "utils/Filters.h"
#include "utils/Json.h"

using ModPlatform::IndexedVersionType;

namespace {

const QString allVersions = QStringLiteral("all");

// Every row of the versions proxy reads as its version id.
class VersionBasicModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::UserRole)
            return {};
        return QIdentityProxyModel::data(index, BaseVersionList::VersionIdRole);
    }
};

struct DisclosureBox {
    const char* objectName;
    const char* text;
    ModFilterWidget::DisclosureKind kind;
    const char* code;
};

using Kind = ModFilterWidget::DisclosureKind;
const DisclosureBox disclosureBoxes[] = {
    {"aiContent", QT_TRANSLATE_NOOP("ModFilterWidget", "AI content"), Kind::AiContent, "ai_content"},
    {"aiContentCode", QT_TRANSLATE_NOOP("ModFilterWidget", "AI content (code)"), Kind::AiContentCode, "ai_content_code"},
    {"aiContentAssets", QT_TRANSLATE_NOOP("ModFilterWidget", "AI content (assets)"), Kind::AiContentAssets, "ai_content_assets"},
    {"aiContentText", QT_TRANSLATE_NOOP("ModFilterWidget", "AI content (text)"), Kind::AiContentText, "ai_content_text"},
    {"aiContentFunctionality", QT_TRANSLATE_NOOP("ModFilterWidget", "AI content (functionality)"), Kind::AiContentFunctionality,
     "ai_content_functionality"},
    {"advertisements", QT_TRANSLATE_NOOP("ModFilterWidget", "Advertisements"), Kind::Advertisements, "advertisements"},
    {"epilepsyTriggers", QT_TRANSLATE_NOOP("ModFilterWidget", "Epilepsy triggers"), Kind::EpilepsyTriggers, "epilepsy_triggers"},
    {"systemInteractions", QT_TRANSLATE_NOOP("ModFilterWidget", "System interactions"), Kind::SystemInteractions, "system_interactions"},
    {"telemetry", QT_TRANSLATE_NOOP("ModFilterWidget", "Telemetry"), Kind::Telemetry, "telemetry"},
    {"telemetryOptIn", QT_TRANSLATE_NOOP("ModFilterWidget", "Telemetry (opt-in)"), Kind::TelemetryOptIn, "telemetry_opt_in"},
    {"telemetryOptOut", QT_TRANSLATE_NOOP("ModFilterWidget", "Telemetry (opt-out)"), Kind::TelemetryOptOut, "telemetry_opt_out"},
    {"telemetryAlwaysActive", QT_TRANSLATE_NOOP("ModFilterWidget", "Telemetry (always active)"), Kind::TelemetryAlwaysActive,
     "telemetry_always_active"},
    {"derivativeWork", QT_TRANSLATE_NOOP("ModFilterWidget", "Derivative work"), Kind::DerivativeWork, "derivative_work"},
    {"paidFeatures", QT_TRANSLATE_NOOP("ModFilterWidget", "Paid features"), Kind::PaidFeatures, "paid_features"},
    {"archived", QT_TRANSLATE_NOOP("ModFilterWidget", "Archived"), Kind::Archived, "archived"},
};

SettingsObject* globalSettings()
{
    Application* application = launcherApplication();
    return application ? application->settings() : nullptr;
}

QCheckBox* addCheckBox(QLayout* layout, const QString& objectName, const QString& text)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(objectName);
    layout->addWidget(box);
    return box;
}

QGroupBox* addGroup(QLayout* layout, const QString& objectName, const QString& title)
{
    auto* group = new QGroupBox(title);
    group->setObjectName(objectName);
    new QVBoxLayout(group);
    layout->addWidget(group);
    return group;
}

}  // namespace

bool ModFilterWidget::Filter::checkModpackFilters(const ModPlatform::IndexedVersion& version) const
{
    if (!loaders.isEmpty() && !version.loaders.isEmpty() && !loaders.intersects(version.loaders))
        return false;
    if (!releases.empty() && std::find(releases.cbegin(), releases.cend(), version.versionType) == releases.cend())
        return false;
    // By text, not by order: 1.20 is not 1.20.0.
    if (!versions.empty() && std::none_of(versions.cbegin(), versions.cend(),
                                          [&version](const Version& wanted) { return version.mcVersion.contains(wanted.toString()); }))
        return false;
    return true;
}

ModFilterWidget* ModFilterWidget::create(MinecraftInstance* instance, bool extended, const ResourceAPI* api)
{
    return new ModFilterWidget(instance, extended, api);
}

ModFilterWidget::ModFilterWidget(MinecraftInstance* instance, bool extended, const ResourceAPI* api)
    : m_instance(instance), m_extended(extended), m_versionsProxy(new VersionProxyModel(this))
{
    // Only release versions until the user allows others.
    m_versionsProxy->setFilter(BaseVersionList::TypeRole, Filters::equals(QStringLiteral("release")));
    buildForm();
    buildLoaderBoxes(api);
    buildDisclosureBoxes();
    hide();
    loadVersionList();
    restoreDisclosures();
}

ModFilterWidget::~ModFilterWidget() = default;

std::shared_ptr<ModFilterWidget::Filter> ModFilterWidget::getFilter()
{
    m_changed = false;
    return m_filter;
}

void ModFilterWidget::buildForm()
{
    setWindowTitle(tr("Form"));
    setMinimumWidth(275);
    setMaximumWidth(310);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scrollArea = new QScrollArea;
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setMinimumWidth(275);
    scrollArea->setWidgetResizable(true);
    scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    outer->addWidget(scrollArea);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* layout = new QVBoxLayout(contents);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    scrollArea->setWidget(contents);

    m_categoryGroup = addGroup(layout, QStringLiteral("categoryGroup"), tr("Categories"));

    QGroupBox* loaderGroup = addGroup(layout, QStringLiteral("loaderGroup"), tr("Loaders"));
    m_loadersLayout = new QVBoxLayout;
    m_loadersLayout->setObjectName(QStringLiteral("loadersLayout"));
    static_cast<QVBoxLayout*>(loaderGroup->layout())->addLayout(m_loadersLayout);
    m_showMoreButton = new QPushButton(tr("Show More"));
    m_showMoreButton->setObjectName(QStringLiteral("showMoreButton"));
    m_showMoreButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    loaderGroup->layout()->addWidget(m_showMoreButton);

    QGroupBox* versionGroup = addGroup(layout, QStringLiteral("minecraftVersionGroup"), tr("Versions"));
    auto* versionNames = new VersionBasicModel(this);
    versionNames->setSourceModel(m_versionsProxy);
    m_versions = new CheckComboBox;
    m_versions->setObjectName(QStringLiteral("versions"));
    versionGroup->layout()->addWidget(m_versions);
    m_version = new QComboBox;
    m_version->setObjectName(QStringLiteral("version"));
    versionGroup->layout()->addWidget(m_version);
    m_showAllVersions = addCheckBox(versionGroup->layout(), QStringLiteral("showAllVersions"), tr("Allow selecting non-release versions"));
    if (m_extended) {
        m_versions->setSourceModel(versionNames);
        m_versions->setSeparator(QStringLiteral(", "));
        m_versions->setDefaultText(tr("All Versions"));
        m_version->hide();
        connect(m_versions, &CheckComboBox::checkedItemsChanged, this, &ModFilterWidget::onVersionFilterChanged);
        connect(m_showAllVersions, &QCheckBox::stateChanged, this, &ModFilterWidget::onShowAllVersionsChanged);
    } else {
        m_versions->hide();
        m_showAllVersions->hide();
        fillSingleVersionBox();
        connect(m_versionsProxy, &QAbstractItemModel::modelReset, this, &ModFilterWidget::fillSingleVersionBox);
        connect(m_version, &QComboBox::currentTextChanged, this, &ModFilterWidget::onVersionFilterTextChanged);
    }

    m_openSource = addCheckBox(layout, QStringLiteral("openSource"), tr("Open source only"));
    m_openSource->setVisible(m_extended);
    connect(m_openSource, &QCheckBox::stateChanged, this, &ModFilterWidget::onOpenSourceFilterChanged);

    QGroupBox* releaseGroup = addGroup(layout, QStringLiteral("releaseGroup"), tr("Release type"));
    m_releaseBoxes = {{addCheckBox(releaseGroup->layout(), QStringLiteral("releaseCb"), tr("Release")), IndexedVersionType::Release},
                      {addCheckBox(releaseGroup->layout(), QStringLiteral("betaCb"), tr("Beta")), IndexedVersionType::Beta},
                      {addCheckBox(releaseGroup->layout(), QStringLiteral("alphaCb"), tr("Alpha")), IndexedVersionType::Alpha},
                      {addCheckBox(releaseGroup->layout(), QStringLiteral("unknownCb"), tr("Unknown")), IndexedVersionType::Unknown}};
    for (const auto& [box, type] : m_releaseBoxes)
        connect(box, &QCheckBox::stateChanged, this, &ModFilterWidget::onReleaseFilterChanged);

    m_disclosureGroup = addGroup(layout, QStringLiteral("disclosureGroup"), tr("Advanced exclusions"));
    m_disclosureGroup->setVisible(m_extended);
    auto* note = new QLabel(tr("These filters are saved globally"));
    note->setObjectName(QStringLiteral("label"));
    note->setWordWrap(true);
    note->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_disclosureGroup->layout()->addWidget(note);
    layout->addStretch(1);
}

void ModFilterWidget::buildLoaderBoxes(const ResourceAPI* api)
{
    QList<QCheckBox*> heldBack;
    for (const ModLoaderType type : ModLoaderType::all()) {
        if (type == ModLoaderType::DataPack || !api->supportsModLoader(type))
            continue;
        auto* box = new QCheckBox(type.displayName());
        box->setChecked(m_filter->loaders.contains(type));
        if (const auto icon = type.icon())
            box->setIcon(QIcon::fromTheme(*icon));
        // The rarer loaders wait behind "Show More".
        if (!type.componentId() && !box->isChecked()) {
            box->hide();
            heldBack.append(box);
        }
        m_loadersLayout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, type](bool checked) {
            if (checked)
                m_filter->loaders.insert(type);
            else
                m_filter->loaders.remove(type);
            report(true);
        });
    }
    if (heldBack.isEmpty()) {
        m_showMoreButton->hide();
        return;
    }
    connect(
        m_showMoreButton, &QPushButton::clicked, this,
        [this, heldBack] {
            m_showMoreButton->hide();
            for (QCheckBox* box : heldBack)
                box->show();
        },
        Qt::SingleShotConnection);
}

void ModFilterWidget::buildDisclosureBoxes()
{
    for (const DisclosureBox& entry : disclosureBoxes) {
        QCheckBox* box = addCheckBox(m_disclosureGroup->layout(), QLatin1String(entry.objectName), tr(entry.text));
        m_disclosureBoxes.append({box, entry.kind});
        connect(box, &QCheckBox::stateChanged, this, &ModFilterWidget::onDisclosureFilterChanged);
    }
}

void ModFilterWidget::loadVersionList()
{
    Application* application = launcherApplication();
    if (!application)
        return;
    m_versionList = application->metadataIndex()->get(QStringLiteral("net.minecraft"));
    if (m_versionList->isLoaded()) {
        m_versionsProxy->setSourceModel(m_versionList.get());
        return;
    }
    m_versionListLoad = m_versionList->getLoadTask(false);
    if (!m_versionListLoad) {
        m_versionsProxy->setSourceModel(m_versionList.get());
        return;
    }
    connect(m_versionListLoad.get(), &Task::failed, this, [this] {
        m_versions->setEnabled(false);
        m_showAllVersions->setEnabled(false);
    });
    connect(m_versionListLoad.get(), &Task::finished, this, [this] { m_versionsProxy->setSourceModel(m_versionList.get()); });
    if (!m_versionListLoad->isRunning())
        m_versionListLoad->start();
}

// "All Versions" and the listed versions; the choice made stays when it is still listed.
void ModFilterWidget::fillSingleVersionBox()
{
    const QString chosen = m_version->currentText();
    const QSignalBlocker quiet(m_version);
    m_version->clear();
    m_version->addItem(tr("All Versions"), allVersions);
    for (int row = 0; row < m_versionsProxy->rowCount(); ++row) {
        const QString id = m_versionsProxy->index(row, 0).data(BaseVersionList::VersionIdRole).toString();
        m_version->addItem(id, id);
    }
    m_version->setCurrentIndex(qMax(0, m_version->findText(chosen)));
}

void ModFilterWidget::restoreDisclosures()
{
    SettingsObject* settings = globalSettings();
    if (!settings)
        return;
    for (const QString& code : Json::toStringList(settings->get(QStringLiteral("DisclosureFilter")).toString())) {
        for (const DisclosureBox& entry : disclosureBoxes) {
            if (code == QLatin1String(entry.code)) {
                const auto box = std::find_if(m_disclosureBoxes.cbegin(), m_disclosureBoxes.cend(),
                                              [&entry](const auto& pair) { return pair.second == entry.kind; });
                box->first->setChecked(true);
            }
        }
    }
}

void ModFilterWidget::report(bool fieldChanged)
{
    m_changed = fieldChanged;
    if (fieldChanged)
        emit filterChanged();
}

void ModFilterWidget::onVersionFilterChanged()
{
    QStringList checked = m_versions->checkedItems();
    checked.sort(Qt::CaseSensitive);
    std::vector<Version> versions;
    for (const QString& text : checked)
        versions.emplace_back(text);
    const bool same = std::equal(versions.cbegin(), versions.cend(), m_filter->versions.cbegin(), m_filter->versions.cend(),
                                 [](const Version& a, const Version& b) { return (a <=> b) == 0; });
    m_filter->versions = std::move(versions);
    report(!same);
}

void ModFilterWidget::onVersionFilterTextChanged()
{
    m_filter->versions.clear();
    // No current row (an empty text) leaves every version allowed.
    const QString chosen = m_version->currentData(Qt::UserRole).toString();
    if (!chosen.isEmpty() && chosen != allVersions)
        m_filter->versions.emplace_back(m_version->currentText());
    report(true);
}

void ModFilterWidget::onShowAllVersionsChanged()
{
    if (m_showAllVersions->isChecked())
        m_versionsProxy->clearFilters();
    else
        m_versionsProxy->setFilter(BaseVersionList::TypeRole, Filters::equals(QStringLiteral("release")));
}

void ModFilterWidget::onOpenSourceFilterChanged()
{
    const bool openSource = m_openSource->isChecked();
    const bool fieldChanged = openSource != m_filter->openSource;
    m_filter->openSource = openSource;
    report(fieldChanged);
}

void ModFilterWidget::onReleaseFilterChanged()
{
    std::vector<IndexedVersionType> releases;
    for (const auto& [box, type] : m_releaseBoxes) {
        if (box->isChecked())
            releases.push_back(type);
    }
    const bool fieldChanged = releases != m_filter->releases;
    m_filter->releases = std::move(releases);
    report(fieldChanged);
}

void ModFilterWidget::onDisclosureFilterChanged()
{
    std::vector<DisclosureKind> disclosures;
    QStringList codes;
    for (qsizetype i = 0; i < m_disclosureBoxes.size(); ++i) {
        if (m_disclosureBoxes.at(i).first->checkState() != Qt::Checked)
            continue;
        disclosures.push_back(m_disclosureBoxes.at(i).second);
        codes.append(QLatin1String(disclosureBoxes[i].code));
    }
    if (SettingsObject* settings = globalSettings())
        settings->set(QStringLiteral("DisclosureFilter"), Json::fromStringList(codes));
    const bool fieldChanged = disclosures != m_filter->disclosures;
    m_filter->disclosures = std::move(disclosures);
    report(fieldChanged);
}

void ModFilterWidget::setCategories(const QList<ModPlatform::Category>& categories)
{
    m_categories = categories;
    // The earlier boxes go with their layout.
    qDeleteAll(m_categoryGroup->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly));
    delete m_categoryGroup->layout();
    auto* layout = new QVBoxLayout(m_categoryGroup);
    for (const ModPlatform::Category& category : categories) {
        QString text = category.name;
        text.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* box = new QCheckBox(text);
        QFont font = box->font();
        font.setCapitalization(QFont::Capitalize);
        box->setFont(font);
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, id = category.id](bool checked) {
            if (checked)
                m_filter->categoryIds.append(id);
            else
                m_filter->categoryIds.removeOne(id);
            report(true);
        });
    }
}
