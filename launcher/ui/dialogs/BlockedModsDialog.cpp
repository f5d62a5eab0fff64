/*
 * Matches files on disk to the blocked mods' records until none is missing. Paths come from scans
 * of the watched folders, from drops and from addFile(); a scan settles some by name and puts
 * likely ones into a pending set, which runHashTask() turns into one batch of hashers at a time.
 * Matches are written into the caller's list, and update() redraws it and accepts the dialog once
 * all are found. Folder notices pass through a delay timer, after which vanished files are
 * unmarked before the changed folders are scanned again.
 */
#include "ui/dialogs/BlockedModsDialog.h"
#include "ui_BlockedModsDialog.h"

#include "app/Application.h"
#include "filesystem/DesktopServices.h"
#include "modpacks/BlockedMod.h"
#include "platforms/Hasher.h"
#include "settings/SettingsObject.h"
#include "ui/framework/WebLinks.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A link to "/" in a watched folder must not put the whole disk under watch.
constexpr qsizetype watchLimit = 1000;
constexpr int gatherNoticesMs = 200;

// Without an application or its settings this is an invalid QVariant, which the callers'
// conversions turn into 0, false or an empty string.
QVariant globalSetting(const char* key)
{
    Application* application = launcherApplication();
    SettingsObject* settings = application ? application->settings() : nullptr;
    return settings ? settings->get(QLatin1String(key)) : QVariant();
}

// The slash keeps siblings with a common prefix apart: "/a/mods/x" is inside "/a/mods",
// "/a/mods-old" is not.
bool inside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Names, pages, hashes and paths come from packs and platforms: they show as written.
QString recordHtml(const BlockedMod& mod)
{
    const QString status = mod.matched
                               ? QStringLiteral("<span style=\"color:green\"> &#x2714; %1 </span>")
                                     .arg(BlockedModsDialog::tr("Found at %1").arg(mod.localPath.toHtmlEscaped()))
                               : QStringLiteral("<span style=\"color:red\"> &#x2718; %1 </span>").arg(BlockedModsDialog::tr("Not Found"));
    const QString page = mod.websiteUrl.toHtmlEscaped();
    // All four values go in by one arg() call, so a "%2" within a mod's name is not taken for a
    // placeholder.
    return QStringLiteral("%1: <a href=\"%2\">%2</a> <p>%3 %4</p> <br/>")
        .arg(mod.name.toHtmlEscaped(), page, BlockedModsDialog::tr("Hash: %1").arg(mod.hash.toHtmlEscaped()), status);
}

}  // namespace

BlockedModsDialog::BlockedModsDialog(QWidget* parent,
                                     const QString& title,
                                     const QString& text,
                                     QList<BlockedMod>& mods,
                                     QString hashAlgorithm)
    : QDialog(parent),
      ui(std::make_unique<Ui::BlockedModsDialog>()),
      m_mods(mods),
      m_hashAlgorithm(std::move(hashAlgorithm)),
      m_hashingTask(makeShared<ConcurrentTask>(QStringLiteral("MakeHashesTask"), globalSetting("NumberOfConcurrentTasks").toInt()))
{
    connect(m_hashingTask.get(), &Task::finished, this, &BlockedModsDialog::hashTaskFinished);

    ui->setupUi(this);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    WebLinks::guard(ui->textBrowserModsListing);

    connect(ui->openMissingButton, &QPushButton::clicked, this, [this] { openAll(true); });
    connect(ui->downloadFolderButton, &QPushButton::clicked, this, &BlockedModsDialog::addDownloadFolder);
    connect(&m_folderWatcher, &QFileSystemWatcher::directoryChanged, this, &BlockedModsDialog::directoryChanged);
    m_changeDelay.setSingleShot(true);
    m_changeDelay.setInterval(gatherNoticesMs);
    connect(&m_changeDelay, &QTimer::timeout, this, &BlockedModsDialog::scanChangedFolders);

    qDebug() << "[Blocked Mods Dialog] Mods List:" << m_mods;

    // Watching and the first scan wait for the event loop, so the constructor returns without
    // reading any folder. With the dialog as context, the call is dropped if the dialog is gone by
    // then.
    QTimer::singleShot(0, this, [this] {
        setupWatch();
        scanPaths();
        update();
    });

    setWindowTitle(title);
    ui->labelDescription->setText(text);
    // The watched folders are our own: a click opens the folder in the file manager.
    connect(ui->textBrowserWatched, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { DesktopServices::openUrl(url); });
    setAcceptDrops(true);
    update();
}

