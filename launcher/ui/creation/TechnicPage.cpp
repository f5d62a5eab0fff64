/*
 * Lets the user search the platform's packs, shows the chosen one and hands the dialog an install
 * task for it. Choosing a row copies the pack into m_current, which the later steps fill in:
 * onDetailsLoaded adds the description and download address, and for a Solder pack onSolderLoaded
 * adds the builds. Both end in metadataLoaded, which draws the text and version box and has
 * selectVersion suggest a new task. The two requests share m_requestJob, so starting one cuts off
 * the answer of the one before. Searches run separately in the list model, with the progress bar
 * and notice following them.
 */
#include "ui/creation/TechnicPage.h"
#include "ui_TechnicPage.h"

#include "modpacks/technic/SingleZipPackInstallTask.h"
#include "modpacks/technic/SolderPack.h"
#include "modpacks/technic/SolderPackInstallTask.h"
#include "net/Environment.h"
#include "ui/creation/ApiRequest.h"
#include "ui/creation/TechnicListModel.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/download/ProjectItemDelegate.h"
#include "ui/framework/ProgressWidget.h"
#include "ui/framework/WebLinks.h"
#include "utils/Json.h"
#include "utils/StringUtils.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QJsonObject>

namespace {

// Counted from the last keystroke, as each edit restarts the timer: keys at 0, 200 and 400 ms lead
// to one search at about 750 ms.
constexpr int searchDelayMs = 350;

Net::Environment* environment()
{
    return Net::Environment::current();
}

// Null while there is no environment; the result is handed to the Solder install task as it is.
QNetworkAccessManager* network()
{
    return environment() ? environment()->network() : nullptr;
}

Net::ServiceAddresses addresses()
{
    return environment() ? environment()->serviceAddresses() : Net::ServiceAddresses{};
}

}  // namespace

TechnicPage::TechnicPage(NewInstanceDialog* dialog, QWidget* parent)
    : PackCataloguePage(dialog, {"technic", "Technic", "technic", "Technic-platform"}, parent),
      ui(new Ui::TechnicPage),
      m_model(new Technic::ListModel(this))
{
    ui->setupUi(this);
    setSearchEdit(ui->searchEdit);
    ui->packView->setModel(m_model);
    WebLinks::guard(ui->packDescription);

    m_searchTimer.setSingleShot(true);
    m_searchTimer.setTimerType(Qt::CoarseTimer);
    connect(&m_searchTimer, &QTimer::timeout, this, &TechnicPage::triggerSearch);
    // textEdited reports typing but not text set by the program; openedImpl covers the latter by
    // searching with whatever the box holds.
    connect(ui->searchEdit, &QLineEdit::textEdited, this, [this] { m_searchTimer.start(searchDelayMs); });

    m_progress = new ProgressWidget(this, false);
    m_progress->hideIfInactive(true);
    m_progress->setFixedHeight(24);
    m_progress->progressFormat(QString());
    m_progress->hide();
    ui->verticalLayout->insertWidget(1, m_progress);

    ui->catalogueNotice->setPlatform(displayName());
    connect(m_model, &Technic::ListModel::listFailed, ui->catalogueNotice, &CatalogueNotice::showFailure);
    // A retry starts a new job, so the progress bar has to be pointed at it afterwards.
    connect(ui->catalogueNotice, &CatalogueNotice::retryRequested, this, [this] {
        m_model->retry();
        watchSearch();
    });

    // Has to come after setModel, which gives the view a new selection model; a connection to the
    // earlier one would no longer report choices.
    connect(ui->packView->selectionModel(), &QItemSelectionModel::currentChanged, this, &TechnicPage::onSelectionChanged);
    connect(ui->versionSelectionBox, &QComboBox::currentTextChanged, this, &TechnicPage::onVersionSelectionChanged);
    ui->packView->setItemDelegate(new ProjectItemDelegate(this));
}

TechnicPage::~TechnicPage()
{
    delete ui;
}

// The pack chosen on an earlier visit is suggested again. The search that follows sends no request
// if the term has not changed.
void TechnicPage::openedImpl()
{
    suggestCurrent();
    triggerSearch();
}

void TechnicPage::retranslate()
{
    ui->retranslateUi(this);
}

void TechnicPage::triggerSearch()
{
    m_model->searchWithTerm(ui->searchEdit->text());
    watchSearch();
}

// With no search running, the notice is left as it is, so a failure stays readable when the same
// term is submitted again.
void TechnicPage::watchSearch()
{
    NetJob* search = m_model->activeSearchJob();
    if (!search)
        return;
    ui->catalogueNotice->hide();
    m_progress->watch(search);
}

