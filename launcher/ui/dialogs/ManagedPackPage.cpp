/*
 * Shows the modpack an instance came from and updates the instance from it. createPage() picks the
 * subclass for the platform; this base fills the page, fetches the versions through
 * fetchVersions() and sends each update, whether from a chosen version, an address or a file,
 * through updatePack(), which asks first and then runs the import task. The instance may be
 * replaced or dropped meanwhile, so the page keeps its id and looks it up again with
 * currentInstance(). Code that continues after a nested event loop or a fetch first checks that
 * the page still exists.
 */
#include "ui/dialogs/ManagedPackPage.h"
#include "ui_ManagedPackPage.h"

#include "app/Application.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "modpacks/InstanceImportTask.h"
#include "platforms/ResourceAPI.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/FlameManagedPackPage.h"
#include "ui/dialogs/GenericManagedPackPage.h"
#include "ui/dialogs/ModrinthManagedPackPage.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/WebLinks.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QListView>
#include <QUrlQuery>

namespace {

// The instance setting that holds a local pack's address. It is written while the user types and
// read when the page opens and when a local pack is updated.
const QString urlSetting = QStringLiteral("ManagedPackURL");

// show() returns at once, so the caller goes on without waiting for the user. The text is set as
// plain text, because it can hold a task's reason or warnings, which must not be read as markup.
void showLater(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    CustomMessageBox::selectable(parent, title, text, icon, QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::PlainText)->show();
}

}  // namespace

ManagedPackPage* ManagedPackPage::createPage(BaseInstance* instance, const QString& type, QWidget* parent)
{
    if (type == QLatin1String("modrinth"))
        return new ModrinthManagedPackPage(instance, parent);
    // Without the Flame capability such a pack falls through to the generic page, just like a type
    // that has no page of its own.
    if (type == QLatin1String("flame") && launcherApplication()->capabilities().testFlag(Application::SupportsFlame))
        return new FlameManagedPackPage(instance, parent);
    return new GenericManagedPackPage(instance, parent);
}

ManagedPackPage::ManagedPackPage(BaseInstance* instance, QWidget* parent)
    : QWidget(parent),
      m_ui(std::make_unique<Ui::ManagedPackPage>()),
      m_instance(instance),
      m_instanceId(instance->id()),
      m_type(instance->getManagedPackType())
{
    m_ui->setupUi(this);
    // The versions can be many: the list scrolls smoothly and shows a scroll bar only when it needs one.
    auto* view = new QListView(m_ui->versionsComboBox);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A version's text starts with its name and number: too long for the list, it loses its end, not them.
    view->setTextElideMode(Qt::ElideRight);
    m_ui->versionsComboBox->setView(view);
    // Stays hidden until setFailState() offers it as the way to try again.
    m_ui->reloadButton->hide();
    WebLinks::guard(m_ui->packOrigin);

    connect(m_ui->reloadButton, &QPushButton::clicked, this, &ManagedPackPage::reload);
    connect(m_ui->changelogTextBrowser, &QTextBrowser::anchorClicked, this, &ManagedPackPage::openLink);
    // This also fires for the text openedImpl() puts into the line, which then merely stores the
    // same address again. For a pack with an id the button is left alone here, as its state
    // follows the version list.
    connect(m_ui->urlLine, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_instance)
            return;
        m_instance->settings()->set(urlSetting, text.trimmed());
        // A local pack is updated from its address: the button waits for one.
        if (m_instance->getManagedPackID().isEmpty())
            m_ui->updateButton->setEnabled(!text.trimmed().isEmpty());
    });
    connect(m_ui->updateFromUrlButton, &QPushButton::clicked, this, &ManagedPackPage::updateFromUrl);
}

ManagedPackPage::~ManagedPackPage() = default;

QString ManagedPackPage::displayName() const
{
    // at(0) below needs at least one character, so an empty type is returned first. "modrinth"
    // becomes "Modrinth", and "flame" becomes "CurseForge".
    if (m_type.isEmpty())
        return m_type;
    const QString type = m_type == QLatin1String("flame") ? QStringLiteral("CurseForge") : m_type;
    return type.at(0).toUpper() + type.mid(1);
}