BlockedModsDialog::~BlockedModsDialog()
{
    // Disconnected before the abort: a finish signalled by it must not reach hashTaskFinished() on
    // a dialog being destroyed, where a pending rehash would start a new run.
    m_hashingTask->disconnect(this);
    if (m_hashingTask->isRunning())
        m_hashingTask->abort();
}

void BlockedModsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once its event loop turns: everything may have been found while the dialog was being built.
    QTimer::singleShot(0, this, &BlockedModsDialog::update);
}

void BlockedModsDialog::done(int result)
{
    // Set before the base class closes the dialog, so that an update() from here on cannot accept
    // it a second time and replace the result.
    m_finished = true;
    QDialog::done(result);
    disconnect(&m_folderWatcher, &QFileSystemWatcher::directoryChanged, this, &BlockedModsDialog::directoryChanged);
    m_changeDelay.stop();
}

void BlockedModsDialog::setupWatch()
{
    watchPath(globalSetting("DownloadsDir").toString(), globalSetting("DownloadsDirWatchRecursive").toBool());
    watchPath(globalSetting("CentralModsDir").toString(), true);
}

void BlockedModsDialog::watchPath(const QString& path, bool recursive)
{
    const QFileInfo info(path);
    if (!info.isReadable()) {
        qWarning() << "[Blocked Mods Dialog] Failed to add Watch Path (unable to read):" << path;
        return;
    }
    // Links are resolved first, so a folder reached by two different paths compares equal and is
    // watched once.
    const QString canonical = info.canonicalFilePath();
    if (m_folderWatcher.directories().contains(canonical))
        return;
    qDebug() << "[Blocked Mods Dialog] Adding Watch Path:" << path;
    if (!info.isDir() || !recursive) {
        m_folderWatcher.addPath(canonical);
        return;
    }
    watchTree(canonical, canonical);
}

// Folder by folder, never through a link nor out of the tree being watched, and only up to the limit.
void BlockedModsDialog::watchTree(const QString& folder, const QString& root)
{
    // The count covers every folder under watch, not just this tree: with 1000 watched, the next
    // is refused. The flag keeps the recursion from logging this for each folder left out.
    if (m_folderWatcher.directories().size() >= watchLimit) {
        if (!m_watchLimitWarned)
            qWarning() << "[Blocked Mods Dialog] Watching no more than" << watchLimit << "folders; not watching" << folder
                       << "and the rest";
        m_watchLimitWarned = true;
        return;
    }
    // A folder already watched, or refused by the watcher, ends this branch; its subfolders are
    // not visited from here.
    if (m_folderWatcher.directories().contains(folder) || !m_folderWatcher.addPath(folder))
        return;
    const QFileInfoList subfolders = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& subfolder : subfolders) {
        if (subfolder.isSymLink())
            continue;
        // The canonical path is empty when the folder has vanished since it was listed.
        const QString canonical = subfolder.canonicalFilePath();
        if (!canonical.isEmpty() && inside(canonical, root))
            watchTree(canonical, root);
    }
}

void BlockedModsDialog::scanPaths()
{
    // Every folder is scanned before hashing starts, so all their files go into one batch.
    for (const QString& folder : m_folderWatcher.directories())
        scanPath(folder, false);
    runHashTask();
}

void BlockedModsDialog::scanPath(const QString& path, bool startHashing)
{
    // Subfolders are not entered here; under a recursive watch each is a watched folder of its own
    // and gets its own scan.
    const QFileInfoList files = QDir(path).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        const QString filePath = file.absoluteFilePath();
        if (checkValidPath(filePath))
            addHashTask(filePath);
    }
    if (startHashing)
        runHashTask();
}

// Tells whether the file still has to be hashed, not whether it matched. A file that matchByName()
// settles is marked at once and gives false; one whose name only resembles a record's gives true,
// and its hash decides; any other name gives false and the file is never read.
bool BlockedModsDialog::checkValidPath(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    if (const qsizetype byName = BlockedMods::matchByName(m_mods, fileName); byName >= 0) {
        markMatched(m_mods[byName], path);
        return false;
    }
    for (const BlockedMod& mod : std::as_const(m_mods)) {
        if (!BlockedMods::namesMatch(mod.name, fileName))
            continue;
        if (mod.name.compare(fileName, Qt::CaseInsensitive) == 0)
            qDebug() << "[Blocked Mods Dialog] Name match found:" << mod.name << "| From path:" << path;
        else
            qDebug() << "[Blocked Mods Dialog] Lax name match found:" << mod.name << "| From path:" << path;
        return true;
    }
    return false;
}