void TechnicPage::onSelectionChanged(const QModelIndex& current, const QModelIndex&)
{
    // Clearing the box empties m_selectedVersion through onVersionSelectionChanged, which suggests
    // nothing for an empty text, so the old version is not offered with the new pack.
    ui->versionSelectionBox->clear();
    if (!current.isValid()) {
        withdrawSuggestion();
        return;
    }
    // This is a copy, and the details loaded into it are not written back to the model. Choosing
    // another row and coming back therefore requests them again, while reopening the page with the
    // same choice reuses them.
    m_current = m_model->data(current, Qt::UserRole).value<Technic::Modpack>();
    suggestCurrent();
}

void TechnicPage::suggestCurrent()
{
    if (!m_isOpened)
        return;
    if (m_current.broken) {
        withdrawSuggestion();
        return;
    }
    // Copied for the callback, which may run when m_current already holds another pack.
    const QString slug = m_current.slug;
    const QString logoName = m_current.logoName;
    m_model->getLogo(m_current, [this, slug, logoName](const QString& path) {
        // The logo may arrive after another pack was chosen.
        if (m_isOpened && m_current.slug == slug)
            m_dialog->setSuggestedIconFromFile(path, QStringLiteral("technic_") + logoName);
    });
    if (m_current.metadataLoaded)
        metadataLoaded();
    else
        requestDetails();
}

// Connect the success handler before calling this, as the job starts here.
void TechnicPage::runRequest(const NetJob::Ptr& job)
{
    if (m_requestJob)
        m_requestJob->disconnect(this);
    m_requestJob = job;
    connect(job.get(), &Task::failed, this, &TechnicPage::showRequestFailure);
    job->start();
}

void TechnicPage::requestDetails()
{
    const Net::ServiceAddresses services = addresses();
    // One arg() call fills the three places together, so a percent sign in a slug is not taken for
    // a placeholder.
    const QString url = QStringLiteral("%1modpack/%2?build=%3").arg(services.technicApiBaseUrl, m_current.slug, services.technicApiBuild);
    auto [job, body] = makeApiRequest(QStringLiteral("Technic::PackMeta(%1)").arg(m_current.name), QUrl(url, QUrl::TolerantMode));
    const QString slug = m_current.slug;
    connect(job.get(), &Task::succeeded, this, [this, body, slug] { onDetailsLoaded(body, slug); });
    runRequest(job);
}

// Each early return leaves metadataLoaded unset, so the details are requested again the next time
// this pack is suggested.
void TechnicPage::onDetailsLoaded(QByteArray* body, const QString& slug)
{
    const QByteArray answer = std::move(*body);
    m_requestJob.reset();
    if (m_current.slug != slug)
        return;
    auto document = Json::requireDocument(answer, QStringLiteral("Document"));
    if (!document) {
        qWarning() << "Error while parsing JSON response from Technic" << document.error();
        qWarning() << answer;
        return;
    }
    const QJsonObject details = document->object();
    // The key must be present, but its value may be null: a null "url" beside a text "solder"
    // marks a Solder pack, whose url field then holds the Solder API address instead of a zip
    // file's.
    if (!details.contains(QStringLiteral("url"))) {
        qWarning() << "Json doesn't contain an url key";
        return;
    }
    const QJsonValue url = details.value(QStringLiteral("url"));
    const QJsonValue solder = details.value(QStringLiteral("solder"));
    if (url.isString()) {
        m_current.url = url.toString();
    } else if (solder.isString()) {
        m_current.url = solder.toString();
        m_current.isSolder = true;
    } else {
        qWarning() << "Json doesn't contain a valid url or solder key";
        return;
    }
    m_current.minecraftVersion = details.value(QStringLiteral("minecraft")).toString();
    m_current.websiteUrl = details.value(QStringLiteral("platformUrl")).toString();
    m_current.author = details.value(QStringLiteral("user")).toString();
    m_current.description = details.value(QStringLiteral("description")).toString();
    m_current.currentVersion = details.value(QStringLiteral("version")).toString();
    m_current.metadataLoaded = true;
    metadataLoaded();
}

