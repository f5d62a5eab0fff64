/*
 * Turns a list of installed resources into a tree of available updates and hands the ticked ones
 * back as downloads. checkCandidates() drives the work in a fixed order: metadata first, since it
 * decides which platform is asked, then the update checks, then the dependencies those checks
 * reported. The tasks run inside modal progress windows, so their signals fill the member lists
 * while the calling method waits, and the next step reads those lists. Rows and downloads meet
 * through the resource name: a row's text is the key into m_tasks, which getTasks() uses for the
 * final selection.
 */
#include "ResourceUpdateDialog.h"

#include "app/Application.h"
#include "components/PackProfile.h"
#include "instances/GetModDependenciesTask.h"
#include "instances/MinecraftInstance.h"
#include "platforms/FlameAPI.h"
#include "platforms/Markdown.h"
#include "platforms/Packwiz.h"
#include "platforms/ProviderCapabilities.h"
#include "resources/EnsureMetadataTask.h"
#include "resources/FlameCheckUpdate.h"
#include "resources/ModFolderModel.h"
#include "resources/ModrinthCheckUpdate.h"
#include "resources/Resource.h"
#include "settings/SettingsObject.h"
#include "tasks/SequentialTask.h"
#include "ui/dialogs/ChooseProviderDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/ScrollMessageBox.h"
#include "ui/download/ProjectDescriptionPage.h"
#include "ui_ReviewMessageBox.h"
#include "utils/Json.h"
#include "utils/StringUtils.h"

#include <QDebug>
#include <QPointer>
#include <QTreeWidget>

using Provider = ModPlatform::ResourceProvider;