QIcon ManagedPackPage::icon() const
{
    return QIcon::fromTheme(m_type);
}

bool ManagedPackPage::shouldDisplay() const
{
    return m_instance && m_instance->isManagedPack();
}

void ManagedPackPage::retranslate()
{
    m_ui->retranslateUi(this);
}

void ManagedPackPage::openedImpl()
{
    if (!m_instance)
        return;
    // The pack id decides between two forms of the page: with an id the pack belongs to a platform
    // and has versions to choose from, without one it is a local pack that is updated from an
    // address.
    if (!m_instance->getManagedPackID().isEmpty()) {
        m_ui->urlLine->hide();
        m_ui->packName->setText(m_instance->getManagedPackName());
        m_ui->packVersion->setText(m_instance->getManagedPackVersionName());
        // The ids come from the instance's settings file, which an imported instance brings along.
        m_ui->packOrigin->setText(tr("Website: <a href=\"%1\">%2</a>    |    Pack ID: %3    |    Version ID: %4")
                                      .arg(url().toHtmlEscaped(), displayName().toHtmlEscaped(),
                                           m_instance->getManagedPackID().toHtmlEscaped(),
                                           m_instance->getManagedPackVersionID().toHtmlEscaped()));
        parseManagedPack();
        return;
    }
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->packVersion), static_cast<QWidget*>(m_ui->packVersionLabel),
                            static_cast<QWidget*>(m_ui->packOrigin), static_cast<QWidget*>(m_ui->packOriginLabel),
                            static_cast<QWidget*>(m_ui->versionsComboBox), static_cast<QWidget*>(m_ui->updateFromUrlButton)})
        widget->hide();
    // The label of the version list is reused for the address line, which takes the place of the
    // hidden list.
    m_ui->updateToVersionLabel->setText(tr("URL:"));
    m_ui->updateButton->setText(tr("Update Pack"));
    m_ui->urlLine->setPlaceholderText(tr("Enter the address of the pack file to update from"));
    m_ui->urlLine->setText(m_instance->settings()->get(urlSetting).toString().trimmed());
    // An empty stored address may leave the line's text as it was, and then textChanged does not
    // fire. The button's state is therefore set here as well.
    m_ui->updateButton->setEnabled(!m_ui->urlLine->text().isEmpty());
    m_ui->packName->setText(m_instance->name());
    m_ui->changelogTextBrowser->setPlainText(
        tr("This is a local modpack.\nThis can be updated either using a file in %1 format or an URL.\nDo not use a different format "
           "than the one mentioned as it may break the instance.\nMake sure you also trust the URL.\n")
            .arg(displayName()));
}

void ManagedPackPage::reload()
{
    m_ui->reloadButton->hide();
    // fetchVersions() sets this flag once the versions have arrived; it is cleared before the page
    // is opened again, so that the page no longer counts as loaded.
    m_loaded = false;
    openedImpl();
}

void ManagedPackPage::setFailState()
{
    qDebug() << "Setting fail state!";
    {
        // The placeholder is not a version. Blocking the signals keeps listeners from treating the
        // cleared list or the new row as a choice.
        const QSignalBlocker blocker(m_ui->versionsComboBox);
        m_ui->versionsComboBox->clear();
        m_ui->versionsComboBox->addItem(tr("Failed to search for available versions."));
    }
    m_ui->changelogTextBrowser->setText(tr("Failed to request changelog data for this modpack."));
    m_ui->updateButton->setText(tr("Cannot update!"));
    m_ui->updateButton->setEnabled(false);
    m_ui->reloadButton->show();
}

// Puts back the button text and state that setFailState() changed, so a successful fetch after a
// failed one makes updating possible again.
void ManagedPackPage::suggestVersion()
{
    m_ui->updateButton->setText(tr("Update Pack"));
    m_ui->updateButton->setEnabled(true);
}

