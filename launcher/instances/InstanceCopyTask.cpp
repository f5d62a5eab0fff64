/*
 * Copies an instance's folder into the staging folder on a pool thread, then completes the
 * settings of the copy. The constructor turns the preferences into flags and one path pattern;
 * copyFiles picks clone, link or plain copy, in that order, and gives each the same filter. Each
 * mode learns its total from a dry run before it does the work. copyFinished looks at the outcome,
 * and only a successful copy gets its new name, icon and UUID in the staged instance.cfg.
 */
#include "instances/InstanceCopyTask.h"

#include "filesystem/Clone.h"
#include "filesystem/Copy.h"
#include "filesystem/FileIO.h"
#include "filesystem/FileOps.h"
#include "filesystem/Links.h"
#include "filesystem/Paths.h"
#include "instances/BaseInstance.h"
#include "instances/NullInstance.h"
#include "settings/INISettingsObject.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

InstanceCopyTask::InstanceCopyTask(BaseInstance* origInstance, const InstanceCopyPrefs& prefs)
    : m_origInstance(origInstance),
      m_keepPlaytime(prefs.keepPlaytime),
      m_useLinks(prefs.symbolicLinks),
      m_useHardLinks(prefs.recursiveLink && prefs.hardLinks),
      m_copySaves(prefs.recursiveLink && prefs.dontLinkSaves && prefs.copySaves),
      m_linkRecursively(prefs.recursiveLink),
      m_useClone(prefs.useClone)
{
    // Only where links are made: saves copied on their own are no links (the folder itself, not every
    // name that begins with "saves"), and the new instance's settings file is never the source's. A
    // clone's files are its own, so it keeps them all.
    const bool linking = !m_useClone && (m_useLinks || m_useHardLinks);
    // With only copyMods off and the saves copied separately, linking ends up with
    // "[.]?minecraft/coremods|[.]?minecraft/mods|[.]?minecraft/config|[.]?minecraft/saves/|instance.cfg".
    QString pattern = prefs.getSelectedFiltersAsRegex(m_copySaves && linking ? QList<QString>{QStringLiteral("saves/")} : QList<QString>{});
    if (linking)
        pattern += pattern.isEmpty() ? QStringLiteral("instance.cfg") : QStringLiteral("|instance.cfg");
    qDebug() << "CopyFilters:" << pattern;
    if (!pattern.isEmpty())
        m_matcher = Filters::regexp(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
}

InstanceCopyTask::~InstanceCopyTask()
{
    m_job.stop();
}

void InstanceCopyTask::executeTask()
{
    setStatus(tr("Copying instance %1").arg(m_origInstance->name()));
    // copyFiles and its modes work from these two strings and do not touch m_origInstance on the
    // pool thread.
    m_sourceRoot = m_origInstance->instanceRoot();
    m_sourceGameRoot = m_origInstance->gameRoot();
    m_job.start([this](QPromise<Result>& promise) { return copyFiles(promise); });
}

bool InstanceCopyTask::abort()
{
    return m_job.cancel();
}

InstanceCopyTask::Result InstanceCopyTask::copyFiles(QPromise<Result>& promise)
{
    // Once cancelled, every entry still to come is left out, so the copy stops within one file.
    const Filters::Filter excluded = [this, &promise](const QString& relative) {
        return promise.isCanceled() || (m_matcher && m_matcher(relative));
    };
    m_done = 0;
    m_total = 0;
    bool copied = false;
    if (m_useClone)
        copied = cloneMode(excluded);
    else if (m_useLinks || m_useHardLinks)
        copied = linkMode(excluded);
    else
        copied = copyMode(excluded);
    if (!copied)
        return std::unexpected(QString());
    return {};
}

void InstanceCopyTask::stepDone()
{
    m_job.relay().setProgress(++m_done, m_total);
}

bool InstanceCopyTask::cloneMode(const Filters::Filter& excluded)
{
    FS::clone cloner(m_sourceRoot, stagingPath());
    cloner.setPathFilter(excluded);
    cloner(QString(), true);
    m_total = cloner.clonedCount();
    m_job.relay().setProgress(0, m_total);
    // Connected after the dry run, so stepDone counts only the real pass against the total.
    // copyMode and linkMode keep the same order.
    QObject::connect(&cloner, &FS::clone::fileCloned, [this] { stepDone(); });
    return cloner();
}

bool InstanceCopyTask::copyMode(const Filters::Filter& excluded)
{
    FS::copy copier(m_sourceRoot, stagingPath());
    copier.setFilter(excluded);
    copier(QString(), true);
    m_total = copier.copiedCount();
    m_job.relay().setProgress(0, m_total);
    QObject::connect(&copier, &FS::copy::fileCopied, [this] { stepDone(); });
    return copier();
}

bool InstanceCopyTask::linkMode(const Filters::Filter& excluded)
{
    // The saves go into the game folder of the name the source uses, the one its links recreate; a
    // source without saves has none to copy.
    std::unique_ptr<FS::copy> saves;
    const QString sourceSaves = FS::PathCombine(m_sourceGameRoot, QStringLiteral("saves"));
    if (m_copySaves && QFileInfo::exists(sourceSaves)) {
        // The path is carried over relative to the instance: a source "/i/A" with the game root
        // "/i/A/.minecraft" puts the saves into ".minecraft/saves" of the staging folder.
        const QString gameFolder = FS::PathCombine(stagingPath(), QDir(m_sourceRoot).relativeFilePath(m_sourceGameRoot));
        saves = std::make_unique<FS::copy>(sourceSaves, FS::PathCombine(gameFolder, QStringLiteral("saves")));
        (*saves)(QString(), true);
        m_total = saves->copiedCount();
        m_job.relay().setProgress(0, m_total);
        QObject::connect(saves.get(), &FS::copy::fileCopied, [this] { stepDone(); });
    }
    const auto copySaves = [&saves] { return !saves || (*saves)(); };

    FS::create_link linker(m_sourceRoot, stagingPath());
    linker.setUseHardLinks(m_useHardLinks);
    linker.setRecursive(true);
    // Depth 0 links each top-level entry as a whole; -1 goes with recursiveLink, which links file
    // by file.
    linker.setMaxDepth(m_linkRecursively ? -1 : 0);
    linker.setPathFilter(excluded);
    linker(QString(), true);
    m_total += linker.links().size();
    m_job.relay().setProgress(0, m_total);
    QObject::connect(&linker, &FS::create_link::fileLinked, [this] { stepDone(); });
    // The links the dry run listed: the folder is not walked again.
    if (linker.makeLinks())
        return copySaves();
    // Only symbolic links get the privileged second attempt; a failure with hard links ends here,
    // before the saves are copied.
    if (m_useHardLinks)
        return false;

    // The first attempt may have counted some links already, so the count starts again while the
    // total stays.
    m_done = 0;
    m_job.relay().setProgress(0, m_total);
    qDebug() << "EXPECTED: Link failure, Windows requires permissions for symlinks";
    qDebug() << "attempting to run with privelage";
    const bool linked = linker.runPrivilegedAndWait();
    // Copied even when the links failed, but success needs both.
    const bool savesCopied = copySaves();
    return linked && savesCopied;
}

void InstanceCopyTask::copyFinished()
{
    // Asked before the result, so a cancelled job is reported as aborted whatever copyFiles
    // returned.
    if (m_job.isCanceled()) {
        copyAborted();
        return;
    }
    if (!m_job.result()) {
        emitFailed(tr("Instance folder copy failed."));
        return;
    }
    // Opens the staged instance.cfg: a clone or plain copy brought the source's file along, so the
    // source's name, icon and UUID are overwritten here; a linked copy starts without one.
    NullInstance instance(globalSettings(),
                          std::make_unique<INISettingsObject>(FS::PathCombine(stagingPath(), QStringLiteral("instance.cfg"))),
                          stagingPath());
    instance.setName(name());
    instance.setIconKey(iconKey());
    instance.regenerateUuid();
    // The source's shortcuts start the source; deleting the copy must not take them.
    instance.setShortcuts({});
    if (!m_keepPlaytime)
        instance.resetTimePlayed();
    if (m_useLinks) {
        instance.addLinkedInstanceId(m_origInstance->id());
        allowSourceLinks(instance);
    }
    emitSucceeded();
}

void InstanceCopyTask::copyAborted()
{
    emitFailed(tr("Instance folder copy has been aborted."));
}

// The game refuses symbolic links into folders it was not told about.
void InstanceCopyTask::allowSourceLinks(BaseInstance& instance)
{
    const QString allowList = FS::PathCombine(instance.gameRoot(), QStringLiteral("allowed_symlinks.txt"));
    QByteArray content;
    const QFileInfo existing(allowList);
    // exists() follows links and is false for a broken one, so isSymLink() is asked as well.
    if (existing.exists() || existing.isSymLink()) {
        if (const auto read = FS::read(allowList); read)
            content = *read;
        else
            qCritical() << "Failed to read symlink" << read.error();
        // Without the line break a last line "/a" and the new path "/b" would run together as
        // "/a/b".
        if (!content.endsWith('\n'))
            content += '\n';
    }
    content += m_sourceGameRoot.toUtf8() + '\n';
    // The link is removed first, so the write makes a file of the copy's own instead of going
    // through the link into the source's list.
    if (existing.isSymLink())
        FS::deletePath(allowList);
    if (const auto written = FS::write(allowList, content); !written)
        qCritical() << "Failed to write symlink :" << written.error();
}