namespace {

// Overwritten by each construction, so it describes the latest dialog; before the first one it
// holds zero candidates and empty lists.
ResourceUpdateDialog::Arguments s_lastArguments;

SettingsObject* settings()
{
    return launcherApplication()->settings();
}

// The setting holds a JSON list of names. The result follows the order of that list, keeps
// duplicates and drops names that match none of the three types, so it can be empty even when the
// setting is not.
std::vector<ModPlatform::IndexedVersionType> settingReleaseTypes()
{
    using Type = ModPlatform::IndexedVersionType;
    std::vector<Type> types;
    for (const QString& name : Json::toStringList(settings()->get(QStringLiteral("ModUpdateReleaseTypes")).toString())) {
        for (const Type type : {Type::Release, Type::Beta, Type::Alpha}) {
            if (name.compare(ModPlatform::indexedVersionTypeToString(type), Qt::CaseInsensitive) == 0)
                types.push_back(type);
        }
    }
    return types;
}

// CurseForge answers nothing without a key: it is not offered then.
QList<Provider> offeredProviders()
{
    if (FlameAPI::hasKey())
        return {Provider::MODRINTH, Provider::FLAME};
    return {Provider::MODRINTH};
}

// Works as a switch between two platforms: Modrinth gives Flame, and any other value gives
// Modrinth.
Provider otherProvider(Provider provider)
{
    return provider == Provider::MODRINTH ? Provider::FLAME : Provider::MODRINTH;
}

// Names, file names and reasons come from the files and the platforms: they go into the boxes' HTML escaped.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Also closes the single quotes the links are written with.
QString attributeEscaped(const QString& text)
{
    // The order matters: toHtmlEscaped() also escapes ampersands, so replacing the quotes first
    // would turn the "&" of "&#39;" into "&amp;" and show the entity as text.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// The bare value goes into the user role because the inherited copy shortcut prefers it to the
// visible text: copying a row "New version: 1.2" yields "1.2".
QTreeWidgetItem* addDetail(QTreeWidgetItem* parent, const QString& text, const QString& value)
{
    auto* row = new QTreeWidgetItem(parent);
    row->setText(0, text.arg(value));
    row->setData(0, Qt::UserRole, value);
    return row;
}

}  // namespace

ResourceUpdateDialog::Arguments ResourceUpdateDialog::lastArguments()
{
    return s_lastArguments;
}

ResourceUpdateDialog::ResourceUpdateDialog(QWidget* parent,
                                           MinecraftInstance* instance,
                                           ResourceFolderModel* model,
                                           QList<Resource*>& candidates,
                                           bool includeDeps,
                                           QSet<ModLoaderType> loaders,
                                           std::vector<ModPlatform::IndexedVersionType> releaseTypes)
    : ReviewMessageBox(parent, tr("Confirm resources to update"), QString()),
      m_parent(parent),
      m_instance(instance),
      m_resourceModel(model),
      m_candidates(candidates),
      m_includeDeps(includeDeps),
      m_loaders(std::move(loaders)),
      m_releaseTypes(std::move(releaseTypes)),
      m_secondTryMetadata(makeShared<ConcurrentTask>(QStringLiteral("Second Metadata Search"),
                                                     settings()->get(QStringLiteral("NumberOfConcurrentTasks")).toInt()))
{
    // Reads the members because the loaders and releaseTypes parameters have been moved from by
    // now. It also comes before the fallback to the settings, so a caller that passed no release
    // types is recorded with an empty list.
    s_lastArguments = {int(candidates.size()), m_includeDeps, m_loaders, {m_releaseTypes.begin(), m_releaseTypes.end()}};
    setGeometry(0, 0, 800, 600);
    if (m_releaseTypes.empty())
        m_releaseTypes = settingReleaseTypes();
    ui->explainLabel->setText(tr("You're about to update the following resources:"));
    ui->onlyCheckedLabel->setText(tr("Only resources with a check will be updated!"));
}

// Runs the whole review before the window is executed; afterwards the caller learns the outcome
// from aborted(), noUpdates(), notChecked() and getTasks(). Each step depends on what the one
// before it left in the members, so the order of the calls cannot change.
void ResourceUpdateDialog::checkCandidates()
{
    if (!ensureMetadata()) {
        m_aborted = true;
        return;
    }
    // The chain stops at the first false. By then the step has set the flag and queued the
    // rejection itself, or the dialog was deleted while resolveDependencies() waited; because of
    // the latter, no member may be touched on this path.
    if (!confirmMetadataFailures() || !runUpdateChecks() || !confirmCheckFailures() || !resolveDependencies())
        return;

    // All rows hang below the tree's first top-level item, so its child count is the number of
    // updates and dependencies found. Zero means there is nothing to review, and the window is
    // closed as soon as events are handled.
    QTreeWidgetItem* root = ui->modTreeWidget->topLevelItem(0);
    if (root->childCount() == 0)
        m_noUpdates = true;
    else
        sortRows();
    if (m_aborted || m_noUpdates)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Sorts the candidates into those that have metadata, which go straight to the update lists, and
// those that need a lookup. The user is asked about the latter first; the lookups start only after
// the last question, in a single progress window.
bool ResourceUpdateDialog::ensureMetadata()
{
    const QDir indexDir = m_resourceModel->indexDir();
    auto sequence = makeShared<SequentialTask>(tr("Looking for metadata"));

    QList<Resource*> modrinth;
    QList<Resource*> flame;
    // The explicit reference return type is needed: with a deduced type the lambda would return a
    // copy, and append() would be lost.
    const auto listOf = [&](Provider provider) -> QList<Resource*>& { return provider == Provider::FLAME ? flame : modrinth; };
    QHash<QString, bool> tryOthers;
    bool skipRest = false;
    bool confirmRest = false;
    ChooseProviderDialog::Response remembered;

    for (Resource* resource : std::as_const(m_candidates)) {
        // Tested before skipRest, so candidates that already have metadata still reach the checks
        // after the user chose to skip the rest.
        if (resource->status() != ResourceStatus::NO_METADATA) {
            onMetadataEnsured(resource);
            continue;
        }
        // Nothing is asked about a file that could not even be read; it is named as not checked.
        if (skipRest || resource->type() == ResourceType::FOLDER || !resource->unreadableReason().isEmpty())
            continue;
        // One answer can cover all later files: with five files lacking metadata and "confirm the
        // rest" given at the second, files three to five take that platform and its tryOthers flag
        // without a question.
        if (confirmRest) {
            listOf(remembered.chosen).append(resource);
            tryOthers.insert(resource->internalId(), remembered.tryOthers);
            continue;
        }
        ChooseProviderDialog chooser(this, false, true, offeredProviders());
        chooser.setDescription(
            tr("The resource '%1' does not have a metadata yet. We need to generate it in order to track relevant information on how "
               "to update this mod. To do this, please select a mod provider which we can use to check for updates for this mod.")
                .arg(resource->name()));
        const bool confirmed = chooser.exec() == QDialog::Accepted;
        const auto response = chooser.getResponse();
        skipRest = response.skipRest;
        confirmRest = response.confirmRest;
        // The current resource is still filed by the lines below; only the following ones take the
        // remembered branch above.
        if (confirmRest)
            remembered = response;
        tryOthers.insert(resource->internalId(), response.tryOthers);
        // A declined question leaves the resource in neither list, so no lookup runs for it and
        // notChecked() will name it.
        if (confirmed)
            listOf(response.chosen).append(resource);
    }

    for (const Provider provider : {Provider::MODRINTH, Provider::FLAME}) {
        QList<Resource*>& resources = listOf(provider);
        if (resources.isEmpty())
            continue;
        auto lookup = makeShared<EnsureMetadataTask>(resources, indexDir, provider, settings());
        connect(lookup.get(), &EnsureMetadataTask::metadataReady, this, &ResourceUpdateDialog::onMetadataEnsured);
        // The handler looks up whether this resource may be tried elsewhere and passes the
        // platform that just failed, so that onMetadataFailed() can pick the other one.
        connect(lookup.get(), &EnsureMetadataTask::metadataFailed, this, [this, tryOthers, provider](Resource* resource) {
            onMetadataFailed(resource, tryOthers.value(resource->internalId()), provider);
        });
        connect(lookup.get(), &Task::failed, this, &ResourceUpdateDialog::showError);
        // A lookup that needs file hashes brings its own hashing task, which has to finish before
        // the lookup starts and therefore goes into the sequence first.
        if (lookup->hashingTask())
            sequence->addTask(lookup->hashingTask());
        sequence->addTask(lookup);
    }
    // Has to be the last entry: the lookups before it add their retries to this task through
    // onMetadataFailed() while the sequence runs, so it must not start until both have ended.
    sequence->addTask(m_secondTryMetadata);
    return runInProgress(sequence.get(), tr("Generating metadata..."));
}

// Files a resource under the platform its metadata names, which need not be the one the user was
// asked for. A locked resource, or one without metadata, enters neither list: it is not checked,
// and notChecked() reports it.
void ResourceUpdateDialog::onMetadataEnsured(Resource* resource)
{
    const auto metadata = resource->metadata();
    if (!metadata || resource->lockUpdate())
        return;
    if (metadata->provider == Provider::MODRINTH)
        m_modrinthToUpdate.append(resource);
    else if (metadata->provider == Provider::FLAME)
        m_flameToUpdate.append(resource);
}

// Handles both rounds of a lookup. If Modrinth fails and tryOthers is set, a retry on Flame is
// queued; if that fails too, its handler calls back with the default tryOthers of false, and the
// resource is recorded as failed. The default is what ends the chain after two platforms.
void ResourceUpdateDialog::onMetadataFailed(Resource* resource, bool tryOthers, Provider firstChoice)
{
    if (!tryOthers) {
        m_failedMetadata.append({resource, tr("Couldn't find a valid version on the selected mod provider(s)")});
        return;
    }
    auto retry = makeShared<EnsureMetadataTask>(resource, m_resourceModel->indexDir(), otherProvider(firstChoice));
    connect(retry.get(), &EnsureMetadataTask::metadataReady, this, &ResourceUpdateDialog::onMetadataEnsured);
    connect(retry.get(), &EnsureMetadataTask::metadataFailed, this, [this](Resource* failed) { onMetadataFailed(failed); });
    connect(retry.get(), &Task::failed, this, &ResourceUpdateDialog::showError);
    if (!retry->hashingTask()) {
        m_secondTryMetadata->addTask(retry);
        return;
    }
    // The retries run side by side in m_secondTryMetadata, which gives no order between its
    // entries. Wrapping the pair in a sequence keeps the hashing ahead of the lookup that uses it.
    auto sequence = makeShared<SequentialTask>();
    sequence->addTask(retry->hashingTask());
    sequence->addTask(retry);
    m_secondTryMetadata->addTask(sequence);
}

// Without failures no question is asked. Accepting just goes on: the failed resources are in
// neither update list, so nothing has to be removed.
bool ResourceUpdateDialog::confirmMetadataFailures()
{
    if (m_failedMetadata.isEmpty())
        return true;
    QString body;
    for (const auto& [resource, reason] : std::as_const(m_failedMetadata)) {
        // All three values go in through a single arg() call, so a file name that contains "%3" is
        // not taken for the next placeholder.
        body += tr("Mod name: %1<br>File name: %2<br>Reason: %3<br><br>")
                    .arg(escaped(resource->name()), escaped(resource->fileinfo().fileName()), escaped(reason));
    }
    ScrollMessageBox box(m_parent, tr("Metadata generation failed"),
                         tr("Could not generate metadata for the following resources:<br>Do you wish to proceed without those resources?"),
                         body);
    if (box.exec() != QDialog::Accepted) {
        abortAndReject();
        return false;
    }
    return true;
}

// Builds one check per platform that has resources, runs them one after the other and then moves
// their updates into rows and downloads. An abort or a failure stops the review before any row is
// added.
bool ResourceUpdateDialog::runUpdateChecks()
{
    const auto game = m_instance->getPackProfile() ? m_instance->getPackProfile()->getComponent(QStringLiteral("net.minecraft")) : nullptr;
    if (!game) {
        // The checks ask for files of the game version; without one nothing can be offered.
        showError(tr("This instance has no game version to check updates for."));
        abortAndReject();
        return false;
    }
    m_gameVersions = {Version(game->getVersion())};

    auto sequence = makeShared<SequentialTask>(tr("Checking for updates"));
    // Connected before the run because the failures are reported by signal while it goes on;
    // confirmCheckFailures() later reads the collected list.
    const auto collectFailures = [this](CheckUpdateTask* check) {
        connect(check, &CheckUpdateTask::checkFailed, this, [this](Resource* failed, const QString& reason, const QUrl& recoverUrl) {
            m_failedCheckUpdate.append({failed, reason, recoverUrl});
        });
    };
    // An empty list creates no task and leaves the pointer null, which takeUpdates() below allows
    // for.
    if (!m_modrinthToUpdate.isEmpty()) {
        m_modrinthCheckTask.reset(new ModrinthCheckUpdate(m_modrinthToUpdate, m_gameVersions, m_loaders, m_resourceModel, m_releaseTypes));
        collectFailures(m_modrinthCheckTask.get());
        sequence->addTask(m_modrinthCheckTask);
    }
    if (!m_flameToUpdate.isEmpty()) {
        m_flameCheckTask.reset(new FlameCheckUpdate(m_flameToUpdate, m_gameVersions, m_loaders, m_resourceModel, m_releaseTypes));
        collectFailures(m_flameCheckTask.get());
        sequence->addTask(m_flameCheckTask);
    }
    connect(sequence.get(), &Task::failed, this, &ResourceUpdateDialog::showError);
    // Captures the plain pointer: a shared one held by the task's own connection would keep the
    // task alive for good. The local variable owns the sequence for the whole run.
    connect(sequence.get(), &Task::succeeded, this, [this, task = sequence.get()] { showWarnings(task->warnings()); });
    if (!runInProgress(sequence.get(), tr("Checking for updates..."))) {
        abortAndReject();
        return false;
    }

    const auto takeUpdates = [this](CheckUpdateTask* check) {
        if (!check)
            return;
        for (const auto& update : check->getUpdates()) {
            qDebug() << QStringLiteral("Mod %1 has an update available!").arg(update.name);
            appendResource(update);
            // The key has to equal the text appendResource() gives the row, otherwise getTasks()
            // would find no download for it.
            m_tasks.insert(update.name, update.download);
        }
        // Collected from both platforms before resolveDependencies() runs, so that one task sees
        // all of them.
        m_dependencies.append(check->getDependencies());
    };
    takeUpdates(m_modrinthCheckTask.get());
    takeUpdates(m_flameCheckTask.get());
    return true;
}

// Lists the resources whose check failed, with the reason and a link where the check supplied
// them. They have no row in the tree, so accepting means going on without them.
bool ResourceUpdateDialog::confirmCheckFailures()
{
    if (m_failedCheckUpdate.isEmpty())
        return true;
    QString body;
    for (const auto& [resource, reason, recoverUrl] : std::as_const(m_failedCheckUpdate)) {
        qDebug() << resource->name() << "failed to check for updates!";
        body += tr("Mod name: %1").arg(escaped(resource->name())) + QStringLiteral("<br>");
        if (!reason.isEmpty())
            body += tr("Reason: %1").arg(escaped(reason)) + QStringLiteral("<br>");
        if (!recoverUrl.isEmpty()) {
            const QString address = recoverUrl.toString();
            // One arg() call for both values: an address may contain "%2F", and a second chained
            // arg() would replace its "%2" as well. The address is escaped differently in its two
            // places, as an attribute and as visible text.
            const QString link = QStringLiteral("<a href='%1'>%2</a>").arg(attributeEscaped(address), escaped(address));
            body += tr("Possible solution: Getting the latest version manually:<br>%1<br>").arg(link);
        }
        body += QStringLiteral("<br>");
    }
    ScrollMessageBox box(
        m_parent, tr("Failed to check for updates"),
        tr("Could not check or get the following resources for updates:<br>Do you wish to proceed without those resources?"), body,
        tr("Disable unavailable mods"));
    if (box.exec() != QDialog::Accepted) {
        abortAndReject();
        return false;
    }
    // Reached only after the user accepted, so cancelling the box never disables a file, even with
    // the option ticked.
    if (box.isOptionChecked()) {
        for (const auto& failed : std::as_const(m_failedCheckUpdate))
            std::get<0>(failed)->enable(EnableAction::DISABLE);
    }
    return true;
}

// Returns true when there is nothing to resolve: dependencies were not requested, they are turned
// off in the settings, or the folder holds something other than mods. False ends the review.
bool ResourceUpdateDialog::resolveDependencies()
{
    auto* mods = qobject_cast<ModFolderModel*>(m_resourceModel);
    if (!m_includeDeps || settings()->get(QStringLiteral("ModDependenciesDisabled")).toBool() || !mods)
        return true;

    auto task = makeShared<GetModDependenciesTask>(m_instance, mods, m_dependencies);
    connect(task.get(), &Task::failed, this, &ResourceUpdateDialog::showError);
    // A weak pointer, so that the connection does not keep its own task alive; the handler shows
    // nothing if the task has gone.
    connect(task.get(), &Task::succeeded, this, [this, weak = QPointer<Task>(task.get())] {
        if (weak)
            showWarnings(weak->warnings(), tr("\nThe mod may not work correctly without it."));
    });
    if (!runInProgress(task.get(), tr("Checking for dependencies..."))) {
        abortAndReject();
        return false;
    }

    const auto extraInfo = task->getExtraInfo();
    // Becomes null when the dialog is deleted during a changelog download in the loop below. The
    // method then leaves at once, since even reading a member would touch freed memory.
    const QPointer<ResourceUpdateDialog> self(this);
    for (const auto& dependency : task->pendingDependencies()) {
        const ModPlatform::IndexedVersion& version = dependency->version;
        const Provider provider = dependency->pack->provider;
        QString changelog = version.changelog;
        if (provider == Provider::FLAME) {
            // Flame's changelog takes a request of its own for every dependency; for Modrinth the
            // text already in the version is used.
            changelog = FlameAPI::getModFileChangelog(version.addonId.toInt(), version.fileId.toInt());
            // The wait lets other events run, the window's closing among them.
            if (!self)
                return false;
        }
        // A dependency without an entry gets a default value: no names it is required by and an
        // empty requiring version id.
        const auto extra = extraInfo.value(version.addonId.toString());
        auto download = makeShared<ResourceDownloadTask>(dependency->pack, version, m_resourceModel, true, QStringLiteral("dependency"),
                                                         extra.requiredByVersionIds.value(0));
        // Shaped like an ordinary update so that appendResource() can show it. "Not installed"
        // stands where the old version would be, and a dependency that may be present already
        // starts unticked.
        const CheckUpdateTask::Update record{
            dependency->pack->name,  version.hash, tr("Not installed"), version.version, version.versionType, changelog, provider, download,
            !extra.possiblyInstalled};
        appendResource(record, extra.requiredByNames);
        m_tasks.insert(record.name, download);
    }
    return true;
}

// Builds the row of an update or a dependency; only a non-empty requiredBy makes it a dependency
// row. Such rows are collected in m_deps, and the button that toggles them together is shown with
// the first one.
void ResourceUpdateDialog::appendResource(const CheckUpdateTask::Update& info, QStringList requiredBy)
{
    auto* row = new QTreeWidgetItem(ui->modTreeWidget->topLevelItem(0));
    row->setCheckState(0, info.enabled ? Qt::Checked : Qt::Unchecked);
    if (!info.enabled)
        row->setToolTip(0, tr("Mod was disabled as it may be already installed."));
    row->setText(0, info.name);
    row->setExpanded(true);

    addDetail(row, tr("Provider: %1"), ModPlatform::ProviderCapabilities::readableName(info.provider));
    addDetail(row, tr("Old version: %1"), info.oldVersion);
    addDetail(row, tr("New version: %1"), info.newVersion);
    if (info.newVersionType)
        addDetail(row, tr("New Version Type: %1"), ModPlatform::indexedVersionTypeToString(*info.newVersionType));
    if (!requiredBy.isEmpty()) {
        // One name fits on a single line; two or more become children of a "Required by:" row.
        if (requiredBy.size() == 1) {
            addDetail(row, tr("Required by: %1"), requiredBy.first());
        } else {
            auto* requiredByRow = new QTreeWidgetItem(row);
            requiredByRow->setText(0, tr("Required by:"));
            for (const QString& name : std::as_const(requiredBy))
                (new QTreeWidgetItem(requiredByRow))->setText(0, name);
        }
        ui->toggleDepsButton->show();
        m_deps.append(row);
    }

    auto* changelogRow = new QTreeWidgetItem(row);
    changelogRow->setText(0, tr("Changelog of the latest version"));
    auto* changelogItem = new QTreeWidgetItem(changelogRow);
    // The item shows no text of its own because the browser covers it. The unconverted changelog
    // is stored here so that copying the row still gives something.
    changelogItem->setData(0, Qt::UserRole, info.changelog);
    // A description view: only web links open and nothing the text names is loaded.
    auto* browser = new ProjectDescriptionPage(ui->modTreeWidget);
    browser->setLineWrapMode(QTextEdit::WidgetWidth);
    browser->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Modrinth changelogs are Markdown and are converted first; the others are taken as HTML
    // already.
    const QString html = info.provider == Provider::MODRINTH ? markdownToHTML(info.changelog) : info.changelog;
    browser->setHtml(StringUtils::htmlListPatch(html));
    ui->modTreeWidget->setItemWidget(changelogItem, 0, browser);
}

// Names run from A to Z, but the details are sorted in reverse: with the English texts this puts
// "Provider" above "Old version" and "New version", and the tall changelog last.
void ResourceUpdateDialog::sortRows()
{
    QTreeWidgetItem* root = ui->modTreeWidget->topLevelItem(0);
    root->sortChildren(0, Qt::AscendingOrder);
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->sortChildren(0, Qt::DescendingOrder);
}

// Starts from the resources handed to a platform and takes out those whose check failed; every
// candidate outside that set is named. With A checked, B failed and C locked the result is B and
// C. A resource that was checked and has no update counts as answered, so the list is meaningful
// only once the checks have run.
QStringList ResourceUpdateDialog::notChecked() const
{
    QSet<const Resource*> answered(m_modrinthToUpdate.cbegin(), m_modrinthToUpdate.cend());
    answered.unite(QSet<const Resource*>(m_flameToUpdate.cbegin(), m_flameToUpdate.cend()));
    for (const auto& failed : m_failedCheckUpdate)
        answered.remove(std::get<0>(failed));
    QStringList names;
    for (const Resource* candidate : m_candidates) {
        if (!answered.contains(candidate))
            names.append(candidate->name());
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QList<ResourceDownloadTask::Ptr> ResourceUpdateDialog::getTasks() const
{
    QList<ResourceDownloadTask::Ptr> tasks;
    const QTreeWidgetItem* root = ui->modTreeWidget->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        const QTreeWidgetItem* row = root->child(i);
        // The tick is read when the method is called, so later changes by the user count. The
        // row's text leads back to the download stored under the same name.
        if (row->checkState(0) == Qt::Checked)
            tasks.append(m_tasks.value(row->text(0)));
    }
    return tasks;
}

// Blocks until the task ends, with events still being handled. The window does not take ownership
// here, so the caller has to hold the task until this returns.
bool ResourceUpdateDialog::runInProgress(Task* task, const QString& title)
{
    ProgressDialog progress(m_parent);
    progress.showSkipButton(tr("Abort"));
    progress.setWindowTitle(title);
    return progress.execWithTask(task) != 0;
}

// The rejection is queued because the dialog is usually not executing yet: a direct reject() would
// have no effect on a later exec(), while a queued one closes the window once its event loop runs.
void ResourceUpdateDialog::abortAndReject()
{
    m_aborted = true;
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// Shown as plain text, so markup in a reason that came from a platform or a file name is displayed
// and not interpreted.
void ResourceUpdateDialog::showError(const QString& reason)
{
    CustomMessageBox::selectable(this, tr("Error"), reason, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, nullptr,
                                 Qt::PlainText)
        ->exec();
}

// Puts all warnings into one box, one per line, with the suffix once after the last; an empty list
// opens nothing.
void ResourceUpdateDialog::showWarnings(const QStringList& warnings, const QString& suffix)
{
    if (warnings.isEmpty())
        return;
    CustomMessageBox::selectable(this, tr("Warnings"), warnings.join(QLatin1Char('\n')) + suffix, QMessageBox::Warning, QMessageBox::Ok,
                                 QMessageBox::NoButton, nullptr, Qt::PlainText)
        ->exec();
}