// Links with a scheme are the description view's own; a relative one is the platform's link page,
// which names the target in its "remoteUrl".
void ManagedPackPage::openLink(const QUrl& link)
{
    if (!link.scheme().isEmpty())
        return;
    // The target is decoded twice, once by the query and once below: "a%2520b" first becomes
    // "a%20b" and then "a b". A link without the item yields an empty address, which fails the
    // validity test.
    const QString remote = QUrlQuery(link).queryItemValue(QStringLiteral("remoteUrl"), QUrl::FullyDecoded);
    const QUrl target(QUrl::fromPercentEncoding(remote.toUtf8()));
    if (target.isValid() && (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https")))
        WebLinks::open(target);
}

void ManagedPackPage::updateFromUrl()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, tr("Update from URL"), tr("Enter the download URL of the modpack file:"),
                                               QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    if (!ok || text.isEmpty())
        return;
    // fromUserInput() completes an entry without a scheme, so a bare host name becomes an http
    // address and passes. An absolute file path becomes a file address and is refused here.
    const QUrl url = QUrl::fromUserInput(text);
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))) {
        // The empty strings mean that no version id or name is known, so the question speaks only
        // of a new version and the instance keeps its name.
        updatePack(url, false, QString(), QString());
        return;
    }
    showLater(this, tr("Invalid URL"), tr("Please enter a valid HTTP(S) URL."), QMessageBox::Critical);
}

void ManagedPackPage::updatePack(const QUrl& url, bool trusted, const QString& versionId, const QString& versionName)
{
    BaseInstance* instance = currentInstance();
    if (!instance)
        return;
    const QString warning =
        tr("Irreversible changes may be made to the instance's files.\nAs such, it is strongly recommended to "
           "create a backup copy of the instance.\n\nAre you sure?");
    const QString question = versionName.isEmpty()
                                 ? tr("You are about to update the modpack to a new version.\n") + warning
                                 : tr("You are about to update the modpack to version \"%1\".\n").arg(versionName) + warning;
    // exec() runs an event loop in which this page can be deleted and the instance replaced, so a
    // guarded pointer watches the page from here on.
    QPointer<ManagedPackPage> self(this);
    const int answer = CustomMessageBox::selectable(this, tr("Confirm Update"), question, QMessageBox::Warning,
                                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, nullptr, Qt::PlainText)
                           ->exec();
    // The order of the tests matters. currentInstance() touches members and may run only after
    // self has shown that the page is alive, and it fetches the instance anew because the earlier
    // pointer may be out of date.
    if (!self || answer != QMessageBox::Yes || !(instance = currentInstance()))
        return;

    // Tells the import which pack and version it handles and which instance it is meant for. The
    // version id is empty when the update comes from a file or a typed address.
    const QMap<QString, QString> extra{{QStringLiteral("pack_id"), instance->getManagedPackID()},
                                       {QStringLiteral("pack_version_id"), versionId},
                                       {QStringLiteral("original_instance_id"), instance->id()}};
    auto task = std::make_unique<InstanceImportTask>(url, trusted, this, extra);
    QString name = instance->name();
    if (!versionName.isEmpty()) {
        task->setOriginalName(instance->getManagedPackName(), versionName);
        const QString storedVersion = instance->getManagedPackVersionName();
        // An instance "My Pack 1.2" with the stored version "1.2" becomes "My Pack 1.3" when
        // updated to "1.3". An empty stored version must be skipped, because replacing an empty
        // string would insert the new version around each character of the name.
        if (!storedVersion.isEmpty())
            name.replace(storedVersion, versionName);
    }
    task->setName(name);
    task->setGroup(launcherApplication()->instances()->getInstanceGroup(instance->id()));
    task->setIconKey(instance->iconKey());
    // The user has just confirmed the update.
    task->setConfirmUpdate(false);
    // The update runs behind a modal progress dialog, once more in a nested event loop, which is
    // why self is tested again before the outcome is reported.
    const bool success = runUpdateTask(std::move(task));
    if (self)
        onUpdateTaskCompleted(success, versionName);
}