// Runs twice for a Solder pack. The first pass lists the current version and requests the builds;
// the second, from onSolderLoaded, finds versionsLoaded set and lists them.
void TechnicPage::metadataLoaded()
{
    // Name, page address and author come from the platform as text; only the description is its HTML.
    QString text = m_current.name.toHtmlEscaped();
    if (!m_current.websiteUrl.isEmpty())
        text = QStringLiteral("<a href=\"%1\">%2</a>").arg(m_current.websiteUrl.toHtmlEscaped(), text);
    if (!m_current.author.isEmpty())
        text += QStringLiteral("<br>") + tr(" by ") + m_current.author.toHtmlEscaped();
    text += QStringLiteral("<br><br>") + m_current.description;
    ui->packDescription->setHtml(StringUtils::htmlListPatch(text));

    // Showing the same pack again lists its builds once.
    ui->versionSelectionBox->clear();
    if (m_current.isSolder) {
        // requestBuilds adds "/modpack/" itself, so an address ending in "api//" is cut to "api"
        // first. The install task gets the shortened address too.
        while (m_current.url.endsWith(QLatin1Char('/')))
            m_current.url.chop(1);
        if (m_current.versionsLoaded) {
            // Listed from the back, so builds 1.0, 1.1 and 1.2 appear as 1.2, 1.1 and 1.0.
            for (auto build = m_current.versions.crbegin(); build != m_current.versions.crend(); ++build)
                ui->versionSelectionBox->addItem(*build);
            ui->versionSelectionBox->setCurrentText(m_current.recommended);
        } else {
            ui->versionSelectionBox->addItem(m_current.currentVersion);
            requestBuilds();
        }
    } else {
        ui->versionSelectionBox->addItem(m_current.currentVersion);
    }
    // The box's signal skips an empty version text, so this call makes sure that a pack without a
    // version is suggested as well.
    selectVersion();
}

void TechnicPage::requestBuilds()
{
    const QString url = QStringLiteral("%1/modpack/%2").arg(m_current.url, m_current.slug);
    auto [job, body] = makeApiRequest(QStringLiteral("Technic::SolderMeta(%1)").arg(m_current.name), QUrl(url, QUrl::TolerantMode));
    connect(job.get(), &Task::succeeded, this, [this, body] { onSolderLoaded(body); });
    runRequest(job);
}

void TechnicPage::onSolderLoaded(QByteArray* body)
{
    const QByteArray answer = std::move(*body);
    m_requestJob.reset();
    m_current.versions.clear();
    TechnicSolder::Pack pack;
    auto document = Json::requireDocument(answer, QStringLiteral("Document"));
    // Starts as a failure, with the parser's message if there is one, and is replaced by
    // loadPack's result once the document has parsed; one check below then covers both steps.
    std::expected<void, QString> read = std::unexpected(document ? QString() : document.error());
    if (document)
        read = TechnicSolder::loadPack(pack, document->object());
    // Set for an unreadable answer too, which leaves the current version as the single build. It
    // has to precede metadataLoaded, which would otherwise request the builds again without end.
    m_current.versionsLoaded = true;
    if (!read) {
        qWarning() << "Error while parsing JSON response from Solder:" << read.error();
        qWarning() << answer;
        m_current.versions.append(m_current.currentVersion);
        return;
    }
    m_current.recommended = pack.recommended;
    m_current.versions.append(pack.builds);
    metadataLoaded();
}

void TechnicPage::onVersionSelectionChanged(const QString& text)
{
    m_selectedVersion = text;
    if (!text.isEmpty())
        selectVersion();
}

// Builds a new task at each call, since the dialog takes ownership of the one it is given. The
// version steers a Solder install; the zip task does not receive it, and there it goes to the
// dialog alone.
void TechnicPage::selectVersion()
{
    if (!m_isOpened)
        return;
    if (m_current.broken) {
        withdrawSuggestion();
        return;
    }
    std::unique_ptr<InstanceTask> task;
    if (m_current.isSolder)
        task = std::make_unique<Technic::SolderPackInstallTask>(network(), QUrl(m_current.url, QUrl::TolerantMode), m_current.slug,
                                                                m_selectedVersion, m_current.minecraftVersion);
    else
        task = std::make_unique<Technic::SingleZipPackInstallTask>(QUrl(m_current.url, QUrl::TolerantMode), m_current.minecraftVersion);
    m_dialog->setSuggestedPack(m_current.name, m_selectedVersion, std::move(task));
}

// Leaves the loaded flags of m_current unset, so reopening the page tries the failed request
// again. The reason is shown as plain text, so markup in it is not rendered, and open() returns
// without waiting for the user.
void TechnicPage::showRequestFailure(const QString& reason)
{
    m_requestJob.reset();
    QMessageBox* box = CustomMessageBox::selectable(this, tr("Error"), reason, QMessageBox::Critical, QMessageBox::Ok,
                                                    QMessageBox::NoButton, nullptr, Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}
