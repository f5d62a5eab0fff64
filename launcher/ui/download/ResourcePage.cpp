/*
 * Drives one platform's page of the download dialog: a search box and sorting feed the model, a
 * row opened in the list has its versions and details loaded, and the replies fill the version box
 * and the description. Choices are handed to the parent dialog, while separate calls add them to
 * or drop them from the model. The row, the version box, m_selectedVersionIndex and the isSelected
 * marks of the project must agree, so handlers refresh the button and the box after a change.
 * setModel must run before anything that searches or reads a row, because the model pointer is
 * used unchecked.
 */
#include "ResourcePage.h"

#include "ProjectItemDelegate.h"
#include "ResourceDownloadDialog.h"
#include "ResourcePageForm.h"
#include "app/Application.h"
#include "platforms/Markdown.h"
#include "settings/SettingsObject.h"
#include "utils/Json.h"
#include "utils/StringUtils.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

namespace ResourceDownload {

namespace {

SettingsObject* settings()
{
    return launcherApplication()->settings();
}

// Builds the label from the version name plus the tags that apply: version "2.1" of unknown type
// that is both installed and selected reads "2.1 [installed] [selected]" in an untranslated
// interface.
QString versionText(const ModPlatform::IndexedVersion& version, const QVariant& installed)
{
    QString text = version.version;
    if (version.versionType != ModPlatform::IndexedVersionType::Unknown)
        text += QStringLiteral(" [%1]").arg(ModPlatform::indexedVersionTypeToString(version.versionType));
    if (version.fileId == installed)
        text += QObject::tr(" [installed]", "Mod version select");
    if (version.isSelected)
        text += QObject::tr(" [selected]", "Mod version select");
    return text;
}

// Remote texts and addresses go into the description escaped, the address as a quoted attribute, so a
// name or link of a project can add no markup.
QString link(const QString& url, const QString& text)
{
    // Both values go into one arg() call, which replaces in a single pass. With chained calls, an
    // address holding "%2F" would have its "%2" taken for the second placeholder.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

// Without an address the name stays plain text, still escaped, instead of becoming a link that
// leads nowhere.
QString linkOrText(const QString& url, const QString& text)
{
    return url.isEmpty() ? text.toHtmlEscaped() : link(url, text);
}

// Turns the names in the setting into release types, ignoring case and dropping names that match
// none of the three. An empty result means no preference, which versionListUpdated takes as
// accepting the first version. Unknown is not among the candidates, so with a preference set such
// a version is not preselected.
QList<ModPlatform::IndexedVersionType> preferredReleaseTypes()
{
    using Type = ModPlatform::IndexedVersionType;
    QList<Type> preferred;
    for (const QString& name : Json::toStringList(settings()->get(QStringLiteral("ModUpdateReleaseTypes")).toString())) {
        for (const Type type : {Type::Release, Type::Beta, Type::Alpha}) {
            if (name.compare(ModPlatform::indexedVersionTypeToString(type), Qt::CaseInsensitive) == 0)
                preferred.append(type);
        }
    }
    return preferred;
}

}  // namespace

// Wires up whatever needs no model; setModel connects the rest.
ResourcePage::ResourcePage(ResourceDownloadDialog* parent,
                           BaseInstance& instance,
                           ResourceDescriptor descriptor,
                           ResourceProviderData provider)
    : QWidget(parent),
      m_baseInstance(instance),
      m_ui(new Ui_ResourcePage),
      m_parentDialog(parent),
      m_fetchProgress(this, false),
      m_descriptor(std::move(descriptor)),
      m_provider(std::move(provider))
{
    m_ui->setupUi(this);
    m_ui->versionSelectionBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The view's parent is the frame of the popup, so limiting it makes a long version list scroll
    // instead of growing down the screen.
    m_ui->versionSelectionBox->view()->parentWidget()->setMaximumHeight(300);
    m_ui->versionSelectionBox->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_searchTimer.setTimerType(Qt::CoarseTimer);
    m_searchTimer.setSingleShot(true);
    connect(&m_searchTimer, &QTimer::timeout, this, &ResourcePage::triggerSearch);
    // Each keystroke starts the wait anew, so only a pause of 350 ms searches: keys at 0, 200 and
    // 400 ms give one search at about 750 ms. textEdited reports typing only, so setting the text
    // from code starts no search.
    connect(m_ui->searchEdit, &QLineEdit::textEdited, this, [this] {
        if (m_searchTimer.isActive())
            m_searchTimer.stop();
        m_searchTimer.start(350);
    });

    m_fetchProgress.hide();
    m_fetchProgress.hideIfInactive(true);
    m_fetchProgress.setFixedHeight(24);
    m_fetchProgress.progressFormat(QString());
    m_ui->verticalLayout->insertWidget(1, &m_fetchProgress);

    auto* delegate = new ProjectItemDelegate(this);
    m_ui->packView->setItemDelegate(delegate);
    // Key presses reach the view itself but mouse presses reach its viewport, so eventFilter has
    // to be installed on both.
    m_ui->packView->installEventFilter(this);
    m_ui->packView->viewport()->installEventFilter(this);

    // Every link goes through openUrl alone, which also follows the description's "remoteUrl=" links.
    disconnect(m_ui->packDescription, &QTextBrowser::anchorClicked, m_ui->packDescription, nullptr);
    connect(m_ui->packDescription, &QTextBrowser::anchorClicked, this, &ResourcePage::openUrl);
    connect(m_ui->packView, &QListView::doubleClicked, this, &ResourcePage::onResourceToggle);
    connect(delegate, &ProjectItemDelegate::checkboxClicked, this, &ResourcePage::onResourceToggle);
}

// The page owns the model it was given in setModel, so nobody else may delete it.
ResourcePage::~ResourcePage()
{
    delete m_ui;
    delete m_model;
}

// Takes over the model and connects what depends on it. Call it once: a second call would list the
// sortings twice and connect the widgets again.
void ResourcePage::setModel(ResourceModel* model)
{
    m_model = model;
    m_ui->packView->setModel(model);
    // Filled before the box is connected to triggerSearch below, so that building the list does
    // not start a search.
    addSortings();
    connect(model, &ResourceModel::versionListUpdated, this, &ResourcePage::versionListUpdated);
    connect(model, &ResourceModel::projectInfoUpdated, this, &ResourcePage::updateUi);
    connect(model, &QAbstractItemModel::modelReset, this, &ResourcePage::modelReset);
    connect(m_ui->sortByBox, &QComboBox::currentIndexChanged, this, &ResourcePage::triggerSearch);
    // The view gets its selection model along with the model, so this connection has to come after
    // the view's setModel.
    connect(m_ui->packView->selectionModel(), &QItemSelectionModel::currentChanged, this, &ResourcePage::onSelectionChanged);
    connect(m_ui->versionSelectionBox, &QComboBox::currentIndexChanged, this, &ResourcePage::onVersionSelectionChanged);
    connect(m_ui->resourceSelectionButton, &QPushButton::clicked, this, &ResourcePage::onResourceSelected);
    m_ui->packDescription->setMetaEntry(m_provider.metaEntryBase);
}

void ResourcePage::retranslate()
{
    m_ui->retranslateUi();
}

// Lists the sortings by their index and keeps that index as item data, since searchWithCurrentTerm
// sends the data, not the position in the box.
void ResourcePage::addSortings()
{
    QList<ResourceAPI::SortingMethod> methods = m_model->getSortingMethods();
    std::sort(methods.begin(), methods.end(), [](const auto& a, const auto& b) { return unsigned(a.index) < unsigned(b.index); });
    const QSignalBlocker blocker(m_ui->sortByBox);
    for (const auto& method : std::as_const(methods))
        m_ui->sortByBox->addItem(method.readableName, unsigned(method.index));
}

// Empties the display, then lets the model decide whether the term, the sorting or the filter
// calls for a new search.
void ResourcePage::searchWithCurrentTerm(bool filterChanged)
{
    // The current row goes first. Clearing the version box below runs onVersionSelectionChanged,
    // which then finds no project and so leaves the user's choices alone.
    m_ui->packView->selectionModel()->setCurrentIndex({}, QItemSelectionModel::ClearAndSelect);
    m_ui->packView->clearSelection();
    m_ui->packDescription->clear();
    m_ui->versionSelectionBox->clear();
    updateSelectionButton();

    m_model->searchWithTerm(getSearchTerm(), m_ui->sortByBox->currentData(Qt::UserRole).toUInt(), filterChanged);
    // The model may have started nothing, because nothing changed or because the search is held
    // back, so there may be no running job to watch.
    const Task::Ptr job = m_model->currentSearchJob();
    if (job && job->isRunning())
        m_fetchProgress.watch(job.get());
}

QString ResourcePage::getSearchTerm() const
{
    return m_ui->searchEdit->text();
}

void ResourcePage::setSearchTerm(const QString& term)
{
    m_ui->searchEdit->setText(term);
}

// Returns the shared project object of the current row, so changes made through the pointer reach
// the row as well. Null when no row is current.
ModPlatform::IndexedPack::Ptr ResourcePage::getCurrentPack() const
{
    const QModelIndex current = m_ui->packView->currentIndex();
    if (!current.isValid())
        return nullptr;
    return m_model->data(current, Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
}

bool ResourcePage::setCurrentPack(ModPlatform::IndexedPack::Ptr pack)
{
    return m_model->setData(m_ui->packView->currentIndex(), QVariant::fromValue(pack), Qt::UserRole);
}

// Adapts the wording and the filter widgets to the kind, shows what is already loaded for the
// current row, and starts the first search if one is needed.
void ResourcePage::openedImpl()
{
    if (!m_descriptor.hasFilter) {
        m_ui->resourceFilterButton->setVisible(false);
        m_ui->filterWidget->hide();
    }
    m_ui->searchEdit->setPlaceholderText(tr("Search for %1...").arg(m_descriptor.pluralName));
    m_ui->resourceSelectionButton->setText(tr("Select %1 for download").arg(m_descriptor.singularName));

    const auto current = getCurrentPack();
    const bool versionsLoaded = current && current->versionsLoaded;
    if (m_ui->packView->currentIndex().isValid())
        versionListUpdated(m_ui->packView->currentIndex());

    // The flag skips a single search and is then used up. Otherwise a search runs unless the
    // current row already has its versions, in which case there are results to show.
    if (m_suppressInitialSearch)
        m_suppressInitialSearch = false;
    else if (!versionsLoaded)
        triggerSearch();

    updateSelectionButton();
    m_ui->searchEdit->setFocus(Qt::OtherFocusReason);
}

// Shows at once what the row already has and asks the model for the remainder. The button stays
// disabled while versions load; versionListUpdated settles its state when they arrive.
void ResourcePage::onSelectionChanged(QModelIndex curr, QModelIndex)
{
    if (!curr.isValid())
        return;
    bool loadNeeded = true;
    const auto pack = getCurrentPack();
    if (pack && pack->versionsLoaded) {
        versionListUpdated(curr);
        // Versions and details load separately, so a row with its versions may still lack its
        // details.
        loadNeeded = !pack->extraDataLoaded;
    } else {
        m_ui->resourceSelectionButton->setText(tr("Loading versions..."));
        m_ui->resourceSelectionButton->setEnabled(false);
    }
    // A queued row was already sent to loadEntry by onResourceToggle, so it is not requested a
    // second time.
    if (!m_enableQueue.contains(curr.row()) && loadNeeded)
        m_model->loadEntry(curr);
    updateUi(curr);
}

// Takes the arrival of a row's versions. For the current row it rebuilds the version box; for
// another row it only carries out a toggle that was waiting.
void ResourcePage::versionListUpdated(const QModelIndex& index)
{
    if (index != m_ui->packView->currentIndex()) {
        if (m_enableQueue.remove(index.row()))
            onResourceToggle(index);
        return;
    }
    const auto pack = getCurrentPack();
    {
        // Clearing moves the box to index -1, which has no data and would be read by the change
        // handler as version 0. The block ends before the items are added, since the confirm
        // button of openProject relies on their change signals.
        const QSignalBlocker blocker(m_ui->versionSelectionBox);
        m_ui->versionSelectionBox->clear();
    }
    if (pack) {
        const auto preferred = preferredReleaseTypes();
        const QVariant installed = m_model->getInstalledPackVersion(pack);
        bool preselected = false;
        for (int j = 0; j < pack->versions.size(); ++j) {
            const auto& version = pack->versions.at(j);
            if (!m_model->checkVersionFilters(version))
                continue;
            // The data is the position in the project's full list, not the row in the box: if the
            // filters hide versions 0 and 1, the first item carries 2.
            m_ui->versionSelectionBox->addItem(versionText(version, installed), j);
            // Only the first match is preselected: for beta, release, release with release
            // preferred, the second item is chosen. Without a match the box stays on its first
            // item, which Qt selects when an empty box is filled.
            if (!preselected && (preferred.isEmpty() || preferred.contains(version.versionType))) {
                m_ui->versionSelectionBox->setCurrentIndex(m_ui->versionSelectionBox->count() - 1);
                preselected = true;
            }
        }
        restoreSelectedVersion(pack);
    }
    if (m_ui->versionSelectionBox->count() == 0) {
        // The placeholder carries -1, which the button and selection code take as no version.
        m_ui->versionSelectionBox->addItem(tr("No valid version found."), -1);
        m_ui->resourceSelectionButton->setText(tr("Cannot select invalid version :("));
    }
    // Read back once the box is final, so that the stored index matches what is shown however the
    // loop ended.
    m_selectedVersionIndex = m_ui->versionSelectionBox->currentData().toInt();
    // A toggle made while this row was loading is carried out now; it updates the button itself,
    // hence the else.
    if (m_enableQueue.remove(index.row()))
        onResourceToggle(index);
    else
        updateSelectionButton();
}

// Guards every use of m_selectedVersionIndex as a position, since the index may outlive the list
// it came from: 4 fits a list of five but not a list of three.
bool ResourcePage::isVersionIndex(const ModPlatform::IndexedPack& pack) const
{
    return pack.versionsLoaded && m_selectedVersionIndex >= 0 && m_selectedVersionIndex < pack.versions.size();
}

// Moves the box to the version already chosen for download, in preference to the preselected one.
// Nothing changes when no version is marked or when the filters keep the marked one out of the
// box.
void ResourcePage::restoreSelectedVersion(const ModPlatform::IndexedPack::Ptr& currentPack)
{
    if (!currentPack)
        return;
    const auto& versions = currentPack->versions;
    const auto selected = std::find_if(versions.begin(), versions.end(), [](const auto& version) { return version.isSelected; });
    if (selected == versions.end())
        return;
    const int position = int(selected - versions.begin());
    const int item = m_ui->versionSelectionBox->findData(position);
    if (item < 0)
        return;
    // Without the block, moving to the marked version would count as a new choice and make
    // onVersionSelectionChanged remove and add the download again.
    const QSignalBlocker blocker(m_ui->versionSelectionBox);
    m_ui->versionSelectionBox->setCurrentIndex(item);
    m_selectedVersionIndex = position;
}

// Rewrites the labels in place, so the installed and selected tags follow a change while the
// items, their data and the current index stay.
void ResourcePage::refreshVersionComboBox()
{
    const auto pack = getCurrentPack();
    if (!m_isOpened || !pack || !pack->versionsLoaded)
        return;
    const QVariant installed = m_model->getInstalledPackVersion(pack);
    for (int i = 0; i < m_ui->versionSelectionBox->count(); ++i) {
        const int d = m_ui->versionSelectionBox->itemData(i).toInt();
        // Skips the placeholder with its -1 and any position beyond the present list.
        if (d >= 0 && d < pack->versions.size())
            m_ui->versionSelectionBox->setItemText(i, versionText(pack->versions.at(d), installed));
    }
}

// When the project is already chosen, picking another version replaces the choice; otherwise it
// only moves the index, and the user still has to press the button.
void ResourcePage::onVersionSelectionChanged(int index)
{
    m_selectedVersionIndex = m_ui->versionSelectionBox->itemData(index).toInt();
    const auto pack = getCurrentPack();
    if (pack && isVersionIndex(*pack) &&
        std::any_of(pack->versions.begin(), pack->versions.end(), [](const auto& version) { return version.isSelected; })) {
        // Removal goes by project name and covers all of its downloads, so it has to come before
        // the new version is added.
        removeResourceFromDialog(pack->name);
        addResourceToDialog(pack, pack->versions[m_selectedVersionIndex]);
    }
    updateSelectionButton();
    refreshVersionComboBox();
}

// Derives the button's text and state from the page, the index and the project, in that order, so
// that the version list is read only after its bounds are checked.
void ResourcePage::updateSelectionButton()
{
    auto* button = m_ui->resourceSelectionButton;
    const auto invalid = [button] {
        button->setEnabled(false);
        button->setText(tr("Cannot select invalid version :("));
    };
    if (!m_isOpened || m_selectedVersionIndex < 0) {
        invalid();
        return;
    }
    button->setEnabled(true);
    const auto pack = getCurrentPack();
    if (!pack) {
        qWarning() << "Tried to update the selected button but there is not a pack selected";
        invalid();
        return;
    }
    // While the versions load, no mark can be read yet, so the neutral text is used.
    if (!pack->versionsLoaded) {
        button->setText(tr("Select %1 for download").arg(m_descriptor.singularName));
        return;
    }
    if (pack->versions.isEmpty()) {
        invalid();
        qWarning().noquote() << tr("No version available for the selected pack");
        return;
    }
    // An index left over from a longer list names no version.
    if (!isVersionIndex(*pack)) {
        invalid();
        return;
    }
    const bool selected = pack->versions.at(m_selectedVersionIndex).isSelected;
    button->setText((selected ? tr("Deselect %1 for download") : tr("Select %1 for download")).arg(m_descriptor.singularName));
}

// Toggles the version shown in the box, unlike onResourceToggle, which picks a version itself.
void ResourcePage::onResourceSelected()
{
    if (m_selectedVersionIndex < 0)
        return;
    const auto pack = getCurrentPack();
    if (!pack || !isVersionIndex(*pack))
        return;
    // Must be a reference into the project's own list: the selected mark is kept on that element,
    // and a mark set on a copy would be lost.
    auto& version = pack->versions[m_selectedVersionIndex];
    if (version.isSelected)
        removeResourceFromDialog(pack->name);
    else
        addResourceToDialog(pack, version);
    setCurrentPack(pack);
    updateSelectionButton();
    refreshVersionComboBox();
    m_ui->packView->repaint();
}

// Toggles a whole row by double click, checkbox, Return or middle click. If any version is marked
// the project is dropped; otherwise the first version that passes the filters is added, whatever
// the box shows.
void ResourcePage::onResourceToggle(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const bool isCurrent = index == m_ui->packView->currentIndex();
    const auto pack = m_model->data(index, Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>();
    if (!pack)
        return;
    if (!pack->versionsLoaded) {
        // The toggle waits in the queue and versionListUpdated calls back here when the versions
        // come. For the current row onSelectionChanged has already asked for them, so only other
        // rows are requested.
        m_enableQueue.insert(index.row());
        if (!isCurrent)
            m_model->loadEntry(index);
        return;
    }
    auto& versions = pack->versions;
    if (std::any_of(versions.begin(), versions.end(), [](const auto& version) { return version.isSelected; })) {
        removeResourceFromDialog(pack->name);
    } else {
        const auto valid =
            std::find_if(versions.begin(), versions.end(), [this](const auto& version) { return m_model->checkVersionFilters(version); });
        if (valid != versions.end()) {
            addResourceToDialog(pack, *valid);
        } else {
            auto* box =
                new QMessageBox(QMessageBox::Warning, tr("No versions available"),
                                tr("No versions for '%1' are available.\nThe author likely blocked third-party launchers.").arg(pack->name),
                                QMessageBox::Ok, this);
            // The project name comes from the platform, so it is shown as plain text and cannot be
            // read as markup.
            box->setTextFormat(Qt::PlainText);
            // open() returns at once, so the box has to free itself when it is closed.
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::WindowModal);
            box->open();
        }
    }
    if (isCurrent) {
        updateSelectionButton();
        refreshVersionComboBox();
    }
    m_model->setData(index, QVariant::fromValue(pack), Qt::UserRole);
}

// Assembles the page from the name and authors, then whatever needs the loaded details, then the
// text. It is rendered once when the row is opened and again when the details arrive.
QString ResourcePage::descriptionHtml(const ModPlatform::IndexedPack& pack) const
{
    QString text = linkOrText(pack.websiteUrl, pack.name);
    if (!pack.authors.isEmpty()) {
        QStringList authors;
        for (const auto& author : pack.authors)
            authors.append(linkOrText(author.url, author.name));
        text += QStringLiteral("<br>") + tr(" by ") + authors.join(QStringLiteral(", "));
    }
    if (pack.extraDataLoaded) {
        if (pack.status == QStringLiteral("archived"))
            text += QStringLiteral("<br><br>") +
                    tr("<b>This project has been archived. It will not receive any further updates unless the author decides to "
                       "unarchive the project.</b>");
        if (!pack.donate.isEmpty()) {
            QStringList donations;
            for (const auto& donation : pack.donate)
                donations.append(link(donation.url, donation.platform));
            text += QStringLiteral("<br><br>") + tr("Donate information: ") + donations.join(QStringLiteral(", "));
        }
        // Each label is translated as a whole with its placeholder, so a translation can put the
        // address where its language needs it.
        const std::pair<QString, QString> external[] = {{tr("Issues: %1"), pack.issuesUrl},
                                                        {tr("Wiki: %1"), pack.wikiUrl},
                                                        {tr("Source code: %1"), pack.sourceUrl},
                                                        {tr("Discord: %1"), pack.discordUrl}};
        QString lines;
        for (const auto& [label, url] : external) {
            if (!url.isEmpty())
                lines += QStringLiteral("- ") + label.arg(link(url, url)) + QStringLiteral("<br>");
        }
        // The heading appears only if at least one address was given.
        if (!lines.isEmpty())
            text += QStringLiteral("<br><br>") + tr("External links:") + QStringLiteral("<br>") + lines;
    }
    text += QStringLiteral("<hr>");
    // Until there is a full body, the short description takes its place.
    text += pack.body.isEmpty() ? pack.description : markdownToHTML(pack.body);
    return StringUtils::htmlListPatch(text);
}

// A reply for a row the user has since left is ignored, so it cannot overwrite the description now
// shown.
void ResourcePage::updateUi(const QModelIndex& index)
{
    if (index != m_ui->packView->currentIndex())
        return;
    const auto pack = getCurrentPack();
    m_ui->packDescription->setHtml(pack ? descriptionHtml(*pack) : QString());
    m_ui->packDescription->flush();
    if (!pack)
        return;
    refreshVersionComboBox();
    restoreSelectedVersion(pack);
}

// Unwraps redirect links of the description and passes only web addresses to the desktop; other
// schemes are logged and dropped.
void ResourcePage::openUrl(QUrl url)
{
    if (url.scheme().isEmpty()) {
        const QString query = url.query(QUrl::FullyDecoded);
        // The wrapped address is decoded twice, by the query and then here, because it may be
        // encoded twice: "%253A" becomes "%3A" and then ":". The 10 is the length of "remoteUrl=".
        if (query.startsWith(QStringLiteral("remoteUrl=")))
            url = QUrl(QUrl::fromPercentEncoding(query.mid(10).toUtf8()));
    }
    const QString scheme = url.scheme();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) {
        QDesktopServices::openUrl(url);
        return;
    }
    qWarning() << "Unsupported scheme" << scheme;
}

// Turns the page into a view of one project for reinstalling: hides the search and list widgets,
// adds its own buttons and looks the project up by id. Each call adds another button row, so it is
// meant for a fresh page.
void ResourcePage::openProject(const QVariant& projectID)
{
    m_doingSingleProject = true;
    for (QWidget* hidden : {static_cast<QWidget*>(m_ui->sortByBox), static_cast<QWidget*>(m_ui->searchEdit),
                            static_cast<QWidget*>(m_ui->packView), static_cast<QWidget*>(m_ui->resourceSelectionButton)})
        hidden->hide();
    if (!m_descriptor.hasFilter)
        m_ui->resourceFilterButton->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setText(tr("Reinstall"));
    ok->setShortcut(tr("Ctrl+Return"));
    ok->setEnabled(false);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setDefault(false);
    cancel->setAutoDefault(false);
    cancel->setText(tr("Cancel"));
    m_ui->gridLayout_4->addWidget(buttons, 1, 2);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The version has to reach the dialog before accept() closes it.
        onResourceSelected();
        m_parentDialog->accept();
    });
    connect(cancel, &QPushButton::clicked, m_parentDialog, &ResourceDownloadDialog::reject);
    // An item with a list position, from 0 up, enables the button; the placeholder's -1 disables
    // it.
    connect(m_ui->versionSelectionBox, &QComboBox::currentIndexChanged, ok,
            [this, ok](int i) { ok->setEnabled(m_ui->versionSelectionBox->itemData(i).toInt() >= 0); });