// The pending paths form a set, so a file reported by several scans before the next run is hashed
// once.
void BlockedModsDialog::addHashTask(const QString& path)
{
    qDebug() << "[Blocked Mods Dialog] adding a Hash task for" << path << "to the pending set.";
    m_pendingHashPaths.insert(path);
}

// One batch runs at a time. A call during a run leaves the pending paths where they are and sets
// m_rehashPending, upon which hashTaskFinished() calls this again; any number of such calls end in
// a single further run.
void BlockedModsDialog::runHashTask()
{
    if (m_hashingTask->isRunning()) {
        qDebug() << "[Blocked Mods Dialog] queueing another run of the hashing task";
        qDebug() << "[Blocked Mods Dialog] pending hash tasks:" << m_pendingHashPaths;
        m_rehashPending = true;
        return;
    }
    m_rehashPending = false;
    if (m_pendingHashPaths.isEmpty())
        return;
    qDebug() << "[Blocked Mods Dialog] there are pending hash tasks, building and running tasks";
    // The set is emptied before the hashers are built, so paths added from now on belong to the
    // next run.
    const QSet<QString> paths = std::exchange(m_pendingHashPaths, {});
    bool queued = false;
    // The call stands before "|| queued" on purpose: the other way round, the first queued file
    // would short-circuit the rest and their paths, already taken from the set, would be lost.
    for (const QString& path : paths)
        queued = buildHashTask(path) || queued;
    // When every hash was known or no hasher could be made, nothing was added and there is nothing
    // to start.
    if (queued)
        m_hashingTask->start();
}

bool BlockedModsDialog::buildHashTask(const QString& path)
{
    const QFileInfo file(path);
    // An unchanged file is not read again: a watched folder reports every write of a download.
    if (auto known = m_knownHashes.constFind(path);
        known != m_knownHashes.cend() && known->size == file.size() && known->modified == file.lastModified()) {
        // A known hash is compared again all the same, since the record may have been marked
        // missing after the hash was computed.
        checkMatchHash(known->hash, path);
        return false;
    }
    auto hasher = Hashing::createHasher(path, m_hashAlgorithm);
    if (!hasher) {
        qWarning() << "Failed to hash path:" << path;
        return false;
    }
    qDebug() << "[Blocked Mods Dialog] Creating Hash task for path:" << path;
    // Size and time are taken before the file is read. If a download grows from 500 to 900 bytes
    // meanwhile, the hash is stored under 500, so the next scan sees a difference and hashes the
    // file again.
    const KnownHash stamp{file.size(), file.lastModified(), {}};
    connect(hasher.get(), &Hashing::Hasher::resultsReady, this, [this, path, stamp](const QString& hash) {
        m_knownHashes.insert(path, {stamp.size, stamp.modified, hash});
        checkMatchHash(hash, path);
    });
    connect(hasher.get(), &Task::failed, this, [path] { qWarning() << "Failed to hash path:" << path; });
    m_hashingTask->addTask(hasher);
    return true;
}

// Called from a finished hasher or directly for a known hash. A negative index means that no
// record carries this hash, and the file is passed over.
void BlockedModsDialog::checkMatchHash(const QString& hash, const QString& path)
{
    qDebug() << "[Blocked Mods Dialog] Checking for match on hash:" << hash << "| From path:" << path;
    const qsizetype found = BlockedMods::matchByHash(m_mods, hash);
    if (found < 0)
        return;
    BlockedMod& mod = m_mods[found];
    markMatched(mod, path);
    qDebug() << "[Blocked Mods Dialog] Hash match found:" << mod.name << hash << "| From path:" << path;
    update();
}

// The one way a record becomes matched here, by name or by hash. The settings are read anew for
// each match, and the downloads folder is handed on as an absolute path, or empty when none is
// set.
void BlockedModsDialog::markMatched(BlockedMod& mod, const QString& path)
{
    const QString downloads = globalSetting("DownloadsDir").toString();
    BlockedMods::markMatched(mod, path, globalSetting("MoveModsFromDownloadsDir").toBool(),
                             downloads.isEmpty() ? QString() : QFileInfo(downloads).absoluteFilePath());
}

void BlockedModsDialog::hashTaskFinished()
{
    qDebug() << "[Blocked Mods Dialog] All hash tasks finished";
    if (!m_rehashPending)
        return;
    qDebug() << "[Blocked Mods Dialog] task finished with a rehash pending, rerunning";
    runHashTask();
}