bool ManagedPackPage::runUpdateTask(std::unique_ptr<InstanceTask> task)
{
    // Released when it goes out of scope, on the event loop.
    const Task::Ptr wrapper = launcherApplication()->instances()->wrapInstanceTask(std::move(task));
    // The page is the context of both connections, so neither handler is called once the page is
    // gone.
    connect(wrapper.get(), &Task::failed, this,
            [this](const QString& reason) { showLater(this, tr("Error"), reason, QMessageBox::Critical); });
    // The handler captures the raw pointer on purpose: a shared pointer stored in the task's own
    // connection would keep the task alive through itself. The raw one is valid whenever the task
    // emits.
    connect(wrapper.get(), &Task::succeeded, this, [this, wrapper = wrapper.get()] {
        const QStringList warnings = wrapper->warnings();
        if (!warnings.isEmpty())
            showLater(this, tr("Warnings"), warnings.join(QLatin1Char('\n')), QMessageBox::Warning);
    });
    // The call below returns only when the progress dialog is done. The result is then read from
    // the task itself, not from how the dialog was closed.
    ProgressDialog progress(this);
    progress.showSkipButton(tr("Abort"));
    progress.execWithTask(wrapper.get());
    return wrapper->wasSuccessful();
}

void ManagedPackPage::onUpdateTaskCompleted(bool success, const QString& versionName)
{
    // The page's pointer may name an object the list no longer holds: the outcome names the version of
    // the instance the list holds under the id now. A pack may name no version; an update then names the
    // one it was asked for, and a sentence without a version is said rather than one with a gap.
    BaseInstance* instance = currentInstance();
    // If an update to "2.0" succeeds but the instance stores no version name, the message says
    // "2.0". If neither name is known, the sentence without a version is used.
    QString version = instance ? instance->getManagedPackVersionName() : QString();
    if (success && version.isEmpty())
        version = versionName;
    // These messages get no parent, so they stay on screen even if the page is closed right after
    // the update.
    if (success)
        showLater(nullptr, tr("Update Successful"),
                  version.isEmpty() ? tr("The instance was updated successfully.")
                                    : tr("The instance updated to pack version %1 successfully.").arg(version),
                  QMessageBox::Information);
    else
        showLater(
            nullptr, tr("Update Failed"),
            version.isEmpty()
                ? tr("The instance failed to update. Please check launcher logs for more information.")
                : tr("The instance failed to update to pack version %1. Please check launcher logs for more information.").arg(version),
            QMessageBox::Critical);
}

// Besides returning the instance, this refreshes m_instance, which becomes null once the list no
// longer holds the id. Callers must drop pointers they got earlier.
BaseInstance* ManagedPackPage::currentInstance()
{
    m_instance = launcherApplication()->instances()->getInstanceById(m_instanceId);
    return m_instance;
}