    // Setting the text does not emit textEdited, so the typing delay is not started and the search
    // is triggered directly.
    m_ui->searchEdit->setText(QStringLiteral("#") + projectID.toString());
    triggerSearch();
    const Task::Ptr job = m_model->currentSearchJob();
    if (job && job->isRunning())
        connect(job.get(), &Task::finished, this, &ResourcePage::showSingleProject);
    else if (m_model->isSearchHeld())
        // The look-up starts once the kind has what it waits for (the game's version list).
        connect(m_model, &ResourceModel::searchEnded, this, &ResourcePage::showSingleProject, Qt::SingleShotConnection);
    else
        showSingleProject();
}

// Making the first row current goes through onSelectionChanged, which loads the versions and
// details just as a click would.
void ResourcePage::showSingleProject()
{
    if (m_model->rowCount() == 0) {
        m_ui->packDescription->setText(tr("The resource was not found"));
        return;
    }
    m_ui->packView->setCurrentIndex(m_model->index(0, 0));
}

void ResourcePage::addResourceToDialog(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version)
{
    m_parentDialog->addResource(pack, version);
}

void ResourcePage::removeResourceFromDialog(const QString& packName)
{
    m_parentDialog->removeResource(packName);
}

void ResourcePage::removeResourceFromPage(const QString& name)
{
    m_model->removePack(name);
}

