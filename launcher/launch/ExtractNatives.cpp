/*
 * Unpacks the instance's native jars one after another into its native folder and removes that
 * folder in finalize. The first jar that fails ends the step, and what earlier jars left there
 * stays until finalize. Without native jars the step succeeds and creates no folder.
 */
#include "launch/ExtractNatives.h"

#include "archive/ArchiveReader.h"
#include "archive/Extraction.h"
#include "filesystem/FileOps.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "launch/LaunchTask.h"

namespace {

// Through the extraction every archive takes: it places each entry below the folder and keeps links
// inside it, with its folders made once and libarchive handed paths below the folder, not from the root.
std::expected<void, QString> extractJar(const QString& jar, const QString& folder, bool fixJniLib)
{
    TVSZip::ExtractionHooks hooks;
    hooks.outsideMessage = QStringLiteral("File is outside root");
    // For example, "libfoo.jnilib" is written as "libfoo.dylib": chopped(7) takes off the seven
    // characters of ".jnilib". Other names stay as they are.
    if (fixJniLib) {
        hooks.rename = [](const QString& name) {
            return name.endsWith(QLatin1String(".jnilib")) ? name.chopped(7) + QStringLiteral(".dylib") : name;
        };
    }
    TVSZip::ArchiveReader reader(jar);
    if (auto extracted = TVSZip::extractEntries(reader, QString(), folder, hooks); !extracted)
        return std::unexpected(extracted.error());
    return {};
}

}  // namespace

void ExtractNatives::executeTask()
{
    MinecraftInstance* instance = m_parent->instance();
    const QStringList jars = instance->getNativeJars();
    if (jars.isEmpty()) {
        emitSucceeded();
        return;
    }
    const QString folder = instance->getNativePath();
    FS::ensureFolderPathExists(folder);
    // Java 8 turns the renaming on, Java 7 does not.
    const bool fixJniLib = instance->getJavaVersion().major() > 7;
    for (const QString& jar : jars) {
        if (auto result = extractJar(jar, folder, fixJniLib); !result) {
            const QString text = QStringLiteral("Couldn't extract native jar '%1' to destination '%2': %3");
            emit logLine(text.arg(jar, folder, result.error()), MessageLevel::Fatal);
            emitFailed(tr("Couldn't extract native jar '%1' to destination '%2': %3").arg(jar, folder, result.error()));
            return;
        }
    }
    emitSucceeded();
}

void ExtractNatives::finalize()
{
    // The path given is the folder itself, not the files unpacked earlier, so nothing that must
    // outlast the launch belongs in it.
    FS::deletePath(m_parent->instance()->getNativePath());
}
