/*
 * Lets the user pick a game version and, if wanted, a mod loader with its version, and hands the
 * dialog a matching creation task. The two version lists report their selections to
 * setSelectedVersion and setSelectedLoaderVersion, which store them and call suggestCurrent. The
 * loader buttons choose which list the lower widget shows, and updateLoaderList narrows it to the
 * game version or empties it with a reason. A new game version therefore updates both the
 * suggestion and the loader list.
 */
#include "ui/creation/CustomPage.h"
#include "ui_CustomPage.h"

#include "app/Application.h"
#include "instances/VanillaCreationTask.h"
#include "meta/BaseVersionList.h"
#include "meta/Index.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "utils/Filters.h"
#include "utils/Version.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

// No loader version names this game version, so the filter empties the list.
const QString noParentGameVersion = QStringLiteral("AAA");

// The result is a plain pointer that carries no ownership.
Meta::VersionList* versionListOf(const QString& uid)
{
    return launcherApplication()->metadataIndex()->get(uid).get();
}

}  // namespace

CustomPage::CustomPage(NewInstanceDialog* dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog), ui(new Ui::CustomPage)
{
    ui->setupUi(this);
    connect(ui->versionList, &VersionSelectWidget::selectedVersionChanged, this, &CustomPage::setSelectedVersion);
    // Applies the form's initial check marks, as the boxes are connected only afterwards.
    filterChanged();
    for (QCheckBox* box : {ui->alphaFilter, ui->betaFilter, ui->snapshotFilter, ui->releaseFilter, ui->experimentsFilter})
        connect(box, &QCheckBox::stateChanged, this, &CustomPage::filterChanged);
    connect(ui->refreshBtn, &QPushButton::clicked, this, &CustomPage::refresh);
    connect(ui->loaderVersionList, &VersionSelectWidget::selectedVersionChanged, this, &CustomPage::setSelectedLoaderVersion);

    auto* none = new QRadioButton(tr("None"), this);
    none->setObjectName(QStringLiteral("noneFilter"));
    ui->modLoaderLayout->addWidget(none);
    // Checked before its signal is connected, so the handler does not run here; updateLoaderList
    // is called directly below instead.
    none->setChecked(true);
    connect(none, &QRadioButton::toggled, this, [this](bool checked) {
        if (!checked)
            return;
        m_selectedLoaderVersion.reset();
        m_selectedLoader = ModLoaderType();
        updateLoaderList();
    });
    updateLoaderList();
    for (ModLoaderType loader : ModLoaderType::all()) {
        // Loaders without a component id get no button, which is why the button's handler can
        // dereference the id unchecked.
        if (loader.componentId())
            addLoaderButton(loader);
    }
    connect(ui->loaderRefreshBtn, &QPushButton::clicked, this, &CustomPage::loaderRefresh);
}

CustomPage::~CustomPage()
{
    delete ui;
}

void CustomPage::addLoaderButton(ModLoaderType loader)
{
    auto* button = new QRadioButton(loader.displayName(), this);
    button->setObjectName(loader.displayName().toLower() + QStringLiteral("Filter"));
    if (const std::optional<QString> icon = loader.icon())
        button->setIcon(QIcon::fromTheme(*icon));
    ui->modLoaderLayout->addWidget(button);
    connect(button, &QRadioButton::toggled, this, [this, loader](bool checked) {
        // A radio button also emits toggled when it loses its check mark; only the newly checked
        // one acts.
        if (!checked)
            return;
        // Set before the list is filled, so a loader version that the list reports during the next
        // calls is paired with this loader.
        m_selectedLoader = loader;
        ui->loaderVersionList->initialize(versionListOf(*loader.componentId()));
        ui->loaderVersionList->selectRecommended();
        updateLoaderList();
    });
}

void CustomPage::openedImpl()
{
    // On later visits the list is already set up and may report no new selection, so the
    // suggestion is repeated here, since another page may have replaced it.
    if (m_initialized) {
        suggestCurrent();
        return;
    }
    ui->versionList->initialize(versionListOf(QStringLiteral("net.minecraft")));
    m_initialized = true;
}

void CustomPage::retranslate()
{
    ui->retranslateUi(this);
}