// Needs a valid m_instance. pack and job are the caller's own variables and are replaced here;
// pack must live as long as the page, because the callbacks later read it through its address to
// see whether their fetch is still the current one.
void ManagedPackPage::fetchVersions(const ResourceAPI& api,
                                    ModPlatform::ResourceProvider provider,
                                    ModPlatform::IndexedPack::Ptr& pack,
                                    NetJob::Ptr& job,
                                    std::function<bool(const ModPlatform::IndexedVersion&)> isInstalled)
{
    pack = std::make_shared<ModPlatform::IndexedPack>();
    pack->addonId = m_instance->getManagedPackID();
    pack->provider = provider;
    pack->name = m_instance->getManagedPackName();
    // Aborted once replaced, so that its abort reaches nobody.
    if (job && job->isRunning())
        job->abort();

    ResourceAPI::VersionSearchArgs args;
    args.pack = pack;
    args.resourceType = ModPlatform::ResourceType::MODPACK;
    args.includeChangelog = true;
    // The job outlives a page that closes while it runs; its answers then reach nobody.
    const QPointer<ManagedPackPage> self(this);
    const ModPlatform::IndexedPack::Ptr record = pack;
    // A fetch that a newer one replaced answers nobody either.
    const ModPlatform::IndexedPack::Ptr* current = &pack;
    // self has to be tested first: once the page is gone, current may point to freed memory and
    // must not be read. Comparing the pointers is reliable because record keeps its object alive,
    // so no newer record can have the same address.
    const auto stale = [self, record, current] { return !self || *current != record; };
    ResourceAPI::Callback<QList<ModPlatform::IndexedVersion>> callbacks;
    callbacks.onSucceed = [self, record, stale, isInstalled](QList<ModPlatform::IndexedVersion>& versions) {
        if (stale())
            return;
        record->versions = std::move(versions);
        record->versionsLoaded = true;
        QComboBox* list = self->m_ui->versionsComboBox;
        {
            const QSignalBlocker blocker(list);
            list->clear();
        }
        // Rows are added in the order of the stored versions, so a row's index is also the index
        // chosenVersion() looks up. Signals are no longer blocked here: the first added row
        // becomes the current one and is reported to listeners, which may close the page, hence
        // the test after each row.
        for (const ModPlatform::IndexedVersion& version : std::as_const(record->versions)) {
            const QString text = version.getVersionDisplayString();
            list->addItem(isInstalled(version) ? tr("%1 (Current)").arg(text) : text, version.fileId);
            if (!self)
                return;
        }
        self->suggestLater();
        if (self)
            self->m_loaded = true;
    };
    callbacks.onFail = [self, stale](const QString& reason, int status) {
        qWarning() << "The versions of the managed pack could not be fetched:" << reason << status;
        if (!stale())
            self->setFailState();
    };
    callbacks.onAbort = [self, stale] {
        if (!stale())
            self->setFailState();
    };
    // Without a job no callback would ever run, so the failure is shown directly.
    job = api.getProjectVersions(args, callbacks);
    if (!job) {
        setFailState();
        return;
    }
    job->start();
}

// The pointer leads into the pack's list and is valid only while that list stays unchanged. The
// result is null for a missing pack and for index -1 of an empty combo box, and also for the
// placeholder row after a failure, which has index 0 while the list of versions is empty.
const ModPlatform::IndexedVersion* ManagedPackPage::chosenVersion(const ModPlatform::IndexedPack::Ptr& pack, int index)
{
    if (!pack || pack->versions.isEmpty() || index < 0 || index >= pack->versions.size())
        return nullptr;
    return &pack->versions.at(index);
}

// Zero stands for no usable id: "12345" gives 12345, while "abc", an empty text and a number too
// large for an int all give 0.
int ManagedPackPage::toId(const QString& text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok ? id : 0;
}

void ManagedPackPage::updateToChosenVersion(const ModPlatform::IndexedPack::Ptr& pack)
{
    if (!m_instance)
        return;
    if (m_instance->getManagedPackID().isEmpty()) {
        // A local pack has no versions to fail at: without an address there is only nothing to update from yet.
        const QString storedUrl = m_instance->settings()->get(urlSetting).toString().trimmed();
        if (!storedUrl.isEmpty())
            updatePack(QUrl::fromUserInput(storedUrl), false, QString(), QString());
        return;
    }
    const ModPlatform::IndexedVersion* version = chosenVersion(pack, m_ui->versionsComboBox->currentIndex());
    if (!version) {
        setFailState();
        return;
    }
    // Taken as a copy, because updatePack() runs event loops in which a new fetch can replace the
    // record that the pointer leads into.
    const ModPlatform::IndexedVersion chosen = *version;
    updatePack(QUrl(chosen.downloadUrl), true, chosen.fileId.toString(), chosen.version);
}

// Cancelling the file dialog gives an empty path and changes nothing. A chosen file is passed on
// as a file address and so takes the same way as a download, including the question before the
// update.
void ManagedPackPage::updateFromFileOf(const QString& filter)
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Choose update file"), QDir::homePath(), filter);
    if (!path.isEmpty())
        updatePack(QUrl::fromLocalFile(path), false, QString(), QString());
}
