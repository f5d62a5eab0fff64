/*
 * Supplies the FML library files an old Forge setup expects in the instance's library folder. The
 * task succeeds early unless the profile has the "legacyFML" trait, the game version is in the
 * table and the Forge component is present. Otherwise it collects the missing files in m_toFetch
 * and downloads them into the cache, and fmllibsFinished() copies that same list into the
 * instance. Both stages look a file up by the same cache base and file name, so these must stay in
 * step.
 */
#include "components/LegacyFMLLibrariesTask.h"

#include "buildconfig/BuildConfig.h"
#include "components/GameInstance.h"
#include "components/PackProfile.h"
#include "filesystem/Paths.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "versionfiles/LaunchProfile.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString cacheBase = QStringLiteral("fmllibs");

}  // namespace

LegacyFMLLibrariesTask::LegacyFMLLibrariesTask(GameInstance* instance) : GameFilesTask(instance) {}

QString LegacyFMLLibrariesTask::baseUrl()
{
    return Net::serviceAddress(QStringLiteral("LegacyFMLLibsURLOverride"), BuildConfig.fmlLibsBaseUrl);
}

void LegacyFMLLibrariesTask::executeTask()
{
    PackProfile* components = m_inst->getPackProfile();
    if (!components->getProfile()->hasTrait(QStringLiteral("legacyFML"))) {
        emitSucceeded();
        return;
    }
    const auto libraries = g_VersionFilterData.fmlLibs.constFind(components->getComponentVersion(QStringLiteral("net.minecraft")));
    if (libraries == g_VersionFilterData.fmlLibs.cend()) {
        emitSucceeded();
        return;
    }
    setStatus(tr("Checking for FML libraries..."));
    if (!components->getComponent(QStringLiteral("net.minecraftforge"))) {
        emitSucceeded();
        return;
    }
    // The name alone decides: a file already in the folder is kept and not fetched again.
    for (const FMLlib& library : *libraries) {
        if (!QFileInfo::exists(FS::PathCombine(m_inst->libDir(), library.fileName)))
            m_toFetch.append(library);
    }
    if (m_toFetch.isEmpty()) {
        emitSucceeded();
        return;
    }

    setStatus(tr("Downloading FML libraries..."));
    HttpMetaCache* cache = metacache();
    if (!cache) {
        emitFailed(tr("Cannot download the FML libraries: there is no download cache."));
        return;
    }
    auto job = makeJob(QStringLiteral("FML libraries"));
    const QString base = baseUrl();
    // The file name is appended to the base as it is, so any separator has to be part of the base.
    for (const FMLlib& library : std::as_const(m_toFetch)) {
        auto entry = cache->resolveEntry(cacheBase, library.fileName);
        auto request = Net::Request::makeCached(QUrl(base + library.fileName, QUrl::TolerantMode), entry,
                                                Net::Request::Option::ApiHeaders | Net::Request::Option::EternalCacheEntry);
        // The table knows each file's checksum: code that runs in the game is not taken unchecked.
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, library.sha1));
        job->addNetAction(request);
    }
    startJob(
        job, [this] { fmllibsFinished(); }, [this](const QString& reason) { fmllibsFailed(reason); });
}

// Copies in list order and stops at the first failure. Files copied before it stay, and a later
// task finds them present and does not fetch them again.
void LegacyFMLLibrariesTask::fmllibsFinished()
{
    m_job.reset();
    if (m_toFetch.isEmpty()) {
        emitSucceeded();
        return;
    }
    setStatus(tr("Copying FML libraries into the instance..."));
    HttpMetaCache* cache = metacache();
    const qint64 count = m_toFetch.size();
    for (qint64 i = 0; i < count; ++i) {
        const FMLlib& library = m_toFetch.at(i);
        // With 5 files the loop reports 0 to 4 of 5, and the call after it reports 5 of 5.
        setProgress(i, count);
        const auto entry = cache->resolveEntry(cacheBase, library.fileName);
        const QString target = FS::PathCombine(m_inst->libDir(), library.fileName);
        // QFile::copy() creates no folders, so the target's folder has to exist first.
        if (!FS::ensureFilePathExists(target)) {
            emitFailed(tr("Failed creating FML library folder inside the instance."));
            return;
        }
        if (!QFile::copy(entry->getFullPath(), target)) {
            emitFailed(tr("Failed copying Forge/FML library: %1.").arg(library.fileName));
            return;
        }
    }
    setProgress(count, count);
    emitSucceeded();
}

void LegacyFMLLibrariesTask::fmllibsFailed(const QString& reason)
{
    // The job is still held here, because the names of its failed files go into the message.
    const QStringList failed = m_job ? m_job->getFailedFiles() : QStringList();
    emitFailed(
        tr("Failed to download the following files:\n%1\n\nReason:%2\nPlease try again.").arg(failed.join(QLatin1Char('\n')), reason));
}