void CustomPage::filterChanged()
{
    const std::pair<QCheckBox*, const char*> words[] = {{ui->alphaFilter, "(alpha)"},
                                                        {ui->betaFilter, "(beta)"},
                                                        {ui->snapshotFilter, "(snapshot)"},
                                                        {ui->releaseFilter, "(release)"},
                                                        {ui->experimentsFilter, "(experiment)"}};
    // The checked words become alternatives of one expression: alpha and release give
    // "(alpha)|(release)". The parentheses only group, so the bare word matches. With no box
    // checked the pattern is empty, which matches any text.
    QStringList checked;
    for (const auto& [box, word] : words) {
        if (box->isChecked())
            checked.append(QLatin1String(word));
    }
    ui->versionList->setFilter(BaseVersionList::TypeRole, Filters::regexp(QRegularExpression(checked.join(QLatin1Char('|')))));
}

void CustomPage::refresh()
{
    ui->versionList->loadList(true);
}

void CustomPage::loaderRefresh()
{
    // With None chosen there is no loader whose versions could be reloaded.
    if (m_selectedLoader.value() != 0)
        ui->loaderVersionList->loadList(true);
}

void CustomPage::setSelectedVersion(BaseVersion::Ptr version)
{
    m_selectedVersion = std::move(version);
    // Suggests the new game version first; updateLoaderList may then select a loader version,
    // which suggests again through setSelectedLoaderVersion.
    suggestCurrent();
    updateLoaderList();
}

void CustomPage::setSelectedLoaderVersion(BaseVersion::Ptr version)
{
    m_selectedLoaderVersion = std::move(version);
    suggestCurrent();
}

void CustomPage::showNoLoaderVersions(const QString& why)
{
    ui->loaderVersionList->setExactFilter(BaseVersionList::ParentGameVersionRole, noParentGameVersion);
    ui->loaderVersionList->setEmptyString(why);
    ui->loaderVersionList->setEmptyMode(VersionListView::EmptyString);
}

void CustomPage::updateLoaderList()
{
    // The checks run from the most basic lack to the most specific, so the user reads the first
    // thing to put right. Each early return leaves the list emptied.
    if (!m_selectedVersion) {
        showNoLoaderVersions(tr("No Minecraft version is selected."));
        return;
    }
    if (m_selectedLoader.value() == 0) {
        showNoLoaderVersions(tr("No mod loader is selected."));
        return;
    }
    const QString gameVersion = m_selectedVersion->descriptor();
    const QString noneAvailable = tr("No versions are currently available for Minecraft %1.").arg(gameVersion);
    const std::optional<Version> lowest = m_selectedLoader.minGameVersion();
    // Compared as versions, not as text: with a lowest version of 1.14, 1.9 is below it, although
    // the text "1.9" sorts after "1.14".
    if (lowest && Version(gameVersion) < *lowest) {
        showNoLoaderVersions(noneAvailable);
        return;
    }
    ui->loaderVersionList->setEmptyString(noneAvailable);
    ui->loaderVersionList->setExactIfPresentFilter(BaseVersionList::ParentGameVersionRole, gameVersion);
    ui->loaderVersionList->selectRecommended();
}

void CustomPage::suggestCurrent()
{
    // Selections can change while another page is open, and its suggestion must not be replaced
    // then.
    if (!m_isOpened)
        return;
    if (!m_selectedVersion) {
        m_dialog->setSuggestedPack(QString(), nullptr);
        return;
    }
    // Both the loader's component and its version are needed. With them the name is, for example,
    // "1.20.1 Fabric"; otherwise the plain game version "1.20.1" is suggested.
    if (m_selectedLoaderVersion && m_selectedLoader.componentId()) {
        m_dialog->setSuggestedPack(
            QStringLiteral("%1 %2").arg(m_selectedVersion->descriptor(), m_selectedLoader.displayName()),
            std::make_unique<VanillaCreationTask>(m_selectedVersion, *m_selectedLoader.componentId(), m_selectedLoaderVersion));
    } else {
        m_dialog->setSuggestedPack(m_selectedVersion->descriptor(), std::make_unique<VanillaCreationTask>(m_selectedVersion));
    }
    m_dialog->setSuggestedIcon(QStringLiteral("default"));
}