// Metadata is written only if the kind supports it and the user has not disabled it; either
// condition alone leaves isIndexed false.
void ResourcePage::addResourceToPage(ModPlatform::IndexedPack::Ptr pack,
                                     ModPlatform::IndexedVersion& version,
                                     ResourceFolderModel* folder,
                                     QString downloadReason,
                                     QString dependentOn)
{
    const bool isIndexed = m_descriptor.writesMetadata && !settings()->get(QStringLiteral("ModMetadataDisabled")).toBool();
    m_model->addPack(pack, version, folder, isIndexed, std::move(downloadReason), std::move(dependentOn));
}

// The queue holds row numbers, which name other projects after a reset. A leftover row 4 would
// toggle whatever project lands there next.
void ResourcePage::modelReset()
{
    m_enableQueue.clear();
}

// loadEntry fetches only what is missing, so the versions are marked as not loaded and dropped
// first; otherwise the request would do nothing for them.
void ResourcePage::reloadCurrentVersions()
{
    const QModelIndex current = m_ui->packView->currentIndex();
    const auto pack = getCurrentPack();
    if (!current.isValid() || !pack)
        return;
    pack->versionsLoaded = false;
    pack->versions.clear();
    m_model->loadEntry(current);
}

// Handled events return true, so the view does not act on them as well. Only the main Return key
// toggles; Enter on the keypad has its own key code and passes through.
bool ResourcePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->packView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return) {
            onResourceToggle(m_ui->packView->currentIndex());
            key->accept();
            return true;
        }
    } else if (watched == m_ui->packView->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton) {
            // The event comes from the viewport, whose coordinates are the ones indexAt expects. A
            // click below the last row gives an invalid index, which onResourceToggle ignores.
            onResourceToggle(m_ui->packView->indexAt(mouse->position().toPoint()));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ResourceDownload