// The timer is not restarted by later notices, so a steady stream of writes cannot put the scan
// off: notices at 0, 50 and 150 ms lead to one scan at about 200 ms. The set keeps each folder
// once.
void BlockedModsDialog::directoryChanged(const QString& path)
{
    m_changedFolders.insert(path);
    if (!m_changeDelay.isActive())
        m_changeDelay.start();
}

void BlockedModsDialog::scanChangedFolders()
{
    const QSet<QString> folders = std::exchange(m_changedFolders, {});
    // Goes before the scan, so that a renamed file loses its old path before it can be found under
    // the new one.
    validateMatchedMods();
    for (const QString& folder : folders) {
        qDebug() << "[Blocked Mods Dialog] Directory changed:" << folder;
        scanPath(folder, false);
    }
    runHashTask();
    update();
}

// Takes back matches whose file was moved or deleted, so that the dialog does not accept with a
// path that leads nowhere.
void BlockedModsDialog::validateMatchedMods()
{
    bool changed = false;
    for (BlockedMod& mod : m_mods) {
        if (!mod.matched || QFileInfo(mod.localPath).isFile())
            continue;
        qDebug() << "[Blocked Mods Dialog] File" << mod.localPath << "for mod" << mod.name << "has vanshed! marking as not matched.";
        BlockedMods::markMissing(mod);
        changed = true;
    }
    if (changed)
        update();
}

void BlockedModsDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void BlockedModsDialog::dropEvent(QDropEvent* event)
{
    // Each URL is copied because one without a scheme is turned into a file URL. Folders and
    // remote addresses are passed over.
    for (QUrl url : event->mimeData()->urls()) {
        if (url.scheme().isEmpty())
            url.setScheme(QStringLiteral("file"));
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            addDropped(url.toLocalFile());
    }
    event->acceptProposedAction();
    // Also starts the hashing: addDropped() only puts the paths into the pending set.
    scanPaths();
    update();
}

void BlockedModsDialog::addFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    addDropped(path);
    scanPaths();
    update();
}

// Skips the name check, so a renamed file can still be recognised by its hash. Watching its folder
// brings the files beside it into the next scan. The path is made absolute, as scanPath() does, to
// keep one entry per file in the pending set and among the known hashes.
void BlockedModsDialog::addDropped(const QString& path)
{
    qDebug() << "[Blocked Mods Dialog] Dropped file:" << path;
    addHashTask(QFileInfo(path).absoluteFilePath());
    const QString folder = QFileInfo(path).absolutePath();
    qDebug() << "[Blocked Mods Dialog] Adding watch path:" << folder;
    m_folderWatcher.addPath(folder);
}

void BlockedModsDialog::addDownloadFolder()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Select directory where you downloaded the mods"),
                                          QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), QFileDialog::ShowDirsOnly);
    // Empty when the user cancelled the choice.
    if (folder.isEmpty())
        return;
    qDebug() << "[Blocked Mods Dialog] Adding watch path:" << folder;
    m_folderWatcher.addPath(folder);
    // Only the new folder is scanned, so hashing has to be started by this call itself.
    scanPath(folder, true);
    update();
}

void BlockedModsDialog::openAll(bool missingOnly)
{
    for (const BlockedMod& mod : std::as_const(m_mods))
        if (!missingOnly || !mod.matched)
            WebLinks::open(QUrl(mod.websiteUrl));
}

// Hides QWidget::update(): it rebuilds both lists from the records and the watcher, then decides
// whether the dialog is done. Call it after any change to either.
void BlockedModsDialog::update()
{
    QString listing;
    for (const BlockedMod& mod : std::as_const(m_mods))
        listing += recordHtml(mod);
    ui->textBrowserModsListing->setHtml(listing);

    QString watched;
    for (const QString& folder : m_folderWatcher.directories())
        watched += QStringLiteral("<a href=\"%1\">%2</a><br/>")
                       .arg(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toHtmlEscaped(), folder.toHtmlEscaped());
    ui->textBrowserWatched->setHtml(watched);

    // True for an empty list as well, so a dialog without records accepts as soon as it is
    // visible.
    if (std::all_of(m_mods.cbegin(), m_mods.cend(), [](const BlockedMod& mod) { return mod.matched; })) {
        // Accepted before it is shown, the dialog would be marked finished and then wait in exec() for ever.
        if (isVisible() && !m_finished)
            accept();
        return;
    }
    ui->labelModsFound->setText(tr("Please download the missing mods."));
    ui->openMissingButton->setEnabled(true);
    // Still the Ok button, under another name: pressing it leaves the unmatched records as they
    // are.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Skip"));
}
